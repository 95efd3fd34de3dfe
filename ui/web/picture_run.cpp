#include "ui/web/picture_run.hpp"

#include "convert/convert_command.hpp"
#include "convert/kind_output.hpp"
#include "convert/message_sink.hpp"
#include "language/language.hpp"
#include "ui/warning_text.hpp"

namespace korvane::web {

namespace {

// Keeps what the dialog's message boxes would show, the size refusal, and
// each kind's warnings, which the dialog shows under its view: its message
// boxes leave them to the preview, which shows only the first picture, while
// the page converts several.
class RunSink final : public MessageSink {
public:
    explicit RunSink(PictureRun& run) : run_(run) {}
    void ShowMessage(std::string_view text) override { run_.messages.push_back({std::nullopt, std::string(text)}); }
    void ReportFailure(const Failure& failure) override
    {
        if (!failure.quiet)
            run_.messages.push_back({failure.kind, std::string(failure.message)});
    }
    void ShowOversize(const OversizePicture& picture) override { run_.oversize = picture; }
    bool ReportWarnings(std::span<const Warning> warnings) override
    {
        for (const Warning& warning : warnings)
            run_.messages.push_back({warning.kind, std::string(), warning});
        return true;
    }

private:
    PictureRun& run_;
};

} // namespace

std::string SayMessage(const RunMessage& message)
{
    return message.warning ? ui::WarningText(*message.warning) : std::string(language::Tr(message.text));
}

int LoadPicture(std::span<const std::uint8_t> bytes, const PageOptions& options, CDibImage& image)
{
    return image.Load(bytes, options.request.maxPixels);
}

PictureRun RunPicture(std::vector<std::uint8_t> bytes, const PageOptions& options, const std::string& baseName,
                      const FileTaker& files)
{
    CDibImage image;
    LoadPicture(bytes, options, image);
    // The record holds the picture now; its file's bytes need not stay
    // beside the files made from it.
    std::vector<std::uint8_t>().swap(bytes);

    PictureRun run;
    RunSink sink(run);
    HandOffOutput output([&](std::string_view suffix, std::span<const std::uint8_t> file) {
        files(baseName + std::string(suffix), file);
    });
    run.lastResult = RunConverters(image, options.request, output, sink).lastResult;
    return run;
}

} // namespace korvane::web
