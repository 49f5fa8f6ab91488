#pragma once

// A check box: a background picture (with optional pressed and disabled variants) and a
// cross picture shown while it is selected. Releasing a touch on it flips the selection and
// reports SELECTED or UNSELECTED to the event listener, after the touch listener's ENDED.
// setSelected() changes the selection silently. Touch is on by default.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(CheckBox* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& backGround, const std::string& cross);
    static CheckBox* create(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& crossDisabled);
    CheckBox();
    ~CheckBox() override;
    bool init() override;
    std::string getDescription() const override { return "CheckBox"; }

    // Empty names leave that picture out. False (logged) when a named file cannot be loaded.
    bool loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                      const std::string& cross, const std::string& backGroundDisabled,
                      const std::string& crossDisabled);
    bool loadTextureBackGround(const std::string& file);
    bool loadTextureBackGroundSelected(const std::string& file);
    bool loadTextureFrontCross(const std::string& file);
    bool loadTextureBackGroundDisabled(const std::string& file);
    bool loadTextureFrontCrossDisabled(const std::string& file);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void addEventListener(EventCallback callback) { _eventCallback = std::move(callback); }

    Size getVirtualRendererSize() const override;
    Sprite* getRendererBackground() const { return _images[kBackGround].sprite.get(); }
    Sprite* getRendererFrontCross() const { return _images[kCross].sprite.get(); }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void releaseUpEvent() override;

private:
    enum ImageIndex {
        kBackGround,
        kBackGroundSelected,
        kCross,
        kBackGroundDisabled,
        kCrossDisabled,
        kImageCount
    };
    struct Image {
        RefPtr<Sprite> sprite;
        std::string file;
        bool loaded = false;
    };

    bool loadImage(ImageIndex index, const std::string& file);
    void refreshLook();

    Image _images[kImageCount];
    bool _selected = false;
    EventCallback _eventCallback;
};

}  // namespace engine::ui
