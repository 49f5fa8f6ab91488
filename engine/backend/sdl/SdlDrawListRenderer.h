#pragma once

// Draws a frame's DrawList with an SDL_Renderer: each triangle command is one
// SDL_RenderGeometry call with its texture (or none: plain colour), its blend mode
// (Alpha -> SDL_BLENDMODE_BLEND, Additive -> SDL_BLENDMODE_ADD) and its vertex colours
// (opacity and tint). Design points (y up) become canvas pixels (y down) through the
// viewport; the frame is cleared to black and everything is cut to the design area, so the
// bars of a frame whose aspect differs stay black. Clip pushes nest: each one is intersected
// with the clip around it.

#include <SDL.h>

#include <vector>

#include "engine/backend/sdl/SdlTextureStore.h"
#include "engine/base/Types.h"

namespace engine {

class DrawList;
struct DrawCommand;

// Where the design area lies on the canvas, as the director computes it for input.
struct SdlViewport {
    float designScale = 1.0f;  // canvas pixels per design point
    Vec2 offsetPixels;         // design (0, 0): pixels from the left and from the bottom
    Size designSize{720.0f, 1280.0f};
    int canvasWidthPixels = 720;
    int canvasHeightPixels = 1280;

    // The director's current mapping onto a canvas of this size.
    static SdlViewport fromDirector(int canvasWidthPixels, int canvasHeightPixels);

    // Design point to canvas pixel (y down).
    SDL_FPoint toPixels(const Vec2& designPoint) const;
    // The smallest pixel rectangle covering the design rectangle (pixel edges rounded to
    // the nearest, as a rasteriser does with pixel centres).
    SDL_Rect toPixelRect(const Rect& designRect) const;
};

class SdlDrawListRenderer {
public:
    SdlDrawListRenderer(SDL_Renderer* renderer, SdlTextureStore& textures);

    // Clears the current render target and draws the list onto it.
    void render(const DrawList& drawList, const SdlViewport& viewport);

private:
    void drawTriangles(const DrawCommand& command);
    void pushClip(const SDL_Rect& rect);
    void popClip();
    void applyClip();

    SDL_Renderer* _renderer;
    SdlTextureStore& _textures;
    std::vector<SDL_Vertex> _vertices;  // the list's vertices in pixels, reused across frames
    std::vector<SDL_Rect> _clipStack;   // [0] is the design area on the canvas
};

}  // namespace engine
