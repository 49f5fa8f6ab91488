/*
 * Runs the real game screen without a display by queuing input on a headless backend and stepping
 * fixed frames. The constructor sets up the director and the globals the screen reads; Start then
 * builds the scene and steps until play begins. Input methods check their preconditions, hand the
 * touch or key to the backend and call Step, which delivers it and measures the frame. The waiting
 * methods are loops over Step with a limit in game time. The bot uses the same path: View gives it
 * the state and Apply turns its answer into one of these calls.
 */
#include "tools/sim/GameDriver.h"

#include <cstdlib>
#include <utility>

#include "app/AppClock.h"
#include "app/GameApplication.h"
#include "app/PreloadList.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/Widget.h"
#include "play/GameLayer.h"
#include "state/Globals.h"
#include "tools/sim/EquipSlots.h"
#include "tools/sim/GameView.h"

using namespace game;

namespace {

// The generated assets of this build, unless QUORVANE_ASSETS names others.
void UseAssetRoot() {
    const char* override = std::getenv("QUORVANE_ASSETS");
    if (override == nullptr || *override == '\0') {
        engine::FileUtils::getInstance()->setSearchPaths({QUORVANE_SIM_ASSET_ROOT});
    }
}

// What start-up sets up before the first screen, for a game screen run on its own.
void PrepareLikeStartUp(engine::HeadlessBackend& backend) {
    engine::Director* director = engine::Director::getInstance();
    // The reset comes first, so that the sizes set next are not lost with the previous state. The
    // visible size is read further down, once frame size and design resolution are set, and the
    // half sizes derive from it.
    director->reset();
    director->setFrameSize(backend.getFrameSize());
    director->setDesignResolutionSize(kDesignResolution.width, kDesignResolution.height,
                                      engine::ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(kFrameIntervalSeconds);
    g_pDirector = director;
    g_pNoti = engine::NotificationCenter::getInstance();
    g_pAudio = engine::AudioEngine::getInstance();
    g_wSize = director->getVisibleSize();
    g_halfWidth = g_wSize.width * 0.5f;
    g_halfHeight = g_wSize.height * 0.5f;
    g_halfScreen = engine::Vec2(g_halfWidth, g_halfHeight);
    g_CurrentLanguage = static_cast<int>(engine::Language::getCurrentLanguage());
    g_bSoundBGM = g_bUseVibration = g_bSoundEffect = g_bUsePushMsg = true;
    // Three empty slots until Start equips the chosen ones.
    g_vtSlotIndex.assign(3, -1);
    UseAssetRoot();
}

// Takes the middle of the node's own content box and converts it to world coordinates, so the tap
// lands on the widget wherever its parents have moved it.
engine::Vec2 CentreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
}

// Depth first from the top of the drawing order, so a popup's widget is found before a
// widget of the screen beneath it.
engine::Node* FindVisibleWidget(engine::Node* node, const std::string& name) {
    // A hidden node hides its whole subtree, so the children are not searched either.
    if (!node->isVisible()) {
        return nullptr;
    }
    // A node is tested before its children, so a parent wins over a descendant of the same name.
    if (dynamic_cast<engine::ui::Widget*>(node) && node->getName() == name) {
        return node;
    }
    // The child list must be in drawing order before it is walked backwards; otherwise the first
    // hit might not be the topmost.
    node->sortAllChildren();
    const std::vector<engine::Node*>& children = node->getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (engine::Node* found = FindVisibleWidget(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Looks at the scene's direct children and gives null when none of them is a game layer.
GameLayer* GameLayerOf(engine::Scene* scene) {
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<GameLayer*>(child)) {
            return game;
        }
    }
    return nullptr;
}

}  // namespace

GameDriver::GameDriver() {
    PrepareLikeStartUp(m_backend);
}

// m_game points into the scene, so it is cleared before the scene reference is released. The
// director is reset last.
GameDriver::~GameDriver() {
    m_game = nullptr;
    m_scene = nullptr;
    engine::Director::getInstance()->reset();
}

void GameDriver::PreloadImages() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const char* path : kPreloadImagePaths) {
        cache->addImage(path);
    }
}

void GameDriver::SetSeed(std::int64_t seconds) {
    // The source returns the same captured second at each call, so the clock stands still while
    // frames run and a game can be repeated from its seed.
    SetTimeSecondsSource([seconds] { return seconds; });
}

