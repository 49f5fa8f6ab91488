// The screen layouts on any bytes: the widget tree built from them, or a refusal with a
// reason; a built tree is laid out and visited like a frame.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromJsonText(text, "", &error);
    if (root == nullptr) {
        if (error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(root);
    director->runWithScene(scene);
    director->tick(1.0f / 60.0f);
    engine::DrawList drawList;
    director->visitRunningScene(drawList);
    director->reset();
    return 0;
}
