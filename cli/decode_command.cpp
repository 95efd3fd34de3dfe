/*
 * Decodes each named file into a PNG or BMP picture and turns the outcome into a line of text.
 * RunDecode reads the arguments into a DecodeLine, which the later steps only read, and stops
 * there for help, version or a usage error. After that it either lists the output paths or makes
 * the folder and passes the files one by one to DecodeOne. DecodeOne relies on CheckDecodeLine
 * having accepted the names and the width first. A file that fails does not stop those after it.
 */
#include "cli/decode_command.hpp"

#include "cli/command.hpp"
#include "convert/request.hpp"
#include "image/bmp8_writer.hpp"
#include "image/dib_image.hpp"
#include "image/indexed_picture.hpp"
#include "image/png_writer.hpp"
#include "inspect/decode.hpp"
#include "language/language.hpp"
#include "platform/console_text.hpp"
#include "platform/path_text.hpp"

#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace korvane::cli {

using language::N_;

namespace {

constexpr std::string_view kOptionsHeading = N_("Options:");

// The synopsis carries its own line end, since UsageError and ShowHelp put the next text straight
// after it.
const CommandText kDecodeCommand = {
    "korvane decode",
    N_("Usage: korvane decode --width W [--palette PAL] [-o DIR] [--bmp] [--dry-run] FILE...\n"),
    N_("\n"
       "Turns written files back into pictures, with the colours the target machine\n"
       "shows. The kind comes from the end of each FILE's name (in any case):\n"
       "  NAME.GRP     palette: --palette, else NAME_256.PAL beside it, else NAME_16.PAL\n"
       "  NAME_16.RL   palette: its own 16 words\n"
       "  NAME_256.RL  palette: its own 256 words\n"
       "  NAME.TRL     palette: --palette, else NAME.PAL beside it\n"
       "\n"),
    N_("The output folder is made, with the folders above it, when it is missing.\n"
       "\n"
       "Exit status:\n"
       "  0  every FILE was written\n"
       "  1  one or more FILEs could not be decoded or written, each named on stderr,\n"
       "     or the output folder could not be made\n"
       "  2  usage error; nothing was read or written\n"),
};

struct DecodeLine : CommonLine {
    // Zero can stand for "not given" because ParseWidth refuses it as a value.
    int width = 0; // --width; 0 until given
    std::string palette;
    bool bmp = false;
    bool dryRun = false;
};

// A whole number from 1 to INT_MAX, digits only.
std::optional<int> ParseWidth(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The empty test comes first because text[0] needs a character. from_chars would read "-5" as
    // a number, so the sign is refused by hand; "12px" stops before the end, "0" is below 1, and a
    // number above INT_MAX sets `ec`.
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || ptr != end || value < 1)
        return std::nullopt;
    return value;
}

// Each function either stores into the line and returns an empty text, or returns the usage
// error's text and leaves the line as it was.
const OptionOf<DecodeLine> kDecodeOptions[] = {
    {{"", "--width", "W", kOptionsHeading, N_("the pictures' width in pixels (required: the files do not store it)")},
     [](DecodeLine& line, const std::string& value) {
         const std::optional<int> width = ParseWidth(value);
         if (!width)
             return language::Tr("the width must be a whole number of pixels from 1 to {most}, not '{value}'",
                                 {{"most", std::to_string(INT_MAX)}, {"value", value}});
         line.width = *width;
         return std::string();
     }},
    {{"", "--palette", "PAL", kOptionsHeading, N_("palette file for .GRP and .TRL files")},
     [](DecodeLine& line, const std::string& value) {
         line.palette = value;
         return std::string();
     }},
    OutDirOption<DecodeLine>(kOptionsHeading, N_("output folder (default: the current folder)")),
    {{"", "--bmp", "", kOptionsHeading, N_("write DIR/<FILE's name>.bmp (8 bits) instead of .png")},
     [](DecodeLine& line, const std::string&) {
         line.bmp = true;
         return std::string();
     }},
    DryRunOption<DecodeLine>(kOptionsHeading,
                             N_("print the picture each FILE would give, one a line, and\nread and write nothing")),
    HelpOption<DecodeLine>(kOptionsHeading),
};

