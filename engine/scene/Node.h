#pragma once

// The scene-graph node: a transform (position, anchor, scale, rotation), content size,
// colour and opacity (optionally cascading to children), visibility, ordered children,
// tags and names, and the node's actions, schedules and event listeners.
//
// Children are kept in a stable order of (local z-order, order of arrival); arrival is
// renewed when a child is reordered. Drawing follows that order (negative z before the node
// itself), and touch dispatch follows its reverse, so the topmost node is asked first.
//
// Lifecycle: a node is "running" while it is in the running scene. Entering calls onEnter
// (then onEnterTransitionDidFinish once any entry transition is over); leaving calls
// onExitTransitionDidStart and onExit; removal with cleanup also calls cleanup(), which
// stops the node's actions and schedules. Overrides must call the base version.
//
// Rotation is in degrees, clockwise. The parent owns its children (one retain each).

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class DrawList;
class EventDispatcher;
class Scene;
class Scheduler;
class Touch;

// Repeat count meaning "until unscheduled" for interval schedules.
inline constexpr unsigned int kRepeatForever = 0xfffffffeu;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;

    virtual bool init();

    // --- children --------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    template <class T>
    T getChildByTag(int tag) const {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    template <class T>
    T getChildByName(std::string_view name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    // Depth-first search of the whole subtree below this node (children before
    // grandchildren of a later child, in child order).
    Node* findChildByName(std::string_view name) const;
    template <class T>
    T findChildByName(std::string_view name) const {
        return dynamic_cast<T>(findChildByName(name));
    }

    // In drawing order: sorted by (local z-order, arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene this node belongs to, or nullptr when its root is not a scene.
    Scene* getScene() const;

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(std::string_view name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    virtual void reorderChild(Node* child, int localZOrder);
    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    void sortAllChildren() const;

    // --- identity ----------------------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject; }

    // --- geometry ----------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Fraction of the content size (0..1 on each axis) that `position` refers to and
    // that rotation and scale turn around.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When set, `position` places the node's lower-left corner whatever the anchor
    // (scenes and layers); rotation and scale still turn around the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale; meant for uniformly scaled nodes.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }

    // --- appearance --------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // True when this node and all its ancestors are visible.
    bool isVisibleInHierarchy() const;

    // Opacity cascades by default (a fading parent fades its children); colour does not.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // --- transforms --------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // As above, relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // The content rectangle in the parent's space (axis-aligned box when rotated).
    Rect getBoundingBox() const;
    // Whether a world (design-space) point falls on the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;

    // --- lifecycle ---------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and schedules, then its children's.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Pauses/resumes this node's actions and schedules (not its children's); a paused
    // node's event listeners receive nothing. Entering a scene resumes the node.
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

    // --- actions -----------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    // --- schedules ---------------------------------------------------------------------
    // update(dt) every frame, ordered by priority (lower first).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Callbacks keyed by `key` (unique per node). An interval of 0 means every frame.
    // `repeat` counts the runs after the first one, so repeat 2 runs three times.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float intervalSeconds,
                  const std::string& key);
    void schedule(const std::function<void(float)>& callback, float intervalSeconds,
                  unsigned int repeat, float delaySeconds, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delaySeconds,
                      const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Member-function forms keyed by the member function itself:
    //   schedule(&TitleScene::CheckVersion, 0.1f); ... unschedule(&TitleScene::CheckVersion);
    template <class T>
    void schedule(void (T::*selector)(float), float intervalSeconds = 0.0f,
                  unsigned int repeat = kRepeatForever, float delaySeconds = 0.0f) {
        T* self = static_cast<T*>(this);
        schedule([self, selector](float dt) { (self->*selector)(dt); }, intervalSeconds, repeat,
                 delaySeconds, selectorKey(selector));
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delaySeconds) {
        schedule(selector, 0.0f, 0, delaySeconds);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        unschedule(selectorKey(selector));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return isScheduled(selectorKey(selector));
    }

    // --- drawing -----------------------------------------------------------------------
    // Appends this subtree to the draw list: children with negative z, then draw(), then
    // the rest. Invisible subtrees add nothing.
    virtual void visit(DrawList& drawList, const AffineTransform& parentToWorld);
    // Draws this node alone; `nodeToWorld` maps its content space to design space.
    virtual void draw(DrawList& drawList, const AffineTransform& nodeToWorld);

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

protected:
    template <class T>
    static std::string selectorKey(void (T::*selector)(float)) {
        char bytes[sizeof(selector)];
        std::memcpy(bytes, &selector, sizeof(selector));
        return std::string("\x01selector:") + std::string(bytes, sizeof(bytes));
    }

    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { _transformDirty = true; }
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

private:
    mutable std::vector<Node*> _children;  // each retained
    mutable bool _childrenOrderDirty = false;
    Node* _parent = nullptr;

    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    Vec2 _position;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    bool _ignoreAnchorPointForPosition = false;
    mutable AffineTransform _nodeToParent;
    mutable bool _transformDirty = true;

    bool _visible = true;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = true;
    bool _cascadeColorEnabled = false;

    bool _running = false;
    bool _paused = false;
    bool _enterTransitionFinished = false;
};

}  // namespace engine
