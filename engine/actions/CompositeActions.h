#pragma once

// Actions made of actions: one after another, side by side, repeated.
//
// Sequence::create(a, b, c) and Spawn::create(a, b) take any number of actions; a trailing
// nullptr, as the field's engines require, is accepted and ignored.

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

namespace detail {
inline void appendAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) {
    if (action) {
        list.push_back(action);
    }
}
inline void appendAction(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
}  // namespace detail

// Runs its actions one after another; lasts the sum of their durations. An instant action
// acts in the frame where the time before it has fully elapsed. A call-back that stops the
// sequence (or removes its target) ends it at once: nothing after it runs.
class Sequence : public ActionInterval {
public:
    template <class... Actions>
    static Sequence* create(Actions... actions) {
        std::vector<FiniteTimeAction*> list;
        (detail::appendAction(list, actions), ...);
        return createWithVector(list);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return createWithVector(actions);
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _startSeconds;  // each action's start within the sequence
    size_t _current = 0;                // first action not yet finished
    bool _currentStarted = false;
};

// Runs its actions together; lasts as long as its longest action. Each action ends (gets
// update(1)) at its own duration.
class Spawn : public ActionInterval {
public:
    template <class... Actions>
    static Spawn* create(Actions... actions) {
        std::vector<FiniteTimeAction*> list;
        (detail::appendAction(list, actions), ...);
        return createWithVector(list);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions) {
        return createWithVector(actions);
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

// Runs its action exactly `times` times back to back.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 1;
    unsigned int _completed = 0;
};

// Restarts its action whenever it ends, carrying the overshoot into the next round; never
// done. Stop it by tag or with stopAllActions.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    RepeatForever* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner; }

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace engine
