#include "engine/backend/sdl/SdlBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "base/Log.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/SdlAudioEngine.h"
#include "engine/backend/sdl/SdlImageDecoder.h"
#include "engine/backend/sdl/SdlMessageBox.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Room left around the first window for the desktop's panels and the window's frame.
constexpr int kDesktopMarginPixels = 80;
// Offscreen frames wait at most this long for the loader threads (a stuck disk, not a
// slow machine, would take longer).
constexpr std::chrono::milliseconds kLoadWaitLimit{30000};

// Call this right after the SDL call that failed, since a later SDL call may replace the error
// text.
void setError(std::string& error, const char* what) {
    error = std::string(what) + ": " + SDL_GetError();
}

// The largest size of the design aspect that fits the usable desktop, never larger than
// the design size itself.
void firstWindowSize(const Size& design, int& width, int& height) {
    SDL_Rect usable{0, 0, static_cast<int>(design.width), static_cast<int>(design.height)};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    const float room_w = static_cast<float>(std::max(1, usable.w - kDesktopMarginPixels));
    const float room_h = static_cast<float>(std::max(1, usable.h - kDesktopMarginPixels));
    // One scale for both axes keeps the aspect, and the 1.0 stops enlargement. A 1920x1080 design
    // on a usable 1366x728 has room for 1286x648; the scales are 0.67 and 0.6, so the window
    // becomes 1152x648.
    const float scale = std::min({1.0f, room_w / design.width, room_h / design.height});
    width = std::max(1, static_cast<int>(std::lround(design.width * scale)));
    height = std::max(1, static_cast<int>(std::lround(design.height * scale)));
}

bool isInvisibleVideoDriver(const std::string& driver) {
    return driver == "offscreen" || driver == "dummy";
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlBackendOptions& options,
                                               std::string* error) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend(options));
    std::string reason;
    const bool opened =
        options.offscreen ? backend->openOffscreen(reason) : backend->openWindow(reason);
    if (!opened) {
        base::logVerbose("SdlBackend::create %s", reason.c_str());
        if (error) {
            *error = reason;
        }
        return nullptr;
    }
    backend->_textures = std::make_unique<SdlTextureStore>(backend->_renderer);
    backend->_drawListRenderer =
        std::make_unique<SdlDrawListRenderer>(backend->_renderer, *backend->_textures);
    backend->installServices();
    return backend;
}

SdlBackend::SdlBackend(const SdlBackendOptions& options) : _options(options) {}

SdlBackend::~SdlBackend() {
    // The engine is removed only if it is still the one installed here; one that somebody
    // installed later stays in place.
    if (_installedAudio && AudioEngine::getInstance() == _installedAudio) {
        AudioEngine::install(nullptr);
    }
    if (_installedMessageBox) {
        removeSdlMessageBoxHandler();
    }
    _drawListRenderer.reset();
    _textures.reset();  // before the renderer that owns the SDL textures
    // SDL_DestroyRenderer also frees the renderer's textures, so the canvas has to go before it.
    // The surface and the window are what the renderer draws to, so they go after it.
    if (_canvas) {
        SDL_DestroyTexture(_canvas);
    }
    if (_renderer) {
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface) {
        SDL_FreeSurface(_surface);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    if (_initialisedSubsystems) {
        SDL_QuitSubSystem(_initialisedSubsystems);
    }
}

// A software renderer on a surface needs no video driver: only the event queue is started,
// so pushed events still arrive.
bool SdlBackend::openOffscreen(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        setError(error, "SDL_InitSubSystem(events)");
        return false;
    }
    // Recorded as soon as the start succeeds, so the destructor shuts down exactly these
    // subsystems even when a later step fails.
    _initialisedSubsystems = SDL_INIT_EVENTS;
    // Rounded to whole pixels and kept at 1 or more, because a surface without pixels cannot be
    // rendered to.
    _canvasWidth = std::max(1, static_cast<int>(std::lround(_options.offscreenFramePixels.width)));
    _canvasHeight =
        std::max(1, static_cast<int>(std::lround(_options.offscreenFramePixels.height)));
    // This surface is the frame itself. _canvas stays null offscreen, so beginCanvas() and
    // endCanvas() do nothing and drawing and reading both go straight to the surface.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _canvasWidth, _canvasHeight, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!_surface) {
        setError(error, "SDL_CreateRGBSurfaceWithFormat");
        return false;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        setError(error, "SDL_CreateSoftwareRenderer");
        return false;
    }
    return true;
}

