// The bot's hand on a real backend: injected touches join the wrapped backend's own input
// after it, in window pixels as the platform reports them, once each.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Director.h"
#include "tools/sim/InjectedInputBackend.h"

namespace {

TEST(InjectedInputBackendTest, InjectedTouchesFollowTheWrappedInputOnce) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // A frame twice the design size: design points are doubled in pixels, y from the top.
    director->setFrameSize(engine::Size(1440.0f, 2560.0f));
    director->setDesignResolutionSize(720.0f, 1280.0f, engine::ResolutionPolicy::SHOW_ALL);
    engine::HeadlessBackend inner(engine::Size(1440.0f, 2560.0f));
    InjectedInputBackend hand(inner);

    inner.keyDown(engine::KeyCode::KEY_BACK);
    hand.TouchDown(engine::Vec2(72.0f, 1208.0f));
    hand.TouchMove(engine::Vec2(216.0f, 1208.0f));
    hand.TouchUp(engine::Vec2(216.0f, 1208.0f));
    std::vector<engine::BackendEvent> events;
    hand.pollEvents(events);

    using Type = engine::BackendEvent::Type;
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, Type::KEY_DOWN);
    EXPECT_EQ(events[1].type, Type::TOUCH_DOWN);
    EXPECT_EQ(events[2].type, Type::TOUCH_MOVE);
    EXPECT_EQ(events[3].type, Type::TOUCH_UP);
    EXPECT_EQ(events[1].windowPixels, engine::Vec2(144.0f, 144.0f));
    EXPECT_EQ(events[3].windowPixels, engine::Vec2(432.0f, 144.0f));

    events.clear();
    hand.pollEvents(events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(hand.getFrameSize(), inner.getFrameSize());
    EXPECT_FALSE(hand.isRealTime());
    director->reset();
    director->setFrameSize(engine::Size(720.0f, 1280.0f));
}

}  // namespace
