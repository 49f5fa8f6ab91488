/*
 * Mirrors engine textures as SDL textures in a map keyed by unique id. textureFor fills or
 * refreshes an entry when a texture is drawn; when the engine deletes a texture, the destroy
 * observer queues its id in each live store's RetiredIds, and releaseRetired later frees the
 * matching entry. Only the id list is locked: _entries is not, so textureFor, releaseRetired and
 * clear must all run on the renderer's thread.
 */
#include "engine/backend/sdl/SdlTextureStore.h"

#include <SDL_image.h>

#include <algorithm>

#include "base/Log.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Texture2D has one destroy observer for the process; it forwards each deleted texture's
// id to every live store (tests and tools may run more than one renderer).
struct RetireRegistry {
    // Guards the list of stores. The weak pointers let a store go away without having to
    // unregister.
    std::mutex mutex;
    std::vector<std::weak_ptr<SdlTextureStore::RetiredIds>> stores;
};

RetireRegistry& retireRegistry() {
    static RetireRegistry* registry = new RetireRegistry();  // never destroyed: textures may
                                                             // die during static destruction
    return *registry;
}

// Runs on whichever thread deletes the texture, so it makes no SDL calls. It takes the registry
// lock first and a store's lock second; keep that order in new code to avoid deadlock. Stores that
// never drew the texture get the id too and ignore it in releaseRetired.
void forwardDestroyedTexture(const Texture2D* texture) {
    const uint64_t id = texture->getUniqueId();
    RetireRegistry& registry = retireRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& weak : registry.stores) {
        if (auto retired = weak.lock()) {
            std::lock_guard<std::mutex> retiredLock(retired->mutex);
            retired->ids.push_back(id);
        }
    }
}

// Expired stores are pruned here, which keeps the list from growing as stores come and go.
void subscribe(const std::shared_ptr<SdlTextureStore::RetiredIds>& retired) {
    RetireRegistry& registry = retireRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& stores = registry.stores;
    stores.erase(std::remove_if(stores.begin(), stores.end(),
                                [](const auto& weak) { return weak.expired(); }),
                 stores.end());
    stores.push_back(retired);
    // Installed (again) with every store, so a store works even after someone else replaced
    // the observer.
    Texture2D::setDestroyObserver(forwardDestroyedTexture);
}

// Straight-alpha RGBA bytes, rows top to bottom, as Texture2D keeps them.
SDL_Surface* readFileAsRgba(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        return nullptr;
    }
    // RGBA32 means the bytes R, G, B, A in memory on either byte order. The result may be null,
    // and the caller must free it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

}  // namespace

SdlTextureStore::SdlTextureStore(SDL_Renderer* renderer)
    : _renderer(renderer), _retired(std::make_shared<RetiredIds>()) {
    subscribe(_retired);
}

// Destroy the store before its renderer, because clear still hands the textures to SDL.
SdlTextureStore::~SdlTextureStore() {
    clear();
}

SDL_Texture* SdlTextureStore::textureFor(const Texture2D& texture) {
    auto [it, inserted] = _entries.try_emplace(texture.getUniqueId());
    Entry& entry = it->second;
    // The inserted flag is needed because a new entry starts at version 0, which could equal the
    // texture's own version.
    if (inserted || entry.contentVersion != texture.getContentVersion()) {
        // Recorded before the upload, so a failure is not retried or logged on each draw, only
        // once the content version changes.
        entry.contentVersion = texture.getContentVersion();
        if (!upload(texture, entry)) {
            base::log("SdlTextureStore %s: cannot make a texture: %s", texture.getPath().c_str(),
                      SDL_GetError());
        }
    }
    return entry.texture;
}

SDL_Texture* SdlTextureStore::createTexture(int widthPixels, int heightPixels) {
    SDL_Texture* created = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, widthPixels, heightPixels);
    if (created) {
        // Scaled sprites are smoothed where the renderer can (the software one samples nearest).
        SDL_SetTextureScaleMode(created, SDL_ScaleModeLinear);
    }
    return created;
}

bool SdlTextureStore::upload(const Texture2D& texture, Entry& entry) {
    const int width = texture.getPixelsWide();
    const int height = texture.getPixelsHigh();
    SDL_Surface* fromFile = nullptr;
    const void* pixels = nullptr;
    // Texture2D rows are tightly packed: 100 pixels take 400 bytes. A surface read from a file may
    // pad its rows, so its own pitch replaces this value.
    int pitch = width * 4;
    if (texture.hasPixels()) {
        pixels = texture.getPixels().data();
    } else {
        // Loaded before a pixel decoder was installed: the file is read here instead.
        fromFile = texture.getPath().empty() ? nullptr : readFileAsRgba(texture.getPath());
        if (!fromFile || fromFile->w != width || fromFile->h != height) {
            // SDL_FreeSurface accepts null, so this exit serves both a failed read and a size
            // mismatch.
            SDL_FreeSurface(fromFile);
            return false;
        }
        pixels = fromFile->pixels;
        pitch = fromFile->pitch;
    }
    if (width <= 0 || height <= 0) {
        SDL_FreeSurface(fromFile);
        return false;
    }
    // An SDL texture cannot change size. A label going from 120 by 30 to 90 by 30 needs a new one,
    // while an equal size is updated in place.
    if (entry.texture && (entry.widthPixels != width || entry.heightPixels != height)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture) {
        entry.texture = createTexture(width, height);
        entry.widthPixels = width;
        entry.heightPixels = height;
    }
    const bool updated =
        entry.texture && SDL_UpdateTexture(entry.texture, nullptr, pixels, pitch) == 0;
    // Freed only after the update, because pixels may point into this surface.
    SDL_FreeSurface(fromFile);
    return updated;
}

void SdlTextureStore::releaseRetired() {
    std::vector<uint64_t> ids;
    {
        std::lock_guard<std::mutex> lock(_retired->mutex);
        // Swapping the list out keeps the lock short, so threads deleting textures do not wait for
        // SDL to free anything.
        ids.swap(_retired->ids);
    }
    for (uint64_t id : ids) {
        auto it = _entries.find(id);
        if (it != _entries.end()) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
            }
            _entries.erase(it);
        }
    }
}

void SdlTextureStore::clear() {
    for (auto& [id, entry] : _entries) {
        if (entry.texture) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    _entries.clear();
    // Ids still queued refer to entries that are now gone. Textures still in use are uploaded
    // again at their next textureFor.
    std::lock_guard<std::mutex> lock(_retired->mutex);
    _retired->ids.clear();
}

}  // namespace engine
