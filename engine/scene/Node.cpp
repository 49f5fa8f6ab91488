/*
 * Keeps a tree of nodes in which a parent holds one reference to each child, and derives drawing
 * order, transforms, displayed colour and lifecycle state from that tree. Sorting and matrix
 * building are lazy: changes only set a dirty flag, and the next reader does the work. Adding to
 * or removing from a running parent fires the enter or exit hooks, which recurse over copies of
 * the child list because overrides may change the tree. Actions and schedules live in the managers
 * obtained from the Director, registered under the node's pointer, so they must be dropped there
 * before the node is freed.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/MathUtil.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// Renewed on every add and reorder, so equal z-orders keep the order children came in.
uint64_t g_nextOrderOfArrival = 0;

// Arrival numbers break ties between equal z-orders, so std::sort, which is not stable, still
// gives one definite order for added children.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    }
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// A copy of the children that keeps each alive while hooks run that may remove them.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}
}  // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
}

Node::~Node() {
    // A child may outlive this node if something else retains it, so its parent pointer is cleared
    // before the reference is given up. No exit hooks run here.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    _actionManager->removeAllActionsFromTarget(this);
    // Scheduled lambdas hold a raw pointer to this node and must not outlast it.
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
}

bool Node::init() {
    return true;
}

// --- children ------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Reuses the z-order set on the child earlier; null passes through as 0 and is rejected by the
    // overload below.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && !child->_parent && child != this);
    // With asserts compiled out, a null child, a child that still has a parent or the node itself
    // is ignored. To move a child, remove it from its old parent first.
    if (!child || child->_parent || child == this) {
        return;
    }
    insertChild(child, localZOrder);
    // Must follow insertChild, because the parentDisplayed helpers read the child's new parent.
    child->updateDisplayedOpacity(child->parentDisplayedOpacity());
    child->updateDisplayedColor(child->parentDisplayedColor());
    if (_running) {
        child->onEnter();
        // If the entry transition is still going on, the child is told later, when this node's own
        // onEnterTransitionDidFinish recurses.
        if (_enterTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        // Set before the add so that the child's onEnter can already see its tag.
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    // This reference is given back in detachChild, removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++g_nextOrderOfArrival;
    child->_parent = this;
    // Appending keeps a sorted list sorted unless the newcomer draws before the last child. With
    // z-orders 0 and 5 present, adding another 5 needs no sort, while adding 3 does. If the list
    // was already dirty, the flag simply stays set.
    if (!_children.empty() && drawsBefore(child, _children.back())) {
        _childrenOrderDirty = true;
    }
    _children.push_back(child);
}

// When several children share a tag, the first in drawing order wins. Untagged children all carry
// INVALID_TAG, so searching for that finds the first of them.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* child : getChildren()) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::findChildByName(std::string_view name) const {
    // All direct children are checked before any subtree, so a direct child wins over a deeper
    // match under an earlier sibling.
    if (Node* direct = getChildByName(name)) {
        return direct;
    }
    for (Node* child : getChildren()) {
        if (Node* found = child->findChildByName(name)) {
            return found;
        }
    }
    return nullptr;
}

// Returns the live list, not a copy: adding or removing children while iterating over it
// invalidates the iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

void Node::sortAllChildren() const {
    if (_childrenOrderDirty) {
        std::sort(_children.begin(), _children.end(), drawsBefore);
        _childrenOrderDirty = false;
    }
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // A null pointer or a node that is not a child here is not found, and nothing happens.
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    // Holds the child through the hooks, which may drop the parent's reference themselves.
    RefPtr<Node> child = _children[index];
    if (_running) {
        // The hooks run while the child is still attached, so they can still reach its parent and
        // scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have removed the child already (or reordered the list).
    const auto it = std::find(_children.begin(), _children.end(), child.get());
    if (it == _children.end()) {
        return;
    }
    // Erasing leaves the rest in their relative order, so the dirty flag needs no change.
    _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

// Removes one child at most, even if several share the tag.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Emptying the list first means a hook that calls removeChild on this node finds nothing, so
    // no child is released twice. Children that a hook adds go into the new list and stay.
    children.swap(_children);
    _childrenOrderDirty = false;
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->_parent = nullptr;
        child->release();
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        return;
    }
    child->_localZOrder = localZOrder;
    // Renewed even when the z-order is unchanged, which moves the child behind its equals:
    // reordering A to 0 among A, B, C at 0 gives B, C, A.
    child->_orderOfArrival = ++g_nextOrderOfArrival;
    _childrenOrderDirty = true;
}

void Node::setLocalZOrder(int localZOrder) {
    // An attached node goes through its parent so that the list is marked for sorting; a detached
    // one just stores the value for a later addChild.
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

// --- geometry --------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    _position = position;
    // Only this node's own matrix goes stale. World transforms are composed on demand, so
    // descendants need no flag.
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    // Cached in content units: a 200 by 100 node with anchor (0.5, 0.5) gets (100, 50).
    // setContentSize must refresh it too, since it depends on both values.
    _anchorPointInPoints = {_contentSize.width * anchor.x, _contentSize.height * anchor.y};
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
    _anchorPointInPoints = {size.width * _anchorPoint.x, size.height * _anchorPoint.y};
    markTransformDirty();
}

void Node::setScale(float scale) {
    // All the scale setters end in the two-argument overload, so overriding that one catches every
    // change.
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}

void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    markTransformDirty();
}

// --- appearance ------------------------------------------------------------------------

bool Node::isVisibleInHierarchy() const {
    for (const Node* node = this; node; node = node->_parent) {
        if (!node->_visible) {
            return false;
        }
    }
    return true;
}

uint8_t Node::parentDisplayedOpacity() const {
    // 255 is the neutral factor, used for a root or when the parent does not cascade.
    return _parent && _parent->_cascadeOpacityEnabled ? _parent->_displayedOpacity : 255;
}

Color3B Node::parentDisplayedColor() const {
    return _parent && _parent->_cascadeColorEnabled ? _parent->_displayedColor : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Scales with integer division, rounding down: 128 under a parent at 128 gives 16384 / 255 =
    // 64. A parent at 255 leaves the value unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacityEnabled = enabled;
    for (Node* child : _children) {
        // Calls the children directly because updateDisplayedOpacity would not recurse once
        // cascading is off. Passing 255 then returns them to their own opacity.
        child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is multiplied separately and rounded down: 200 under 100 gives 78.
    _displayedColor = {static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                       static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                       static_cast<uint8_t>(_realColor.b * parentColor.b / 255)};
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColorEnabled = enabled;
    for (Node* child : _children) {
        // White is the neutral colour, so switching the cascade off restores the children's own
        // colours.
        child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
    }
}

// --- transforms ------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) {
        return _nodeToParent;
    }
    // Clockwise rotation in a y-up space: (1, 0) turns towards (0, -1).
    float cosine = 1.0f;
    float sine = 0.0f;
    if (_rotation != 0.0f) {
        const float radians = degreesToRadians(_rotation);
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    AffineTransform t;
    t.a = cosine * _scaleX;
    t.b = -sine * _scaleX;
    t.c = sine * _scaleY;
    t.d = cosine * _scaleY;
    const Vec2& anchor = _anchorPointInPoints;
    Vec2 origin = _position;
    if (_ignoreAnchorPointForPosition) {
        // Position now names the lower-left corner, so the anchor's place in the parent is that
        // far further on.
        origin += anchor;
    }
    // Chooses the translation that puts the anchor exactly at origin. With position (100, 100),
    // anchor (50, 25) and scale 2, it is (0, 50), and the anchor maps to (0 + 100, 50 + 50) =
    // (100, 100).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    _nodeToParent = t;
    _transformDirty = false;
    return _nodeToParent;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        // Each ancestor multiplies from the left, so a point passes through the nearest transform
        // first and the root's last.
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, _contentSize));
}

bool Node::hitTest(const Vec2& worldPoint) const {
    const AffineTransform t = getNodeToWorldTransform();
    // A zero scale on this node or an ancestor makes the determinant zero. Such a matrix has no
    // inverse, so this test must come before convertToNodeSpace.
    if (t.a * t.d - t.b * t.c == 0.0f) {
        return false;  // scaled to nothing: covers no area
    }
    return Rect(Vec2::ZERO, _contentSize).containsPoint(convertToNodeSpace(worldPoint));
}

// --- lifecycle -------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added by a hook meanwhile is entered by
    // addChild.
    _running = true;
    _enterTransitionFinished = false;
    resume();
    for (const RefPtr<Node>& child : snapshot(_children)) {
        // Skips children that an earlier hook removed, and those addChild has already entered.
        if (child->_parent == this && !child->_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    _enterTransitionFinished = true;
    for (const RefPtr<Node>& child : snapshot(_children)) {
        if (child->_parent == this && child->_running && !child->_enterTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : snapshot(_children)) {
        if (child->_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    _running = false;
    _enterTransitionFinished = false;
    // Pauses rather than removes, so a node taken out without cleanup carries on with its actions
    // and schedules when onEnter resumes it.
    pause();
    for (const RefPtr<Node>& child : snapshot(_children)) {
        if (child->_parent == this && child->_running) {
            child->onExit();
        }
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : snapshot(_children)) {
        if (child->_parent == this) {
            child->cleanup();
        }
    }
}

void Node::pause() {
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
}

void Node::resume() {
    _paused = false;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
}

// --- actions ---------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    assert(action);
    if (action) {
        // An action given to a node that is not running or is paused starts out paused, and
        // resume(), which onEnter calls, sets it going.
        _actionManager->addAction(action, this, !_running || _paused);
    }
    return action;
}

void Node::stopAction(Action* action) {
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return _actionManager->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// --- schedules -------------------------------------------------------------------------

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    _scheduler->scheduleUpdate(
        [this](float dt) {
            // update() may remove this node from its parent; the extra reference stops it being
            // freed mid-call. The lambda itself captures a plain pointer, so a schedule does not
            // keep the node alive.
            RefPtr<Node> keepAlive(this);
            update(dt);
        },
        this, priority, !_running || _paused);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float intervalSeconds,
                    const std::string& key) {
    schedule(callback, intervalSeconds, kRepeatForever, 0.0f, key);
}

// The other schedule forms end here. The callback is copied into the lambda, so the caller's
// object need not outlive this call.
void Node::schedule(const std::function<void(float)>& callback, float intervalSeconds,
                    unsigned int repeat, float delaySeconds, const std::string& key) {
    // The node stays alive while its own callback runs, even if the callback removes it.
    _scheduler->schedule(
        [this, callback](float dt) {
            RefPtr<Node> keepAlive(this);
            callback(dt);
        },
        this, intervalSeconds, repeat, delaySeconds, !_running || _paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delaySeconds,
                        const std::string& key) {
    // Repeat 0 means no runs after the first, so only the delay matters.
    schedule(callback, 0.0f, 0, delaySeconds, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

// --- drawing ---------------------------------------------------------------------------

void Node::visit(DrawList& drawList, const AffineTransform& parentToWorld) {
    if (!_visible) {
        return;
    }
    // The parent hands down its finished matrix, so drawing needs one multiplication per node
    // instead of a walk to the root.
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    sortAllChildren();
    size_t i = 0;
    // Relies on the sort above. With z-orders -1, 0 and 2 this loop stops at index 1, the node
    // draws itself, and the second loop continues from there.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(drawList, nodeToWorld);
    }
    draw(drawList, nodeToWorld);
    for (; i < _children.size(); ++i) {
        _children[i]->visit(drawList, nodeToWorld);
    }
}

void Node::draw(DrawList&, const AffineTransform&) {}

}  // namespace engine
