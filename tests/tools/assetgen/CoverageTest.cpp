/*
 * Compares the sound, font and particle recipes with fixed lists of file names, in both
 * directions, so a missing recipe fails and so does an extra one. Each recipe file is read into a
 * set of output paths and held against its list. Nothing is generated; only the recipes are read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AssetgenTestSupport.h"
#include "tools/assetgen/Recipe.h"

namespace quorvane::assetgen {
namespace {

// A set drops repeats, so two recipes for one path count once in the size comparison below.
std::set<std::string> RecipePaths(const char* file) {
    std::set<std::string> paths;
    for (const Recipe& recipe : ReadRecipes(support::AssetsSource() / "recipes" / file)) {
        paths.insert(recipe.path);
    }
    return paths;
}

// The files the screens load besides the preloaded pictures: every one has a recipe.
TEST(Coverage, EverySoundFontAndParticleFileTheGameLoadsHasARecipe) {
    // Names stand here without their folder. Whoever adds or removes a recipe in one of these
    // files has to change its list too, or the test fails.
    const struct {
        const char* recipes;
        std::set<std::string> paths;
    } groups[] = {
        {"sounds.txt",
         {"bgm_alarm.ogg",
          "bgm_countdown.ogg",
          "bgm_menu.ogg",
          "bgm_play.ogg",
          "effect_after_shuffle.ogg",
          "effect_bomb1.ogg",
          "effect_bombc.ogg",
          "effect_bouns.ogg",
          "effect_click.ogg",
          "effect_combo2.ogg",
          "effect_combo3.ogg",
          "effect_combo4.ogg",
          "effect_combo5.ogg",
          "effect_combo6.ogg",
          "effect_combo7.ogg",
          "effect_combo8.ogg",
          "effect_combo9.ogg",
          "effect_combo10.ogg",
          "effect_combo11.ogg",
          "effect_combo12.ogg",
          "effect_create_object.ogg",
          "effect_end.ogg",
          "effect_item_full.ogg",
          "effect_item_select.ogg",
          "effect_item_unselect.ogg",
          "effect_levelup.ogg",
          "effect_logo.ogg",
          "effect_money.ogg",
          "effect_page.ogg",
          "effect_play.ogg",
          "effect_popup_noti.ogg",
          "effect_rankup.ogg",
          "effect_ready.ogg",
          "effect_result.ogg",
          "effect_select.ogg",
          "effect_shuffle.ogg",
          "effect_start.ogg",
          "effect_sum.ogg",
          "effect_unselect.ogg",
          "effect_upgrade.ogg"}},
        {"fonts.txt",
         {"in_game_star_score_font.fnt", "in_statis_font.fnt", "out_statis_font.fnt",
          "rank_font.fnt", "result_font.fnt", "time_font.fnt", "uni_font.fnt"}},
        {"particles.txt",
         {"effect_i_touch.plist", "effect_i_line01.plist", "effect_i_line02.plist",
          "effect_i_sum.plist", "effect_i_bomb_c.plist", "effect_i_effect.plist",
          "effect_i_bomb_1.plist", "effect_i_bomb_2.plist", "effect_i_bomb_3.plist",
          "effect_i_bomb_4.plist", "effect_i_shuffle_1.plist", "effect_i_shuffle_2.plist"}},
    };
    // Runs parallel to groups by index: group 0, sounds.txt, takes android/sound/, so bgm_menu.ogg
    // is looked up as android/sound/bgm_menu.ogg. A new group needs its folder at the same
    // position.
    const char* folders[] = {"android/sound/", "android/fonts/", "android/particle/"};
    for (size_t g = 0; g < std::size(groups); ++g) {
        const std::set<std::string> made = RecipePaths(groups[g].recipes);
        for (const std::string& name : groups[g].paths) {
            EXPECT_TRUE(made.count(folders[g] + name)) << folders[g] << name;
        }
        // Once each listed name has been found, equal sizes mean the two sets are the same.
        EXPECT_EQ(made.size(), groups[g].paths.size()) << groups[g].recipes << " makes extra files";
    }
}

}  // namespace
}  // namespace quorvane::assetgen
