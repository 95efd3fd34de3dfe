// What the page's worker calls (Embind): the language of the texts, the
// texts the page shows, a picture's main name, the check of a run's names,
// the preview of a picture (itself or as a kind writes it) and the
// conversion of pictures into one zip. Texts are the dialog's and the
// converters' own, read from res/ and convert/messages.hpp, never retyped,
// and given in the language the page has put in use (language::Tr, with the
// catalogues compiled into the module); names are made and checked by the
// command line's rules (convert/output_names).
//
// Every call that depends on the page's controls takes them as one object,
// `options` ({kinds: [the ticked check boxes' ids], colors: the 減色 choice's
// colours}), read by OptionsOf alone.

#include "convert/convert_command.hpp"
#include "convert/messages.hpp"
#include "convert/output_names.hpp"
#include "convert/request.hpp"
#include "image/dib_image.hpp"
#include "inspect/kind_view.hpp"
#include "language/language.hpp"
#include "reduction/palette_export.hpp"
#include "reduction/reduce_picture.hpp"
#include "res/dialog_templates.hpp"
#include "res/texts.hpp"
#include "ui/layout.hpp"
#include "ui/main_dialog_logic.hpp"
#include "ui/preview.hpp"
#include "ui/reduction_choice.hpp"
#include "ui/warning_text.hpp"
#include "ui/web/picture_run.hpp"
#include "ui/web/zip_writer.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::web {

