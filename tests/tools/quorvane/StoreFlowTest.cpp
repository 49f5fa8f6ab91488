// The game-money store as a player meets it: the built application under its script driver,
// the real Java desktop host and its billing (QUORVANE_BILLING), a quorvane-server this test
// starts on a free port with its own database. What the server stored is read back through
// the protocol (quorvane-cli) and, for the purchase statistic, from its database.
//
// A failing account update is made by a forwarding proxy in front of the real server
// (support/BreakingProxy.h) that cuts (or refuses) only the store's update: every other request
// reaches the server as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "base/JsonReader.h"
#include "base/JsonValue.h"
#include "base/JsonWriter.h"
#include "support/BreakingProxy.h"
#include "support/KeptOnArrivalRelay.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"
#include "support/WireText.h"

namespace {

using quorvane::test::BreakingProxy;
using quorvane::test::Count;
using quorvane::test::DecipheredPayload;
using quorvane::test::Has;
using quorvane::test::JsonText;
using quorvane::test::ReadFileText;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptResult;

constexpr const char* kFieldKey = "StoreFlowKey0001";
constexpr const char* kPlayerId = "gStoreFlow000001";

// A later start of the same device up to the ranking screen.
constexpr const char* kNextStartToRanking =
    "until TitleScene 10\n"
    "until-text 20 Screen to touch.\n"
    "state\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "wait 2\n"
    "state\n";

// The coin button opens the store; its packs have arrived and it has slid in.
constexpr const char* kOpenStore =
    "tapw bt_coin\n"
    "until ItemStore 20\n"
    "wait 2\n"
    "state\n";

// The shipped catalogue, whose fifth pack (15,000 for 11,000) takes the fourth's place
// (13,000 for 11,000).
std::string ShippedCatalogue() {
    const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path();
    return ReadFileText((source / "../../../assets/catalogue.json").lexically_normal().string());
}

// The store's account update: the change that carries the purchase count.
bool IsStoreUpdate(const std::string& request) {
    return request.rfind("0203&", 0) == 0 && Has(DecipheredPayload(request), "ITEM_BUY_COUNT=");
}

// Each test starts its server with the catalogue it needs; the runs log their exchanges.
class StoreFlowTest : public FlowFixture {
protected:
    StoreFlowTest() : FlowFixture(kFieldKey, kPlayerId) {
        m_serverAtSetUp = false;
        m_runArguments = "--verbose";
    }

    void StartServer(const std::string& catalogue) {
        const std::string path = m_dir.WriteFile("catalogue.json", catalogue);
        FlowFixture::StartServer({"--catalogue", path});
    }

    // A case of its own: a new device and a server with an empty database.
    void StartAfresh(const std::string& catalogue) {
        m_server.reset();
        std::filesystem::remove_all(Home());
        std::filesystem::remove(Database());
        m_dir.WriteFile("home/player-id", std::string(kPlayerId) + "\n");
        StartServer(catalogue);
    }

    std::string Settings() const { return ReadFileText(Home() + "/settings.json"); }

    // The prices of the stored purchase statistics ("8005"), in arrival order.
    std::vector<long long> StoredPurchaseStatistics() {
        std::vector<long long> values;
        for (const std::string& value : StoredStatistics("8005", "value1")) {
            values.push_back(std::atoll(value.c_str()));
        }
        return values;
    }

