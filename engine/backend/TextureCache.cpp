/*
 * Reads a sprite's picture the first time it is asked for and keeps the GL texture together with
 * its measured coverage, keyed by the sprite's address. Texture and coverage lookups both go
 * through one entry, so they describe the same decoded pixels. A picture that cannot be read is
 * kept as an entry without a texture, which draws as the white texel.
 */
#include "engine/backend/detail/TextureCache.h"

#include <stb_image.h>

#include "engine/core/FileRead.h"
#include "engine/ui/SpriteAsset.h"

namespace engine {

gl::Texture makeRgbaTexture(const unsigned char* pixels, int width, int height) {
    gl::Texture t = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // There are no mipmaps, and GL's default minifying filter needs them: left at the default, the
    // texture would be incomplete and not sample its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

TextureCache::TextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    white_ = makeRgbaTexture(white, 1, 1);
}

GLuint TextureCache::texture(const std::shared_ptr<const Sprite>& sprite) {
    const Entry* e = entry(sprite);
    return e && e->texture ? e->texture.id() : white_.id();
}

const SpriteCoverage& TextureCache::coverage(const std::shared_ptr<const Sprite>& sprite) {
    const Entry* e = entry(sprite);
    return e && e->texture ? e->coverage : whiteCoverage_;
}

const TextureCache::Entry* TextureCache::entry(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite) return nullptr;
    auto it = entries_.find(sprite.get());
    // A sprite freed and another allocated at its address must not reuse the old picture.
    if (it != entries_.end() && it->second.sprite.lock() == sprite) return &it->second;
    // The entry does not keep the sprite alive; it can only tell later whether the sprite still
    // exists.
    Entry entry{sprite, {}, {}};
    int w = 0, h = 0, channels = 0;
    // Read as the content check read it: a file swapped for a FIFO since is not waited on.
    const FileRead file = readRegularFile(sprite->file, kMaxPictureFileBytes);
    if (unsigned char* pixels =
            file ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                         int(file.bytes.size()), &w, &h, &channels, 4)
                 : nullptr) {
        entry.texture = makeRgbaTexture(pixels, w, h);
        entry.coverage = measureCoverage(pixels, w, h);
        stbi_image_free(pixels);
    } else {
        const char* why = file ? stbi_failure_reason() : file.why.c_str();
        problems_.push_back(sprite->file.string() + ": cannot read the picture" +
                            (why ? std::string(" (") + why + ")" : std::string()));
    }
    // Replaces a stale entry left at the same address. Failures are stored too, so a bad file is
    // read and reported once, not on each draw.
    return &entries_.insert_or_assign(sprite.get(), std::move(entry)).first->second;
}

}  // namespace engine
