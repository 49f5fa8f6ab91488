#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/Log.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/PlistReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string fixturesDir() {
    const std::string file = __FILE__;
    return file.substr(0, file.rfind('/')) + "/fixtures";
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths({fixturesDir()});
        base::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->tick(kFrame);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        base::setLogSink({});
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }

    // Creates the system, fixes its seed and puts it into the running scene.
    ParticleSystem* addSystem(const std::string& file, uint64_t seed = 7) {
        ParticleSystem* system = ParticleSystem::create(file);
        if (system) {
            // Seeded before the system enters the running scene, and so before its first particle
            // draws a random number.
            system->setRandomSeed(seed);
            scene->addChild(system);
        }
        // Null when loading failed, which is why the tests assert on it. Otherwise the scene holds
        // the system, and the pointer stays valid until it is removed.
        return system;
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->tick(kFrame);
        }
    }
    bool logged(const std::string& fragment) const {
        for (const std::string& line : logLines) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Not owned here: the Director keeps the running scene alive until the reset in TearDown.
    Scene* scene = nullptr;
    std::vector<std::string> logLines;
};

TEST_F(ParticleSystemTest, ReadsTheDefinition) {
    ParticleSystem* system = addSystem("particles/burst.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 100);
    EXPECT_FLOAT_EQ(system->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_FLOAT_EQ(system->getLife(), 2.0f);
    // Without an emissionRate key the population is renewed once per lifespan.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 50.0f);
    EXPECT_FLOAT_EQ(system->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 30.0f);
    EXPECT_FLOAT_EQ(system->getSpeed(), 40.0f);
    EXPECT_EQ(system->getPosVar(), Vec2(5.0f, 5.0f));
    EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(system->getEndColor().a, 0.0f);
    // The end size is compared with a marker constant that stands for "same as the start size",
    // not with a size in points.
    EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_TRUE(system->isBlendAdditive());
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getContentSize(), Size(16.0f, 16.0f));
}

TEST_F(ParticleSystemTest, EmitsAtTheRateOverFixedFrames) {
    // 50 particles per second at 60 frames per second: one is due every 1.2 frames.
    const struct {
        int frames;
        int expected;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {6, 5}, {60, 50}, {90, 75}};
    // The expected count is frames * 50 / 60 rounded down: 2 frames give 1.67 and so 1, 6 give
    // exactly 5, 90 give 75. The longest case is 1.5 s, below the 2 s life, so no particle has
    // died and the living count equals the emitted one.
    for (const auto& c : cases) {
        // Each case starts from a new system, as time and particles left from the previous one
        // would shift the count.
        scene->removeAllChildren();
        ParticleSystem* system = addSystem("particles/burst.plist");
        ASSERT_NE(system, nullptr);
        frames(c.frames);
        EXPECT_EQ(system->getParticleCount(), c.expected) << c.frames << " frames";
        EXPECT_TRUE(system->isActive());
    }
}

TEST_F(ParticleSystemTest, NeverHoldsMoreThanTheTotal) {
    ParticleSystem* system = addSystem("particles/burst.plist");
    ASSERT_NE(system, nullptr);
    // Lowered after loading, from the 100 in the definition, so the limit in force must be the
    // current value and not the one read from the file.
    system->setTotalParticles(10);
    frames(120);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_TRUE(system->isFull());
}

TEST_F(ParticleSystemTest, NothingHappensOutsideTheRunningScene) {
    // Held by a RefPtr because it has no parent; the pool would otherwise destroy it in the first
    // frame.
    RefPtr<ParticleSystem> system = ParticleSystem::create("particles/burst.plist");
    ASSERT_NE(system.get(), nullptr);
    frames(30);
    EXPECT_EQ(system->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndAutoRemovalFollowsTheLastParticle) {
    // 60 per second for 0.5 s: one particle in each of frames 1 to 30; each lives 0.91 s,
    // so the one born in frame b is gone in frame b + 54.
    ParticleSystem* system = addSystem("particles/timed.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    // A second owner, so the system can still be questioned after it has removed itself from the
    // scene.
    RefPtr<ParticleSystem> watch(system);
    frames(29);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 29);
    frames(1);
    // Frame 30 completes the 0.5 s. It still emits its particle, and the system turns inactive in
    // the same frame.
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 30);
    frames(24);  // frame 54
    EXPECT_EQ(system->getParticleCount(), 30);
    frames(1);  // frame 55: the first one is gone, no new one came
    EXPECT_EQ(system->getParticleCount(), 29);
    frames(28);  // frame 83
    // The particles born in frames 1 to 29 are gone by frame 83. The last one, from frame 30, goes
    // in frame 84, and until then the system must stay in the scene.
    EXPECT_EQ(system->getParticleCount(), 1);
    EXPECT_EQ(system->getParent(), scene);
    frames(1);  // frame 84
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr);
    // Only the RefPtr is left, so neither the scene nor anything that updates nodes still holds a
    // reference.
    EXPECT_EQ(watch->getReferenceCount(), 1u);
}

