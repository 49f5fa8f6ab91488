/*
 * Checks how a FileUtils object turns a name into a full path and reads the file behind it, using
 * temporary directories as roots. Relative names are tried against the search paths in order and
 * the first directory holding the file wins; absolute names bypass that list. A name that is not
 * found resolves to "", while readFile answers with an empty optional. Each test makes its own
 * FileUtils, so search paths and remembered look-ups do not pass from one test to the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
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
    // The variable is set before the FileUtils object is made, and no search path is given, so the
    // root can come only from the environment.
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
    // One path is given without a closing slash and one with it; both forms have to work.
    files.setSearchPaths({first.Path(), second.Path() + "/"});
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "first");
    EXPECT_EQ(files.getStringFromFile("only_second.txt"), "2");
    // The flag puts the path in front of the others. "shared.txt" was already found in the first
    // directory, so getting "second" also shows that adding a path drops the remembered answer.
    files.addSearchPath(second.Path(), true);
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "second");
    EXPECT_EQ(files.getSearchPaths().front(), second.Path() + "/");
}

TEST(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    TempDir dir;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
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
    // getStringFromFile gives "" for a missing file, so only readFile can tell it from an empty
    // one.
    EXPECT_EQ(files.getStringFromFile("missing.txt"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");
}

// Look-ups are remembered (found or not) until the search paths change or the cache is
// purged; an absolute name that is not there is asked again each time.
TEST(FileUtilsTest, LookUpsAreRememberedUntilTheSearchPathsChange) {
    TempDir dir;
    const std::string kept = dir.WriteFile("kept.txt", "k");
    FileUtils files;
    files.setSearchPaths({dir.Path()});
    EXPECT_EQ(files.fullPathForFilename("kept.txt"), kept);
    EXPECT_EQ(files.fullPathForFilename("later.txt"), "");
    const std::string later = dir.WriteFile("later.txt", "l");
    // Both remembered answers are now out of date: kept.txt is gone and later.txt exists, yet the
    // look-ups below still give the old results. A non-empty path is therefore no proof that the
    // file is still there.
    std::filesystem::remove(kept);
    EXPECT_EQ(files.fullPathForFilename("kept.txt"), kept);
    EXPECT_EQ(files.fullPathForFilename("later.txt"), "");
    EXPECT_FALSE(files.readFile("kept.txt").has_value()) << "a file gone reads as missing";

    files.purgeCachedEntries();
    EXPECT_EQ(files.fullPathForFilename("kept.txt"), "");
    EXPECT_EQ(files.fullPathForFilename("later.txt"), later);

    std::filesystem::remove(later);
    // The list is the same as before, but setting it still clears the memory; otherwise the path
    // found for later.txt just above would come back.
    files.setSearchPaths({dir.Path()});
    EXPECT_EQ(files.fullPathForFilename("later.txt"), "");
    const std::string again = dir.WriteFile("again.txt", "a");
    files.addSearchPath("/nonexistent-root");
    EXPECT_EQ(files.fullPathForFilename("again.txt"), again);

    const std::string absolute = dir.Path() + "/absolute.txt";
    EXPECT_EQ(files.fullPathForFilename(absolute), "");
    dir.WriteFile("absolute.txt", "a");
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
}

}  // namespace
}  // namespace engine