// Runs after --help and --version have been answered, so those work without a width or a file. It
// changes nothing in the line.
std::string CheckDecodeLine(DecodeLine& line)
{
    if (line.width == 0)
        return std::string(language::Tr("--width is required: the files do not store their width"));
    if (line.operands.empty())
        return std::string(language::Tr("no file given"));
    // One unknown name refuses the whole run before any file is decoded, and so DecodeOne can
    // count on a kind for each operand.
    for (const std::string& file : line.operands) {
        if (!PictureFormatOf(file))
            return language::Tr("cannot tell the kind of '{file}' from its name: it must end in {grp}, {rl16}, "
                                "{rl256} or {trl}",
                                {{"file", file},
                                 {"grp", std::string(suffix::kGrp)},
                                 {"rl16", std::string(suffix::kRl16)},
                                 {"rl256", std::string(suffix::kRl256)},
                                 {"trl", std::string(suffix::kTrl)}});
    }
    return {};
}

// "A", "A or B", "A, B or C".
std::string EitherOf(const std::vector<std::string>& names)
{
    if (names.empty())
        return {};
    std::string first = names.front();
    // Joins the names between the first and the last, each through the translated pattern. For A,
    // B, C the loop runs once and gives "A, B", then the last step gives "A, B or C"; for two
    // names it does not run.
    for (std::size_t i = 1; i + 1 < names.size(); ++i)
        first = language::Tr("{first}, {next}", {{"first", first}, {"next", names[i]}});
    if (names.size() == 1)
        return first;
    return language::Tr("{first} or {last}", {{"first", first}, {"last", names.back()}});
}

// Why a file was refused, in words.
std::string Describe(const DecodeResult& r, PictureFormat kind, int width)
{
    // Without a default case, compilers that check enum switches can point out a new DecodeError
    // left out here. kNone, which DecodeOne does not pass, ends at the general text after the
    // switch.
    switch (r.error) {
    case DecodeError::kNone:
        break;
    case DecodeError::kUnreadable:
        return std::string(language::Tr("cannot be read"));
    case DecodeError::kTooLarge:
        // A shift by 30 divides by 1024 x 1024 x 1024, turning bytes into GiB; a fraction would be
        // dropped.
        return language::Tr("too large: its picture would take more than {gib} GiB",
                            {{"gib", std::to_string(kMaxPixelBlockBytes >> 30)}});
    case DecodeError::kNoPixels:
        return std::string(language::Tr("holds no pixels"));
    case DecodeError::kShorterThanPalette:
        return language::Tr("ends inside its palette of {words} words",
                            {{"words", kind == PictureFormat::kRl16 ? "16" : "256"}});
    case DecodeError::kHalfPixelWord:
        return std::string(language::Tr("ends in half a pixel word"));
    case DecodeError::kBrokenPair:
        return std::string(language::Tr("its run-length stream ends in half a pair"));
    case DecodeError::kPartialRow:
        // The message asks about the width because the file stores none to check it against. With
        // 1000 data bytes and rows of 320, three rows leave 40 bytes over.
        return language::Tr("its {bytes} bytes of pixel data do not make whole rows of {row} bytes (width {width}); "
                            "is the width right?",
                            {{"bytes", std::to_string(r.layout.dataBytes)},
                             {"row", std::to_string(r.layout.rowBytes)},
                             {"width", std::to_string(width)}});
    case DecodeError::kWidthNotMultipleOf8:
        return language::Tr("a {suffix} file needs a width that is a multiple of 8, not {width}",
                            {{"suffix", std::string(suffix::kTrl)}, {"width", std::to_string(width)}});
    case DecodeError::kNoPalette: {
        std::vector<std::string> names;
        for (const std::string& tried : r.palettesTried)
            names.push_back(platform::PathToUtf8(tried));
        return language::Tr("no palette: give --palette, or put {files} beside it", {{"files", EitherOf(names)}});
    }
    case DecodeError::kPaletteHalfWord:
        return std::string(language::Tr("ends in half a palette word"));
    case DecodeError::kPaletteEmpty:
        return std::string(language::Tr("holds no palette words"));
    case DecodeError::kPaletteTooLong:
        return std::string(language::Tr("holds more than 256 palette words"));
    }
    return std::string(language::Tr("cannot be decoded"));
}

