#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "GameHand.h"
#include "OutsidePace.h"
#include "ScriptBackend.h"
#include "ScriptRunner.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
namespace engine::ui {
class Widget;
}  // namespace engine::ui

// `quorvane --bot [--games N] [--shots DIR]`: a bot for the whole product. From the logo it
// goes through the title (the terms, the first day's popups, the touch prompt), the ranking
// screen, the ready screen (an ability level when the money allows, then the items the
// money buys into the free slots), the game (the game screen's bot), the result screen, the
// level-up popup and the rank-up screen when they come, and back to the ranking screen, N
// times, against the server given. Every press is a touch at a widget's centre, as a player
// gives it, through the same backend the script driver uses.
//
// After each game, back on the ranking screen, it prints one line on standard output:
//   game 1: score 1,950,500, level 2, money 1,500, rank 3
// (the final score the result screen showed; the level, the game money and the week's rank
// as the player record holds them afterwards, the rank as the ranking screen read it). With
// a shot folder it writes a screenshot of every screen and popup it passes (NNN-gG-NAME.png).
// At the end it reports on standard error the wall time of each loop and the worst frame of
// every screen (without the frames that wrote a screenshot), the frames between two screens
// under "LoadingScene" (the scene loader, where the next screen is built) and
// "TransitionFade", and for each the most processor time the frame-loop thread used in one
// frame (on a shared machine a frame's wall time also holds the time others had its core).
//
// It stops with status 0 after the N-th game is back on the ranking screen; with status 4
// (and an "error: bot: ..." line on standard error) when a screen stays without a way on
// (the network popup, a screen that never gets ready), or when the application ends first.
namespace game {

struct ProductBotOptions {
    int games = 1;
    std::string shotsDirectory;  // empty: no screenshots
    // Frames follow the surface's real-time pace (a window a person watches) instead of
    // running as fast as the machine allows.
    bool realTime = false;
};

class ProductBot {
public:
    static constexpr int kExitDone = 0;
    static constexpr int kExitFailed = 4;
    // Game seconds a screen may stay without the bot finding a way on.
    static constexpr double kStuckSeconds = 120.0;
    // Frames the bot leaves a screen to react to a press before it looks again.
    static constexpr int kPressFrames = 6;

    ProductBot(const ProductBotOptions& options, std::ostream& out, std::ostream& err);
    ~ProductBot();

    // The surface the application runs on, wrapped so that the bot drives its frames.
    engine::Backend* Wrap(engine::Backend& surface, ScriptRunner::ShotWriter writeShot);
    // After the frame loop returned: the exit status of the run.
    int Finish();

private:
    void BetweenFrames();
    void Step(engine::Scene* scene);
    bool HandlePopup(engine::Scene* scene);
    void OnTitle(engine::Scene* scene);
    void OnRanking(engine::Scene* scene);
    void OnReady(engine::Scene* scene);
    void OnGame(engine::Scene* scene);
    void OnResult(engine::Node* result);
    void OnRankup(engine::Scene* scene);

    bool Press(engine::ui::Widget* widget);
    bool PressNamed(engine::Node* root, const std::string& name);
    bool PressTagged(engine::Node* root, int tag);
    // The view the bot is on: the screen, the result screen over the game, the top popup.
    std::string ViewOf(engine::Scene* scene) const;
    // Starts the screenshot of a new view; true while the bot waits for it.
    bool ShootView(const std::string& view);
    // The frame's wall time and the processor time the frame-loop thread used in it.
    void RecordFrame(double seconds, double cpuSeconds);
    void EndLoop();
    void Fail(const std::string& message);
    void Done();
    void Report() const;

    ProductBotOptions m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    OutsidePace m_pace;
    std::unique_ptr<ScriptBackend> m_backend;
    std::unique_ptr<GameHand> m_hand;
    ScriptRunner::ShotWriter m_writeShot;
    std::optional<int> m_exitCode;

    // Per frame: the view of the frame about to run and its start after the pace.
    std::string m_frameView;
    double m_frameStart = -1.0;
    double m_frameCpuStart = 0.0;
    bool m_frameWroteShot = false;
    std::map<std::string, double> m_worstFrame;
    std::map<std::string, double> m_worstFrameCpu;

    // Where the bot is.
    std::string m_view;
    double m_viewSeconds = 0.0;
    int m_pauseFrames = 0;
    int m_shots = 0;
    std::set<std::string> m_shotViews;
    std::shared_ptr<std::optional<bool>> m_pendingShot;
    int m_shotWaitFrames = 0;

    // The loop.
    int m_gamesDone = 0;
    bool m_inGame = false;  // from the press on the ready screen's start to the ranking screen
    const void* m_game = nullptr;  // the game screen the hand plays
    std::string m_finalScore;
    double m_loopStart = 0.0;
    std::vector<double> m_loopSeconds;
    // The ready screen's plan for this visit.
    const void* m_readyScreen = nullptr;
    int m_readyStep = 0;
    int m_readyWaits = 0;
    std::set<int> m_itemsTried;
};

}  // namespace game
