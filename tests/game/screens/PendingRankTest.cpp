// The awaited weekly ranking update in the settings store: the ranking week a moment belongs
// to, and the entry kept, read back for its player only, and dropped when it cannot be read.
#include "screens/PendingRank.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "OwnSettingsStoreTest.h"
#include "engine/platform/UserDefault.h"
#include "state/Globals.h"
#include "support/TestEnvironment.h"

namespace {

using game::PendingRank;
namespace pending_rank = game::pending_rank;

using PendingRankTest = OwnSettingsStoreTest;

// Weeks run Monday 00:00:00 to Sunday 23:59:59 of the server's time.
TEST_F(PendingRankTest, AMomentBelongsToTheWeekEndingOnTheNextSundayOrTheSameOne) {
    const struct {
        const char* stamp;
        const char* weekEnd;
    } cases[] = {
        {"20261231120000", "20270103"},  // Thursday, across the year's end
        {"20270103235959", "20270103"},  // the week's last second, a Sunday
        {"20270104000000", "20270110"},  // the next Monday's first second
        {"20261228000000", "20270103"},  // that week's Monday
        {"20240229080000", "20240303"},  // a leap day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(pending_rank::WeekEndOfStamp(c.stamp), c.weekEnd);
    }
    for (const char* notAStamp : {"", "2026123112000", "2026123112000x", "202612311200000"}) {
        EXPECT_EQ(pending_rank::WeekEndOfStamp(notAStamp), "") << notAStamp;
    }
}

TEST_F(PendingRankTest, TheUpdateIsKeptForItsPlayerUntilCleared) {
    EXPECT_FALSE(pending_rank::Pending("gPlayer"));
    ASSERT_TRUE(pending_rank::Keep({"gPlayer", 182077, "20270103"}));
    EXPECT_TRUE(m_settings->flush());
    // Read back as the next run reads it: from the file.
    engine::UserDefault reread(m_dir.Path() + "/settings.json");
    game::g_pUserKey = &reread;
    const std::optional<PendingRank> rank = pending_rank::Pending("gPlayer");
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->player, "gPlayer");
    EXPECT_EQ(rank->score, 182077);
    EXPECT_EQ(rank->weekEnd, "20270103");
    // Another account signed in on the device does not send it.
    EXPECT_FALSE(pending_rank::Pending("gSomeoneElse"));
    pending_rank::Clear();
    EXPECT_FALSE(pending_rank::Pending("gPlayer"));
}

TEST_F(PendingRankTest, AnEntryThatCannotBeReadCountsAsNone) {
    for (const char* text : {"not json", "{\"player\":\"gPlayer\",\"score\":12}",
                             "{\"player\":\"gPlayer\",\"score\":\"12\",\"weekEnd\":\"20270103\"}",
                             "{\"player\":\"gPlayer\",\"score\":-1,\"weekEnd\":\"20270103\"}",
                             "{\"player\":\"gPlayer\",\"score\":12,\"weekEnd\":\"2027013\"}"}) {
        SCOPED_TRACE(text);
        m_settings->setStringForKey(pending_rank::kRankKey, text);
        EXPECT_FALSE(pending_rank::Pending("gPlayer"));
    }
}

}  // namespace
