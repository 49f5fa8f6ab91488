#pragma once

// Places a widget's renderer at the centre of the widget's content and, unless the widget
// follows its renderer's size, stretches it to fill the content.

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine::ui {

inline void fitRenderer(Node& renderer, const Size& widgetSize, bool naturalSize) {
    renderer.setPosition(widgetSize.width * 0.5f, widgetSize.height * 0.5f);
    const Size& natural = renderer.getContentSize();
    if (naturalSize || natural.width <= 0.0f || natural.height <= 0.0f) {
        renderer.setScale(1.0f, 1.0f);
        return;
    }
    renderer.setScale(widgetSize.width / natural.width, widgetSize.height / natural.height);
}

}  // namespace engine::ui
