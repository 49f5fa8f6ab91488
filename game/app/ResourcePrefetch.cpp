#include "app/ResourcePrefetch.h"

#include <string>

#include "engine/base/AsyncTaskPool.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/FontFace.h"
#include "engine/text/Label.h"
#include "engine/textures/TextureCache.h"
#include "state/Globals.h"

namespace game {

namespace {

// The bitmap fonts of every screen; their pages are in the preload list.
constexpr const char* kBitmapFonts[] = {
    "android/fonts/uni_font.fnt",
    "android/fonts/rank_font.fnt",
    "android/fonts/out_statis_font.fnt",
    "android/fonts/in_statis_font.fnt",
    "android/fonts/result_font.fnt",
    "android/fonts/time_font.fnt",
    "android/fonts/in_game_star_score_font.fnt",
};

// Opening the system font once at any size keeps its file in memory; each further size
// only builds a face from it.
constexpr int kSystemFontPrefetchSize = 32;

}  // namespace

void PrefetchResources() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& path : g_strImgFiles) {
        cache->addImageAsync(path, nullptr);
    }
    const std::string systemFont = engine::Label::getDefaultSystemFontFile();
    engine::AsyncTaskPool::getInstance()->enqueue([systemFont] {
        for (const char* font : kBitmapFonts) {
            engine::BMFontConfiguration::getOrLoad(font);
        }
        engine::FontFace::open(systemFont, kSystemFontPrefetchSize);
    });
}

bool IsBackgroundLoadPending() {
    return engine::TextureCache::getInstance()->getPendingLoadCount() > 0 ||
           engine::AsyncTaskPool::getInstance()->getPendingCount() > 0;
}

}  // namespace game
