#pragma once

// The base of every UI widget: a node that can take touches and report them as began,
// moved, ended and cancelled events, be enabled or disabled, show a pressed state, and be
// cloned with its subtree.
//
// Touch rules:
// - A widget takes a touch only while touch is enabled on it (setTouchEnabled registers a
//   one-by-one listener with scene-graph priority, swallowing by default), it is enabled,
//   it and every ancestor are visible, no ancestor widget is disabled, and the touch falls
//   on its content rectangle (world space, rotation and scale included) inside every
//   clipping ancestor.
// - BEGAN is reported when the touch comes down on it; MOVED for every move (the pressed
//   state follows whether the finger is still on it); ENDED when the finger is lifted on
//   it, CANCELED when it is lifted elsewhere or the touch is cancelled.
// - A claimed touch is also handed to the ancestor widgets (interceptTouchEvent), so a
//   list can scroll when a drag starts on one of its items; the list then takes the
//   pressed state away from the item, whose release becomes CANCELED.
// - Callbacks may remove the widget or change its touch state: the widget is kept alive
//   until the handler returns.
//
// The pictures and texts a widget is made of (its "renderers") are protected nodes: drawn,
// entered and faded with the widget but not among its children, so getChildren(),
// getChildByTag() and clone() see only what the layout or the game added.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

    // Callbacks are the game's and are not cloned.
    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;

    // --- touch ---------------------------------------------------------------------------
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Whether a claimed touch is kept from the listeners below (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether claimed touches are handed to the ancestor widgets (default true).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    void addTouchEventListener(TouchCallback callback) { _touchCallback = std::move(callback); }
    // Called after ENDED.
    void addClickEventListener(ClickCallback callback) { _clickCallback = std::move(callback); }

    // A disabled widget takes no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Normal (bright) or disabled look, without changing whether touches are taken.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    // The pressed state; set while a touch is down on the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // True when the world point is inside every clipping ancestor (a list's items scrolled
    // out of sight take no touch).
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Whether the widget can take a touch at this world point right now (every rule above
    // except touch-enabled).
    bool canTakeTouchAt(const Vec2& worldPoint) const;

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A descendant `sender` reports its touch; the default passes it further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // --- size ----------------------------------------------------------------------------
    // Ignoring (the default for pictures and texts) keeps the content size at the natural
    // size of the widget's picture or text; otherwise setContentSize stretches it.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // The natural size of what the widget shows.
    virtual Size getVirtualRendererSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    // --- tree ----------------------------------------------------------------------------
    // A deep copy: type, properties, pictures, texts and the widget children (recursively),
    // each with its z-order. Touch callbacks, actions and schedules are not copied; nodes
    // that are not widgets (labels the game added, particles) are left out.
    Widget* clone() const;
    // The nearest ancestor that is a widget.
    Widget* getWidgetParent() const;
    // The description used in logs ("Button" ...).
    virtual std::string getDescription() const { return "Widget"; }

    // --- protected renderers -------------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(DrawList& drawList, const AffineTransform& parentToWorld) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    const std::vector<RefPtr<Node>>& getProtectedChildren() const { return _protectedChildren; }

protected:
    virtual Widget* createCloneInstance() const;
    // Copies what is particular to the type (pictures, texts, states).
    virtual void copySpecialProperties(const Widget* model);
    virtual void copyClonedWidgetChildren(const Widget* model);
    void copyProperties(const Widget* model);

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // The content size changed: place and stretch the renderers.
    virtual void onSizeChanged() {}
    // Sets the content size to the natural size when the size is ignored.
    void updateSizeFromRenderer();

    // Whether the children are cut to the content rectangle (clipping containers).
    virtual bool isClippingChildren() const { return false; }

    void addProtectedChild(Node* child, int localZOrder = 0);
    void removeProtectedChild(Node* child);

    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    // True while this widget holds a touch it claimed itself.
    bool isTouchClaimed() const { return _touchClaimed; }
    void propagateTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

private:
    bool isAncestorsEnabled() const;
    void applyBrightStyle();

    RefPtr<EventListenerTouchOneByOne> _touchListener;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    std::vector<RefPtr<Node>> _protectedChildren;  // sorted by local z-order when drawn

    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _ignoreSize = false;
    bool _touchClaimed = false;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
};

}  // namespace engine::ui
