// The weekly places in Redis: that they are answered from Redis when it holds the week,
// that its members order exactly as the ranking does, that a late write never moves a
// player back, and that an emptied Redis loses nothing.
#include <gtest/gtest.h>
#include <poll.h>

#include "ServerTestSupport.h"

using namespace server;
using namespace server_test;

namespace {

constexpr int kWeek = 20140929;

class RedisRankingTest : public ::testing::Test {
protected:
    void SetUp() override {
        backing = std::make_unique<StoreUnderTest>(StoreKind::PostgresRedis);
        QUORVANE_SKIP_WITHOUT_SERVERS(*backing);
        std::string error;
        std::unique_ptr<Store> opened = backing->Open(&error);
        ASSERT_TRUE(opened) << error;
        store.reset(static_cast<PostgresStore*>(opened.release()));
        for (const auto& [id, score] : std::vector<std::pair<std::string, int>>{
                 {"amy", 500}, {"bob", 700}, {"cid", 500}, {"dan", 900}}) {
            ASSERT_EQ(store->InsertPlayer(NewPlayer{id, id, "ko", ""}, 20141001), StoreStatus::Ok);
            ASSERT_EQ(store->SubmitScore(kWeek, id, id, score), StoreStatus::Ok);
        }
    }
    void TearDown() override {
        store.reset();
        backing.reset();
    }
    std::string Key(const char* part) const {
        return "quorvane:{week:" + std::to_string(kWeek) + "}:" + part;
    }
    std::vector<std::string> TopText() {
        std::vector<RankEntry> top;
        EXPECT_EQ(store->TopScores(kWeek, 50, &top), StoreStatus::Ok);
        std::vector<std::string> text;
        for (const RankEntry& entry : top) {
            text.push_back(entry.name + "^" + std::to_string(entry.rank) + "^" +
                           std::to_string(entry.score));
        }
        return text;
    }

    std::unique_ptr<StoreUnderTest> backing;
    std::unique_ptr<PostgresStore> store;
};

TEST_F(RedisRankingTest, PlacesComeFromRedisWhileItHoldsTheWeekAndARebuildRestoresThem) {
    const std::vector<std::string> expected = {"dan^1^900", "bob^2^700", "amy^3^500", "cid^4^500"};
    EXPECT_EQ(TopText(), expected);
    EXPECT_EQ(backing->Redis()->Command({"ZCARD", Key("set")}), std::optional<std::string>("4"));
    // Redis changed behind the store's back shows in the answers: they are Redis's.
    const std::string cid = backing->Redis()->Command({"HGET", Key("members"), "cid"}).value_or("");
    ASSERT_FALSE(cid.empty());
    ASSERT_EQ(backing->Redis()->Command({"ZADD", Key("set"), "XX", "1000", cid}),
              std::optional<std::string>("0"));
    EXPECT_EQ(TopText()[0], "cid^1^1000");
    // The neighbourhood too, but only for the member the table names (cid's score there
    // is 500, so its own place is asked of the table).
    Neighbourhood around;
    ASSERT_EQ(store->NeighbourhoodOf(kWeek, "bob", &around), StoreStatus::Ok);
    ASSERT_TRUE(around.own && around.above);
    EXPECT_EQ(around.own->rank, 3);
    EXPECT_EQ(around.above->name, "dan");
    // A rebuild puts back what the table holds.
    std::string error;
    ASSERT_TRUE(store->RebuildRanking(kWeek, &error)) << error;
    EXPECT_EQ(TopText(), expected);
}

TEST_F(RedisRankingTest, MembersOrderEqualScoresByWhoReachedThemFirst) {
    // Descending bytewise order of the members is ascending order of reaching.
    EXPECT_GT(RedisRanking::MemberText(1, "zed"), RedisRanking::MemberText(2, "amy"));
    EXPECT_GT(RedisRanking::MemberText(99, "a"), RedisRanking::MemberText(100, "a"));
    EXPECT_EQ(RedisRanking::MemberText(1, "amy").size(), 18u + 1 + 3);
    // amy reached 500 before cid, and keeps her place when cid's name changes.
    ASSERT_EQ(store->SubmitScore(kWeek, "cid", "cid2", 400), StoreStatus::Ok);
    Neighbourhood around;
    ASSERT_EQ(store->NeighbourhoodOf(kWeek, "cid", &around), StoreStatus::Ok);
    ASSERT_TRUE(around.own && around.above);
    EXPECT_EQ(around.own->rank, 4);
    EXPECT_EQ(around.own->name, "cid2");
    EXPECT_EQ(around.above->name, "amy");
    EXPECT_FALSE(around.below);
}

TEST_F(RedisRankingTest, ALateWriteNeverMovesAPlayerBack) {
    RedisTarget target;
    target.port = backing->Redis()->Port();
    RedisRanking ranking(target);
    ASSERT_TRUE(ranking.Record(kWeek, "eve", 900, 1000));
    // An older best arriving later (another process's, delayed) is ignored.
    ASSERT_TRUE(ranking.Record(kWeek, "eve", 800, 999));
    const std::optional<RedisRanking::Around> around = ranking.AroundOf(kWeek, "eve", 900, 1000);
    ASSERT_TRUE(around);
    EXPECT_FALSE(ranking.AroundOf(kWeek, "eve", 800, 999));
    EXPECT_EQ(backing->Redis()->Command({"HGET", Key("members"), "eve"}),
              std::optional<std::string>(RedisRanking::MemberText(1000, "eve")));
}

TEST_F(RedisRankingTest, AnEmptiedRedisAnswersFromTheTableAndIsRebuiltFromIt) {
    const std::vector<std::string> expected = TopText();
    ASSERT_EQ(backing->Redis()->Command({"FLUSHALL"}), std::optional<std::string>("OK"));
    EXPECT_EQ(TopText(), expected);  // from the table, and the week is asked for
    bool rebuilt = false;
    for (int i = 0; i < 500 && !rebuilt; ++i) {
        rebuilt =
            backing->Redis()->Command({"EXISTS", Key("whole")}) == std::optional<std::string>("1");
        if (!rebuilt) {
            poll(nullptr, 0, 20);  // the store's background thread rebuilds it
        }
    }
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(backing->Redis()->Command({"ZCARD", Key("set")}), std::optional<std::string>("4"));
    EXPECT_EQ(TopText(), expected);
}

}  // namespace
