// A player's place in a week: the store answers it from its rank index for the two newest
// weeks and by counting in the table for older ones, and both must agree with the ranking's
// order (higher score first, then whoever reached the score first) through new bests, equal
// scores, new weeks and a restart that rebuilds the index from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "server/store/WeekRankIndex.h"

using namespace server;

namespace {

constexpr int kWeeks[] = {20141006, 20141013, 20141020};

// The ranking worked out by hand: every week's best score of each player and the order in
// which each best was reached.
class ReferenceRanking {
public:
    void Submit(int week, const std::string& id, std::int64_t score) {
        auto& entry = m_weeks[week][id];
        if (entry.reached == 0 || score > entry.score) {
            entry = {score, ++m_reached};
        }
    }
    std::int64_t RankOf(int week, const std::string& id) const {
        const auto& players = m_weeks.at(week);
        const WeekRankIndex::Entry own = players.at(id);
        std::int64_t ahead = 0;
        for (const auto& [other, entry] : players) {
            if (entry.score > own.score ||
                (entry.score == own.score && entry.reached < own.reached)) {
                ++ahead;
            }
        }
        return ahead + 1;
    }
    const std::map<std::string, WeekRankIndex::Entry>& Players(int week) const {
        return m_weeks.at(week);
    }

private:
    std::map<int, std::map<std::string, WeekRankIndex::Entry>> m_weeks;
    std::int64_t m_reached = 0;
};

void ExpectRanksAgree(Store& store, const ReferenceRanking& reference, int week) {
    for (const auto& [id, entry] : reference.Players(week)) {
        Neighbourhood around;
        ASSERT_EQ(store.NeighbourhoodOf(week, id, &around), StoreStatus::Ok);
        ASSERT_TRUE(around.own) << id;
        EXPECT_EQ(around.own->rank, reference.RankOf(week, id)) << "week " << week << ", " << id;
        EXPECT_EQ(around.own->score, entry.score) << id;
        if (around.above) {
            EXPECT_EQ(around.above->rank, around.own->rank - 1);
        }
    }
    // The whole list is the same order: each entry's score is the reference's at its rank.
    std::vector<RankEntry> top;
    ASSERT_EQ(store.TopScores(week, 50, &top), StoreStatus::Ok);
    std::map<std::int64_t, std::int64_t> scoreAtRank;
    for (const auto& [id, entry] : reference.Players(week)) {
        scoreAtRank[reference.RankOf(week, id)] = entry.score;
    }
    ASSERT_EQ(top.size(), std::min<std::size_t>(50, scoreAtRank.size()));
    for (const RankEntry& entry : top) {
        EXPECT_EQ(entry.score, scoreAtRank[entry.rank])
            << "week " << week << " rank " << entry.rank;
    }
}

class WeekPlaceTest : public ::testing::TestWithParam<server_test::StoreKind> {};

INSTANTIATE_TEST_SUITE_P(Stores, WeekPlaceTest, server_test::AllStoreKinds(),
                         server_test::StoreKindName);

TEST_P(WeekPlaceTest, EveryPlaceFollowsTheRankingOrderThroughNewWeeksAndARestart) {
    server_test::StoreUnderTest backing(GetParam());
    QUORVANE_SKIP_WITHOUT_SERVERS(backing);
    std::string error;
    std::unique_ptr<Store> store = backing.Open(&error);
    ASSERT_TRUE(store) << error;
    std::vector<std::string> players;
    for (int i = 0; i < 40; ++i) {
        players.push_back("P" + std::to_string(i));
        ASSERT_EQ(store->InsertPlayer(NewPlayer{players.back(), "4E", "ko", ""}, 20141006),
                  StoreStatus::Ok);
    }
    // Few distinct scores, so that equal scores (ordered by who reached them first) abound,
    // and lower scores after a best, which change nothing.
    ReferenceRanking reference;
    std::mt19937 random(1225);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(players.size()) - 1);
    std::uniform_int_distribution<int> score(1, 12);
    for (int week : kWeeks) {
        for (int i = 0; i < 300; ++i) {
            const std::string& id = players[static_cast<std::size_t>(pick(random))];
            const std::int64_t points = score(random) * 100;
            ASSERT_EQ(store->SubmitScore(week, id, "4E", points), StoreStatus::Ok);
            reference.Submit(week, id, points);
        }
        ExpectRanksAgree(*store, reference, week);
    }
    // The oldest week is past what the index keeps: counted in the table, the same places.
    ExpectRanksAgree(*store, reference, kWeeks[0]);

    // A restart rebuilds the index (or the Redis copy) from the table.
    store.reset();
    store = backing.Open(&error);
    ASSERT_TRUE(store) << error;
    for (int week : kWeeks) {
        ExpectRanksAgree(*store, reference, week);
    }
    ASSERT_EQ(store->SubmitScore(kWeeks[2], players[0], "4E", 5000), StoreStatus::Ok);
    reference.Submit(kWeeks[2], players[0], 5000);
    ExpectRanksAgree(*store, reference, kWeeks[2]);
}

TEST(WeekRankTest, TheIndexKeepsTheTwoNewestWeeksAndKnowsANewWeekIsEmpty) {
    WeekRankIndex index;
    index.Add(20141006, {500, 1});
    index.Add(20141013, {500, 2});
    index.Add(20141013, {900, 3});
    EXPECT_EQ(index.CountAhead(20141013, {500, 2}), 1);
    EXPECT_EQ(index.CountAhead(20141013, {500, 4}), 2);  // equal, reached later: behind
    EXPECT_EQ(index.CountAhead(20141006, {400, 5}), 1);
    EXPECT_EQ(index.CountAhead(20141020, {100, 6}), 0);  // a week nobody entered yet

    // A new week pushes the oldest out; a write to a week out of the index is not kept.
    index.Replace(20141020, std::nullopt, {700, 7});
    EXPECT_EQ(index.CountAhead(20141006, {400, 5}), std::nullopt);
    index.Replace(20141006, std::nullopt, {999, 8});
    EXPECT_EQ(index.CountAhead(20141006, {400, 5}), std::nullopt);
    EXPECT_EQ(index.CountAhead(20141020, {100, 9}), 1);

    // A new best takes the place of the player's previous entry.
    index.Replace(20141013, WeekRankIndex::Entry{500, 2}, {1000, 10});
    EXPECT_EQ(index.CountAhead(20141013, {900, 3}), 1);
    EXPECT_EQ(index.CountAhead(20141013, {1, 11}), 2);
}

}  // namespace
