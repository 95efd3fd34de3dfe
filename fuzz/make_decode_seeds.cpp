// korvane_make_decode_seeds FOLDER: the seeds of the decode and roundtrip fuzz
// targets, made from a few small pictures by the converters themselves, in
// memory: FOLDER/decode/ holds every kind's files in the decode target's
// layout, FOLDER/roundtrip/ the pictures in the roundtrip target's layout.

#include "convert/converters.hpp"
#include "image/bmp8_writer.hpp"
#include "image/indexed_picture.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The bytes of the file of `suffix` among a conversion's files; none when
// it made no such file.
Bytes FileOf(const MemoryConversion& conversion, std::string_view suffix)
{
    for (const MemoryFile& file : conversion.files)
        if (file.suffix == suffix)
            return file.bytes;
    return {};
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

    // The decode layout: kind, width − 1, palette size, palette, file.
    struct WrittenKind {
        const char* name;
        std::uint8_t code;
        Kind kind;
        std::string_view file;
        std::string_view palette; // empty: the file carries its own
    } const kinds[] = {
        {"grp", 0, Kind::kFlat256, suffix::kGrp, suffix::kPal256},
        {"rl16", 1, Kind::kRl16, suffix::kRl16, {}},
        {"rl256", 2, Kind::kRl256, suffix::kRl256, {}},
        {"trl", 3, Kind::kTextRl, suffix::kTrl, suffix::kTextPal},
    };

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

        MemorySink bmp;
        CDibImage image;
        if (!WriteIndexedBmp(picture, bmp) || !image.Load(bmp.Take()))
            return 1;
        for (const WrittenKind& kind : kinds) {
            const MemoryConversion conversion = ConvertInMemory(kind.kind, image);
            if (conversion.failure)
                continue; // the text kind takes widths of multiples of 16 only
            const Bytes palette = kind.palette.empty() ? Bytes{} : FileOf(conversion, kind.palette);
            const auto w = static_cast<unsigned>(seed.width - 1);
            Bytes input = {kind.code, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                           static_cast<std::uint8_t>(palette.size()), static_cast<std::uint8_t>(palette.size() >> 8)};
            input.insert(input.end(), palette.begin(), palette.end());
            const Bytes file = FileOf(conversion, kind.file);
            input.insert(input.end(), file.begin(), file.end());
            Write(folder / "decode" / (std::string(seed.name) + "-" + kind.name), input);
        }

        // The roundtrip layout: width − 1, colour pick, indices.
        Bytes input = {static_cast<std::uint8_t>(seed.width - 1), 0x5A};
        input.insert(input.end(), picture.indices.begin(), picture.indices.end());
        Write(folder / "roundtrip" / seed.name, input);
    }
    return 0;
}
