#pragma once
// What the converter tests share: a kind run in memory on a picture's bytes;
// for the tests of files, a temporary folder holding the source ("in.bmp")
// and an output folder ("out"), a request naming them with the main name
// "PIC", and a recording sink; streams expanded by the core's decoder.

#include "convert/converters.hpp"
#include "convert/request.hpp"
#include "format/run_length.hpp"
#include "support/bmp_builder.hpp"
#include "support/recording_sink.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

using Bytes = std::vector<std::uint8_t>;
using Converter = ConverterFunction;

// The bytes a run-length stream stands for.
inline Bytes ExpandRunLength(const std::uint8_t* stream, std::size_t size)
{
    Bytes out(static_cast<std::size_t>(RunLengthDecodedSize(stream, size)));
    EXPECT_TRUE(RunLengthDecode(stream, size, out.data(), out.size())) << "a stream is made of whole pairs";
    return out;
}
inline Bytes ExpandRunLength(const Bytes& stream)
{
    return ExpandRunLength(stream.data(), stream.size());
}

// The palette words of `words`, high byte first, as the files hold them.
inline Bytes WordBytes(const std::vector<std::uint16_t>& words)
{
    Bytes out;
    for (std::uint16_t w : words) {
        out.push_back(static_cast<std::uint8_t>(w >> 8));
        out.push_back(static_cast<std::uint8_t>(w));
    }
    return out;
}

inline Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What `kind` makes of the BMP file `bytes`, loaded from memory and
// converted into memory.
inline MemoryConversion ConvertBytes(Kind kind, const Bytes& bytes)
{
    CDibImage image;
    image.Load(bytes);
    return ConvertInMemory(kind, image);
}

// The suffixes of the files made, in the order they were made.
inline std::vector<std::string_view> Suffixes(const MemoryConversion& conversion)
{
    std::vector<std::string_view> suffixes;
    for (const MemoryFile& file : conversion.files)
        suffixes.push_back(file.suffix);
    return suffixes;
}

// The bytes of the file of `suffix`; empty, failing the test, when none was made.
inline Bytes FileOf(const MemoryConversion& conversion, std::string_view suffix)
{
    for (const MemoryFile& file : conversion.files)
        if (file.suffix == suffix)
            return file.bytes;
    ADD_FAILURE() << "no " << suffix << " was made"
                  << (conversion.failure ? ": " + std::string(conversion.failure->message) : std::string());
    return {};
}

// A colour table of `count` black entries, entries then set one by one.
inline std::vector<Rgb> BlackPalette(int count = 256)
{
    return std::vector<Rgb>(static_cast<std::size_t>(count));
}

// Red 255, green 128, blue 0: the palette word 0x87C0. White: 0xFFFE.
inline constexpr Rgb kOrange{255, 128, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255, 0};

// An 8-bit source of the given size and indices (top row first).
inline BmpSpec Picture(int width, int height, std::vector<std::uint32_t> pixels,
                       std::vector<Rgb> palette = BlackPalette())
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixels = std::move(pixels);
    spec.palette = std::move(palette);
    return spec;
}

template <typename Base = testing::Test> class ConversionFixture : public Base {
protected:
    ConversionFixture()
    {
        std::filesystem::create_directory(dir_ / "out");
        request_.m_strBmpPath = dir_ / "in.bmp";
        request_.m_strOutFolder = dir_ / "out";
        request_.m_strBaseName = "PIC";
    }

    static BmpSpec Picture(int width, int height, std::vector<std::uint32_t> pixels,
                           std::vector<Rgb> palette = BlackPalette())
    {
        return test::Picture(width, height, std::move(pixels), std::move(palette));
    }

    void WriteSource(const BmpSpec& spec) const { WriteFile(request_.m_strBmpPath, BuildBmp(spec)); }
    // What `kind` makes of `spec`'s picture, in memory.
    static MemoryConversion Convert(Kind kind, const BmpSpec& spec) { return ConvertBytes(kind, BuildBmp(spec)); }
    std::string Out(std::string_view suffix) const { return OutputPath(request_, suffix); }
    Bytes ReadOut(std::string_view suffix) const { return ReadFile(Out(suffix)); }
    // Everything in the output folder, sorted: temporary files would show here too.
    std::vector<std::string> OutputNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ / "out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Points the request at a folder that does not exist.
    void UseMissingFolder() { request_.m_strOutFolder = dir_ / "missing"; }

    int Run(Converter convert) { return convert(request_, sink_, nullptr); }

    TempDir dir_;
    ConversionRequest request_;
    RecordingSink sink_;
};

using ConversionTest = ConversionFixture<>;

} // namespace korvane::test
