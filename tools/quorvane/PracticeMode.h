#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "tools/sim/BotPlayer.h"

namespace engine {
class Scene;
}  // namespace engine
namespace game {
class GameLayer;
}  // namespace game
class InjectedInputBackend;

// `quorvane --play`: practice, game after game, with the given items in the slots of every
// game and no start screens before it. A game ends as every game does, in the real result
// screen laid over it; once its panel has slid in (0.6 s), the game's counters are printed on
// standard output and the next game follows through the scene loader, before the result is
// saved: practice games are not the player's record on the server. The pause popup's "main"
// leads to the real ranking screen, where practice ends.
//
// With the bot, the bot plays through touches added to the frame's input (an
// InjectedInputBackend around the window or offscreen frame). With a screenshot folder, a
// screenshot is written every 10 s of game time and one when each game ends.
struct PracticeOptions {
    std::array<int, 3> items = {-1, -1, -1};
    bool bot = false;
    std::optional<int> games;    // end the run after this many games
    std::string shotsDirectory;  // empty: no screenshots
};

class PracticeMode {
public:
    static constexpr double kShotIntervalSeconds = 10.0;
    // How long the result screen shows before the next game.
    static constexpr double kResultShownSeconds = 0.6;

    explicit PracticeMode(const PracticeOptions& options);
    ~PracticeMode();
    PracticeMode(const PracticeMode&) = delete;
    PracticeMode& operator=(const PracticeMode&) = delete;

    // The first game's scene; also hooks the per-frame work. Called by start-up.
    engine::Scene* CreateFirstScene();
    // The bot's hand (bot mode), once the frame's backend exists.
    void SetInjector(InjectedInputBackend* injector) { m_injector = injector; }
    // Writes the frame last shown to a path; false when it could not.
    void SetScreenshotWriter(std::function<bool(const std::string&)> writer) {
        m_writeScreenshot = std::move(writer);
    }
    int GamesEnded() const { return m_gamesEnded; }

private:
    void OnFrame(float dt);
    void PlayBot(game::GameLayer* game);
    void WriteShot(const char* moment);
    void OnGameEnded();
    void NextGame();

    PracticeOptions m_options;
    InjectedInputBackend* m_injector = nullptr;
    std::function<bool(const std::string&)> m_writeScreenshot;
    BotPlayer m_bot;
    std::optional<engine::Vec2> m_finger;
    std::optional<double> m_resultSeconds;  // game seconds when the result screen opened
    bool m_endHandled = false;
    int m_gamesEnded = 0;
    int m_shots = 0;
    double m_gameSeconds = 0.0;
    double m_nextShotSeconds = kShotIntervalSeconds;
};
