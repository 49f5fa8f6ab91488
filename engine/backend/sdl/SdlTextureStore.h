#pragma once

// The SDL textures of one renderer, one per engine Texture2D, keyed by the texture's unique
// id (an address can be reused by a later texture, the id cannot). A texture is uploaded on
// first draw from its RGBA pixels (or, for one loaded without a pixel decoder, read again
// from its file with SDL2_image) and again whenever its content version changes (label text
// re-rendered). It is kept until the engine deletes the Texture2D (the texture cache drops
// it and no sprite holds it): the destroy observer, which may run on any thread, only queues
// the id; the SDL texture is freed on the renderer's thread at the next releaseRetired().

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

class SdlTextureStore {
public:
    explicit SdlTextureStore(SDL_Renderer* renderer);
    ~SdlTextureStore();
    SdlTextureStore(const SdlTextureStore&) = delete;
    SdlTextureStore& operator=(const SdlTextureStore&) = delete;

    // The SDL texture showing `texture`, uploaded or refreshed as needed; nullptr when it has
    // no pixels and its file cannot be read (logged once per texture).
    SDL_Texture* textureFor(const Texture2D& texture);
    // Frees the SDL textures of engine textures deleted since the last call.
    void releaseRetired();
    // Frees everything (the renderer's textures were lost, or the renderer goes away).
    void clear();
    size_t size() const { return _entries.size(); }

    // Shared with the destroy observer, which outlives no store but may run concurrently.
    struct RetiredIds {
        std::mutex mutex;
        std::vector<uint64_t> ids;
    };

private:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: could not be made (not retried)
        uint32_t contentVersion = 0;
        int widthPixels = 0;
        int heightPixels = 0;
    };

    bool upload(const Texture2D& texture, Entry& entry);
    SDL_Texture* createTexture(int widthPixels, int heightPixels);

    SDL_Renderer* _renderer;
    std::unordered_map<uint64_t, Entry> _entries;
    std::shared_ptr<RetiredIds> _retired;
};

}  // namespace engine
