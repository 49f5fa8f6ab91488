/*
 * Assembles a fixed picture of a board, labels, a pulsing banner and a particle burst from files
 * under the asset root. The board and labels are required: the first failure among them makes
 * createGameArtScene() log and return nullptr. The banner and the burst are skipped when they
 * cannot be created. Pieces, coins and burst all take their places from cellCentre(), so they move
 * together when the grid constants change.
 */
#include "GameArtScene.h"

#include <string>

#include "base/Log.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/ScaleActions.h"
#include "engine/nodes/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"

namespace demo {

using namespace engine;

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 6;
constexpr float kCellPoints = 144.0f;
constexpr float kBoardBottom = 150.0f;

Vec2 cellCentre(int column, int row) {
    // Cell (0, 0) is centred at (72, 222) and cell (4, 5) at (648, 942); five columns of 144 span
    // 720 points.
    return Vec2(kCellPoints * (column + 0.5f), kBoardBottom + kCellPoints * (row + 0.5f));
}

// Which picture a cell shows: mostly plain stars, a few highlighted ones, bombs and coins,
// in a fixed pattern so every screenshot is the same.
std::string pieceFile(int column, int row) {
    // Along a row the colour moves by 3 modulo 5, so the five columns show five different colours:
    // row 0 gives 0, 3, 1, 4, 2.
    const int colour = (column * 3 + row * 2) % 5;
    if (row == 2 && column == 1) {
        return "android/textures/object_bomb_" + std::to_string(2) + ".png";
    }
    if (row == 4 && column == 3) {
        return "android/textures/object_bomb_4.png";
    }
    // Column plus row is at most 9, so only a sum of 3 matches. Of the four cells on that
    // diagonal, column 1 of row 2 has already become a bomb, which leaves three.
    if ((column + row) % 7 == 3) {
        return "android/textures/object_s_" + std::to_string(colour) + ".png";
    }
    return "android/textures/object_" + std::to_string(colour) + ".png";
}

bool addBoard(Scene* scene) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            Sprite* piece = Sprite::create(pieceFile(column, row));
            if (!piece) {
                return false;
            }
            piece->setPosition(cellCentre(column, row));
            scene->addChild(piece);
        }
    }
    for (int tier = 0; tier < 3; ++tier) {
        Sprite* coin = Sprite::create("android/textures/coin_" + std::to_string(tier) + ".png");
        if (!coin) {
            return false;
        }
        coin->setPosition(cellCentre(tier + 1, 0) + Vec2(40.0f, -40.0f));
        scene->addChild(coin);
    }
    return true;
}

bool addLabels(Scene* scene) {
    Label* clock = Label::createWithBMFont("android/fonts/time_font.fnt", "60");
    Label* score = Label::createWithBMFont("android/fonts/in_game_star_score_font.fnt", "12,340");
    Label* title = Label::createWithBMFont("android/fonts/uni_font.fnt", "준비하세요!");
    if (!clock || !score || !title) {
        return false;
    }
    clock->setPosition(600.0f, 1180.0f);
    score->setPosition(220.0f, 1180.0f);
    title->setPosition(360.0f, 80.0f);
    scene->addChild(clock);
    scene->addChild(score);
    scene->addChild(title);
    return true;
}

}  // namespace

Scene* createGameArtScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(18, 22, 44, 255)));
    if (!addBoard(scene) || !addLabels(scene)) {
        base::log("GameArtScene: the asset root lacks the game's files");
        return nullptr;
    }
    Sprite* banner = Sprite::create("android/textures/bar_ready.png");
    if (banner) {
        banner->setPosition(360.0f, 640.0f);
        // Ends each 1.2 s round at scale 1.0, where the next one starts, so the loop has no jump.
        banner->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.6f, 1.08f), ScaleTo::create(0.6f, 1.0f))));
        scene->addChild(banner, 2);
    }
    if (ParticleSystem* blast = ParticleSystem::create("android/particle/effect_i_bomb_2.plist")) {
        blast->setRandomSeed(11);
        // The cell of the first bomb in pieceFile; the two have to change together.
        blast->setPosition(cellCentre(1, 2));
        scene->addChild(blast, 1);
    }
    return scene;
}

}  // namespace demo