TEST_F(ParticleSystemTest, WithoutAutoRemovalAFinishedSystemStays) {
    ParticleSystem* system = addSystem("particles/timed.plist");
    ASSERT_NE(system, nullptr);
    // Well past frame 84, in which the last particle of this definition disappears.
    frames(120);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), scene);
}

TEST_F(ParticleSystemTest, StopSystemLetsTheLivingParticlesRunOut) {
    ParticleSystem* system = addSystem("particles/burst.plist");
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    frames(12);
    // 12 frames at 50 per second make exactly 10 particles.
    ASSERT_EQ(system->getParticleCount(), 10);
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    frames(60);
    EXPECT_EQ(system->getParticleCount(), 10);  // life 2 s: none has run out yet
    frames(120);
    // The youngest particle is born by frame 12 and lives 120 frames, so all are gone long before
    // frame 192. The scene is asked instead of the system, which may be destroyed once it has
    // removed itself.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ResetSystemStartsAgain) {
    ParticleSystem* system = addSystem("particles/timed.plist");
    ASSERT_NE(system, nullptr);
    // Past the end of emission at frame 30 but before the first death at frame 55, so 30 particles
    // are alive when the reset comes and the zero below shows that it discards them.
    frames(40);
    ASSERT_FALSE(system->isActive());
    system->resetSystem();
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0);
    frames(10);
    // Emission runs at 60 per second again. This needs the elapsed time to restart too, or the 0.5
    // s duration would already be used up.
    EXPECT_EQ(system->getParticleCount(), 10);
}

TEST_F(ParticleSystemTest, TheSeedFixesTheParticles) {
    // Returns copies of the positions, because the next call removes the system that owns the
    // particles.
    auto positionsAfter = [this](uint64_t seed) {
        scene->removeAllChildren();
        ParticleSystem* system = addSystem("particles/burst.plist", seed);
        frames(30);
        std::vector<Vec2> positions;
        for (const ParticleSystem::Particle& p : system->getParticles()) {
            positions.push_back(p.pos);
        }
        return positions;
    };
    const std::vector<Vec2> first = positionsAfter(11);
    // 30 frames at 50 per second. Checking the size first keeps two empty lists from passing as
    // equal.
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(positionsAfter(11), first);
    EXPECT_NE(positionsAfter(12), first);
}

