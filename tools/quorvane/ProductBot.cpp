#include "ProductBot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "SceneInspector.h"
#include "app/GameApplication.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"
#include "play/GameLayer.h"
#include "screens/PopupKinds.h"
#include "screens/RankingScene.h"
#include "screens/RankupScene.h"
#include "screens/ReadyGame.h"
#include "screens/TitleTexts.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kResultName = "GameResult";
constexpr int kResultOkTag = 100;
constexpr int kReadyAbilities = 3;
constexpr int kBuyLevelTagBase = 401;
constexpr int kCloseUpgradeTag = 400;
// The frames the bot waits for the ready screen's upgrade sign.
constexpr int kSignWaitFrames = 240;
// The frames the bot leaves the confirmation of a bought level before it closes the window.
constexpr int kConfirmFrames = 90;
// The frames the bot waits for an item's button to take a press.
constexpr int kItemWaitFrames = 60;
// The frames a screenshot may take to be shown and written.
constexpr int kShotFrames = 10;
// In a window a person watches: the frames between two of the game bot's touches. At one
// touch a frame its chains took a tenth of a second and the clock, which stands still while
// the board resolves, hardly ran: a watched game lasted five minutes. Ten touches a second
// trace a chain at a hand's pace.
constexpr int kWatchedTouchFrames = 5;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The processor time the frame-loop thread has used: a frame's wall time less the time the
// system gave its core to others (a shared machine) or the thread waited.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool Seen(const engine::Node& node) {
    return node.isVisible() && node.getDisplayedOpacity() > 0;
}

// Every seen node under `root` (itself included), drawing order.
void VisitSeen(engine::Node* root, const std::function<void(engine::Node&)>& visit) {
    if (!root || !Seen(*root)) {
        return;
    }
    visit(*root);
    root->sortAllChildren();
    for (engine::Node* child : root->getChildren()) {
        VisitSeen(child, visit);
    }
}

// The topmost widget under `root` that `matches` and would take a press at its centre.
engine::ui::Widget* FindPressableIn(engine::Node* root,
                                    const std::function<bool(const engine::Node&)>& matches) {
    engine::ui::Widget* found = nullptr;
    VisitSeen(root, [&](engine::Node& node) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(&node);
        if (!widget || !matches(node) || !widget->isTouchEnabled()) {
            return;
        }
        float x = 0.0f;
        float y = 0.0f;
        SceneInspector::CentreOf(*widget, x, y);
        if (SceneInspector::InsideVisibleArea(x, y) && widget->canTakeTouchAt(engine::Vec2(x, y))) {
            found = widget;
        }
    });
    return found;
}

engine::Node* FindNamed(engine::Node* root, const std::string& name) {
    if (!root) {
        return nullptr;
    }
    if (root->getName() == name) {
        return root;
    }
    for (engine::Node* child : root->getChildren()) {
        if (engine::Node* found = FindNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* ScreenOf(engine::Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<T*>(child)) {
            return screen;
        }
    }
    return nullptr;
}

// The texts of the labels under a node, in tree order.
void CollectTexts(const engine::Node* node, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        out.push_back(label->getString());
    }
    for (const engine::Node* child : node->getChildren()) {
        CollectTexts(child, out);
    }
}

std::string FirstText(const engine::Node* node) {
    std::vector<std::string> texts;
    if (node) {
        CollectTexts(node, texts);
    }
    return texts.empty() ? std::string() : texts.front();
}

// A file name part from a view ("GameLayer+GameResult" -> "GameLayer-GameResult").
std::string FileNamePart(const std::string& view) {
    std::string part;
    for (char c : view) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        part += plain ? c : '-';
    }
    return part;
}

int WorkingMoneyTenfold() {
    return g_pUserData->GetTempMoney() + g_pUserData->GetTempBuyMoney();
}

// The upgrade level of ability 0 (time), 1 (constellation score) or 2 (combo score), shown.
int AbilityLevel(int ability) {
    const UserData& user = *g_pUserData;
    const int tenfold = ability == 0   ? user.GetUserLevelPlusTimeLevel()
                        : ability == 1 ? user.GetUserLevelPlusDefaultScoreLevel()
                                       : user.GetUserLevelPlusScoreLevel();
    return tenfold / 10;
}

// The frames between two screens count too: the scene loader's (where the next screen is
// built) and the fade's (where it enters).
std::string BetweenScreensView(engine::Scene* scene) {
    if (!scene) {
        return {};
    }
    return dynamic_cast<engine::TransitionFade*>(scene) ? "TransitionFade" : "LoadingScene";
}

