// The ranking screen as a player meets it, against the real server started by the test (and,
// where a reply the server never sends is needed, a loopback server answering one set
// reply): both lists with their rows, the player's own place, the countdown, the week
// switch, the back key with the exit popup, and every failed or refused request ending on
// the network popup.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "app/AppClock.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "net/AccountProcess.h"
#include "net/RankingProcess.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "screens/PopupClass.h"
#include "screens/PopupExit.h"
#include "screens/PopupMission.h"
#include "screens/PopupSettings.h"
#include "screens/RankingScene.h"
#include "server/Clock.h"
#include "server/store/SqliteStore.h"
#include "state/Globals.h"
#include "support/ProgramRun.h"
#include "support/RefusingPort.h"
#include "support/ServerProcess.h"
#include "support/SettableReplyServer.h"
#include "util/LinkSettings.h"
#include "util/MyEncoding.h"

using namespace game;

namespace {

using game::PopupExit;
using game::RankingScene;
using quorvane::test::ServerProcess;
using quorvane::test::SettableReplyServer;

// SetUp signs the player in under this id. SeedLastWeek stores the id as the name too, so last
// week's rows show "player-me" where this week's show kPlayerName.
constexpr const char* kPlayerId = "player-me";
constexpr const char* kPlayerName = "나";
// Turns seconds into frame counts for Frames: 3 * 60 + 1 is 181 frames, a full three seconds even
// if the sum of the sixtieths falls just short of it.
constexpr int kFramesPerSecond = 60;

// Names travel and are stored as hex text. A name that skips this step would not come back as the
// text the rows are compared with.
std::string Hex(const std::string& text) {
    return CMyEncoding::CharStr2HexStr(text.c_str());
}

// The texts of the labels inside a node, in tree order.
void CollectTexts(const engine::Node* node, std::vector<std::string>& out) {
    // The node itself is looked at before its children, so a label passed in directly is found as
    // well. Hidden labels count too. Texts are appended to what is already in out, so a caller
    // reusing a vector has to clear it first.
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        out.push_back(label->getString());
    }
    for (const engine::Node* child : node->getChildren()) {
        CollectTexts(child, out);
    }
}

// The one text of a row's cell, or "(none)" / "(several)".
std::string CellText(const engine::Node* row, int cellTag) {
    // A null row and a missing cell both give "(no cell)". A failed comparison then tells a
    // missing cell apart from one without a label or with more than one.
    const engine::Node* cell = row ? row->getChildByTag(cellTag) : nullptr;
    if (!cell) {
        return "(no cell)";
    }
    std::vector<std::string> texts;
    CollectTexts(cell, texts);
    return texts.size() == 1 ? texts[0] : texts.empty() ? "(none)" : "(several)";
}