void GameDriver::SetLevels(int time, int constellationScore, int comboScore) {
    // The player record holds the levels tenfold: a shown level of 30 is stored as 300.
    g_pUserData->SetUserLevelPlusTimeLevel(time * 10);
    g_pUserData->SetUserLevelPlusDefaultScoreLevel(constellationScore * 10);
    g_pUserData->SetUserLevelPlusScoreLevel(comboScore * 10);
}

bool GameDriver::Start(std::string& error) {
    // The slots are written before the screen is created, so that it is built with them. A finger
    // left down by the previous game is forgotten.
    EquipSlots(m_slots);
    m_finger.reset();
    engine::Scene* scene = GameLayer::createScene();
    // On this failure m_scene and m_game still refer to the previous game, if there was one.
    if (!scene) {
        error = "start: the game screen could not be built (are the assets generated?)";
        return false;
    }
    // m_game is a bare pointer into this scene. Holding the scene here keeps the layer alive even
    // after the director has moved on to another one.
    m_scene = scene;
    m_game = GameLayerOf(scene);
    engine::Director::getInstance()->runWithScene(scene);
    if (!m_game) {
        error = "start: the scene holds no game screen";
        return false;
    }
    // While this is set, Step books its frames under the start cost, so building the screen and
    // the ready banner do not distort the figures for play.
    m_starting = true;
    const bool playing = WaitUntil([this] { return m_game->IsPlaying(); }, kStartLimitSeconds);
    m_starting = false;
    if (!playing) {
        error = "start: play did not start within 30 s";
        return false;
    }
    return true;
}

bool GameDriver::NeedGame(const char* command, std::string& error) const {
    if (m_game) {
        return true;
    }
    error = std::string(command) + ": no game yet (use start first)";
    return false;
}

// Refuses a second finger, and a refused command runs no frame. The point is remembered in
// m_finger, which marks the finger as down for Move and Up.
bool GameDriver::Down(int column, int row, std::string& error) {
    if (!NeedGame("down", error)) {
        return false;
    }
    if (m_finger) {
        error = "down: a finger is already down (use up first)";
        return false;
    }
    m_finger = m_game->GetCellScreenPoint(column, row);
    m_backend.touchDown(*m_finger);
    Step();
    return true;
}

bool GameDriver::Move(int column, int row, std::string& error) {
    if (!NeedGame("move", error)) {
        return false;
    }
    if (!m_finger) {
        error = "move: no finger is down (use down first)";
        return false;
    }
    m_finger = m_game->GetCellScreenPoint(column, row);
    m_backend.touchMove(*m_finger);
    Step();
    return true;
}

bool GameDriver::Up(std::string& error) {
    if (!NeedGame("up", error)) {
        return false;
    }
    if (!m_finger) {
        error = "up: no finger is down";
        return false;
    }
    // The finger lifts where the last Down or Move left it, so Up needs no cell.
    m_backend.touchUp(*m_finger);
    m_finger.reset();
    Step();
    return true;
}

bool GameDriver::Press(int column, int row, std::string& error) {
    if (!NeedGame("press", error)) {
        return false;
    }
    if (m_finger) {
        error = "press: a finger is already down (use up first)";
        return false;
    }
    // The whole tap goes to the backend before a single frame is stepped, and m_finger stays
    // unset.
    m_backend.tap(m_game->GetCellScreenPoint(column, row));
    Step();
    return true;
}

void GameDriver::Tap(const engine::Node* widget) {
    m_backend.tap(CentreOf(widget));
    Step();
}

bool GameDriver::TapSlot(int slot, std::string& error) {
    if (!NeedGame("tap", error)) {
        return false;
    }
    engine::ui::Widget* widget = m_game->GetItemSlot(slot);
    if (!widget) {
        error = "tap: the layout has no item slot " + std::to_string(slot);
        return false;
    }
    Tap(widget);
    return true;
}

bool GameDriver::TapMenu(std::string& error) {
    if (!NeedGame("menu", error)) {
        return false;
    }
    engine::ui::Widget* menu = m_game->GetMenuButton();
    if (!menu) {
        error = "menu: the layout has no menu button";
        return false;
    }
    Tap(menu);
    return true;
}

void GameDriver::Back() {
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Step();
}

engine::Node* GameDriver::FindWidget(const std::string& name) const {
    // Starts from the scene running now and not from m_scene, so widgets are also found after the
    // game has been left for another screen.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running ? FindVisibleWidget(running, name) : nullptr;
}

