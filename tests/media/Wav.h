#pragma once
#include <cstdint>
#include <string>

namespace test {

/// Little-endian bytes of `v`, `n` bytes long.
inline std::string le(std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
}

/// A "fmt " chunk.
inline std::string fmtChunk(int format, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return "fmt " + le(16, 4) + le(format, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * block, 4) + le(block, 2) + le(bits, 2);
}

/// A "data" chunk that says it holds `declared` bytes and holds `actual` zero bytes.
inline std::string dataChunk(std::uint32_t declared, std::uint32_t actual) {
    return "data" + le(declared, 4) + std::string(actual, '\0');
}

/// A RIFF/WAVE file around `chunks`.
inline std::string riffWave(const std::string& chunks) {
    return "RIFF" + le(std::uint32_t(4 + chunks.size()), 4) + "WAVE" + chunks;
}

/// A complete PCM file of `frames` silent frames.
inline std::string wavFile(int channels, int rate, int bits, std::uint32_t frames) {
    const std::uint32_t bytes = frames * channels * (bits / 8);
    return riffWave(fmtChunk(1, channels, rate, bits) + dataChunk(bytes, bytes));
}

}  // namespace test
