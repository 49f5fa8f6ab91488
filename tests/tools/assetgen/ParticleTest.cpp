/*
 * Reads particle files back with a regular expression and checks their keys, textures and the
 * relations between their values. PlistValues turns the XML into a map of texts, which the tests
 * compare as written or convert to numbers. Two tests generate from the real recipes into a
 * temporary tree; the last calls ParticlePlist directly on a recipe built in memory and changes
 * its parameters to see which are refused.
 */
#include "tools/assetgen/ParticleFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "AssetgenTestSupport.h"
#include "support/TestEnvironment.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

// The <key>/<value> pairs of a flat property-list dictionary.
std::map<std::string, std::string> PlistValues(const std::string& xml) {
    // Values stay text; a key that occurs twice keeps its last value.
    std::map<std::string, std::string> values;
    // Static, so the pattern is compiled once. Group 1 is the key and group 3 the value, which may
    // be empty; the closing tag is not compared with the opening one.
    static const std::regex kPair(
        "<key>([^<]+)</key>\\s*<(real|integer|string)>([^<]*)</(real|integer|string)>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), kPair), end; it != end; ++it) {
        values[(*it)[1]] = (*it)[3];
    }
    return values;
}

// A file that cannot be opened gives empty text, and so an empty map from PlistValues.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const char* const kParticles[] = {"effect_i_touch",  "effect_i_line01",    "effect_i_line02",
                                  "effect_i_sum",    "effect_i_bomb_c",    "effect_i_effect",
                                  "effect_i_bomb_1", "effect_i_bomb_2",    "effect_i_bomb_3",
                                  "effect_i_bomb_4", "effect_i_shuffle_1", "effect_i_shuffle_2"};

TEST(Particles, EachFileNamesAnExistingTextureAndTheUsualKeys) {
    test::TempDir tree;
    // Selecting by folder and not by ending also takes in the texture pictures, whose existence is
    // checked below.
    support::GenerateInto(tree.Path(), [](const std::string& path) {
        return path.rfind("android/particle/", 0) == 0;
    });
    const fs::path folder = fs::path(tree.Path()) / "android/particle";
    for (const char* name : kParticles) {
        SCOPED_TRACE(name);
        const auto values = PlistValues(ReadText(folder / (std::string(name) + ".plist")));
        // Fatal, because at() on the next line would throw for a missing key.
        ASSERT_TRUE(values.count("textureFileName"));
        EXPECT_TRUE(fs::exists(folder / values.at("textureFileName")));
        for (const char* key : {"maxParticles",
                                "duration",
                                "particleLifespan",
                                "particleLifespanVariance",
                                "angle",
                                "angleVariance",
                                "speed",
                                "speedVariance",
                                "gravityx",
                                "gravityy",
                                "startColorRed",
                                "startColorGreen",
                                "startColorBlue",
                                "startColorAlpha",
                                "finishColorRed",
                                "finishColorAlpha",
                                "startParticleSize",
                                "finishParticleSize",
                                "emitterType",
                                "sourcePositionVariancex",
                                "sourcePositionVariancey",
                                "radialAcceleration",
                                "tangentialAcceleration",
                                "rotationStart",
                                "rotationEnd",
                                "blendFuncSource",
                                "blendFuncDestination"}) {
            // Only presence is checked here; a missing key is reported by name and the loop goes
            // on.
            EXPECT_TRUE(values.count(key)) << key;
        }
        EXPECT_GT(std::stoi(values.at("maxParticles")), 0);
        EXPECT_EQ(values.at("blendFuncSource"), "770");
    }
}

TEST(Particles, BlastsAreAdditiveAndTheTraceIsNormalAndEndless) {
    const struct {
        const char* name;
        const char* destination;
        bool endless;
    } cases[] = {{"effect_i_touch", "771", true},     {"effect_i_line01", "771", true},
                 {"effect_i_line02", "771", true},    {"effect_i_sum", "771", false},
                 {"effect_i_bomb_1", "1", false},     {"effect_i_bomb_4", "1", false},
                 {"effect_i_shuffle_2", "771", false}};
    test::TempDir tree;
    // This test opens no texture, so the descriptors alone are enough.
    support::GenerateInto(
        tree.Path(), [](const std::string& path) { return support::EndsWith(path, ".plist"); });
    for (const auto& c : cases) {
        const auto values = PlistValues(ReadText(fs::path(tree.Path()) / "android/particle" /
                                                 (std::string(c.name) + ".plist")));
        EXPECT_EQ(values.at("blendFuncDestination"), c.destination) << c.name;
        // A negative duration counts as endless, so an effect that ends must have zero or more; a
        // mismatch in either direction fails.
        EXPECT_EQ(std::stod(values.at("duration")) < 0, c.endless) << c.name;
    }
    // a stronger bomb sends more particles further
    double previousReach = 0;
    // Both previous values start at zero, so level 1 must already have a positive reach and count.
    int previousCount = 0;
    for (int level = 1; level <= 4; ++level) {
        const auto values =
            PlistValues(ReadText(fs::path(tree.Path()) / "android/particle" /
                                 ("effect_i_bomb_" + std::to_string(level) + ".plist")));
        // Reach is the distance at constant speed: speed 100 with a lifespan of 0.5 gives 50.
        // Variances and accelerations are left out.
        const double reach =
            std::stod(values.at("speed")) * std::stod(values.at("particleLifespan"));
        EXPECT_GT(reach, previousReach) << level;
        EXPECT_GT(std::stoi(values.at("maxParticles")), previousCount) << level;
        previousReach = reach;
        previousCount = std::stoi(values.at("maxParticles"));
    }
}

TEST(Particles, RecipeShorthandsAndTyposAreHandled) {
    Recipe recipe;
    recipe.path = "android/particle/x.plist";
    recipe.source = "particles.txt:2";
    // Just three parameters are given, so leaving out the others must not be an error; start is a
    // shorthand for the separate start colour channels.
    recipe.params = {{"texture", "x.png"}, {"start", "#FF000080"}, {"maxParticles", "12"}};
    const auto values = PlistValues(ParticlePlist(recipe));
    EXPECT_EQ(values.at("textureFileName"), "x.png");
    EXPECT_EQ(values.at("startColorRed"), "1.0000");
    EXPECT_EQ(values.at("startColorGreen"), "0.0000");
    // 0x80 is 128, and 128 / 255 = 0.50196 is written with four decimals as 0.5020.
    EXPECT_EQ(values.at("startColorAlpha"), "0.5020");
    EXPECT_EQ(values.at("maxParticles"), "12");
    // Looks at the element type, which PlistValues drops: this count has to be written as an
    // integer, not a real.
    EXPECT_NE(ParticlePlist(recipe).find("<integer>12</integer>"), std::string::npos);

    recipe.params["maxParticle"] = "3";  // a typo is not silently ignored
    EXPECT_THROW(ParticlePlist(recipe), std::runtime_error);
    // Each bad parameter is removed before the next is tried, so each throw has a single cause.
    recipe.params.erase("maxParticle");
    recipe.params["speed"] = "fast";
    EXPECT_THROW(ParticlePlist(recipe), std::runtime_error);
    recipe.params.erase("speed");
    // The texture is required: the start colour and the particle count that remain are valid but
    // not enough.
    recipe.params.erase("texture");
    EXPECT_THROW(ParticlePlist(recipe), std::runtime_error);
}

}  // namespace
}  // namespace quorvane::assetgen
