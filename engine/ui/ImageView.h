#pragma once

// A widget that shows one picture. Its content size is the picture's unless
// ignoreContentAdaptWithSize(false) was called, in which case the picture is stretched to
// the content size. Touch is off by default.

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFile);
    ImageView();
    ~ImageView() override;
    bool init() override;
    bool init(const std::string& imageFile);
    std::string getDescription() const override { return "ImageView"; }

    // False (logged) when the file cannot be loaded; the widget then shows nothing.
    bool loadTexture(const std::string& imageFile);
    const std::string& getTextureFile() const { return _textureFile; }
    Size getVirtualRendererSize() const override;
    Sprite* getVirtualRenderer() const { return _renderer.get(); }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    RefPtr<Sprite> _renderer;
    std::string _textureFile;
};

}  // namespace engine::ui
