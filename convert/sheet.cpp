#include "convert/sheet.hpp"

#include "convert/converters.hpp"
#include "convert/kind_output.hpp"
#include "convert/source.hpp"
#include "convert/warnings.hpp"
#include "image/byte_sink.hpp"
#include "platform/path_text.hpp"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace korvane {

namespace {

// The pixels of frame `number` as bytes that are equal exactly when the
// frames are: the stored bytes of whole-byte pixels, one index a byte at 1
// and 4 bits (whose frames need not start on a byte).
void FramePixels(const CDibImage& sheet, const SheetGrid& grid, std::size_t number, std::vector<std::uint8_t>& out)
{
    out.clear();
    const unsigned bits = sheet.m_infoHeader.biBitCount;
    const int x = grid.X(number);
    const int y = grid.Y(number);
    for (int row = y; row < y + grid.frameHeight; ++row) {
        const std::uint8_t* stored = sheet.GetRow(row);
        if (bits % 8 == 0) {
            const std::uint8_t* from = stored + static_cast<std::size_t>(x) * bits / 8;
            out.insert(out.end(), from, from + static_cast<std::size_t>(grid.frameWidth) * bits / 8);
            continue;
        }
        const unsigned perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (int i = x; i < x + grid.frameWidth; ++i) {
            const auto at = static_cast<unsigned>(i);
            out.push_back(
                static_cast<std::uint8_t>((stored[at / perByte] >> (8 - bits - (at % perByte) * bits)) & mask));
        }
    }
}

// FNV-1a: frames of equal pixels fall together, and only those are compared whole.
std::uint64_t HashOf(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 0x100000001B3u;
    return hash;
}

// A path or name as a JSON string: in UTF-8 (on Windows the ANSI code
// page's text converted), quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : platform::PathToUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Passes failures on and keeps warnings back: the palette files are made
// from the first frame, whose warnings its own conversion tells.
class WithoutWarnings final : public MessageSink {
public:
    explicit WithoutWarnings(MessageSink& outer) : outer_(outer) {}
    void ShowMessage(std::string_view text) override { outer_.ShowMessage(text); }
    void ReportFailure(const Failure& failure) override { outer_.ReportFailure(failure); }
    bool ReportWarnings(std::span<const Warning>) override { return true; }

private:
    MessageSink& outer_;
};

// The request with `kind` alone asked for.
ConversionRequest OnlyKind(const ConversionRequest& request, Kind kind)
{
    ConversionRequest one = request;
    for (const Kind other : kKindsInOrder)
        one.*KindFlag(other) = other == kind;
    return one;
}

// Appends to `paths` the files of the kinds `request` asks for: its palette
// files or its picture files, each once.
void AppendFiles(const ConversionRequest& request, bool palettes, std::vector<std::string>& paths)
{
    const std::size_t start = paths.size();
    for (const Kind kind : kKindsInOrder) {
        if (!(request.*KindFlag(kind)))
            continue;
        for (const std::string_view suffix : KindSuffixes(kind)) {
            if (IsPaletteSuffix(suffix) != palettes)
                continue;
            std::string path = OutputPath(request, suffix);
            if (std::find(paths.begin() + static_cast<std::ptrdiff_t>(start), paths.end(), path) == paths.end())
                paths.push_back(std::move(path));
        }
    }
}

ConversionRequest FrameRequest(const ConversionRequest& request, std::size_t number)
{
    ConversionRequest frame = request;
    frame.m_strBaseName = FrameName(request.m_strBaseName, number);
    return frame;
}

} // namespace

std::optional<SheetGrid> GridOf(const SheetCut& cut, int width, int height)
{
    if (cut.first <= 0 || cut.second <= 0 || width <= 0 || height <= 0 || width % cut.first != 0 ||
        height % cut.second != 0)
        return std::nullopt;
    if (cut.by == SheetCut::By::kFrameSize)
        return SheetGrid{cut.first, cut.second, width / cut.first, height / cut.second};
    return SheetGrid{width / cut.first, height / cut.second, cut.first, cut.second};
}

