#include "state/Globals.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace game;

namespace {

// Start-up is what makes the process-wide objects and stores the engine's singletons: before
// it no global reaches an object, so a screen or a request running too early finds nothing
// instead of a stale or half-made object (start-up and the destructor check what they find).
TEST(GlobalsTest, NothingIsReachableThroughAGlobalBeforeStartUp) {
    const void* const reachable[] = {
        g_pDirector,      g_pNoti,          g_pUserKey,          g_pAudio,
        g_accountProcess, g_versionProcess, g_itemProcess,       g_levelProcess,
        g_rankingProcess, g_notifiProcess,  g_compensateProcess, g_payItemProcess,
    };
    for (std::size_t i = 0; i < std::size(reachable); ++i) {
        EXPECT_EQ(reachable[i], nullptr) << "global " << i;
    }
    static_assert(sizeof(g_AliveTime) >= 8, "epoch seconds must survive 2038");
}

TEST(GlobalsTest, PlayerRecordPointerReachesTheOneRecord) {
    EXPECT_EQ(g_pUserData, &g_UserData);
    EXPECT_EQ(g_pUserData->GetLevel(), 0);
    EXPECT_EQ(g_pUserData->GetUserID(), "");
}

}  // namespace
