// The constant preload table generated from assets/preload-list.txt.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/PreloadList.h"

using namespace game;

namespace {

TEST(PreloadListTest, HoldsThe279PathsFolderByFolderInAlphabeticalOrder) {
    static_assert(kPreloadImagePaths.size() == 279);
    EXPECT_STREQ(kPreloadImagePaths.front(), "android/fonts/in_game_star_score_font.png");
    EXPECT_STREQ(kPreloadImagePaths.back(), "android/textures/twinkle_yellow.png");
    for (std::size_t i = 0; i < kPreloadImagePaths.size(); ++i) {
        ASSERT_NE(kPreloadImagePaths[i], nullptr) << i;
        const std::string path = kPreloadImagePaths[i];
        EXPECT_EQ(path.rfind("android/", 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), ".png") << path;
        if (i > 0) {
            // Strictly ascending: in order, and no path twice.
            EXPECT_LT(std::strcmp(kPreloadImagePaths[i - 1], kPreloadImagePaths[i]), 0) << path;
        }
    }
}

TEST(PreloadListTest, FolderBoundariesSitWhereTheGroupsEnd) {
    const struct {
        std::size_t index;
        const char* path;
    } cases[] = {
        {6, "android/fonts/uni_font.png"},  // the seven fonts come first
        {7, "android/json/daily/img_daily_title.png"},
        {10, "android/json/help/img_help_00.png"},
        {236, "android/json/update/img_update_txt.png"},
        {237, "android/particle/effect_i_bg.png"},  // 13 particle pictures
        {250, "android/textures/bar_back.png"},     // the 29 textures close the list
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(kPreloadImagePaths[c.index], c.path) << c.index;
    }
}

}  // namespace
