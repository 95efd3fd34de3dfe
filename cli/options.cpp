#include "cli/options.hpp"

#include "platform/path_text.hpp"

#include <string_view>

namespace korvane::cli {

const char kUsage[] = "usage: korvane [options] PICTURE\n"
                      "\n"
                      "Converts a 256-colour BMP or a palette PNG into the files of the chosen kinds.\n"
                      "\n"
                      "kinds (at least one; they always run in this order):\n"
                      "  --flat16     NAME.GRP and NAME_16.PAL\n"
                      "  --flat256    NAME.GRP and NAME_256.PAL\n"
                      "  --rl16       NAME_16.RL\n"
                      "  --rl256      NAME_256.RL\n"
                      "  --text-rl    NAME.TRL and NAME.PAL\n"
                      "  --trans-bmp  NAME_F.bmp and NAME_F_a.bmp\n"
                      "  --all        all six kinds\n"
                      "\n"
                      "options:\n"
                      "  -o, --out-dir DIR  output folder (default: the current folder)\n"
                      "  -n, --name NAME    main file name (default: the picture's name without extension)\n"
                      "  -h, --help         show this text\n"
                      "  --version          show the version\n"
                      "\n"
                      "Exit status: 0 when every kind succeeded, 1 when any failed, 2 for a usage error.\n";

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
