#pragma once

// The cache of loaded textures, keyed by the full path of each file.
//
// addImage loads at once on the calling thread (the frame loop). addImageAsync hands the
// file to a small fixed pool of loader threads, which read and decode it; the texture is
// made, cached and handed to the callback on the frame-loop thread, through
// Director::runOnFrameLoop, at the start of a later tick. Every request gets exactly one
// completion: the texture, or nullptr for a file that is missing, unreadable or not an image.
// Completions come in no particular order.
//
// Thread-safe: any thread may ask; the map is guarded, and loader threads never touch it.
// Callbacks and texture creation run on the frame-loop thread only. Requests still waiting
// for a loader thread when the cache is destroyed are dropped; a completion that reaches the
// frame loop after the cache is gone is delivered with nullptr.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Texture2D;

class TextureCache {
public:
    using AsyncCallback = std::function<void(Texture2D* texture)>;

    // Created on first use. At exit its loader threads are stopped and joined, but its
    // textures are left to the end of the process: a backend that has already shut down
    // must not hear of them.
    static TextureCache* getInstance();
    // Tests: drops every texture and stops the loader threads.
    static void destroyInstance();

    explicit TextureCache(size_t loaderThreads = defaultLoaderThreads());
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    static size_t defaultLoaderThreads();

    // The cached texture of the file, or the file loaded now; nullptr (logged) when it cannot
    // be loaded. The cache keeps one reference.
    Texture2D* addImage(const std::string& path);
    void addImageAsync(const std::string& path, AsyncCallback callback);

    // By file name (resolved through the search paths) or by the full path; nullptr when the
    // texture is not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    bool removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Textures still shown by sprites live on in the sprites; the cache forgets them.
    void removeAllTextures();
    size_t getTextureCount() const;

    // Requests handed in and not yet passed on to the frame loop.
    size_t getPendingLoadCount() const;
    // Blocks until every request handed in so far has been passed on to the frame loop (its
    // completion then runs at the next tick), or until `limit` passes. True when idle.
    bool waitForPendingLoads(std::chrono::milliseconds limit);
    // Drops the requests still queued (they get no completion), waits for the ones being
    // loaded and ends the loader threads; later requests are ignored.
    void stopLoaders();

private:
    struct Request {
        std::string path;
        AsyncCallback callback;
    };
    // What completions need after the cache may be gone: held by shared_ptr, completions
    // hold a weak_ptr.
    struct Store {
        mutable std::mutex mutex;
        std::map<std::string, Texture2D*> textures;  // each retained once

        Texture2D* find(const std::string& fullPath) const;
        // Caches the texture (taking over its reference) unless the key is already cached;
        // returns the cached one.
        Texture2D* insert(const std::string& fullPath, Texture2D* texture);
    };

    void startLoadersLocked();
    void loaderMain();
    void loadOne(Request request);
    void finishRequest();
    std::string resolveKey(const std::string& key) const;

    std::shared_ptr<Store> _store;

    const size_t _loaderThreadCount;
    mutable std::mutex _queueMutex;
    std::condition_variable _queueReady;
    std::condition_variable _idle;
    std::deque<Request> _queue;
    size_t _pending = 0;  // queued + being loaded
    bool _stopping = false;
    std::vector<std::thread> _loaders;
};

}  // namespace engine
