#pragma once

// Shared pieces of the SDL backend tests: an offscreen backend on a fresh director, frames
// read back as pixels, textures of one colour and PNG fixtures written with SDL itself.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine::sdltest {

constexpr float kFrameSeconds = 1.0f / 60.0f;

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Each channel within `tolerance` of the expected value (rasterisers round differently).
inline ::testing::AssertionResult isNear(const Pixel& actual, int r, int g, int b,
                                         int tolerance = 2) {
    if (std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
        std::abs(actual.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel " << actual << " is not near (" << r << ", " << g << ", " << b << ")";
}

struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;

    // Window pixels: x right, y down from the top-left.
    Pixel at(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return Pixel{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // The pixel under a design point on a 720 x 1280 frame at scale 1 (y up).
    Pixel atDesign(float x, float y) const {
        return at(static_cast<int>(x), height - 1 - static_cast<int>(y));
    }
};

inline RefPtr<Texture2D> solidTexture(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                      uint8_t a = 255) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = a;
    }
    auto* texture = new Texture2D();
    texture->initWithPixels(width, height, std::move(rgba), "solid");
    return RefPtr<Texture2D>::adopt(texture);
}

// A PNG of four quadrants: top-left red, top-right green, bottom-left blue, bottom-right
// white; written by SDL so the fixture does not depend on the code under test.
inline bool writeQuadrantPng(const std::string& path, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const auto fill = [&](int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        const SDL_Rect rect{x, y, w, h};
        SDL_FillRect(surface, &rect, SDL_MapRGBA(surface->format, r, g, b, 255));
    };
    fill(0, 0, width / 2, height / 2, 255, 0, 0);
    fill(width / 2, 0, width - width / 2, height / 2, 0, 255, 0);
    fill(0, height / 2, width / 2, height - height / 2, 0, 0, 255);
    fill(width / 2, height / 2, width - width / 2, height - height / 2, 255, 255, 255);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

// An offscreen backend of the given frame size, the director told its size and the design
// resolution, and a running scene to add nodes to.
class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override { open(Size(720.0f, 1280.0f)); }

    void TearDown() override {
        _loop.reset();
        Director::getInstance()->reset();
        TextureCache::destroyInstance();
        _backend.reset();
    }

    void open(const Size& framePixels) {
        _loop.reset();
        _backend.reset();
        Director* director = Director::getInstance();
        director->reset();
        SdlBackendOptions options;
        options.offscreen = true;
        options.offscreenFramePixels = framePixels;
        options.installAudio = false;
        std::string error;
        _backend = SdlBackend::create(options, &error);
        ASSERT_NE(_backend, nullptr) << error;
        director->setFrameSize(_backend->getFrameSize());
        director->setDesignResolutionSize(720.0f, 1280.0f, ResolutionPolicy::SHOW_ALL);
        _scene = Scene::create();
        director->runWithScene(_scene);
        _loop = std::make_unique<FrameLoop>(*_backend);
    }

    // One frame through the frame loop (input, tick, draw, present), then read back.
    Frame renderFrame() {
        _loop->runFrame(kFrameSeconds);
        return readFrame();
    }

    Frame readFrame() {
        Frame frame;
        EXPECT_TRUE(_backend->readFrame(frame.rgba, frame.width, frame.height));
        return frame;
    }

    std::unique_ptr<SdlBackend> _backend;
    std::unique_ptr<FrameLoop> _loop;
    Scene* _scene = nullptr;
};

}  // namespace engine::sdltest
