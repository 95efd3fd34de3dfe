/*
 * Judges an input's cost from the size its header declares, before anything is loaded, and aborts
 * the process when a target's check fails.
 */
#include "fuzz/fuzz_input.hpp"

#include "image/picture_size.hpp"
#include "image/png_reader.hpp"

#include <cstdlib>

namespace korvane::fuzz {

bool IsRealWork(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels)
{
    std::uint64_t pixels = 0;
    if (size >= 24 && IsPngSignature(data, size)) {
        // A PNG declares its size in its IHDR chunk, big-endian, at 16 and 20.
        const auto be32 = [data](std::size_t at) {
            return (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) |
                   (std::uint64_t{data[at + 2]} << 8) | std::uint64_t{data[at + 3]};
        };
        // Two 32-bit factors cannot overflow the 64-bit product.
        pixels = be32(16) * be32(20);
    } else {
        // The height field ends at byte 25; a shorter input declares no size and is still run.
        if (size < 26)
            return false;
        const auto le32 = [data](std::size_t at) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at]) | (std::uint32_t{data[at + 1]} << 8) |
                                             (std::uint32_t{data[at + 2]} << 16) | (std::uint32_t{data[at + 3]} << 24));
        };
        // Widens before negating, since the magnitude of -2147483648 does not fit in 32 bits; BMP
        // heights are negative for top-down rows.
        const auto magnitude = [](std::int32_t v) { return v < 0 ? -static_cast<std::int64_t>(v) : std::int64_t{v}; };
        pixels = static_cast<std::uint64_t>(magnitude(le32(18))) * static_cast<std::uint64_t>(magnitude(le32(22)));
    }
    return pixels > maxPixels && pixels <= kDefaultMaxPixels;
}

void Check(bool condition)
{
    // Unlike assert, this also holds in builds that define NDEBUG.
    if (!condition)
        std::abort();
}

} // namespace korvane::fuzz
