#pragma once

// A full-screen container node: screens and popups derive from it. Like a scene it covers
// the visible design area and is placed by its lower-left corner.

#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // Handlers a screen overrides and hands to the listeners it registers, e.g.
    //   listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    // The defaults claim nothing and ignore everything.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

    Layer() = default;
};

// A layer filled with one colour (for example the dimming behind a popup).
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(DrawList& drawList, const AffineTransform& nodeToWorld) override;

    LayerColor() = default;
};

}  // namespace engine
