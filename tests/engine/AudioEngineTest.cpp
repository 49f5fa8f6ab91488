/*
 * Checks the audio interface through its headless engine, which records each call with its
 * arguments and the resulting volumes, and keeps the state that a player would have. The first
 * test works on the process-wide engine that AudioEngine hands out and puts the default back when
 * done. The others each build a local engine, so their call lists start empty and do not depend on
 * test order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"

namespace engine {
namespace {

TEST(AudioEngineTest, HeadlessEngineIsTheDefaultAndCanBeReplaced) {
    // Installing null selects the headless default, so the test does not rely on what ran before
    // it.
    AudioEngine::install(nullptr);
    ASSERT_NE(dynamic_cast<HeadlessAudioEngine*>(AudioEngine::getInstance()), nullptr);

    auto replacement = std::make_unique<HeadlessAudioEngine>();
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    HeadlessAudioEngine* installed = replacement.get();
    AudioEngine::install(std::move(replacement));
    EXPECT_EQ(AudioEngine::getInstance(), installed);
    // The default goes back in, so later users of the shared engine do not get this test's
    // replacement.
    AudioEngine::install(nullptr);
    EXPECT_NE(AudioEngine::getInstance(), nullptr);
}

// Volume zero is not a pause: the music still counts as playing and keeps its path. The stop made
// with nothing playing is recorded as well.
TEST(AudioEngineTest, RecordsThatTheMusicStartedAndWasThenSetToVolumeZero) {
    HeadlessAudioEngine audio;
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic("android/sound/bgm_menu.ogg", true);
    audio.setBackgroundMusicVolume(0.0f);

    const std::vector<AudioCall> calls = audio.getCalls();
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, AudioCall::Kind::STOP_MUSIC);
    EXPECT_EQ(calls[1].kind, AudioCall::Kind::PLAY_MUSIC);
    EXPECT_EQ(calls[1].path, "android/sound/bgm_menu.ogg");
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[2].kind, AudioCall::Kind::SET_MUSIC_VOLUME);
    EXPECT_EQ(calls[2].musicVolumeAfter, 0.0f);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio.getBackgroundMusicPath(), "android/sound/bgm_menu.ogg");
}

TEST(AudioEngineTest, PauseAndResumeOfMusicAndEffects) {
    HeadlessAudioEngine audio;
    audio.playBackgroundMusic("m.ogg", false);
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Resuming stopped music does not start it again.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // The paused state of effects is separate from that of the music, which is stopped at this
    // point.
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());
}

TEST(AudioEngineTest, EffectsGetDistinctIdsAndTheirArgumentsAreRecorded) {
    HeadlessAudioEngine audio;
    const unsigned int click =
        audio.playEffect("android/sound/effect_click.ogg", false, 1.0f, 0.0f, 1.0f);
    const unsigned int loop = audio.playEffect("loop.ogg", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(click, 0u);
    EXPECT_NE(loop, click);
    // Only looping effects are counted, so the click adds nothing.
    EXPECT_EQ(audio.getActiveLoopingEffectCount(), 1u);

    // Filtering by kind keeps the order of the calls, so index 0 is the click and index 1 the
    // loop.
    const std::vector<AudioCall> effects = audio.getCalls(AudioCall::Kind::PLAY_EFFECT);
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].path, "android/sound/effect_click.ogg");
    EXPECT_FALSE(effects[0].loop);
    EXPECT_EQ(effects[1].pitch, 1.5f);
    EXPECT_EQ(effects[1].pan, -0.5f);
    EXPECT_EQ(effects[1].gain, 0.25f);
    EXPECT_EQ(effects[1].effectId, loop);

    audio.stopEffect(loop);
    EXPECT_EQ(audio.getActiveLoopingEffectCount(), 0u);
    // A second loop is started so that stopAllEffects has something to end; the first was stopped
    // by its id.
    audio.playEffect("loop.ogg", true);
    audio.stopAllEffects();
    EXPECT_EQ(audio.getActiveLoopingEffectCount(), 0u);
    audio.clearCalls();
    EXPECT_TRUE(audio.getCalls().empty());
}

// The record holds both numbers: asking for 1.7 stores 1.7 as the requested volume and 1.0 as the
// volume in force, and -0.2 becomes 0.
TEST(AudioEngineTest, VolumesAreClampedAndTheAskedValueIsRecorded) {
    struct Case {
        float asked;
        float kept;
    };
    const Case cases[] = {{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        // A new engine per case keeps the list at exactly one effects-volume call.
        HeadlessAudioEngine audio;
        audio.setEffectsVolume(c.asked);
        audio.setBackgroundMusicVolume(c.asked);
        EXPECT_EQ(audio.getEffectsVolume(), c.kept);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept);
        const std::vector<AudioCall> calls = audio.getCalls(AudioCall::Kind::SET_EFFECTS_VOLUME);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].volume, c.asked);
        EXPECT_EQ(calls[0].effectsVolumeAfter, c.kept);
    }
}

}  // namespace
}  // namespace engine