// The picture that FILE `path` gives.
std::string OutputOf(const DecodeLine& line, const std::string& path)
{
    // The whole file name stays, its ending included, so PIC.GRP gives PIC.GRP.png and does not
    // collide with PIC.TRL.png in the same folder.
    return line.outFolder.File(path.substr(platform::FolderPartLength(path)) + (line.bmp ? ".bmp" : ".png"));
}

// Decodes one file and writes its picture; false after a line on stderr.
bool DecodeOne(const DecodeLine& line, const std::string& path)
{
    // Dereferenced without a test: CheckDecodeLine refuses the run if any name has no kind.
    const PictureFormat kind = *PictureFormatOf(path);
    DecodedPicture decoded;
    const DecodeResult result = DecodeFile(kind, path, line.width, line.palette, decoded);
    if (result.error != DecodeError::kNone) {
        // When the palette file is at fault it is named as the part, so a reason such as "holds no
        // palette words" is not read as being about the picture file.
        const std::string palette =
            result.paletteAtFault ? language::Tr("palette {file}", {{"file", platform::PathToUtf8(result.palettePath)}})
                                  : std::string();
        platform::WriteText(
            stderr,
            FailureLine(kDecodeCommand, path, palette, Describe(result, kind, line.width), result.cause) + "\n");
        return false;
    }

    const std::string out = OutputOf(line, path);
    platform::FileError why;
    const int written = line.bmp ? WriteIndexedBmp(decoded.picture, out.c_str(), &why)
                                 : WriteIndexedPng(decoded.picture, out.c_str(), &why);
    if (!written) {
        platform::WriteText(stderr,
                            FailureLine(kDecodeCommand, path, {}, language::Tr("cannot be written"), why) + "\n");
        return false;
    }
    platform::WriteText(stdout, platform::PathToUtf8(out) + ": " +
                                    language::Tr("{width} x {height}, {colours} colours",
                                                 {{"width", std::to_string(decoded.picture.width)},
                                                  {"height", std::to_string(decoded.picture.height)},
                                                  {"colours", std::to_string(decoded.picture.colours.size())}}) +
                                    "\n");
    return true;
}

} // namespace

int RunDecode(const std::vector<std::string>& args)
{
    DecodeLine line;
    // DecodeLine is spelled out because it cannot be deduced from a plain array where a span is
    // wanted.
    if (const std::optional<int> status =
            ReadCommandLine<DecodeLine>(kDecodeCommand, kDecodeOptions, args, line, CheckDecodeLine))
        return *status;
    // Comes before MakeOutputFolder, so a dry run leaves even a missing folder unmade.
    if (line.dryRun) {
        std::string files;
        for (const std::string& file : line.operands)
            files += platform::PathToUtf8(OutputOf(line, file)) + "\n";
        platform::WriteText(stdout, files);
        return kExitSuccess;
    }
    if (const std::string failure = MakeOutputFolder(kDecodeCommand, line.outFolder); !failure.empty()) {
        platform::WriteText(stderr, failure + "\n");
        return kExitFailure;
    }
    bool allWritten = true;
    // DecodeOne stands left of && so that it runs even when allWritten is already false; the other
    // way round, the first failure would skip the remaining files.
    for (const std::string& file : line.operands)
        allWritten = DecodeOne(line, file) && allWritten;
    return allWritten ? kExitSuccess : kExitFailure;
}

} // namespace korvane::cli
