// The title screen's image preloading: every picture of the preload list goes to the texture
// cache's background loader at once; the completions are counted, whatever order they come
// in, and the last one continues the title screen.
#include <memory>
#include <string>

#include "engine/text/Label.h"
#include "engine/textures/TextureCache.h"
#include "net/OutsideWait.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"

namespace game {

void TitleScene::Preloading() {
    ShowMessage(title_text::kResourceLoading);
    m_nTotalLoads = static_cast<int>(g_strImgFiles.size());
    m_nPendingLoads = m_nTotalLoads;
    // With nothing to load no completion would ever come: go on at once.
    if (m_nTotalLoads == 0) {
        m_progressLine->setString("100%");
        EndLoading();
        return;
    }
    // The loader threads work in real time: the wait for them is a wait on the world outside
    // the frame loop, like a server exchange.
    m_bLoadWaitOpen = true;
    BeginOutsideWait();
    std::weak_ptr<bool> alive = m_alive;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const std::string& path : g_strImgFiles) {
        cache->addImageAsync(path, [this, alive](engine::Texture2D* texture) {
            const std::shared_ptr<bool> screen = alive.lock();
            if (screen && *screen) {
                LoadingImageCallback(texture);
            }
        });
    }
}

void TitleScene::LoadingImageCallback(engine::Texture2D*) {
    if (m_nPendingLoads <= 0) {
        return;  // never more completions than requests; a stray one changes nothing
    }
    --m_nPendingLoads;
    if (m_nPendingLoads > 0) {
        const int loaded = m_nTotalLoads - m_nPendingLoads;
        m_progressLine->setString(std::to_string(loaded * 100 / m_nTotalLoads) + "%");
        return;
    }
    m_progressLine->setString("100%");
    g_strImgFiles.clear();
    CloseLoadWait();
    EndLoading();
}

void TitleScene::CloseLoadWait() {
    if (m_bLoadWaitOpen) {
        m_bLoadWaitOpen = false;
        EndOutsideWait();
    }
}

void TitleScene::EndLoading() {
    if (m_bEndLoadingDone) {
        return;
    }
    m_bEndLoadingDone = true;
    m_messageLine->setString("");
    CheckNoti();
}

}  // namespace game
