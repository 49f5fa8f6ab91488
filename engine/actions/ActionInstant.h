#pragma once

// Actions that act at once: call-backs, show/hide, placing and removing the target.

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _done; }
    // Acts once, on the first step.
    void step(float dt) override;
    // Acts once for t = 1 (composites call this); repeated calls do nothing.
    void update(float t) override;
    ActionInstant* clone() const override = 0;

protected:
    virtual void execute() = 0;

private:
    bool _done = false;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& fn);
    CallFunc* clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> _fn;
};

// Calls with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& fn);
    CallFuncN* clone() const override;

protected:
    void execute() override;

private:
    std::function<void(Node*)> _fn;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;

protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;

protected:
    void execute() override;

private:
    Vec2 _position;
};

// Removes the target from its parent, with cleanup unless told otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;

protected:
    void execute() override;

private:
    bool _cleanup = true;
};

}  // namespace engine
