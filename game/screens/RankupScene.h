#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
class Node;
class Scene;
}  // namespace engine

namespace game {

// The rank-up screen: it celebrates a better weekly rank after a game. A title of four
// hanging pieces drops in and keeps swinging, the places gained show in a box beside a
// breathing up mark, the player's box and the box of the player who stood one place above
// before the game hop and swap places along two curves, and stars twinkle. OK leads to the
// ranking screen.
//
// Opened by the game screen through the scene loader (LoadingScene<RankupScene>) when the
// rank query of the result screen gave a rank above 0 and better than the rank before the
// game. What it shows comes from the player record (rank now, rank before, name, the game's
// final score in tenths) and from g_MyBeforeRank, the rival as the ranking screen kept it
// (rank, name and score texts).
//
// Life: built (labels, stars from invisible) -> entry transition finished (the title falls;
// its last piece lands 1.3 s later) -> the swap (0.4 s of hops, then 1 s of curve) -> OK live
// -> the ranking screen. No back key.
//
// Layout "android/json/rankup.json": root children tagged 1 to 4 are the title pieces;
// "img_win_count_box" (child 0 holds the places label, child 1 blinks), "img_up",
// "img_my_rank" and "img_enemy_rank" (child 0 the rank-and-name label, child 1 the score),
// "panel_stars" (its children are the stars) and "bt_ok" (tag 100).
class RankupScene : public engine::Layer {
public:
    static constexpr const char* kName = "RankupScene";
    static constexpr const char* kLayoutFile = "android/json/rankup.json";
    static constexpr int kTitlePieces = 4;
    static constexpr int kBoxMoves = 2;
    static constexpr int kOkTag = 100;
    // Where a title piece's top edge lands (the pieces hang from the top of the screen).
    static constexpr float kTitleLandingY = 1280.0f;

    static engine::Scene* createScene();
    static RankupScene* create();

    ~RankupScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    // 0 starts every star's twinkling (each from scale 0); any other value stops them.
    void SetStars(int stop);
    // The swing of title piece 1 to 4: its angle in degrees and its half-period in seconds.
    float GetRotatePos(int piece);
    float GetRatoteTime(int piece);
    // A title piece has landed; the last one starts the swap.
    void CallbackTitle(engine::Node* piece);
    // A box has finished its move; the first to finish makes OK live.
    void CallbackMoveAction();
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    // Puts the label at the centre of its holder at `scale` in `colour` and adds it there.
    void SetTextProperties(engine::Label* label, engine::Node* holder, float scale,
                           const engine::Color3B& colour);

    // For drivers and tests.
    engine::ui::Widget* GetRootWidget() const { return m_root; }
    int GetTitlePiecesLeft() const { return m_titlePiecesLeft; }
    int GetBoxMovesLeft() const { return m_boxMovesLeft; }
    // OK has been hooked (the swap has finished).
    bool IsReady() const { return m_okLive; }

private:
    bool InitJson();
    void ShowPlacesGained();
    void BreatheUpMark();
    void FillBox(const char* boxName, const std::string& rankAndName, const std::string& score);
    void DropTitle();
    void SwapBoxes();
    engine::ui::Widget* Seek(const char* name) const;

    engine::ui::Widget* m_root = nullptr;
    int m_titlePiecesLeft = 0;
    int m_boxMovesLeft = 0;
    bool m_okLive = false;
    bool m_leaving = false;
};

}  // namespace game
