#pragma once
#include <vector>

#include "engine/backend/detail/Gl.h"
#include "engine/math/Math.h"

namespace engine {

/// A corner of an unlit, textured, coloured triangle.
struct BatchVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

/// Collects triangles that share one texture and draws them in one call with the program
/// bound at the time of the flush (position at attribute 0, uv at 1, colour at 2).
class Batch {
  public:
    /// Sets up the vertex buffer; needs a current GL context.
    Batch();

    /// Continues with `texture`; triangles gathered for another texture are drawn first.
    void useTexture(GLuint texture);
    /// Continues with blending as the caller set it up (at first), or off: drawn with GL_BLEND
    /// disabled and enabled again after. Triangles gathered the other way are drawn first.
    /// Off suits what is opaque: the GL then need not read the picture beneath.
    void useBlending(bool on);
    /// Adds triangles (three vertices each).
    void add(const BatchVertex* vertices, std::size_t count);
    /// Adds the rectangle from `lo` to `hi` at depth `z` with texture corners `uvLo`, `uvHi`
    /// at the same corners.
    void addRect(Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, Color color, float z = 0.f);
    /// Draws what was gathered.
    void flush();

  private:
    gl::VertexArray vao_;
    gl::Buffer vbo_;
    GLuint texture_ = 0;
    bool blending_ = true;
    std::size_t capacity_ = 0;
    std::vector<BatchVertex> vertices_;
};

}  // namespace engine
