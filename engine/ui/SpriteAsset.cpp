/*
 * Reads a picture file's dimensions into a Sprite through stb_image, and registers that loader
 * with the content system for ".png" files.
 */
#include "engine/ui/SpriteAsset.h"

#include <stb_image.h>

#include "engine/content/Content.h"

namespace engine {

std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file, std::string& error) {
    // With an error code supplied, the check yields false on a filesystem error instead of
    // throwing, so such a path also ends as a missing file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such picture file";
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(file.c_str(), &width, &height, &channels)) {
        const char* why = stbi_failure_reason();
        error = std::string("not a readable picture") + (why ? std::string(" (") + why + ")" : "");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = file.stem().string();
    sprite->width = width;
    sprite->height = height;
    sprite->file = file;
    return sprite;
}

void registerSpriteAssets(Content& content) {
    content.registerAssetKind(typeid(Sprite), ".png",
                              [](const std::filesystem::path& file, std::string& error) {
                                  // The conversion to `const void` shares ownership and still
                                  // destroys a Sprite at the end; a null result stays null.
                                  return std::shared_ptr<const void>(loadSprite(file, error));
                              });
}

}  // namespace engine
