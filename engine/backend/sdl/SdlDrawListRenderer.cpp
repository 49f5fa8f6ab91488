/*
 * Replays a draw list onto the current SDL render target: clear to black, convert the vertices
 * from design points to canvas pixels, then walk the commands in order. Triangle commands index
 * into the converted vertices, while clip commands change a stack whose top entry decides what SDL
 * cuts away. The mapping from design points to pixels is handed in for each frame and not
 * remembered. Textures are looked up in the texture store at the moment of drawing, so the
 * renderer itself owns none.
 */
#include "engine/backend/sdl/SdlDrawListRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"

namespace engine {

namespace {

// Every mode other than Additive ends as straight-alpha blending, so a new engine blend mode draws
// as alpha until it gets its own case here.
SDL_BlendMode toSdlBlendMode(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Rectangles that do not meet give a size of 0, never a negative one: x from 0 to 100 against x
// from 150 to 200 gives left 150, right 100 and so width 0.
SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool isEmpty(const SDL_Rect& rect) {
    return rect.w <= 0 || rect.h <= 0;
}

int roundToInt(float value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

// --- viewport ------------------------------------------------------------------------------

SdlViewport SdlViewport::fromDirector(int canvasWidthPixels, int canvasHeightPixels) {
    // The values are copied at this moment, so a viewport kept across a change of resolution would
    // be stale.
    const Director* director = Director::getInstance();
    SdlViewport viewport;
    viewport.designScale = director->getDesignScale();
    viewport.offsetPixels = director->getViewportOffsetPixels();
    viewport.designSize = director->getDesignResolutionSize();
    viewport.canvasWidthPixels = canvasWidthPixels;
    viewport.canvasHeightPixels = canvasHeightPixels;
    return viewport;
}

// The offset counts from the bottom edge, so it is added before y is flipped. With scale 0.5,
// offset (0, 100) and a canvas 840 high, design (200, 400) becomes x = 100 and y = 840 - (200 +
// 100) = 540.
SDL_FPoint SdlViewport::toPixels(const Vec2& designPoint) const {
    return SDL_FPoint{
        designPoint.x * designScale + offsetPixels.x,
        static_cast<float>(canvasHeightPixels) - (designPoint.y * designScale + offsetPixels.y)};
}

// Flipping y makes the design rectangle's maximum y the top edge. The edges are rounded and then
// subtracted, so neighbouring rectangles share an edge without gap or overlap: edges at 10.4 and
// 20.6 become 10 and 21, a width of 11, although the exact width of 10.2 would round to 10.
SDL_Rect SdlViewport::toPixelRect(const Rect& designRect) const {
    const SDL_FPoint topLeft = toPixels(Vec2(designRect.getMinX(), designRect.getMaxY()));
    const SDL_FPoint bottomRight = toPixels(Vec2(designRect.getMaxX(), designRect.getMinY()));
    const int left = roundToInt(topLeft.x);
    const int top = roundToInt(topLeft.y);
    return SDL_Rect{left, top, std::max(0, roundToInt(bottomRight.x) - left),
                    std::max(0, roundToInt(bottomRight.y) - top)};
}

// --- renderer ------------------------------------------------------------------------------

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer, SdlTextureStore& textures)
    : _renderer(renderer), _textures(textures) {}

void SdlDrawListRenderer::render(const DrawList& drawList, const SdlViewport& viewport) {
    // Textures are released before anything is drawn, so no draw call of this frame can still
    // refer to one that goes away.
    _textures.releaseRetired();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);

    const std::vector<DrawVertex>& source = drawList.vertices();
    // Vertices are converted one to one and in order, so a command's firstVertex means the same
    // here as in the list.
    _vertices.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const DrawVertex& v = source[i];
        _vertices[i].position = viewport.toPixels(v.position);
        _vertices[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        _vertices[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    }

    const SDL_Rect canvas{0, 0, viewport.canvasWidthPixels, viewport.canvasHeightPixels};
    const Rect designArea(0.0f, 0.0f, viewport.designSize.width, viewport.designSize.height);
    // Starting over with one entry drops clips that a list with more pushes than pops left behind
    // in the previous frame.
    _clipStack.assign(1, intersection(canvas, viewport.toPixelRect(designArea)));
    applyClip();

    const std::vector<DrawCommand>& commands = drawList.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        switch (commands[i].kind) {
            case DrawCommand::Kind::Triangles:
                drawTriangles(commands[i]);
                break;
            case DrawCommand::Kind::PushClip:
                pushClip(viewport.toPixelRect(commands[i].clipRect));
                break;
            case DrawCommand::Kind::PopClip:
                popClip();
                break;
        }
    }
    // The clip rectangle is state of the SDL renderer and outlives this call; left set, it would
    // cut whatever is drawn next.
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlDrawListRenderer::drawTriangles(const DrawCommand& command) {
    // A range that runs past the vertices is dropped whole: first vertex 90 with count 12 reaches
    // 102, so with 100 vertices nothing is drawn. The sum is made in size_t.
    if (isEmpty(_clipStack.back()) || command.vertexCount < 3 ||
        static_cast<size_t>(command.firstVertex) + command.vertexCount > _vertices.size()) {
        return;
    }
    SDL_Texture* texture = nullptr;
    if (command.texture) {
        texture = _textures.textureFor(*command.texture);
        if (!texture) {
            return;  // a picture that cannot be shown is left out, not drawn as a white box
        }
        // SDL stores the blend mode on the texture, so it is set for each command: the same
        // picture may be drawn with alpha in one command and additively in the next.
        SDL_SetTextureBlendMode(texture, toSdlBlendMode(command.blend));
    } else {
        // Untextured geometry blends with the renderer's draw blend mode.
        SDL_SetRenderDrawBlendMode(_renderer, toSdlBlendMode(command.blend));
    }
    // Without an index list SDL takes each three consecutive vertices as a triangle.
    SDL_RenderGeometry(_renderer, texture, _vertices.data() + command.firstVertex,
                       static_cast<int>(command.vertexCount), nullptr, 0);
}

void SdlDrawListRenderer::pushClip(const SDL_Rect& rect) {
    // The entry is pushed even when it is empty, so that the matching pop removes this one and not
    // the clip around it. Inside x 0 to 100, a push of 50 to 150 leaves 50 to 100.
    _clipStack.push_back(intersection(_clipStack.back(), rect));
    applyClip();
}

void SdlDrawListRenderer::popClip() {
    // The design-area clip at the bottom is never popped, whatever the list holds.
    if (_clipStack.size() > 1) {
        _clipStack.pop_back();
        applyClip();
    }
}

void SdlDrawListRenderer::applyClip() {
    const SDL_Rect& top = _clipStack.back();
    // SDL keeps the previous clip rectangle while an empty one is on top, so drawing code has to
    // test the stack and not rely on SDL's state.
    if (!isEmpty(top)) {
        SDL_RenderSetClipRect(_renderer, &top);
    }  // an empty clip draws nothing: drawTriangles skips while it is on top
}

}  // namespace engine
