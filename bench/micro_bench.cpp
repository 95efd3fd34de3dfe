// Micro-benchmarks of the converters' inner parts, in bytes per second, and
// of the dialog's preview of each kind.
//
// The codec is timed on four inputs of 16 MiB, and memcpy of the same input
// into a buffer of the same size is timed beside it, so that its speed can be
// read as a fraction of the machine's. Every benchmark checks its result once
// before it is timed, so a fast wrong answer cannot be reported.

#include "convert/warnings.hpp"
#include "format/palette_word.hpp"
#include "format/pixel_packing.hpp"
#include "format/run_length.hpp"
#include "image/byte_sink.hpp"
#include "image/dib_format.hpp"
#include "image/dib_image.hpp"
#include "inspect/kind_view.hpp"
#include "platform/block_memory.hpp"
#include "platform/output_file.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace korvane;

constexpr int kSide = 4096;                               // pictures are kSide × kSide
constexpr std::size_t kCodecBytes = std::size_t{1} << 24; // 16 MiB, the size of one such picture

// Sprites on a ground of index 0: a grid of 64 × 64 cells, every third one
// empty, each sprite a disc with a ring and a checked core in indices 1 to 15,
// as in the whole-program benchmark's picture. Top row first.
Bytes SpritePicture()
{
    Bytes pixels(static_cast<std::size_t>(kSide) * kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int cell = (y / 64) * (kSide / 64) + x / 64;
            if (cell % 3 == 2)
                continue;
            const int dx = x % 64 - 32;
            const int dy = y % 64 - 32;
            const int d2 = dx * dx + dy * dy;
            std::uint8_t index = 0;
            if (d2 < 28 * 28)
                index = static_cast<std::uint8_t>(1 + cell % 15);
            if (d2 >= 20 * 20 && d2 < 24 * 24)
                index = static_cast<std::uint8_t>(1 + (cell + 7) % 15);
            if (d2 < 12 * 12 && ((x % 64) / 4 + (y % 64) / 4) % 2 == 0)
                index = static_cast<std::uint8_t>(1 + (cell + 3) % 15);
            pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)] = index;
        }
    }
    return pixels;
}

Bytes RandomBytes()
{
    std::mt19937 rng(7);
    Bytes bytes(kCodecBytes);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Runs of 300 to 3000 equal bytes, each of another value than the last.
Bytes LongRuns()
{
    std::mt19937 rng(11);
    Bytes bytes;
    bytes.reserve(kCodecBytes);
    std::uint8_t value = 0;
    while (bytes.size() < kCodecBytes) {
        value = static_cast<std::uint8_t>(value + 1 + rng() % 255);
        const std::size_t run = std::min<std::size_t>(300 + rng() % 2701, kCodecBytes - bytes.size());
        bytes.insert(bytes.end(), run, value);
    }
    return bytes;
}

// Runs of exactly 256: every pair of the stream is a full one.
Bytes Runs256()
{
    Bytes bytes(kCodecBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i / 256) % 2 == 0 ? 0x11 : 0x22);
    return bytes;
}

// The stream expanded back; the program itself never reads one.
Bytes Decode(const std::uint8_t* stream, int length)
{
    Bytes out;
    for (int i = 0; i + 1 < length; i += 2)
        out.insert(out.end(), std::size_t{stream[i + 1]} + 1, stream[i]);
    return out;
}

void BM_RunLengthEncode(benchmark::State& state, Bytes (*make)())
{
    const Bytes input = make();
    Bytes output(2 * input.size());
    const int count = static_cast<int>(input.size());
    const int length = RunLengthEncode(input.data(), output.data(), count);
    if (Decode(output.data(), length) != input) {
        state.SkipWithError("the stream does not expand to its input");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunLengthEncode(input.data(), output.data(), count));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.counters["stream_bytes"] = length;
}

// The same input copied into a buffer of the same size: the machine's floor.
void BM_Memcpy(benchmark::State& state, Bytes (*make)())
{
    const Bytes input = make();
    Bytes output(input.size());
    for (auto _ : state) {
        std::memcpy(output.data(), input.data(), input.size());
        benchmark::ClobberMemory();
    }
    if (output != input)
        state.SkipWithError("memcpy copied wrong bytes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

BENCHMARK_CAPTURE(BM_RunLengthEncode, random, RandomBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, random, RandomBytes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunLengthEncode, long_runs, LongRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, long_runs, LongRuns)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunLengthEncode, sprites, SpritePicture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, sprites, SpritePicture)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunLengthEncode, runs_of_256, Runs256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, runs_of_256, Runs256)->Unit(benchmark::kMillisecond);

