/*
 * Turns touches into callbacks and keeps a separate list of renderer nodes in step with the
 * widget. setTouchEnabled registers a listener that leads to the onTouch handlers: onTouchBegan
 * claims a touch, and the later handlers ignore one that was not claimed. Changes of look meet in
 * applyBrightStyle and changes of size in onSizeChanged, where subclasses hook in. Because
 * renderers are not children of the node, the lifecycle, colour, opacity and drawing overrides
 * pass each call on to them.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/DrawList.h"

namespace engine::ui {

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

Widget::Widget() = default;

// The listener's callbacks hold a plain pointer to this widget, so it must leave the dispatcher
// before the widget is gone.
Widget::~Widget() {
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener.get());
    }
}

bool Widget::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return Node::init();
}

// --- touch -------------------------------------------------------------------------------

void Widget::setTouchEnabled(bool enabled) {
    // Without this check, enabling twice would replace _touchListener while the first listener
    // stayed registered.
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The setting may have been changed while there was no listener to receive it.
        _touchListener->setSwallowTouches(_swallowTouches);
        // Captures this without a reference. A counted one would form a cycle, widget to listener
        // to callback to widget, and the widget would never be freed.
        _touchListener->onTouchBegan = [this](Touch* touch, Event* event) {
            return onTouchBegan(touch, event);
        };
        _touchListener->onTouchMoved = [this](Touch* touch, Event* event) {
            onTouchMoved(touch, event);
        };
        _touchListener->onTouchEnded = [this](Touch* touch, Event* event) {
            onTouchEnded(touch, event);
        };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event* event) {
            onTouchCancelled(touch, event);
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener.get());
        _touchListener = nullptr;
        // A press that loses its listener never hears its end: drop the pressed look now.
        _touchClaimed = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) {
        _touchListener->setSwallowTouches(swallow);
    }
}

// Overwrites the bright state too, so a caller who wants an enabled widget with the disabled look
// must call setBright(false) afterwards.
void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    applyBrightStyle();
}

void Widget::setHighlighted(bool highlighted) {
    // onTouchMoved calls this for every move; the hooks run only when the state really changes.
    if (highlighted == _highlighted) {
        return;
    }
    _highlighted = highlighted;
    applyBrightStyle();
}

// The disabled look wins over the pressed one. _highlighted is kept meanwhile, so setBright(true)
// during a press brings back the pressed look.
void Widget::applyBrightStyle() {
    if (!_bright) {
        onPressStateChangedToDisabled();
    } else if (_highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

// Starts at the parent; the widget's own flag is tested separately in canTakeTouchAt. Plain nodes
// on the way are passed over.
bool Widget::isAncestorsEnabled() const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (const auto* widget = dynamic_cast<const Widget*>(node);
            widget && !widget->isEnabled()) {
            return false;
        }
    }
    return true;
}

// An item scrolled out of a list still has its own rectangle. If the list covers 0,0 to 100,200 in
// world space, a point at 50,250 may hit the item but lies outside the list, so the answer is
// false.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (widget && widget->isClippingChildren() &&
            !widget->getNodeToWorldTransform()
                 .apply(Rect(Vec2::ZERO, widget->getContentSize()))
                 .containsPoint(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::canTakeTouchAt(const Vec2& worldPoint) const {
    return isEnabled() && isVisibleInHierarchy() && isAncestorsEnabled() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

// Returning false leaves the touch unclaimed. On success the claim and the pressed state are set
// before ancestors and callbacks run, so they see the widget already pressed.
bool Widget::onTouchBegan(Touch* touch, Event*) {
    _touchClaimed = false;
    _touchBeganPosition = touch->getLocation();
    if (!_touchEnabled || !canTakeTouchAt(_touchBeganPosition)) {
        return false;
    }
    // An ancestor or a callback may remove the widget from its parent; this reference keeps the
    // members valid for the rest of the handler.
    RefPtr<Widget> keepAlive(this);
    _touchClaimed = true;
    setHighlighted(true);
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    }
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!_touchClaimed) {
        return;
    }
    RefPtr<Widget> keepAlive(this);
    _touchMovePosition = touch->getLocation();
    // Set before the ancestors hear of the move, so a list that clears the pressed state has the
    // last word for this move. Only position counts here: a touch already claimed is not tested
    // again for enabled or visible.
    setHighlighted(hitTest(_touchMovePosition) &&
                   isClippingParentContainsPoint(_touchMovePosition));
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    }
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!_touchClaimed) {
        return;
    }
    RefPtr<Widget> keepAlive(this);
    // The claim ends before anyone is told, so isTouchClaimed is already false inside the
    // callbacks.
    _touchClaimed = false;
    _touchEndPosition = touch->getLocation();
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    }
    // Read after the ancestors have heard ENDED and before the state is cleared. The lift position
    // is not tested: the last pressed state decides. If the last move left the widget, or a list
    // took the pressed state away, the release becomes CANCELED and no click follows.
    const bool releasedOnIt = _highlighted;
    setHighlighted(false);
    if (releasedOnIt) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!_touchClaimed) {
        return;
    }
    RefPtr<Widget> keepAlive(this);
    _touchClaimed = false;
    if (_propagateTouchEvents) {
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    }
    // Unlike a release, a cancelled touch ends in CANCELED whether or not the finger was still on
    // the widget.
    setHighlighted(false);
    cancelUpEvent();
}

// The sender is passed on unchanged, so a higher ancestor still learns which widget was touched.
// Turning propagation off on a widget in between stops the climb there.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (_propagateTouchEvents) {
        propagateTouchEvent(type, sender, touch);
    }
}

void Widget::propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(type, sender, touch);
    }
}

void Widget::pushDownEvent() {
    if (_touchCallback) {
        _touchCallback(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (_touchCallback) {
        _touchCallback(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    // Copies: the callback may replace the listeners (or drop the last one holding it).
    const TouchCallback touchCallback = _touchCallback;
    const ClickCallback clickCallback = _clickCallback;
    if (touchCallback) {
        touchCallback(this, TouchEventType::ENDED);
    }
    // Tests the copy, so a click listener that was replaced during ENDED is still called for this
    // release.
    if (clickCallback) {
        clickCallback(this);
    }
}

void Widget::cancelUpEvent() {
    if (_touchCallback) {
        // The copy keeps the function alive while it runs, even if it sets another listener.
        const TouchCallback touchCallback = _touchCallback;
        touchCallback(this, TouchEventType::CANCELED);
    }
}

// --- size --------------------------------------------------------------------------------

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    // Turning this on takes the natural size at once; turning it off keeps the current size and
    // only fits the renderers again.
    _ignoreSize = ignore;
    updateSizeFromRenderer();
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Runs even if the size is unchanged, which lets a new picture of the same size be placed and
    // scaled.
    onSizeChanged();
}

// Both branches reach onSizeChanged. For a plain widget the natural size is its own content size,
// so ignoring changes nothing.
void Widget::updateSizeFromRenderer() {
    if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    } else {
        onSizeChanged();
    }
}

// --- tree --------------------------------------------------------------------------------

Widget* Widget::getWidgetParent() const {
    return dynamic_cast<Widget*>(getParent());
}

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

Widget* Widget::clone() const {
    // The virtual call makes an object of the same type as this one. Properties come first, then
    // the children, each cloned with its own subtree.
    Widget* copy = createCloneInstance();
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

void Widget::copyProperties(const Widget* model) {
    setName(model->getName());
    setTag(model->getTag());
    setLocalZOrder(model->getLocalZOrder());
    setAnchorPoint(model->getAnchorPoint());
    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setPosition(model->getPosition());
    setScale(model->getScaleX(), model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    // Assigned without the setter, which would measure a copy that has no picture or text yet. It
    // must precede copySpecialProperties, whose loading sizes the widget by this flag.
    _ignoreSize = model->_ignoreSize;
    _swallowTouches = model->_swallowTouches;
    _propagateTouchEvents = model->_propagateTouchEvents;
    copySpecialProperties(model);
    // A fixed size is set once the renderers exist, so they are fitted to it. A picture of 100 by
    // 40 in a widget of 300 by 40 is loaded first and then stretched. A natural size has already
    // followed from the loading.
    if (!_ignoreSize) {
        setContentSize(model->getContentSize());
    }
    setEnabled(model->isEnabled());
    // Must follow setEnabled, which has just set bright to the enabled value; otherwise an enabled
    // but dimmed model would give a bright copy.
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
}

void Widget::copySpecialProperties(const Widget*) {}

void Widget::copyClonedWidgetChildren(const Widget* model) {
    for (Node* child : model->getChildren()) {
        // Skipping a plain node skips its whole subtree, including widgets below it.
        if (const auto* widget = dynamic_cast<const Widget*>(child)) {
            addChild(widget->clone(), widget->getLocalZOrder());
        }
    }
}

// --- protected renderers -----------------------------------------------------------------

void Widget::addProtectedChild(Node* child, int localZOrder) {
    child->setLocalZOrder(localZOrder);
    _protectedChildren.emplace_back(child);
    // visit splits the list at z-order zero and so needs it sorted. The stable sort keeps equal
    // orders in the order added: a new -1 goes after an existing -1 and before 0.
    std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(),
                     [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                         return a->getLocalZOrder() < b->getLocalZOrder();
                     });
    // A renderer added late has missed earlier colour and opacity updates and, in a running
    // widget, the enter calls. It catches up here.
    child->updateDisplayedOpacity(getDisplayedOpacity());
    child->updateDisplayedColor(getDisplayedColor());
    if (isRunning()) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Widget::removeProtectedChild(Node* child) {
    const auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    if (it == _protectedChildren.end()) {
        return;
    }
    // The list may hold the last reference. This one keeps the node alive through its exit and
    // cleanup calls.
    RefPtr<Node> keep = *it;
    _protectedChildren.erase(it);
    if (keep->isRunning()) {
        keep->onExitTransitionDidStart();
        keep->onExit();
    }
    keep->cleanup();
}

void Widget::onEnter() {
    Node::onEnter();
    for (const RefPtr<Node>& child : _protectedChildren) {
        // Skips a renderer that is already running, for example one that addProtectedChild entered
        // itself.
        if (!child->isRunning()) {
            child->onEnter();
        }
    }
}

void Widget::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (const RefPtr<Node>& child : _protectedChildren) {
        child->onEnterTransitionDidFinish();
    }
}

void Widget::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (const RefPtr<Node>& child : _protectedChildren) {
        child->onExitTransitionDidStart();
    }
}

// Leaves in the reverse of onEnter: renderers first, then the node. Dropping the claim makes later
// moves and the end of a touch in progress do nothing, and no CANCELED is reported for it.
void Widget::onExit() {
    // The pressed look would otherwise stay on a button whose touch ended elsewhere.
    _touchClaimed = false;
    setHighlighted(false);
    for (const RefPtr<Node>& child : _protectedChildren) {
        if (child->isRunning()) {
            child->onExit();
        }
    }
    Node::onExit();
}

void Widget::cleanup() {
    Node::cleanup();
    for (const RefPtr<Node>& child : _protectedChildren) {
        child->cleanup();
    }
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    for (const RefPtr<Node>& child : _protectedChildren) {
        // Renderers get the widget's own displayed opacity, not the parent's value, so Node must
        // have computed it first. The colour override works the same way.
        child->updateDisplayedOpacity(getDisplayedOpacity());
    }
}

void Widget::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    for (const RefPtr<Node>& child : _protectedChildren) {
        child->updateDisplayedColor(getDisplayedColor());
    }
}

// Drawing order: renderers below zero, children below zero, the widget itself, renderers
// from zero, the other children. A clipping widget cuts all of it to its rectangle.
void Widget::visit(DrawList& drawList, const AffineTransform& parentToWorld) {
    // Hides the renderers and the whole subtree too, since they are drawn only from here.
    if (!isVisible()) {
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const std::vector<Node*>& children = getChildren();
    // The same transform as the drawing, so the cut matches what is drawn.
    const bool clipping = isClippingChildren();
    if (clipping) {
        // Pushed before the first renderer and popped after the last child; a return between the
        // two would leave the clip on the list for whatever is drawn next.
        drawList.pushClipRect(nodeToWorld.apply(Rect(Vec2::ZERO, getContentSize())));
    }
    // Both indexes live on past their first loop, and the later loops go on from there. With
    // renderers at -1 and 0 and children at -2 and 3, the order is renderer -1, child -2, the
    // widget, renderer 0, child 3.
    size_t renderer = 0;
    for (;
         renderer < _protectedChildren.size() && _protectedChildren[renderer]->getLocalZOrder() < 0;
         ++renderer) {
        _protectedChildren[renderer]->visit(drawList, nodeToWorld);
    }
    size_t child = 0;
    for (; child < children.size() && children[child]->getLocalZOrder() < 0; ++child) {
        children[child]->visit(drawList, nodeToWorld);
    }
    draw(drawList, nodeToWorld);
    for (; renderer < _protectedChildren.size(); ++renderer) {
        _protectedChildren[renderer]->visit(drawList, nodeToWorld);
    }
    for (; child < children.size(); ++child) {
        children[child]->visit(drawList, nodeToWorld);
    }
    if (clipping) {
        drawList.popClipRect();
    }
}

}  // namespace engine::ui
