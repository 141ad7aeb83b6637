/*
 * Draws four 32-bit numbers from the caller's generator, spreads them low byte first over 16 bytes
 * and prints those as lowercase hex, so the same generator state yields the same identifier.
 */
#include "engine/core/Guid.h"

#include <cstdio>

#include "engine/core/Random.h"

namespace engine {

std::string newGuid(Random& source) {
    std::uint8_t b[16];
    for (int i = 0; i < 16; i += 4) {
        const std::uint32_t r = source.next();
        for (int k = 0; k < 4; ++k) b[i + k] = std::uint8_t(r >> (8 * k));
    }
    b[6] = std::uint8_t((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = std::uint8_t((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    // 36 characters and the terminating zero.
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return out;
}

}  // namespace engine
