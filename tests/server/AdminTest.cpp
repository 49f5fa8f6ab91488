/*
 * Runs the admin command in process on a temporary database and checks its exit code, its output
 * and what a freshly opened store then holds. The exit codes seen here are 0 for success, 1 when
 * the thing asked for does not exist and 2 for wrong usage. Admin() and Open() share one database
 * path, so data passes between command and store only through that file. Two further parts cover
 * the parsing of statistic datagrams and the seeding of a store from the catalogue.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ServerTestSupport.h"
#include "server/Admin.h"
#include "server/ServerCommandLine.h"
#include "server/Statistics.h"

using namespace server;

using namespace server_test;

namespace {

// The admin command works on the database file the server uses; each check reopens it, as
// a running server would see the change.
class AdminTest : public ::testing::Test {
protected:
    int Admin(std::vector<std::string> args) {
        // Both streams are emptied first, so out and err hold only the text of the latest call.
        out.str("");
        err.str("");
        // The database option goes in front of the command words, so the tests list only the
        // command itself.
        args.insert(args.begin(), {"--db", database});
        return RunAdmin(args, clock, out, err);
    }
    std::unique_ptr<SqliteStore> Open() {
        std::string error;
        // A test may open the store before any admin command has run, when the data directory
        // below the temporary one does not exist yet.
        EXPECT_TRUE(MakeParentDirectories(database));
        std::unique_ptr<SqliteStore> store = SqliteStore::Open(database, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // Must stay above database: members are initialised in order of declaration, and the path is
    // built from dir.
    quorvane::test::TempDir dir;
    std::string database = dir.Path() + "/data/server.db";
    // Fixed at a known Wednesday, so that weeks and dates in the output do not depend on the day
    // of the run.
    ManualClock clock{Wednesday()};
    std::ostringstream out, err;
};

TEST_F(AdminTest, NoticeSetShowAndClear) {
    ASSERT_EQ(Admin({"notice", "set", "--id", "42", "--type", "11", "--amount", "2", "--item", "3",
                     "--ko", "아이템 선물", "--en", "Item gift", "--until", "20141031"}),
              0)
        << err.str();
    std::optional<Notice> notice;
    // The store returned by Open() is a temporary that lives until the end of this statement, so
    // it is gone before the next admin command.
    ASSERT_EQ(Open()->CurrentNotice("ko", 20141001, &notice), StoreStatus::Ok);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->id, "42");
    EXPECT_EQ(notice->rewardType, "11");
    EXPECT_EQ(notice->itemNumber, 3);
    EXPECT_EQ(notice->textKo, "아이템 선물");
    // One day past --until. Finding no notice is not an error: the status is Ok and the optional
    // is emptied, even though it held a notice before.
    ASSERT_EQ(Open()->CurrentNotice("ko", 20141101, &notice), StoreStatus::Ok);
    EXPECT_FALSE(notice);

    ASSERT_EQ(Admin({"notice", "show"}), 0);
    EXPECT_NE(out.str().find("notice 42"), std::string::npos);
    ASSERT_EQ(Admin({"notice", "clear"}), 0);
    ASSERT_EQ(Open()->CurrentNotice("ko", 20141001, &notice), StoreStatus::Ok);
    EXPECT_FALSE(notice);
    // Nothing is left to clear, which is reported as a failure and not ignored.
    EXPECT_EQ(Admin({"notice", "clear"}), 1);
}

TEST_F(AdminTest, NoticeClearWithoutALanguageClearsTheNoticesOfEveryLanguage) {
    for (const char* lang : {"ko", "en"}) {
        // The language is added to the id so that the two notices are distinct, "7ko" and "7en".
        ASSERT_EQ(Admin({"notice", "set", "--id", std::string("7") + lang, "--lang", lang, "--ko",
                         "공지", "--en", "Notice"}),
                  0)
            << err.str();
    }
    // Without --lang a notice is stored for every language, under the scope "*".
    ASSERT_EQ(Admin({"notice", "set", "--id", "8", "--ko", "공지", "--en", "Notice"}), 0);
    // One language scope alone, and the every-language notice alone by its "*".
    ASSERT_EQ(Admin({"notice", "clear", "--lang", "en"}), 0) << err.str();
    ASSERT_EQ(Admin({"notice", "clear", "--lang", "*"}), 0) << err.str();
    std::vector<Notice> notices;
    ASSERT_EQ(Open()->ListNotices(&notices), StoreStatus::Ok);
    // Three notices less the "en" and "*" ones leave only "ko": clearing "*" removes the notice of
    // that scope, not the notices of all languages.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].language, "ko");

    // Adds a second notice so that the plain clear below has two scopes to empty, "ko" and "en",
    // which is the count it must print.
    ASSERT_EQ(Admin({"notice", "set", "--id", "9", "--lang", "en", "--ko", "a", "--en", "b"}), 0);
    ASSERT_EQ(Admin({"notice", "clear"}), 0) << err.str();
    EXPECT_EQ(out.str(), "2 notices cleared\n");
    ASSERT_EQ(Open()->ListNotices(&notices), StoreStatus::Ok);
    EXPECT_TRUE(notices.empty());
    // Also asks the way a client's language is looked up, so a notice missing from the list but
    // still served would be noticed.
    for (const char* lang : {"ko", "en"}) {
        std::optional<Notice> notice;
        ASSERT_EQ(Open()->CurrentNotice(lang, 20141001, &notice), StoreStatus::Ok);
        EXPECT_FALSE(notice) << lang;
    }
    EXPECT_EQ(Admin({"notice", "clear"}), 1);
    EXPECT_EQ(err.str(), "quorvane-server admin: there is no notice\n");
    ASSERT_EQ(Admin({"help"}), 0);
    EXPECT_NE(out.str().find("without --lang: the notices of every language"), std::string::npos);
}

TEST_F(AdminTest, RewardGrantReachesThePlayersPendingRewards) {
    // A grant needs an existing player, so one is inserted first. The unknown "ghost" at the end
    // gives exit code 1.
    ASSERT_EQ(Open()->InsertPlayer(NewPlayer{"P1", "4B696D", "ko", ""}, 20141001), StoreStatus::Ok);
    ASSERT_EQ(Admin({"reward", "grant", "P1", "--money", "1000", "--message", "보상"}), 0)
        << err.str();
    ASSERT_EQ(Admin({"reward", "grant", "P1", "--item", "4", "--count", "2"}), 0) << err.str();
    std::vector<Reward> rewards;
    ASSERT_EQ(Open()->PendingRewards("P1", &rewards), StoreStatus::Ok);
    // The rewards come back in the order they were granted. Money has type "01" with the sum in
    // amount; an item has type "02" with its number apart and the count in amount.
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].type, "01");
    EXPECT_EQ(rewards[0].amount, 1000);
    EXPECT_EQ(rewards[0].message, "보상");
    EXPECT_EQ(rewards[1].type, "02");
    EXPECT_EQ(rewards[1].itemNumber, 4);
    EXPECT_EQ(rewards[1].amount, 2);
    EXPECT_EQ(Admin({"reward", "grant", "ghost", "--money", "5"}), 1);
    EXPECT_NE(err.str().find("no player ghost"), std::string::npos);
}

TEST_F(AdminTest, VersionAcceptRefuseAndTheUnlistedRule) {
    ASSERT_EQ(Admin({"version", "refuse", "1.0"}), 0);
    ASSERT_EQ(Admin({"version", "accept", "2.0"}), 0);
    ASSERT_EQ(Admin({"version", "unlisted", "refuse"}), 0);
    std::unique_ptr<SqliteStore> store = Open();
    // Has three states: accepted, refused, or empty when the version is not listed. Comparing with
    // an optional that holds false therefore proves that 1.0 is really listed as refused.
    std::optional<bool> accepted;
    ASSERT_EQ(store->VersionAccepted("1.0", &accepted), StoreStatus::Ok);
    EXPECT_EQ(accepted, std::optional<bool>(false));
    ASSERT_EQ(store->VersionAccepted("2.0", &accepted), StoreStatus::Ok);
    EXPECT_EQ(accepted, std::optional<bool>(true));
    std::optional<std::string> unlisted;
    // The rule for versions not on the list is kept as a general setting, not as a version entry.
    ASSERT_EQ(store->GetSetting("unlisted_versions", &unlisted), StoreStatus::Ok);
    EXPECT_EQ(unlisted, std::optional<std::string>("refuse"));
    // The store opened above is still open here, so the command must also work while another
    // connection uses the file.
    ASSERT_EQ(Admin({"version", "list"}), 0);
    EXPECT_NE(out.str().find("1.0 refused"), std::string::npos);
}

TEST_F(AdminTest, PlayerAndRankingShow) {
    {
        // The inner scope closes the store before the commands below open the same file.
        std::unique_ptr<SqliteStore> store = Open();
        ASSERT_EQ(store->InsertPlayer(NewPlayer{"P1", Hex("Kim"), "ko", ""}, 20141001),
                  StoreStatus::Ok);
        ASSERT_EQ(store->SubmitScore(WeekKey(Wednesday()), "P1", Hex("Kim"), 777), StoreStatus::Ok);
    }
    ASSERT_EQ(Admin({"player", "show", "P1"}), 0) << err.str();
    // The name went in as hexadecimal digits and has to come out as readable text.
    EXPECT_NE(out.str().find("name Kim"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("this week's best 777"), std::string::npos) << out.str();
    ASSERT_EQ(Admin({"ranking", "show"}), 0);
    // Columns are rank, score and name, separated by tabs.
    EXPECT_NE(out.str().find("1\t777\tKim"), std::string::npos) << out.str();
    ASSERT_EQ(Admin({"ranking", "show", "last"}), 0);
    EXPECT_NE(out.str().find("0 entries"), std::string::npos) << out.str();
    // Any date selects its week. 5 October 2014 is a Sunday and belongs to the week that began on
    // Monday, 29 September, the same week as the clock's Wednesday.
    ASSERT_EQ(Admin({"ranking", "show", "20141005"}), 0);
    EXPECT_NE(out.str().find("week of 20140929: 1 entries"), std::string::npos) << out.str();
    EXPECT_EQ(Admin({"player", "show", "ghost"}), 1);
}

TEST_F(AdminTest, HelpPrintsTheUsageAlsoAfterTheDatabaseOption) {
    EXPECT_EQ(Admin({"help"}), 0);  // Admin() puts --db first
    // A backward search from position 0 can match only at the start. The usage asked for goes to
    // out, while usage after an error goes to err.
    EXPECT_EQ(out.str().rfind("usage:", 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST_F(AdminTest, BadArgumentsGiveUsageErrors) {
    // Each row breaks a rule in an otherwise plausible command: 31 days do not fit February, so
    // "20140231" is no date; type 11 lacks its --item; money and item exclude each other in one
    // grant; item number 10 is out of range. The empty row covers a call with nothing but the
    // database option.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"notice"},
        {"notice", "set", "--id", "1", "--ko", "a"},
        {"notice", "set", "--id", "1", "--ko", "a", "--en", "b", "--type", "07"},
        {"notice", "set", "--id", "1", "--ko", "a&b", "--en", "b"},
        {"notice", "set", "--id", "1", "--ko", "a", "--en", "b", "--from", "20140231"},
        {"notice", "set", "--id", "1", "--ko", "a", "--en", "b", "--type", "11", "--amount", "1"},
        {"reward", "grant", "P1"},
        {"reward", "grant", "P1", "--money", "-5"},
        {"reward", "grant", "P1", "--money", "5", "--item", "2"},
        {"reward", "grant", "P1", "--item", "10", "--count", "1"},
        {"version", "accept"},
        {"version", "unlisted", "maybe"},
        {"ranking", "show", "someday"},
        {"player", "show"},
        {"stats", "show", "--verbose", "1"},
        {"fly", "away"},
    };
    for (const auto& args : cases) {
        // The words are joined only to name the failing command in the message.
        std::string joined;
        for (const std::string& a : args) {
            joined += a + " ";
        }
        EXPECT_EQ(Admin(args), 2) << joined;
        EXPECT_NE(err.str().find("usage:"), std::string::npos) << joined;
    }
}

TEST(StatisticParseTest, DatagramsAreParsedByCodeAndMalformedOnesRefused) {
    const CivilTime now = Wednesday();
    // Thirteen fields: code, "0000", player, an eight-digit field, two numbers, items, client time
    // and five texts. The items field may be empty, as here.
    const std::string game =
        "8003&0000&P1&00000000&12345&62&&20141001093000&Android&4.4&Nexus&ko&20140926.1";
    std::optional<StatisticRecord> record = ParseStatistic(game, now);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->code, "8003");
    EXPECT_EQ(record->value1, 12345);
    EXPECT_EQ(record->value2, 62);
    EXPECT_EQ(record->clientTime, "20141001093000");
    // The five closing '&' are five empty texts, so the field count is still thirteen and the
    // record is accepted.
    record = ParseStatistic("8002&0000&P1&00000000&0&0&00020005&20141001093000&&&&&", now);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->items, "00020005");
    // For code 8101 everything between the player and the final '&' is one text, so an '&' inside
    // it is kept and only the last one is removed.
    record = ParseStatistic("8101&0000&P1&9998&Receipt Number (a&b) Buy Item (0001)&", now);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text, "9998&Receipt Number (a&b) Buy Item (0001)");

    // Each entry fails on one point, among them an unknown code, a second field other than "0000",
    // a number with a letter, an items text of three characters, a client time of ten digits, and
    // only twelve fields. For 8101 the closing '&' is required, and a two-digit number in place of
    // "9998" is refused.
    const char* malformed[] = {
        "",
        "8003",
        "8003&0000&P1",
        "8009&0000&P1&00000000&0&0&&20141001093000&a&b&c&d&e",
        "8003&1111&P1&00000000&0&0&&20141001093000&a&b&c&d&e",
        "8003&0000&P1&00000000&x&0&&20141001093000&a&b&c&d&e",
        "8003&0000&P1&00000000&0&0&123&20141001093000&a&b&c&d&e",
        "8003&0000&P1&00000000&0&0&&2014100109&a&b&c&d&e",
        "8003&0000&P1&00000000&0&0&&20141001093000&a&b&c&d",
        "8101&0000&P1&9998&text",
        "8101&0000&P1&98&text&",
    };
    for (const char* datagram : malformed) {
        EXPECT_FALSE(ParseStatistic(datagram, now)) << datagram;
    }
    EXPECT_FALSE(ParseStatistic(std::string(3000, '8'), now));
}

}  // namespace

namespace {

TEST_F(AdminTest, SeedingFromTheCatalogueKeepsWhatTheOperatorSetFirstAndHappensOnce) {
    // The operator's notice and version decision are stored before the first seeding, which must
    // leave both as they are.
    ASSERT_EQ(Admin({"notice", "set", "--id", "900", "--ko", "운영 공지", "--en", "Ops"}), 0);
    ASSERT_EQ(Admin({"version", "refuse", "20140926.1"}), 0);
    std::string error;
    const std::optional<Catalogue> catalogue = LoadCatalogueFile(DefaultCataloguePath(), &error);
    ASSERT_TRUE(catalogue) << error;
    {
        // Scoped so that this store is closed before the admin command below clears the notice.
        std::unique_ptr<SqliteStore> store = Open();
        ASSERT_TRUE(SeedStoreFromCatalogue(*store, *catalogue, &error)) << error;
        std::optional<Notice> notice;
        ASSERT_EQ(store->CurrentNotice("ko", 20141001, &notice), StoreStatus::Ok);
        EXPECT_EQ(notice->id, "900");
        std::optional<bool> accepted;
        ASSERT_EQ(store->VersionAccepted("20140926.1", &accepted), StoreStatus::Ok);
        EXPECT_EQ(accepted, std::optional<bool>(false));
    }
    // Cleared afterwards, the notice does not come back with the next start.
    ASSERT_EQ(Admin({"notice", "clear"}), 0);
    // Opening and seeding again stands for a second server start. The empty notice table alone
    // must not cause another seeding, or a notice the operator removed would return.
    std::unique_ptr<SqliteStore> store = Open();
    ASSERT_TRUE(SeedStoreFromCatalogue(*store, *catalogue, &error)) << error;
    std::optional<Notice> notice;
    ASSERT_EQ(store->CurrentNotice("ko", 20141001, &notice), StoreStatus::Ok);
    EXPECT_FALSE(notice);
}

}  // namespace