// The three texts of a row as shown, thousands separators included. The defaulted comparison
// checks all three, which is what EXPECT_EQ on whole rows relies on.
struct RowTexts {
    std::string rank;
    std::string score;
    std::string name;
    bool operator==(const RowTexts&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// RowTexts. Without it a failed comparison would print raw bytes instead of the texts.
void PrintTo(const RowTexts& row, std::ostream* out) {
    *out << "{" << row.rank << ", " << row.score << ", " << row.name << "}";
}

RowTexts TextsOf(const engine::Node* row) {
    return {CellText(row, RankingScene::kRankCellTag), CellText(row, RankingScene::kScoreCellTag),
            CellText(row, RankingScene::kNameCellTag)};
}

// What a row shows when nobody holds its place, in the lists as well as in the rows around the
// player.
const RowTexts kNotAvailable{"N/A", "N/A", "N/A"};

class RankingSceneTest : public ScreenFixture {
protected:
    // Runs after the base fixture and puts the globals the screen reads or writes into a known
    // state, so that no test depends on the one before it.
    void SetUp() override {
        ScreenFixture::SetUp();
        g_pUserData->SetUserID(kPlayerId);
        g_pUserData->SetUserName(kPlayerName);
        g_nRankScore = 0;
        // "kept" is a marker the screen itself would not write. A test can then tell an entry left
        // untouched ("kept") from one overwritten with empty texts ("").
        g_MyBeforeRank = RANKINFO{"kept", "kept", "kept"};
        g_nPopupIndex = 0;
        delete g_accountProcess;
        g_accountProcess = new CAccountProcess();
        // Records the codes of the exit popup in the order they arrive, so a test can check both
        // the code and that it came only once.
        g_pNoti->addObserver(this, PopupExit::kName,
                             [this](const std::string& code) { m_exitCodes.push_back(code); });
    }

    // The order matters: the request ends first, then the base fixture takes the scene down, and
    // only then does the account object go. The clock source is reset last because a test may have
    // installed a lambda that refers to one of its own local variables, which are gone by now. The
    // result of the wait is ignored, so teardown goes on after the time limit too.
    void TearDown() override {
        // A screen's request must be over before the screen goes.
        WaitForRequest();
        ScreenFixture::TearDown();
        // After a test that quit the application this is already null, and deleting null does
        // nothing.
        delete g_accountProcess;
        g_accountProcess = nullptr;
        SetTimeSecondsSource({});
    }

    // The server process and SeedLastWeek have to open the same file, so both take the path from
    // here. It stays the same over a restart, which is how the scores survive one.
    std::string DatabasePath() const { return m_home.Path() + "/server.db"; }

    void StartServer() {
        // On a second call the new process is started before the old object is destroyed.
        // SeedLastWeek therefore terminates the old one first, or two servers would hold the same
        // database.
        m_server = std::make_unique<ServerProcess>(DatabasePath(), ReadFieldKeySetting());
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
        // Set on every start, since a restarted server may listen on another port.
        g_SrvEnv.SetServerTable("127.0.0.1", m_server->Port());
    }

    // A player with an account and, when score >= 0, a score this week, both through the
    // protocol.
    void Seed(const std::string& id, const std::string& name, int score) {
        // The account is made before the score is sent. A failed ASSERT here leaves only this
        // helper and marks the test as failed; the test body itself goes on.
        ASSERT_TRUE(g_accountProcess->UserInsert(id, Hex(name)));
        ASSERT_EQ(g_accountProcess->GetResultCode(), "0000") << id;
        // Zero counts as a score. Only a negative value, -1 in these tests, leaves the player with
        // an account and no entry in this week's list.
        if (score >= 0) {
            CRankingProcess ranking;
            ASSERT_TRUE(ranking.Update(id, Hex(name), score));
            ASSERT_EQ(ranking.GetResultCode(), "0000") << id;
        }
    }

    // Last week's scores cannot be sent through the protocol (it takes this week's only):
    // they go into the server's own store while it is stopped, as an operator would.
    void SeedLastWeek(const std::vector<std::pair<std::string, int>>& scores) {
        // Has to come before the store is opened, so that the test and the server do not write to
        // the file at the same time.
        m_server->Terminate();
        std::string error;
        {
            // The store belongs to this inner block and is closed at its end, before StartServer
            // lets the server open the same file again.
            std::unique_ptr<server::SqliteStore> store =
                server::SqliteStore::Open(DatabasePath(), &error);
            ASSERT_TRUE(store) << error;
            // Counted back from the current week by the system clock, because the server started
            // by the test works with real time and not with a set date.
            const int lastWeek =
                server::PreviousWeekKey(server::WeekKey(server::SystemClock().Now()));
            for (const auto& [id, score] : scores) {
                // The id doubles as the name, so a row seeded here with "p1" is expected to show
                // "p1" in its name cell.
                ASSERT_EQ(store->SubmitScore(lastWeek, id, Hex(id), score),
                          server::StoreStatus::Ok);
            }
        }
        StartServer();
    }

    // For the tests that do not start the real server: the port is that of a server with a set
    // reply, or one that refuses connections. Call it before Open, as the screen sends its
    // requests from then on.
    void PointAt(int port) { g_SrvEnv.SetServerTable("127.0.0.1", port); }

    // Waits (bounded, in real time) for the request the screen started, as a device's frames
    // would while the server answers.
    static bool WaitForRequest() {
        // The mutex and the condition variable are local and nobody notifies them. They only give
        // the loop a short timed sleep between two looks at IsRequestFinished.
        std::mutex mutex;
        std::condition_variable tick;
        std::unique_lock<std::mutex> lock(mutex);
        // The steady clock does not jump when the system time is changed, so the limit stays 20
        // seconds. After that the result is false instead of a test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!IsRequestFinished()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            tick.wait_for(lock, std::chrono::milliseconds(2));
        }
        return true;
    }

    // The scene made by createScene holds the screen as its first child, and that scene goes onto
    // the host. No frame is run here, so a test can watch the screen from its very first frame.
    void Open() {
        engine::Scene* holder = RankingScene::createScene();
        ASSERT_NE(holder, nullptr);
        m_host->addChild(holder);
        m_screen = dynamic_cast<RankingScene*>(holder->getChildren().front());
        ASSERT_NE(m_screen, nullptr);
        // A reference of the test's own: m_screen stays readable even after the screen has left
        // the host, as when the start button changes the scene.
        m_keepScreen = m_screen;
    }

    // Takes the screen off and lets it go, as the scene loader does before the next screen.
    void Close() {
        // Takes off the holder scene, not just the screen inside it. The test's own reference is
        // dropped afterwards; otherwise the screen would live on beside the next one a loop opens.
        m_screen->getParent()->removeFromParent();
        m_screen = nullptr;
        m_keepScreen = nullptr;
        Frames();
    }

    // Frames until the screen is ready or the network popup was asked for, each request
    // answered before the next poll.
    void RunUntilSettled() {
        // At most 600 passes. Waiting for the request before running frames makes the outcome
        // independent of how fast the server answers.
        for (int frame = 0; frame < 10 * kFramesPerSecond; ++frame) {
            ASSERT_TRUE(WaitForRequest());
            Frames();
            // A popup index left over from an earlier case would end the loop at once, so
            // g_nPopupIndex must be 0 on entry. SetUp sees to that, and the test that goes through
            // several failures resets it itself.
            if (m_screen->IsReady() || g_nPopupIndex != 0) {
                return;
            }
        }
        FAIL() << "the ranking screen neither became ready nor failed";
    }

    // Settled can also mean failed, so readiness and the absence of a popup request are both
    // checked before a test goes on.
    void OpenReady() {
        Open();
        RunUntilSettled();
        ASSERT_TRUE(m_screen->IsReady());
        ASSERT_EQ(g_nPopupIndex, 0);
    }

    // Index 0 is the first place. The list holds rows only once they are built, so this is for a
    // screen that is ready.
    engine::ui::Widget* ListRow(bool lastWeek, int index) const {
        return m_screen->GetList(lastWeek)->getItem(static_cast<size_t>(index));
    }

    // Index 0 is the player, 1 the place above and 2 the place below.
    engine::ui::Widget* OwnRow(bool lastWeek, int index) const {
        return m_screen->GetOwnRow(lastWeek, index);
    }

    // The popups share one overlay tag, so the type decides: with nothing open, or with another
    // popup open, the result is null.
    PopupExit* OpenExitPopup() const {
        auto* holder = m_screen->getChildByTag(RankingScene::kOverlayTag);
        if (!holder || holder->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<PopupExit*>(holder->getChildren().front());
    }

    // A reply for every ranking request with this stamp and no entries.
    static std::string EmptyListReply(const std::string& stamp) { return "0000&0&" + stamp + "&"; }

    // Stays null in the tests that answer with a set reply instead of the real server.
    std::unique_ptr<ServerProcess> m_server;
    RankingScene* m_screen = nullptr;
    // Keeps the object behind m_screen alive; Close clears the two together.
    engine::RefPtr<RankingScene> m_keepScreen;
    std::vector<std::string> m_exitCodes;
};

// The scores are sent out of order (3000, 2000000, 10), so the expected rows show that rank
// follows the score and not the order of arrival.
TEST_F(RankingSceneTest, ThreeEntriesFillTheFirstRowsAndTheOthersShowNotAvailable) {
    StartServer();
    // An account without a score: the player's own row then has a name but no rank.
    Seed(kPlayerId, kPlayerName, -1);
    Seed("p1", "하나", 3000);
    Seed("p2", "Two", 2000000);
    Seed("p3", "셋", 10);
    OpenReady();

    ASSERT_EQ(m_screen->getName(), "RankingScene");
    engine::ui::ListView* list = m_screen->GetList(false);
    ASSERT_EQ(list->getItems().size(), 50u);
    EXPECT_EQ(TextsOf(ListRow(false, 0)), (RowTexts{"1", "2,000,000", "Two"}));
    EXPECT_EQ(TextsOf(ListRow(false, 1)), (RowTexts{"2", "3,000", "하나"}));
    EXPECT_EQ(TextsOf(ListRow(false, 2)), (RowTexts{"3", "10", "셋"}));
    for (int i = 3; i < 50; ++i) {
        EXPECT_EQ(TextsOf(ListRow(false, i)), kNotAvailable) << i;
    }
    for (int i = 0; i < 50; ++i) {
        // Row tags start at 100, so row 0 carries 100 and row 49 carries 149.
        EXPECT_EQ(ListRow(false, i)->getTag(), 100 + i);
        EXPECT_TRUE(ListRow(false, i)->isVisible());
    }
    // Nobody played last week: its list is all "N/A".
    ASSERT_EQ(m_screen->GetList(true)->getItems().size(), 50u);
    EXPECT_EQ(TextsOf(ListRow(true, 0)), kNotAvailable);

    // The player has no score this week: own name, no rank, nobody around.
    EXPECT_EQ(TextsOf(OwnRow(false, 0)), (RowTexts{"N/A", "N/A", kPlayerName}));
    EXPECT_EQ(TextsOf(OwnRow(false, 1)), kNotAvailable);
    EXPECT_EQ(TextsOf(OwnRow(false, 2)), kNotAvailable);
    // Empty and not "kept": with a player who has no place, the entry is overwritten. Compare the
    // player in first place, where it is left alone.
    EXPECT_EQ(g_MyBeforeRank.rank, "");
    EXPECT_EQ(g_MyBeforeRank.name, "");
    EXPECT_EQ(g_nRankScore, 0);
    EXPECT_FALSE(m_screen->HasSpinner());
    // The server runs on real time here, so the numbers differ from run to run. rfind with
    // position 0 only checks that the text starts with the prefix.
    const std::string remain = m_screen->GetRemainLabel()->getString();
    EXPECT_EQ(remain.rfind("Remain Time ", 0), 0u) << remain;
}

// With the player there are 55 scores for 50 rows, so the player is in the own-place area but not
// in the list.
TEST_F(RankingSceneTest, FiftyEntriesFillEveryRowInRankOrder) {
    StartServer();
    Seed(kPlayerId, kPlayerName, 5);
    for (int i = 0; i < 54; ++i) {
        // Scores run from 1000 to 1053, so the highest number ranks first: row 0 shows player 53,
        // and row 49 shows player 4 with 1,004.
        Seed("p" + std::to_string(i), "player " + std::to_string(i), 1000 + i);
    }
    OpenReady();

    for (int i = 0; i < 50; ++i) {
        const RowTexts row = TextsOf(ListRow(false, i));
        EXPECT_EQ(row.rank, std::to_string(i + 1)) << i;
        EXPECT_EQ(row.name, "player " + std::to_string(53 - i)) << i;
    }
    EXPECT_EQ(TextsOf(ListRow(false, 49)).score, "1,004");
    // The player, last of 55: the one above, nobody below.
    EXPECT_EQ(TextsOf(OwnRow(false, 0)), (RowTexts{"55", "5", kPlayerName}));
    EXPECT_EQ(TextsOf(OwnRow(false, 1)), (RowTexts{"54", "1,000", "player 0"}));
    EXPECT_EQ(TextsOf(OwnRow(false, 2)), kNotAvailable);
    // The entry above the player is copied here as it is displayed, with the separator in the
    // score.
    EXPECT_EQ(g_MyBeforeRank.rank, "54");
    EXPECT_EQ(g_MyBeforeRank.name, "player 0");
    EXPECT_EQ(g_MyBeforeRank.score, "1,000");
    EXPECT_EQ(g_pUserData->GetBeforeMyRank(), 55);
    // Ten times the player's score of 5, as it beats the 0 that was there before.
    EXPECT_EQ(g_nRankScore, 50);
}

// Follows the screen frame by frame instead of using OpenReady, since the subject is what happens
// before it is ready.
TEST_F(RankingSceneTest, TheListsAreBuiltAFewRowsAFrameAndTheScreenIsReadyWithTheLastRow) {
    StartServer();
    Seed(kPlayerId, kPlayerName, 5);
    for (int i = 0; i < 12; ++i) {
        Seed("p" + std::to_string(i), "player " + std::to_string(i), 1000 + i);
    }
    SeedLastWeek({{"p1", 400}, {kPlayerId, 300}});
    Open();
    // Frames as long as a poll, each request answered before the next frame: the replies
    // then come faster than the rows are built.
    constexpr float kPollFrame = RankingScene::kPollSeconds;
    bool ownPlaceSeenBeforeReady = false;
    size_t shownRows = 0;
    // The limit of 100 frames only stops an endless loop; a screen that is still not ready by then
    // fails the check after it.
    for (int frame = 0; frame < 100 && !m_screen->IsReady(); ++frame) {
        ASSERT_TRUE(WaitForRequest());
        m_backend.runFrames(1, kPollFrame);
        ASSERT_EQ(g_nPopupIndex, 0);
        const size_t rows = m_screen->GetList(true)->getItems().size() +
                            m_screen->GetList(false)->getItems().size();
        // Both lists are added together, so the limit applies to the frame and not to a list. The
        // counts are unsigned: if rows were ever taken away, the difference would wrap to a huge
        // number and fail here too.
        EXPECT_LE(rows - shownRows, static_cast<size_t>(RankingScene::kRowsPerFrame)) << frame;
        shownRows = rows;
        if (!m_screen->IsReady()) {
            EXPECT_TRUE(m_screen->HasSpinner()) << frame;
            EXPECT_FALSE(m_screen->GetButton(RankingScene::kStartTag)->isTouchEnabled()) << frame;
            // Twelve others score 1000 or more against the player's 5, which makes rank 13. Once
            // seen, the flag stays set for the remaining frames.
            ownPlaceSeenBeforeReady =
                ownPlaceSeenBeforeReady || TextsOf(OwnRow(false, 0)).rank == "13";
        }
    }
    ASSERT_TRUE(m_screen->IsReady());
    // The last reply was in while rows were still being built: ready waited for them.
    EXPECT_TRUE(ownPlaceSeenBeforeReady);
    EXPECT_FALSE(m_screen->HasSpinner());
    EXPECT_TRUE(m_screen->GetButton(RankingScene::kStartTag)->isTouchEnabled());
    for (bool lastWeek : {true, false}) {
        SCOPED_TRACE(lastWeek ? "last week" : "this week");
        ASSERT_EQ(m_screen->GetList(lastWeek)->getItems().size(), 50u);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(ListRow(lastWeek, i)->getTag(), 100 + i) << i;
        }
    }
    for (int i = 0; i < 12; ++i) {
        char score[16];
        // Row 0 gives "1,011" and row 11 gives "1,000": the separator is part of the expected
        // text.
        std::snprintf(score, sizeof score, "1,%03d", 11 - i);
        EXPECT_EQ(TextsOf(ListRow(false, i)),
                  (RowTexts{std::to_string(i + 1), score, "player " + std::to_string(11 - i)}))
            << i;
    }
    EXPECT_EQ(TextsOf(ListRow(false, 12)), (RowTexts{"13", "5", kPlayerName}));
    for (int i = 13; i < 50; ++i) {
        EXPECT_EQ(TextsOf(ListRow(false, i)), kNotAvailable) << i;
    }
    EXPECT_EQ(TextsOf(ListRow(true, 0)), (RowTexts{"1", "400", "p1"}));
    // The name is the player's id, because SeedLastWeek stores the id as the name.
    EXPECT_EQ(TextsOf(ListRow(true, 1)), (RowTexts{"2", "300", kPlayerId}));
    EXPECT_EQ(TextsOf(ListRow(true, 2)), kNotAvailable);
}

TEST_F(RankingSceneTest, LongNamesAreCutToWholeCharactersWithin21Bytes) {
    // The limit counts UTF-8 bytes, and a Hangul syllable takes three. "A" and six syllables make
    // 19 bytes; a seventh would make 22, so the cut falls at 19 and not inside a character. The
    // dots come on top of the 21 bytes.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu"},      // 21 bytes: whole
        {"abcdefghijklmnopqrstuv", "abcdefghijklmnopqrstu..."},  // 22 bytes
        {"가나다라마바사A", "가나다라마바사..."},                // 22 bytes
        {"A가나다라마바사", "A가나다라마바..."},                 // the 7th syllable would split
        {"WWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWWW..."},  // wider than its cell
    };
    StartServer();
    Seed(kPlayerId, kPlayerName, -1);
    int score = 100;
    for (const auto& c : cases) {
        // Falling scores (100, 90, 80 and so on) put case i into row i, and they also make the ids
        // distinct.
        Seed("id" + std::to_string(score), c.name, score);
        score -= 10;
    }
    OpenReady();
    for (size_t i = 0; i < std::size(cases); ++i) {
        engine::ui::Widget* row = ListRow(false, static_cast<int>(i));
        EXPECT_EQ(TextsOf(row).name, cases[i].shown) << i;
        // Shown on one line inside its cell, never wrapped out of the row.
        const engine::Node* cell = row->getChildByTag(RankingScene::kNameCellTag);
        ASSERT_NE(cell, nullptr);
        const engine::Label* label = nullptr;
        for (const engine::Node* child : cell->getChildren()) {
            // Keeps the first label among the children and ignores later ones.
            label = label ? label : dynamic_cast<const engine::Label*>(child);
        }
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getStringNumLines(), 1) << i;
        // The row of W's is the hard case here: 21 wide letters and the dots still have to fit the
        // width of the cell.
        EXPECT_LE(label->getTextSize().width, cell->getContentSize().width) << i;
    }
}

