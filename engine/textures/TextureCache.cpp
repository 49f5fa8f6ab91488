/*
 * Loads pictures into textures and keeps one per full path, either at once or through loader
 * threads. An asynchronous request goes from the queue to a loader, which decodes the file, and
 * then to a frame-loop closure that makes the texture, stores it and runs the callback. The queue,
 * its counter and the stop flag share one mutex, while the texture map sits in a separately locked
 * store that closures reach by weak pointer. Stopping the loaders is final for a cache: later
 * asynchronous requests are ignored, while direct loading still works.
 */
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/Log.h"
#include "engine/scene/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/ImagePath.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

std::mutex g_instanceMutex;
TextureCache* g_instance = nullptr;

void stopSharedLoadersAtExit() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_instance) {
        g_instance->stopLoaders();
    }
}

// Made on the frame-loop thread only; nullptr when the image has no valid size.
Texture2D* makeTexture(Image& image, const std::string& fullPath) {
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image, fullPath)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = new TextureCache();
        // Registered after the statics the loaders use were built, so it runs before any of
        // them is destroyed.
        static const bool registered = std::atexit(stopSharedLoadersAtExit) == 0;
        (void)registered;
    }
    return g_instance;
}

void TextureCache::destroyInstance() {
    TextureCache* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        // Cleared under the lock but deleted outside it, because the destructor blocks until the
        // loaders have ended; a getInstance call meanwhile makes a fresh cache.
        old = std::exchange(g_instance, nullptr);
    }
    delete old;
}

size_t TextureCache::defaultLoaderThreads() {
    const unsigned int cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which the clamp raises to 1; 6
    // cores give 3 threads, 16 give 4.
    return std::clamp<size_t>(cores / 2, 1, 4);
}

// A count of 0 becomes 1, since without a loader the queued requests would never finish.
TextureCache::TextureCache(size_t loaderThreads)
    : _store(std::make_shared<Store>()), _loaderThreadCount(std::max<size_t>(loaderThreads, 1)) {}

TextureCache::~TextureCache() {
    // The loaders run on this object's members, so they must have ended before anything is torn
    // down.
    stopLoaders();
    removeAllTextures();
}

void TextureCache::stopLoaders() {
    std::vector<std::thread> loaders;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _stopping = true;
        // Only the queued requests are subtracted; those being loaded are still counted down by
        // finishRequest. With 5 pending and 3 queued, 2 remain.
        _pending -= _queue.size();
        _queue.clear();
        // Taken out so that the joins happen without the mutex, which a loader needs to wake up
        // and to finish its request. A second call finds no threads and joins nothing.
        loaders.swap(_loaders);
    }
    _queueReady.notify_all();
    for (std::thread& loader : loaders) {
        loader.join();
    }
    // Dropping the queue may itself have brought the count to zero, so waiters are woken here too.
    _idle.notify_all();
}

Texture2D* TextureCache::Store::find(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = textures.find(fullPath);
    return it == textures.end() ? nullptr : it->second;
}

Texture2D* TextureCache::Store::insert(const std::string& fullPath, Texture2D* texture) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto [it, inserted] = textures.emplace(fullPath, texture);
    // Two loads of the same file can both get here; the first stays cached, the second gives up
    // its reference, and both callers receive the first.
    if (!inserted) {
        texture->release();
    }
    return it->second;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = fullPathForImage(path);
    if (fullPath.empty()) {
        base::log("TextureCache::addImage %s: file not found", path.c_str());
        return nullptr;
    }
    // The store is not locked between this lookup and the insert below, so a slow read does not
    // block other users of the map.
    if (Texture2D* cached = _store->find(fullPath)) {
        return cached;
    }
    Image image;
    std::string error;
    if (!image.initWithImageFile(fullPath, &error)) {
        base::log("TextureCache::addImage %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = makeTexture(image, fullPath);
    return texture ? _store->insert(fullPath, texture) : nullptr;
}

void TextureCache::addImageAsync(const std::string& path, AsyncCallback callback) {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (_stopping) {
            return;
        }
        // Counted under the same lock as the push, so a waiter cannot see an idle cache while this
        // request is queued.
        ++_pending;
        _queue.push_back({path, std::move(callback)});
        startLoadersLocked();
    }
    _queueReady.notify_one();
}

