#pragma once

// What a listener is handed with a touch, a key or a turn of the mouse wheel. stopPropagation()
// keeps the event from the listeners after this one.

#include <vector>

#include "engine/base/Types.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Node;
class Touch;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, MOUSE };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, Touch* touch) : Event(Type::TOUCH), _code(code), _touch(touch) {}
    EventCode getEventCode() const { return _code; }
    Touch* getTouch() const { return _touch; }

private:
    EventCode _code;
    Touch* _touch;
};

class EventKeyboard : public Event {
public:
    using KeyCode = engine::KeyCode;

    EventKeyboard(KeyCode keyCode, bool pressed)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _keyCode;
    bool _pressed;
};

// A turn of the mouse wheel over a point of the screen: scrollY lines, positive when the wheel
// turns away from the user (the content under the pointer moves towards its top).
class EventMouse : public Event {
public:
    EventMouse(const Vec2& location, float scrollY)
        : Event(Type::MOUSE), _location(location), _scrollY(scrollY) {}
    // In design points, as touches are.
    const Vec2& getLocation() const { return _location; }
    float getScrollY() const { return _scrollY; }

private:
    Vec2 _location;
    float _scrollY;
};

}  // namespace engine