TEST_F(RankingSceneTest, ThePlayerFirstShowsTheMarkAndKeepsThePlayerAbove) {
    StartServer();
    Seed(kPlayerId, kPlayerName, 900);
    Seed("p1", "둘째", 800);
    // First last week too, so neither area names anybody above.
    SeedLastWeek({{kPlayerId, 10}});
    OpenReady();

    EXPECT_EQ(TextsOf(OwnRow(false, 0)), (RowTexts{"1", "900", kPlayerName}));
    engine::ui::Widget* above = OwnRow(false, 1);
    // With nobody above, the mark takes the place of the three cells, which are hidden and hold no
    // label.
    EXPECT_TRUE(above->getChildByTag(RankingScene::kFirstPlaceMarkTag)->isVisible());
    for (int tag : {0, 1, 2}) {
        EXPECT_FALSE(above->getChildByTag(tag)->isVisible()) << tag;
        EXPECT_EQ(CellText(above, tag), "(none)") << tag;
    }
    EXPECT_EQ(TextsOf(OwnRow(false, 2)), (RowTexts{"2", "800", "둘째"}));
    // The marker from SetUp is still there, so having nobody above leaves the earlier entry as it
    // was.
    EXPECT_EQ(g_MyBeforeRank.rank, "kept");
    // Last week's 10 is compared first and gives 100. A tenth of that, 10, is below 900, so this
    // week's score makes it 9000.
    EXPECT_EQ(g_nRankScore, 9000);
    EXPECT_EQ(g_pUserData->GetBeforeMyRank(), 1);
}