std::string FrameName(std::string_view baseName, std::size_t number)
{
    std::string digits = std::to_string(number);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return std::string(baseName) + "_" + digits;
}

std::vector<FrameSurvey> SurveyFrames(const CDibImage& sheet, const SheetGrid& grid, const SheetCut& cut)
{
    std::vector<FrameSurvey> frames(grid.Frames());
    const unsigned bits = sheet.m_infoHeader.biBitCount;
    const bool indexed = bits <= 8;                                     // only indexed pixels have an index 0
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> firsts; // frames not the same as any before
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> earlier;
    for (std::size_t n = 0; n < frames.size(); ++n) {
        FramePixels(sheet, grid, n, pixels);
        FrameSurvey& frame = frames[n];
        frame.empty = indexed && std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t b) { return b == 0; });
        std::vector<std::size_t>& same = firsts[HashOf(pixels)];
        for (const std::size_t m : same) {
            FramePixels(sheet, grid, m, earlier);
            if (earlier == pixels) {
                frame.sameAs = m;
                break;
            }
        }
        if (!frame.sameAs)
            same.push_back(n);
        frame.written = !(cut.skipEmpty && frame.empty) && !(cut.skipDuplicates && frame.sameAs);
    }
    return frames;
}

std::string ManifestText(std::string_view source, std::string_view baseName, int width, int height,
                         const SheetGrid& grid, const std::vector<FrameSurvey>& frames)
{
    const auto number = [](auto value) { return std::to_string(value); };
    std::string text = "{\"source\": " + JsonString(source) + ", \"width\": " + number(width) +
                       ", \"height\": " + number(height) + ", \"frame_width\": " + number(grid.frameWidth) +
                       ", \"frame_height\": " + number(grid.frameHeight) + ", \"columns\": " + number(grid.columns) +
                       ", \"rows\": " + number(grid.rows) + ", \"frames\": [";
    for (std::size_t n = 0; n < frames.size(); ++n) {
        const FrameSurvey& frame = frames[n];
        if (n > 0)
            text += ", ";
        text += "{\"number\": " + number(n) + ", \"name\": " + JsonString(FrameName(baseName, n)) +
                ", \"x\": " + number(grid.X(n)) + ", \"y\": " + number(grid.Y(n)) +
                ", \"empty\": " + (frame.empty ? "true" : "false") +
                ", \"same_as\": " + (frame.sameAs ? number(*frame.sameAs) : "null") +
                ", \"written\": " + (frame.written ? "true" : "false") + "}";
    }
    return text + "]}\n";
}

bool FrameSink::ReportWarnings(std::span<const Warning> warnings)
{
    std::vector<Warning> moved(warnings.begin(), warnings.end());
    for (Warning& warning : moved) {
        warning.x += x_;
        warning.y += y_;
    }
    return outer_.ReportWarnings(moved);
}

std::vector<std::string> SheetOutputs(const ConversionRequest& request, const SheetCut& cut, const SheetGrid& grid)
{
    std::vector<std::string> paths;
    AppendFiles(request, true, paths);
    for (std::size_t n = 0; n < grid.Frames(); ++n)
        AppendFiles(FrameRequest(request, n), false, paths);
    if (cut.manifest)
        paths.push_back(OutputPath(request, kManifestSuffix));
    return paths;
}

