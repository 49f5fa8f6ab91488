// The ready screen's item slots as a player meets them, on an account the test prepared on
// the real server: bought money spent first and refunded exactly, a free item, a stock of
// one, a remembered item that the money no longer covers, the not-enough-money popup, and
// a start with no item that does not contact the server. What the server stored is read
// back through the protocol.
#include <string>
#include <vector>

#include "FlowScripts.h"
#include "ReadyFlowFixture.h"

namespace {

using quorvane::test::ScriptResult;

// How many of the state line's texts are exactly `text`.
int TextCount(const std::string& state, const std::string& text) {
    const std::string quoted = "\"" + text + "\"";
    const std::size_t from = state.find("\"texts\":[");
    const std::size_t to = state.find(']', from);
    int count = 0;
    for (std::size_t at = state.find(quoted, from); at != std::string::npos && at < to;
         at = state.find(quoted, at + quoted.size())) {
        ++count;
    }
    return count;
}

// The server's log lines after the last ranking request (codes 01xx), which the ranking
// screen makes just before the ready screen opens.
std::vector<std::string> LogAfterRanking(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < log.size()) {
        std::size_t end = log.find('\n', begin);
        if (end == std::string::npos) {
            end = log.size();
        }
        const std::string line = log.substr(begin, end - begin);
        if (line.find("request code(01") != std::string::npos) {
            lines.clear();
        } else {
            lines.push_back(line);
        }
        begin = end + 1;
    }
    return lines;
}

int AccountChanges(const std::vector<std::string>& lines) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find("request code(0203)") != std::string::npos ? 1 : 0;
    }
    return count;
}

using ReadyItemsFlow = ReadyFlowFixture;

TEST_F(ReadyItemsFlow, BoughtMoneyIsSpentFirstEveryRefundIsExactAndAFreeItemCostsNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare("PAID_MONEY=300 FREE_MONEY=0"));
    const ScriptResult run =
        Run("state\n"
            "tapw bt_item_0\n"  // 500: the 300 bought, then 200 of the free money
            "state\n"
            "tapt 200\n"  // the slot gives it back
            "tapt 202\n"  // an empty slot does nothing
            "state\n"
            "tapw bt_item_3\n"  // 200, all of it bought money
            "tapw bt_item_8\n"  // free
            "state\n"
            "tapw bt_start\n"
            "wait 4\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 5u);
    EXPECT_TRUE(Has(states[0], "\"slots\":[-1,-1,-1],\"workingMoney\":1300")) << states[0];
    EXPECT_EQ(TextCount(states[0], "Free"), 1) << states[0];
    EXPECT_TRUE(Has(states[1], "\"slots\":[0,-1,-1],\"workingMoney\":800")) << states[1];
    EXPECT_TRUE(Has(states[2], "\"slots\":[-1,-1,-1],\"workingMoney\":1300")) << states[2];
    EXPECT_TRUE(Has(states[3], "\"slots\":[3,8,-1],\"workingMoney\":1100")) << states[3];
    EXPECT_TRUE(Has(states[4], "\"game\":")) << states[4];

    // Had the refund gone to free money, the bought money would be 0 and the free 1,100; had
    // free money been spent first, 300 and 800.
    EXPECT_EQ(Stored("PAID_MONEY"), "100");
    EXPECT_EQ(Stored("FREE_MONEY"), "1000");
}

TEST_F(ReadyItemsFlow, AStockOfOneIsTakenItsBadgeGoesAndComesBackAndTheStartSavesTheStock) {
    ASSERT_NO_FATAL_FAILURE(Prepare("ITEM4=1 ITEM2=2"));
    const ScriptResult run =
        Run("state\n"
            "tapw bt_item_3\n"
            "state\n"
            "tapw bt_item_3\n"  // tapping an equipped item takes it off
            "state\n"
            "tapw bt_item_3\n"
            "tapw bt_item_1\n"
            "state\n"
            "tapw bt_start\n"
            "wait 4\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 5u);
    // The level label reads "1" too: the stock badge of item 3 is the second "1".
    EXPECT_TRUE(Has(states[0], "\"stock\":[0,2,0,1,0,0,0,0,0]")) << states[0];
    EXPECT_EQ(TextCount(states[0], "1"), 2) << states[0];
    EXPECT_TRUE(Has(states[1], "\"slots\":[3,-1,-1],\"workingMoney\":1000")) << states[1];
    EXPECT_TRUE(Has(states[1], "\"stock\":[0,2,0,0,0,0,0,0,0]")) << states[1];
    EXPECT_EQ(TextCount(states[1], "1"), 1) << states[1];
    EXPECT_TRUE(Has(states[2], "\"slots\":[-1,-1,-1]")) << states[2];
    EXPECT_TRUE(Has(states[2], "\"stock\":[0,2,0,1,0,0,0,0,0]")) << states[2];
    EXPECT_EQ(TextCount(states[2], "1"), 2) << states[2];
    EXPECT_TRUE(Has(states[3], "\"slots\":[3,1,-1],\"workingMoney\":1000")) << states[3];
    EXPECT_TRUE(Has(states[3], "\"stock\":[0,1,0,0,0,0,0,0,0]")) << states[3];
    EXPECT_TRUE(Has(states[4], "\"game\":")) << states[4];

    EXPECT_EQ(Stored("ITEM4"), "0");
    EXPECT_EQ(Stored("ITEM2"), "1");
    EXPECT_EQ(Stored("FREE_MONEY"), "1000");
}

// A level bought first leaves 700, the price of item 6: at the next visit the remembered
// item 6 is not bought again (its price is not below the money), the stock item after it
// moves up a slot, and a tap still buys item 6.
TEST_F(ReadyItemsFlow, ARememberedItemPricedAtTheWholeMoneyIsNotEquippedAgainButATapBuysIt) {
    ASSERT_NO_FATAL_FAILURE(Prepare("ITEM4=1"));
    const ScriptResult run =
        Run("tapw bt_mobile\n"
            "wait 1\n"
            "tapt 401\n"
            "wait 2\n"
            "tapt 400\n"
            "wait 1\n"
            "tapw bt_item_6\n"
            "tapw bt_item_3\n"
            "state\n" +
            flow_script::ReadyAgain() +
            "state\n"
            "tapw bt_item_6\n"
            "state\n"
            "tapw bt_start\n"
            "wait 4\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_TRUE(Has(states[0], "\"slots\":[6,3,-1],\"workingMoney\":0,\"abilities\":[1,0,0]"))
        << states[0];
    EXPECT_TRUE(Has(states[1], "\"slots\":[3,-1,-1],\"workingMoney\":700")) << states[1];
    EXPECT_TRUE(Has(states[2], "\"slots\":[3,6,-1],\"workingMoney\":0")) << states[2];
    EXPECT_TRUE(Has(states[3], "\"game\":")) << states[3];

    EXPECT_EQ(Stored("FREE_MONEY"), "0");
    EXPECT_EQ(Stored("ITEM4"), "0");
    EXPECT_EQ(Stored("ADD_LV_1"), "1");
}