bool GameDriver::TapWidget(const std::string& name, std::string& error) {
    engine::Node* widget = FindWidget(name);
    if (!widget) {
        error = "tapw: no visible widget named \"" + name + "\"";
        return false;
    }
    Tap(widget);
    return true;
}

void GameDriver::Step() {
    // Only the backend's step is timed, on a steady clock that is not affected by changes to the
    // system time.
    const auto began = std::chrono::steady_clock::now();
    m_backend.step(kFrameSeconds);
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    FrameCost& cost = m_starting ? m_startCost : m_cost;
    ++cost.frames;
    cost.totalSeconds += spent;
    if (spent > 0.001) {
        ++cost.framesOverOneMillisecond;
    }
    if (spent > cost.worstSeconds) {
        cost.worstSeconds = spent;
        // Game time is advanced after the bookkeeping, so this is the moment the slow frame began.
        // The frames of Start advance it too.
        cost.worstAtSimulatedSeconds = m_simulatedSeconds;
    }
    m_simulatedSeconds += kFrameSeconds;
}

void GameDriver::Advance(double seconds) {
    // Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.005 s gives
    // none.
    const auto frames = static_cast<std::uint64_t>(seconds / kFrameSeconds + 0.5);
    for (std::uint64_t i = 0; i < frames; ++i) {
        Step();
    }
}

bool GameDriver::WaitUntil(const std::function<bool()>& done, double limitSeconds) {
    const auto limitFrames = static_cast<std::uint64_t>(limitSeconds / kFrameSeconds + 0.5);
    for (std::uint64_t frame = 0; frame < limitFrames; ++frame) {
        if (done()) {
            return true;
        }
        Step();
    }
    // Checks once more after the last frame, so a condition met by that frame counts. With a limit
    // of 0 the condition is still tested once.
    return done();
}

bool GameDriver::Settle(std::string& error) {
    if (!NeedGame("settle", error)) {
        return false;
    }
    // Game over ends the wait as well, even if the board still reports itself busy.
    const bool settled = WaitUntil(
        [this] { return (!m_game->IsBusy() && !m_game->IsResolving()) || m_game->IsGameOver(); },
        kSettleLimitSeconds);
    if (!settled) {
        error = "settle: the board was still busy after 120 s";
    }
    return settled;
}

bool GameDriver::Finish(std::string& error) {
    if (!NeedGame("finish", error)) {
        return false;
    }
    // Leaving for the menu ends the wait too; otherwise the loop would step on to the limit, about
    // 108000 frames, for a game that is gone.
    const bool ended =
        WaitUntil([this] { return IsFinished() || HasLeftForMenu(); }, kFinishLimitSeconds);
    // Tested before the result of the wait, because that is also true when the game was left.
    if (HasLeftForMenu()) {
        error = "finish: the game was left for the main screen";
        return false;
    }
    if (!ended) {
        error = "finish: the game did not end within 1800 s (is it paused?)";
        return false;
    }
    return true;
}

bool GameDriver::IsFinished() const {
    return m_game && m_game->IsFinished();
}

// The pause popup's main button replaces the game's scene by the loader of the ranking
// screen.
bool GameDriver::HasLeftForMenu() const {
    // Compares the running scene with the one Start launched. It is false before the first Start,
    // as there is no scene to have left.
    return m_scene && engine::Director::getInstance()->getRunningScene() != m_scene.get();
}

SimState GameDriver::State() const {
    return StateOfGame(m_game, IsFinished());
}

BotView GameDriver::View() const {
    return ViewOfGame(m_game, IsFinished());
}

void GameDriver::Apply(const BotAction& action) {
    // The reason for a refusal is dropped here. The bot is not told, and sees the unchanged state
    // in its next view.
    std::string refused;
    bool stepped = false;
    switch (action.kind) {
        case BotAction::Kind::kNone:
            break;
        case BotAction::Kind::kDown:
            stepped = Down(action.cell.column, action.cell.row, refused);
            break;
        case BotAction::Kind::kMove:
            stepped = Move(action.cell.column, action.cell.row, refused);
            break;
        case BotAction::Kind::kUp:
            stepped = Up(refused);
            break;
        case BotAction::Kind::kTapSlot:
            stepped = TapSlot(action.slot, refused);
            break;
    }
    // Every action takes one frame, also one the driver refused.
    if (!stepped) {
        Step();
    }
}