// The popup's buttons that lead on without spending or leaving, in the order the bot
// prefers them: "cancel" before the no-money popup's "ok" (which would open the store).
constexpr const char* kPopupWaysOn[] = {"bt_cancel",      "bt_later",  "bt_stay", "bt_close",
                                        "bt_store_close", "bt_resume", "bt_ok"};

}  // namespace

ProductBot::ProductBot(const ProductBotOptions& options, std::ostream& out, std::ostream& err)
    : m_options(options), m_out(out), m_err(err) {}

ProductBot::~ProductBot() = default;

engine::Backend* ProductBot::Wrap(engine::Backend& surface, ScriptRunner::ShotWriter writeShot) {
    m_writeShot = std::move(writeShot);
    if (!m_options.shotsDirectory.empty()) {
        std::error_code error;
        std::filesystem::create_directories(m_options.shotsDirectory, error);
    }
    m_backend = std::make_unique<ScriptBackend>(
        surface, [this] { BetweenFrames(); },
        [this] {
            m_pace.BeforeFrame(engine::Director::getInstance()->getAnimationInterval());
            m_frameStart = WallSeconds();
            m_frameCpuStart = ThreadCpuSeconds();
        },
        m_options.realTime);
    m_hand = std::make_unique<GameHand>(*m_backend);
    m_loopStart = WallSeconds();
    return m_backend.get();
}

int ProductBot::Finish() {
    if (!m_exitCode) {
        Fail("the application ended before the " + std::to_string(m_options.games) +
             (m_options.games == 1 ? " game was" : " games were") + " played");
    }
    return m_exitCode.value_or(kExitFailed);
}