    ScopedEnv m_billing{"QUORVANE_BILLING", std::string("accept")};
};

// The last slot shows, bills, credits and reports the fifth pack when its switch is on, the
// fourth otherwise.
TEST_F(StoreFlowTest, TheLastSlotIsThePackItShowsForTheBillingTheCreditAndTheStatistic) {
    struct Case {
        bool fifthReplaces;
        const char* productId;
        const char* amount;  // shown
        const char* paid;    // stored
    };
    const Case cases[] = {
        {true, "money_15000", "15,000", "15000"},
        {false, "money_13000", "13,000", "13000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productId);
        m_server.reset();
        std::filesystem::remove_all(m_dir.Path() + "/home");
        std::filesystem::remove(Database());
        m_dir.WriteFile("home/player-id", std::string(kPlayerId) + "\n");
        std::string catalogue = ShippedCatalogue();
        ASSERT_TRUE(Has(catalogue, "\"replaces_previous\": true")) << "catalogue changed";
        if (!c.fifthReplaces) {
            catalogue.replace(catalogue.find("\"replaces_previous\": true"),
                              std::string("\"replaces_previous\": true").size(),
                              "\"replaces_previous\": false");
        }
        StartServer(catalogue);

        const ScriptResult run = Run(flow_script::FirstStartToRanking() + kOpenStore +
                                     "tapt 104\n"
                                     "wait 2\n"
                                     "state\n"
                                     "tapt 10\n"
                                     "wait 1\n"
                                     "state\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.StateLines().size(), 3u);
        const std::string open = run.StateLines()[0];
        EXPECT_TRUE(Has(open, "{\"name\":\"ItemStore\"")) << open;
        // Slot 4: its price and its amount twice, in this order.
        EXPECT_TRUE(Has(open, std::string("\"11,000\",\"") + c.amount)) << open;
        EXPECT_EQ(Count(open, std::string("\"") + c.amount + "\""), 2) << open;
        EXPECT_TRUE(Has(run.err, std::string("InAppBuyItem ") + c.productId + " approved"))
            << run.err;
        // The money label of the ranking screen counts the credit once it is stored.
        const std::string shown = std::to_string(std::stoi(c.paid) + 1000);
        const std::string label =
            shown.substr(0, shown.size() - 3) + "," + shown.substr(shown.size() - 3);
        EXPECT_TRUE(Has(run.StateLines()[1], "\"" + label + "\"")) << run.StateLines()[1];
        EXPECT_TRUE(Has(run.StateLines()[2], "\"popups\":[]")) << run.StateLines()[2];

        const std::string profile = Profile();
        EXPECT_EQ(JsonText(profile, "PAID_MONEY"), c.paid) << profile;
        EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), "1") << profile;
        EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "1000") << profile;
        EXPECT_FALSE(Has(Settings(), "store_pending_credit")) << Settings();
        EXPECT_EQ(StoredPurchaseStatistics(), std::vector<long long>{11000});
    }
}

TEST_F(StoreFlowTest, ADeclinedPurchaseCreditsNothingAndTheStoreStaysOpen) {
    ScopedEnv decline{"QUORVANE_BILLING", std::string("decline")};
    StartServer(ShippedCatalogue());
    const ScriptResult run = Run(flow_script::FirstStartToRanking() + kOpenStore +
                                 "tapt 102\n"
                                 "wait 2\n"
                                 "state\n"
                                 "tapt 101\n"
                                 "wait 2\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_TRUE(Has(run.err, "InAppBuyItem money_3300 declined")) << run.err;
    // The buttons came back: the second press reached the billing too.
    EXPECT_TRUE(Has(run.err, "InAppBuyItem money_1000 declined")) << run.err;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_TRUE(Has(run.StateLines()[i], "{\"name\":\"ItemStore\"")) << run.StateLines()[i];
        EXPECT_TRUE(Has(run.StateLines()[i], "\"money\":1000")) << run.StateLines()[i];
    }
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "PAID_MONEY"), "0") << profile;
    EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), "0") << profile;
    EXPECT_EQ(StoredPurchaseStatistics(), std::vector<long long>{});
}

// A server that offers three packs: the last slot shows nothing and its button does nothing.
TEST_F(StoreFlowTest, ASlotWithoutAPackShowsNothingAndItsButtonDoesNothing) {
    std::optional<base::JsonValue> catalogue = base::readJson(ShippedCatalogue(), nullptr);
    ASSERT_TRUE(catalogue && catalogue->isObject());
    base::JsonValue::Array packs = catalogue->find("store_packs")->asArray();
    packs.resize(3);
    base::JsonValue three = base::JsonValue::makeArray();
    for (base::JsonValue& pack : packs) {
        three.push(std::move(pack));
    }
    catalogue->set("store_packs", std::move(three));
    StartServer(base::writeJsonPretty(*catalogue));
    const ScriptResult run = Run(flow_script::FirstStartToRanking() + kOpenStore +
                                 // Where the last slot's button lies.
                                 "tap 545 280\n"
                                 "wait 2\n"
                                 "state\n"
                                 "tapt 103\n"
                                 "until ItemStore 20\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_FALSE(Has(run.StateLines()[0], "\"11,000\"")) << run.StateLines()[0];
    EXPECT_TRUE(Has(run.StateLines()[0], "\"5,500\",\"6,000\"")) << run.StateLines()[0];
    // Only the third slot's press reached the billing.
    EXPECT_EQ(Count(run.err, "InAppBuyItem "), 1) << run.err;
    EXPECT_TRUE(Has(run.err, "InAppBuyItem money_6000 approved")) << run.err;
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "PAID_MONEY"), "6000") << profile;
}

