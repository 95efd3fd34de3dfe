// korvane_make_decode_seeds FOLDER: the seeds of the decode and roundtrip fuzz
// targets, made from a few small pictures by the converters themselves:
// FOLDER/decode/ holds every kind's files in the decode target's layout,
// FOLDER/roundtrip/ the pictures in the roundtrip target's layout.

#include "convert/converters.hpp"
#include "image/bmp8_writer.hpp"
#include "image/indexed_picture.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace korvane;
using Bytes = std::vector<std::uint8_t>;

struct Seed {
    const char* name;
    int width;
    int height;
    std::uint8_t (*index)(int x, int y);
};

const Seed kSeeds[] = {
    {"ramp", 16, 4, [](int x, int y) { return static_cast<std::uint8_t>(x + 16 * y); }},
    {"runs", 32, 8, [](int x, int y) { return static_cast<std::uint8_t>(x < 20 ? y / 3 : 200 + y); }},
    {"odd", 7, 3, [](int x, int y) { return static_cast<std::uint8_t>((x * 5 + y) % 19); }},
    {"sprite", 48, 16,
     [](int x, int y) { return static_cast<std::uint8_t>((x - 24) * (x - 24) + (y - 8) * (y - 8) < 50 ? 9 : 0); }},
};

Bytes Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_decode_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "decode");
    std::filesystem::create_directories(folder / "roundtrip");
    const std::filesystem::path work = folder / "work";
    std::filesystem::create_directories(work);

    // The decode layout: kind, width − 1, palette size, palette, file.
    struct Kind {
        const char* name;
        std::uint8_t code;
        ConverterFunction convert;
        const char* file;
        const char* palette; // nullptr: the file carries its own
    } const kinds[] = {
        {"grp", 0, ConvertFlat256, ".GRP", "_256.PAL"},
        {"rl16", 1, ConvertRl16, "_16.RL", nullptr},
        {"rl256", 2, ConvertRl256, "_256.RL", nullptr},
        {"trl", 3, ConvertTextRl, ".TRL", ".PAL"},
    };

    class Quiet : public MessageSink {
    public:
        void ShowMessage(std::string_view) override {}
    } sink;
    for (const Seed& seed : kSeeds) {
        IndexedPicture picture;
        picture.width = seed.width;
        picture.height = seed.height;
        for (int y = 0; y < seed.height; ++y)
            for (int x = 0; x < seed.width; ++x)
                picture.indices.push_back(seed.index(x, y));
        picture.colours.resize(256);
        for (int i = 0; i < 256; ++i)
            picture.colours[static_cast<std::size_t>(i)] = {
                static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3), 0};

        ConversionRequest request;
        request.m_strBmpPath = (work / "in.bmp").string();
        request.m_strOutFolder = work.string();
        request.m_strBaseName = "SEED";
        if (!WriteIndexedBmp(picture, request.m_strBmpPath.c_str()))
            return 1;
        for (const Kind& kind : kinds) {
            if (!kind.convert(request, sink, nullptr))
                continue; // the text kind takes widths of multiples of 16 only
            const Bytes palette = kind.palette ? Read(OutputPath(request, kind.palette)) : Bytes{};
            const auto w = static_cast<unsigned>(seed.width - 1);
            Bytes input = {kind.code, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                           static_cast<std::uint8_t>(palette.size()), static_cast<std::uint8_t>(palette.size() >> 8)};
            input.insert(input.end(), palette.begin(), palette.end());
            const Bytes file = Read(OutputPath(request, kind.file));
            input.insert(input.end(), file.begin(), file.end());
            Write(folder / "decode" / (std::string(seed.name) + "-" + kind.name), input);
        }

        // The roundtrip layout: width − 1, colour pick, indices.
        Bytes input = {static_cast<std::uint8_t>(seed.width - 1), 0x5A};
        input.insert(input.end(), picture.indices.begin(), picture.indices.end());
        Write(folder / "roundtrip" / seed.name, input);
    }
    std::filesystem::remove_all(work);
    return 0;
}
