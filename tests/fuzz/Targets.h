#pragma once
// Entry points of the fuzz targets: libFuzzer drives them in the sanitizer build, and the normal
// tests replay the seeds and every case found so far through them.
#include <cstddef>
#include <cstdint>

namespace fuzz {

/// The content loader and validator on a scene, a shared part and a prefab, given as up to
/// three texts separated by NUL bytes (written as scenes/s.json,
/// scenes/shared/level_frame.json and prefabs/enemy_walker.json of a copy of the content; a
/// text left out keeps the real file).
int content(const std::uint8_t* data, std::size_t size);
/// The store reading `data` as its file, then writing one change.
int store(const std::uint8_t* data, std::size_t size);
/// The input-script parser.
int inputScript(const std::uint8_t* data, std::size_t size);
/// Host messages, one a line as "target<TAB>operation<TAB>argument", delivered to one object of
/// every component type that takes host messages.
int hostMessages(const std::uint8_t* data, std::size_t size);

/// A scene text (written as scenes/s.json of a copy of the content) that, when the content
/// check passes, is loaded and played for two seconds of touches.
int scene(const std::uint8_t* data, std::size_t size);
/// Arbitrary bytes read as UTF-8 and laid out as the interface lays out texts: line breaks
/// through ICU, shaping through HarfBuzz with the game's face.
int textLayout(const std::uint8_t* data, std::size_t size);
/// A sound file's facts read as content reads them; what passes is decoded by SDL2_mixer.
int audioFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
