/*
 * Runs practice games one after another from a per-frame scheduler callback. CreateFirstScene
 * registers the callback and prepares the first game. From then on OnFrame looks up the running
 * game and either lets the bot act and takes timed screenshots or, once the game is finished,
 * waits out the result delay and ends it. Ending a game prints its counters, then stops the
 * director or resets the per-game state and loads the next game.
 */
#include "PracticeMode.h"

#include <cstdio>
#include <filesystem>

#include "GameHand.h"
#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "play/GameLayer.h"
#include "state/Globals.h"
#include "tools/sim/EquipSlots.h"
#include "tools/sim/GameView.h"
#include "tools/sim/InjectedInputBackend.h"

using namespace game;

namespace {

constexpr int kFrameHookPriority = 0;

// The record holds these values tenfold, so a stored 1230 is shown as 123 before any grouping.
void PrintCounters(int game) {
    const UserData& record = *g_pUserData;
    std::string score = AddComma(record.GetGameScore() / 10);
    std::printf("game %d: score %s, money %d, experience %d, longest chain %d, bombs made %d\n",
                game, score.c_str(), record.GetGameMoney() / 10, record.GetGameExp() / 10,
                record.GetGameCombo() / 10, record.GetGameMakeBombCount() / 10);
    std::fflush(stdout);
}

}  // namespace

PracticeMode::PracticeMode(const PracticeOptions& options) : m_options(options) {}

PracticeMode::~PracticeMode() {
    // The callback captures this object, so it must be removed before the object goes.
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

engine::Scene* PracticeMode::CreateFirstScene() {
    if (!m_options.shotsDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(m_options.shotsDirectory, error);
    }
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        [this](float dt) { OnFrame(dt); }, this, kFrameHookPriority, false);
    EquipSlots(m_options.items);
    m_bot.NewGame();
    return GameLayer::createScene();
}

void PracticeMode::OnFrame(float dt) {
    m_gameSeconds += dt;
    GameLayer* game = GameHand::RunningGame();
    if (!game) {
        m_resultSeconds.reset();
        return;  // the loader between two games, or another screen
    }
    if (game->IsFinished()) {
        // The result screen lies over the game: once its panel has slid in, the game's
        // counters are printed and the next game follows.
        if (!m_resultSeconds) {
            // Opened at 42.0 s, the result is handled on the first frame at or after 42.6 s.
            m_resultSeconds = m_gameSeconds;
        } else if (m_gameSeconds - *m_resultSeconds >= kResultShownSeconds && !m_endHandled) {
            // After the last game NextGame does not clear this, so later frames cannot count the
            // same game twice.
            m_endHandled = true;
            OnGameEnded();
        }
        return;
    }
    if (m_options.bot && m_injector) {
        PlayBot(game);
    }
    if (m_gameSeconds >= m_nextShotSeconds) {
        WriteShot("play");
        // Stepped from the planned time, not the current one, so a shot at 10.02 s still leaves
        // the next at 20 s.
        m_nextShotSeconds += kShotIntervalSeconds;
    }
}

// The bot's action reaches the game with the next frame's input.
void PracticeMode::PlayBot(GameLayer* game) {
    const BotAction action = m_bot.Next(ViewOfGame(game, false));
    switch (action.kind) {
        case BotAction::Kind::kNone:
            break;
        case BotAction::Kind::kDown:
            m_finger = game->GetCellScreenPoint(action.cell.column, action.cell.row);
            m_injector->TouchDown(*m_finger);
            break;
        case BotAction::Kind::kMove:
            m_finger = game->GetCellScreenPoint(action.cell.column, action.cell.row);
            m_injector->TouchMove(*m_finger);
            break;
        case BotAction::Kind::kUp:
            // The lift lands on the last cell touched, which is why down and move store their
            // point.
            m_injector->TouchUp(m_finger.value_or(engine::Vec2()));
            m_finger.reset();
            break;
        case BotAction::Kind::kTapSlot:
            if (engine::ui::Widget* slot = game->GetItemSlot(action.slot)) {
                const engine::Vec2 point = GameLayer::GetWidgetScreenPoint(slot);
                m_injector->TouchDown(point);
                m_injector->TouchUp(point);
            }
            break;
    }
}

void PracticeMode::WriteShot(const char* moment) {
    if (m_options.shotsDirectory.empty() || !m_writeScreenshot) {
        return;
    }
    char name[64];
    // The first game's opening shot is game-1-000-play.png; m_shots restarts with each game.
    std::snprintf(name, sizeof name, "game-%d-%03d-%s.png", m_gamesEnded + 1, m_shots++, moment);
    const std::string path = (std::filesystem::path(m_options.shotsDirectory) / name).string();
    if (!m_writeScreenshot(path)) {
        base::log("PracticeMode::WriteShot %s was not written", path.c_str());
    }
}

void PracticeMode::OnGameEnded() {
    // Must precede the increment below, or the picture would carry the next game's number.
    WriteShot("end");
    PrintCounters(++m_gamesEnded);
    // An unset limit never stops the run; a limit of 2 stops it after the second game.
    if (m_options.games && m_gamesEnded >= *m_options.games) {
        engine::Director::getInstance()->end();
        return;
    }
    NextGame();
}

// Through the loader, so the next game screen is built after this one is released.
void PracticeMode::NextGame() {
    EquipSlots(m_options.items);
    m_bot.NewGame();
    m_finger.reset();
    m_shots = 0;
    m_endHandled = false;
    m_resultSeconds.reset();
    m_gameSeconds = 0.0;
    // Set back together with the clock, or the next game would get no shot until it passed the old
    // mark.
    m_nextShotSeconds = kShotIntervalSeconds;
    engine::Director::getInstance()->replaceScene(LoadingScene<GameLayer>::scene());
}
