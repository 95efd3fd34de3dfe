// The colour reduction benchmark's scorer, used by bench/reduce_quality.py:
//
//   korvane_reduce_bench score W H SOURCE.rgba RESULT.rgba
//       prints the PSNR of RESULT against SOURCE over SOURCE's opaque pixels
//       (alpha 128 or more), with RESULT's colours shown as the target shows
//       them: each component c as level c >> 3, expanded (v << 3) | (v >> 2).
//       Korvane's own results are shown colours already; other programs' are not.
//
// The pictures themselves are reduced by the programs compared, `korvane
// reduce` among them, from PNG to PNG; ImageMagick turns sources and results
// into raw RGBA for this.

#include "reduction/colour_reduction.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace korvane;

bool ReadRaw(const char* path, std::size_t size, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return bytes.size() == size;
}

int Score(int width, int height, const char* sourcePath, const char* resultPath)
{
    const std::size_t size = 4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> source, result;
    if (!ReadRaw(sourcePath, size, source) || !ReadRaw(resultPath, size, result)) {
        std::fprintf(stderr, "score: the files are not %d x %d RGBA\n", width, height);
        return 1;
    }
    double squares = 0;
    std::size_t samples = 0;
    for (std::size_t i = 0; i < size; i += 4) {
        if (source[i + 3] < 128)
            continue;
        for (std::size_t c = 0; c < 3; ++c) {
            const double d = double{source[i + c]} - ExpandLevel(result[i + c] >> 3u);
            squares += d * d;
        }
        samples += 3;
    }
    if (samples == 0) {
        std::fprintf(stderr, "score: no opaque pixel\n");
        return 1;
    }
    const double mse = squares / static_cast<double>(samples);
    std::printf("%.4f\n", mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string verb = argc > 1 ? argv[1] : "";
    if (verb == "score" && argc == 6)
        return Score(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    std::fprintf(stderr, "usage: korvane_reduce_bench score W H SOURCE.rgba RESULT.rgba\n");
    return 2;
}
