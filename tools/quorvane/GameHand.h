#pragma once

#include <optional>

#include "engine/base/Types.h"
#include "tools/sim/BotPlayer.h"

namespace engine {
class Scene;
}  // namespace engine
namespace game {
class GameLayer;
}  // namespace game
class ScriptBackend;

// A finger on the running game screen, for the script driver's game commands and for the
// bots: cells and slots are pressed where a player presses them, through the frame's input,
// and the game screen's bot (the one of quorvane-sim) can play a game to its hand-over one
// touch event per frame.
namespace game {

class GameHand {
public:
    explicit GameHand(ScriptBackend& input) : m_input(input) {}

    // The game screen of the scene (the director's running one by default), or null.
    static GameLayer* GameOf(engine::Scene* scene);
    static GameLayer* RunningGame();

    void Down(const GameLayer& game, int column, int row);
    void Move(const GameLayer& game, int column, int row);
    void Up();
    // False when the game screen has no such slot or no menu button.
    bool TapSlot(const GameLayer& game, int slot);
    bool TapMenu(const GameLayer& game);

    // A new game for the bot: its plan and the finger start afresh.
    void NewGame();
    // The bot's touch for the next frame.
    void BotStep(const GameLayer& game);
    const BotCounters& BotCountersOfGame() const { return m_bot.Counters(); }

private:
    ScriptBackend& m_input;
    BotPlayer m_bot;
    std::optional<engine::Vec2> m_finger;
};

}  // namespace game
