// The application's real-time pacing, driven by a backend whose clock the test controls.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/backend/Backend.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// A "real-time" backend on a virtual clock: waiting moves the clock, and each present costs
// the given frame times, so the loop's measured dt is known in advance.
class VirtualClockBackend : public Backend {
public:
    explicit VirtualClockBackend(std::vector<double> renderSeconds)
        : _renderSeconds(std::move(renderSeconds)) {}

    Size getFrameSize() const override { return {720, 1280}; }
    void pollEvents(std::vector<BackendEvent>&) override {}
    void present(const DrawList&) override {
        _now += _presented < _renderSeconds.size() ? _renderSeconds[_presented] : 0.0;
        ++_presented;
    }
    bool isRealTime() const override { return true; }
    double nowSeconds() const override { return _now; }
    void waitUntil(double seconds) override {
        if (seconds > _now) {
            _now = seconds;
        }
    }

private:
    std::vector<double> _renderSeconds;
    size_t _presented = 0;
    double _now = 100.0;
};

class DtRecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->schedule([this](float dt) { dts.push_back(dt); }, "record");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<float> dts;
};

class HeadlessApplication : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(HeadlessApplication, RealTimeLoopPacesByTheIntervalAndMeasuresSlowFrames) {
    DtRecordingApp app;
    // Frame 1 renders fast, frame 2 takes 50 ms, frame 3 stalls 2 s, then fast again; each
    // frame's dt is the time since the previous frame started.
    VirtualClockBackend backend({0.001, 0.050, 2.0, 0.001, 0.001});
    ASSERT_EQ(app.run(backend, 5), 0);
    ASSERT_EQ(app.dts.size(), 5u);
    EXPECT_FLOAT_EQ(app.dts[0], 0.0f);          // the first frame has nothing to measure
    EXPECT_NEAR(app.dts[1], 1.0 / 60.0, 1e-6);  // waited out the rest of the interval
    EXPECT_NEAR(app.dts[2], 0.050, 1e-6);       // a slow frame is measured as it was
    EXPECT_NEAR(app.dts[3], 0.25, 1e-6);        // a stall advances at most a quarter second
    EXPECT_NEAR(app.dts[4], 1.0 / 60.0, 1e-6);
}

}  // namespace
}  // namespace engine
