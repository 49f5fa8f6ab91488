#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cassert>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Numbers the nodes that have listeners in drawing order: negative-z children, the node,
// then the other children. A higher number is drawn later, so it is on top.
void numberInDrawingOrder(const Node* node,
                          const std::unordered_map<const Node*, int>& nodesWithListeners,
                          int& counter, std::unordered_map<const Node*, int>& order) {
    // Counts on the children being sorted by z-order: the first loop stops at the first child that
    // is not negative, and the rest are numbered after the node. With children A at -1 and B at 2,
    // the result is A 0, node 1, B 2.
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawingOrder(children[i], nodesWithListeners, counter, order);
    }
    // Nodes without listeners take no number. The counter is shared by the whole recursion, so
    // numbers are unique across the tree.
    if (nodesWithListeners.count(node)) {
        order[node] = counter++;
    }
    for (; i < children.size(); ++i) {
        numberInDrawingOrder(children[i], nodesWithListeners, counter, order);
    }
}

// An unchecked cast: the caller must already know that the listener's type is TOUCH_ONE_BY_ONE.
EventListenerTouchOneByOne& asTouchListener(EventListener& listener) {
    return static_cast<EventListenerTouchOneByOne&>(listener);
}
}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::registerListener(EventListener* listener) {
    // Balanced by the release in removeEventListener().
    listener->retain();
    listener->_registered = true;
    // Breaks ties when sorting, so equal listeners are called in the order they were added.
    listener->_arrival = _nextArrival++;
    _listeners.push_back(listener);
    if (listener->_node) {
        ++_listenerCountByNode[listener->_node];
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(listener && node && !listener->_registered);
    // Repeats the assertion's conditions for builds where assert is compiled out; the call then
    // does nothing.
    if (!listener || !node || listener->_registered) {
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    assert(listener && !listener->_registered && priority != 0);
    // Priority 0 is refused because it belongs to scene-graph listeners, and the sort has no group
    // for it.
    if (!listener || listener->_registered || priority == 0) {
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    registerListener(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // Only the pointer is compared, so passing a listener that is not registered is harmless.
    const auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) {
        return;
    }
    _listeners.erase(it);
    if (listener->_node) {
        const auto count = _listenerCountByNode.find(listener->_node);
        // The entry goes away with the node's last listener, because other methods take its mere
        // presence to mean that the node has listeners.
        if (count != _listenerCountByNode.end() && --count->second == 0) {
            _listenerCountByNode.erase(count);
        }
    }
    // These fields are reset before the release, which may delete the listener. If a dispatch
    // still holds it, the cleared flag keeps it from being called.
    listener->_registered = false;
    listener->_node = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (_listenerCountByNode.count(node)) {
        // Matches are gathered first, since removing a listener erases from the list that this
        // loop walks.
        std::vector<EventListener*> matching;
        for (EventListener* listener : _listeners) {
            if (listener->_node == node) {
                matching.push_back(listener);
            }
        }
        for (EventListener* listener : matching) {
            removeEventListener(listener);
        }
    }
    if (recursive) {
        // Children are visited even when this node has no listeners of its own.
        for (Node* child : node->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    while (!_listeners.empty()) {
        removeEventListener(_listeners.back());
    }
}

bool EventDispatcher::hasEventListenersForTarget(const Node* node) const {
    return _listenerCountByNode.count(node) > 0;
}

// --- ordering --------------------------------------------------------------------------

std::vector<EventListener*> EventDispatcher::listenersInOrder(int listenerType) const {
    // Stays empty without a running scene; listeners tied to nodes are then all skipped, and only
    // fixed-priority ones are returned.
    std::unordered_map<const Node*, int> drawingOrder;
    if (Scene* scene = Director::getInstance()->getRunningScene();
        scene && !_listenerCountByNode.empty()) {
        int counter = 0;
        numberInDrawingOrder(scene, _listenerCountByNode, counter, drawingOrder);
    }
    std::vector<EventListener*> ordered;
    for (EventListener* listener : _listeners) {
        if (static_cast<int>(listener->getType()) != listenerType) {
            continue;
        }
        if (listener->_node && !drawingOrder.count(listener->_node)) {
            continue;  // not in the running scene
        }
        ordered.push_back(listener);
    }
    // Group 0: fixed priority < 0, group 1: scene graph, group 2: fixed priority > 0.
    auto group = [](const EventListener* l) {
        return l->_node ? 1 : (l->_fixedPriority < 0 ? 0 : 2);
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const EventListener* a, const EventListener* b) {
                         // For example, priorities -5 and -1 come first, then the scene's nodes
                         // from the highest drawing number down, then priorities 1 and 3.
                         if (group(a) != group(b)) {
                             return group(a) < group(b);
                         }
                         if (a->_node) {
                             // at() finds both nodes, because listeners whose node has no number
                             // were filtered out above.
                             const int orderA = drawingOrder.at(a->_node);
                             const int orderB = drawingOrder.at(b->_node);
                             if (orderA != orderB) {
                                 return orderA > orderB;  // topmost first
                             }
                         } else if (a->_fixedPriority != b->_fixedPriority) {
                             return a->_fixedPriority < b->_fixedPriority;
                         }
                         return a->_arrival < b->_arrival;
                     });
    return ordered;
}

bool EventDispatcher::canReceive(const EventListener& listener) const {
    // Called right before each callback, not once per event, because an earlier callback may have
    // removed, disabled, paused or hidden this listener or its node.
    if (!listener._registered || !listener._enabled) {
        return false;
    }
    const Node* node = listener._node;
    return !node || (node->isRunning() && !node->isPaused() && node->isVisibleInHierarchy());
}

// --- touches ---------------------------------------------------------------------------

void EventDispatcher::handleTouch(TouchPhase phase, int touchId, const Vec2& designPoint) {
    if (phase == TouchPhase::DOWN) {
        if (_activeTouch || !_enabled) {
            return;  // one touch at a time; none at all while disabled
        }
        // A new Touch starts with a count of 1; adopt takes that reference over, where plain
        // construction would add a second one and leak the touch.
        _activeTouch = RefPtr<Touch>::adopt(new Touch());
        _activeTouch->begin(touchId, designPoint);
        // Keeps the touch alive through the callbacks, since one of them may call
        // cancelActiveTouch(), which clears the member.
        RefPtr<Touch> touch = _activeTouch;
        dispatchTouchBegan(*touch);
        return;
    }
    // Drops the later phases of a finger whose DOWN was ignored: while touch 0 is active, a MOVE
    // for touch 1 ends here.
    if (!_activeTouch || _activeTouch->getID() != touchId) {
        return;
    }
    RefPtr<Touch> touch = _activeTouch;
    touch->moveTo(designPoint);
    const bool ends = phase == TouchPhase::UP || phase == TouchPhase::CANCEL;
    if (ends) {
        // Cleared before the callbacks run, so a cancelActiveTouch() from inside one finds no
        // touch and does not dispatch a second end.
        _activeTouch = nullptr;
    }
    // If dispatching was disabled in the middle of a touch, the listeners hear nothing more, but
    // the touch is still finished and its claims are still cleared.
    if (_enabled) {
        dispatchTouchFollowUp(static_cast<int>(phase), *touch);
    }
    if (ends) {
        // Covers listeners that were skipped as well, for instance those on a paused node; a claim
        // left behind would match a later touch with the same id.
        for (EventListener* listener : _listeners) {
            if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
                asTouchListener(*listener)._claimedTouchId = -1;
            }
        }
    }
}

void EventDispatcher::cancelActiveTouch() {
    if (_activeTouch) {
        // Ends the touch at its last known position, by the same path as a reported cancel.
        handleTouch(TouchPhase::CANCEL, _activeTouch->getID(), _activeTouch->getLocation());
    }
}

void EventDispatcher::dispatchTouchBegan(Touch& touch) {
    const auto ordered = listenersInOrder(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE));
    // The ordered list holds raw pointers. These references keep each listener alive until the
    // loop ends, even when a callback removes it.
    const std::vector<RefPtr<EventListener>> keep(ordered.begin(), ordered.end());
    EventTouch event(EventTouch::EventCode::BEGAN, &touch);
    for (EventListener* listener : ordered) {
        auto& touchListener = asTouchListener(*listener);
        // A listener without onTouchBegan cannot claim, so its other touch handlers are not called
        // either.
        if (!canReceive(touchListener) || !touchListener.onTouchBegan) {
            continue;
        }
        event.setCurrentTarget(touchListener._node);
        const bool claimed = touchListener.onTouchBegan(&touch, &event);
        // A listener that removed itself inside the callback gets no claim.
        if (claimed && touchListener._registered) {
            touchListener._claimedTouchId = touch.getID();
            // A claim without swallowing lets the touch travel on, so several listeners can follow
            // the same touch.
            if (touchListener._swallowTouches) {
                break;
            }
        }
        // Checked after the claim is stored, so a listener that claims and also stops the event
        // still receives the later phases.
        if (event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::dispatchTouchFollowUp(int phase, Touch& touch) {
    const auto ordered = listenersInOrder(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE));
    const std::vector<RefPtr<EventListener>> keep(ordered.begin(), ordered.end());
    // Any phase other than MOVE and UP counts as a cancel; DOWN does not get here, because
    // handleTouch() returns before this call.
    const auto code = phase == static_cast<int>(TouchPhase::MOVE) ? EventTouch::EventCode::MOVED
                      : phase == static_cast<int>(TouchPhase::UP)
                          ? EventTouch::EventCode::ENDED
                          : EventTouch::EventCode::CANCELLED;
    EventTouch event(code, &touch);
    for (EventListener* listener : ordered) {
        auto& touchListener = asTouchListener(*listener);
        // A claim alone is not enough: a listener whose node is paused or hidden misses the phases
        // that arrive meanwhile, but keeps its claim until the touch ends.
        if (touchListener._claimedTouchId != touch.getID() || !canReceive(touchListener)) {
            continue;
        }
        event.setCurrentTarget(touchListener._node);
        const auto& handler = code == EventTouch::EventCode::MOVED ? touchListener.onTouchMoved
                              : code == EventTouch::EventCode::ENDED
                                  ? touchListener.onTouchEnded
                                  : touchListener.onTouchCancelled;
        if (handler) {
            handler(&touch, &event);
        }
        // A swallowing listener ends the walk even when it has no handler for this phase.
        if (touchListener._swallowTouches || event.isStopped()) {
            break;
        }
    }
}

// --- keys ------------------------------------------------------------------------------

void EventDispatcher::handleKey(KeyCode reported, bool pressed) {
    if (!_enabled) {
        return;
    }
    // Converted once, so the handler's argument and the event carry the same code.
    const KeyCode key = toListenerKeyCode(reported);
    const auto ordered = listenersInOrder(static_cast<int>(EventListener::Type::KEYBOARD));
    const std::vector<RefPtr<EventListener>> keep(ordered.begin(), ordered.end());
    EventKeyboard event(key, pressed);
    for (EventListener* listener : ordered) {
        // The cast holds because the list was filtered by the KEYBOARD type.
        auto& keyListener = static_cast<EventListenerKeyboard&>(*listener);
        if (!canReceive(keyListener)) {
            continue;
        }
        event.setCurrentTarget(keyListener.getAssociatedNode());
        // A missing handler for this direction does not stop the key; the next listener still gets
        // it.
        const auto& handler = pressed ? keyListener.onKeyPressed : keyListener.onKeyReleased;
        if (handler) {
            handler(key, &event);
        }
        if (event.isStopped()) {
            break;
        }
    }
}

// --- mouse wheel -----------------------------------------------------------------------

void EventDispatcher::handleMouseScroll(const Vec2& designPoint, float lines) {
    if (!_enabled) {
        return;
    }
    const auto ordered = listenersInOrder(static_cast<int>(EventListener::Type::MOUSE));
    const std::vector<RefPtr<EventListener>> keep(ordered.begin(), ordered.end());
    EventMouse event(designPoint, lines);
    for (EventListener* listener : ordered) {
        auto& mouseListener = static_cast<EventListenerMouse&>(*listener);
        if (!canReceive(mouseListener) || !mouseListener.onMouseScroll) {
            continue;
        }
        event.setCurrentTarget(mouseListener.getAssociatedNode());
        mouseListener.onMouseScroll(&event);
        if (event.isStopped()) {
            break;
        }
    }
}

}  // namespace engine
