#pragma once
// The one header through which the backend reaches OpenGL (function pointers by libepoxy).
#include <epoxy/gl.h>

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

/// Links a program from GLSL 330 core vertex and fragment sources; an empty program with
/// `error` set (the compiler's log) when either does not compile or link.
Program makeProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::gl