// The desktop host's billing dialog, asked even offscreen with QUORVANE_BILLING=dialog: the
// player's choice in the window answers the purchase as the device's billing does.
TEST_F(StoreFlowTest, TheBillingDialogInTheWindowConfirmsOrCancelsThePurchase) {
    ScopedEnv dialog{"QUORVANE_BILLING", std::string("dialog")};
    struct Case {
        const char* answer;  // the script line that answers the dialog
        const char* paid;
        int buyCount;
    };
    const Case cases[] = {
        {"tapw bt_billing_confirm", "6000", 1},
        {"tapw bt_billing_cancel", "0", 0},
        {"back", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        StartAfresh(ShippedCatalogue());
        const ScriptResult run = Run(flow_script::FirstStartToRanking() + kOpenStore +
                                     "tapt 103\n"
                                     "until-text 10 Buy this product?\n"
                                     // The dialog holds every touch: the store's close
                                     // button beneath it does nothing.
                                     "tap 640 1100\n"
                                     "wait 1\n"
                                     "state\n" +
                                     c.answer +
                                     "\n"
                                     "until ItemStore 20\n"
                                     "state\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.StateLines().size(), 3u);
        EXPECT_TRUE(Has(run.StateLines()[1], "\"money_6000\"")) << run.StateLines()[1];
        EXPECT_TRUE(Has(run.StateLines()[1], "{\"name\":\"ItemStore\"")) << run.StateLines()[1];
        EXPECT_FALSE(Has(run.StateLines()[2], "Buy this product?")) << run.StateLines()[2];
        EXPECT_TRUE(Has(run.err, std::string("InAppBuyItem money_6000 ") +
                                     (c.buyCount ? "approved" : "declined") + " in the window"))
            << run.err;
        const std::string profile = Profile();
        EXPECT_EQ(JsonText(profile, "PAID_MONEY"), c.paid) << profile;
        EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), std::to_string(c.buyCount)) << profile;
    }
}

// While the store shows, neither a touch on the ranking screen's buttons beneath it nor the
// back key reach that screen; once it has closed, the back key does again (the exit popup).
TEST_F(StoreFlowTest, NothingBeneathTheStoreTakesATouchOrTheBackKey) {
    StartServer(ShippedCatalogue());
    const ScriptResult run = Run(flow_script::FirstStartToRanking() + kOpenStore +
                                 // Where the ranking screen's start button lies.
                                 "tap 360 95\n"
                                 "wait 2\n"
                                 "back\n"
                                 "wait 1\n"
                                 "state\n"
                                 "tapt 10\n"
                                 "wait 1\n"
                                 "back\n"
                                 "until PopupExit 10\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_TRUE(
        Has(run.StateLines()[1], "\"scene\":\"RankingScene\",\"popups\":[{\"name\":\"ItemStore\""))
        << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"popups\":[{\"name\":\"PopupExit\""))
        << run.StateLines()[2];
}

// On the ready screen the not-enough-money popup's yes opens the store; what is bought there
// joins the working money at once and is on the server before the game starts.
TEST_F(StoreFlowTest,
       TheReadyScreensNotEnoughMoneyPopupOpensTheStoreAndThePurchaseJoinsTheWorkingMoney) {
    StartServer(ShippedCatalogue());
    const ScriptResult run = Run(flow_script::FirstStartToRanking() +
                                 "tapw bt_start\n"
                                 "until ReadyGame 20\n"
                                 "wait 1\n"
                                 "tapw bt_item_0\n"
                                 "tapw bt_item_1\n"
                                 "state\n"
                                 "tapw bt_item_2\n"
                                 "until PopupClass 10\n"
                                 "tapw bt_ok\n"
                                 "until ItemStore 20\n"
                                 "wait 1\n"
                                 "tapt 101\n"
                                 "until ItemStore 20\n"
                                 "state\n"
                                 "tapt 10\n"
                                 "wait 1\n"
                                 "tapw bt_item_2\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_TRUE(Has(run.StateLines()[0], "\"slots\":[0,1,-1],\"workingMoney\":200"))
        << run.StateLines()[0];
    EXPECT_TRUE(Has(run.StateLines()[1], "{\"name\":\"ItemStore\"")) << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[1], "\"workingMoney\":1200")) << run.StateLines()[1];
    // The store has closed and the third item is bought with the new money.
    EXPECT_TRUE(Has(run.StateLines()[2], "\"popups\":[]")) << run.StateLines()[2];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"slots\":[0,1,2]")) << run.StateLines()[2];
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "PAID_MONEY"), "1000") << profile;
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "1000") << profile;
    EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), "1") << profile;
}

