// The SDL2_mixer audio engine on SDL's dummy driver (no sound card needed): opening with
// the fallback, effects with ids, pause, resume and stop, volumes as SDL_mixer sees them,
// music with loop, pause and resume, the chunk cache, missing files, and the backend's
// install point. Sounds are a WAV written here and, when the generated game assets are in
// the build tree, their OGG Vorbis files.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/FileUtils.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

// A mono 16-bit PCM WAV of a 440 Hz tone.
bool writeToneWav(const std::string& path, double seconds) {
    constexpr int kRate = 22050;
    // The fixture's 0.5 seconds give 11025 samples, and at two bytes each that is 22050 bytes of
    // data behind the 44 header bytes. A fraction of a sample is cut off.
    const auto samples = static_cast<uint32_t>(seconds * kRate);
    constexpr uint32_t kHeaderBytes = 44;
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeaderBytes + samples * 2);
    // Shifting puts the lowest byte out first, as WAV wants it, so the file is the same whatever
    // the byte order of the host.
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    };
    const auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto putText = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    putText("RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together: for half a
    // second it is 44 - 8 + 22050 = 22086.
    put32(kHeaderBytes - 8 + samples * 2);
    putText("WAVE");
    putText("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample, must agree with each
    // other: 16 bits of mono are 2 bytes a frame, so 22050 * 2 = 44100 bytes a second.
    put32(kRate * 2);
    put16(2);
    put16(16);
    putText("data");
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The sine passes through int16_t first because converting a negative double straight to
        // an unsigned type is undefined.
        put16(
            static_cast<uint16_t>(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t))));
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may fail to reach the disk at that point.
    return std::fclose(file) == 0 && written;
}

// The mixing channel currently playing (or paused), or -1.
int busyChannel() {
    // An argument of -1 asks SDL_mixer for the number of channels without changing it.
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel) {
        if (Mix_Playing(channel)) {
            return channel;
        }
    }
    return -1;
}

// Each test gets a fresh tone file, a search path that leads to it and an engine of its own. The
// environment variable is a member, so it is set before SetUp opens the engine.
class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(writeToneWav(_dir.Path() + "/tone.wav", 0.5));
        FileUtils::getInstance()->setSearchPaths({_dir.Path()});
        _audio = SdlAudioEngine::open();
        ASSERT_NE(_audio, nullptr);
    }
    void TearDown() override {
        // The engine goes before FileUtils, so it is never alive without the file lookup that
        // SetUp configured for it.
        _audio.reset();
        FileUtils::destroyInstance();
    }

    quorvane::test::TempDir _dir;
    quorvane::test::ScopedEnv _driver{"SDL_AUDIODRIVER", "no-such-driver"};
    std::unique_ptr<SdlAudioEngine> _audio;
};

TEST_F(SdlAudioEngineTest, FallsBackToTheDummyDriverWhenTheDefaultCannotOpen) {
    EXPECT_EQ(_audio->getDriverName(), "dummy");
}

TEST_F(SdlAudioEngineTest, OnlyOneEngineHoldsTheOutput) {
    EXPECT_EQ(SdlAudioEngine::open(), nullptr);
    // The old engine must be gone before open() runs. Assigning directly would call open() while
    // the old one still holds the output, and the result would be null.
    _audio.reset();
    _audio = SdlAudioEngine::open();
    EXPECT_NE(_audio, nullptr);
}

TEST_F(SdlAudioEngineTest, AnEffectPlaysPausesResumesAndStops) {
    // Looped, because the tone lasts half a second and could otherwise end by itself between the
    // checks. An id of 0 would mean that nothing plays.
    const unsigned int id = _audio->playEffect("tone.wav", true);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(_audio->getPlayingEffectCount(), 1);

    _audio->pauseAllEffects();
    // With -1 Mix_Paused returns how many channels are paused, so 1 here and 0 after the resume
    // cover the whole mixer.
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_EQ(_audio->getPlayingEffectCount(), 1);  // paused, not stopped
    _audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);

    _audio->stopEffect(id);
    EXPECT_EQ(_audio->getPlayingEffectCount(), 0);
}

