/*
 * Checks the generated sounds from two sides. The Sounds tests decode finished Ogg files with
 * libvorbisfile and measure their format, length, peak and loop ends, all on one tree that is
 * generated once for the suite. The Synth tests call the synthesiser directly with recipes built
 * in memory and look at raw samples or at the exceptions for bad input.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetgenTestSupport.h"
#include "support/TestEnvironment.h"
#include "tools/assetgen/Recipe.h"
#include "tools/assetgen/Synth.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

struct Decoded {
    bool valid = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;  // first channel
};

// A file that does not open comes back with valid still false. An error in the middle of the
// stream also clears valid, though the samples read so far stay in the result.
Decoded Decode(const fs::path& file) {
    Decoded decoded;
    OggVorbis_File vf;
    if (ov_fopen(file.c_str(), &vf) != 0)
        return decoded;
    // -1 asks for the current logical bitstream.
    const vorbis_info* info = ov_info(&vf, -1);
    decoded.valid = info != nullptr;
    decoded.channels = info ? info->channels : 0;
    decoded.rate = info ? info->rate : 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // The count is in samples per channel, not bytes, and may be below the 4096 asked for. 0
        // marks the end of the stream and a negative value an error.
        const long count = ov_read_float(&vf, &pcm, 4096, &section);
        if (count < 0) {
            decoded.valid = false;
            break;
        }
        if (count == 0)
            break;
        // The buffers belong to the decoder and last only until the next read, so the samples are
        // copied out here.
        decoded.samples.insert(decoded.samples.end(), pcm[0], pcm[0] + count);
    }
    // Frees the decoder and closes the file; both ways out of the loop pass through here.
    ov_clear(&vf);
    return decoded;
}

class Sounds : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the sounds are synthesised a single time.
    // The tests share the tree and must only read it.
    static void SetUpTestSuite() {
        s_tree = new test::TempDir;
        support::GenerateInto(s_tree->Path(), [](const std::string& path) {
            return support::EndsWith(path, ".ogg");
        });
    }
    static void TearDownTestSuite() {
        delete s_tree;
        s_tree = nullptr;
    }
    static inline test::TempDir* s_tree = nullptr;
};

// The expected length comes from the recipe's own figures: an effect's seconds, a loop's
// bars x 4 beats at its tempo.
double ExpectedSeconds(const Recipe& recipe) {
    if (recipe.kind == "music") {
        // Eight bars at 120 bpm, for example, last 8 * 4 * 60 / 120 = 16 seconds.
        return recipe.Number("bars", 0) * 4 * 60.0 / recipe.Number("bpm", 0);
    }
    return recipe.Number("seconds", 0);
}

TEST_F(Sounds, EachIsAnOggVorbisStreamOfItsRecipesLength) {
    const std::vector<Recipe> recipes = ReadRecipes(support::AssetsSource() / "recipes/sounds.txt");
    // Keeps the loop below from passing on an empty or badly shortened list.
    ASSERT_GE(recipes.size(), 40u);
    for (const Recipe& recipe : recipes) {
        SCOPED_TRACE(recipe.path);
        const Decoded sound = Decode(fs::path(s_tree->Path()) / recipe.path);
        ASSERT_TRUE(sound.valid);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.rate, 44100);
        const double seconds = static_cast<double>(sound.samples.size()) / sound.rate;
        // 0.002 s is about 88 samples at 44100 Hz.
        EXPECT_NEAR(seconds, ExpectedSeconds(recipe), 0.002);
        float peak = 0;
        for (float s : sound.samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << "silent";
        // Vorbis is lossy, so a decoded peak may land slightly above the one that was encoded;
        // hence a limit a little over 1.
        EXPECT_LT(peak, 1.05f) << "clipped";
    }
}

TEST_F(Sounds, MusicLoopsStartAndEndOnSilence) {
    for (const char* name :
         {"bgm_menu.ogg", "bgm_play.ogg", "bgm_countdown.ogg", "bgm_alarm.ogg"}) {
        SCOPED_TRACE(name);
        const Decoded sound = Decode(fs::path(s_tree->Path()) / "android/sound" / name);
        ASSERT_TRUE(sound.valid);
        // Also guarantees that the eight samples indexed from either end exist.
        ASSERT_GT(sound.samples.size(), 1000u);
        // the seam: the last samples and the first ones stay near zero, so the jump when the
        // loop wraps is inaudible
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_LT(std::fabs(sound.samples[i]), 0.03f) << "start " << i;
            EXPECT_LT(std::fabs(sound.samples[sound.samples.size() - 1 - i]), 0.03f) << "end " << i;
        }
    }
}

// Each semitone is a factor of 2^(1/12) from A4 = 440 Hz. C4 lies nine semitones below, and 440 *
// 2^(-9/12) is 261.6256.
TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
    const struct {
        const char* note;
        double hertz;
    } cases[] = {{"A4", 440.0},     {"A5", 880.0},     {"A3", 220.0},  {"C4", 261.6256},
                 {"C#4", 277.1826}, {"Bb3", 233.0819}, {"E2", 82.4069}};
    for (const auto& c : cases)
        EXPECT_NEAR(NoteFrequency(c.note), c.hertz, 0.001) << c.note;
    for (const char* bad : {"H4", "A", "A#", "a4", "A44", "C9"}) {
        EXPECT_THROW(NoteFrequency(bad), std::invalid_argument) << bad;
    }
}

TEST(Synth, ALoopWhoseTracksDoNotFillItIsRefused) {
    Recipe recipe;
    recipe.path = "android/sound/x.ogg";
    recipe.source = "sounds.txt:3";
    recipe.kind = "music";
    // One bar at 120 bpm has four beats, but the lead fills only three. The "-:1" added below is a
    // rest that fills the fourth.
    recipe.params = {{"bpm", "120"}, {"bars", "1"}, {"lead", "sine|A4:1 B4:1 C5:1"}};
    EXPECT_THROW(SynthesizeMusic(recipe), std::runtime_error);
    recipe.params["lead"] = "sine|A4:1 B4:1 C5:1 -:1";
    const Pcm pcm = SynthesizeMusic(recipe);
    // A beat at 120 bpm lasts half a second, 22050 samples at 44100 Hz.
    EXPECT_EQ(pcm.samples.size(), 4u * 22050u);
    recipe.kind = "effect";
    // The tone starts at 0.05 s and lasts 0.1 s, so it would end at 0.15 s in an effect of 0.1 s.
    recipe.params = {{"seconds", "0.1"}, {"tones", "sine 440 0.05 0.1 0.5"}};
    EXPECT_THROW(SynthesizeEffect(recipe), std::runtime_error);  // runs past the end
    // This tone fits the length, which leaves the unknown wave name as the reason to refuse it.
    recipe.params["tones"] = "whistle 440 0 0.1 0.5";
    EXPECT_THROW(SynthesizeEffect(recipe), std::runtime_error);
}

TEST(Synth, EveryToneEndsAtZero) {
    Recipe recipe;
    recipe.path = "android/sound/x.ogg";
    recipe.kind = "effect";
    recipe.params = {{"seconds", "0.2"},
                     {"tones", "square 300>900 0 0.2 0.9; noise 5000 0 0.2 0.5"}};
    const Pcm pcm = SynthesizeEffect(recipe);
    // 0.2 s at 44100 Hz.
    ASSERT_EQ(pcm.samples.size(), 8820u);
    EXPECT_EQ(pcm.samples.front(), 0.f);
    EXPECT_LT(std::fabs(pcm.samples.back()), 0.01f);
    float peak = 0;
    for (float s : pcm.samples)
        peak = std::max(peak, std::fabs(s));
    // The last figures of the two tones add up to 1.4, yet the mix has to stay within 0.95.
    EXPECT_LE(peak, 0.95f);
}

}  // namespace
}  // namespace quorvane::assetgen
