// The preload table generated from assets/preload-list.txt: what start-up hands to the title
// screen's loader must be pictures the game's asset tree holds, each once, or the title
// screen's progress would count a picture that never loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/PreloadList.h"
#include "support/ProgramRun.h"

using namespace game;

namespace {

// The asset tree of this build: <build>/assets, beside <build>/bin.
std::filesystem::path BuiltAssetTree() {
    return std::filesystem::path(quorvane::test::BuiltProgramPath("quorvane"))
               .parent_path()
               .parent_path() /
           "assets";
}

TEST(PreloadListTest, EveryPreloadedPathIsAPictureOfTheBuiltTreeAndListedOnce) {
    ASSERT_FALSE(kPreloadImagePaths.empty());
    const std::filesystem::path tree = BuiltAssetTree();
    std::set<std::string> seen;
    for (const char* entry : kPreloadImagePaths) {
        ASSERT_NE(entry, nullptr);
        const std::string path = entry;
        EXPECT_TRUE(seen.insert(path).second) << path << " is listed twice";
        EXPECT_EQ(std::filesystem::path(path).extension(), ".png") << path;
        EXPECT_TRUE(std::filesystem::is_regular_file(tree / path)) << (tree / path);
    }
}

}  // namespace
