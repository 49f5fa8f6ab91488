/*
 * Runs actions that take effect in a single call. A step from the manager and a direct update from
 * a composite meet in ActionInstant::update, which lets the subclass's execute() run once per
 * start; starting the action again re-arms it. The objects come from create() autoreleased, so
 * whoever wants to keep one must retain it, and clone() goes through create() to give an unstarted
 * copy with the same settings.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1.0f);
}

void ActionInstant::update(float) {
    // This check is what lets the execute() methods use _target without testing it.
    if (_done || !_target) {
        return;
    }
    // Set before execute(), so a call-back that leads back into update() cannot run the action
    // twice.
    _done = true;
    execute();
}

CallFunc* CallFunc::create(const std::function<void()>& fn) {
    auto* action = new CallFunc();
    action->_fn = fn;
    return autoreleased(action);
}

CallFunc* CallFunc::clone() const {
    return create(_fn);
}

void CallFunc::execute() {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (_fn) {
        _fn();
    }
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) {
    auto* action = new CallFuncN();
    action->_fn = fn;
    return autoreleased(action);
}

CallFuncN* CallFuncN::clone() const {
    return create(_fn);
}

void CallFuncN::execute() {
    if (_fn) {
        _fn(_target);
    }
}

Show* Show::create() {
    return autoreleased(new Show());
}

Show* Show::clone() const {
    return create();
}

void Show::execute() {
    _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

Hide* Hide::clone() const {
    return create();
}

void Hide::execute() {
    _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

void ToggleVisibility::execute() {
    _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->_position = position;
    return autoreleased(action);
}

Place* Place::clone() const {
    return create(_position);
}

void Place::execute() {
    _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->_cleanup = cleanup;
    return autoreleased(action);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

void RemoveSelf::execute() {
    // Removal can drop references to the target, so nothing here uses it afterwards.
    _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
