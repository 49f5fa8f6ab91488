/*
 * Drives the account requests of the server through the helpers of HandlerFixture and checks the
 * replies, whose fields are separated by '&' and start with a result code. Each test runs once for
 * every store kind, so all stores must behave alike. Insert creates a profile, Change writes
 * selected keys and Query reads the whole back, which is how a test sees what was stored. The
 * day-dependent rules are reached by moving the fixture's clock, not by waiting.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/ProfileKeys.h"

using namespace server;

using namespace server_test;

namespace {

// Reply field of a profile key, from the key table the client shares with us by protocol.
int FieldOf(const char* key) {
    std::size_t count = 0;
    return GetProfileKeys(&count)[FindProfileKey(key)].replyField;
}

class AccountHandlerTest : public HandlerFixture {};

INSTANTIATE_TEST_SUITE_P(Stores, AccountHandlerTest, AllStoreKinds(), StoreKindName);

TEST_P(AccountHandlerTest, NewProfileQueriesAsThirtyFourFieldsOfDefaults) {
    ASSERT_EQ(Insert("P1", "4B696D"), "0000&0");
    const std::vector<std::string> reply = Query("P1");
    // The size is checked with ASSERT_ because the lines below index into the reply.
    ASSERT_EQ(reply.size(), 34u);
    EXPECT_EQ(reply[0], "0000");
    EXPECT_EQ(reply[2], "20141001093000");
    EXPECT_EQ(reply[3], "4B696D");
    EXPECT_EQ(reply[FieldOf("USER_LEVEL=")], "1");
    EXPECT_EQ(reply[FieldOf("FREE_MONEY=")], "0");
    EXPECT_EQ(reply[FieldOf("IL_IS_COMPENSATE=")], "0");
    EXPECT_EQ(reply[FieldOf("WEEK_HIGH_JUMSU_DT=")], "");
    // Fields 19 to 27 are the nine item counts, each starting at 0.
    for (int item = 19; item <= 27; ++item) {
        EXPECT_EQ(reply[static_cast<std::size_t>(item)], "0") << "item field " << item;
    }
}

TEST_P(AccountHandlerTest, SecondInsertIsRefusedAndKeepsTheFirstProfile) {
    ASSERT_EQ(Insert("P1", "4B696D"), "0000&0");
    // Changes a value before the second insert, so that a profile replaced or reset by it would
    // show in the money as well as in the name.
    ASSERT_EQ(Change("P1", "FREE_MONEY=1500&"), "0000&0");
    EXPECT_EQ(Insert("P1", "4C6565"), "9905&0");
    const std::vector<std::string> reply = Query("P1");
    EXPECT_EQ(reply[3], "4B696D");
    EXPECT_EQ(reply[FieldOf("FREE_MONEY=")], "1500");
}

TEST_P(AccountHandlerTest, QueryAndChangeOfAnUnknownPlayerAreRefused) {
    EXPECT_EQ(Query("nobody")[0], "9904");
    EXPECT_EQ(Change("nobody", "FREE_MONEY=1&"), "9904&0");
}

TEST_P(AccountHandlerTest, ChangeStoresOnlyTheKeysSent) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    ASSERT_EQ(Change("P1", "FREE_MONEY=1500&ITEM3=2&ADD_LV_2=4&GCM_ID=push-123&"), "0000&0");
    // A second change with a different key must leave the values of the first one in place.
    ASSERT_EQ(Change("P1", "PAID_MONEY=70&"), "0000&0");
    const std::vector<std::string> reply = Query("P1");
    EXPECT_EQ(reply[FieldOf("FREE_MONEY=")], "1500");
    EXPECT_EQ(reply[FieldOf("PAID_MONEY=")], "70");
    EXPECT_EQ(reply[FieldOf("ITEM3=")], "2");
    EXPECT_EQ(reply[FieldOf("ITEM4=")], "0");
    EXPECT_EQ(reply[FieldOf("ADD_LV_2=")], "4");
    EXPECT_EQ(reply[FieldOf("GCM_ID=")], "push-123");
    EXPECT_EQ(reply[FieldOf("USER_LEVEL=")], "1");
}

TEST_P(AccountHandlerTest, ChangeWithNoKeysIsAcceptedAndChangesNothing) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    const std::vector<std::string> before = Query("P1");
    // An empty key list is a valid request, not a malformed one.
    EXPECT_EQ(Change("P1", ""), "0000&0");
    EXPECT_EQ(Query("P1"), before);
}

TEST_P(AccountHandlerTest, InvalidChangesAreRefusedWholeAndStoreNothing) {
    struct Case {
        const char* keys;
        const char* result;
    } cases[] = {
        {"FREE_MONEY=12a&", "9903"},
        {"FREE_MONEY=-1&", "9903"},
        {"FREE_MONEY=2147483648&", "9903"},
        {"FREE_MONEY=&", "9903"},
        {"FREE_MONEY= 5&", "9903"},
        {"NOT_A_KEY=5&", "9908"},
        {"free_money=5&", "9908"},
        {"FREE_MONEY&", "9908"},
        {"PLAY_COUNT=3&USER_LEVEL=x&", "9903"},
    };
    ASSERT_EQ(Insert("P1"), "0000&0");
    for (const Case& c : cases) {
        EXPECT_EQ(Fields(Change("P1", c.keys))[0], c.result) << c.keys;
    }
    const std::vector<std::string> reply = Query("P1");
    EXPECT_EQ(reply[FieldOf("FREE_MONEY=")], "0");
    // PLAY_COUNT=3 was valid by itself and came first, so a 0 here proves that nothing is written
    // until all keys have passed.
    EXPECT_EQ(reply[FieldOf("PLAY_COUNT=")], "0");
    EXPECT_EQ(Change("P1", "FREE_MONEY=2147483647&"), "0000&0");
    EXPECT_EQ(Query("P1")[FieldOf("FREE_MONEY=")], "2147483647");
}

TEST_P(AccountHandlerTest, KeysTheServerKeepsAreNotTakenFromTheClient) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    // These keys are accepted without an error but their values are dropped, so the request
    // succeeds and the profile still shows the server's own count and date.
    ASSERT_EQ(Change("P1", "CONTINUE_DAYS=99&SAVED_DAYS=99&LAST_USE_DATE=20991231&"), "0000&0");
    const std::vector<std::string> reply = Query("P1");
    EXPECT_EQ(reply[FieldOf("CONTINUE_DAYS=")], "1");
    EXPECT_EQ(reply[FieldOf("SAVED_DAYS=")], "1");
    EXPECT_EQ(reply[FieldOf("LAST_USE_DATE=")], "20141001");
}

TEST_P(AccountHandlerTest, AttendanceFlagClearsAtTheFirstQueryOfANewDayOnly) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    ASSERT_EQ(Change("P1", "IL_IS_COMPENSATE=1&"), "0000&0");
    EXPECT_EQ(Query("P1")[FieldOf("IL_IS_COMPENSATE=")], "1");

    // The last second of the same day: the flag depends on the calendar date, not on hours passed.
    clock.Set(CivilTime{2014, 10, 1, 23, 59, 59});
    EXPECT_EQ(Query("P1")[FieldOf("IL_IS_COMPENSATE=")], "1");

    clock.Set(CivilTime{2014, 10, 2, 0, 0, 0});
    // This first query of the day does the update itself: it clears the flag, raises both counters
    // and moves the date. Repeating it would find the day already counted.
    std::vector<std::string> nextDay = Query("P1");
    EXPECT_EQ(nextDay[FieldOf("IL_IS_COMPENSATE=")], "0");
    EXPECT_EQ(nextDay[FieldOf("CONTINUE_DAYS=")], "2");
    EXPECT_EQ(nextDay[FieldOf("SAVED_DAYS=")], "2");
    EXPECT_EQ(nextDay[FieldOf("LAST_USE_DATE=")], "20141002");

    // The client grants the day's reward and marks it; later queries that day keep it.
    ASSERT_EQ(Change("P1", "IL_IS_COMPENSATE=1&"), "0000&0");
    EXPECT_EQ(Query("P1")[FieldOf("IL_IS_COMPENSATE=")], "1");

    // A day skipped breaks the run of consecutive days but counts as a day of use.
    clock.Set(CivilTime{2014, 10, 4, 8, 0, 0});
    nextDay = Query("P1");
    EXPECT_EQ(nextDay[FieldOf("IL_IS_COMPENSATE=")], "0");
    EXPECT_EQ(nextDay[FieldOf("CONTINUE_DAYS=")], "1");
    // Used on the 1st, 2nd and 4th: three days in all, but the current run is only one day long.
    EXPECT_EQ(nextDay[FieldOf("SAVED_DAYS=")], "3");
}

TEST_P(AccountHandlerTest, LongIdsAndSqlMetacharactersAreStoredVerbatimWithoutEffect) {
    const std::string longId = std::string(300, 'x') + "'\"; DROP TABLE players; --";
    const std::string ids[] = {
        longId,
        "P1' OR '1'='1",
        "%_*?\\",
        "Robert'); DELETE FROM players WHERE ('1'='1",
    };
    ASSERT_EQ(Insert("bystander"), "0000&0");
    ASSERT_EQ(Change("bystander", "FREE_MONEY=7&"), "0000&0");
    int money = 100;
    // Everything is written before anything is read, with a different amount for each id (100 to
    // 103), so an id that was cut short or matched another row would show a wrong amount below.
    for (const std::string& id : ids) {
        ASSERT_EQ(Insert(id), "0000&0") << id;
        ASSERT_EQ(Change(id, "FREE_MONEY=" + std::to_string(money) + "&"), "0000&0") << id;
        ++money;
    }
    money = 100;
    for (const std::string& id : ids) {
        Profile profile;
        // Reads the store directly, since the query reply is not compared for the id here.
        ASSERT_EQ(store->LoadPlayer(id, &profile), StoreStatus::Ok) << id;
        EXPECT_EQ(profile.id, id);
        EXPECT_EQ(Query(id)[FieldOf("FREE_MONEY=")], std::to_string(money++)) << id;
    }
    EXPECT_EQ(Query("bystander")[FieldOf("FREE_MONEY=")], "7");
    EXPECT_EQ(Query("P1")[0], "9904");  // the quote did not widen the match
}

TEST_P(AccountHandlerTest, TimeQueryAnswersTheServerStamp) {
    EXPECT_EQ(Send("0299&0000&P1&"), "0000&0&20141001093000");
    EXPECT_EQ(Send("0299&0000&&"), "0000&0&20141001093000");  // no account needed
    // An id with a control character must not get the success code. Searching backwards from
    // position 0 tests the prefix only.
    EXPECT_NE(Send("0299&0000&P\x01&").rfind("0000", 0), 0u);
}

TEST_P(AccountHandlerTest, WeeklyBestInTheProfileIsThisWeeksRankingScore) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    ASSERT_EQ(Fields(Submit("P1", "4B696D", 1234))[0], "0000");
    EXPECT_EQ(Query("P1")[FieldOf("WEEK_HIGH_JUMSU_DT=")], "1234");
    // Seven full days always reach the next ranking week, whatever the weekday. The field then
    // turns empty rather than 0, as there is no score yet.
    clock.Advance(7 * 86400);
    EXPECT_EQ(Query("P1")[FieldOf("WEEK_HIGH_JUMSU_DT=")], "");
}

TEST_P(AccountHandlerTest, OverlongNamesAreCutAtACharacterBoundary) {
    // 40 three-byte characters: 240 hexadecimal digits.
    std::string name;
    for (int i = 0; i < 40; ++i) {
        name += "\xEB\xB3\x84";
    }
    ASSERT_EQ(Insert("P1", Hex(name)), "0000&0");
    const std::string stored = Query("P1")[3];
    // 96 digits are 48 bytes, room for 16 of these characters. Each takes 6 digits, so a length
    // that is not a multiple of 6 would mean a character cut in half.
    EXPECT_LE(stored.size(), 96u);
    EXPECT_EQ(stored.size() % 6, 0u);  // whole characters only
    EXPECT_EQ(stored, Hex(name).substr(0, stored.size()));
}

}  // namespace