// The player is second last week and first this week, so mixing up the two weeks would show in the
// ranks.
TEST_F(RankingSceneTest, TheSwitchShowsLastWeekAndBackAgain) {
    StartServer();
    Seed(kPlayerId, kPlayerName, 70);
    Seed("p1", "p1", 50);
    SeedLastWeek({{"p1", 400}, {kPlayerId, 300}});
    OpenReady();

    EXPECT_EQ(TextsOf(ListRow(true, 0)), (RowTexts{"1", "400", "p1"}));
    EXPECT_EQ(TextsOf(ListRow(true, 1)), (RowTexts{"2", "300", kPlayerId}));
    EXPECT_EQ(TextsOf(OwnRow(true, 0)).rank, "2");
    EXPECT_EQ(TextsOf(OwnRow(true, 1)).rank, "1");
    EXPECT_EQ(TextsOf(ListRow(false, 0)), (RowTexts{"1", "70", kPlayerName}));
    // This week's values stand for the result screen: last week's area is filled first.
    EXPECT_EQ(g_pUserData->GetBeforeMyRank(), 1);

    engine::ui::Button* switchButton = m_screen->GetButton(RankingScene::kLastRankTag);
    ASSERT_NE(switchButton, nullptr);
    // Two taps on the same button: the first goes to last week, the second comes back.
    const struct { bool last; } steps[] = {{true}, {false}};
    for (const auto& step : steps) {
        // Read anew before each tap, so that exactly one click sound per tap is checked.
        const size_t clicks = ClickSounds();
        Tap(switchButton);
        EXPECT_EQ(m_screen->IsShowingLastWeek(), step.last);
        EXPECT_EQ(ClickSounds(), clicks + 1);
        EXPECT_EQ(m_screen->GetList(true)->isVisible(), step.last);
        EXPECT_EQ(m_screen->GetList(true)->isTouchEnabled(), step.last);
        EXPECT_EQ(m_screen->GetList(false)->isVisible(), !step.last);
        for (int i = 0; i < 3; ++i) {
            // Asks about the parents too: a row can be set visible itself and still be unseen
            // because the area around it is hidden.
            EXPECT_EQ(OwnRow(true, i)->isVisibleInHierarchy(), step.last);
            EXPECT_EQ(OwnRow(false, i)->isVisibleInHierarchy(), !step.last);
        }
        EXPECT_EQ(m_screen->GetRemainLabel()->isVisibleInHierarchy(), !step.last);
        // The button carries two children, of which one shows at a time: child 0 while last week
        // is on the screen, child 1 otherwise.
        EXPECT_EQ(switchButton->getChildByTag(0)->isVisible(), step.last);
        EXPECT_EQ(switchButton->getChildByTag(1)->isVisible(), !step.last);
        // Every button answers again after the switch.
        for (int tag = RankingScene::kStartTag; tag <= RankingScene::kLastRankTag; ++tag) {
            EXPECT_TRUE(m_screen->GetButton(tag)->isTouchEnabled()) << tag;
        }
    }
}

