#pragma once

// A picture the renderer can draw: its size in pixels (which is also its size in design
// points: the engine has no content scale), the key it is cached under (the full path of
// its file, or a made-up key for pictures made in memory such as label text), and its
// RGBA8 pixels when a pixel decoder is installed. A backend uploads the pixels to its own
// texture object on first draw and again whenever getContentVersion() changes; it learns of
// a texture's end through the destroy observer.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    using DestroyObserver = std::function<void(const Texture2D* texture)>;
    // Called (on the thread that drops the last reference) just before a texture is deleted.
    static void setDestroyObserver(DestroyObserver observer);

    Texture2D();
    ~Texture2D() override;

    // Takes size and pixels from the image.
    bool initWithImage(Image& image, const std::string& key);
    // `rgba` is width * height * 4 bytes, rows top to bottom, or empty (size only).
    bool initWithPixels(int widthPixels, int heightPixels, std::vector<uint8_t> rgba,
                        const std::string& key);
    // Replaces size and pixels (label text re-rendered); bumps the content version.
    bool updateWithPixels(int widthPixels, int heightPixels, std::vector<uint8_t> rgba);

    int getPixelsWide() const { return _widthPixels; }
    int getPixelsHigh() const { return _heightPixels; }
    Size getContentSize() const {
        return Size(static_cast<float>(_widthPixels), static_cast<float>(_heightPixels));
    }
    const std::string& getPath() const { return _key; }
    bool hasPixels() const { return !_rgba.empty(); }
    const std::vector<uint8_t>& getPixels() const { return _rgba; }
    bool hasPremultipliedAlpha() const { return false; }

    // A number unique to this texture for the process' lifetime (a backend's map key that
    // a new texture at a reused address cannot collide with).
    uint64_t getUniqueId() const { return _uniqueId; }
    uint32_t getContentVersion() const { return _contentVersion; }

private:
    int _widthPixels = 0;
    int _heightPixels = 0;
    std::string _key;
    std::vector<uint8_t> _rgba;
    uint64_t _uniqueId;
    uint32_t _contentVersion = 0;
};

}  // namespace engine
