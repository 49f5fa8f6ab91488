/*
 * Keeps a picture's size, key and pixels in ordinary memory and lets a backend follow them through
 * a version counter and a destroy observer. Both init methods pass through updateWithPixels, so
 * size checks and version changes happen in one place, and refused data changes nothing in the
 * texture.
 */
#include "engine/textures/Texture2D.h"

#include <atomic>
#include <mutex>

#include "engine/textures/Image.h"

namespace engine {

namespace {

// Relaxed order is enough, since only the uniqueness of the numbers matters.
std::atomic<uint64_t> g_nextUniqueId{1};
std::mutex g_observerMutex;
Texture2D::DestroyObserver g_destroyObserver;

// A size of zero passes, and empty pixels go with any size that is not negative.
bool validPixels(int widthPixels, int heightPixels, const std::vector<uint8_t>& rgba) {
    if (widthPixels < 0 || heightPixels < 0) {
        return false;
    }
    return rgba.empty() ||
           rgba.size() == static_cast<size_t>(widthPixels) * static_cast<size_t>(heightPixels) * 4;
}

}  // namespace

void Texture2D::setDestroyObserver(DestroyObserver observer) {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_destroyObserver = std::move(observer);
}

Texture2D::Texture2D() : _uniqueId(g_nextUniqueId.fetch_add(1, std::memory_order_relaxed)) {}

Texture2D::~Texture2D() {
    // Called on a copy, outside the lock, so the observer may itself set an observer or drop
    // another texture without a deadlock.
    DestroyObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        observer = g_destroyObserver;
    }
    if (observer) {
        observer(this);
    }
}

bool Texture2D::initWithImage(Image& image, const std::string& key) {
    // The pixels are moved out: afterwards the image still has its size but no pixels.
    return initWithPixels(image.getWidth(), image.getHeight(), image.takePixels(), key);
}

bool Texture2D::initWithPixels(int widthPixels, int heightPixels, std::vector<uint8_t> rgba,
                               const std::string& key) {
    if (!updateWithPixels(widthPixels, heightPixels, std::move(rgba))) {
        return false;
    }
    _key = key;
    return true;
}

bool Texture2D::updateWithPixels(int widthPixels, int heightPixels, std::vector<uint8_t> rgba) {
    if (!validPixels(widthPixels, heightPixels, rgba)) {
        return false;
    }
    _widthPixels = widthPixels;
    _heightPixels = heightPixels;
    _rgba = std::move(rgba);
    ++_contentVersion;
    return true;
}

}  // namespace engine