// Goes through the key three times: it opens the popup, does nothing while the popup asks, and
// works again after the player chose to stay.
TEST_F(RankingSceneTest, TheBackKeyAsksWithTheExitPopupAndStayingGivesTheKeyBack) {
    StartServer();
    Seed(kPlayerId, kPlayerName, 1);
    OpenReady();

    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    PopupExit* popup = OpenExitPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getName(), "PopupExit");
    EXPECT_TRUE(popup->IsReady());
    EXPECT_EQ(m_screen->getChildByTag(RankingScene::kOverlayTag)->getLocalZOrder(), 1000);
    // A second back key while it asks opens nothing more.
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    // Counted by hand, since getChildByTag returns a single node and would not reveal a second
    // popup under the same tag.
    int popups = 0;
    for (const engine::Node* child : m_screen->getChildren()) {
        popups += child->getTag() == RankingScene::kOverlayTag ? 1 : 0;
    }
    EXPECT_EQ(popups, 1);

    Tap(popup->GetButton(PopupExit::kStayTag));
    EXPECT_EQ(m_exitCodes, std::vector<std::string>{"33"});
    EXPECT_EQ(OpenExitPopup(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());

    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    EXPECT_NE(OpenExitPopup(), nullptr);
}

// The exit popup's other answer: it posts "32" where staying posts "33", and the director is asked
// to end.
TEST_F(RankingSceneTest, QuittingFromTheExitPopupDeletesTheAccountObjectOnceAndEnds) {
    StartServer();
    Seed(kPlayerId, kPlayerName, 1);
    OpenReady();
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    PopupExit* popup = OpenExitPopup();
    ASSERT_NE(popup, nullptr);
    Tap(popup->GetButton(PopupExit::kQuitTag));

    EXPECT_EQ(m_exitCodes, std::vector<std::string>{"32"});
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
    // Cleared with the delete: the application's own delete at its end finds nothing.
    EXPECT_EQ(g_accountProcess, nullptr);
}

TEST_F(RankingSceneTest, TheCountdownRunsToSundayAt235959ServerTime) {
    const struct {
        const char* stamp;
        const char* text;
    } cases[] = {
        {"20260916100000", "Remain Time 4 days 13:59:59"},  // a Wednesday
        {"20260920100000", "Remain Time 0 days 13:59:59"},  // a Sunday: the same day's end
        {"20260914000000", "Remain Time 6 days 23:59:59"},  // a Monday's first second
        {"20260920235959", "Remain Time 0 days 00:00:00"},  // the last second of the week
    };
    SettableReplyServer server;
    PointAt(server.Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        // The one reply answers all the screen's requests, so both lists come out without entries
        // and only the stamp varies between the cases.
        server.Answer(EmptyListReply(c.stamp));
        OpenReady();
        EXPECT_EQ(m_screen->GetRemainLabel()->getString(), c.text);
        Close();
    }
}

