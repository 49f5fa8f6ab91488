/*
 * Builds pieces in two stages, choosing a picture path from set and type and then loading it, so
 * that a caller gets either a ready, autoreleased piece or null.
 */
#include "play/GameObject.h"

#include <cstdio>

#include "engine/base/Ref.h"

namespace game {

namespace {

constexpr int kPictureSets = 9;

}  // namespace

std::string GameObject::PicturePath(int pictureSet, int type) {
    char path[64];
    if (pictureSet >= kBombPictureSet) {
        // Accepts a bomb type or a bare bomb number: 12 and 2 both give object_bomb_2.png.
        const int bomb = type >= kFirstBombType ? type - kFirstBombType : type;
        std::snprintf(path, sizeof(path), "android/textures/object_bomb_%d.png", bomb);
    } else if (pictureSet % 2 == 1) {
        std::snprintf(path, sizeof(path), "android/textures/object_s_%d.png", type);
    } else {
        std::snprintf(path, sizeof(path), "android/textures/object_%d.png", type);
    }
    return path;
}

GameObject* GameObject::Create(int pictureSet, int kind, int column, int row) {
    if (kind < 0 || kind >= kPieceColours || pictureSet < 0 || pictureSet >= kPictureSets) {
        return nullptr;
    }
    auto* piece = new GameObject();
    if (!piece->initWithFile(PicturePath(pictureSet, kind))) {
        delete piece;
        return nullptr;
    }
    // Ownership passes to the autorelease pool after loading has succeeded; a failed piece is
    // deleted directly. The caller must add the piece to a parent or retain it to keep it alive.
    piece->autorelease();
    piece->m_pictureSet = pictureSet;
    piece->m_type = kind;
    piece->m_column = column;
    piece->m_row = row;
    return piece;
}

GameObject* GameObject::Create(int pictureSet, int kind) {
    return Create(pictureSet, kind, 0, 0);
}

GameObject* GameObject::Create(const char* path) {
    auto* piece = new GameObject();
    if (!path || !piece->initWithFile(path)) {
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

GameObject::~GameObject() = default;

}  // namespace game