TEST_F(SdlAudioEngineTest, AnOldIdDoesNotStopALaterPlayOnItsChannel) {
    const unsigned int first = _audio->playEffect("tone.wav", true);
    const int channel = busyChannel();
    _audio->stopEffect(first);
    const unsigned int second = _audio->playEffect("tone.wav", true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(busyChannel(), channel);  // the freed channel is taken again

    // The first id is stale, yet its channel is busy again with the second play. Stopping by
    // channel alone would silence the wrong effect, so the count has to stay at 1.
    _audio->stopEffect(first);
    EXPECT_EQ(_audio->getPlayingEffectCount(), 1);
    _audio->playEffect("tone.wav", true);
    EXPECT_EQ(_audio->getPlayingEffectCount(), 2);
    _audio->stopAllEffects();
    EXPECT_EQ(_audio->getPlayingEffectCount(), 0);
}

TEST_F(SdlAudioEngineTest, ManyEffectsAtOnceGetMoreChannels) {
    std::vector<unsigned int> ids;
    // Forty looping plays are more than the 8 channels SDL_mixer allocates by default, so the
    // engine has to add channels instead of refusing a play with id 0.
    for (int i = 0; i < 40; ++i) {
        ids.push_back(_audio->playEffect("tone.wav", true));
        ASSERT_NE(ids.back(), 0u) << i;
    }
    EXPECT_EQ(_audio->getPlayingEffectCount(), 40);
    EXPECT_EQ(_audio->getCachedEffectCount(), 1u);  // one chunk for every play of the file
}

TEST_F(SdlAudioEngineTest, VolumesBecomeSdlMixerVolumes) {
    struct {
        float volume;
        int mixVolume;
    } const cases[] = {{0.0f, 0},
                       {0.25f, 32},
                       {0.5f, 64},
                       {1.0f, 128},
                       {2.0f, 128},
                       {-1.0f, 0},
                       {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // The scale is 128 steps, so 0.25 becomes 32. Values outside 0 to 1 are clamped, as 2.0 to
        // 128, and NaN counts as silence.
        EXPECT_EQ(SdlAudioEngine::toMixVolume(c.volume), c.mixVolume) << c.volume;
        _audio->setBackgroundMusicVolume(c.volume);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixVolume) << c.volume;
    }

    _audio->setEffectsVolume(0.5f);
    _audio->playEffect("tone.wav", true, 1.0f, 0.0f, 0.5f);
    const int channel = busyChannel();
    ASSERT_GE(channel, 0);
    // The last argument of playEffect is the gain: 0.5 * 0.5 * 128 = 32. Raising the effects
    // volume to 1.0 must reach the effect already playing and keep its gain, which gives 64.
    EXPECT_EQ(Mix_Volume(channel, -1), 32);  // effects volume times gain
    _audio->setEffectsVolume(1.0f);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    EXPECT_FLOAT_EQ(_audio->getEffectsVolume(), 1.0f);
}

TEST_F(SdlAudioEngineTest, MusicLoopsPausesResumesAndStops) {
    _audio->playBackgroundMusic("tone.wav", true);
    EXPECT_TRUE(_audio->isBackgroundMusicPlaying());
    _audio->pauseBackgroundMusic();
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    _audio->resumeBackgroundMusic();
    EXPECT_TRUE(_audio->isBackgroundMusicPlaying());
    _audio->stopBackgroundMusic();
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());
    // Mix_PlayingMusic also counts paused music, so 0 shows that the music was halted and not
    // merely paused.
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    _audio->resumeBackgroundMusic();  // nothing to resume
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioEngineTest, MissingFilesPlayNothing) {
    EXPECT_EQ(_audio->playEffect("no-such-effect.ogg"), 0u);
    _audio->playBackgroundMusic("no-such-music.ogg", true);
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());
    EXPECT_EQ(_audio->getCachedEffectCount(), 0u);

    // Unlike the missing names above, this file exists and can be found, so the load fails at
    // decoding; the result is the same id 0.
    const std::string notSound = _dir.WriteFile("not-a-sound.ogg", "plain text");
    EXPECT_EQ(_audio->playEffect(notSound), 0u);
}

// The generated game sounds: the build runs the asset generator into its tree (CTest names
// the build folder in QUORVANE_BUILD_DIR).
TEST_F(SdlAudioEngineTest, TheGamesOggSoundsPlay) {
    const char* buildDir = std::getenv("QUORVANE_BUILD_DIR");
    const std::string sounds = std::string(buildDir ? buildDir : ".") + "/assets/android/sound";
    ASSERT_TRUE(std::filesystem::exists(sounds + "/effect_click.ogg")) << sounds;
    ASSERT_TRUE(std::filesystem::exists(sounds + "/bgm_menu.ogg")) << sounds;
    const unsigned int id = _audio->playEffect(sounds + "/effect_click.ogg", true, 1.5f, -0.5f);
    EXPECT_NE(id, 0u);
    _audio->playBackgroundMusic(sounds + "/bgm_menu.ogg", true);
    EXPECT_TRUE(_audio->isBackgroundMusicPlaying());
    _audio->pauseBackgroundMusic();
    _audio->pauseAllEffects();
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());
    _audio->resumeBackgroundMusic();
    _audio->resumeAllEffects();
    EXPECT_TRUE(_audio->isBackgroundMusicPlaying());
    _audio->stopEffect(id);
    _audio->stopBackgroundMusic();
    EXPECT_EQ(_audio->getPlayingEffectCount(), 0);
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());
}

TEST(SdlBackendAudioTest, TheBackendInstallsTheMixerEngineAndTakesItBack) {
    quorvane::test::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlBackendOptions options;
    options.offscreen = true;
    {
        // The backend lives in this inner block so that its destructor has run before the last
        // check, which expects the headless engine to be in place again.
        std::unique_ptr<SdlBackend> backend = SdlBackend::create(options);
        ASSERT_NE(backend, nullptr);
        EXPECT_NE(dynamic_cast<SdlAudioEngine*>(AudioEngine::getInstance()), nullptr);
    }
    EXPECT_NE(dynamic_cast<HeadlessAudioEngine*>(AudioEngine::getInstance()), nullptr);
}

}  // namespace
}  // namespace engine