TEST_F(RankingSceneTest, TheCountdownInKorean) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    // The language is a global that outlives the test. The check below is an EXPECT and not an
    // ASSERT, so the test goes on and puts the old value back even when the text is wrong.
    const int saved = g_CurrentLanguage;
    g_CurrentLanguage = static_cast<int>(engine::LanguageType::KOREAN);
    OpenReady();
    EXPECT_EQ(m_screen->GetRemainLabel()->getString(), "남은 시간 4일 13:59:59");
    g_CurrentLanguage = saved;
}

// Starts just before midnight so that the date changes while the screen is open: a copy of the
// arrival stamp and the running clock then differ in their day.
TEST_F(RankingSceneTest, TheClockKeepsRunningOnTheScreenAndTheRunningClockIsKeptOnLeaving) {
    SettableReplyServer server;
    PointAt(server.Port());
    // Saturday 23:59:58: two seconds later it is Sunday.
    server.Answer(EmptyListReply("20260919235958"));
    OpenReady();
    EXPECT_EQ(m_screen->GetRemainLabel()->getString(), "Remain Time 1 days 00:00:01");
    CMyTime arrived = g_rankTime;
    EXPECT_STREQ(arrived.GetDateSeqYMD(), "20260919");

    Frames(3 * kFramesPerSecond + 1);
    // Three seconds off 1 day 00:00:01 leaves 23:59:58, so the day count has to drop together with
    // the time.
    EXPECT_EQ(m_screen->GetRemainLabel()->getString(), "Remain Time 0 days 23:59:58");
    // Fixed only now, just before leaving, so that the exact value of the time gap can be checked.
    SetTimeSecondsSource([] { return std::int64_t{1'800'000'000}; });
    m_screen->StampLeavingTime();
    EXPECT_EQ(g_RankingTimeGap, 1'800'000'000);
    CMyTime left = g_rankTime;
    EXPECT_STREQ(left.GetDateSeqYMD(), "20260920");
    EXPECT_STREQ(left.GetTimeSeqHMS(), "000001");
}

TEST_F(RankingSceneTest, APurchaseMovesTheClockOnByTheTimeItTook) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    OpenReady();
    std::int64_t now = 1'800'000'000;
    // Captured by reference, so adding to now further down moves the application's clock.
    SetTimeSecondsSource([&now] { return now; });
    // The test posts the store's codes itself: "41" starts a purchase and pauses the screen, "44"
    // ends it.
    g_pNoti->postNotification("ItemStore", "41");
    EXPECT_TRUE(m_screen->isPaused());
    now += 40;
    // One second of frames that must not count: 13:59:59 less 40 seconds is 13:59:19, while a
    // screen that kept ticking would show 13:59:18.
    Frames(kFramesPerSecond);  // the screen stands still meanwhile
    g_pNoti->postNotification("ItemStore", "44");
    EXPECT_FALSE(m_screen->isPaused());
    EXPECT_EQ(m_screen->GetRemainLabel()->getString(), "Remain Time 4 days 13:59:19");
    // An answer without a start moves nothing.
    g_pNoti->postNotification("ItemStore", "44");
    EXPECT_EQ(m_screen->GetRemainLabel()->getString(), "Remain Time 4 days 13:59:19");
}

TEST_F(RankingSceneTest, ARefusedOrFailedRequestShowsTheNetworkPopupAndNoBoard) {
    const struct {
        const char* name;
        std::string reply;  // empty: nobody answers
        // Tells how far the screen got. A bad result code stops it before any row is built. With a
        // good code but an unusable stamp, last week's 50 rows are there already and this week's
        // list stays empty.
        size_t filledLastWeekRows;
    } cases[] = {
        {"server busy", "9910", 0},
        {"storage failure", "9909&0", 0},
        {"no result code", "", 0},
        {"stamp of 13 digits", "0000&0&2026091610000&", 50},
        {"stamp with a letter", "0000&0&2026091610000X&", 50},
        {"no stamp", "0000&0&", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Left at 4 by the case before; without the reset RunUntilSettled would stop at once.
        g_nPopupIndex = 0;
        // Made only for the cases with a reply, and kept until the case is over so that it can
        // answer each request.
        std::unique_ptr<SettableReplyServer> server;
        quorvane::test::RefusingPort refusing;
        if (c.reply.empty()) {
            PointAt(refusing.Port());
        } else {
            server = std::make_unique<SettableReplyServer>();
            server->Answer(c.reply);
            PointAt(server->Port());
        }
        Open();
        RunUntilSettled();
        // Kind 4 is the network popup. Here it is the index asked for; below, the popup really on
        // the screen is checked for the same kind.
        EXPECT_EQ(g_nPopupIndex, 4);
        auto* popup =
            dynamic_cast<game::PopupClass*>(m_screen->getChildByTag(RankingScene::kOverlayTag));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetKind(), 4);
        EXPECT_FALSE(m_screen->IsReady());
        EXPECT_EQ(m_screen->GetList(true)->getItems().size(), c.filledLastWeekRows);
        EXPECT_TRUE(m_screen->GetList(false)->getItems().empty());
        EXPECT_FALSE(m_screen->GetRankingClock().IsStarted());
        EXPECT_FALSE(m_screen->GetButton(RankingScene::kStartTag)->isTouchEnabled());
        Close();
    }
}

TEST_F(RankingSceneTest, ClosingTheNetworkPopupEndsTheApplication) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer("9909&0");
    Open();
    RunUntilSettled();
    ASSERT_EQ(g_nPopupIndex, 4);
    // Posts the popup's closing code directly instead of tapping its button, so this tests how the
    // screen answers the code.
    g_pNoti->postNotification("PopupClass", "1032");
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
    EXPECT_EQ(g_accountProcess, nullptr);
}

// The record keeps these values at ten times what is shown, so each is divided by ten on its way
// to the screen.
TEST_F(RankingSceneTest, LevelMoneyAndExperienceFromThePlayerRecord) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    g_pUserData->SetLevel(30);        // level 3
    g_pUserData->SetMoney(123455);    // 12,345.5 -> 12,345
    g_pUserData->SetBuyMoney(10009);  // 1,000.9 -> 1,000
    g_pUserData->SetExp(150);         // 15
    // Entries left by an earlier test would shift the table, so it is emptied before the three
    // levels go in. It is emptied again at the end for the tests that follow.
    g_pUserData->ClearLevelExp();
    for (int need : {100, 200, 600}) {
        g_pUserData->SetLevelExp(need);
    }
    OpenReady();
    std::vector<std::string> texts;
    CollectTexts(engine::ui::Helper::seekWidgetByName(m_screen->GetRootWidget(), "img_lv"), texts);
    EXPECT_EQ(texts, std::vector<std::string>{"3"});
    texts.clear();
    CollectTexts(engine::ui::Helper::seekWidgetByName(m_screen->GetRootWidget(), "img_coinbar"),
                 texts);
    // The two amounts are cut to whole numbers before they are added: 12,345 and 1,000. Adding
    // first would give 133464 and show 13,346.
    EXPECT_EQ(texts, std::vector<std::string>{"13,345"});
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(
        engine::ui::Helper::seekWidgetByName(m_screen->GetRootWidget(), "ProgressBar_lv"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 25.0f);  // 15 of 60
    texts.clear();
    CollectTexts(bar, texts);
    EXPECT_EQ(texts, std::vector<std::string>{"25%"});

    // An account update from the store shows the new money.
    g_pUserData->SetMoney(5000);
    // The record alone does not change the label; the store's "45" makes the screen read it again.
    // The result is 500 plus the 1,000 bought before.
    g_pNoti->postNotification("ItemStore", "45");
    texts.clear();
    CollectTexts(engine::ui::Helper::seekWidgetByName(m_screen->GetRootWidget(), "img_coinbar"),
                 texts);
    EXPECT_EQ(texts, std::vector<std::string>{"1,500"});
    g_pUserData->ClearLevelExp();
}

TEST_F(RankingSceneTest, WithoutALevelTableTheBarIsEmptyInsteadOfDividingByZero) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    g_pUserData->ClearLevelExp();
    // Not zero, so the empty bar comes from the missing table and not from a player without
    // experience.
    g_pUserData->SetExp(150);
    OpenReady();
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(
        engine::ui::Helper::seekWidgetByName(m_screen->GetRootWidget(), "ProgressBar_lv"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);
}

TEST_F(RankingSceneTest, HelpOpensTheHelpPopupAndItsCloseGivesTheButtonsBack) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    OpenReady();
    const size_t clicks = ClickSounds();
    Tap(m_screen->GetButton(RankingScene::kHelpTag));
    EXPECT_EQ(ClickSounds(), clicks + 1);
    auto* popup =
        dynamic_cast<game::PopupClass*>(m_screen->getChildByTag(RankingScene::kOverlayTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), 12);
    for (int tag = RankingScene::kStartTag; tag <= RankingScene::kLastRankTag; ++tag) {
        EXPECT_FALSE(m_screen->GetButton(tag)->isTouchEnabled()) << tag;
    }
    // The back key is off while the popup is open.
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    EXPECT_EQ(OpenExitPopup(), nullptr);

    // Gives the buttons back but leaves the popup node in place, because here the test posts the
    // code itself.
    g_pNoti->postNotification("PopupClass", "1202");
    for (int tag = RankingScene::kStartTag; tag <= RankingScene::kLastRankTag; ++tag) {
        EXPECT_TRUE(m_screen->GetButton(tag)->isTouchEnabled()) << tag;
    }
    // Frees the overlay tag, under which OpenExitPopup then looks for the exit popup.
    popup->removeFromParent();
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    EXPECT_NE(OpenExitPopup(), nullptr);
}

// Leaving by the button has to store the same two values as StampLeavingTime: the application's
// time and the ranking clock as it runs, which has passed midnight by then.
TEST_F(RankingSceneTest, StartLeavesForTheReadyScreenWithTheRunningClock) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260919235958"));
    OpenReady();
    Frames(3 * kFramesPerSecond + 1);
    SetTimeSecondsSource([] { return std::int64_t{1'800'000'123}; });
    Tap(m_screen->GetButton(RankingScene::kStartTag));
    EXPECT_EQ(g_RankingTimeGap, 1'800'000'123);
    CMyTime left = g_rankTime;
    EXPECT_STREQ(left.GetDateSeqYMD(), "20260920");
    // The host is no longer the running scene; m_keepScreen still holds the old screen.
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), m_host);
}

TEST_F(RankingSceneTest, TheShownListScrollsByDragAndByTheMouseWheel) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    OpenReady();
    engine::ui::ListView* list = m_screen->GetList(false);
    engine::ui::ListView* last = m_screen->GetList(true);
    // Leaves enough room that none of the scrolling below reaches the end of the list, where the
    // offset would be held back.
    ASSERT_GT(list->getMaxScrollOffset(), 1000.0f);
    // Used for last week's list further down as well, after the switch has put it in the same
    // place.
    const engine::Vec2 centre = CentreOf(list);

    // Turning the wheel towards the user goes down the list, away from the user back up.
    m_backend.mouseWheel(centre, -3.0f);
    Frames();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 3 * engine::ui::ListView::kWheelLinePoints);
    EXPECT_FLOAT_EQ(last->getScrollOffset(), 0.0f);  // hidden: not scrolled
    m_backend.mouseWheel(centre, 1.0f);
    Frames();
    // Three lines down and one up leave two. The sign of the wheel is the opposite of the change
    // in the offset.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 2 * engine::ui::ListView::kWheelLinePoints);
    // Over the own-place area the wheel scrolls nothing.
    m_backend.mouseWheel(CentreOf(OwnRow(false, 0)), -5.0f);
    Frames();
    EXPECT_FLOAT_EQ(list->getScrollOffset(), 2 * engine::ui::ListView::kWheelLinePoints);

    // A drag upwards moves the rows up: further down the list.
    const float before = list->getScrollOffset();
    m_backend.touchDown(centre);
    // Frames run between the steps so that the press, the move and the release are handled one
    // after another.
    Frames();
    m_backend.touchMove(centre + engine::Vec2(0.0f, 100.0f));
    Frames();
    m_backend.touchUp(centre + engine::Vec2(0.0f, 100.0f));
    Frames();
    // The drag adds its 100 points to where the wheel had left the list.
    EXPECT_FLOAT_EQ(list->getScrollOffset(), before + 100.0f);

    // After the switch the wheel scrolls last week's list.
    Tap(m_screen->GetButton(RankingScene::kLastRankTag));
    m_backend.mouseWheel(centre, -1.0f);
    Frames();
    // A single line from zero: what the wheel and the drag did to the other list has not moved
    // this one.
    EXPECT_FLOAT_EQ(last->getScrollOffset(), engine::ui::ListView::kWheelLinePoints);
}

