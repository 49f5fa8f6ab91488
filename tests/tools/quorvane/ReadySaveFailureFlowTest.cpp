// The ready screen's two saves failing as a player meets them: the start's save of the
// working copies and an ability upgrade's save, each cut without a reply, refused with a result
// code, or stored by the server with its reply lost on the way back, by a forwarding proxy in
// front of the real server (support/BreakingProxy.h) that breaks only that save. The screen
// shows the network popup and commits nothing; the server holds what it held before (or, when
// only the reply was lost, the one save it stored), read back through the protocol; and a
// later start that does the same again spends the price once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReadyFlowFixture.h"
#include "support/BreakingProxy.h"
#include "support/WireText.h"

namespace {

using quorvane::test::BreakingProxy;
using quorvane::test::DecipheredPayload;
using quorvane::test::ScriptResult;
using Fault = BreakingProxy::Fault;

using ReadySaveFailureFlow = ReadyFlowFixture;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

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
    return Contains(payload, "FREE_MONEY=") && Contains(payload, "PAID_MONEY=") &&
           !Contains(payload, "ADD_LV_") && !Contains(payload, "ITEM_BUY_COUNT=");
}

// An upgrade's save: it carries the ability's new level.
bool IsUpgradeSave(const std::string& request) {
    return IsProfileChange(request) && Contains(DecipheredPayload(request), "ADD_LV_");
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
        const ScriptResult failed = RunThrough(std::string(kEquipAndStart) +
                                                   "until PopupClass 20\n"
                                                   "state\n",
                                               proxy.Address());
        ASSERT_EQ(failed.exitCode, 0) << failed.err;
        EXPECT_EQ(proxy.Broken(), 1);
        ASSERT_EQ(failed.StateLines().size(), 1u) << failed.err;
        const std::string state = failed.StateLines()[0];
        // The network popup over the ready screen, which still shows what was chosen.
        EXPECT_TRUE(Has(state, "\"scene\":\"ReadyGame\"")) << state;
        EXPECT_TRUE(Has(state, "{\"name\":\"PopupClass\",\"kind\":4}")) << state;
        EXPECT_TRUE(Has(state, "\"slots\":[1,3,-1],\"workingMoney\":500")) << state;
        EXPECT_FALSE(Has(state, "\"game\":")) << state;
        EXPECT_EQ(Stored("FREE_MONEY"), c.stored ? "500" : "1000");
        EXPECT_EQ(Stored("PAID_MONEY"), "0");

        // The next start begins from what the server holds, and the same purchase again
        // spends its price once.
        const ScriptResult retry = RunNextStart(std::string("state\n") + kEquipAndStart +
                                                    "wait 4\n"
                                                    "state\n",
                                                m_server->Address());
        ASSERT_EQ(retry.exitCode, 0) << retry.err;
        ASSERT_EQ(retry.StateLines().size(), 2u) << retry.err;
        EXPECT_TRUE(Has(retry.StateLines()[0],
                        std::string("\"workingMoney\":") + (c.stored ? "500" : "1000")))
            << retry.StateLines()[0];
        // The retry's save is the working copies as absolute values: it spends the items'
        // price from what the server holds, once. (Where the first save reached the server,
        // its price stays spent although no game was played.)
        EXPECT_TRUE(Has(retry.StateLines()[1], "\"game\":")) << retry.StateLines()[1];
        EXPECT_EQ(Stored("FREE_MONEY"), c.stored ? "0" : "500");
        EXPECT_EQ(Stored("PAID_MONEY"), "0");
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
        const ScriptResult failed = RunThrough(upgrade +
                                                   "until PopupClass 20\n"
                                                   "state\n",
                                               proxy.Address());
        ASSERT_EQ(failed.exitCode, 0) << failed.err;
        EXPECT_EQ(proxy.Broken(), 1);
        ASSERT_EQ(failed.StateLines().size(), 1u) << failed.err;
        const std::string state = failed.StateLines()[0];
        EXPECT_TRUE(Has(state, "\"scene\":\"ReadyGame\"")) << state;
        EXPECT_TRUE(Has(state, "{\"name\":\"PopupClass\",\"kind\":4}")) << state;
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