// The billing confirmed the purchase and the account update failed (a cut connection, a
// refusal, a reply lost after the server stored it): the credit waits in the settings store,
// and the next start settles it before anything else, once: it sends the credit when the
// server still holds the money it was added to, and sends nothing when the server holds the
// credit or moved on since (a save that spent some of it): sending then would credit twice.
// A third start finds nothing left to send.
TEST_F(StoreFlowTest, AConfirmedPurchaseWhoseUpdateFailedIsSettledAtTheNextStartOnce) {
    using Fault = BreakingProxy::Fault;
    struct Case {
        const char* name;
        Fault fault;
        const char* paidAfterFailure;  // what the server holds after the failed update
        const char* spentTo;           // a later save elsewhere leaves this much (or null)
        const char* paid;              // what the server holds after the next start
        const char* shown;             // the ranking screen's money then
    };
    const Case cases[] = {
        {"cut", Fault::Cut, "0", nullptr, "1000", "\"2,000\""},
        {"refused", Fault::Refuse, "0", nullptr, "1000", "\"2,000\""},
        {"reply lost", Fault::LoseReply, "1000", nullptr, "1000", "\"2,000\""},
        {"reply lost, then spent", Fault::LoseReply, "1000", "400", "400", "\"1,400\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh(ShippedCatalogue());
        BreakingProxy proxy(m_server->Port(), IsStoreUpdate);

        proxy.Break(c.fault);
        const ScriptResult failed = RunFrom(flow_script::FirstStartToRanking() + kOpenStore +
                                                "tapt 101\n"
                                                "until PopupClass 20\n"
                                                "state\n",
                                            proxy.Address(), "en");
        ASSERT_EQ(failed.exitCode, 0) << failed.err;
        ASSERT_EQ(failed.StateLines().size(), 2u);
        EXPECT_EQ(proxy.Broken(), 1);
        // The network popup over the store.
        EXPECT_TRUE(Has(failed.StateLines()[1], "{\"name\":\"PopupClass\",\"kind\":4}"))
            << failed.StateLines()[1];
        EXPECT_TRUE(Has(Settings(), "store_pending_credit")) << Settings();
        std::string profile = Profile();
        EXPECT_EQ(JsonText(profile, "PAID_MONEY"), c.paidAfterFailure) << profile;
        if (c.spentTo) {
            const std::string change =
                Cli(std::string("user-change --player ") + kPlayerId + " PAID_MONEY=" + c.spentTo);
            ASSERT_EQ(JsonText(change, "result_code"), "0000") << change;
        }

        // The next start reaches the server directly, its statistics too.
        const ScriptResult next = Run(kNextStartToRanking);
        ASSERT_EQ(next.exitCode, 0) << next.err;
        ASSERT_EQ(next.StateLines().size(), 2u);
        EXPECT_TRUE(Has(next.StateLines()[1], c.shown)) << next.StateLines()[1];
        profile = Profile();
        EXPECT_EQ(JsonText(profile, "PAID_MONEY"), c.paid) << profile;
        EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), "1") << profile;
        EXPECT_FALSE(Has(Settings(), "store_pending_credit")) << Settings();

        const ScriptResult third = Run(kNextStartToRanking);
        ASSERT_EQ(third.exitCode, 0) << third.err;
        profile = Profile();
        EXPECT_EQ(JsonText(profile, "PAID_MONEY"), c.paid) << profile;
        EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), "1") << profile;
        // Reported once, when the server held the credit.
        EXPECT_EQ(StoredPurchaseStatistics(), std::vector<long long>{1100});
    }
}

// The store's update goes out only once its pending credit is on disk, so a crash or a lost
// reply from then on always finds the credit at the next start: a relay in front of the real
// server reads the device's settings file at the moment the update arrives. A device whose
// settings cannot be written (a folder stands where the file should be) still sends the
// update: the billing has taken the money, and the server storing it is then its keeping.
TEST_F(StoreFlowTest, TheStoresUpdateGoesOutOnceItsPendingCreditIsOnDisk) {
    struct Case {
        const char* name;
        bool settingsWritable;
    };
    const Case cases[] = {{"settings written", true}, {"settings cannot be written", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh(ShippedCatalogue());
        const std::string settingsPath = Home() + "/settings.json";
        if (!c.settingsWritable) {
            std::filesystem::create_directories(settingsPath);
        }
        const quorvane::test::KeptOnArrivalRelay relay(m_server->Port(), settingsPath,
                                                       "store_pending_credit", IsStoreUpdate);
        const ScriptResult run = RunFrom(flow_script::FirstStartToRanking() + kOpenStore +
                                             "tapt 101\n"
                                             "wait 2\n"
                                             "state\n",
                                         "127.0.0.1:" + std::to_string(relay.Port()), "en");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(relay.Kept(), std::vector<bool>{c.settingsWritable});
        const std::string profile = Profile();
        EXPECT_EQ(JsonText(profile, "PAID_MONEY"), "1000") << profile;
        EXPECT_EQ(JsonText(profile, "ITEM_BUY_COUNT"), "1") << profile;
        if (c.settingsWritable) {
            EXPECT_FALSE(Has(Settings(), "store_pending_credit")) << Settings();
        } else {
            EXPECT_TRUE(Has(run.err, "could not be kept on disk")) << run.err;
            std::filesystem::remove_all(settingsPath);
        }
    }
}

}  // namespace
