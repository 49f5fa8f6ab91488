#include "engine/scene/DrawList.h"

namespace engine {

void DrawList::clear() {
    _commands.clear();
    _vertices.clear();
}

void DrawList::addTriangles(const Texture2D* texture, BlendMode blend, const DrawVertex* vertices,
                            uint32_t vertexCount) {
    if (vertexCount < 3) {
        return;
    }
    // Drops an incomplete last triangle (8 vertices become 6), so later runs still start on a
    // multiple of three.
    vertexCount -= vertexCount % 3;
    // Consecutive runs with the same texture and blend become one command (one batch).
    const bool extendsLast = !_commands.empty() &&
                             _commands.back().kind == DrawCommand::Kind::Triangles &&
                             _commands.back().texture == texture && _commands.back().blend == blend;
    // Growing the count is enough, because the last command's run ends where _vertices ends. Two
    // quads with the same texture and blend give one command of 12 vertices.
    if (extendsLast) {
        _commands.back().vertexCount += vertexCount;
    } else {
        DrawCommand command;
        command.kind = DrawCommand::Kind::Triangles;
        command.texture = texture;
        command.blend = blend;
        // Read before the insert below, while the size is still the index of the first new vertex.
        command.firstVertex = static_cast<uint32_t>(_vertices.size());
        command.vertexCount = vertexCount;
        _commands.push_back(command);
    }
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
}

void DrawList::addQuad(const Texture2D* texture, BlendMode blend, const DrawVertex (&corners)[4]) {
    // Split along the top-left to bottom-right diagonal, starting at the top-left corner as
    // the screen sees it (design y points up): SDL recognises exactly this pair of triangles
    // as a rectangle and, in its software renderer, copies it as a blit instead of
    // rasterising two triangles, six times faster for the same pixels.
    const DrawVertex& bottomLeft = corners[0];
    const DrawVertex& bottomRight = corners[1];
    const DrawVertex& topRight = corners[2];
    const DrawVertex& topLeft = corners[3];
    const DrawVertex triangles[6] = {topLeft, topRight,    bottomRight,
                                     topLeft, bottomRight, bottomLeft};
    addTriangles(texture, blend, triangles, 6);
}

void DrawList::addColorRect(const AffineTransform& transform, const Rect& rect,
                            const Color4B& color) {
    // Each corner is transformed by itself, so a rotated or skewed rectangle keeps its shape.
    const DrawVertex corners[4] = {
        {transform.apply(Vec2(rect.getMinX(), rect.getMinY())), color, Vec2(0, 1)},
        {transform.apply(Vec2(rect.getMaxX(), rect.getMinY())), color, Vec2(1, 1)},
        {transform.apply(Vec2(rect.getMaxX(), rect.getMaxY())), color, Vec2(1, 0)},
        {transform.apply(Vec2(rect.getMinX(), rect.getMaxY())), color, Vec2(0, 0)},
    };
    addQuad(nullptr, BlendMode::Alpha, corners);
}

// Pushes and pops are recorded without checking that they pair up; the caller must balance them.
void DrawList::pushClipRect(const Rect& designRect) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PushClip;
    command.clipRect = designRect;
    _commands.push_back(command);
}

void DrawList::popClipRect() {
    DrawCommand command;
    command.kind = DrawCommand::Kind::PopClip;
    _commands.push_back(command);
}

}  // namespace engine
