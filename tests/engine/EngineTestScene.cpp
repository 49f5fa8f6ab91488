/*
 * Brings the global director, and for widget tests the file and texture singletons too, into a
 * known state around each test. Action tests tick the director directly, while widget tests step
 * the backend, which delivers injected touches as part of a frame. The director has to be reset
 * before a scene is run on it.
 */
#include "EngineTestScene.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace engine::test {

std::string engineFixturesDir() {
    const std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/fixtures";
}

void ActionSceneTest::SetUp() {
    Director::getInstance()->reset();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    node = Node::create();
    scene->addChild(node);
}

void ActionSceneTest::TearDown() {
    Director::getInstance()->reset();
}

void ActionSceneTest::frames(int count) {
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->tick(kFrameSeconds);
    }
}

void WidgetSceneTest::SetUp() {
    Director::getInstance()->reset();
    FileUtils::getInstance()->setSearchPaths({engineFixturesDir()});
    backend = std::make_unique<HeadlessBackend>();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    // One frame runs before the test body, so its first touch meets a scene that has already been
    // stepped.
    backend->step();
}

void WidgetSceneTest::TearDown() {
    Director::getInstance()->reset();
    // The director lets go of its scene first, while the texture cache used by the nodes still
    // exists.
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
}

void WidgetSceneTest::tap(const Vec2& point) {
    backend->tap(point);
    backend->step();
}

void WidgetSceneTest::drag(const Vec2& from, const std::vector<Vec2>& through) {
    backend->touchDown(from);
    backend->step();
    for (const Vec2& point : through) {
        backend->touchMove(point);
        backend->step();
    }
    backend->touchUp(through.empty() ? from : through.back());
    backend->step();
}

}  // namespace engine::test