void ProductBot::BetweenFrames() {
    // The frame that just ran: its wall time, charged to the view it ran on.
    if (m_frameStart >= 0.0 && !m_frameWroteShot) {
        RecordFrame(WallSeconds() - m_frameStart, ThreadCpuSeconds() - m_frameCpuStart);
    }
    m_frameWroteShot = false;
    if (m_exitCode) {
        return;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::string view = ViewOf(scene);
    m_frameView = view.empty() ? BetweenScreensView(scene) : view;
    if (view != m_view) {
        m_view = view;
        m_viewSeconds = 0.0;
    }
    // A game in play is a way on of its own (its clock stands still while the board
    // resolves, so it lasts well beyond its 60 s).
    const GameLayer* game = GameHand::GameOf(scene);
    if (game && game->IsPlaying() && !game->IsFinished() && !FindNamed(scene, kResultName)) {
        m_viewSeconds = 0.0;
    }
    m_viewSeconds += kFrameIntervalSeconds;
    if (m_viewSeconds > kStuckSeconds) {
        Fail("no way on from \"" + view + "\" within " +
             std::to_string(static_cast<int>(kStuckSeconds)) + " s");
        return;
    }
    if (m_pendingShot) {
        m_frameWroteShot = true;
        if (!m_pendingShot->has_value() && m_shotWaitFrames-- > 0) {
            return;
        }
        if (m_pendingShot->has_value() && !**m_pendingShot) {
            m_err << "bot: a screenshot of " << view << " was not written\n";
        }
        m_pendingShot.reset();
    }
    if (m_pauseFrames > 0) {
        --m_pauseFrames;
        return;
    }
    Step(scene);
}

void ProductBot::Step(engine::Scene* scene) {
    if (!scene || m_view.empty()) {
        return;  // the loader or a fade between two screens
    }
    if (HandlePopup(scene)) {
        return;
    }
    const std::string screen = SceneInspector(scene).ScreenName();
    if (screen == "TitleScene") {
        OnTitle(scene);
    } else if (screen == RankingScene::kName) {
        OnRanking(scene);
    } else if (screen == "ReadyGame") {
        OnReady(scene);
    } else if (screen == "GameLayer") {
        OnGame(scene);
    } else if (screen == RankupScene::kName) {
        OnRankup(scene);
    }
}

std::string ProductBot::ViewOf(engine::Scene* scene) const {
    const SceneInspector inspector(scene);
    std::string view = inspector.ScreenName();
    if (view.empty()) {
        return view;
    }
    const std::vector<OpenPopup> shown = inspector.Popups();
    const bool resultIsPopup = !shown.empty() && shown.back().name == kResultName;
    if (!resultIsPopup && FindNamed(scene, kResultName)) {
        view += "+GameResult";
    }
    const std::vector<OpenPopup> popups = inspector.Popups();
    if (!popups.empty()) {
        view += "+" + popups.back().name;
        if (popups.back().kind != 0) {
            view += std::to_string(popups.back().kind);
        }
    }
    return view;
}

bool ProductBot::ShootView(const std::string& view) {
    if (m_options.shotsDirectory.empty() || !m_writeShot) {
        return false;
    }
    // Each game passes the same screens again: one screenshot of each view per game.
    const std::string key = view + "#" + std::to_string(m_gamesDone + 1);
    if (m_shotViews.count(key) != 0) {
        return false;
    }
    m_shotViews.insert(key);
    char name[160];
    std::snprintf(name, sizeof name, "%03d-g%d-%s.png", ++m_shots, m_gamesDone + 1,
                  FileNamePart(view).c_str());
    const std::string path = (std::filesystem::path(m_options.shotsDirectory) / name).string();
    auto report = std::make_shared<std::optional<bool>>();
    if (!m_writeShot(path, [report](bool written) { *report = written; })) {
        m_err << "bot: no renderer to take the screenshot " << path << " from\n";
        return false;
    }
    m_pendingShot = report;
    m_shotWaitFrames = kShotFrames;
    m_frameWroteShot = true;  // the frame about to run draws and writes it
    return true;
}

bool ProductBot::HandlePopup(engine::Scene* scene) {
    const std::vector<OpenPopup> popups = SceneInspector(scene).Popups();
    if (popups.empty()) {
        return false;
    }
    const OpenPopup& top = popups.back();
    if (top.name == kResultName) {
        OnResult(top.node);  // its OK takes a press once the save chain is over
        return true;
    }
    if (!top.ready) {
        return true;
    }
    if (ShootView(m_view)) {
        return true;
    }
    if (top.name == "PopupClass" && top.kind == popup_kind::kNetwork) {
        Fail("the network popup opened on \"" + m_view + "\"");
        return true;
    }
    if (top.name == "PopupReview" && PressTagged(top.node, 101)) {
        return true;
    }
    for (const char* name : kPopupWaysOn) {
        if (PressNamed(top.node, name)) {
            return true;
        }
    }
    return true;  // a popup without a way on: the stuck limit ends the run
}

void ProductBot::OnTitle(engine::Scene* scene) {
    // The terms of a first start, then the touch prompt once the sign-in is over.
    if (engine::ui::Widget* terms = FindPressableIn(
            scene, [](const engine::Node& node) { return node.getName() == "cb_personal"; })) {
        if (!ShootView(m_view + "-terms")) {
            Press(terms);
        }
        return;
    }
    const bool korean = g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
    const char* prompt =
        korean ? title_text::kTouchPrompt.korean : title_text::kTouchPrompt.english;
    if (SceneInspector(scene).ShowsText(prompt)) {
        if (ShootView(m_view)) {
            return;
        }
        m_backend->Tap(engine::Vec2(360.0f, 640.0f));
        m_pauseFrames = kPressFrames;
    }
}

void ProductBot::OnRanking(engine::Scene* scene) {
    RankingScene* ranking = ScreenOf<RankingScene>(scene);
    if (!ranking || !ranking->IsReady()) {
        return;
    }
    if (m_inGame) {
        EndLoop();
        if (m_exitCode) {
            return;
        }
    }
    if (ShootView(m_view)) {
        return;
    }
    PressNamed(scene, "bt_start");
}

// The ready screen, one step a visit: an ability level when the working money pays for the
// cheapest next level, then the items it pays for into the free slots, then the start.
void ProductBot::OnReady(engine::Scene* scene) {
    ReadyGame* ready = ScreenOf<ReadyGame>(scene);
    if (!ready || ready->IsUpgradeSavePending()) {
        return;
    }
    if (ready != m_readyScreen) {
        m_readyScreen = ready;
        m_readyStep = 0;
        m_readyWaits = 0;
        m_itemsTried.clear();
    }
    if (ShootView(m_view)) {
        return;
    }
    if (m_readyStep == 0) {
        // The cheapest next level of the three abilities, if the money pays for it.
        int best = -1;
        int bestPrice = 0;
        for (int ability = 0; ability < kReadyAbilities; ++ability) {
            const int level = AbilityLevel(ability);
            const int price = g_pUserData->GetUserLevelPlusTimeCoin(level + 1);
            if (price > 0 && price <= WorkingMoneyTenfold() && (best < 0 || price < bestPrice)) {
                best = ability;
                bestPrice = price;
            }
        }
        if (best < 0) {
            m_readyStep = 3;
            return;
        }
        // The upgrade sign comes in a moment after the screen; it is waited for a while.
        if (PressNamed(scene, "bt_mobile")) {
            m_itemsTried.insert(-1 - best);  // remembers the ability for the next step
            m_readyStep = 1;
            m_readyWaits = 0;
        } else if (++m_readyWaits > kSignWaitFrames) {
            m_readyStep = 3;
            m_readyWaits = 0;
        }
        return;
    }
    if (m_readyStep == 1) {
        int ability = 0;
        for (int k = 0; k < kReadyAbilities; ++k) {
            if (m_itemsTried.count(-1 - k)) {
                ability = k;
            }
        }
        // The window slides in first; its buttons take a press once it is there.
        if (PressTagged(scene, kBuyLevelTagBase + ability) || ++m_readyWaits > kSignWaitFrames) {
            m_readyStep = 2;
            m_readyWaits = 0;
        }
        return;
    }
    if (m_readyStep == 2) {
        if (ShootView(m_view + "-upgrade")) {
            return;
        }
        // The level's confirmation shows for a while; the window is closed after it.
        if (++m_readyWaits > kConfirmFrames && PressTagged(scene, kCloseUpgradeTag)) {
            m_readyStep = 3;
            m_readyWaits = 0;
        }
        return;
    }
    // Items: the cheapest not yet tried that the working money pays for, while a slot is free.
    int freeSlots = 0;
    for (int slot = 0; slot < ReadyGame::kSlots; ++slot) {
        freeSlots += ready->IsSlotUsed(slot) ? 0 : 1;
    }
    if (freeSlots > 0) {
        int best = -1;
        int bestPrice = 0;
        for (int item = 0; item < static_cast<int>(g_Iteminfo.size()); ++item) {
            const int price = g_Iteminfo[static_cast<size_t>(item)].priceTenfold;
            if (m_itemsTried.count(item) || ready->IsItemSelected(item) ||
                price > WorkingMoneyTenfold()) {
                continue;
            }
            if (best < 0 || price < bestPrice) {
                best = item;
                bestPrice = price;
            }
        }
        if (best >= 0) {
            // An item whose button takes no press for a while (not sold yet) is passed over.
            if (PressNamed(scene, "bt_item_" + std::to_string(best)) ||
                ++m_readyWaits > kItemWaitFrames) {
                m_itemsTried.insert(best);
                m_readyWaits = 0;
            }
            return;
        }
    }
    if (PressNamed(scene, "bt_start")) {
        m_inGame = true;
        m_finalScore.clear();
    }
}

void ProductBot::OnGame(engine::Scene* scene) {
    GameLayer* game = GameHand::GameOf(scene);
    if (!game) {
        return;
    }
    if (engine::Node* result = FindNamed(scene, kResultName)) {
        OnResult(result);
        return;
    }
    if (game != m_game) {
        m_game = game;
        m_hand->NewGame();
    }
    if (!game->IsPlaying() || game->IsFinished()) {
        return;
    }
    if (ShootView(m_view)) {
        return;
    }
    m_hand->BotStep(*game);
    if (m_options.realTime) {
        m_pauseFrames = kWatchedTouchFrames;
    }
}

void ProductBot::OnResult(engine::Node* result) {
    engine::ui::Widget* ok = FindPressableIn(
        result, [](const engine::Node& node) { return node.getTag() == kResultOkTag; });
    if (!ok) {
        return;  // the settlement, the animation or the save chain is still running
    }
    if (ShootView(m_view)) {
        return;
    }
    if (engine::Node* board = FindNamed(result, "panel_score_board")) {
        m_finalScore = FirstText(board->getChildByTag(0));
    }
    Press(ok);
}

void ProductBot::OnRankup(engine::Scene* scene) {
    RankupScene* rankup = ScreenOf<RankupScene>(scene);
    if (!rankup || !rankup->IsReady()) {
        return;
    }
    if (ShootView(m_view)) {
        return;
    }
    // What the screen celebrates, for whoever watches the run.
    const auto textsOf = [rankup](const char* name) {
        std::vector<std::string> texts;
        if (const engine::Node* node = FindNamed(rankup, name)) {
            CollectTexts(node, texts);
        }
        std::string joined;
        for (const std::string& text : texts) {
            joined += (joined.empty() ? "" : " ") + text;
        }
        return joined;
    };
    m_err << "bot: rank-up screen: places " << textsOf("img_win_count_box") << "; mine "
          << textsOf("img_my_rank") << "; rival " << textsOf("img_enemy_rank") << '\n';
    m_err.flush();
    PressNamed(scene, "bt_ok");
}

bool ProductBot::Press(engine::ui::Widget* widget) {
    if (!widget) {
        return false;
    }
    float x = 0.0f;
    float y = 0.0f;
    SceneInspector::CentreOf(*widget, x, y);
    m_backend->Tap(engine::Vec2(x, y));
    m_pauseFrames = kPressFrames;
    return true;
}

bool ProductBot::PressNamed(engine::Node* root, const std::string& name) {
    const bool pressed = Press(FindPressableIn(
        root, [&name](const engine::Node& node) { return node.getName() == name; }));
    if (pressed) {
        base::logVerbose("bot: pressed %s on %s", name.c_str(), m_view.c_str());
    }
    return pressed;
}

bool ProductBot::PressTagged(engine::Node* root, int tag) {
    const bool pressed = Press(
        FindPressableIn(root, [tag](const engine::Node& node) { return node.getTag() == tag; }));
    if (pressed) {
        base::logVerbose("bot: pressed the widget tagged %d on %s", tag, m_view.c_str());
    }
    return pressed;
}

void ProductBot::RecordFrame(double seconds, double cpuSeconds) {
    if (m_frameView.empty()) {
        return;
    }
    // Charged to the screen, with the result screen apart from the game under it.
    std::string screen = m_frameView.substr(0, m_frameView.find('+'));
    if (m_frameView.find("+GameResult") != std::string::npos) {
        screen = kResultName;
    } else if (const std::size_t plus = m_frameView.find('+'); plus != std::string::npos) {
        screen = m_frameView.substr(plus + 1);
    }
    double& worst = m_worstFrame[screen];
    worst = std::max(worst, seconds);
    double& worstCpu = m_worstFrameCpu[screen];
    worstCpu = std::max(worstCpu, cpuSeconds);
}

void ProductBot::EndLoop() {
    m_inGame = false;
    ++m_gamesDone;
    // The ranking screen, ready again, has just read the player's place this week from the
    // server (the rank before the next game); the result's rank query runs only after a
    // ranking update.
    const UserData& user = *g_pUserData;
    const std::string score =
        m_finalScore.empty() ? std::string(AddComma(user.GetGameScore() / 10)) : m_finalScore;
    const std::string money = AddComma(user.GetMoney() / 10);
    m_out << "game " << m_gamesDone << ": score " << score << ", level " << user.GetLevel() / 10
          << ", money " << money << ", rank " << user.GetBeforeMyRank() << '\n';
    m_out.flush();
    const double now = WallSeconds();
    m_loopSeconds.push_back(now - m_loopStart);
    m_loopStart = now;
    m_readyScreen = nullptr;
    if (m_gamesDone >= m_options.games) {
        Done();
    }
}

void ProductBot::Report() const {
    for (size_t i = 0; i < m_loopSeconds.size(); ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "bot: loop %zu took %.3f s of wall time\n", i + 1,
                      m_loopSeconds[i]);
        m_err << line;
    }
    for (const auto& [screen, seconds] : m_worstFrame) {
        char line[160];
        std::snprintf(line, sizeof line, "bot: worst frame of %s: %.3f ms\n", screen.c_str(),
                      seconds * 1000.0);
        m_err << line;
    }
    for (const auto& [screen, seconds] : m_worstFrameCpu) {
        char line[160];
        std::snprintf(line, sizeof line, "bot: most processor time in a frame of %s: %.3f ms\n",
                      screen.c_str(), seconds * 1000.0);
        m_err << line;
    }
    m_err.flush();
}

void ProductBot::Fail(const std::string& message) {
    if (m_exitCode) {
        return;
    }
    m_err << "error: bot: " << message << '\n';
    Report();
    m_exitCode = kExitFailed;
    engine::Director::getInstance()->end();
}

void ProductBot::Done() {
    Report();
    m_exitCode = kExitDone;
    engine::Director::getInstance()->end();
}

}  // namespace game