TEST_F(RankingSceneTest, EveryPictureTheLayoutsNameIsBuilt) {
    const std::string assets = AssetSearchPaths().front();
    for (const char* layout : {RankingScene::kLayoutFile, PopupExit::kLayoutFile}) {
        SCOPED_TRACE(layout);
        const std::string text = quorvane::test::ReadFileText(assets + "/" + layout);
        ASSERT_FALSE(text.empty());
        // Matches quoted texts that end in .png and captures the name without its quotes.
        const std::regex picture("\"([^\"]+\\.png)\"");
        int pictures = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), picture), end; it != end; ++it) {
            // Looked up beside the layout file, as the layout reader does.
            const std::string path = assets + "/android/json/" + (*it)[1].str();
            EXPECT_FALSE(quorvane::test::ReadFileText(path).empty()) << path;
            ++pictures;
        }
        // Guards the loop itself: if the pattern matched nothing, no path would be checked and the
        // test would pass without having tested anything.
        EXPECT_GT(pictures, 3);
    }
}

// One reply answers all four requests here, so both own-place areas compare the same score:
// last week's first, then this week's.
TEST_F(RankingSceneTest, TheWeeksBestScoreFollowsBothComparisonsAndNeverOverflows) {
    // The comparison sets a tenth of the value so far against the score. A higher score is stored
    // times ten, anything else sets the value to 0. That is why 1000 first falls to 0 and then
    // rises to 120.
    const struct {
        int before;
        const char* score;
        int after;
    } cases[] = {
        {0, "12", 0},                   // 0 < 12 gives 120; 12 < 12 does not: 0
        {1000, "12", 120},              // 100 < 12 does not: 0; then 0 < 12: 120
        {0, "3000000000", 2147483647},  // ten times the score is held at the int range
        {0, "", 0},                     // no score that week
    };
    SettableReplyServer server;
    PointAt(server.Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // One entry, its fields parted by "^": the name in hex, the rank and the score. It carries
        // the player's own name.
        server.Answer(std::string("0000&0&20260916100000&") + Hex(kPlayerName) + "^1^" + c.score +
                      "&");
        // Has to be set before the screen opens, as the comparisons are made while the replies are
        // taken in.
        g_nRankScore = c.before;
        OpenReady();
        EXPECT_EQ(g_nRankScore, c.after);
        Close();
    }
}

