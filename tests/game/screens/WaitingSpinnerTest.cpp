// The waiting spinner that the screens show while the server answers.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/UiHelpers.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"

namespace {

using WaitingSpinner = ScreenFixture;

TEST_F(WaitingSpinner, TurnsOncePerSecondAtItsPlaceAboveTheScreen) {
    engine::Sprite* spinner = game::AddWaitingSpinner(m_host, engine::Vec2(360.0f, 640.0f), 1000);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getParent(), m_host);
    EXPECT_EQ(spinner->getLocalZOrder(), 1000);
    EXPECT_EQ(spinner->getPosition(), engine::Vec2(360.0f, 640.0f));
    m_backend.advanceSeconds(0.5);
    // At 360 degrees a second, 0.5 s makes 180. The margin of 7 degrees is about 0.019 s of
    // turning, slightly more than one frame at 60 a second.
    EXPECT_NEAR(spinner->getRotation(), 180.0f, 7.0f);
    m_backend.advanceSeconds(0.5);
    EXPECT_NEAR(spinner->getRotation(), 360.0f, 7.0f);
    m_backend.advanceSeconds(0.25);
    // 1.25 s in all gives 1.25 * 360 = 450: the angle keeps growing instead of wrapping to 90.
    EXPECT_NEAR(spinner->getRotation(), 450.0f, 7.0f);  // and on, for ever
}

}  // namespace
