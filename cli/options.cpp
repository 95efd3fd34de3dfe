/*
 * Builds the option table of the convert command, checks a line once its options are read, and
 * holds the command's help texts. As the parser meets an option, that option's lambda writes into
 * the CommandLine it is handed. CheckCommandLine then looks at the line as a whole, since some
 * rules join several options, and copies the reduction and the output folder into the line's
 * ConversionRequest. The kinds' options come from one table, which also leads from a kind back to
 * its spelling. Errors travel as text, and an empty text means success.
 */
#include "cli/options.hpp"

#include "image/picture_size.hpp"
#include "language/language.hpp"

#include <charconv>
#include <string_view>
#include <vector>

namespace korvane::cli {

using language::N_;

namespace {

// Options that carry the same heading are listed together, and the sections follow the order in
// which the headings first occur. This heading promises that the kinds run in the order listed,
// and the listing follows kKindOptions, so the rows there have to keep the order of the run.
constexpr std::string_view kKindsHeading = N_("Kinds (at least one; for each picture they always run in this order):");
constexpr std::string_view kOthersHeading = N_("Other options:");
constexpr std::string_view kReductionHeading =
    N_("Colour reduction (pictures that are not already of the colours asked for):");

// Each kind's option and its description in --help.
struct KindOptionName {
    // Used in both directions: AddKindOptions turns it into the request's flag through KindFlag,
    // and KindOption searches for it to find the spelling. With two rows for one kind, KindOption
    // would return the first.
    Kind kind;
    std::string_view option;
    // A "\n" is a chosen line break: OptionsHelp indents what follows to the description column,
    // so no padding belongs in the text.
    std::string_view help;
};

// One row a kind, in the order --help shows them. A new kind needs a row here and a place in
// kKindsInOrder: without the row it has no option of its own and KindOption returns an empty text
// for it, and without the place neither --all nor AnyKind sees it. The words "all six kinds" of
// --all count these rows too.
constexpr KindOptionName kKindOptions[] = {
    {Kind::kFlat16, "--flat16", N_("NAME.GRP (two bytes a pixel: 0, index) and NAME_16.PAL")},
    {Kind::kFlat256, "--flat256", N_("NAME.GRP and NAME_256.PAL (256 colour words)")},
    {Kind::kRl16, "--rl16", N_("NAME_16.RL: 16 colour words, then run-length coded pixels, two\nto a byte")},
    {Kind::kRl256, "--rl256", N_("NAME_256.RL: 256 colour words, then run-length coded pixels")},
    {Kind::kTextRl, "--text-rl",
     N_("NAME.TRL (four run-length coded bit planes; the width must be a\nmultiple of 16) and NAME.PAL (16 to 240 "
        "colour words)")},
    {Kind::kTransBmp, "--trans-bmp",
     N_("NAME_F.bmp (32 bits, index 0 transparent) and NAME_F_a.bmp (its\nblack-and-white mask); takes a picture of "
        "any bit count")},
};

// The order of the calls is the order of --help: kinds, reduction, sheets, then the rest, as a
// section appears where its heading first comes. The lambdas written out here touch only the line
// passed to them, so they keep no state between one command line and the next.
std::vector<OptionOf<CommandLine>> MakeConvertOptions()
{
    std::vector<OptionOf<CommandLine>> options;
    AddKindOptions(options, kKindsHeading);
    // ColourReductionOptions is a template over the line type, so that korvane palette can fill a
    // line of its own with the same options. The entries are moved, as each holds a std::function
    // and the returned list is not used again.
    for (OptionOf<CommandLine>& option : ColourReductionOptions<CommandLine>(kReductionHeading))
        options.push_back(std::move(option));
    for (OptionOf<CommandLine>& option : SheetOptions<CommandLine>(kSheetHeading, true))
        options.push_back(std::move(option));
    options.push_back(
        OutDirOption<CommandLine>(kOthersHeading, N_("output folder of every picture (default: the current\nfolder)")));
    // The name is only stored here. The arguments alone do not tell how many pictures there are,
    // since one INPUT may be a folder of many, so neither this lambda nor CheckCommandLine judges
    // the "exactly one picture" of the help text.
    options.push_back({{"-n", "--name", "NAME", kOthersHeading, N_("main file name, with exactly one picture")},
                       [](CommandLine& line, const std::string& value) {
                           line.name = value;
                           return std::string();
                       }});
    // Without -j, CommandLine::jobs keeps its initial 0, which stands for one thread a core; the
    // default named in this help text has to match that value.
    options.push_back(JobsOption<CommandLine>(
        kOthersHeading,
        N_("convert N pictures at a time (default: one per core); the\nfiles are the same for every N")));
    options.push_back(QuietOption<CommandLine>(kOthersHeading, N_("report failures and warnings only")));
    // The empty valueName makes this a flag: the parser hands the lambda an empty value, hence the
    // unnamed parameter. Giving the flag twice merely sets true again, as the rule against
    // repetition covers only options with a value.
    options.push_back(
        {{"", "--strict", "", kOthersHeading,
          N_("a kind that would warn fails instead: it writes nothing and\nleaves its files as they were")},
         [](CommandLine& line, const std::string&) {
             line.strict = true;
             return std::string();
         }});
    options.push_back(MaxPixelsOption<CommandLine>(kOthersHeading));
    options.push_back(DryRunOption<CommandLine>(
        kOthersHeading,
        N_("print the files the run would write, one a line, and write\nnothing (see Build tools below)")));
    options.push_back(DepfileOption<CommandLine>(
        kOthersHeading,
        N_("after the run, write FILE: a Make rule for each picture\nwhose kinds all succeeded, its files as "
           "targets, the\npicture as prerequisite (see Build tools below)")));
    // This excludes --dry-run, yet the lambda cannot test for it: it runs when the parser reaches
    // --watch and knows nothing of a --dry-run further on. CheckCommandLine compares the two after
    // the last option, so their order does not matter.
    options.push_back({{"", "--watch", "", kOthersHeading,
                        N_("after the run, convert each picture again whenever it is\nsaved, and pictures added to a "
                           "folder INPUT, until Ctrl-C")},
                       [](CommandLine& line, const std::string&) {
                           line.watch = true;
                           return std::string();
                       }});
    options.push_back(HelpOption<CommandLine>(kOthersHeading));
    options.push_back(VersionOption<CommandLine>(kOthersHeading));
    // ParseArguments itself takes "--" as the end of the options; this entry gives it a line in
    // --help. With "korvane --rl16 -- -x.bmp", the last argument is an INPUT and not an unknown
    // option.
    options.push_back(
        EndOfOptionsHelp<CommandLine>(kOthersHeading, N_("end of options (for an INPUT whose name starts with -)")));
    return options;
}

} // namespace

// KindFlag yields a pointer to the request's member for a kind, and .* reads that member, so no
// kind needs a branch of its own. Kinds missing from kKindsInOrder are not seen, and other
// settings of the request, such as the reduction, do not count.
bool AnyKind(const ConversionRequest& request)
{
    for (const Kind kind : kKindsInOrder) {
        if (request.*KindFlag(kind))
            return true;
    }
    return false;
}

// Appends to whatever `options` already holds. An Option stores string views, so `heading` must
// refer to text that outlives the table, as the constexpr headings do; a temporary std::string
// would leave the entries with a dangling heading.
void AddKindOptions(std::vector<OptionOf<CommandLine>>& options, std::string_view heading)
{
    for (const KindOptionName& k : kKindOptions) {
        // The lambda keeps its own copy of the kind, since it runs long after this loop, when the
        // parser meets the option. It only sets its flag and clears no other: "--rl16 --flat16"
        // asks for both kinds, in whichever order they are given.
        options.push_back({{"", k.option, "", heading, k.help}, [kind = k.kind](CommandLine& line, const std::string&) {
                               line.request.*KindFlag(kind) = true;
                               return std::string();
                           }});
    }
    // Sets the same flags as the single options and none of its own, so nothing in the request
    // tells --all from the kinds spelled out one by one, and "--all --rl16" equals "--all".
    options.push_back({{"", "--all", "", heading, N_("all six kinds")}, [](CommandLine& line, const std::string&) {
                           for (const Kind kind : kKindsInOrder)
                               line.request.*KindFlag(kind) = true;
                           return std::string();
                       }});
}

// Laid out for help2man, which makes the korvane(1) manual page from it:
// "Name:" lines head sections, options are indented two spaces with their
// descriptions two spaces after them, examples start with "$ ".
const CommandText kConvertCommand = {
    "korvane",
    N_("Usage: korvane [KINDS] [--colors N [--keep-palette FILE] | --palette FILE]\n"
       "               [-o DIR] [-n NAME] [-j N] [-q] [--dry-run] [--depfile FILE]\n"
       "               [--watch] [--frame WxH | --frames CxR] INPUT...\n"),
    N_("\n"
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
       "Any other picture (true colour, grey, alpha, a BMP of 1, 4, 16, 24 or 32 bits)\n"
       "is taken by every kind with --colors N or --palette FILE: it is reduced to a\n"
       "palette of colours that a palette word holds exactly, chosen by the error the\n"
       "target shows, and each kind then writes what it writes for the 8-bit BMP of\n"
       "those indices and that colour table. A BMP or palette PNG whose indices all lie\n"
       "below N keeps them and its colour table (an 8-bit BMP gives the same bytes as\n"
       "without --colors). A pixel is transparent when its alpha is below 128 (an\n"
       "alpha channel, tRNS, a BMP whose header names an alpha mask) or it has\n"
       "exactly the --key-colour; a picture with transparent pixels gives them\n"
       "index 0 and no other pixel that index, so the kind --trans-bmp makes exactly\n"
       "them transparent. The same options give the same bytes on every run and for\n"
       "every -j.\n"
       "\n"
       "An INPUT is a picture file or a folder, which stands for the *.bmp and *.png\n"
       "files directly inside it (the extension in any case, hidden files left out),\n"
       "in name order. NAME is each picture's file name without extension. A file in\n"
       "such a folder named like an output of another of its pictures (NAME_F.bmp or\n"
       "NAME_F_a.bmp beside NAME.bmp, left by an earlier run) is skipped with a note.\n"
       "On Windows, korvane expands * and ? in INPUTs itself.\n"
       "\n"),
    N_("Nothing is written when two pictures would write files of the same name (the\n"
       "same name from two folders into one output folder, say). A file is never left\n"
       "half-written: it replaces its target only when complete, so a kind that\n"
       "fails, or a run that is interrupted, leaves the files it would have replaced\n"
       "as they were, and no temporary file behind. (A run killed with SIGKILL in the\n"
       "moment a complete file takes its target's place may leave it under a name\n"
       "such as .korvane-PID-N.tmp; the next run in that folder removes it, and says\n"
       "so.) A kind whose file would replace an input of the run (the picture itself,\n"
       "another picture, the --palette or --keep-palette file) fails and writes\n"
       "nothing. A failed kind does not stop the kinds after it, nor a failed picture\n"
       "the others. Each failure is one line on stderr: the picture, the kind's\n"
       "option, the program's message and, where the system refused a file, that file\n"
       "and the system's reason. One picture ends with its final word; several end\n"
       "with a summary line on stderr, and on a terminal a progress line counts them.\n"
       "\n"
       "Each kind also says what its files will not show as the picture does, one\n"
       "warning a line on stderr (kept by -q), such as indices of 16 or more in a\n"
       "16-colour kind, or palette entries of different colours that give one colour\n"
       "word:\n"
       "  korvane: SOURCE: --KIND: warning: TEXT\n"
       "A warning changes no byte and not the exit status; with --strict the kind\n"
       "fails instead, writes nothing, and the run exits 1.\n"
       "\n"
       "Sprite sheets:\n"
       "  With --frame WxH (or --frames CxR: C columns and R rows), each picture is a\n"
       "  sheet of frames of one size, numbered from 0 left to right, then top to\n"
       "  bottom. Each kind writes its picture file for every frame under the name\n"
       "  NAME_NNN (NAME_000, NAME_001 ..., NAME_1024), byte for byte what it writes\n"
       "  for that frame alone with the sheet's colour table; its palette file is\n"
       "  written once, as NAME_16.PAL, NAME_256.PAL or NAME.PAL. With --colors or\n"
       "  --palette the whole sheet is reduced once, as korvane reduce reduces it,\n"
       "  and then cut, so every frame shares its palette. A kind's rules apply to\n"
       "  the frame (--text-rl needs a frame width that is a multiple of 16). A\n"
       "  picture that the frames do not divide fails whole and writes nothing.\n"
       "  --skip-empty leaves out frames whose pixels all have index 0, and\n"
       "  --skip-duplicates frames whose indices equal an earlier frame's; the other\n"
       "  frames keep their numbers. --manifest also writes NAME.json, last and only\n"
       "  when every kind of every frame succeeded:\n"
       "    {\"source\": INPUT, \"width\": W, \"height\": H, \"frame_width\": FW,\n"
       "     \"frame_height\": FH, \"columns\": C, \"rows\": R, \"frames\": [{\"number\": 0,\n"
       "     \"name\": \"NAME_000\", \"x\": 0, \"y\": 0, \"empty\": false, \"same_as\": null,\n"
       "     \"written\": true}, ...]}\n"
       "  where same_as is the first earlier frame with the same indices. Warnings and\n"
       "  failures of a frame name it, with the pixel in the sheet's coordinates:\n"
       "    korvane: SOURCE: frame N: --KIND: warning: TEXT\n"
       "  --dry-run reads each sheet for its size and lists the files of every frame\n"
       "  (skipped or not) and the manifest; --depfile names the files written, the\n"
       "  manifest first; -j spreads a sheet's frames over the threads.\n"
       "\n"
       "Checking pictures without writing:\n"
       "  korvane check [KINDS] [--colors N [--keep-palette FILE] | --palette FILE]\n"
       "                [-q] INPUT...\n"
       "  prints every kind's warnings and failures (all six kinds when none is\n"
       "  given) and exits 1 when there is any; 'korvane check --help' tells more.\n"
       "\n"
       "Build tools:\n"
       "  The output folder is made, with the folders above it, when it is missing.\n"
       "\n"
       "  With --dry-run, once the names are checked for clashes, korvane prints every\n"
       "  file the run would write, one path a line on stdout, in the order the run\n"
       "  writes them: the pictures in order, each one's kinds in their fixed order,\n"
       "  the .GRP of both flat kinds once, and the depfile last. It reads no picture,\n"
       "  so one that would fail is listed all the same, and it writes and makes\n"
       "  nothing. Its exit status is 0, or 1 when an INPUT cannot be read.\n"
       "\n"
       "  With --depfile FILE, korvane writes FILE whole after the run: for each\n"
       "  picture whose kinds all succeeded, a rule with its files (as --dry-run lists\n"
       "  them) as targets and the picture as prerequisite, in the syntax of GCC's -MD\n"
       "  (a space as '\\ ', $ as $$, # as \\#), which Make, Ninja and CMake's DEPFILE\n"
       "  read. A picture with a failed kind gets no rule, so that its files are never\n"
       "  taken for up to date; the exit status is 1 then anyway. A file name with a\n"
       "  line break or tab has no spelling in a rule and fails the depfile. In CMake,\n"
       "  find_package(Korvane) gives Korvane::korvane and korvane_add_pictures(),\n"
       "  which converts each picture with a command of its own.\n"
       "\n"
       "Watching:\n"
       "  With --watch, korvane converts each picture again once its file is saved\n"
       "  (closed after writing, or moved into place as most editors save), and each\n"
       "  picture added to a folder INPUT, written, moved or linked in: on Linux at\n"
       "  once, on Windows once the file has stayed the same for a moment, elsewhere\n"
       "  within two seconds (the folders are looked at once a second). A file INPUT\n"
       "  is watched by its name, so it may be missing at first. A --palette (or\n"
       "  --keep-palette) file is watched too: once it is saved, every picture is\n"
       "  converted again with its colours. A watched folder that is deleted is\n"
       "  watched again once it is made again, and the watch says so when it goes and\n"
       "  when it is back. A file the run writes is never taken for a picture, even in\n"
       "  a watched folder. Each conversion prints 'PICTURE: converted' on stdout, each\n"
       "  failure its line on stderr, and a failure does not end the watch. Ctrl-C (or\n"
       "  SIGTERM) ends it once the picture being converted is done, every file\n"
       "  complete, with exit status 0; a second Ctrl-C ends it at once. A depfile is\n"
       "  written again after each conversion.\n"
       "\n"
       "Looking inside written files:\n"
       "  korvane decode --width W [options] FILE...\n"
       "  turns .GRP, _16.RL, _256.RL and .TRL files back into pictures with the\n"
       "  colours the target machine shows; 'korvane decode --help' tells more.\n"
       "\n"
       "Reduced pictures to touch up:\n"
       "  korvane reduce [--colors N [--keep-palette FILE] | --palette FILE] [options]\n"
       "                 INPUT...\n"
       "  writes each picture as --colors and --palette reduce it, as an indexed PNG\n"
       "  or an 8-bit BMP; 'korvane reduce --help' tells more.\n"
       "\n"
       "Palettes for the paint program:\n"
       "  korvane palette [--format gpl|jasc|act|hex|txt] [options] INPUT...\n"
       "  writes each picture's colour table as the target shows it (after reduction\n"
       "  with the same options, the very table the kinds write) as a GIMP, JASC-PAL,\n"
       "  Adobe, lospec .hex or paint.net .txt palette; 'korvane palette --help'\n"
       "  tells more. Given back with --keep-palette FILE and --colors N, FILE's\n"
       "  colours keep their indices and the quantiser chooses only the entries after\n"
       "  them: an edited picture keeps the indices of everything left alone, and its\n"
       "  new colours take the free entries. --sort luminance or use orders a palette\n"
       "  built with --colors (entry 0 stays first when it holds the transparent\n"
       "  pixels).\n"
       "\n"
       "Exit status:\n"
       "  0  every requested kind of every picture succeeded (warnings or not); a\n"
       "     watch was ended by Ctrl-C\n"
       "  1  one or more kinds failed (with --strict: or warned), or the output\n"
       "     folder or the depfile could not be written\n"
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
       "  it fails.\n"
       "\n"
       "  $ korvane -q --rl16 -o build/gfx --depfile build/gfx/$*.d $<\n"
       "  the same recipe, also writing the rule of what it wrote, for the Makefile\n"
       "  to include ('-include build/gfx/*.d').\n"
       "\n"
       "  $ korvane --watch --all -o game/data art\n"
       "  converts the pictures of the folder art, then each again as it is saved.\n"
       "\n"
       "  $ korvane --all --colors 16 -o build/gfx art/sprite.png\n"
       "  a true-colour sprite with alpha: 15 colours and index 0 on its transparent\n"
       "  pixels, in all six kinds.\n"
       "\n"
       "  $ korvane --rl16 --colors 16 --shared-palette -o build/gfx art/walk\n"
       "  every frame of art/walk reduced with one palette built from them all.\n"
       "\n"
       "  $ korvane --rl16 --colors 16 --keep-palette art/game.gpl -o build/gfx art\n"
       "  the palette the artist paints with keeps its indices in every picture.\n"
       "\n"
       "  $ korvane --rl16 --trans-bmp --frame 32x48 -o build/gfx hero.png\n"
       "  a sheet of 32 x 48 frames: hero_000_16.RL, hero_000_F.bmp, hero_000_F_a.bmp,\n"
       "  hero_001_16.RL ..., one set a frame.\n"
       "\n"
       "  $ korvane --flat16 --frames 8x1 --skip-duplicates --manifest -o gfx walk.png\n"
       "  an animation strip of 8 frames: walk_000.GRP ... for each frame not the same\n"
       "  as an earlier one, walk_16.PAL once, and walk.json.\n"),
};

// The table is built on the first call and kept until the program ends, so the returned span stays
// valid and later calls refer to the same entries. C++ makes the initialisation of a local static
// thread-safe, and building on first use avoids depending on the order in which globals of
// different source files are set up.
std::span<const OptionOf<CommandLine>> ConvertOptions()
{
    static const std::vector<OptionOf<CommandLine>> options = MakeConvertOptions();
    return options;
}

// To be called after the last option is read. The first error found ends the checks, so their
// order decides which message a line with several mistakes gets: "korvane" alone is told of the
// missing INPUT, "korvane art.bmp" of the missing kind. After an error the line may be half
// filled, for instance with the pixel limit set but no output folder, and is not fit for a run.
std::string CheckCommandLine(CommandLine& line)
{
    // Comes first because CheckReduction below is given the resulting number: "--palette FILE
    // --max-pixels N" is then checked under the same limit as the reverse order. Without
    // --max-pixels the request keeps the limit it was made with.
    if (line.maxPixels) {
        if (std::string error = ParseMaxPixels(*line.maxPixels, line.request.maxPixels); !error.empty())
            return error;
    }
    if (line.operands.empty())
        return std::string(language::Tr("no picture file or folder given"));
    if (!AnyKind(line.request))
        return std::string(language::Tr("no kind of output chosen"));
    if (line.dryRun && line.watch)
        return std::string(
            language::Tr("options '--dry-run' and '--watch' do not go together: a dry run converts nothing"));
    // Stands ahead of the reduction so that a mistake in the sheet options is reported before
    // CheckReduction reads a palette file.
    if (std::string error = CheckSheetLine(line.sheet); !error.empty())
        return error;
    if (std::string error = CheckReduction(line.reduction, line.request.maxPixels, false); !error.empty())
        return error;
    // Only options that passed CheckReduction reach the request, so this copy has to stay below
    // that check. The request still has no source or main name, which belong to a single picture
    // and not to the line.
    line.request.reduction = line.reduction.request;
    line.request.m_strOutFolder = line.outFolder.path;
    return {};
}

// Searches the table row by row, which is enough for one this short. The view points at a string
// literal and stays valid for the whole run. A kind without a row gives an empty view and no
// error, so a message built from it would lack the option's name.
std::string_view KindOption(Kind kind)
{
    for (const KindOptionName& k : kKindOptions) {
        if (k.kind == kind)
            return k.option;
    }
    return {};
}

} // namespace korvane::cli
