/*
 * Checks the generated pictures by their pixels, and the generator as a whole by comparing two
 * runs byte for byte. A test that needs files generates them into a temporary tree of its own,
 * with a filter that limits the work to the paths it looks at, and opens them again as PngImage.
 * Expected paths and sizes come from the recipe files, while colours, coverage and brightness are
 * held against limits written in the tests. The last test calls DrawPicture directly to see bad
 * recipes refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "AssetgenTestSupport.h"
#include "support/TestEnvironment.h"
#include "tools/assetgen/AssetCheck.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Recipe.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

// Opened in binary mode so that the bytes come back unchanged. A file that cannot be opened gives
// an empty string, which callers have to rule out before comparing.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the project's own recipes, so a picture added there is covered by the tests below without
// a change here.
std::vector<Recipe> PictureRecipes() {
    return ReadRecipeSet(support::AssetsSource() / "recipes", "pictures");
}

// A sample of every kind of output: pictures of several kinds, a bitmap font and its page,
// an effect, a music loop and a particle file.
const std::set<std::string> kSample = {
    "android/textures/object_2.png",          "android/textures/object_bomb_3.png",
    "android/json/union/bt_ok_01.png",        "android/json/union/img_bg.png",
    "android/json/title/img_title.png",       "android/fonts/time_font.fnt",
    "android/sound/effect_combo7.ogg",        "android/sound/bgm_countdown.ogg",
    "android/particle/effect_i_bomb_4.plist",
};

TEST(Generator, TwoRunsGiveTheSameBytes) {
    test::TempDir first, second;
    // Accepts exactly the paths of kSample, which is why the counts below can be fixed numbers.
    const auto only = [](const std::string& path) { return kSample.count(path) != 0; };
    const GenerateCounts counts = support::GenerateInto(first.Path(), only);
    // The five .png paths of kSample. The font's page is not among them and is not counted as a
    // picture.
    EXPECT_EQ(counts.pictures, 5);
    EXPECT_EQ(counts.fonts, 1);
    EXPECT_EQ(counts.sounds, 2);
    EXPECT_EQ(counts.particles, 1);
    support::GenerateInto(second.Path(), only);
    std::vector<std::string> files(kSample.begin(), kSample.end());
    // Not in kSample, since the page is written together with its .fnt; it has to repeat byte for
    // byte like the rest.
    files.push_back("android/fonts/time_font.png");
    for (const std::string& file : files) {
        const std::string a = Bytes(fs::path(first.Path()) / file);
        // Without this, a file missing from both trees would compare as two equal empty strings.
        ASSERT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, Bytes(fs::path(second.Path()) / file)) << file;
    }
}

// Compares two lists without generating anything: the paths to preload and the paths the recipes
// make.
TEST(Pictures, EveryPreloadedPictureHasARecipeOrIsAFontPage) {
    std::set<std::string> made;
    for (const Recipe& recipe : PictureRecipes())
        made.insert(recipe.path);
    for (const std::string& path : ReadPreloadList(support::AssetsSource() / "preload-list.txt")) {
        // Font pages have no picture recipe of their own, as they come from the bitmap fonts.
        // rfind with position 0 tests only the start of the path.
        const bool fontPage = path.rfind("android/fonts/", 0) == 0;
        EXPECT_TRUE(made.count(path) != 0 || fontPage) << path << " has no recipe";
    }
}

// Both sides come from the same recipes, so a picture that is not written, or is written at
// another size, is reported by its path.
TEST(Pictures, AreWrittenAtTheSizesTheirRecipesGive) {
    test::TempDir tree;
    support::GenerateInto(tree.Path(),
                          [](const std::string& path) { return support::EndsWith(path, ".png"); });
    for (const Recipe& recipe : PictureRecipes()) {
        const support::PngImage image(fs::path(tree.Path()) / recipe.path);
        ASSERT_TRUE(image.Valid()) << recipe.path;
        EXPECT_EQ(image.Width(), recipe.width) << recipe.path;
        EXPECT_EQ(image.Height(), recipe.height) << recipe.path;
    }
}

// The five star colours must tell apart at a glance, in their plain and highlighted forms:
// their centre pixels lie far apart in RGB, and each centre keeps its own hue family.
TEST(Pictures, TheFiveStarColoursArePairwiseFarApart) {
    test::TempDir tree;
    support::GenerateInto(tree.Path(), [](const std::string& path) {
        // The prefix also lets object_s_ and object_bomb_ pictures through; the bombs are
        // generated here but not looked at.
        return path.rfind("android/textures/object_", 0) == 0;
    });
    for (const char* prefix : {"object_", "object_s_"}) {
        std::vector<support::Pixel> centres;
        for (int type = 0; type < 5; ++type) {
            const support::PngImage image(fs::path(tree.Path()) / "android/textures" /
                                          (prefix + std::to_string(type) + ".png"));
            ASSERT_TRUE(image.Valid());
            // The middle pixel stands for the whole star, so it must lie on the fill and not on an
            // outline or a highlight.
            centres.push_back(image.At(image.Width() / 2, image.Height() / 2));
            EXPECT_EQ(centres.back().a, 255) << prefix << type << " is not opaque in the middle";
        }
        for (int i = 0; i < 5; ++i) {
            // Starting at i + 1 visits each of the ten pairs once and never compares a star with
            // itself.
            for (int j = i + 1; j < 5; ++j) {
                // Straight-line distance in RGB. Two colours that differ by 60 in every channel
                // are about 103.9 apart and pass; with 57 they are about 98.7 apart and fail.
                const double distance = std::sqrt(std::pow(centres[i].r - centres[j].r, 2) +
                                                  std::pow(centres[i].g - centres[j].g, 2) +
                                                  std::pow(centres[i].b - centres[j].b, 2));
                EXPECT_GT(distance, 100.0) << prefix << i << " and " << prefix << j;
            }
        }
        // the chain-label hues: yellow, red-pink, purple, green-mint, blue
        EXPECT_TRUE(centres[0].r > 200 && centres[0].g > 180 && centres[0].b < 120) << prefix;
        // Hues are mostly tested as differences between channels, so the shade may change. Red 190
        // with green 100 passes; with green 120 it fails, since 190 is not above 200.
        EXPECT_TRUE(centres[1].r > 180 && centres[1].r > centres[1].g + 80) << prefix;
        // Purple needs both red and blue above green, by 40 and 60, which keeps it apart from the
        // red star and the blue one.
        EXPECT_TRUE(centres[2].b > centres[2].g + 60 && centres[2].r > centres[2].g + 40) << prefix;
        EXPECT_TRUE(centres[3].g > centres[3].r + 80 && centres[3].g > 160) << prefix;
        EXPECT_TRUE(centres[4].b > centres[4].r + 80 && centres[4].b > centres[4].g + 30) << prefix;
    }
}

TEST(Pictures, BombsGrowInStrengthWithTheirLevel) {
    // A stronger bomb has a wider aura: more of its picture is covered.
    test::TempDir tree;
    support::GenerateInto(tree.Path(), [](const std::string& path) {
        return path.rfind("android/textures/object_bomb_", 0) == 0;
    });
    // Starting from 0 makes the first level prove that its picture is not fully transparent.
    double previous = 0;
    for (int level = 0; level <= 4; ++level) {
        const support::PngImage image(fs::path(tree.Path()) / "android/textures" /
                                      ("object_bomb_" + std::to_string(level) + ".png"));
        ASSERT_TRUE(image.Valid());
        // A sum of alpha values, not a pixel count: two pixels of alpha 128 add 256, about as much
        // as one opaque pixel. A faint aura therefore counts in proportion to its strength.
        double coverage = 0;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 0; x < image.Width(); ++x)
                coverage += image.At(x, y).a;
        }
        // Strictly greater, so two neighbouring levels with the same coverage fail too.
        EXPECT_GT(coverage, previous) << "object_bomb_" << level;
        previous = coverage;
    }
}

TEST(Pictures, PressedButtonsAreDarkerThanTheirNormalForm) {
    test::TempDir tree;
    support::GenerateInto(tree.Path(), [](const std::string& path) {
        return path == "android/json/union/bt_ok_00.png" ||
               path == "android/json/union/bt_ok_01.png";
    });
    const support::PngImage normal(fs::path(tree.Path()) / "android/json/union/bt_ok_00.png");
    const support::PngImage pressed(fs::path(tree.Path()) / "android/json/union/bt_ok_01.png");
    ASSERT_TRUE(normal.Valid() && pressed.Valid());
    // a point on the face of the button, left of the caption
    const support::Pixel a = normal.At(normal.Width() / 6, normal.Height() / 2);
    // The same relative point as in the normal picture, worked out from this picture's own size.
    const support::Pixel b = pressed.At(pressed.Width() / 6, pressed.Height() / 2);
    // The colour of a transparent pixel would say nothing about brightness, so the point must be
    // on the opaque face.
    EXPECT_EQ(a.a, 255);
    // Compares the sums of the three channels with a margin of 30: if the normal face adds up to
    // 600, the pressed one may reach 569 at most.
    EXPECT_LT(b.r + b.g + b.b, a.r + a.g + a.b - 30);
}

// The ready screen's upgrade window rests 10 points above the screen's top edge: its picture
// keeps its top rows clear in both languages, so the title plate and the frame are not cut.
TEST(Pictures, TheUpgradeWindowKeepsClearRowsAboveItsFrame) {
    // Also the number of rows that must be clear, rows 0 to 9. It has to follow the window's
    // position if that changes.
    constexpr int kRestsAbove = 10;
    test::TempDir tree;
    support::GenerateInto(tree.Path(), [](const std::string& path) {
        return path == "android/json/ready_game/img_upgrade_bg.png" ||
               path == "en/android/json/ready_game/img_upgrade_bg.png";
    });
    for (const char* path : {"android/json/ready_game/img_upgrade_bg.png",
                             "en/android/json/ready_game/img_upgrade_bg.png"}) {
        SCOPED_TRACE(path);
        const support::PngImage image(fs::path(tree.Path()) / path);
        ASSERT_TRUE(image.Valid());
        int opaqueInTopRows = 0;
        for (int y = 0; y < kRestsAbove; ++y) {
            // Any alpha above 0 counts, so even a faint shadow in these rows fails the test.
            for (int x = 0; x < image.Width(); ++x)
                opaqueInTopRows += image.At(x, y).a > 0 ? 1 : 0;
        }
        EXPECT_EQ(opaqueInTopRows, 0);
        // the title plate is drawn just below the clear rows
        int opaqueBelow = 0;
        // Looks at one row, 10 + 20 = 30.
        for (int x = 0; x < image.Width(); ++x)
            opaqueBelow += image.At(x, kRestsAbove + 20).a > 0 ? 1 : 0;
        // Keeps an empty picture, which would pass the check of the clear rows, from passing the
        // whole test.
        EXPECT_GT(opaqueBelow, image.Width() / 2);
    }
}

TEST(Pictures, UnknownKindsAndSymbolsNameTheRecipeLine) {
    Fonts fonts(QUORVANE_NANUM_FONT_DIR);
    // Filled in by hand in place of the recipe reader; source is the text that the error message
    // has to repeat.
    Recipe recipe;
    recipe.path = "android/x.png";
    recipe.source = "pictures.txt:9";
    recipe.width = recipe.height = 16;
    recipe.kind = "sprocket";
    // EXPECT_THROW looks only at the type of the exception, so the inner try reads the message
    // first and then passes the exception on.
    EXPECT_THROW(
        {
            try {
                DrawPicture(recipe, fonts);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("pictures.txt:9"), std::string::npos);
                // Without the rethrow the macro would see no exception and fail.
                throw;
            }
        },
        std::runtime_error);
    // A known kind from here on, so what is refused next is the symbol and not the kind.
    recipe.kind = "icon";
    recipe.params["symbol"] = "teapot";
    EXPECT_THROW(DrawPicture(recipe, fonts), std::runtime_error);
    // Removes the unknown symbol so that it cannot be the reason for the next refusal. Only the
    // width becomes 0; the height stays 16.
    recipe.params.clear();
    recipe.width = 0;
    EXPECT_THROW(DrawPicture(recipe, fonts), std::runtime_error);
}

}  // namespace
}  // namespace quorvane::assetgen
