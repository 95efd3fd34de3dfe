#include "cli/decode_command.hpp"

#include "convert/decode.hpp"
#include "convert/request.hpp"
#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"
#include "image/indexed_picture.hpp"
#include "image/png_writer.hpp"
#include "platform/path_text.hpp"

#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>

namespace korvane::cli {

const char kDecodeUsage[] = "Usage: korvane decode --width W [--palette PAL] [-o DIR] [--bmp] FILE...\n";

const char kDecodeHelp[] = "\n"
                           "Turns written files back into pictures, with the colours the target machine\n"
                           "shows. The kind comes from the end of each FILE's name (in any case):\n"
                           "  NAME.GRP     palette: --palette, else NAME_256.PAL beside it, else NAME_16.PAL\n"
                           "  NAME_16.RL   palette: its own 16 words\n"
                           "  NAME_256.RL  palette: its own 256 words\n"
                           "  NAME.TRL     palette: --palette, else NAME.PAL beside it\n"
                           "\n"
                           "Options:\n"
                           "  --width W          the pictures' width in pixels (required: the files do not store it)\n"
                           "  --palette PAL      palette file for .GRP and .TRL files\n"
                           "  -o, --out-dir DIR  output folder (default: the current folder)\n"
                           "  --bmp              write DIR/<FILE's name>.bmp (8 bits) instead of .png\n"
                           "  -h, --help         show this text\n"
                           "\n"
                           "Exit status:\n"
                           "  0  every FILE was written\n"
                           "  1  one or more FILEs could not be decoded or written; each is named on stderr\n"
                           "  2  usage error; nothing was read or written\n";

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct DecodeLine {
    int width = 0;
    std::string palette;
    std::string outFolder = ".";
    bool bmp = false;
    bool help = false;
    std::vector<std::string> files;
    std::string error; // set for a usage error
};

// A whole number from 1 to INT_MAX, digits only.
std::optional<int> ParseWidth(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || ptr != end || value < 1)
        return std::nullopt;
    return value;
}

DecodeLine ParseDecodeLine(const std::vector<std::string>& args)
{
    DecodeLine line;
    bool haveWidth = false;
    bool havePalette = false;
    bool haveFolder = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            line.help = true;
            continue;
        }
        if (arg == "--bmp") {
            line.bmp = true;
            continue;
        }

        // --width W, --width=W; the same for the palette and the folder.
        std::string_view name;
        bool* seen = nullptr;
        if (arg == "--width" || arg.rfind("--width=", 0) == 0) {
            name = "--width";
            seen = &haveWidth;
        } else if (arg == "--palette" || arg.rfind("--palette=", 0) == 0) {
            name = "--palette";
            seen = &havePalette;
        } else if (arg == "-o" || arg == "--out-dir" || arg.rfind("--out-dir=", 0) == 0) {
            name = "--out-dir";
            seen = &haveFolder;
        } else {
            line.error = "unknown option '" + arg + "'";
            return line;
        }
        std::string value;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            line.error = "option '" + arg + "' needs a value";
            return line;
        }
        if (*seen) {
            line.error = "option '" + std::string(name) + "' given twice";
            return line;
        }
        *seen = true;
        if (name == "--width") {
            const std::optional<int> width = ParseWidth(value);
            if (!width) {
                line.error = "the width must be a whole number of pixels from 1 to " + std::to_string(INT_MAX) +
                             ", not '" + value + "'";
                return line;
            }
            line.width = *width;
        } else if (name == "--palette") {
            line.palette = value;
        } else {
            line.outFolder = value;
        }
    }

    if (line.help)
        return line;
    if (!haveWidth) {
        line.error = "--width is required: the files do not store their width";
        return line;
    }
    if (line.files.empty()) {
        line.error = "no file given";
        return line;
    }
    for (const std::string& file : line.files) {
        if (!PictureKindOf(file)) {
            line.error = "cannot tell the kind of '" + file + "' from its name: it must end in " +
                         std::string(suffix::kGrp) + ", " + std::string(suffix::kRl16) + ", " +
                         std::string(suffix::kRl256) + " or " + std::string(suffix::kTrl);
            return line;
        }
    }
    return line;
}

