#include "cli/options.hpp"

#include "image/picture_size.hpp"
#include "platform/path_text.hpp"

#include <charconv>
#include <string_view>

namespace korvane::cli {

const char kUsage[] = "Usage: korvane [options] PICTURE\n";

// Laid out for help2man, which makes the korvane(1) manual page from it:
// "Name:" lines head sections, options are indented two spaces with their
// descriptions two spaces after them, examples start with "$ ".
const char kHelp[] = "\n"
                     "Converts one 256-colour (8 bits per pixel) BMP, or a palette PNG, into the\n"
                     "headerless picture and palette files that programs for older computers load\n"
                     "as they stand. Each chosen kind writes one or two files named after NAME into\n"
                     "the output folder. Palettes are 16-bit colour words (5 bits each of green, red\n"
                     "and blue), high byte first; pictures are the palette indices, top row first.\n"
                     "\n"
                     "PICTURE is a BMP or a PNG, told apart by their contents. A palette PNG (1, 2, 4\n"
                     "or 8 bits an index) counts as the 8-bit BMP of its indices, with its PLTE as\n"
                     "the colour table; only the kind --trans-bmp takes any other PNG, as a 24-bit\n"
                     "BMP of its colours. A damaged PNG is refused whole.\n"
                     "\n"
                     "Kinds (at least one; they always run in this order):\n"
                     "  --flat16     NAME.GRP (two bytes a pixel: 0, index) and NAME_16.PAL\n"
                     "  --flat256    NAME.GRP and NAME_256.PAL (256 colour words)\n"
                     "  --rl16       NAME_16.RL: 16 colour words, then run-length coded pixels, two\n"
                     "               to a byte\n"
                     "  --rl256      NAME_256.RL: 256 colour words, then run-length coded pixels\n"
                     "  --text-rl    NAME.TRL (four run-length coded bit planes; the width must be a\n"
                     "               multiple of 16) and NAME.PAL (16 to 240 colour words)\n"
                     "  --trans-bmp  NAME_F.bmp (32 bits, index 0 transparent) and NAME_F_a.bmp (its\n"
                     "               black-and-white mask); takes a picture of any bit count\n"
                     "  --all        all six kinds\n"
                     "\n"
                     "Other options:\n"
                     "  -o, --out-dir DIR  output folder (default: the current folder)\n"
                     "  -n, --name NAME    main file name (default: the picture's name without\n"
                     "                     extension)\n"
                     "  --max-pixels N     refuse pictures of more than N pixels (default: 67108864,\n"
                     "                     that is 8192 x 8192; at most 2147483647)\n"
                     "  -h, --help         show this text\n"
                     "  --version          show the version\n"
                     "  --                 end of options (for a picture whose name starts with -)\n"
                     "\n"
                     "A file is never left half-written: it replaces its target only when\n"
                     "complete, so a kind that fails, or a run that is interrupted, leaves the\n"
                     "files it would have replaced as they were, and no temporary file behind.\n"
                     "A kind whose file would replace the picture itself fails and writes nothing.\n"
                     "Failures are reported on stderr, in Japanese; a failed kind does not stop\n"
                     "the kinds after it.\n"
                     "\n"
                     "Exit status:\n"
                     "  0  every requested kind succeeded\n"
                     "  1  one or more kinds failed\n"
                     "  2  usage error; nothing was written\n"
                     "\n"
                     "Examples:\n"
                     "  $ korvane --all title.bmp\n"
                     "  writes the nine files of all six kinds for title.bmp into the current\n"
                     "  folder: title.GRP, title_16.PAL, title_256.PAL, title_16.RL, ...\n"
                     "\n"
                     "  $ korvane --rl16 --text-rl -o data -n STAGE1 art/stage1.bmp\n"
                     "  writes data/STAGE1_16.RL, data/STAGE1.TRL and data/STAGE1.PAL.\n";

namespace {

struct KindOption {
    std::string_view name;
    bool ConversionRequest::*flag;
};

constexpr KindOption kKinds[] = {
    {"--flat16", &ConversionRequest::m_bOutFlat16},  {"--flat256", &ConversionRequest::m_bOutFlat256},
    {"--rl16", &ConversionRequest::m_bOutRl16},      {"--rl256", &ConversionRequest::m_bOutRl256},
    {"--text-rl", &ConversionRequest::m_bOutTextRl}, {"--trans-bmp", &ConversionRequest::m_bOutTransBmp},
};

bool AnyKind(const ConversionRequest& r)
{
    return r.m_bOutFlat16 || r.m_bOutFlat256 || r.m_bOutRl16 || r.m_bOutRl256 || r.m_bOutTextRl || r.m_bOutTransBmp;
}

// A pixel limit from 1 up to the loader's cap, in decimal digits only.
bool ParseMaxPixels(const std::string& text, std::uint64_t& count)
{
    const char* end = text.data() + text.size();
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value == 0 || value > kMaxPixelCount)
        return false;
    count = value;
    return true;
}

} // namespace

std::string DefaultBaseName(const std::string& bmpPath)
{
    std::string name = bmpPath.substr(platform::FolderPartLength(bmpPath));
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    std::vector<std::string> positional;
    bool haveFolder = false;
    bool haveName = false;
    bool haveMaxPixels = false;
    std::string maxPixels;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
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
        if (arg == "--version") {
            line.version = true;
            continue;
        }
        if (arg == "--all") {
            for (const KindOption& kind : kKinds)
                line.request.*kind.flag = true;
            continue;
        }
        bool matched = false;
        for (const KindOption& kind : kKinds) {
            if (arg == kind.name) {
                line.request.*kind.flag = true;
                matched = true;
            }
        }
        if (matched)
            continue;

        // -o DIR, --out-dir DIR, --out-dir=DIR; the same for the name.
        std::string* target = nullptr;
        bool* seen = nullptr;
        std::string_view longName;
        if (arg == "-o" || arg == "--out-dir" || arg.rfind("--out-dir=", 0) == 0) {
            target = &line.request.m_strOutFolder;
            seen = &haveFolder;
            longName = "--out-dir";
        } else if (arg == "-n" || arg == "--name" || arg.rfind("--name=", 0) == 0) {
            target = &line.request.m_strBaseName;
            seen = &haveName;
            longName = "--name";
        } else if (arg == "--max-pixels" || arg.rfind("--max-pixels=", 0) == 0) {
            target = &maxPixels;
            seen = &haveMaxPixels;
            longName = "--max-pixels";
        } else {
            line.error = "unknown option '" + arg + "'";
            return line;
        }
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            *target = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            *target = args[++i];
        } else {
            line.error = "option '" + arg + "' needs a value";
            return line;
        }
        if (*seen) {
            line.error = "option '" + std::string(longName) + "' given twice";
            return line;
        }
        *seen = true;
    }

    if (line.help || line.version)
        return line;
    if (haveMaxPixels && !ParseMaxPixels(maxPixels, line.request.maxPixels)) {
        line.error = "option '--max-pixels' needs a number from 1 to " + std::to_string(kMaxPixelCount);
        return line;
    }
    if (positional.empty()) {
        line.error = "no BMP file given";
        return line;
    }
    if (positional.size() > 1) {
        line.error = "more than one BMP file given";
        return line;
    }
    if (!AnyKind(line.request)) {
        line.error = "no kind of output chosen";
        return line;
    }
    line.request.m_strBmpPath = positional.front();
    if (!haveFolder)
        line.request.m_strOutFolder = ".";
    if (!haveName)
        line.request.m_strBaseName = DefaultBaseName(line.request.m_strBmpPath);
    return line;
}

} // namespace korvane::cli
