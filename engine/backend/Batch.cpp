/*
 * Gathers coloured, textured triangles in memory and draws them with as few GL calls as the state
 * changes allow. Changing the texture or blending flushes first, so queued vertices are drawn with
 * the state they were added under. The owner must call flush() after the last add, with its shader
 * program already in use, because flush() binds none.
 */
#include "engine/backend/detail/Batch.h"

#include <cstddef>

namespace engine {

// The vertex array records this layout, and attribute locations 0, 1 and 2 must match the shader's
// inputs.
Batch::Batch() : vao_(gl::makeVertexArray()), vbo_(gl::makeBuffer()) {
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glBindVertexArray(0);
}

void Batch::useTexture(GLuint texture) {
    if (texture == texture_) return;
    flush();
    texture_ = texture;
}

void Batch::useBlending(bool on) {
    if (on == blending_) return;
    flush();
    blending_ = on;
}

void Batch::add(const BatchVertex* vertices, std::size_t count) {
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void Batch::addRect(Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi, Color color, float z) {
    const BatchVertex v[6] = {
        {{lo.x, lo.y, z}, {uvLo.x, uvLo.y}, color}, {{hi.x, lo.y, z}, {uvHi.x, uvLo.y}, color},
        {{hi.x, hi.y, z}, {uvHi.x, uvHi.y}, color}, {{lo.x, lo.y, z}, {uvLo.x, uvLo.y}, color},
        {{hi.x, hi.y, z}, {uvHi.x, uvHi.y}, color}, {{lo.x, hi.y, z}, {uvLo.x, uvHi.y}, color}};
    add(v, 6);
}

void Batch::flush() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id());
    const std::size_t bytes = vertices_.size() * sizeof(BatchVertex);
    // Growth doubles the need and never shrinks: 3000 bytes against a capacity of 2000 makes it
    // 6000.
    if (bytes > capacity_) capacity_ = bytes * 2;
    // A fresh store each time, so the driver need not wait for the previous draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Blending is taken to be on between draws, so it is switched off for this one alone and then
    // restored.
    if (!blending_) glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    if (!blending_) glEnable(GL_BLEND);
    glBindVertexArray(0);
    vertices_.clear();
}

}  // namespace engine
