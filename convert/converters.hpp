#pragma once
// The six converters, at two levels.
//
// On a loaded record (WriteFlat16 ...): the kind's checks, then each of its
// files made into a KindOutput, a failure reported to the sink as it is
// found. Nothing here opens the source or knows where the files go. The
// record comes with its census (CensusFor), which every kind run on it
// shares, so that its pixels are counted once for all of them.
//
// On the request (ConvertKind, which ConvertFlat16 ... name for each kind):
// the request's source loaded anew (or taken from the convert command's
// SharedSource, which reads it again when the file has changed), then the
// same kind into the request's output paths. A file already finished when a
// later one fails stays; a file that fails keeps its old bytes.
//
// Both return 1 on success, 0 on failure.

#include "convert/kind_output.hpp"
#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "convert/source.hpp"
#include "convert/warnings.hpp"
#include "image/dib_image.hpp"

#include <optional>
#include <vector>

namespace korvane {

// ".GRP" (2 bytes a pixel: 0x00, index) and "_16.PAL" / "_256.PAL".
int WriteFlat16(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);
int WriteFlat256(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);
// "_16.RL" / "_256.RL": palette words, then the run-length stream of the
// pixels packed two (16) or one (256) to a byte.
int WriteRl16(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);
int WriteRl256(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);
// ".TRL": the run-length stream of four bit planes; ".PAL": 16 to 240 words.
int WriteTextRl(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);
// "_F.bmp" and "_F_a.bmp": 32-bit BMPs, index 0 transparent, and the mask.
// Any loaded record; one that is not loaded gives 0 with a quiet failure.
int WriteTransparentBmp(const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);
// The one of the six above that makes `kind`.
int WriteKind(Kind kind, const CDibImage& image, const IndexCensus& census, KindOutput& output, MessageSink& messages);

// One kind on the request: the source loaded anew (or taken from the
// convert command's SharedSource, `shared`), then the kind's writer on it
// into the request's output paths (a FileOutput).
int ConvertKind(Kind kind, const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);

// Any of the six on the request, as the convert command and the tests hold them.
using ConverterFunction = int (*)(const ConversionRequest&, MessageSink&, SharedSource*);

inline int ConvertFlat16(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr)
{
    return ConvertKind(Kind::kFlat16, request, messages, shared);
}
inline int ConvertFlat256(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr)
{
    return ConvertKind(Kind::kFlat256, request, messages, shared);
}
inline int ConvertRl16(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr)
{
    return ConvertKind(Kind::kRl16, request, messages, shared);
}
inline int ConvertRl256(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr)
{
    return ConvertKind(Kind::kRl256, request, messages, shared);
}
inline int ConvertTextRl(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr)
{
    return ConvertKind(Kind::kTextRl, request, messages, shared);
}
// A source that cannot be loaded gives 0 without a message.
inline int ConvertTransparentBmp(const ConversionRequest& request, MessageSink& messages,
                                 SharedSource* shared = nullptr)
{
    return ConvertKind(Kind::kTransBmp, request, messages, shared);
}

// What one kind makes of a record in memory: what a preview of the kind,
// colour reduction or a web page takes, for a record from any source.
struct MemoryConversion {
    std::vector<MemoryFile> files;  // in the order the kind writes them; none after a failure
    std::optional<Failure> failure; // the first failure, as the file converter reports it (kind set)
    std::vector<Warning> warnings;  // what the files do not show as the source does
};

// Runs `kind` on `image` into memory: the same checks, bytes and warnings as
// its file converter, which would write exactly these files, or fail with
// this failure's message (the system's refusals of files aside). `census`,
// when given, is the census of `image` that other kinds run on it share;
// otherwise the kind takes one of its own.
MemoryConversion ConvertInMemory(Kind kind, const CDibImage& image, const IndexCensus* census = nullptr);
// The same run with each byte dropped as it is made: the failure or the
// warnings alone, without holding a file's bytes (korvane check).
MemoryConversion CheckInMemory(Kind kind, const CDibImage& image, const IndexCensus* census = nullptr);

} // namespace korvane