bool SdlBackend::openWindow(std::string& error) {
    // Without a Wayland display SDL's Wayland driver can only fail, and its library says so
    // on standard error; X11 is tried, then the invisible drivers the check below refuses.
    // The variable SDL_VIDEODRIVER, when set, still decides.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!wayland || !*wayland) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen,dummy");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        setError(error, "SDL_InitSubSystem(video)");
        return false;
    }
    _initialisedSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // Without a display SDL may still pick a driver whose windows nobody sees; such a
    // "window" is no window, and the caller renders offscreen instead.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (isInvisibleVideoDriver(driver) && !_options.acceptInvisibleWindow)) {
        // A DISPLAY that names no reachable display is the likely cause worth naming.
        const char* display = std::getenv("DISPLAY");
        const std::string named =
            display && *display ? std::string("the display \"") + display + "\" cannot be reached"
                                : std::string("no display (DISPLAY is not set)");
        error = named + "; SDL's video driver is \"" + (driver ? driver : "") + "\"";
        return false;
    }
    int width = 0;
    int height = 0;
    firstWindowSize(_options.designSize, width, height);
    _window = SDL_CreateWindow(_options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    if (!_window) {
        setError(error, "SDL_CreateWindow");
        return false;
    }
    _renderer =
        SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!_renderer) {
        _renderer =
            SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!_renderer) {
        setError(error, "SDL_CreateRenderer");
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(_renderer, &info);
    base::logVerbose("SdlBackend window %dx%d on %s, renderer %s", width, height, driver,
                     info.name ? info.name : "?");
    _clockStart = SDL_GetPerformanceCounter();
    if (!prepareCanvas()) {
        setError(error, "SDL_CreateTexture(canvas)");
        return false;
    }
    return true;
}

void SdlBackend::installServices() {
    installSdlImageDecoder();
    if (_options.installAudio) {
        // Audio is optional: when no engine opens, the backend carries on without installing one.
        if (std::unique_ptr<SdlAudioEngine> audio = SdlAudioEngine::open()) {
            // The raw pointer is kept because ownership moves away on the next line; the
            // destructor uses it only to compare.
            _installedAudio = audio.get();
            AudioEngine::install(std::move(audio));
        }
    }
    if (_window) {
        installSdlMessageBoxHandler(_window);
        _installedMessageBox = true;
    }
}

// Windowed frames are drawn into a texture of the window's pixel size and then copied to
// the window, so the last frame can still be read back after it was shown.
bool SdlBackend::prepareCanvas() {
    if (!_window) {
        return true;
    }
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;
    }
    // Called for every drawn frame, so the texture is kept until the window's pixel size changes.
    if (_canvas && width == _canvasWidth && height == _canvasHeight) {
        return true;
    }
    if (_canvas) {
        SDL_DestroyTexture(_canvas);
    }
    _canvas = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                width, height);
    // The size is stored even if the creation failed. _canvas is then null, so the next call tries
    // again and readFrame() refuses meanwhile.
    _canvasWidth = width;
    _canvasHeight = height;
    return _canvas != nullptr;
}

void SdlBackend::beginCanvas() {
    if (_canvas) {
        SDL_SetRenderTarget(_renderer, _canvas);
    }
}

void SdlBackend::endCanvas() {
    if (_canvas) {
        SDL_SetRenderTarget(_renderer, nullptr);
    }
}

// --- Backend ---------------------------------------------------------------------------------

Size SdlBackend::getFrameSize() const {
    // With a window the renderer is asked directly, so a resize shows up here before the next
    // present() has rebuilt the canvas.
    int width = _canvasWidth;
    int height = _canvasHeight;
    if (_window) {
        SDL_GetRendererOutputSize(_renderer, &width, &height);
    }
    return Size(static_cast<float>(width), static_cast<float>(height));
}

void SdlBackend::pollEvents(std::vector<BackendEvent>& events) {
    // Waiting for the loads before the frame goes on keeps its content from depending on how fast
    // the loader threads happen to be.
    if (_options.offscreen && _options.deterministicLoading) {
        TextureCache::getInstance()->waitForPendingLoads(kLoadWaitLimit);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            // The renderer lost its textures: make them again from the engine's pixels.
            _textures->clear();
            // Setting the pointer to null makes the next prepareCanvas() create a new texture even
            // though the size is unchanged.
            if (_canvas) {
                SDL_DestroyTexture(_canvas);
                _canvas = nullptr;
            }
            continue;
        }
        _input.translate(event, getFrameSize(), events);
    }
}

void SdlBackend::present(const DrawList& drawList) {
    if (_options.offscreen && _drawOnDemand && _captures.empty() && !isScreenshotDue()) {
        // Not drawn, but textures the engine deleted meanwhile are still let go.
        _textures->releaseRetired();
        return;
    }
    if (!prepareCanvas()) {
        base::log("SdlBackend::present no canvas: %s", SDL_GetError());
        return;
    }
    beginCanvas();
    _drawListRenderer->render(drawList, SdlViewport::fromDirector(_canvasWidth, _canvasHeight));
    SDL_RenderFlush(_renderer);  // the offscreen surface holds the frame from here on
    endCanvas();
    if (_window) {
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
        SDL_RenderCopy(_renderer, _canvas, nullptr, nullptr);
        SDL_RenderPresent(_renderer);
    }
    takeScreenshotIfDue();
    writeCaptures();
}