void TextureCache::startLoadersLocked() {
    // The first request starts the whole pool. The caller must hold the queue mutex, which also
    // guards the thread list.
    while (_loaders.size() < _loaderThreadCount) {
        _loaders.emplace_back([this] { loaderMain(); });
    }
}

void TextureCache::loaderMain() {
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _queueReady.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // Tested before the queue, so a stopping loader takes no further request.
            if (_stopping) {
                return;
            }
            request = std::move(_queue.front());
            _queue.pop_front();
        }
        loadOne(std::move(request));
        // Comes after the completion is handed to the frame loop, so a pending count of zero means
        // that nothing is left with the loaders.
        finishRequest();
    }
}

// On a loader thread: find, read and decode; the frame loop makes and caches the texture.
// A picture the cache already holds is not read again: its completion hands over the
// cached texture.
void TextureCache::loadOne(Request request) {
    const std::string fullPath = fullPathForImage(request.path);
    auto image = std::make_shared<Image>();
    bool cached = false;
    bool loaded = false;
    std::string error = "file not found";
    if (!fullPath.empty() && _store->find(fullPath)) {
        cached = true;
    } else if (!fullPath.empty()) {
        loaded = image->initWithImageFile(fullPath, &error);
    }
    if (!loaded && !cached) {
        base::log("TextureCache::addImageAsync %s: %s", request.path.c_str(), error.c_str());
    }
    std::weak_ptr<Store> weakStore = _store;
    Director::getInstance()->runOnFrameLoop(
        [weakStore, fullPath, image, cached, loaded, callback = std::move(request.callback)] {
            Texture2D* texture = nullptr;
            std::shared_ptr<Store> store = weakStore.lock();
            if (store && (cached || loaded)) {
                // Looked up again because another request may have cached the same file since this
                // one was read; the decoded image is then dropped unused.
                texture = store->find(fullPath);
                if (!texture && loaded) {
                    if (Texture2D* made = makeTexture(*image, fullPath)) {
                        texture = store->insert(fullPath, made);
                    }
                }
            }
            if (callback) {
                callback(texture);
            }
        });
}

void TextureCache::finishRequest() {
    bool idle = false;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        --_pending;
        idle = _pending == 0;
    }
    if (idle) {
        _idle.notify_all();
    }
}

size_t TextureCache::getPendingLoadCount() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _pending;
}

bool TextureCache::waitForPendingLoads(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(_queueMutex);
    return _idle.wait_for(lock, limit, [this] { return _pending == 0; });
}

std::string TextureCache::resolveKey(const std::string& key) const {
    const std::string fullPath = fullPathForImage(key);
    return fullPath.empty() ? key : fullPath;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The key is tried as given first, so full paths and made-up keys are found without a file
    // lookup.
    if (Texture2D* texture = _store->find(key)) {
        return texture;
    }
    return _store->find(resolveKey(key));
}

bool TextureCache::removeTextureForKey(const std::string& key) {
    Texture2D* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(_store->mutex);
        auto it = _store->textures.find(key);
        if (it == _store->textures.end()) {
            it = _store->textures.find(resolveKey(key));
        }
        if (it == _store->textures.end()) {
            return false;
        }
        removed = it->second;
        _store->textures.erase(it);
    }
    removed->release();
    return true;
}

void TextureCache::removeTexture(Texture2D* texture) {
    Texture2D* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(_store->mutex);
        // The map is ordered by path, so finding a texture takes a full scan. Only pointers are
        // compared, and one that is not cached, null included, changes nothing.
        for (auto it = _store->textures.begin(); it != _store->textures.end(); ++it) {
            if (it->second == texture) {
                removed = it->second;
                _store->textures.erase(it);
                break;
            }
        }
    }
    if (removed) {
        removed->release();
    }
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> removed;
    {
        std::lock_guard<std::mutex> lock(_store->mutex);
        removed.swap(_store->textures);
    }
    // Released outside the lock: a texture's destroy observer may call back into the cache.
    for (auto& [key, texture] : removed) {
        texture->release();
    }
}

size_t TextureCache::getTextureCount() const {
    std::lock_guard<std::mutex> lock(_store->mutex);
    return _store->textures.size();
}

}  // namespace engine
