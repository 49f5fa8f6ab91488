#pragma once

// A container widget (the "panel" of layout files): an optional background colour (solid or
// a vertical gradient) and background picture, and optional clipping of its children to
// its rectangle. Children are placed where they are put; there is no automatic layout.
// Its anchor is the lower-left corner by default; touch is off by default.

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    Layout();
    ~Layout() override;
    bool init() override;
    std::string getDescription() const override { return "Layout"; }

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    // Solid colour.
    void setBackGroundColor(const Color3B& color) { _color = color; }
    // Gradient from the bottom colour (start) to the top colour (end).
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return _color; }
    const Color3B& getBackGroundStartColor() const { return _gradientStart; }
    const Color3B& getBackGroundEndColor() const { return _gradientEnd; }
    void setBackGroundColorOpacity(uint8_t opacity) { _colorOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }

    // Shown at its own size, centred, beneath the children; false (logged) when the file
    // cannot be loaded.
    bool setBackGroundImage(const std::string& file);
    void removeBackGroundImage();
    const std::string& getBackGroundImageFile() const { return _backGroundImageFile; }
    Size getBackGroundImageTextureSize() const;

    // Children (and what they draw) are cut to the layout's rectangle; touches outside it
    // do not reach them. Backends get the rectangle as a clip command.
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    bool isClippingChildren() const override { return _clippingEnabled; }
    // The rectangle children are cut to, in world space: the layout's own rectangle
    // (its bounding box when rotated) within every clipping ancestor.
    Rect getClippingRect() const;

    void draw(DrawList& drawList, const AffineTransform& nodeToWorld) override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _color = Color3B::WHITE;
    Color3B _gradientStart = Color3B::WHITE;
    Color3B _gradientEnd = Color3B::WHITE;
    uint8_t _colorOpacity = 255;
    std::string _backGroundImageFile;
    RefPtr<Sprite> _backGroundImage;
    bool _clippingEnabled = false;
};

}  // namespace engine::ui