double SdlBackend::nowSeconds() const {
    // Offscreen time is the game's own total, so it advances with the frames and not with the wall
    // clock. waitUntil() therefore returns at once, and frames run as fast as they can be made.
    if (_options.offscreen) {
        return Director::getInstance()->getTotalTimeSeconds();
    }
    return static_cast<double>(SDL_GetPerformanceCounter() - _clockStart) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::waitUntil(double seconds) {
    if (_options.offscreen) {
        return;
    }
    // Sleep whole milliseconds; the frame loop measures the real dt anyway.
    const double remaining = seconds - nowSeconds();
    if (remaining > 0.0) {
        // The cast drops the fraction: 0.0167 s left sleeps 16 ms, and less than 1 ms gives a
        // delay of 0.
        SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
    }
}

// --- frames ----------------------------------------------------------------------------------

bool SdlBackend::readFrame(std::vector<uint8_t>& rgba, int& widthPixels, int& heightPixels) {
    // With a window there is nothing to read until a canvas exists, for instance right after a
    // renderer reset.
    if (!_renderer || _canvasWidth <= 0 || _canvasHeight <= 0 || (_window && !_canvas)) {
        return false;
    }
    widthPixels = _canvasWidth;
    heightPixels = _canvasHeight;
    // Four bytes per pixel and rows without padding, so a row is width * 4 bytes; 1280x720 takes
    // 3,686,400 bytes.
    rgba.resize(static_cast<size_t>(widthPixels) * static_cast<size_t>(heightPixels) * 4);
    // SDL_RenderReadPixels reads the current render target, so the canvas must be selected around
    // the call.
    beginCanvas();
    const int read = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                          widthPixels * 4);
    endCanvas();
    return read == 0;
}

bool SdlBackend::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!readFrame(rgba, width, height)) {
        base::log("SdlBackend::saveScreenshot %s: cannot read the frame: %s", path.c_str(),
                  SDL_GetError());
        return false;
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = frame && IMG_SavePNG(frame, path.c_str()) == 0;
    if (!saved) {
        base::log("SdlBackend::saveScreenshot %s: %s", path.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(frame);
    return saved;
}

// Replaces any earlier request and clears its outcome, so a new screenshot can be taken after one
// has been written. A negative delay counts as 0.
void SdlBackend::requestScreenshot(const std::string& path, double afterSeconds) {
    _screenshotPath = path;
    _screenshotAfterSeconds = std::max(0.0, afterSeconds);
    _screenshotRequested = true;
    _screenshotTaken = false;
    _screenshotWritten = false;
}

// The capture waits for the next present() that draws; several queued before it all get the same
// frame. `written` may be empty, otherwise it receives whether the file was saved.
void SdlBackend::captureNextFrame(const std::string& path, std::function<void(bool)> written) {
    _captures.push_back(Capture{path, std::move(written)});
}

void SdlBackend::writeCaptures() {
    std::vector<Capture> captures;
    // The list is taken out before the callbacks run. A callback may then call captureNextFrame()
    // without disturbing this loop, and its request goes to the following frame.
    captures.swap(_captures);
    for (const Capture& capture : captures) {
        const bool saved = saveScreenshot(capture.path);
        if (capture.written) {
            capture.written(saved);
        }
    }
}

bool SdlBackend::isScreenshotDue() const {
    if (!_screenshotRequested || _screenshotTaken) {
        return false;
    }
    const Director* director = Director::getInstance();
    // Fixed steps add up to S only within rounding: half a frame early is the frame at S.
    const double due = _screenshotAfterSeconds - director->getAnimationInterval() * 0.5;
    // With S = 3 and steps of 1/60 s, the threshold is about 2.9917. Step 179 at 2.9833 is too
    // early, and step 180 passes even if its sum comes out slightly below 3.
    return director->getTotalTimeSeconds() >= due;
}

void SdlBackend::takeScreenshotIfDue() {
    if (!isScreenshotDue()) {
        return;
    }
    Director* director = Director::getInstance();
    _screenshotTaken = true;
    _screenshotWritten = saveScreenshot(_screenshotPath);
    if (_screenshotWritten) {
        base::logVerbose("SdlBackend screenshot %s at %.3f s", _screenshotPath.c_str(),
                         director->getTotalTimeSeconds());
    }
    director->end();
}

}  // namespace engine