// The four text planes of the sprite picture; bytes are source pixels.
void BM_PackPlanes(benchmark::State& state)
{
    const Bytes pixels = SpritePicture();
    const std::size_t rowBytes = kSide / 8;
    const std::size_t planeSize = rowBytes * kSide;
    Bytes planes(4 * planeSize);
    // Check one row against the bit-by-bit definition.
    PackPlaneRow(pixels.data() + 1000 * kSide, kSide, planes.data(), planeSize);
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < kSide; ++x) {
            const int bit = (planes[k * planeSize + x / 8] >> (7 - x % 8)) & 1;
            if (bit != ((pixels[1000 * kSide + x] >> k) & 1)) {
                state.SkipWithError("a plane bit is wrong");
                return;
            }
        }
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            PackPlaneRow(pixels.data() + static_cast<std::size_t>(y) * kSide, kSide, planes.data() + y * rowBytes,
                         planeSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_PackPlanes)->Unit(benchmark::kMillisecond);

// Two pixels a byte, for "_16.RL"; bytes are source pixels.
void BM_PackTwoPerByte(benchmark::State& state)
{
    const Bytes pixels = SpritePicture();
    Bytes packed(pixels.size() / 2);
    PackTwoPerByte(pixels.data(), kSide, packed.data());
    for (int x = 0; x < kSide; x += 2)
        if (packed[x / 2] != static_cast<std::uint8_t>(16 * pixels[x] + pixels[x + 1])) {
            state.SkipWithError("a packed byte is wrong");
            return;
        }
    for (auto _ : state) {
        std::uint8_t* p = packed.data();
        for (int y = 0; y < kSide; ++y)
            p = PackTwoPerByte(pixels.data() + static_cast<std::size_t>(y) * kSide, kSide, p);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_PackTwoPerByte)->Unit(benchmark::kMillisecond);

// ".GRP" pixel words; bytes are source pixels (each gives two).
void BM_PackPixelWords(benchmark::State& state)
{
    const Bytes pixels = SpritePicture();
    Bytes words(2 * kSide);
    PackPixelWords(pixels.data(), kSide, words.data());
    for (int x = 0; x < kSide; ++x)
        if (words[2 * x] != 0 || words[2 * x + 1] != pixels[x]) {
            state.SkipWithError("a pixel word is wrong");
            return;
        }
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y) {
            PackPixelWords(pixels.data() + static_cast<std::size_t>(y) * kSide, kSide, words.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}
BENCHMARK(BM_PackPixelWords)->Unit(benchmark::kMillisecond);

// A BMP file of 8 bits, 256 colours, kSide × kSide, in the system's temporary
// folder; removed when the object goes.
class SpriteBmpFile {
public:
    SpriteBmpFile()
        : path_((std::filesystem::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()) + ".bmp"))
                    .string())
    {
        const Bytes pixels = SpritePicture();
        const std::uint32_t offset = 14 + 40 + 1024;
        std::uint8_t file[14] = {};
        std::uint8_t info[40] = {};
        bmp::BITMAPFILEHEADER fh;
        fh.bfType = bmp::kBmpSignature;
        fh.bfSize = offset + static_cast<std::uint32_t>(pixels.size());
        fh.bfOffBits = offset;
        fh.Encode(file);
        bmp::BITMAPINFOHEADER ih;
        ih.biSize = 40;
        ih.biWidth = kSide;
        ih.biHeight = kSide;
        ih.biPlanes = 1;
        ih.biBitCount = 8;
        ih.Encode(info);
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file), sizeof file);
        out.write(reinterpret_cast<const char*>(info), sizeof info);
        for (int i = 0; i < 256; ++i) {
            const char quad[4] = {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 3), 0};
            out.write(quad, 4);
        }
        for (int y = kSide - 1; y >= 0; --y) // bottom row first
            out.write(reinterpret_cast<const char*>(pixels.data()) + static_cast<std::size_t>(y) * kSide, kSide);
        size_ = fh.bfSize;
    }
    ~SpriteBmpFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }

private:
    std::string path_;
    std::size_t size_ = 0;
};

