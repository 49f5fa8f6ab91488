/*
 * Follows the recipe format from a single line up to a generated tree. SplitRecipeLine turns a
 * line into tokens, ReadRecipes turns a file into Recipe entries that carry their folder and their
 * source line, and the typed getters of Recipe convert parameters on request. The last test runs
 * Generate over a small asset tree to see which files belong to a kind. Errors are part of the
 * format: a file's faults are reported with file name and line.
 */
#include "tools/assetgen/Recipe.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"
#include "tools/assetgen/Generator.h"

namespace quorvane::assetgen {
namespace {

// The rules the rows pin down: quotes are removed but keep spaces together, \n and \" are escapes
// inside them, and an empty quoted text leaves "text=". A '#' starts a comment only at the start
// of a token outside quotes, so colour=#FFE21A stays whole.
TEST(RecipeLine, SplitsAtSpacesAndKeepsQuotedTextWhole) {
    const struct {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a.png star 128x128 colour=#FFE21A", {"a.png", "star", "128x128", "colour=#FFE21A"}},
        {"b.png button 220x88 text=\"게임 시작\"", {"b.png", "button", "220x88", "text=게임 시작"}},
        {"c.png caption text=\"one\\ntwo\"", {"c.png", "caption", "text=one\ntwo"}},
        {"d.png caption text=\"say \\\"hi\\\"\"", {"d.png", "caption", "text=say \"hi\""}},
        {"   # only a comment", {}},
        {"e.png box 8x8 # trailing comment", {"e.png", "box", "8x8"}},
        {"f.png box text=\"#1 in quotes\"", {"f.png", "box", "text=#1 in quotes"}},
        {"g.png box text=\"\"", {"g.png", "box", "text="}},
        {"\t h.png \t glow ", {"h.png", "glow"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitRecipeLine(c.line), c.tokens) << c.line;
    }
    // The splitter knows no file or line and throws invalid_argument. That type does not derive
    // from runtime_error, which ReadRecipes must throw for the same fault in a file, as a later
    // test requires.
    EXPECT_THROW(SplitRecipeLine("x.png caption text=\"open"), std::invalid_argument);
}

TEST(RecipeFile, ReadsFoldersSizesAndParameters) {
    test::TempDir dir;
    const std::string file =
        dir.WriteFile("pictures.txt",
                      "# pictures\n"
                      "folder android/textures/\n"
                      "object_0.png star 128x128 colour=#FFE21A glow=1\n"
                      "\n"
                      "folder android/json/union/\n"
                      "bt_ok_00.png button 220x88 text=\"확인\" outline=3.5\n");
    const std::vector<Recipe> recipes = ReadRecipes(file);
    // Comments, blank lines and folder lines make no recipe. A folder line sets the path prefix
    // for the lines after it, until the next one.
    ASSERT_EQ(recipes.size(), 2u);
    EXPECT_EQ(recipes[0].path, "android/textures/object_0.png");
    EXPECT_EQ(recipes[0].kind, "star");
    EXPECT_EQ(recipes[0].width, 128);
    EXPECT_EQ(recipes[0].height, 128);
    EXPECT_TRUE(recipes[0].Flag("glow"));
    EXPECT_NEAR(recipes[0].Colours("colour", {}).r, 1.0, 1e-9);
    // Channels are scaled to 0..1: 0xE2 is 226, and 226 / 255 is about 0.886.
    EXPECT_NEAR(recipes[0].Colours("colour", {}).g, 0xE2 / 255.0, 1e-9);
    EXPECT_EQ(recipes[1].path, "android/json/union/bt_ok_00.png");
    EXPECT_EQ(recipes[1].Text("text"), "확인");
    EXPECT_DOUBLE_EQ(recipes[1].Number("outline", 0), 3.5);
    // The second argument is returned only when the parameter is absent.
    EXPECT_DOUBLE_EQ(recipes[1].Number("absent", 7), 7);
    EXPECT_EQ(recipes[1].source, "pictures.txt:6");
}

TEST(RecipeFile, RejectsMalformedLinesNamingTheLine) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"a.png\n", "x.txt:1"},                                       // no kind
        {"a.png star 128x128\nb.png glow\na.png glow\n", "x.txt:3"},  // a path given twice
        {"\nfolder\n", "x.txt:2"},                                    // folder without a path
        {"a.png star 128x128 colour\n", "x.txt:1"},                   // no '='
        {"a.png star text=\"open\n", "x.txt:1"},                      // unclosed quote
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string file = dir.WriteFile("x.txt", c.text);
        try {
            ReadRecipes(file);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // throwing, so the handler below does not run and the other rows are still tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

// A fallback is for an absent parameter only. "12px" has text after its number and "#12345" has
// five digits, so both must throw and not quietly become the default.
TEST(RecipeValues, BadNumbersAndColoursAreErrorsNotDefaults) {
    Recipe recipe;
    recipe.source = "x.txt:4";
    recipe.params = {{"size", "12px"}, {"colour", "#12345"}, {"tint", "#11223344"}};
    EXPECT_THROW(recipe.Number("size", 0), std::runtime_error);
    EXPECT_THROW(recipe.Colours("colour", {}), std::runtime_error);
    const Colour tint = recipe.Colours("tint", {});
    // Eight digits are red, green, blue and then alpha: 0x44 is 68, and 68 / 255 is about 0.267.
    EXPECT_NEAR(tint.a, 0x44 / 255.0, 1e-9);
    EXPECT_NEAR(tint.b, 0x33 / 255.0, 1e-9);
}

// A screen's pictures may live in a file of their own beside the shared one.
TEST(RecipeFile, EveryPartFileOfAKindIsMadeWithTheSharedOne) {
    test::TempDir dir;
    dir.WriteFile("assets/recipes/pictures.txt", "folder android/\nshared.png box 8x8\n");
    dir.WriteFile("assets/recipes/pictures-title.txt", "folder android/\ntitle.png box 8x8\n");
    // Has the right stem but another ending, so it must be left out.
    dir.WriteFile("assets/recipes/pictures-title.bak", "folder android/\nstale.png box 8x8\n");
    // Begins with "pictures" but has no dash after it, so it is not a part file of that kind.
    dir.WriteFile("assets/recipes/picturesque.txt", "folder android/\nother.png box 8x8\n");
    // The other kinds get an empty recipe file each, which leaves the pictures as the only output.
    for (const char* stem : {"fonts", "sounds", "particles"}) {
        dir.WriteFile(std::string("assets/recipes/") + stem + ".txt", "");
    }
    const std::filesystem::path out = dir.Path() + "/out";
    const GenerateCounts counts =
        Generate({dir.Path() + "/assets", QUORVANE_NANUM_FONT_DIR, out, {}});
    // Two of the four picture files are read, with one picture each.
    EXPECT_EQ(counts.pictures, 2);
    EXPECT_TRUE(std::filesystem::exists(out / "android/shared.png"));
    EXPECT_TRUE(std::filesystem::exists(out / "android/title.png"));
    EXPECT_FALSE(std::filesystem::exists(out / "android/stale.png"));
    EXPECT_FALSE(std::filesystem::exists(out / "android/other.png"));
}

}  // namespace
}  // namespace quorvane::assetgen
