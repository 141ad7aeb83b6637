#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/detail/Gl.h"
#include "engine/backend/detail/SpriteCoverage.h"
#include "engine/ui/Sprite.h"

namespace engine {

/// GL textures of sprites, read from their files on first use and kept while the sprite lives.
class TextureCache {
  public:
    /// Makes the white texture; needs a current GL context.
    TextureCache();

    /// The texture of `sprite` (rows from the top of the picture at v = 0); a plain white
    /// texture for null, or when the file cannot be read (reported once in `problems`).
    GLuint texture(const std::shared_ptr<const Sprite>& sprite);
    /// Which parts of `sprite`'s picture are clear or opaque; the white texture's (all
    /// opaque) for null or an unreadable picture.
    const SpriteCoverage& coverage(const std::shared_ptr<const Sprite>& sprite);
    /// A 1 x 1 white texture.
    GLuint white() const { return white_.id(); }
    /// Pictures that could not be read since the last call, one line each.
    std::vector<std::string> takeProblems() { return std::move(problems_); }

  private:
    struct Entry {
        std::weak_ptr<const Sprite> sprite;
        gl::Texture texture;
        SpriteCoverage coverage;
    };
    /// The entry of `sprite`, loaded on first use.
    const Entry* entry(const std::shared_ptr<const Sprite>& sprite);
    gl::Texture white_;
    SpriteCoverage whiteCoverage_;
    std::map<const Sprite*, Entry> entries_;
    std::vector<std::string> problems_;
};

/// Uploads RGBA pixels (rows from the top) into a new linear-filtered, edge-clamped texture.
gl::Texture makeRgbaTexture(const unsigned char* pixels, int width, int height);

}  // namespace engine
