#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Ref.h"
#include "tools/sim/BotPlayer.h"
#include "tools/sim/SimState.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
namespace game {
class GameLayer;
}  // namespace game

// Wall time spent in the frames this driver stepped.
struct FrameCost {
    std::uint64_t frames = 0;
    std::uint64_t framesOverOneMillisecond = 0;
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;
    double worstAtSimulatedSeconds = 0.0;  // when the worst frame ran, in game time
    double MeanSeconds() const { return frames ? totalSeconds / static_cast<double>(frames) : 0.0; }
};

// Drives the real game screen on the headless backend with fixed 1/60 s frames, through the
// same touches and keys a player would give: the engine of quorvane-sim, its bot and the
// tests. It prepares what start-up would (design resolution, engine globals, options on,
// three item slots, the generated assets) and takes over the game screen's hand-over links
// for its lifetime: the result screen is not opened, the game is only marked finished.
//
// One driver at a time per process (the director and the globals are process-wide).
class GameDriver {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr double kStartLimitSeconds = 30.0;
    static constexpr double kSettleLimitSeconds = 120.0;
    // The clock stands still while the board resolves, so a game takes several times its 60 s
    // of playing time.
    static constexpr double kFinishLimitSeconds = 1800.0;

    GameDriver();
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // --- before a game -----------------------------------------------------------------
    // Loads the images the title screen preloads before any game (the preload list), so
    // that no game frame is the first to load one of them.
    static void PreloadImages();
    // The clock that seeds the generator reads `seconds` from now on.
    void SetSeed(std::int64_t seconds);
    // The three slots: item indices, -1 for an empty slot. Applied by Start.
    void SetItems(const std::array<int, 3>& slots) { m_slots = slots; }
    // The three upgrade levels in shown units (0 to 30). Applied at once.
    void SetLevels(int time, int constellationScore, int comboScore);
    // Equips the slots' items, builds the game screen (replacing the one before) and runs
    // frames until play starts. False with the reason in `error`.
    bool Start(std::string& error);

    // --- touches and keys, each delivered in one frame ----------------------------------
    bool Down(int column, int row, std::string& error);
    bool Move(int column, int row, std::string& error);
    bool Up(std::string& error);
    bool Press(int column, int row, std::string& error);
    bool TapSlot(int slot, std::string& error);
    bool TapMenu(std::string& error);
    void Back();
    // The topmost visible widget of that name in the running scene.
    bool TapWidget(const std::string& name, std::string& error);

    // --- time --------------------------------------------------------------------------
    void Step();
    void Advance(double seconds);
    // Frames until `done` holds (checked before each frame) or `limitSeconds` have passed;
    // false at the limit.
    bool WaitUntil(const std::function<bool()>& done, double limitSeconds);
    bool Settle(std::string& error);
    bool Finish(std::string& error);

    // --- what there is -----------------------------------------------------------------
    game::GameLayer* Game() const { return m_game; }
    bool HasGame() const { return m_game != nullptr; }
    // The game screen handed over to the result screen (or left for the ranking screen).
    bool IsFinished() const;
    bool HasLeftForMenu() const;
    SimState State() const;
    BotView View() const;
    // Carries out one action of the bot; a finger it moves is tracked like Down and Move.
    void Apply(const BotAction& action);
    engine::HeadlessBackend& Backend() { return m_backend; }
    // The frames of play (every frame but those of Start, which build the screen and run
    // the ready banner), and the frames of Start.
    const FrameCost& Cost() const { return m_cost; }
    const FrameCost& StartCost() const { return m_startCost; }
    double SimulatedSeconds() const { return m_simulatedSeconds; }

private:
    bool NeedGame(const char* command, std::string& error) const;
    engine::Node* FindWidget(const std::string& name) const;
    void Tap(const engine::Node* widget);

    engine::HeadlessBackend m_backend;
    engine::RefPtr<engine::Scene> m_scene;
    game::GameLayer* m_game = nullptr;
    std::array<int, 3> m_slots = {-1, -1, -1};
    std::optional<engine::Vec2> m_finger;
    FrameCost m_cost;
    FrameCost m_startCost;
    bool m_starting = false;
    double m_simulatedSeconds = 0.0;
};
