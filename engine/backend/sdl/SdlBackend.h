#pragma once

// The desktop backend: an SDL2 window (or, offscreen, a software surface with no display),
// SDL2's renderer for the draw list, the mouse as the one touch, and screenshots as PNG.
//
// Windowed: a resizable window sized to fit the desktop shows the design area whole
// (uniform scale, black bars where the aspect differs); frames are paced by the real clock.
// Offscreen: the same rendering into a software surface of a fixed size (720 x 1280 by
// default), stepped with fixed frames like the headless backend. Each step first waits for
// the texture cache's loader threads, so an image asked for asynchronously is delivered at
// the next tick whatever the machine's speed, and a screenshot after S seconds of game time
// shows the same picture on every run.
//
// Creating a backend installs the platform services that go with it: SDL2_image as the
// engine's pixel decoder, the SDL2_mixer audio engine (falling back to SDL's dummy audio
// driver where no sound device exists) and, windowed, real message boxes. Destroying it
// takes back what it installed.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlDrawListRenderer.h"
#include "engine/backend/sdl/SdlInputMapping.h"
#include "engine/backend/sdl/SdlTextureStore.h"

namespace engine {

class AudioEngine;

struct SdlBackendOptions {
    bool offscreen = false;
    Size offscreenFramePixels{720.0f, 1280.0f};
    // Windowed: the window's first size is this aspect, as large as the desktop allows.
    Size designSize{720.0f, 1280.0f};
    std::string windowTitle = "Quorvane";
    bool installAudio = true;
    // Offscreen: wait for pending texture loads at the start of every frame.
    bool deterministicLoading = true;
    // Windowed: accept a window on a video driver that shows nothing (SDL's dummy driver),
    // so tests can run the windowed path on a machine without a display.
    bool acceptInvisibleWindow = false;
};

class SdlBackend : public Backend {
public:
    // nullptr, with the reason in `error`, when SDL cannot give a window (no display) or a
    // renderer.
    static std::unique_ptr<SdlBackend> create(const SdlBackendOptions& options,
                                              std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool isOffscreen() const { return _options.offscreen; }

    // --- frames --------------------------------------------------------------------------
    // The frame last presented as RGBA8 (rows top to bottom), and its size in pixels.
    bool readFrame(std::vector<uint8_t>& rgba, int& widthPixels, int& heightPixels);
    // Writes the frame last presented as a PNG; false (logged) when it cannot be written.
    bool saveScreenshot(const std::string& path);
    // After the first frame presented at `afterSeconds` of game time or later (the frame
    // nearest to it with fixed steps), writes it to `path` and ends the director.
    void requestScreenshot(const std::string& path, double afterSeconds);
    bool isScreenshotTaken() const { return _screenshotTaken; }
    bool isScreenshotWritten() const { return _screenshotWritten; }

    // Offscreen, a frame that nobody reads need not be drawn. Drawing on demand, present()
    // rasterises only the frames that will be read: the frame a requested screenshot falls
    // on and the frame after captureNextFrame(). Off by default: every frame is drawn (and
    // always in a window). readFrame() then reads the last frame that was drawn.
    void setDrawOnDemand(bool onDemand) { _drawOnDemand = onDemand; }
    // Draws the next frame presented and writes it to `path` as PNG; `written` (optional)
    // hears whether it was written.
    void captureNextFrame(const std::string& path,
                          std::function<void(bool written)> written = nullptr);

    SDL_Window* getWindow() const { return _window; }
    SDL_Renderer* getRenderer() const { return _renderer; }
    size_t getUploadedTextureCount() const { return _textures ? _textures->size() : 0; }

    // --- Backend -------------------------------------------------------------------------
    Size getFrameSize() const override;
    void pollEvents(std::vector<BackendEvent>& events) override;
    void present(const DrawList& drawList) override;
    bool isRealTime() const override { return !_options.offscreen; }
    double nowSeconds() const override;
    void waitUntil(double seconds) override;

private:
    explicit SdlBackend(const SdlBackendOptions& options);
    bool openOffscreen(std::string& error);
    bool openWindow(std::string& error);
    void installServices();
    bool prepareCanvas();
    void beginCanvas();
    void endCanvas();
    bool isScreenshotDue() const;
    void takeScreenshotIfDue();
    void writeCaptures();

    SdlBackendOptions _options;
    Uint32 _initialisedSubsystems = 0;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // offscreen: the frame itself
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _canvas = nullptr;  // windowed: the frame, copied to the window
    int _canvasWidth = 0;
    int _canvasHeight = 0;
    std::unique_ptr<SdlTextureStore> _textures;
    std::unique_ptr<SdlDrawListRenderer> _drawListRenderer;
    SdlInputMapping _input;
    AudioEngine* _installedAudio = nullptr;
    bool _installedMessageBox = false;
    Uint64 _clockStart = 0;

    std::string _screenshotPath;
    double _screenshotAfterSeconds = 0.0;
    bool _screenshotRequested = false;
    bool _screenshotTaken = false;
    bool _screenshotWritten = false;

    struct Capture {
        std::string path;
        std::function<void(bool)> written;
    };
    bool _drawOnDemand = false;
    std::vector<Capture> _captures;  // written after the next frame drawn
};

}  // namespace engine
