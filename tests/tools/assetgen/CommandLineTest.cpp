/*
 * Runs the asset generator's command line inside the test process and checks its exit code and
 * messages. The tests expect 0 for success, 1 when the check finds missing files, 2 for wrong
 * arguments and 3 when generating fails. Asset folders and trees are small and written by the
 * tests themselves, so the results do not depend on the project's real recipes.
 */
#include "tools/assetgen/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AssetgenTestSupport.h"
#include "support/TestEnvironment.h"

namespace quorvane::assetgen {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

// String streams take the place of standard output and error, so the two can be searched
// separately.
Outcome Command(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunCommandLine(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(CommandLine, CheckExitsNonZeroNamingEachMissingPath) {
    // a tree of its own preload list: two listed pictures, one present
    test::TempDir assets, tree;
    assets.WriteFile("preload-list.txt", "android/textures/a.png\nandroid/textures/b.png\n");
    tree.WriteFile("android/textures/a.png", "");
    // gone.png is written without a folder; the message must show it resolved beside the plist, as
    // android/particle/gone.png.
    tree.WriteFile(
        "android/particle/p.plist",
        "<plist><dict><key>textureFileName</key><string>gone.png</string></dict></plist>");
    const Outcome failed = Command({"--check", tree.Path(), "--assets", assets.Path()});
    EXPECT_EQ(failed.code, 1);
    EXPECT_NE(failed.out.find("missing: android/textures/b.png (referenced by preload list)"),
              std::string::npos)
        << failed.out;
    EXPECT_NE(failed.out.find("missing: android/particle/gone.png (referenced by "
                              "android/particle/p.plist)"),
              std::string::npos)
        << failed.out;
    // A reported path is followed by a space and a bracket, so this text appears only if the
    // present picture was reported.
    EXPECT_EQ(failed.out.find("a.png ("), std::string::npos);

    tree.WriteFile("android/textures/b.png", "");
    tree.WriteFile("android/particle/gone.png", "");
    const Outcome passed = Command({"--check", tree.Path(), "--assets", assets.Path()});
    EXPECT_EQ(passed.code, 0) << passed.out;
    EXPECT_EQ(passed.out.find("missing:"), std::string::npos);
}

TEST(CommandLine, MisuseIsAUsageErrorAndABadRecipeAFailure) {
    // In turn: no arguments, an option without its value, an unknown option, two modes at once,
    // and a contact sheet with neither mode.
    const std::vector<std::vector<std::string>> misuse = {
        {},
        {"--out"},
        {"--frobnicate", "x"},
        {"--out", "a", "--check", "b"},
        {"--contact-sheet", "x.png"},
    };
    for (const auto& args : misuse) {
        const Outcome run = Command(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    test::TempDir assets, out;
    assets.WriteFile("recipes/pictures.txt", "folder android/\nx.png sprocket 8x8\n");
    // The other recipe files exist but are empty, so the failure comes from the picture line.
    assets.WriteFile("recipes/fonts.txt", "");
    assets.WriteFile("recipes/sounds.txt", "");
    assets.WriteFile("recipes/particles.txt", "");
    const Outcome bad = Command({"--out", out.Path(), "--assets", assets.Path()});
    EXPECT_EQ(bad.code, 3);
    EXPECT_NE(bad.err.find("pictures.txt:2"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("sprocket"), std::string::npos) << bad.err;
}

TEST(CommandLine, HandWrittenLayoutsAreCopiedIntoTheTree) {
    test::TempDir assets, out;
    for (const char* recipes : {"pictures.txt", "fonts.txt", "sounds.txt", "particles.txt"}) {
        assets.WriteFile(std::string("recipes/") + recipes, "");
    }
    // Replaces the empty file from the loop. The folder is put before the name, giving
    // android/json/pause/img.png, which is where the layout's pause/img.png is looked up.
    assets.WriteFile("recipes/pictures.txt", "folder android/json/pause/\nimg.png solid 4x4\n");
    const std::string layout =
        "{\"root\": {\"type\": \"ImageView\", \"image\": \"pause/img.png\"}}";
    assets.WriteFile("android/json/pause.json", layout);
    const Outcome made = Command({"--out", out.Path(), "--assets", assets.Path()});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(made.out.find("1 pictures"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("1 layout files copied"), std::string::npos) << made.out;
    std::ifstream copied(fs::path(out.Path()) / "android/json/pause.json");
    std::string text((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, layout);
    // Generating worked without a preload list; an empty one is added for the check, which leaves
    // the layout's reference to be resolved.
    assets.WriteFile("preload-list.txt", "");
    EXPECT_EQ(Command({"--check", out.Path(), "--assets", assets.Path()}).code, 0);

    // a hand-written file may not shadow a generated one
    assets.WriteFile("android/json/pause/img.png", "");
    const Outcome clash = Command({"--out", out.Path(), "--assets", assets.Path()});
    EXPECT_EQ(clash.code, 3);
    EXPECT_NE(clash.err.find("android/json/pause/img.png is both"), std::string::npos) << clash.err;
}

}  // namespace
}  // namespace quorvane::assetgen
