#pragma once

// Listeners: the handlers a node (or a fixed priority) registers with the dispatcher.

#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, MOUSE };

    Type getType() const { return _type; }
    // A disabled listener receives nothing but stays registered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // The node the listener belongs to (scene-graph priority), or nullptr.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _arrival = 0;
};

// One touch at a time. onTouchBegan returns true to claim the touch: only a listener that
// claimed it gets its moves, end or cancel. A swallowing listener that claims a touch keeps
// it from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne* clone() const override;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

private:
    friend class EventDispatcher;

    bool _swallowTouches = false;
    int _claimedTouchId = -1;  // -1: no touch claimed
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard* clone() const override;

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

// The mouse wheel (desktops only; a phone has none).
class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create();
    EventListenerMouse* clone() const override;

    std::function<void(EventMouse*)> onMouseScroll;

    EventListenerMouse() : EventListener(Type::MOUSE) {}
};

}  // namespace engine