TEST_F(ParticleSystemTest, GravityAcceleratesEachFrame) {
    // Velocity grows by g dt before the position moves by v dt, so after n frames the
    // particle has fallen g dt^2 n (n + 1) / 2.
    ParticleSystem* system = addSystem("particles/falling.plist");
    ASSERT_NE(system, nullptr);
    frames(30);
    ASSERT_EQ(system->getParticleCount(), 1);
    const ParticleSystem::Particle& p = system->getParticles()[0];
    const float n = 30.0f;
    // With g = -120 and n = 30 this is -(120 / 3600) * 465 = -15.5. Moving before accelerating
    // would give -14.5, far outside the tolerance, so the test pins the order of the two steps.
    // The particle also moves in the frame of its birth, otherwise n would be 29.
    EXPECT_NEAR(p.pos.y, -120.0f * kFrame * kFrame * n * (n + 1.0f) / 2.0f, 1e-3f);
    EXPECT_NEAR(p.pos.x, 0.0f, 1e-6f);
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerParticleScaledWithTheNode) {
    ParticleSystem* system = addSystem("particles/falling.plist");
    ASSERT_NE(system, nullptr);
    system->setPosition(100.0f, 200.0f);
    system->setScale(2.0f);
    // Set explicitly so that the blend mode of the draw command does not depend on the definition.
    system->setBlendAdditive(false);
    frames(1);
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    // One particle is one quad, drawn as two triangles in a single command.
    ASSERT_EQ(drawList.triangleCount(), 2u);
    ASSERT_EQ(drawList.commands().size(), 1u);
    EXPECT_EQ(drawList.commands()[0].blend, BlendMode::Alpha);
    // Size 10 at scale 2 is 20 points across, centred near the emitter.
    float minX = 1e9f, maxX = -1e9f;
    // Takes the extremes over all vertices, so the check does not depend on the order of the
    // quad's corners.
    for (const DrawVertex& v : drawList.vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_NEAR(maxX - minX, 20.0f, 1e-3f);
    EXPECT_NEAR((maxX + minX) / 2.0f, 100.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereBorn) {
    ParticleSystem* system = addSystem("particles/falling.plist");
    ASSERT_NE(system, nullptr);
    // Without gravity the particle keeps its place of birth, and a shift in the vertices can come
    // only from how the emitter's position is applied.
    system->setGravity(Vec2::ZERO);
    system->setPosition(100.0f, 100.0f);
    frames(1);
    system->setPosition(300.0f, 100.0f);
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    ASSERT_EQ(drawList.vertices().size(), 6u);
    // The left edge is the birth place less half the size: 100 - 5 = 95, although the emitter now
    // stands at 300.
    EXPECT_NEAR(drawList.vertices()[0].position.x, 95.0f, 1e-3f);

    // No frame is ticked in between: the type decides at drawing time where an already living
    // particle appears. Grouped, it follows the emitter to 300 - 5 = 295.
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    Director::getInstance()->visitRunningScene(drawList);
    // Index 0 is read again from the same list, which relies on the visit starting the list afresh
    // rather than appending to it.
    EXPECT_NEAR(drawList.vertices()[0].position.x, 295.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, RelativeParticlesFollowTheParentButNotTheEmitter) {
    Node* holder = Node::create();
    scene->addChild(holder);
    ParticleSystem* system = ParticleSystem::create("particles/falling.plist");
    ASSERT_NE(system, nullptr);
    holder->addChild(system);
    system->setGravity(Vec2::ZERO);
    system->setPositionType(ParticleSystem::PositionType::RELATIVE);
    system->setPosition(100.0f, 100.0f);
    frames(1);
    system->setPosition(300.0f, 100.0f);  // the emitter moves: the particle stays
    holder->setPosition(0.0f, 50.0f);     // the parent moves: the particle goes along
    DrawList drawList;
    Director::getInstance()->visitRunningScene(drawList);
    ASSERT_EQ(drawList.vertices().size(), 6u);
    const DrawVertex& bottomLeft = drawList.vertices()[5];
    EXPECT_NEAR(bottomLeft.position.x, 95.0f, 1e-3f);
    EXPECT_NEAR(bottomLeft.position.y, 145.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, TextureFoundBesideTheDefinitionByItsBareName) {
    ParticleSystem* system = addSystem("particles/timed.plist");
    ASSERT_NE(system, nullptr);
    // The only search path is the fixtures folder, one level above particles/, so a name without a
    // folder has to be looked up next to the plist.
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 16);
    EXPECT_FALSE(system->isBlendAdditive());
}

TEST_F(ParticleSystemTest, BadFilesGiveNullAndALogLineWithThePath) {
    const struct {
        const char* file;
        const char* fragment;
    } cases[] = {
        {"particles/missing.plist", "not found"},
        {"particles/broken.plist", "line 6"},
        {"particles/wrong_type.plist", "angle"},
        {"particles/out_of_range.plist", "blendFuncSource must be a blend factor"},
    };
    for (const auto& c : cases) {
        logLines.clear();
        EXPECT_EQ(ParticleSystem::create(c.file), nullptr) << c.file;
        EXPECT_TRUE(logged(c.file)) << c.file;
        EXPECT_TRUE(logged(c.fragment)) << c.file;
    }
}

TEST_F(ParticleSystemTest, OutOfRangeDefinitionsAreRefused) {
    const struct {
        const char* body;
        const char* fragment;
    } cases[] = {
        {"<key>maxParticles</key><integer>20001</integer>", "maxParticles"},
        {"<key>maxParticles</key><integer>-1</integer>", "maxParticles"},
        {"<key>maxParticles</key><string>many</string>", "maxParticles"},
        {"<key>emitterType</key><integer>2</integer>", "emitterType"},
        {"<key>positionType</key><integer>5</integer>", "positionType"},
        // Beyond what an integer holds, negative, not whole: never converted.
        {"<key>emitterType</key><real>1e300</real>", "emitterType"},
        {"<key>emitterType</key><real>0.5</real>", "emitterType"},
        {"<key>positionType</key><real>-1e20</real>", "positionType"},
        {"<key>blendFuncSource</key><real>1e30</real>", "blendFuncSource"},
        {"<key>blendFuncSource</key><integer>-1</integer>", "blendFuncSource"},
        {"<key>blendFuncDestination</key><integer>4294967297</integer>", "blendFuncDestination"},
        {"<key>blendFuncDestination</key><string>one</string>", "blendFuncDestination"},
        {"<key>textureFileName</key><real>1</real>", "textureFileName"},
    };
    for (const auto& c : cases) {
        PlistValue root;
        ASSERT_TRUE(PlistReader::parse(std::string("<dict>") + c.body + "</dict>", root));
        RefPtr<ParticleSystem> system = RefPtr<ParticleSystem>::adopt(new ParticleSystem());
        std::string error;
        EXPECT_FALSE(system->initWithDictionary(root, "", &error)) << c.body;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.body << " -> " << error;
    }
    PlistValue notADict;
    std::string error;
    RefPtr<ParticleSystem> system = RefPtr<ParticleSystem>::adopt(new ParticleSystem());
    EXPECT_FALSE(system->initWithDictionary(notADict, "", &error));
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
    // Radius 50 shrinking to 0 over the 1 s life while turning 90 degrees per second.
    PlistValue root;
    ASSERT_TRUE(PlistReader::parse(
        "<dict><key>maxParticles</key><integer>1</integer><key>emissionRate</key><real>60</real>"
        "<key>particleLifespan</key><real>1</real><key>emitterType</key><integer>1</integer>"
        "<key>maxRadius</key><real>50</real><key>minRadius</key><real>0</real>"
        "<key>rotatePerSecond</key><real>90</real><key>angle</key><real>0</real></dict>",
        root));
    RefPtr<ParticleSystem> system = RefPtr<ParticleSystem>::adopt(new ParticleSystem());
    ASSERT_TRUE(system->initWithDictionary(root, ""));
    // update() is called directly, so neither a scene nor the Director is involved. At 60 per
    // second the one allowed particle is born in this first call, and the 29 calls below bring its
    // age to 30 frames.
    system->update(kFrame);  // born and moved by one frame
    for (int i = 0; i < 29; ++i) {
        system->update(kFrame);
    }
    ASSERT_EQ(system->getParticleCount(), 1);
    const ParticleSystem::Particle& p = system->getParticles()[0];
    const float seconds = 30.0f * kFrame;
    const float radius = 50.0f - 50.0f * seconds;
    const float angle = std::numbers::pi_v<float> / 2.0f * seconds;
    // After 0.5 s the radius is 50 - 25 = 25 and the angle 45 degrees, so both coordinates are
    // about -17.68. The minus sign places the particle on the side of the emitter opposite to its
    // angle.
    EXPECT_NEAR(p.pos.x, -std::cos(angle) * radius, 1e-3f);
    EXPECT_NEAR(p.pos.y, -std::sin(angle) * radius, 1e-3f);
}

}  // namespace
}  // namespace engine
