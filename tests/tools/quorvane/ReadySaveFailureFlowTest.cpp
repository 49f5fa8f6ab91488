// The ready screen's two saves failing as a player meets them: the start's save of the
// working copies and an ability upgrade's save, each cut without a reply, refused with a result
// code, or stored by the server with its reply lost on the way back, by a forwarding proxy in
// front of the real server (support/BreakingProxy.h) that breaks only that save. The screen
// shows the network popup and commits nothing; the server holds what it held before (or, when
// only the reply was lost, the one save it stored), read back through the protocol. A start
// save stored without its answer played no game: the next start hands its price and stock
// back, once, and only while the server holds exactly what that save wrote. A later start
// that does the same again spends the price once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReadyFlowFixture.h"
#include "base/JsonValue.h"
#include "base/JsonWriter.h"
#include "support/BreakingProxy.h"
#include "support/ProgramRun.h"
#include "support/TextSearch.h"
#include "support/WireText.h"

namespace {

using quorvane::test::BreakingProxy;
using quorvane::test::DecipheredPayload;
using quorvane::test::ScriptResult;
using Fault = BreakingProxy::Fault;

class ReadySaveFailureFlow : public ReadyFlowFixture {
protected:
    // The device's settings store, where an awaited save is kept.
    std::string SettingsText() const {
        return quorvane::test::ReadFileText(Home() + "/settings.json");
    }

    // A run through the proxy that breaks one save and leaves the ready screen at the
    // network popup: the state line there (empty when the run went otherwise).
    std::string LeftAtTheNetworkPopup(const std::string& afterReady, const BreakingProxy& proxy) {
        const ScriptResult failed = RunThrough(afterReady +
                                                   "until PopupClass 20\n"
                                                   "state\n",
                                               proxy.Address());
        EXPECT_EQ(failed.exitCode, 0) << failed.err;
        EXPECT_EQ(proxy.Broken(), 1);
        if (failed.StateLines().size() != 1u) {
            ADD_FAILURE() << "one state line expected: " << failed.err;
            return "";
        }
        const std::string state = failed.StateLines()[0];
        EXPECT_TRUE(Has(state, "\"scene\":\"ReadyGame\"")) << state;
        EXPECT_TRUE(Has(state, "{\"name\":\"PopupClass\",\"kind\":4}")) << state;
        return state;
    }

    // Stores profile values as another device of the same player would.
    void ChangeElsewhere(const std::string& changes) {
        const quorvane::test::ProgramRun change =
            quorvane::test::RunProgram(quorvane::test::BuiltProgramPath("quorvane-cli"),
                                       "--server " + m_server->Address() +
                                           " user-change --player " + kPlayerId + " " + changes,
                                       m_dir.Path());
        ASSERT_EQ(quorvane::test::JsonText(change.out, "result_code"), "0000")
            << change.out << change.err;
    }
};

bool IsProfileChange(const std::string& request) {
    return request.rfind("0203&", 0) == 0;
}

// The start's save: the free and the bought money together, without a level (the title's
// attendance change carries the free money only; the store's update carries its count).
bool IsStartSave(const std::string& request) {
    if (!IsProfileChange(request)) {
        return false;
    }
    const std::string payload = DecipheredPayload(request);
    return quorvane::test::Has(payload, "FREE_MONEY=") &&
           quorvane::test::Has(payload, "PAID_MONEY=") &&
           !quorvane::test::Has(payload, "ADD_LV_") &&
           !quorvane::test::Has(payload, "ITEM_BUY_COUNT=");
}

// An upgrade's save: it carries the ability's new level.
bool IsUpgradeSave(const std::string& request) {
    return IsProfileChange(request) && quorvane::test::Has(DecipheredPayload(request), "ADD_LV_");
}

struct FaultCase {
    const char* name;
    const char* database;
    Fault fault;
    // The server stored the save and only its reply was lost.
    bool stored;
};

constexpr FaultCase kFaults[] = {
    {"cut", "cut", Fault::Cut, false},
    {"refused", "refused", Fault::Refuse, false},
    {"reply lost", "lost", Fault::LoseReply, true},
};

// Items 1 and 3 cost 500 of the 1,000 the attendance gives.
constexpr const char* kEquipAndStart =
    "tapw bt_item_1\n"
    "tapw bt_item_3\n"
    "tapw bt_start\n";

TEST_F(ReadySaveFailureFlow, AFailedStartSaveCommitsNothingAndARetrySpendsOnce) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartServer(std::string("start-") + c.database + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare(""));
        BreakingProxy proxy(m_server->Port(), IsStartSave);
        proxy.Break(c.fault);
        const std::string state = LeftAtTheNetworkPopup(kEquipAndStart, proxy);
        ASSERT_FALSE(state.empty());
        // The network popup over the ready screen, which still shows what was chosen.
        EXPECT_TRUE(Has(state, "\"slots\":[1,3,-1],\"workingMoney\":500")) << state;
        EXPECT_FALSE(Has(state, "\"game\":")) << state;
        EXPECT_EQ(Stored("FREE_MONEY"), c.stored ? "500" : "1000");
        EXPECT_EQ(Stored("PAID_MONEY"), "0");

