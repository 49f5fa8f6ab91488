#include "state/Globals.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

// The values every global holds before start-up touches it. Each test program runs its
// tests in separate processes under CTest, and no other test of this program writes these.
TEST(GlobalsTest, InitialValuesBeforeStartUp) {
    EXPECT_TRUE(g_bSoundBGM);
    EXPECT_TRUE(g_bUseVibration);
    EXPECT_TRUE(g_bSoundEffect);
    EXPECT_TRUE(g_bUsePushMsg);
    EXPECT_FALSE(g_bShowReview);
    EXPECT_TRUE(g_vtSlotIndex.empty());
    EXPECT_EQ(g_AliveTime, 0);
    static_assert(sizeof(g_AliveTime) >= 8, "epoch seconds must survive 2038");

    EXPECT_EQ(g_accountProcess, nullptr);
    EXPECT_EQ(g_versionProcess, nullptr);
    EXPECT_EQ(g_itemProcess, nullptr);
    EXPECT_EQ(g_levelProcess, nullptr);
    EXPECT_EQ(g_rankingProcess, nullptr);
    EXPECT_EQ(g_notifiProcess, nullptr);
    EXPECT_EQ(g_compensateProcess, nullptr);
    EXPECT_EQ(g_payItemProcess, nullptr);

    EXPECT_TRUE(g_strImgFiles.empty());
    EXPECT_TRUE(g_Iteminfo.empty());
    EXPECT_TRUE(g_compensateInfo.empty());
    EXPECT_EQ(g_notifiInfo.noticeId, "");
    EXPECT_EQ(g_notifiInfo.textKorean, "");

    EXPECT_FALSE(g_bCheckResult.load(std::memory_order_acquire));
    EXPECT_FALSE(g_bCheckError);
    EXPECT_FALSE(g_bLoginSuccess.load());
    EXPECT_FALSE(g_bFuncResult.load());
    EXPECT_FALSE(g_bGCMIDResult.load());
    EXPECT_EQ(g_strVersionName, "");
    EXPECT_EQ(g_strVersionCode, "");

    EXPECT_FALSE(g_bIsLevelUp);
    EXPECT_EQ(g_nPopupIndex, 0);
    EXPECT_EQ(g_nCompensateIndex, 0);
    EXPECT_EQ(g_nCompensateNotiCount, 0);
    EXPECT_EQ(g_nRankScore, 0);
    EXPECT_EQ(g_MyBeforeRank.name, "");
    EXPECT_EQ(g_MyBeforeRank.rank, "");
    EXPECT_EQ(g_MyBeforeRank.score, "");
    EXPECT_EQ(g_RankingTimeGap, 0);
    EXPECT_EQ(g_PlayTime, 0);
    EXPECT_EQ(g_nBuyItemIndex, 0);
}

TEST(GlobalsTest, PlayerRecordPointerReachesTheOneRecord) {
    EXPECT_EQ(g_pUserData, &g_UserData);
    EXPECT_EQ(g_pUserData->GetLevel(), 0);
    EXPECT_EQ(g_pUserData->GetUserID(), "");
}

}  // namespace
