#pragma once
// The CRC-32 that ends every PNG chunk (the same as zlib's): polynomial
// 0xEDB88320, bits taken least significant first, one table entry per byte
// value. Start with kPngCrcStart, feed the chunk's type and data, and
// finish with FinishPngCrc.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

inline constexpr std::array<std::uint32_t, 256> kPngCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

inline constexpr std::uint32_t kPngCrcStart = 0xFFFFFFFF;

inline std::uint32_t UpdatePngCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        crc = kPngCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

inline std::uint32_t FinishPngCrc(std::uint32_t crc)
{
    return crc ^ 0xFFFFFFFF;
}

} // namespace korvane