// Load of an 8-bit file that the page cache holds; bytes are the file's.
// "kept" loads as the converters do under the convert command, into the
// block the previous load gave back; "fresh" takes new memory every time.
void BM_Load8Bit(benchmark::State& state, bool kept)
{
    const SpriteBmpFile file;
    {
        CDibImage image;
        if (!image.Load(file.path().c_str()) || image.GetPixelIndex(32, 32) != 4) {
            state.SkipWithError("the picture does not load as written");
            return;
        }
    }
    std::optional<platform::BlockReuse> reuse;
    if (kept)
        reuse.emplace();
    for (auto _ : state) {
        CDibImage image;
        benchmark::DoNotOptimize(image.Load(file.path().c_str()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK_CAPTURE(BM_Load8Bit, kept, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load8Bit, fresh, false)->Unit(benchmark::kMillisecond);

// 256 palette words of a loaded record, as "_256.PAL" takes them, into a
// file sink that goes nowhere; bytes are the words' bytes.
void BM_PaletteWords(benchmark::State& state)
{
    const SpriteBmpFile file;
    CDibImage image;
    platform::OutputFile out;
    if (!image.Load(file.path().c_str()) || PaletteWordOf(image, 255) != MakePaletteWord(255, 0, 253) ||
        !out.Open("/dev/null")) {
        state.SkipWithError("setup failed");
        return;
    }
    FileSink sink(out);
    for (auto _ : state)
        WritePaletteWords(sink, image, 256);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 512);
}
BENCHMARK(BM_PaletteWords);

// The dialog's preview of one kind of a 1024 × 1024 picture, which switching
// 表示 waits for: the kind run in memory, its files decoded again as the
// target shows them, and its warnings (ViewKind). The picture: the sprites'
// top-left 1024 × 1024, a band of indices 16 to 47 and a band of noise in
// all 256, so that every kind but the transparent pair has warnings to count
// and place. The goal is 50 ms a kind.
Bytes ViewPictureBmp()
{
    constexpr int kViewSide = 1024;
    const Bytes sprites = SpritePicture();
    std::mt19937 rng(23);
    Bytes pixels(static_cast<std::size_t>(kViewSide) * kViewSide);
    for (int y = 0; y < kViewSide; ++y) {
        for (int x = 0; x < kViewSide; ++x) {
            std::uint8_t index = sprites[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)];
            if (y >= 40 && y < 104)
                index = static_cast<std::uint8_t>(16 + x * 32 / kViewSide);
            else if (y >= 900)
                index = static_cast<std::uint8_t>(rng());
            pixels[static_cast<std::size_t>(y) * kViewSide + static_cast<std::size_t>(x)] = index;
        }
    }
    const std::uint32_t offset = 14 + 40 + 1024;
    Bytes file(offset + pixels.size());
    bmp::BITMAPFILEHEADER fh;
    fh.bfType = bmp::kBmpSignature;
    fh.bfSize = static_cast<std::uint32_t>(file.size());
    fh.bfOffBits = offset;
    std::uint8_t header[14] = {};
    fh.Encode(header);
    std::memcpy(file.data(), header, sizeof header);
    bmp::BITMAPINFOHEADER ih;
    ih.biSize = 40;
    ih.biWidth = kViewSide;
    ih.biHeight = kViewSide;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    ih.Encode(file.data() + 14);
    for (int i = 0; i < 256; ++i) {
        std::uint8_t* quad = file.data() + 54 + 4 * i;
        quad[0] = static_cast<std::uint8_t>(i);
        quad[1] = static_cast<std::uint8_t>(255 - i);
        quad[2] = static_cast<std::uint8_t>(i * 3);
    }
    for (int y = 0; y < kViewSide; ++y) // bottom row first
        std::memcpy(file.data() + offset + static_cast<std::size_t>(kViewSide - 1 - y) * kViewSide,
                    pixels.data() + static_cast<std::size_t>(y) * kViewSide, kViewSide);
    return file;
}

// The census the kinds' warnings are read from, of the views' 1024 × 1024
// picture: its bands of indices, which every kind that loses a range of
// indices asks for, and the table of every index, which only a palette with
// entries of different colours giving one word needs; bytes are pixels.
// Loads the views' picture into `image`; false, the benchmark skipped, when it does not load.
bool LoadViewPicture(CDibImage& image, benchmark::State& state)
{
    const Bytes file = ViewPictureBmp();
    if (image.Load(file))
        return true;
    state.SkipWithError("the picture does not load");
    return false;
}

void BM_IndexCensus(benchmark::State& state, bool eachIndex)
{
    CDibImage image;
    if (!LoadViewPicture(image, state))
        return;
    // Checked once against a plain count.
    std::uint64_t past15 = 0;
    std::array<std::uint64_t, 256> each{};
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint8_t index = image.GetRow(y)[x];
            past15 += index >= 16 ? 1 : 0;
            ++each[index];
        }
    }
    const IndexCensus checked = CensusFor(image);
    if (past15 == 0 || checked.InRange({16, 256}) != past15 || checked.Count(0) != each[0] ||
        checked.Count(200) != each[200]) {
        state.SkipWithError("the census does not count as a plain count does");
        return;
    }
    for (auto _ : state) {
        const IndexCensus census = CensusFor(image);
        benchmark::DoNotOptimize(eachIndex ? census.Count(0) : census.InRange({16, 256}));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024);
}
BENCHMARK_CAPTURE(BM_IndexCensus, bands, false);
BENCHMARK_CAPTURE(BM_IndexCensus, each_index, true);

void BM_KindView(benchmark::State& state, Kind kind)
{
    CDibImage image;
    if (!LoadViewPicture(image, state))
        return;
    // Checked once: the whole picture shown, the warnings there.
    const KindView view = ViewKind(kind, image);
    if (view.failure || view.shown.width != 1024 || view.shown.height != 1024 ||
        view.warnings.empty() != (kind == Kind::kTransBmp)) {
        state.SkipWithError("the view is not the picture's");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ViewKind(kind, image));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1024 * 1024);
}
BENCHMARK_CAPTURE(BM_KindView, flat16, Kind::kFlat16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KindView, flat256, Kind::kFlat256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KindView, rl16, Kind::kRl16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KindView, rl256, Kind::kRl256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KindView, text_rl, Kind::kTextRl)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KindView, trans_bmp, Kind::kTransBmp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
