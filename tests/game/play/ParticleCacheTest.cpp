/*
 * Checks that particle effects made through CreateGameParticle match their definition, are
 * independent of each other, and that a missing definition gives null with a single log line.
 */
#include "PlayFixture.h"

#include "base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "play/ParticleCache.h"

using namespace game;

namespace {

class ParticleCache : public PlayFixture {};

TEST_F(ParticleCache, EffectsAreMadeFromTheDefinitionAndEachIsItsOwn) {
    // Made by the engine directly, as the reference for the values that CreateGameParticle has to
    // reproduce.
    engine::ParticleSystem* direct =
        engine::ParticleSystem::create("android/particle/effect_i_sum.plist");
    ASSERT_NE(direct, nullptr);
    engine::ParticleSystem* first = CreateGameParticle("android/particle/effect_i_sum.plist");
    engine::ParticleSystem* second = CreateGameParticle("android/particle/effect_i_sum.plist");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(first->getDuration(), direct->getDuration());
    EXPECT_FLOAT_EQ(first->getLife(), direct->getLife());
    EXPECT_EQ(first->getTotalParticles(), direct->getTotalParticles());
    EXPECT_EQ(first->isBlendAdditive(), direct->isBlendAdditive());
    // Changing one effect must not reach the other; shared state would show here as a duration of
    // 0.2.
    first->setDuration(0.2f);
    EXPECT_FLOAT_EQ(second->getDuration(), direct->getDuration());
}

TEST_F(ParticleCache, AMissingDefinitionGivesNoEffectAndIsReportedOnce) {
    std::vector<std::string> lines;
    base::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(CreateGameParticle("android/particle/no_such_effect.plist"), nullptr);
    EXPECT_EQ(CreateGameParticle("android/particle/no_such_effect.plist"), nullptr);
    // The sink refers to the local list, so it is taken out before that list goes out of scope.
    base::setLogSink({});
    // Both calls returned null, yet only the first failure wrote a line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no_such_effect.plist"), std::string::npos);
}

}  // namespace
