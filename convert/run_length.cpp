#include "convert/run_length.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

namespace korvane {

namespace {

constexpr int kMaxRun = 256; // bytes one pair stands for at most

// The number of leading bytes of p[0, limit) that equal `value`.
//
// Eight bytes are compared at once: XOR with `value` repeated in every byte of
// a word leaves a zero byte wherever the input equals it, so a zero word means
// eight equal bytes, and otherwise the first non-zero byte in memory order
// (the lowest one on a little-endian machine) is the first that differs. The
// tail of fewer than eight bytes is compared one by one, so nothing past
// p[limit - 1] is ever read.
int EqualPrefix(const std::uint8_t* p, int limit, std::uint8_t value)
{
    const std::uint64_t repeated = 0x0101010101010101u * value;
    int n = 0;
    for (; n + 8 <= limit; n += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + n, 8);
        if (const std::uint64_t diff = word ^ repeated; diff != 0) {
            const int bit =
                std::endian::native == std::endian::little ? std::countr_zero(diff) : std::countl_zero(diff);
            return n + bit / 8;
        }
    }
    while (n < limit && p[n] == value)
        ++n;
    return n;
}

std::uint64_t Load64(const std::uint8_t* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// True when none of p[0] to p[8] equals the byte after it, so that p[0] to
// p[7] are eight runs of one byte. p[i] XOR p[i + 1] is then non-zero in every
// byte, which the usual zero-byte test checks for all eight at once.
bool NoEqualNeighbours(const std::uint8_t* p)
{
    const std::uint64_t diff = Load64(p) ^ Load64(p + 1);
    return ((diff - 0x0101010101010101u) & ~diff & 0x8080808080808080u) == 0;
}

} // namespace

int RunLengthEncode(const std::uint8_t* input, std::uint8_t* output, int count)
{
    assert(count >= 1);
    int position = 0;
    int written = 0;
    while (position < count) {
        const std::uint8_t value = input[position];
        const int limit = std::min(count - position, kMaxRun);
        int run = 1;
        // Noise ends most runs at the second byte; that test alone keeps it
        // as quick as a plain byte loop, and the word scan takes the rest.
        if (limit > 1 && input[position + 1] == value)
            run += EqualPrefix(input + position + 1, limit - 1, value);
        output[written++] = value;
        output[written++] = static_cast<std::uint8_t>(run - 1);
        position += run;
        // After a run of one byte the input may be noise: while none of the
        // next nine bytes equals its neighbour, the next eight are eight
        // pairs (byte, 0), written at once.
        if (run == 1) {
            while (count - position >= 9 && NoEqualNeighbours(input + position)) {
                for (int i = 0; i < 8; ++i) {
                    output[written + 2 * i] = input[position + i];
                    output[written + 2 * i + 1] = 0;
                }
                written += 16;
                position += 8;
            }
        }
    }
    return written;
}

} // namespace korvane
