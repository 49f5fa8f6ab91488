#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {

// A popup opens inside a scene of its own (its class's createScene), which the screen beneath
// adds over itself, and closes by taking that scene away with it, so the screen is left as
// it was. A popup added to a screen directly (create) closes by taking itself away.

// Makes the scene around popup and remembers it in holder (the popup's own member).
inline engine::Scene* HoldInScene(engine::Node* popup, engine::Node*& holder) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(popup);
    holder = scene;
    return scene;
}

// Closes popup: its holder's scene when it has one, else the popup itself.
inline void RemoveWithHolder(engine::Node* popup, engine::Node* holder) {
    (holder != nullptr ? holder : popup)->removeFromParent();
}

}  // namespace game