TEST_F(ReadyItemsFlow, TheNotEnoughMoneyPopupHoldsTheScreenUntilItsNoAndChargesNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare(""));
    const ScriptResult run =
        Run("tapw bt_item_7\n"  // 800 of the 1,000
            "tapw bt_item_0\n"  // 500: not enough
            "until PopupClass 5\n"
            "state\n"
            "back\n"  // the screen beneath keeps still
            "wait 1\n"
            "state\n"
            "tapw bt_cancel\n"
            "wait 1\n"
            "state\n"
            "tapw bt_item_3\n"  // the buttons are back: 200 buys the last one
            "state\n"
            "back\n"
            "until RankingScene 20\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_TRUE(Has(states[0], "\"popups\":[{\"name\":\"PopupClass\",\"kind\":5}]")) << states[0];
    EXPECT_TRUE(Has(states[0], "Coin is low, Would you like to purchase?")) << states[0];
    EXPECT_TRUE(Has(states[0], "\"slots\":[7,-1,-1],\"workingMoney\":200")) << states[0];
    EXPECT_TRUE(Has(states[1], "\"scene\":\"ReadyGame\"")) << states[1];
    EXPECT_TRUE(Has(states[1], "\"kind\":5")) << states[1];
    EXPECT_TRUE(Has(states[2], "\"popups\":[]")) << states[2];
    EXPECT_TRUE(Has(states[2], "\"slots\":[7,-1,-1],\"workingMoney\":200")) << states[2];
    EXPECT_TRUE(Has(states[3], "\"slots\":[7,3,-1],\"workingMoney\":0")) << states[3];
    EXPECT_EQ(Stored("FREE_MONEY"), "1000");
}

// The popup's yes opens the store; the money bought there (pack 1: 1,000) is bought money,
// spent first on the item, and the start saves the item's price on top of the stored credit.
TEST_F(ReadyItemsFlow, MoneyBoughtInTheStoreTheNotEnoughMoneyPopupOpensBuysTheItem) {
    quorvane::test::ScopedEnv billing{"QUORVANE_BILLING", std::string("accept")};
    ASSERT_NO_FATAL_FAILURE(Prepare(""));
    const ScriptResult run =
        Run("tapw bt_item_7\n"
            "tapw bt_item_0\n"
            "until PopupClass 5\n"
            "tapw bt_ok\n"
            "until ItemStore 20\n"
            "wait 2\n"
            "back\n"  // neither the store nor the screen beneath leaves
            "wait 1\n"
            "tapw bt_buy_1\n"
            "wait 2\n"
            "state\n"
            "tapw bt_store_close\n"
            "wait 1\n"
            "state\n"
            "tapw bt_item_0\n"
            "state\n"
            "tapw bt_start\n"
            "wait 4\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_TRUE(Has(states[0], "{\"name\":\"ItemStore\"")) << states[0];
    EXPECT_TRUE(Has(states[0], "\"slots\":[7,-1,-1],\"workingMoney\":1200")) << states[0];
    EXPECT_TRUE(Has(states[1], "\"popups\":[]")) << states[1];
    EXPECT_TRUE(Has(states[2], "\"slots\":[7,0,-1],\"workingMoney\":700")) << states[2];
    EXPECT_TRUE(Has(states[3], "\"game\":")) << states[3];

    EXPECT_EQ(Stored("PAID_MONEY"), "500");
    EXPECT_EQ(Stored("FREE_MONEY"), "200");
    EXPECT_EQ(Stored("ITEM_BUY_COUNT"), "1");
}

TEST_F(ReadyItemsFlow, OnlyAStartWithAnItemContactsTheServerBeforeTheGame) {
    const struct {
        const char* choice;
        int accountChanges;
    } cases[] = {{"", 0}, {"tapw bt_item_1\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_NO_FATAL_FAILURE(StartServer("server-" + std::to_string(c.accountChanges) + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare(""));
        const ScriptResult run = Run(std::string(c.choice) + "tapw bt_start\nwait 4\nstate\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.StateLines().size(), 1u);
        EXPECT_TRUE(Has(run.StateLines()[0], "\"game\":")) << run.StateLines()[0];
        EXPECT_EQ(AccountChanges(LogAfterRanking(m_server->LogText())), c.accountChanges)
            << m_server->LogText();
    }
}

}  // namespace
