#pragma once
// The one header through which the backend reaches OpenGL: on the desktop OpenGL 3.3 core
// (function pointers by libepoxy), in the browser OpenGL ES 3.0, which is WebGL 2.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <utility>

namespace engine::gl {

/// Owns one GL object name and deletes it with `Delete` when it goes.
template <void (*Delete)(GLuint)>
class Name {
  public:
    Name() = default;
    explicit Name(GLuint id) : id_(id) {}
    ~Name() {
        if (id_) Delete(id_);
    }
    Name(Name&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Name& operator=(Name&& o) noexcept {
        if (this != &o) {
            if (id_) Delete(id_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

  private:
    GLuint id_ = 0;
};

/// Deleters of the GL object kinds, for `Name`.
void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Name<deleteBuffer>;
using VertexArray = Name<deleteVertexArray>;
using Texture = Name<deleteTexture>;
using Framebuffer = Name<deleteFramebuffer>;
using Renderbuffer = Name<deleteRenderbuffer>;
using Program = Name<deleteProgram>;

/// New GL objects.
Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();

/// The first lines of every shader source: the GLSL version, and on OpenGL ES the precisions.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

/// Sets the depth the next clear writes (OpenGL ES has only the single-precision call).
inline void clearDepth(double depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(GLfloat(depth));
#else
    glClearDepth(depth);
#endif
}

/// Links a program from vertex and fragment sources that start after `kShaderHeader`; an empty
/// program with `error` set (the compiler's log) when either does not compile or link.
Program makeProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::gl
