/*
 * Checks how FileUtils turns a name into a full path and reads the file behind it, using temporary
 * directories that the tests fill themselves. Each test builds its own FileUtils object, so search
 * paths do not carry over from one to the next. A failed lookup gives an empty path or string, and
 * only readFile tells a missing file from an empty one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "support/TestEnvironment.h"

namespace engine {
namespace {

using quorvane::test::ScopedEnv;
using quorvane::test::TempDir;

TEST(FileUtilsTest, TheAssetRootComesFromQuorvaneAssets) {
    TempDir assets;
    assets.WriteFile("android/json/logo.json", "{}");
    // Set before the FileUtils object is built, so that the root is in place from its construction
    // on.
    ScopedEnv env("QUORVANE_ASSETS", assets.Path());
    FileUtils files;
    EXPECT_EQ(files.fullPathForFilename("android/json/logo.json"),
              assets.Path() + "/android/json/logo.json");
    EXPECT_TRUE(files.isFileExist("android/json/logo.json"));
    EXPECT_FALSE(files.isFileExist("android/json/missing.json"));
    // A directory is not a file.
    EXPECT_FALSE(files.isFileExist("android/json"));
}

TEST(FileUtilsTest, SearchPathsAreTriedInOrder) {
    TempDir first;
    TempDir second;
    first.WriteFile("shared.txt", "first");
    second.WriteFile("shared.txt", "second");
    second.WriteFile("only_second.txt", "2");
    FileUtils files;
    // One path comes without a trailing slash and one with it; both forms must work.
    files.setSearchPaths({first.Path(), second.Path() + "/"});
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "first");
    EXPECT_EQ(files.getStringFromFile("only_second.txt"), "2");
    // The true argument puts the path at the front, so the second directory now wins for the
    // shared name.
    files.addSearchPath(second.Path(), true);
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "second");
    EXPECT_EQ(files.getSearchPaths().front(), second.Path() + "/");
}

TEST(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    TempDir dir;
    // The explicit length of 3 is needed: the first byte is zero, and without it the string would
    // end there and be empty.
    const std::string path = dir.WriteFile("a.bin", std::string("\x00\x01\xFF", 3));
    FileUtils files;
    files.setSearchPaths({"/nonexistent-root"});
    EXPECT_EQ(files.fullPathForFilename(path), path);
    EXPECT_EQ(files.getDataFromFile(path), (std::vector<uint8_t>{0x00, 0x01, 0xFF}));
    EXPECT_EQ(files.fullPathForFilename(dir.Path() + "/nope"), "");
}

TEST(FileUtilsTest, AnEmptyFileIsToldApartFromAMissingOne) {
    TempDir dir;
    dir.WriteFile("empty.txt", "");
    FileUtils files;
    files.setSearchPaths({dir.Path()});
    ASSERT_TRUE(files.readFile("empty.txt").has_value());
    EXPECT_TRUE(files.readFile("empty.txt")->empty());
    EXPECT_FALSE(files.readFile("missing.txt").has_value());
    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");
}

}  // namespace
}  // namespace engine