namespace {

using emscripten::val;
using language::N_;
using language::Tr;

// The languages of the page's switch. A run's messages are given in each of
// them, so that a switch shows them again without converting again.
constexpr const char* kPageLanguages[] = {"ja", "en"};

// The page's check boxes: the ids its elements have (the command line's
// option names without the dashes), each kind's flag and the dialog's check
// box, whose label the page shows.
struct PageKind {
    const char* id;
    Kind kind;
    int control;
};
constexpr PageKind kPageKinds[] = {
    {"flat16", Kind::kFlat16, res::kIdFlat16},  {"flat256", Kind::kFlat256, res::kIdFlat256},
    {"rl16", Kind::kRl16, res::kIdRl16},        {"rl256", Kind::kRl256, res::kIdRl256},
    {"text-rl", Kind::kTextRl, res::kIdTextRl}, {"trans-bmp", Kind::kTransBmp, res::kIdTransBmp},
};

// The page's own words, for what the dialog cannot meet: it writes one
// picture into a folder, the page several into one zip's root.
constexpr std::string_view kNameHasSeparator = N_("主ファイル名に「/」や「\\」は使えません。");
constexpr std::string_view kNamesClash =
    N_("「{first}」と「{second}」が同じ名前のファイル「{file}」を出力してしまうため変換できませんでした。");
// Its controls that the dialog does not have: the language switch, and the
// links to the zip and, under 減色, the palette ({name}: the file's name).
constexpr std::string_view kLanguageSwitch = N_("言語");
constexpr std::string_view kZipLink = N_("{name} をダウンロード");
constexpr std::string_view kPaletteLink = N_("{name}（GIMPのパレット）をダウンロード");

const res::ControlTemplate* FindControl(int id)
{
    for (const res::ControlTemplate& control : res::kMainDialog.controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// The text of control `id`, in the language in use.
std::string TextOf(int id)
{
    return std::string(Tr(FindControl(id)->text));
}

// The label the dialog shows beside control `id`, in the language in use:
// the nearest static text on its left whose middle lies within the
// control's height.
std::string LabelBeside(int id)
{
    const res::ControlTemplate* control = FindControl(id);
    const res::ControlTemplate* label = nullptr;
    for (const res::ControlTemplate& c : res::kMainDialog.controls) {
        const int middle = c.y + c.cy / 2;
        if (c.kind != res::ControlKind::Static || c.x + c.cx > control->x || middle < control->y ||
            middle > control->y + control->cy)
            continue;
        if (label == nullptr || c.x > label->x)
            label = &c;
    }
    return label != nullptr ? std::string(Tr(label->text)) : "";
}

std::optional<Kind> KindOfId(const std::string& id)
{
    for (const PageKind& k : kPageKinds) {
        if (id == k.id)
            return k.kind;
    }
    return std::nullopt;
}

const char* IdOfKind(Kind kind)
{
    for (const PageKind& k : kPageKinds) {
        if (k.kind == kind)
            return k.id;
    }
    return "";
}

// What the page's controls ask for: `options.kinds`, the ids of the ticked
// check boxes, and `options.colors`, the colours of the 減色 item chosen (a
// number that is no item's, or none, asks for no reduction).
PageOptions OptionsOf(const val& options)
{
    PageOptions read;
    for (const std::string& id : emscripten::vecFromJSArray<std::string>(options["kinds"])) {
        if (const std::optional<Kind> kind = KindOfId(id))
            read.request.*KindFlag(*kind) = true;
    }
    const val colours = options["colors"];
    if (colours.isNumber())
        read.request.reduction.colours = ui::ReductionColoursOf(ui::ReductionChoiceOf(colours.as<int>()));
    return read;
}

// The bytes of a Uint8Array, copied into memory the core can read.
std::vector<std::uint8_t> BytesOf(const val& array)
{
    std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
    return bytes;
}

// A copy of `bytes` that outlives the memory it came from.
val CopyOut(std::span<const std::uint8_t> bytes)
{
    return val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

// `bytes` as a Blob: copied once, into the browser's keeping, where the
// download's Blob is later made of such pieces without copying them again.
val BlobOf(std::span<const std::uint8_t> bytes)
{
    val parts = val::array();
    parts.call<void>("push", val(emscripten::typed_memory_view(bytes.size(), bytes.data())));
    return val::global("Blob").new_(parts);
}

// {language: say()} for each of the page's languages, leaving the language
// in use as it was.
template <typename Say> val InEachLanguage(const Say& say)
{
    const std::string inUse(language::LanguageInUse());
    val texts = val::object();
    for (const char* each : kPageLanguages) {
        language::UseLanguage(each);
        texts.set(each, say());
    }
    language::UseLanguage(inUse);
    return texts;
}

// Names that differ only in ASCII case are one file once unpacked on Windows
// or macOS, wherever the page runs.
std::string ZipNameKey(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Puts `tag` ("ja" or "en") in use for every later text; false when the
// core has no catalogue of it.
bool UsePageLanguage(const std::string& tag)
{
    return language::UseLanguage(tag);
}

// Every text the page shows of its own, in the language in use.
val Texts()
{
    val texts = val::object();
    texts.set("title", std::string(Tr(res::kMainDialog.caption)));
    texts.set("picture", LabelBeside(res::kIdBmpPath));
    texts.set("browse", TextOf(res::kIdBrowseBmp));
    texts.set("name", LabelBeside(res::kIdBaseName));
    texts.set("kinds", LabelBeside(res::kIdFlat16));
    texts.set("convert", TextOf(res::kIdConvert));
    texts.set("pictureFilter", std::string(Tr(res::texts::kPictureFilter)));
    texts.set("outOfMemory", std::string(Tr(messages::kOutOfMemory)));
    texts.set("language", std::string(Tr(kLanguageSwitch)));
    texts.set("zipLink", std::string(Tr(kZipLink)));
    texts.set("paletteLink", std::string(Tr(kPaletteLink)));
    val kinds = val::array();
    for (const PageKind& k : kPageKinds) {
        val kind = val::object();
        kind.set("id", std::string(k.id));
        kind.set("label", TextOf(k.control));
        kinds.call<void>("push", kind);
    }
    texts.set("kindList", kinds);
    // The 減色 drop-down's items, each with the colours it asks for, which
    // the page gives back as `options.colors`.
    texts.set("colors", LabelBeside(res::kIdReduction));
    val reductions = val::array();
    for (std::size_t i = 0; i < std::size(res::texts::kReductionItems); ++i) {
        val item = val::object();
        item.set("label", std::string(Tr(res::texts::kReductionItems[i])));
        item.set("colors", ui::ReductionColoursOf(static_cast<int>(i)));
        reductions.call<void>("push", item);
    }
    texts.set("reductionList", reductions);
    // The 表示 drop-down's items as the dialog lists them: the picture, then
    // each kind in the order they run, with the id the page gives back as
    // the preview's `view` ("" for the picture).
    texts.set("view", LabelBeside(res::kIdView));
    const std::vector<std::string> choices = ui::MainDialogLogic::ViewChoices();
    val views = val::array();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        val item = val::object();
        item.set("id", i == 0 ? std::string() : std::string(IdOfKind(kKindsInOrder[i - 1])));
        item.set("label", std::string(Tr(choices[i])));
        views.call<void>("push", item);
    }
    texts.set("viewList", views);
    return texts;
}

// Why a run of pictures named `fileNames` with main names `mainNames` and the
// page's `options` cannot be made, in each of the page's languages, or null
// when it can: a main name with a folder in it, or two pictures that would
// write one file into the zip.
val CheckNames(const val& fileNames, const val& mainNames, const val& options)
{
    const std::vector<std::string> files = emscripten::vecFromJSArray<std::string>(fileNames);
    std::vector<std::string> names = emscripten::vecFromJSArray<std::string>(mainNames);
    names.resize(std::min(names.size(), files.size()));
    for (const std::string& name : names) {
        // A NUL would end the name where a file system reads it.
        if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
            return InEachLanguage([] { return std::string(Tr(kNameHasSeparator)); });
    }
    const std::optional<OutputClash> clash = FindOutputClash(names, OptionsOf(options).request, ZipNameKey);
    if (!clash)
        return val::null();
    return InEachLanguage([&] {
        return Tr(kNamesClash, {{"first", files[clash->first]},
                                {"second", files[clash->second]},
                                {"file", names[clash->second] + std::string(clash->suffix)}});
    });
}

// The preview of the picture `bytes` under the page's `options`, as the
// dialog draws it into the box it fits, for the 表示 item `view` ("" for the
// picture, else a kind's id): {width, height, pixels (RGBA rows, top first),
// warnings: [texts], note}. The picture is the one the kinds convert
// (reduced when 減色 asks for it); a kind's view is what its files hold,
// made in memory, with its warnings in the dialog's words and, as the note,
// that it has none. A kind that refuses the picture draws nothing (a size
// of 0) and its message is the note. Null when the picture cannot be loaded
// or reduced.
val Preview(const val& bytes, const val& options, const std::string& view)
{
    const PageOptions read = OptionsOf(options);
    CDibImage image;
    if (LoadPicture(BytesOf(bytes), read, image) == 0)
        return val::null();
    CDibImage reduced;
    ReductionError error = ReductionError::kNone;
    const CDibImage& shown = RecordToConvert(image, read.request.reduction, reduced, error);
    if (!shown.m_bLoaded)
        return val::null();

    const ui::Rect area = ui::PreviewRect(image.GetWidth(), image.GetHeight());
    ui::PreviewPixels preview;
    val warnings = val::array();
    std::string note;
    if (const std::optional<Kind> kind = KindOfId(view)) {
        const KindView made = ViewKind(*kind, shown);
        preview = ui::SampleKindView(made, shown, area.width, area.height);
        for (const Warning& warning : made.warnings)
            warnings.call<void>("push", ui::WarningText(warning));
        note = made.failure            ? std::string(Tr(made.failure->message))
               : made.warnings.empty() ? std::string(Tr(res::texts::kNoWarnings))
                                       : std::string();
    } else {
        preview = ui::SamplePreview(ui::DibPreviewSource(shown), area.width, area.height);
    }
    val result = val::object();
    result.set("width", preview.width);
    result.set("height", preview.height);
    result.set("pixels", CopyOut({reinterpret_cast<const std::uint8_t*>(preview.pixels.data()),
                                  preview.pixels.size() * sizeof(ui::Rgba)}));
    result.set("warnings", warnings);
    result.set("note", note);
    return result;
}

// The palette of the picture `bytes` under the page's `options`, for the
// artist's paint program: {name: `mainName`.gpl, bytes}, the GIMP palette
// `korvane palette --colors N` writes, or null when 減色 asks for no
// reduction or the picture cannot be loaded or reduced.
val PaletteFile(const val& bytes, const val& options, const std::string& mainName)
{
    const PageOptions read = OptionsOf(options);
    if (!read.request.reduction.IsActive())
        return val::null();
    CDibImage image;
    if (LoadPicture(BytesOf(bytes), read, image) == 0)
        return val::null();
    std::vector<bmp::RGBQUAD> table;
    bool zeroTransparent = false;
    if (ShownColourTable(image, read.request.reduction, table, zeroTransparent) != ReductionError::kNone ||
        table.empty())
        return val::null();
    const std::vector<std::uint8_t> file = ExportPalette(ExportFormat::kGimp, table, mainName, zeroTransparent);
    val result = val::object();
    result.set("name", mainName + std::string(ExportSuffix(ExportFormat::kGimp)));
    result.set("bytes", CopyOut(file));
    return result;
}

// One press of the convert button: pictures converted one after another, all
// their files into one zip, whose pieces (Blobs) the worker keeps as they come.
class PageRun {
public:
    // `options`: the page's controls; `now`: the time of the press in
    // seconds since 1970, which the zip's files are stamped with.
    PageRun(const val& options, double now)
        : options_(OptionsOf(options)), pieces_(val::array()),
          zip_([this](std::span<const std::uint8_t> bytes) { pieces_.call<void>("push", BlobOf(bytes)); },
               static_cast<std::time_t>(now))
    {
    }
    // The zip's output refers to this object.
    PageRun(const PageRun&) = delete;
    PageRun& operator=(const PageRun&) = delete;

    // Converts the picture `bytes` into files named `mainName` + suffix.
    // Returns {messages: [{kind, text, warning}], final, pieces}: the
    // messages as the dialog shows them, each kind's warnings among them in
    // the order the kinds ran, then the last kind's result, each text in
    // every language of the page ({ja, en}), and the zip's pieces made of
    // the files written.
    val Convert(const val& bytes, const std::string& mainName)
    {
        bool zipFull = false;
        const PictureRun run = RunPicture(BytesOf(bytes), options_, mainName,
                                          [&](const std::string& name, std::span<const std::uint8_t> file) {
                                              zipFull = !zip_.Add(name, file) || zipFull;
                                          });
        val messages = val::array();
        auto add = [&](val kind, const val& text, bool warning) {
            val message = val::object();
            message.set("kind", kind);
            message.set("text", text);
            message.set("warning", warning);
            messages.call<void>("push", message);
        };
        if (run.oversize)
            add(val::null(), InEachLanguage([&] { return messages::OversizeText(*run.oversize); }), false);
        for (const RunMessage& message : run.messages)
            add(message.kind ? val(std::string(IdOfKind(*message.kind))) : val::null(),
                InEachLanguage([&] { return SayMessage(message); }), message.warning.has_value());
        // A file the zip cannot take is lost as surely as one the memory
        // could not hold.
        if (zipFull)
            add(val::null(), InEachLanguage([] { return std::string(Tr(messages::kOutOfMemory)); }), false);

        val result = val::object();
        result.set("messages", messages);
        const std::string_view finalText = FinalMessage(zipFull ? 0 : run.lastResult);
        result.set("final", InEachLanguage([&] { return std::string(Tr(finalText)); }));
        result.set("pieces", TakePieces());
        return result;
    }

    // Ends the zip: its last pieces, or null when no picture wrote a file.
    val Finish()
    {
        if (zip_.FileCount() == 0)
            return val::null();
        zip_.Finish();
        return TakePieces();
    }

private:
    val TakePieces()
    {
        val taken = pieces_;
        pieces_ = val::array();
        return taken;
    }

    PageOptions options_;
    val pieces_;
    ZipWriter zip_;
};

} // namespace

} // namespace korvane::web

EMSCRIPTEN_BINDINGS(korvane)
{
    using namespace korvane::web;
    emscripten::function("useLanguage", &UsePageLanguage);
    emscripten::function("texts", &Texts);
    // A picture's main name, as the command line names it.
    emscripten::function("mainName", &korvane::DefaultBaseName);
    emscripten::function("checkNames", &CheckNames);
    emscripten::function("preview", &Preview);
    emscripten::function("paletteFile", &PaletteFile);
    emscripten::class_<PageRun>("PageRun")
        .constructor<const emscripten::val&, double>()
        .function("convert", &PageRun::Convert)
        .function("finish", &PageRun::Finish);
}
