/*
 * Builds a root node of the director's window size that is positioned by its lower-left corner but
 * pivots around its middle.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    Director* director = Director::getInstance();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(director->getWinSize());
    return Node::init();
}

}  // namespace engine
