/*
 * Draws a two-state box from five pictures and flips its selection when a touch is released on it.
 * The pictures live in one array indexed by ImageIndex, each with its sprite, file name and loaded
 * flag. Loads, selection changes and press state changes all end in refreshLook, which works out
 * the visibility of every sprite afresh, so nothing depends on what was shown before.
 * releaseUpEvent is the one path that reports to the event listener.
 */
#include "engine/ui/CheckBox.h"

#include "engine/nodes/Sprite.h"
#include "engine/ui/RendererFit.h"

namespace engine::ui {

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& cross) {
    return create(backGround, "", cross, "", "");
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& crossDisabled) {
    CheckBox* box = create();
    if (box) {
        box->loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, crossDisabled);
    }
    return box;
}

CheckBox::CheckBox() = default;
CheckBox::~CheckBox() = default;

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    // Backgrounds beneath, crosses above them; all beneath the widget's children.
    static constexpr int kZOrders[kImageCount] = {-2, -2, -1, -2, -1};
    // kZOrders is read by ImageIndex, so the two must stay in the same order.
    for (int i = 0; i < kImageCount; ++i) {
        _images[i].sprite = Sprite::create();
        _images[i].sprite->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addProtectedChild(_images[i].sprite.get(), kZOrders[i]);
    }
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    refreshLook();
    return true;
}

bool CheckBox::loadImage(ImageIndex index, const std::string& file) {
    Image& image = _images[index];
    // Kept even on failure, since copySpecialProperties loads a clone's pictures from these names.
    image.file = file;
    image.loaded = !file.empty() && image.sprite->setTexture(file);
    if (!image.loaded) {
        image.sprite->setTexture(static_cast<Texture2D*>(nullptr));
    }
    updateSizeFromRenderer();
    refreshLook();
    return file.empty() || image.loaded;
}

bool CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& crossDisabled) {
    bool ok = loadTextureBackGround(backGround);
    // The load stands to the left of && so that it runs even when an earlier one failed.
    ok = loadTextureBackGroundSelected(backGroundSelected) && ok;
    ok = loadTextureFrontCross(cross) && ok;
    ok = loadTextureBackGroundDisabled(backGroundDisabled) && ok;
    return loadTextureFrontCrossDisabled(crossDisabled) && ok;
}

bool CheckBox::loadTextureBackGround(const std::string& file) {
    return loadImage(kBackGround, file);
}
bool CheckBox::loadTextureBackGroundSelected(const std::string& file) {
    return loadImage(kBackGroundSelected, file);
}
bool CheckBox::loadTextureFrontCross(const std::string& file) {
    return loadImage(kCross, file);
}
bool CheckBox::loadTextureBackGroundDisabled(const std::string& file) {
    return loadImage(kBackGroundDisabled, file);
}
bool CheckBox::loadTextureFrontCrossDisabled(const std::string& file) {
    return loadImage(kCrossDisabled, file);
}

void CheckBox::setSelected(bool selected) {
    _selected = selected;
    refreshLook();
}

// Which pictures show: the background for the state (pressed and disabled fall back to
// the plain one) and, while selected, the cross for the state.
void CheckBox::refreshLook() {
    if (!_images[kBackGround].sprite) {
        return;
    }
    const bool disabled = !isBright();
    // Disabled wins over pressed, so at most one of the two is true.
    const bool pressed = !disabled && isHighlighted();
    ImageIndex background = kBackGround;
    if (disabled && _images[kBackGroundDisabled].loaded) {
        background = kBackGroundDisabled;
    } else if (pressed && _images[kBackGroundSelected].loaded) {
        background = kBackGroundSelected;
    }
    // There is no pressed cross, so a pressed box keeps the plain one.
    const ImageIndex cross = disabled && _images[kCrossDisabled].loaded ? kCrossDisabled : kCross;
    for (int i = 0; i < kImageCount; ++i) {
        const bool isCross = i == kCross || i == kCrossDisabled;
        // For a selected, disabled box with only the two plain pictures loaded, background is
        // kBackGround and cross is kCross, so exactly those two sprites are visible.
        _images[i].sprite->setVisible(isCross ? _selected && i == cross : i == background);
    }
}

void CheckBox::onPressStateChangedToNormal() {
    refreshLook();
}
void CheckBox::onPressStateChangedToPressed() {
    refreshLook();
}
void CheckBox::onPressStateChangedToDisabled() {
    refreshLook();
}

void CheckBox::releaseUpEvent() {
    // A listener may drop the last other reference to this box; this one keeps it valid until the
    // method ends.
    RefPtr<CheckBox> keepAlive(this);
    Widget::releaseUpEvent();
    // The flip comes after the touch listener has run, so it starts from whatever selection that
    // listener left.
    setSelected(!_selected);
    if (_eventCallback) {
        // The copy lets a listener replace or clear _eventCallback while it runs without
        // destroying the function being called.
        const EventCallback callback = _eventCallback;
        callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

Size CheckBox::getVirtualRendererSize() const {
    // The plain background alone sets the natural size, so the size doesn't change with the state.
    const Image& background = _images[kBackGround];
    return background.loaded ? background.sprite->getContentSize() : Size::ZERO;
}

void CheckBox::onSizeChanged() {
    // Hidden pictures are fitted too, so a change of state needs no new fitting.
    for (Image& image : _images) {
        if (image.sprite) {
            fitRenderer(*image.sprite, getContentSize(), isIgnoreContentAdaptWithSize());
        }
    }
}

Widget* CheckBox::createCloneInstance() const {
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(const Widget* model) {
    const auto* box = dynamic_cast<const CheckBox*>(model);
    if (!box) {
        return;
    }
    for (int i = 0; i < kImageCount; ++i) {
        loadImage(static_cast<ImageIndex>(i), box->_images[i].file);
    }
    // Goes through setSelected, so copying a selected box calls no listener.
    setSelected(box->_selected);
}

}  // namespace engine::ui
