#include "convert/source.hpp"

#include "convert/messages.hpp"
#include "language/language.hpp"

#include <optional>

namespace korvane {

namespace {

// Loads the source into `image` and, when the request asks for it, reduces
// it into `reduced`; returns the record the kinds convert.
const CDibImage& LoadInto(CDibImage& image, CDibImage& reduced, const ConversionRequest& request, MessageSink& messages)
{
    image.Load(request.m_strBmpPath.c_str(), request.maxPixels);
    return PictureToConvert(image, request.reduction, reduced, messages);
}

} // namespace

const CDibImage& PictureToConvert(const CDibImage& image, const ReductionRequest& reduction, CDibImage& reduced,
                                  MessageSink& messages)
{
    if (image.Oversize())
        messages.ShowOversize(*image.Oversize());
    ReductionError error = ReductionError::kNone;
    const CDibImage& converted = RecordToConvert(image, reduction, reduced, error);
    if (error != ReductionError::kNone)
        messages.ShowReductionFailure(error);
    return converted;
}

const CDibImage& SharedSource::Load(const ConversionRequest& request, MessageSink& messages)
{
    // One stat instead of reading the whole file again. The request of one
    // command asks the same reduction of every kind.
    const bool fresh = image_.m_bLoaded && converted_->m_bLoaded && image_.SourceStamp() &&
                       path_ == request.m_strBmpPath && maxPixels_ == request.maxPixels &&
                       platform::StampFile(request.m_strBmpPath) == image_.SourceStamp();
    if (!fresh) {
        written_.clear();
        path_ = request.m_strBmpPath;
        maxPixels_ = request.maxPixels;
        converted_ = &LoadInto(image_, reduced_, request, messages);
        census_.emplace(CensusFor(*converted_));
    }
    return *converted_;
}

void SharedSource::NoteWritten(const std::string& path)
{
    if (const std::optional<platform::FileStamp> stamp = platform::StampFile(path))
        written_.push_back({path, *stamp});
}

bool SharedSource::HoldsWritten(const std::string& path) const
{
    for (const Written& file : written_) {
        if (file.path == path)
            return platform::StampFile(path) == file.stamp;
    }
    return false;
}

const CDibImage& LoadSource(CDibImage& own, CDibImage& ownReduced, const ConversionRequest& request,
                            MessageSink& messages, SharedSource* shared)
{
    if (shared != nullptr)
        return shared->Load(request, messages);
    return LoadInto(own, ownReduced, request, messages);
}

bool SparesInputs(const ConversionRequest& request, std::span<const std::string_view> suffixes, MessageSink& messages)
{
    // The source is identified only once a target exists: a target that does
    // not exist yet cannot be an input (a sheet's thousands of new frames
    // save a look at the disk each).
    std::optional<std::optional<platform::FileIdentity>> identified;
    for (std::string_view suffix : suffixes) {
        const std::optional<platform::FileIdentity> target = platform::IdentifyFile(OutputPath(request, suffix));
        if (!target)
            continue;
        if (!identified)
            identified = platform::IdentifyFile(request.m_strBmpPath);
        const std::optional<platform::FileIdentity>& source = *identified;
        if (target == source || request.inputs.Holds(*target)) {
            // The command line names the file, the dialog shows the message.
            const std::string_view note =
                target == source ? language::N_("is the source itself") : language::N_("is an input of this run");
            messages.ReportFailure(
                {.message = messages::kOutputIsSource, .cause = {OutputPath(request, suffix), 0, note}});
            return false;
        }
    }
    return true;
}

} // namespace korvane