// Why a file was refused, in words.
std::string Describe(const DecodeResult& r, PictureKind kind, int width)
{
    switch (r.error) {
    case DecodeError::kNone:
        break;
    case DecodeError::kUnreadable:
        return "cannot be read";
    case DecodeError::kTooLarge:
        return "too large: its picture would take more than " + std::to_string(kMaxPixelBlockBytes >> 30) + " GiB";
    case DecodeError::kNoPixels:
        return "holds no pixels";
    case DecodeError::kShorterThanPalette:
        return std::string("ends inside its palette of ") + (kind == PictureKind::kRl16 ? "16" : "256") + " words";
    case DecodeError::kHalfPixelWord:
        return "ends in half a pixel word";
    case DecodeError::kBrokenPair:
        return "its run-length stream ends in half a pair";
    case DecodeError::kPartialRow:
        return "its " + std::to_string(r.layout.dataBytes) + " bytes of pixel data do not make whole rows of " +
               std::to_string(r.layout.rowBytes) + " bytes (width " + std::to_string(width) + "); is the width right?";
    case DecodeError::kWidthNotMultipleOf8:
        return "a " + std::string(suffix::kTrl) + " file needs a width that is a multiple of 8, not " +
               std::to_string(width);
    case DecodeError::kNoPalette: {
        std::string names;
        for (std::size_t i = 0; i < r.palettesTried.size(); ++i)
            names += (i == 0 ? "" : i + 1 == r.palettesTried.size() ? " or " : ", ") + r.palettesTried[i];
        return "no palette: give --palette, or put " + names + " beside it";
    }
    case DecodeError::kPaletteHalfWord:
        return "ends in half a palette word";
    case DecodeError::kPaletteEmpty:
        return "holds no palette words";
    case DecodeError::kPaletteTooLong:
        return "holds more than 256 palette words";
    }
    return "cannot be decoded";
}

// Decodes one file and writes its picture; false after a line on stderr.
bool DecodeOne(const DecodeLine& line, const std::string& path)
{
    const PictureKind kind = *PictureKindOf(path);
    DecodedPicture decoded;
    const DecodeResult result = DecodeFile(kind, path, line.width, line.palette, decoded);
    if (result.error != DecodeError::kNone) {
        // Paths go out as the bytes they came in as, in the system's code page.
        if (result.paletteAtFault)
            std::fprintf(stderr, "korvane decode: %s: palette %s: %s\n", path.c_str(), result.palettePath.c_str(),
                         Describe(result, kind, line.width).c_str());
        else
            std::fprintf(stderr, "korvane decode: %s: %s\n", path.c_str(), Describe(result, kind, line.width).c_str());
        return false;
    }

    ConversionRequest target;
    target.m_strOutFolder = line.outFolder;
    target.m_strBaseName = path.substr(platform::FolderPartLength(path));
    const std::string out = OutputPath(target, line.bmp ? ".bmp" : ".png");
    const int written =
        line.bmp ? WriteIndexedBmp(decoded.picture, out.c_str()) : WriteIndexedPng(decoded.picture, out.c_str());
    if (!written) {
        std::fprintf(stderr, "korvane decode: %s: cannot be written\n", out.c_str());
        return false;
    }
    std::printf("%s: %d x %d, %zu colours\n", out.c_str(), decoded.picture.width, decoded.picture.height,
                decoded.picture.colours.size());
    return true;
}

} // namespace

int RunDecode(const std::vector<std::string>& args)
{
    const DecodeLine line = ParseDecodeLine(args);
    if (!line.error.empty()) {
        std::fprintf(stderr, "korvane decode: %s\n%sTry 'korvane decode --help' for more information.\n",
                     line.error.c_str(), kDecodeUsage);
        return kExitUsage;
    }
    if (line.help) {
        std::fputs(kDecodeUsage, stdout);
        std::fputs(kDecodeHelp, stdout);
        return kExitSuccess;
    }
    bool allWritten = true;
    for (const std::string& file : line.files)
        allWritten = DecodeOne(line, file) && allWritten;
    return allWritten ? kExitSuccess : kExitFailed;
}

} // namespace korvane::cli
