/*
 * Tests that the asset check reports files that are referred to but absent, together with the
 * place that refers to them. References come from the preload list, font descriptors, particle
 * files and JSON layouts, taken from a generated tree or from small files written by hand. The
 * check looks at the disk on each call, so a test removes or adds a file and simply calls it
 * again.
 */
#include "tools/assetgen/AssetCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetgenTestSupport.h"
#include "support/TestEnvironment.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

// Both fields must match in the same entry, because one missing file is listed once for each place
// that refers to it.
bool Names(const std::vector<MissingAsset>& missing, const std::string& path,
           const std::string& by) {
    return std::any_of(missing.begin(), missing.end(), [&](const MissingAsset& m) {
        return m.path == path && m.referencedBy == by;
    });
}

TEST(PreloadList, HoldsTheGamesImagePathsOnceInAlphabeticalOrder) {
    const std::vector<std::string> paths =
        ReadPreloadList(support::AssetsSource() / "preload-list.txt");
    // Fatal on a wrong size, before front() and back() are taken from a list that could be empty.
    ASSERT_EQ(paths.size(), 279u);
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
    // adjacent_find sees only equal neighbours, so it rules out duplicates only because the list
    // is sorted.
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
    EXPECT_EQ(paths.front(), "android/fonts/in_game_star_score_font.png");
    EXPECT_EQ(paths.back(), "android/textures/twinkle_yellow.png");
    for (const std::string& path : paths) {
        EXPECT_EQ(path.rfind("android/", 0), 0u) << path;
        EXPECT_TRUE(support::EndsWith(path, ".png")) << path;
    }
}

// The whole generated tree passes the check; then each kind of reference is broken once and
// the check names the missing path and what refers to it.
TEST(AssetCheck, GeneratedTreePassesAndEveryBrokenReferenceIsNamed) {
    test::TempDir tree;
    support::GenerateInto(tree.Path());
    const fs::path preload = support::AssetsSource() / "preload-list.txt";
    test::TempDir layouts;
    // The layouts folder is still empty here, so this call covers the generated tree alone.
    EXPECT_TRUE(CheckAssetTree(tree.Path(), preload, {layouts.Path()}).empty());

    fs::remove(fs::path(tree.Path()) / "android/textures/object_3.png");
    fs::remove(fs::path(tree.Path()) / "android/particle/effect_i_sum.png");
    fs::remove(fs::path(tree.Path()) / "android/fonts/rank_font.png");
    // Of the four paths here two are broken and two are present. The label contains .png but does
    // not end with it, and the total below shows that it is not taken for a path.
    layouts.WriteFile("android/json/ready_game.json",
                      "{\"widgets\": [{\"name\": \"bt_start\", \"normal\": "
                      "\"ready_game/bt_start_00.png\", \"pressed\": \"ready_game/bt_gone_01.png\"},"
                      " {\"text\": \"a label.png with spaces\", \"font\": "
                      "\"android/fonts/uni_font.fnt\"}, {\"image\": "
                      "\"android/json/union/img_nothing.png\"}]}");
    const std::vector<MissingAsset> missing =
        CheckAssetTree(tree.Path(), preload, {layouts.Path()});

    EXPECT_TRUE(Names(missing, "android/textures/object_3.png", "preload list"));
    EXPECT_TRUE(Names(missing, "android/fonts/rank_font.png", "preload list"));
    EXPECT_TRUE(Names(missing, "android/particle/effect_i_sum.png", "preload list"));
    EXPECT_TRUE(
        Names(missing, "android/particle/effect_i_sum.png", "android/particle/effect_i_sum.plist"));
    EXPECT_TRUE(Names(missing, "android/fonts/rank_font.png", "android/fonts/rank_font.fnt"));
    const std::string layout = (fs::path(layouts.Path()) / "android/json/ready_game.json").string();
    EXPECT_TRUE(Names(missing, "ready_game/bt_gone_01.png", layout));
    EXPECT_TRUE(Names(missing, "android/json/union/img_nothing.png", layout));
    // present references written from the layout's folder or the tree's root are not named
    EXPECT_FALSE(Names(missing, "ready_game/bt_start_00.png", layout));
    EXPECT_FALSE(Names(missing, "android/fonts/uni_font.fnt", layout));
    // Three from the preload list, one from the particle file, one from the font descriptor and
    // two from the layout make seven, so nothing else is reported.
    EXPECT_EQ(missing.size(), 7u);
}

TEST(AssetCheck, LayoutsInsideTheTreeAreCheckedToo) {
    test::TempDir tree;
    // A comment line gives no path, so the layout is the only source of references.
    const fs::path preload = tree.WriteFile("preload.txt", "# none\n");
    tree.WriteFile("android/json/pause.json", "{\"bg\": \"pause/img_pause_bg.png\"}");
    // No extra layout folder is passed: the layout is found in the tree and named relative to its
    // root, not by its full path as an outside layout is.
    const std::vector<MissingAsset> missing = CheckAssetTree(tree.Path(), preload, {});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].path, "pause/img_pause_bg.png");
    EXPECT_EQ(missing[0].referencedBy, "android/json/pause.json");
    // The layout's path is looked up from android/json/, and an empty file is enough because only
    // presence counts.
    tree.WriteFile("android/json/pause/img_pause_bg.png", "");
    EXPECT_TRUE(CheckAssetTree(tree.Path(), preload, {}).empty());
}

// Values are expected in document order with escapes resolved. The number 3 is left out, and a
// string is still a key when a space stands before its colon.
TEST(JsonValues, AreTheStringsThatAreNotKeys) {
    const struct {
        const char* json;
        std::vector<std::string> values;
    } cases[] = {
        {"{\"a\": \"x.png\", \"b\": [\"y.fnt\", 3, \"z\"]}", {"x.png", "y.fnt", "z"}},
        {"{\"k\" : \"v\"}", {"v"}},
        {"{\"esc\": \"a\\\"b\\\\c\\/d.png\"}", {"a\"b\\c/d.png"}},
        {"[\"only\", \"values\"]", {"only", "values"}},
        {"{\"nested\": {\"inner\": \"deep.plist\"}}", {"deep.plist"}},
        {"{}", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonStringValues(c.json), c.values) << c.json;
    }
}

}  // namespace
}  // namespace quorvane::assetgen
