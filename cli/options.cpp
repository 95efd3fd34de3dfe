#include "cli/options.hpp"

#include "image/picture_size.hpp"
#include "platform/path_text.hpp"

#include <charconv>
#include <string_view>

namespace korvane::cli {

const char kUsage[] = "Usage: korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q] INPUT...\n";

// Laid out for help2man, which makes the korvane(1) manual page from it:
// "Name:" lines head sections, options are indented two spaces with their
// descriptions two spaces after them, examples start with "$ ".
const char kHelp[] = "\n"
                     "Converts 256-colour (8 bits per pixel) BMPs, and palette PNGs, into the\n"
                     "headerless picture and palette files that programs for older computers load\n"
                     "as they stand. Each chosen kind writes one or two files named after NAME into\n"
                     "the output folder. Palettes are 16-bit colour words (5 bits each of green, red\n"
                     "and blue), high byte first; pictures are the palette indices, top row first.\n"
                     "\n"
                     "A picture is a BMP or a PNG, told apart by their contents. A palette PNG (1, 2,\n"
                     "4 or 8 bits an index) counts as the 8-bit BMP of its indices, with its PLTE as\n"
                     "the colour table; only the kind --trans-bmp takes any other PNG, as a 24-bit\n"
                     "BMP of its colours. A damaged PNG is refused whole.\n"
                     "\n"
                     "An INPUT is a picture file or a folder, which stands for the *.bmp and *.png\n"
                     "files directly inside it (the extension in any case, hidden files left out),\n"
                     "in name order. NAME is each picture's file name without extension. A file in\n"
                     "such a folder named like an output of another of its pictures (NAME_F.bmp or\n"
                     "NAME_F_a.bmp beside NAME.bmp, left by an earlier run) is skipped with a note.\n"
                     "On Windows, korvane expands * and ? in INPUTs itself.\n"
                     "\n"
                     "Kinds (at least one; for each picture they always run in this order):\n"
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
                     "  -o, --out-dir DIR  output folder of every picture (default: the current\n"
                     "                     folder)\n"
                     "  -n, --name NAME    main file name, with exactly one picture\n"
                     "  -j, --jobs N       convert N pictures at a time (default: one per core); the\n"
                     "                     files are the same for every N\n"
                     "  -q, --quiet        report failures only\n"
                     "  --max-pixels N     refuse pictures of more than N pixels (default: 67108864,\n"
                     "                     that is 8192 x 8192; at most 2147483647)\n"
                     "  -h, --help         show this text\n"
                     "  --version          show the version\n"
                     "  --                 end of options (for an INPUT whose name starts with -)\n"
                     "\n"
                     "Nothing is written when two pictures would write files of the same name (the\n"
                     "same name from two folders into one output folder, say). A file is never left\n"
                     "half-written: it replaces its target only when complete, so a kind that\n"
                     "fails, or a run that is interrupted, leaves the files it would have replaced\n"
                     "as they were, and no temporary file behind. A kind whose file would replace\n"
                     "an input of the run (the picture itself, say) fails and writes nothing. A failed\n"
                     "kind does not stop the kinds after it, nor a failed picture the others. Each\n"
                     "failure is one line on stderr: the picture, the kind's option, the program's\n"
                     "(Japanese) message and, where the system refused a file, that file and the\n"
                     "system's reason. One picture ends with its final word; several end with a\n"
                     "summary line on stderr, and on a terminal a progress line counts them.\n"
                     "\n"
                     "Looking inside written files:\n"
                     "  korvane decode --width W [options] FILE...\n"
                     "  turns .GRP, _16.RL, _256.RL and .TRL files back into pictures with the\n"
                     "  colours the target machine shows; 'korvane decode --help' tells more.\n"
                     "\n"
                     "Exit status:\n"
                     "  0  every requested kind of every picture succeeded\n"
                     "  1  one or more kinds failed\n"
                     "  2  usage error; nothing was written\n"
                     "\n"
                     "Examples:\n"
                     "  $ korvane --rl16 --text-rl -o build/gfx -n TITLE art/title_screen.bmp\n"
                     "  a build script's line: writes build/gfx/TITLE_16.RL, TITLE.TRL and\n"
                     "  TITLE.PAL.\n"
                     "\n"
                     "  $ korvane --all -o build/sprites art/sprites\n"
                     "  converts every picture of the folder art/sprites with all six kinds.\n"
                     "\n"
                     "  $ korvane -q --rl16 -o build/gfx $<\n"
                     "  the recipe of a Makefile rule 'build/gfx/%_16.RL: art/%.bmp': quiet unless\n"
                     "  it fails.\n";

namespace {

struct KindOptionName {
    Kind kind;
    std::string_view option;
};

constexpr KindOptionName kKindOptions[] = {
    {Kind::kFlat16, "--flat16"}, {Kind::kFlat256, "--flat256"}, {Kind::kRl16, "--rl16"},
    {Kind::kRl256, "--rl256"},   {Kind::kTextRl, "--text-rl"},  {Kind::kTransBmp, "--trans-bmp"},
};

// More threads than this only take memory: the conversions wait for the disk.
constexpr int kMaxJobs = 256;

bool AnyKind(const ConversionRequest& r)
{
    for (const Kind kind : kKindsInOrder) {
        if (r.*KindFlag(kind))
            return true;
    }
    return false;
}

// A whole decimal number from 1 to kMaxJobs; 0 otherwise.
int ParseJobs(std::string_view text)
{
    if (text.empty() || text.size() > 3)
        return 0;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n <= kMaxJobs ? n : 0;
}

// An option that takes a value: its short and long spellings.
struct ValueOption {
    std::string_view shortName;
    std::string_view longName;
};

constexpr ValueOption kOutDir{"-o", "--out-dir"};
constexpr ValueOption kName{"-n", "--name"};
constexpr ValueOption kJobs{"-j", "--jobs"};
constexpr ValueOption kMaxPixels{"", "--max-pixels"};

// Whether `arg` is `option` ("-o", "--out-dir" or "--out-dir=..."; "-j4" too).
bool IsValueOption(std::string_view arg, const ValueOption& option)
{
    return arg == option.shortName || arg == option.longName ||
           (arg.size() > option.longName.size() && arg.substr(0, option.longName.size()) == option.longName &&
            arg[option.longName.size()] == '=') ||
           (option.shortName == kJobs.shortName && arg.size() > 2 && arg.substr(0, 2) == kJobs.shortName);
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

std::string_view KindOption(Kind kind)
{
    for (const KindOptionName& k : kKindOptions) {
        if (k.kind == kind)
            return k.option;
    }
    return {};
}

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool haveFolder = false;
    bool haveMaxPixels = false;
    std::string maxPixels;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            line.inputs.push_back(arg);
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
        if (arg == "-q" || arg == "--quiet") {
            line.quiet = true;
            continue;
        }
        if (arg == "--all") {
            for (const Kind kind : kKindsInOrder)
                line.request.*KindFlag(kind) = true;
            continue;
        }
        bool matched = false;
        for (const KindOptionName& k : kKindOptions) {
            if (arg == k.option) {
                line.request.*KindFlag(k.kind) = true;
                matched = true;
            }
        }
        if (matched)
            continue;

        // -o DIR, --out-dir DIR, --out-dir=DIR; the same for the name, the jobs and the
        // pixel limit.
        const ValueOption* option = nullptr;
        for (const ValueOption* candidate : {&kOutDir, &kName, &kJobs, &kMaxPixels}) {
            if (IsValueOption(arg, *candidate))
                option = candidate;
        }
        if (option == nullptr) {
            line.error = "unknown option '" + arg + "'";
            return line;
        }
        std::string value;
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (option == &kJobs && arg.size() > 2 && arg[1] != '-') {
            value = arg.substr(2); // -j4
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            line.error = "option '" + arg + "' needs a value";
            return line;
        }
        const std::string twice = "option '" + std::string(option->longName) + "' given twice";
        if (option == &kOutDir) {
            if (haveFolder) {
                line.error = twice;
                return line;
            }
            haveFolder = true;
            line.request.m_strOutFolder = value;
        } else if (option == &kName) {
            if (line.name) {
                line.error = twice;
                return line;
            }
            line.name = value;
        } else if (option == &kMaxPixels) {
            if (haveMaxPixels) {
                line.error = twice;
                return line;
            }
            haveMaxPixels = true;
            maxPixels = value;
        } else {
            if (line.jobs != 0) {
                line.error = twice;
                return line;
            }
            line.jobs = ParseJobs(value);
            if (line.jobs == 0) {
                line.error =
                    "option '--jobs' wants a number from 1 to " + std::to_string(kMaxJobs) + ", not '" + value + "'";
                return line;
            }
        }
    }

    if (line.help || line.version)
        return line;
    if (haveMaxPixels && !ParseMaxPixels(maxPixels, line.request.maxPixels)) {
        line.error = "option '--max-pixels' needs a number from 1 to " + std::to_string(kMaxPixelCount);
        return line;
    }
    if (line.inputs.empty()) {
        line.error = "no picture file or folder given";
        return line;
    }
    if (!AnyKind(line.request)) {
        line.error = "no kind of output chosen";
        return line;
    }
    if (!haveFolder)
        line.request.m_strOutFolder = ".";
    return line;
}

} // namespace korvane::cli
