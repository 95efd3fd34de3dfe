#include "cli/options.hpp"

#include "platform/path_text.hpp"

#include <string_view>

namespace korvane::cli {

const char kSynopsis[] = "usage: korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q] INPUT...\n";

const char kUsage[] = "usage: korvane [KINDS] [-o DIR] [-n NAME] [-j N] [-q] INPUT...\n"
                      "\n"
                      "Converts 256-colour BMPs into the files of the chosen kinds. An INPUT is a\n"
                      "BMP file or a folder, which stands for the *.bmp files directly inside it\n"
                      "(any case), in name order. A file in such a folder named like an output of\n"
                      "another of its pictures (NAME_F.bmp, NAME_F_a.bmp beside NAME.bmp) is\n"
                      "skipped with a note. On Windows, korvane expands * and ? in INPUTs itself.\n"
                      "\n"
                      "kinds (at least one; for each picture they run in this order):\n"
                      "  --flat16     NAME.GRP and NAME_16.PAL\n"
                      "  --flat256    NAME.GRP and NAME_256.PAL\n"
                      "  --rl16       NAME_16.RL\n"
                      "  --rl256      NAME_256.RL\n"
                      "  --text-rl    NAME.TRL and NAME.PAL\n"
                      "  --trans-bmp  NAME_F.bmp and NAME_F_a.bmp\n"
                      "  --all        all six kinds\n"
                      "\n"
                      "options:\n"
                      "  -o, --out-dir DIR  output folder for every picture (default: the current folder)\n"
                      "  -n, --name NAME    main file name, with exactly one picture\n"
                      "                     (default: each picture's file name without extension)\n"
                      "  -j, --jobs N       convert N pictures at a time (default: one per core);\n"
                      "                     the files are the same for every N\n"
                      "  -q, --quiet        report failures only\n"
                      "  -h, --help         show this text\n"
                      "  --version          show the version\n"
                      "\n"
                      "Nothing is written when two pictures would write files of the same name.\n"
                      "Each failure is one line on stderr: the picture, the kind's option, the\n"
                      "program's message and, where the system refused a file, the file and why.\n"
                      "One picture ends with \"変換処理完了\" on stdout or \"保存処理中にエラーが発生しました\"\n"
                      "on stderr; several end with a summary line on stderr.\n"
                      "\n"
                      "examples:\n"
                      "  korvane --rl16 -o build/gfx -n TITLE art/title_screen.bmp\n"
                      "  korvane --all -o build/sprites art/sprites\n"
                      "  build/gfx/%_16.RL: art/%.bmp ; korvane -q --rl16 -o build/gfx $<   (a Makefile rule)\n"
                      "\n"
                      "Exit status: 0 when every kind of every picture succeeded, 1 when any failed,\n"
                      "2 for a usage error (nothing is converted then).\n";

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

// Whether `arg` is `option` ("-o", "--out-dir" or "--out-dir=..."; "-j4" too).
bool IsValueOption(std::string_view arg, const ValueOption& option)
{
    return arg == option.shortName || arg == option.longName ||
           (arg.size() > option.longName.size() && arg.substr(0, option.longName.size()) == option.longName &&
            arg[option.longName.size()] == '=') ||
           (option.shortName == kJobs.shortName && arg.size() > 2 && arg.substr(0, 2) == kJobs.shortName);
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

        // -o DIR, --out-dir DIR, --out-dir=DIR; the same for the name and the jobs.
        const ValueOption* option = nullptr;
        for (const ValueOption* candidate : {&kOutDir, &kName, &kJobs}) {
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
    if (line.inputs.empty()) {
        line.error = "no BMP file or folder given";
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