        // The next start leaves the player whole: where the save reached the server without
        // a game, its price is handed back before the ranking screen.
        const ScriptResult next = RunNextStart("state\n", m_server->Address());
        ASSERT_EQ(next.exitCode, 0) << next.err;
        ASSERT_EQ(next.StateLines().size(), 1u) << next.err;
        EXPECT_TRUE(Has(next.StateLines()[0], "\"workingMoney\":1000")) << next.StateLines()[0];
        EXPECT_EQ(Stored("FREE_MONEY"), "1000");
        EXPECT_EQ(Stored("PAID_MONEY"), "0");

        // The same purchase again spends its price once, and the game it starts keeps it.
        const ScriptResult retry = RunNextStart(std::string(kEquipAndStart) +
                                                    "wait 4\n"
                                                    "state\n",
                                                m_server->Address());
        ASSERT_EQ(retry.exitCode, 0) << retry.err;
        ASSERT_EQ(retry.StateLines().size(), 1u) << retry.err;
        EXPECT_TRUE(Has(retry.StateLines()[0], "\"game\":")) << retry.StateLines()[0];
        EXPECT_EQ(Stored("FREE_MONEY"), "500");
        EXPECT_EQ(Stored("PAID_MONEY"), "0");
        EXPECT_FALSE(Has(SettingsText(), "ready_pending_start")) << SettingsText();
    }
}

