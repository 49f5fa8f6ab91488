#pragma once

// What a frame draws, collected by Node::visit and handed to the backend's present().
// Everything is in design space (points, y up); the backend maps it to pixels. A command is
// a run of triangles sharing one texture (or none: plain colour) and one blend mode, or a
// change of the clipping rectangle for scrolling containers.

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;  // engine/textures; the core only carries the pointer to the backend

enum class BlendMode : uint8_t {
    Alpha,     // source over, straight alpha
    Additive,  // glows and sparks
};

struct DrawVertex {
    Vec2 position;  // design space
    Color4B color;
    Vec2 texCoord;  // 0..1 across the texture; ignored without a texture
};

struct DrawCommand {
    enum class Kind : uint8_t { Triangles, PushClip, PopClip };
    Kind kind = Kind::Triangles;
    const Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    uint32_t firstVertex = 0;  // into DrawList::vertices(); three per triangle
    uint32_t vertexCount = 0;
    Rect clipRect;  // design space, for PushClip (intersected with the enclosing clip)
};

class DrawList {
public:
    void clear();

    void addTriangles(const Texture2D* texture, BlendMode blend, const DrawVertex* vertices,
                      uint32_t vertexCount);
    // Corners in the order bottom-left, bottom-right, top-right, top-left. The quad becomes
    // the triangles (top-left, top-right, bottom-right) and (top-left, bottom-right,
    // bottom-left): its second vertex is the top-right corner, its last the bottom-left.
    void addQuad(const Texture2D* texture, BlendMode blend, const DrawVertex (&corners)[4]);
    // An untextured rectangle of the node space `transform` maps to design space.
    void addColorRect(const AffineTransform& transform, const Rect& rect, const Color4B& color);

    void pushClipRect(const Rect& designRect);
    void popClipRect();

    const std::vector<DrawCommand>& commands() const { return _commands; }
    const std::vector<DrawVertex>& vertices() const { return _vertices; }
    size_t triangleCount() const { return _vertices.size() / 3; }

private:
    std::vector<DrawCommand> _commands;
    std::vector<DrawVertex> _vertices;
};

}  // namespace engine
