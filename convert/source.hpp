#pragma once
// What every converter does with the source before it writes: load it under
// the request's pixel limit, and make sure that none of its files would take
// the place of the source or of another input of the run.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "convert/warnings.hpp"
#include "image/dib_image.hpp"
#include "platform/file_identity.hpp"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The source as the converters of one convert command share it. Each
// converter still takes the picture that the path names when it starts: the
// record is read again whenever the file's stamp has changed since it was
// read, and a load that failed is always tried again, so every converter
// reports its own failure. Only a regular file is kept; anything else (a
// FIFO, a device) is read anew each time, as every converter once did.
class SharedSource {
public:
    // The request's source, read (and reduced, when the request asks for
    // it) now or kept from an earlier call; what the kinds convert.
    const CDibImage& Load(const ConversionRequest& request, MessageSink& messages);
    // The census of the record that Load last gave, which the kinds share
    // until the record is read again.
    const IndexCensus& Census() const { return *census_; }

    // `path` now holds a file written from the record that Load last gave.
    void NoteWritten(const std::string& path);
    // True when `path` still holds the file that NoteWritten named, unchanged,
    // and the record has not been read again since: writing the same bytes
    // from the same record again would change nothing.
    bool HoldsWritten(const std::string& path) const;

private:
    struct Written {
        std::string path;
        platform::FileStamp stamp;
    };
    CDibImage image_;
    CDibImage reduced_; // the picture reduced, when the request asks for it
    const CDibImage* converted_ = &image_;
    std::optional<IndexCensus> census_; // of *converted_
    std::string path_;
    std::uint64_t maxPixels_ = 0;
    std::vector<Written> written_; // files of the record now held
};

// What the kinds convert of `image`, loaded or refused: `image` itself, or
// its reduced picture (into `reduced`) when `reduction` asks for colour
// reduction (RecordToConvert). A picture refused for its size is reported to
// `messages` (ShowOversize) before the kinds show their own messages, one
// that cannot be reduced likewise (ShowReductionFailure). The record
// returned tells by m_bLoaded whether there is anything to convert.
const CDibImage& PictureToConvert(const CDibImage& image, const ReductionRequest& reduction, CDibImage& reduced,
                                  MessageSink& messages);

// Loads the request's source: through `shared` when the convert command
// gives one, otherwise into `own` (and `ownReduced`); then PictureToConvert.
const CDibImage& LoadSource(CDibImage& own, CDibImage& ownReduced, const ConversionRequest& request,
                            MessageSink& messages, SharedSource* shared);

// True when no output path with one of `suffixes` names the source or a file
// of request.inputs, through any link. Otherwise reports kOutputIsSource with
// the output's path and returns false, and the kind must write nothing.
bool SparesInputs(const ConversionRequest& request, std::span<const std::string_view> suffixes, MessageSink& messages);
inline bool SparesInputs(const ConversionRequest& request, std::initializer_list<std::string_view> suffixes,
                         MessageSink& messages)
{
    return SparesInputs(request, std::span<const std::string_view>(suffixes.begin(), suffixes.size()), messages);
}

} // namespace korvane