// The mission and option buttons open their popups at tag 1000 over locked buttons and no
// back key; the popup's own close (after its slides) gives both back.
TEST_F(RankingSceneTest, MissionAndOptionOpenTheirPopupsAndTheirCloseGivesTheButtonsBack) {
    SettableReplyServer server;
    PointAt(server.Port());
    server.Answer(EmptyListReply("20260916100000"));
    OpenReady();
    const struct {
        int tag;
        const char* name;
        int closeTag;
    } cases[] = {{RankingScene::kMissionTag, "PopupMission", PopupMission::kCloseTag},
                 {RankingScene::kOptionTag, "PopupSettings", PopupSettings::kCloseTag}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t clicks = ClickSounds();
        Tap(m_screen->GetButton(c.tag));
        EXPECT_EQ(ClickSounds(), clicks + 1);
        // Kept to compare after the back key: the same node must still be there, neither closed
        // nor replaced by the exit popup.
        engine::Node* holder = m_screen->getChildByTag(RankingScene::kOverlayTag);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getLocalZOrder(), 1000);
        auto* popup = dynamic_cast<engine::Layer*>(holder->getChildByName(c.name));
        ASSERT_NE(popup, nullptr);
        for (int tag = RankingScene::kStartTag; tag <= RankingScene::kLastRankTag; ++tag) {
            EXPECT_FALSE(m_screen->GetButton(tag)->isTouchEnabled()) << tag;
        }
        // The close button is tapped only after the popup has had a second to slide in.
        Frames(kFramesPerSecond);  // the entry slide
        m_backend.pressKey(engine::KeyCode::KEY_BACK);
        Frames();
        EXPECT_EQ(OpenExitPopup(), nullptr);
        EXPECT_EQ(m_screen->getChildByTag(RankingScene::kOverlayTag), holder);

        // The popup's first child is the root of its layout, and the close button is searched for
        // by tag below it.
        auto* close = dynamic_cast<engine::ui::Button*>(engine::ui::Helper::seekWidgetByTag(
            dynamic_cast<engine::ui::Widget*>(popup->getChildren().front()), c.closeTag));
        ASSERT_NE(close, nullptr);
        Tap(close);
        Frames(kFramesPerSecond);  // the exit slide, then the code and the removal
        // Here the popup takes itself off after its slide, so the next case finds the overlay tag
        // free.
        EXPECT_EQ(m_screen->getChildByTag(RankingScene::kOverlayTag), nullptr);
        for (int tag = RankingScene::kStartTag; tag <= RankingScene::kLastRankTag; ++tag) {
            EXPECT_TRUE(m_screen->GetButton(tag)->isTouchEnabled()) << tag;
        }
    }
    // Pressed once after both popups have closed, to show that the back key works again.
    m_backend.pressKey(engine::KeyCode::KEY_BACK);
    Frames();
    EXPECT_NE(OpenExitPopup(), nullptr);
}

}  // namespace
