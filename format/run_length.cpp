#include "format/run_length.hpp"

#include <bit>
#include <cassert>
#include <cstring>

namespace korvane {

namespace {

constexpr int kMaxRun = 256; // bytes one pair stands for at most

// Eight bytes as one number, p[0] in the lowest byte, on any machine.
std::uint64_t LoadLittle64(const std::uint8_t* p)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, p, sizeof word);
    } else {
        for (int i = 7; i >= 0; --i)
            word = (word << 8) | p[i];
    }
    return word;
}

// Bit i is set when p[i] differs from p[i + 1], for i from 0 to 63: the places
// where a run ends. Reads p[0] to p[64].
//
// For each eight bytes, d = (p[i] XOR p[i + 1]) in every byte. A byte of d is
// non-zero exactly when ((d & 0x7F) + 0x7F) | d has its top bit set (the sum
// cannot carry into the next byte). The multiplication gathers the eight top
// bits, at 7, 15, ..., 63, into the top byte in order; no two partial products
// land on the same bit, so nothing carries into it.
std::uint64_t RunEnds(const std::uint8_t* p)
{
    std::uint64_t ends = 0;
    for (int j = 0; j < 8; ++j) {
        const std::uint64_t d = LoadLittle64(p + 8 * j) ^ LoadLittle64(p + 8 * j + 1);
        const std::uint64_t nonZero = (((d & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | d) & 0x8080808080808080u;
        ends |= ((nonZero * 0x0002040810204081u) >> 56) << (8 * j);
    }
    return ends;
}

} // namespace

// The input is cut at every place where a byte differs from the next, found
// 64 places at a time (RunEnds), and each stretch of equal bytes between two
// cuts becomes its pairs: a stretch of k bytes gives (k - 1) / 256 full pairs
// and one last pair, which is what cutting greedily at 256 gives. Stretches
// may cross the 64-byte blocks; `start` carries where the current one began.
// This has no branch that depends on the length of a run, which a byte-by-byte
// scan mispredicts at almost every run of a typical picture.
int RunLengthEncode(const std::uint8_t* input, std::uint8_t* output, int count)
{
    assert(count >= 1);
    int written = 0;
    int start = 0;
    // Writes the pairs of input[start, end), bytes that all equal input[start].
    const auto endRun = [&](int end) {
        const std::uint8_t value = input[start];
        int length = end - start;
        for (; length > kMaxRun; length -= kMaxRun) {
            output[written++] = value;
            output[written++] = kMaxRun - 1;
        }
        output[written++] = value;
        output[written++] = static_cast<std::uint8_t>(length - 1);
        start = end;
    };

    int block = 0;
    for (; block + 64 < count; block += 64) {
        std::uint64_t ends = RunEnds(input + block);
        if (ends == ~std::uint64_t{0}) {
            // Noise: every byte differs from the next, so after the run that
            // ends at the block's first byte come 63 pairs (byte, 0).
            endRun(block + 1);
            for (int i = 1; i < 64; ++i) {
                output[written + 2 * (i - 1)] = input[block + i];
                output[written + 2 * (i - 1) + 1] = 0;
            }
            written += 2 * 63;
            start = block + 64;
            continue;
        }
        for (; ends != 0; ends &= ends - 1)
            endRun(block + std::countr_zero(ends) + 1);
    }
    // The last bytes, fewer than 65, one at a time; nothing past input[count - 1] is read.
    for (int i = block; i + 1 < count; ++i) {
        if (input[i] != input[i + 1])
            endRun(i + 1);
    }
    endRun(count);
    return written;
}

std::uint64_t RunLengthDecodedSize(const std::uint8_t* stream, std::size_t size)
{
    std::uint64_t total = 0;
    for (std::size_t i = 1; i < size; i += 2)
        total += std::uint64_t{stream[i]} + 1;
    return total;
}

bool RunLengthDecode(const std::uint8_t* stream, std::size_t size, std::uint8_t* output, std::size_t capacity)
{
    if (size % 2 != 0)
        return false;
    std::size_t written = 0;
    for (std::size_t i = 0; i < size; i += 2) {
        const std::size_t length = std::size_t{stream[i + 1]} + 1;
        if (capacity - written < length)
            return false;
        std::memset(output + written, stream[i], length);
        written += length;
    }
    return written == capacity;
}

} // namespace korvane
