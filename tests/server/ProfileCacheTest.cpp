#include "server/store/ProfileCache.h"

#include <gtest/gtest.h>

#include <string>

using namespace server;

namespace {

Profile MakeProfile(const std::string& id, const std::string& money) {
    Profile profile;
    profile.id = id;
    profile.name = "4B696D";
    profile.language = "ko";
    profile.values = {"1", money, "", std::string(300, 'x'), "0"};
    return profile;
}

TEST(ProfileCacheTest, AProfileComesBackAsItWasPutWithItsDayOfUse) {
    ProfileCache cache(64);
    const Profile put = MakeProfile("P1", "1500");
    cache.PutProfile(cache.Ticket(), put, 20141001);
    Profile found;
    int lastUse = 0;
    ASSERT_TRUE(cache.FindProfile("P1", &found, &lastUse));
    EXPECT_EQ(found.id, put.id);
    EXPECT_EQ(found.name, put.name);
    EXPECT_EQ(found.language, put.language);
    EXPECT_EQ(found.values, put.values);
    EXPECT_EQ(lastUse, 20141001);
    EXPECT_FALSE(cache.FindProfile("P2", &found, &lastUse));
}

TEST(ProfileCacheTest, AWeeksBestIsHeldOnlyBesideAProfileAndOnlyForItsWeek) {
    ProfileCache cache(64);
    std::optional<std::int64_t> score;
    cache.PutWeekScore(cache.Ticket(), "P1", 20140929, 400);
    EXPECT_FALSE(cache.FindWeekScore("P1", 20140929, &score)) << "no profile held beside it";

    cache.PutProfile(cache.Ticket(), MakeProfile("P1", "0"), 20141001);
    EXPECT_FALSE(cache.FindWeekScore("P1", 20140929, &score)) << "not asked yet";
    cache.PutWeekScore(cache.Ticket(), "P1", 20140929, 400);
    ASSERT_TRUE(cache.FindWeekScore("P1", 20140929, &score));
    EXPECT_EQ(score, std::optional<std::int64_t>(400));
    EXPECT_FALSE(cache.FindWeekScore("P1", 20141006, &score)) << "another week";

    // No score that week is an answer too.
    cache.PutProfile(cache.Ticket(), MakeProfile("P2", "0"), 20141001);
    cache.PutWeekScore(cache.Ticket(), "P2", 20140929, std::nullopt);
    score = 7;
    ASSERT_TRUE(cache.FindWeekScore("P2", 20140929, &score));
    EXPECT_EQ(score, std::nullopt);
}

// The order of events that could bring a snapshot from before a write back after it: a
// read takes its ticket and reads, the write commits and forgets the player, and only then
// does the read try to fill the cache. The fill is dropped, for the profile and the week.
TEST(ProfileCacheTest, AFillReadBeforeAForgetIsDroppedAndAFillAfterItIsKept) {
    ProfileCache cache(64);
    const std::uint64_t before = cache.Ticket();
    cache.Forget("P1");
    cache.PutProfile(before, MakeProfile("P1", "stale"), 20141001);
    Profile found;
    int lastUse = 0;
    EXPECT_FALSE(cache.FindProfile("P1", &found, &lastUse));

    // A forget of any player drops the fill: the ticket counts every write.
    cache.PutProfile(cache.Ticket(), MakeProfile("P1", "1"), 20141001);
    const std::uint64_t read = cache.Ticket();
    cache.Forget("P9");
    cache.PutWeekScore(read, "P1", 20140929, 100);
    std::optional<std::int64_t> score;
    EXPECT_FALSE(cache.FindWeekScore("P1", 20140929, &score));

    cache.PutProfile(cache.Ticket(), MakeProfile("P1", "2"), 20141001);
    ASSERT_TRUE(cache.FindProfile("P1", &found, &lastUse));
    EXPECT_EQ(found.values[1], "2");
    cache.Forget("P1");
    EXPECT_FALSE(cache.FindProfile("P1", &found, &lastUse));
}

// A fill that comes before the forget of its write is removed by that forget.
TEST(ProfileCacheTest, AForgetRemovesTheProfileAndItsWeek) {
    ProfileCache cache(64);
    cache.PutProfile(cache.Ticket(), MakeProfile("P1", "1"), 20141001);
    cache.PutWeekScore(cache.Ticket(), "P1", 20140929, 100);
    cache.Forget("P1");
    Profile found;
    int lastUse = 0;
    std::optional<std::int64_t> score;
    EXPECT_FALSE(cache.FindProfile("P1", &found, &lastUse));
    EXPECT_FALSE(cache.FindWeekScore("P1", 20140929, &score));
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(ProfileCacheTest, ItNeverHoldsMoreThanItsCapacityAndTheNewestIsHeld) {
    ProfileCache cache(160);
    for (int i = 0; i < 2000; ++i) {
        const std::string id = "P" + std::to_string(i);
        cache.PutProfile(cache.Ticket(), MakeProfile(id, std::to_string(i)), 20141001);
        Profile found;
        int lastUse = 0;
        ASSERT_TRUE(cache.FindProfile(id, &found, &lastUse)) << id;
        EXPECT_EQ(found.values[1], std::to_string(i));
        ASSERT_LE(cache.Size(), cache.Capacity());
    }
    EXPECT_EQ(cache.Capacity(), 160u);
    EXPECT_GT(cache.Size(), 100u);
}

TEST(ProfileCacheTest, ATextTooLongForItsLengthIsNotHeld) {
    ProfileCache cache(64);
    Profile profile = MakeProfile("P1", "1");
    profile.values[2] = std::string(70000, 'y');
    cache.PutProfile(cache.Ticket(), profile, 20141001);
    Profile found;
    int lastUse = 0;
    EXPECT_FALSE(cache.FindProfile("P1", &found, &lastUse));
}

}  // namespace
