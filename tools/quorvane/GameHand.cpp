/*
 * Turns cells and widgets of a game screen into screen points and feeds them to the input as
 * touches. A drag is Down, then Move calls, then Up, with the last point kept between calls
 * because Up is given no cell. BotStep goes through the same methods, so bot and script touches
 * share that point.
 */
#include "GameHand.h"

#include "ScriptBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "play/GameLayer.h"
#include "tools/sim/GameView.h"

namespace game {

// Searches only the scene's direct children and returns the first match; a null scene gives null,
// which RunningGame passes on.
GameLayer* GameHand::GameOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<GameLayer*>(child)) {
            return game;
        }
    }
    return nullptr;
}

GameLayer* GameHand::RunningGame() {
    return GameOf(engine::Director::getInstance()->getRunningScene());
}

void GameHand::Down(const GameLayer& game, int column, int row) {
    m_finger = game.GetCellScreenPoint(column, row);
    m_input.Down(*m_finger);
}

void GameHand::Move(const GameLayer& game, int column, int row) {
    m_finger = game.GetCellScreenPoint(column, row);
    m_input.Move(*m_finger);
}

void GameHand::Up() {
    // Releases where the last Down or Move was, or at a default Vec2 when no point is held.
    m_input.Up(m_finger.value_or(engine::Vec2()));
    m_finger.reset();
}

bool GameHand::TapSlot(const GameLayer& game, int slot) {
    const engine::ui::Widget* widget = game.GetItemSlot(slot);
    if (!widget) {
        return false;
    }
    m_input.Tap(GameLayer::GetWidgetScreenPoint(widget));
    return true;
}

bool GameHand::TapMenu(const GameLayer& game) {
    const engine::ui::Widget* menu = game.GetMenuButton();
    if (!menu) {
        return false;
    }
    m_input.Tap(GameLayer::GetWidgetScreenPoint(menu));
    return true;
}

void GameHand::NewGame() {
    m_bot.NewGame();
    m_finger.reset();
}

// Carries out one action per call, so a bot's drag spans several calls; kNone sends nothing.
void GameHand::BotStep(const GameLayer& game) {
    const BotAction action = m_bot.Next(ViewOfGame(&game, game.IsFinished()));
    switch (action.kind) {
        case BotAction::Kind::kNone:
            break;
        case BotAction::Kind::kDown:
            Down(game, action.cell.column, action.cell.row);
            break;
        case BotAction::Kind::kMove:
            Move(game, action.cell.column, action.cell.row);
            break;
        case BotAction::Kind::kUp:
            Up();
            break;
        case BotAction::Kind::kTapSlot:
            TapSlot(game, action.slot);
            break;
    }
}

}  // namespace game
