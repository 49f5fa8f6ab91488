#pragma once

// Hands touches and keys to listeners in priority order:
//   1. fixed-priority listeners with a priority below 0, lowest first;
//   2. scene-graph listeners, topmost node first (the reverse of drawing order: higher
//      z-order and later arrival first; a node before its parent unless it has negative z);
//   3. fixed-priority listeners with a priority above 0, lowest first.
// Listeners of equal priority are called in the order they were added.
//
// A scene-graph listener receives nothing while its node is not in the running scene, is
// paused, or is invisible (itself or an ancestor). One touch at a time: a second finger
// that comes down while one is down is ignored. Listeners may be added and removed while
// an event is dispatched; a removed listener is not called again.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Event;
class EventListener;
class Node;
class Touch;

class EventDispatcher : public Ref {
public:
    enum class TouchPhase { DOWN, MOVE, UP, CANCEL };

    EventDispatcher();
    ~EventDispatcher() override;

    // The listener must not be registered already; the dispatcher retains it.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    bool hasEventListenersForTarget(const Node* node) const;

    // A disabled dispatcher drops every event (while a transition runs, for instance).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Input from the frame loop, in design points.
    void handleTouch(TouchPhase phase, int touchId, const Vec2& designPoint);
    // `reported` is what the backend saw; listeners get toListenerKeyCode(reported).
    void handleKey(KeyCode reported, bool pressed);
    // A turn of the mouse wheel over a point, in lines (positive: away from the user),
    // handed to the mouse listeners topmost first until one stops it.
    void handleMouseScroll(const Vec2& designPoint, float lines);
    // Ends the touch that is down, if any, with a cancel (the app went to the background).
    void cancelActiveTouch();
    bool hasActiveTouch() const { return _activeTouch != nullptr; }

private:
    std::vector<EventListener*> listenersInOrder(int listenerType) const;
    bool canReceive(const EventListener& listener) const;
    void dispatchTouchBegan(Touch& touch);
    void dispatchTouchFollowUp(int phase, Touch& touch);
    void registerListener(EventListener* listener);

    std::vector<EventListener*> _listeners;  // retained, in order of adding
    std::unordered_map<const Node*, int> _listenerCountByNode;
    uint64_t _nextArrival = 0;
    bool _enabled = true;
    RefPtr<Touch> _activeTouch;
};

}  // namespace engine