// A start that takes one of two stock items, spends all 300 bought money and 500 of the free
// money, and whose save the server stores while the answer is lost. The next start hands back
// the money and the stock while the server holds exactly what the save wrote: once, also when
// the hand-back's own answer is lost (the start after it finds the earlier values and sends
// nothing more); not when the server refuses the hand-back (its decision: the start goes on);
// and not at all when the account has moved on since (another device wrote it).
TEST_F(ReadySaveFailureFlow, AStartStoredWithoutAGameIsHandedBackOnceAtTheNextStart) {
    struct Case {
        const char* name;
        const char* database;
        // What another device stores before the next start (empty: nothing).
        const char* elsewhere;
        // What becomes of the hand-back: its answer lost as well, or a refusal, which is the
        // server's decision: the start goes on with what the server holds, the entry dropped.
        Fault handBack;
        const char *free, *paid, *item4;  // what the server holds at the end
    };
    const Case cases[] = {
        {"handed back", "back", "", Fault::None, "1000", "300", "2"},
        {"hand-back answer lost", "twice", "", Fault::LoseReply, "1000", "300", "2"},
        {"hand-back refused", "refused", "", Fault::Refuse, "500", "0", "1"},
        {"moved on elsewhere", "moved", "FREE_MONEY=2000", Fault::None, "2000", "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartServer(std::string("back-") + c.database + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare("PAID_MONEY=300 ITEM4=2"));
        BreakingProxy proxy(m_server->Port(), IsStartSave);
        proxy.Break(Fault::LoseReply);
        const ScriptResult failed = RunThrough(
            "tapw bt_item_3\n"  // from the stock
            "tapw bt_item_1\n"  // 300, all of the bought money
            "tapw bt_item_0\n"  // 500 of the free money
            "state\n"
            "tapw bt_start\n"
            "until PopupClass 20\n"
            "state\n",
            proxy.Address());
        ASSERT_EQ(failed.exitCode, 0) << failed.err;
        ASSERT_EQ(failed.StateLines().size(), 2u) << failed.err;
        EXPECT_TRUE(Has(failed.StateLines()[0], "\"slots\":[3,1,0],\"workingMoney\":500"))
            << failed.StateLines()[0];
        EXPECT_TRUE(Has(failed.StateLines()[1], "{\"name\":\"PopupClass\",\"kind\":4}"))
            << failed.StateLines()[1];
        EXPECT_EQ(proxy.Broken(), 1);
        EXPECT_EQ(Stored("FREE_MONEY"), "500");
        EXPECT_EQ(Stored("PAID_MONEY"), "0");
        EXPECT_EQ(Stored("ITEM4"), "1");
        EXPECT_TRUE(Has(SettingsText(), "ready_pending_start")) << SettingsText();
        if (*c.elsewhere) {
            ASSERT_NO_FATAL_FAILURE(ChangeElsewhere(c.elsewhere));
        }

        if (c.handBack == Fault::LoseReply) {
            // The title's hand-back reaches the server, its answer does not: the network popup.
            const ScriptResult lost = RunFrom(
                "until TitleScene 10\n"
                "until PopupClass 20\n"
                "state\n",
                proxy.Address(), "en");
            ASSERT_EQ(lost.exitCode, 0) << lost.err;
            ASSERT_EQ(lost.StateLines().size(), 1u) << lost.err;
            EXPECT_TRUE(Has(lost.StateLines()[0], "{\"name\":\"PopupClass\",\"kind\":4}"))
                << lost.StateLines()[0];
            EXPECT_EQ(proxy.Broken(), 2);
            EXPECT_EQ(Stored("FREE_MONEY"), "1000");
            EXPECT_TRUE(Has(SettingsText(), "ready_pending_start")) << SettingsText();
        }

        proxy.Break(c.handBack);
        const ScriptResult next = RunNextStart(
            "state\n", c.handBack == Fault::Refuse ? proxy.Address() : m_server->Address());
        ASSERT_EQ(next.exitCode, 0) << next.err;
        if (c.handBack == Fault::Refuse) {
            EXPECT_EQ(proxy.Broken(), 2);
        }
        ASSERT_EQ(next.StateLines().size(), 1u) << next.err;
        const std::string shown = std::to_string(std::stoi(c.free) + std::stoi(c.paid));
        EXPECT_TRUE(Has(next.StateLines()[0], "\"workingMoney\":" + shown)) << next.StateLines()[0];
        EXPECT_TRUE(Has(next.StateLines()[0], std::string("\"stock\":[0,0,0,") + c.item4))
            << next.StateLines()[0];
        EXPECT_FALSE(Has(SettingsText(), "ready_pending_start")) << SettingsText();

        // A further start finds nothing left to hand back.
        const ScriptResult third = RunNextStart("state\n", m_server->Address());
        ASSERT_EQ(third.exitCode, 0) << third.err;
        EXPECT_EQ(Stored("FREE_MONEY"), c.free);
        EXPECT_EQ(Stored("PAID_MONEY"), c.paid);
        EXPECT_EQ(Stored("ITEM4"), c.item4);
    }
}

// A store purchase of 300 whose update failed is pending on the device (the record held it),
// and an upgrade that spent exactly those 300 bought money went out without an answer: the
// device keeps both. When the server holds the upgrade, the upgrade carried the purchase: the
// next start sends nothing (the server's 0 bought money is then the credit's "before", and
// sending it would credit the 300 twice). When the upgrade never arrived, the purchase is sent.
TEST_F(ReadySaveFailureFlow, AnUnansweredUpgradeThatCarriedAPendingPurchaseIsNotCreditedTwice) {
    const struct {
        const char* name;
        const char* database;
        const char* server;                // what the server holds at the next start
        const char *paid, *count, *level;  // what it holds after it
    } cases[] = {
        {"upgrade stored", "carried", "FREE_MONEY=1000 PAID_MONEY=0 ADD_LV_1=1 ITEM_BUY_COUNT=1",
         "0", "1", "1"},
        {"upgrade never arrived", "lacking",
         "FREE_MONEY=1000 PAID_MONEY=0 ADD_LV_1=0 ITEM_BUY_COUNT=0", "300", "1", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartServer(std::string("upgrade-credit-") + c.database + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare(std::string(c.server) + " IL_IS_COMPENSATE=1"));
        const std::string credit = std::string("{\"player\":\"") + kPlayerId +
                                   "\",\"paidBefore\":0,\"paidAfter\":300,\"countAfter\":1,"
                                   "\"price\":330}";
        const std::string upgrade =
            std::string("{\"player\":\"") + kPlayerId +
            "\",\"values\":[{\"key\":\"PAID_MONEY\",\"before\":300,\"after\":0},"
            "{\"key\":\"FREE_MONEY\",\"before\":1000,\"after\":1000},"
            "{\"key\":\"ADD_LV_1\",\"before\":0,\"after\":1}]}";
        base::JsonValue settings = base::JsonValue::makeObject();
        settings.set("Used_App", base::JsonValue(true))
            .set("store_pending_credit", base::JsonValue(credit))
            .set("ready_pending_upgrade", base::JsonValue(upgrade));
        m_dir.WriteFile("home/settings.json", base::writeJsonCompact(settings));

        const ScriptResult next = RunNextStart("state\n", m_server->Address());
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(Stored("PAID_MONEY"), c.paid);
        EXPECT_EQ(Stored("ITEM_BUY_COUNT"), c.count);
        EXPECT_EQ(Stored("ADD_LV_1"), c.level);
        EXPECT_EQ(Stored("FREE_MONEY"), "1000");
        EXPECT_FALSE(Has(SettingsText(), "store_pending_credit")) << SettingsText();
        EXPECT_FALSE(Has(SettingsText(), "ready_pending_upgrade")) << SettingsText();
    }
}

TEST_F(ReadySaveFailureFlow, AFailedUpgradeSaveCommitsNothingAndARetrySpendsOnce) {
    const std::string upgrade =
        "tapw bt_mobile\n"
        "wait 1\n"
        "tapt 401\n";
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartServer(std::string("upgrade-") + c.database + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare(""));
        BreakingProxy proxy(m_server->Port(), IsUpgradeSave);
        proxy.Break(c.fault);
        const std::string state = LeftAtTheNetworkPopup(upgrade, proxy);
        ASSERT_FALSE(state.empty());
        // Neither the level nor its price was committed on the screen.
        EXPECT_TRUE(Has(state, "\"workingMoney\":1000,\"abilities\":[0,0,0]")) << state;
        EXPECT_EQ(Stored("ADD_LV_1"), c.stored ? "1" : "0");
        EXPECT_EQ(Stored("FREE_MONEY"), c.stored ? "700" : "1000");

        // The next start shows what the server holds; where the level did not reach it, the
        // same upgrade again costs its price once.
        const ScriptResult retry = RunNextStart(std::string("state\n") + upgrade +
                                                    "wait 2\n"
                                                    "state\n",
                                                m_server->Address());
        ASSERT_EQ(retry.exitCode, 0) << retry.err;
        ASSERT_EQ(retry.StateLines().size(), 2u) << retry.err;
        const std::string before = retry.StateLines()[0];
        if (c.stored) {
            EXPECT_TRUE(Has(before, "\"workingMoney\":700,\"abilities\":[1,0,0]")) << before;
            EXPECT_EQ(Stored("ADD_LV_1"), "2");
        } else {
            EXPECT_TRUE(Has(before, "\"workingMoney\":1000,\"abilities\":[0,0,0]")) << before;
            EXPECT_TRUE(Has(retry.StateLines()[1], "\"workingMoney\":700,\"abilities\":[1,0,0]"))
                << retry.StateLines()[1];
            EXPECT_EQ(Stored("ADD_LV_1"), "1");
            EXPECT_EQ(Stored("FREE_MONEY"), "700");
        }
    }
}

}  // namespace
