#include "convert/run_length.hpp"

#include <cassert>

namespace korvane {

int RunLengthEncode(const std::uint8_t* input, std::uint8_t* output, int count)
{
    assert(count >= 1);
    constexpr int kMaxRun = 256;
    int position = 0;
    int written = 0;
    while (position < count) {
        const std::uint8_t value = input[position];
        const int limit = count - position < kMaxRun ? count - position : kMaxRun;
        int run = 1;
        while (run < limit && input[position + run] == value)
            ++run;
        output[written++] = value;
        output[written++] = static_cast<std::uint8_t>(run - 1);
        position += run;
    }
    return written;
}

} // namespace korvane
