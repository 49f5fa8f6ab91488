#include <gtest/gtest.h>

#include "state/Globals.h"

using namespace game;

namespace {

// Before start-up stores the engine's singletons and the window metrics, the globals hold
// nothing a screen could mistake for a real value.
TEST(EngineGlobalsTest, EmptyBeforeStartUp) {
    EXPECT_EQ(g_pDirector, nullptr);
    EXPECT_EQ(g_pNoti, nullptr);
    EXPECT_EQ(g_pUserKey, nullptr);
    EXPECT_EQ(g_pAudio, nullptr);
    EXPECT_EQ(g_wSize, engine::Size(0.0f, 0.0f));
    EXPECT_EQ(g_halfWidth, 0.0f);
    EXPECT_EQ(g_halfHeight, 0.0f);
    EXPECT_EQ(g_halfScreen, engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(g_CurrentLanguage, 0);
}

}  // namespace
