/*
 * Wraps a single sprite in a widget and loads its picture by file name. init creates the sprite,
 * so it must run before loadTexture. A load recomputes the widget's size, and onSizeChanged then
 * fits the sprite to that size.
 */
#include "engine/ui/ImageView.h"

#include "engine/nodes/Sprite.h"
#include "engine/ui/RendererFit.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& imageFile) {
    ImageView* view = create();
    if (view) {
        view->loadTexture(imageFile);
    }
    return view;
}

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    _renderer = Sprite::create();
    _renderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(_renderer.get(), -1);
    ignoreContentAdaptWithSize(true);
    return true;
}

bool ImageView::init(const std::string& imageFile) {
    // A failed load makes this return false even though the widget itself has been set up.
    return init() && loadTexture(imageFile);
}

bool ImageView::loadTexture(const std::string& imageFile) {
    // Stored before the load is tried, so a clone also tries a name that failed here.
    _textureFile = imageFile;
    const bool loaded = !imageFile.empty() && _renderer->setTexture(imageFile);
    updateSizeFromRenderer();
    return loaded;
}

Size ImageView::getVirtualRendererSize() const {
    // The size is zero until the sprite has a texture.
    return _renderer && _renderer->getTexture() ? _renderer->getContentSize() : Size::ZERO;
}

void ImageView::onSizeChanged() {
    if (_renderer) {
        fitRenderer(*_renderer, getContentSize(), isIgnoreContentAdaptWithSize());
    }
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

void ImageView::copySpecialProperties(const Widget* model) {
    if (const auto* view = dynamic_cast<const ImageView*>(model); view) {
        if (!view->_textureFile.empty()) {
            loadTexture(view->_textureFile);
        }
    }
}

}  // namespace engine::ui