SheetOutcome RunSheet(const ConversionRequest& request, const SheetCut& cut, std::string_view source,
                      SheetReport& report)
{
    SheetOutcome outcome;
    MessageSink& sheetMessages = report.Sheet();
    // The sheet is loaded and reduced once; every frame is cut from it.
    CDibImage image;
    CDibImage reduced;
    image.Load(request.m_strBmpPath.c_str(), request.maxPixels);
    const CDibImage& sheet = PictureToConvert(image, request.reduction, reduced, sheetMessages);
    if (&sheet != &image)
        image.Release();
    if (!sheet.m_bLoaded) {
        // Every kind fails as it does for a whole picture that cannot be read.
        FileOutput output(request, nullptr);
        RunKinds(sheet, CensusFor(sheet), request, output, sheetMessages);
        outcome.error = SheetError::kNotLoaded;
        return outcome;
    }
    outcome.width = sheet.GetWidth();
    outcome.height = sheet.GetHeight();
    const std::optional<SheetGrid> grid = GridOf(cut, outcome.width, outcome.height);
    if (!grid) {
        outcome.error = SheetError::kDoesNotDivide;
        return outcome;
    }
    outcome.grid = *grid;
    outcome.frames = SurveyFrames(sheet, *grid, cut);
    report.Frames(grid->Frames());

    // The palette files once, made from the first frame: a palette file
    // depends on the colour table alone, which every frame shares with the
    // sheet, and the kinds' own checks of a frame's size and bits are the
    // same for every frame. A kind refused here is left out of the frames.
    ConversionRequest frames = request;
    bool allSucceeded = true;
    std::vector<std::string> paletteFiles;
    {
        CDibImage first;
        first.LoadFrame(sheet, 0, 0, grid->frameWidth, grid->frameHeight);
        const IndexCensus census = CensusFor(first);
        FileOutput palettes(request, nullptr, FileOutput::Files::kPalettes);
        WithoutWarnings quiet(sheetMessages);
        for (const Kind kind : kKindsInOrder) {
            if (!(request.*KindFlag(kind)))
                continue;
            const ConversionRequest one = OnlyKind(request, kind);
            if (RunKinds(first, census, one, palettes, quiet).failed != 0) {
                frames.*KindFlag(kind) = false;
                allSucceeded = false;
            } else {
                AppendFiles(one, true, paletteFiles);
            }
        }
    }

    std::vector<char> succeeded(grid->Frames(), 1); // a char each: written by one thread each
    report.ForEachFrame(grid->Frames(), [&](std::size_t n) {
        if (!outcome.frames[n].written)
            return;
        CDibImage frame;
        frame.LoadFrame(sheet, grid->X(n), grid->Y(n), grid->frameWidth, grid->frameHeight);
        const ConversionRequest named = FrameRequest(frames, n);
        FileOutput output(named, nullptr, FileOutput::Files::kPictures);
        FrameSink messages(report.Frame(n), grid->X(n), grid->Y(n));
        succeeded[n] = RunKinds(frame, CensusFor(frame), named, output, messages).failed == 0 ? 1 : 0;
    });
    allSucceeded = allSucceeded && std::all_of(succeeded.begin(), succeeded.end(), [](char ok) { return ok != 0; });

    if (cut.manifest && allSucceeded) {
        const std::string path = OutputPath(request, kManifestSuffix);
        const std::string text =
            ManifestText(source, request.m_strBaseName, outcome.width, outcome.height, *grid, outcome.frames);
        platform::FileError error;
        if (!SparesInputs(request, {kManifestSuffix}, sheetMessages)) {
            allSucceeded = false;
        } else if (!WriteThroughFile(path.c_str(), &error, [&text](ByteSink& out) {
                       out.Write(text.data(), text.size());
                       return 1;
                   })) {
            outcome.manifestFailed = error;
            allSucceeded = false;
        } else {
            outcome.files.push_back(path);
        }
    }
    outcome.allSucceeded = allSucceeded;
    if (allSucceeded) {
        outcome.files.insert(outcome.files.end(), paletteFiles.begin(), paletteFiles.end());
        for (std::size_t n = 0; n < grid->Frames(); ++n) {
            if (outcome.frames[n].written)
                AppendFiles(FrameRequest(frames, n), false, outcome.files);
        }
    }
    return outcome;
}

} // namespace korvane
