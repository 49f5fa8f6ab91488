/*
 * Runs the weekly ranking through whole requests and replies, once for each store kind. Players
 * are inserted and given scores by request, the list codes are then queried, and the replies are
 * decoded into short "name^rank^score" texts to compare. The fixture's clock decides which week a
 * score belongs to, so a test that crosses a week's end sets the clock before it submits anything.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

using namespace server_test;

using namespace server;

namespace {

class RankingHandlerTest : public HandlerFixture {
protected:
    // The name sent is the hexadecimal of the id, so a decoded entry shows the id itself. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void Player(const std::string& id, int score) {
        ASSERT_EQ(Insert(id, Hex(id)), "0000&0");
        ASSERT_EQ(Fields(Submit(id, Hex(id), score))[0], "0000");
    }
    std::vector<std::string> Query(const std::string& code, const std::string& id) {
        return SendFields(code + "&0000&" + id + "&&00000000&&");
    }
    // "name^rank^score" of each entry from field 3 on, the names decoded.
    std::vector<std::string> Entries(const std::vector<std::string>& reply) {
        std::vector<std::string> entries;
        // Three fields come before the entries, the third being the server's time. A reply of
        // exactly three fields is therefore an empty list.
        for (std::size_t i = 3; i < reply.size(); ++i) {
            std::vector<std::string> sub = SubFields(reply[i]);
            EXPECT_EQ(sub.size(), 3u) << reply[i];
            std::string name;
            // Two digits make one character: "616D79" gives 61, 6D, 79, which is "amy". An empty
            // name skips the loop, so a place with nobody in it stays "^^".
            for (std::size_t at = 0; at + 1 < sub[0].size(); at += 2) {
                name += static_cast<char>(std::stoi(sub[0].substr(at, 2), nullptr, 16));
            }
            entries.push_back(name + "^" + sub[1] + "^" + sub[2]);
        }
        return entries;
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, RankingHandlerTest, AllStoreKinds(), StoreKindName);

TEST_P(RankingHandlerTest, UpdateKeepsTheBestScoreOfTheWeek) {
    Player("amy", 500);
    // A lower score is still answered with success; only the list shows that 500 was kept.
    EXPECT_EQ(Submit("amy", Hex("amy"), 300), "0000&0&20141001093000");
    EXPECT_EQ(Entries(Query("0101", "amy")), (std::vector<std::string>{"amy^1^500"}));
    ASSERT_EQ(Fields(Submit("amy", Hex("amy"), 900))[0], "0000");
    EXPECT_EQ(Entries(Query("0101", "amy")), (std::vector<std::string>{"amy^1^900"}));
}

TEST_P(RankingHandlerTest, UpdateOfAnUnknownPlayerOrABadScoreIsRefused) {
    EXPECT_EQ(Submit("ghost", Hex("ghost"), 10), "9904&0");
    ASSERT_EQ(Insert("amy"), "0000&0");
    EXPECT_EQ(Send(Enciphered("0199", "0000&amy&616D79&00000000&-5&")), "9903&0");
    // The score is valid here; the lower-case digits in the name cause the refusal.
    EXPECT_EQ(Send(Enciphered("0199", "0000&amy&616d79&00000000&5&")), "9903&0");
    EXPECT_EQ(Query("0101", "amy").size(), 3u);
}

TEST_P(RankingHandlerTest, TiesAreOrderedByWhoReachedTheScoreFirst) {
    Player("first", 700);
    Player("second", 700);
    Player("third", 800);
    // Raising an earlier score to the tie puts that player behind those already there.
    ASSERT_EQ(Insert("late", Hex("late")), "0000&0");
    ASSERT_EQ(Fields(Submit("late", Hex("late"), 100))[0], "0000");
    ASSERT_EQ(Fields(Submit("late", Hex("late"), 700))[0], "0000");
    // A lower or equal resubmission does not move anyone.
    ASSERT_EQ(Fields(Submit("first", Hex("first"), 700))[0], "0000");
    // Equal scores do not share a rank: the three at 700 take 2, 3 and 4.
    EXPECT_EQ(
        Entries(Query("0101", "first")),
        (std::vector<std::string>{"third^1^800", "first^2^700", "second^3^700", "late^4^700"}));
}

TEST_P(RankingHandlerTest, WholeListHoldsTheTopFifty) {
    for (int i = 0; i < 60; ++i) {
        Player("p" + std::to_string(i), 1000 + i);
    }
    // Scores run from 1000 to 1059, so fiftieth place is 1059 - 49 = 1010, held by p10. The asking
    // player, p0, is outside the list.
    const std::vector<std::string> entries = Entries(Query("0101", "p0"));
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.front(), "p59^1^1059");
    EXPECT_EQ(entries.back(), "p10^50^1010");
}

TEST_P(RankingHandlerTest, NeighbourhoodIsOwnAboveAndBelowWithEmptyFieldsWhereNobodyIs) {
    Player("top", 900);
    Player("mid", 500);
    Player("low", 100);
    struct Case {
        const char* id;
        std::vector<std::string> expected;
    } cases[] = {
        {"mid", {"mid^2^500", "top^1^900", "low^3^100"}},
        {"top", {"top^1^900", "^^", "mid^2^500"}},
        {"low", {"low^3^100", "mid^2^500", "^^"}},
    };
    // The order is own, above, below, and an empty place keeps its field so the others do not
    // shift.
    for (const Case& c : cases) {
        EXPECT_EQ(Entries(Query("0103", c.id)), c.expected) << c.id;
    }
}

TEST_P(RankingHandlerTest, NeighbourhoodOfAPlayerWithoutAScoreHasAnEmptyRank) {
    Player("top", 900);
    ASSERT_EQ(Insert("new", Hex("new")), "0000&0");
    const std::vector<std::string> reply = Query("0103", "new");
    ASSERT_EQ(reply.size(), 6u);
    // The player's name is still given, but without a score nobody counts as above or below, not
    // even "top".
    EXPECT_EQ(reply[3], Hex("new") + "^^");
    EXPECT_EQ(reply[4], "^^");
    EXPECT_EQ(reply[5], "^^");
}

TEST_P(RankingHandlerTest, TheWeekRunsFromMondayToSundayAndLastWeekFollowsIt) {
    clock.Set(CivilTime{2014, 10, 5, 23, 59, 59});  // Sunday, last second of the week
    Player("amy", 400);
    Player("bob", 600);
    EXPECT_EQ(Query("0101", "amy")[2], "20141005235959");
    EXPECT_EQ(Entries(Query("0101", "amy")).size(), 2u);

    clock.Advance(1);  // Monday 00:00:00: a new week
    EXPECT_EQ(Query("0101", "amy").size(), 3u);
    EXPECT_EQ(Entries(Query("0181", "amy")), (std::vector<std::string>{"bob^1^600", "amy^2^400"}));
    EXPECT_EQ(Entries(Query("0183", "amy")),
              (std::vector<std::string>{"amy^2^400", "bob^1^600", "^^"}));

    // 50 is below last week's 400 but is taken, because the best is kept per week.
    ASSERT_EQ(Fields(Submit("amy", Hex("amy"), 50))[0], "0000");
    EXPECT_EQ(Entries(Query("0101", "amy")), (std::vector<std::string>{"amy^1^50"}));
    EXPECT_EQ(Entries(Query("0103", "amy")), (std::vector<std::string>{"amy^1^50", "^^", "^^"}));
    // Last week's list is unchanged by this week's score.
    EXPECT_EQ(Entries(Query("0181", "amy")), (std::vector<std::string>{"bob^1^600", "amy^2^400"}));

    // Monday 6 October becomes Monday 13 October, so "last week" is now the one where amy has 50.
    clock.Advance(7 * 86400);  // two weeks on, the first week is no longer "last week"
    EXPECT_EQ(Entries(Query("0181", "amy")), (std::vector<std::string>{"amy^1^50"}));
}

TEST_P(RankingHandlerTest, AQueryCarryingTheLastUpdatesNameAndScoreIsAccepted) {
    Player("amy", 400);
    EXPECT_EQ(SendFields("0103&0000&amy&" + Hex("amy") + "&00000000&400&")[3],
              Hex("amy") + "^1^400");
}

}  // namespace
