#include "convert/source.hpp"

#include "convert/messages.hpp"

#include <optional>

namespace korvane {

int LoadSource(CDibImage& image, const ConversionRequest& request, MessageSink& messages)
{
    const int loaded = image.Load(request.m_strBmpPath.c_str(), request.maxPixels);
    if (image.Oversize())
        messages.ShowOversize(*image.Oversize());
    return loaded;
}

bool SparesInputs(const ConversionRequest& request, std::initializer_list<std::string_view> suffixes,
                  MessageSink& messages)
{
    const std::optional<platform::FileIdentity> source = platform::IdentifyFile(request.m_strBmpPath);
    for (std::string_view suffix : suffixes) {
        // A target that does not exist yet cannot be an input.
        const std::optional<platform::FileIdentity> target = platform::IdentifyFile(OutputPath(request, suffix));
        if (target && (target == source || request.inputs.Holds(*target))) {
            // The command line names the file, the dialog shows the message.
            const std::string_view note = target == source ? "is the source itself" : "is an input of this run";
            messages.ReportFailure(
                {.message = messages::kOutputIsSource, .cause = {OutputPath(request, suffix), 0, note}});
            return false;
        }
    }
    return true;
}

} // namespace korvane
