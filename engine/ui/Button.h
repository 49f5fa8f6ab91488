#pragma once

// A push button: pictures for the normal, pressed and disabled states and an optional
// title in a system font. Touch is on by default.
//
// Pressed-state zoom: with setPressedActionEnabled(true) a press scales the pictures and
// the title (not the button node itself, whose own scale the game may animate) to
// 1 + zoom scale over 0.05 s, and the release scales them back to 1 over 0.05 s. Without a
// pressed picture the normal one is shown pressed; without a disabled picture the normal
// one is shown disabled.

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace engine::ui {

class Button : public Widget {
public:
    static constexpr float kZoomActionSeconds = 0.05f;
    static constexpr int kZoomActionTag = 0x7a00;

    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    Button();
    ~Button() override;
    bool init() override;
    std::string getDescription() const override { return "Button"; }

    // Empty names leave that state without its own picture. False (logged) when a named
    // file cannot be loaded.
    bool loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled = "");
    bool loadTextureNormal(const std::string& file);
    bool loadTexturePressed(const std::string& file);
    bool loadTextureDisabled(const std::string& file);
    const std::string& getNormalFile() const { return _normalFile; }
    const std::string& getPressedFile() const { return _pressedFile; }
    const std::string& getDisabledFile() const { return _disabledFile; }

    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    // How much bigger a pressed button looks (0.1: 110 %).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return _titleFontSize; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return _titleFontName; }
    // nullptr until a title is set.
    Label* getTitleRenderer() const { return _title.get(); }

    // The node that holds the pictures and the title and carries the pressed zoom.
    Node* getRendererZoomNode() const { return _zoomNode.get(); }
    Sprite* getRendererNormal() const { return _normal.get(); }
    Sprite* getRendererClicked() const { return _pressed.get(); }
    Sprite* getRendererDisabled() const { return _disabled.get(); }

    Size getVirtualRendererSize() const override;
    // A button taken off the screen mid-press comes back at its normal size.
    void onExit() override;

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    bool loadInto(Sprite& sprite, const std::string& file, std::string& remembered, bool& loaded);
    void applyStateLook();
    void showOnly(Sprite* shown);
    void zoomTo(float scale, bool animated);
    void ensureTitle();

    RefPtr<Node> _zoomNode;
    RefPtr<Sprite> _normal;
    RefPtr<Sprite> _pressed;
    RefPtr<Sprite> _disabled;
    RefPtr<Label> _title;
    std::string _normalFile;
    std::string _pressedFile;
    std::string _disabledFile;
    bool _normalLoaded = false;
    bool _pressedLoaded = false;
    bool _disabledLoaded = false;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    std::string _titleText;
    Color3B _titleColor = Color3B::WHITE;
    float _titleFontSize = 14.0f;
    std::string _titleFontName;
};

}  // namespace engine::ui
