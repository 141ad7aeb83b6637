/*
 * Loads sprites by reading a picture's dimensions without decoding its pixels.
 * registerSpriteAssets hooks loadSprite into the content system, and each failure returns null
 * with a reason in `error`.
 */
#include "engine/ui/SpriteAsset.h"

#include <stb_image.h>

#include "engine/content/Content.h"
#include "engine/core/FileRead.h"

namespace engine {

std::shared_ptr<const Sprite> loadSprite(const std::filesystem::path& file, std::string& error) {
    const FileRead read = readRegularFile(file, kMaxPictureFileBytes);
    if (read.problem == FileReadProblem::Missing) {
        error = "no such picture file";
        return nullptr;
    }
    if (!read) {
        error = read.why + (read.problem == FileReadProblem::TooLarge
                                ? ", more than any picture of the game needs"
                                : "");
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    // Looks just at the image's header for its dimensions. The size limit on the read keeps the
    // byte count well within int.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(read.bytes.data()),
                               int(read.bytes.size()), &width, &height, &channels)) {
        // The library may have no reason to give, and building a string from null would be
        // undefined.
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
                                  // The type is erased here, but the shared pointer still destroys
                                  // the object as a Sprite.
                                  return std::shared_ptr<const void>(loadSprite(file, error));
                              });
}

}  // namespace engine
