#pragma once
// The convert command: runs every requested converter in the fixed order
// flat 16, flat 256, RL 16, RL 256, text RL, transparent BMP. A failing
// converter does not stop the later ones.

#include "convert/index_census.hpp"
#include "convert/kind_output.hpp"
#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "image/dib_image.hpp"

#include <string_view>

namespace korvane {

struct ConvertOutcome {
    int lastResult = 0; // result of the last converter run; 0 when none ran
    int ran = 0;
    int failed = 0;
    bool AllSucceeded() const { return ran > 0 && failed == 0; }
};

// On the request's paths: each kind loads the source named there (a
// SharedSource reads it once while it is unchanged) and writes into the
// output folder.
ConvertOutcome RunConverters(const ConversionRequest& request, MessageSink& messages);

// On a record loaded already (from bytes, say): the kinds that `request`
// asks for (its flags and its colour reduction alone are read) in the same
// order, each on `image`, or on its reduced picture (PictureToConvert), every
// file into `output`, every report marked with its kind as above. A record
// refused for its size is reported once (ShowOversize), as is one that
// cannot be reduced (ShowReductionFailure), before the kinds' own messages;
// a record that is not loaded fails each kind as a source that cannot be
// read does.
ConvertOutcome RunConverters(const CDibImage& image, const ConversionRequest& request, KindOutput& output,
                             MessageSink& messages);

// The kinds that `request` asks for, in the same order, each on `converted`
// as it stands (no colour reduction: a record reduced already, a frame cut
// from one), sharing its `census`, every report marked with its kind.
ConvertOutcome RunKinds(const CDibImage& converted, const IndexCensus& census, const ConversionRequest& request,
                        KindOutput& output, MessageSink& messages);

// "変換処理完了" for a non-zero result, "保存処理中にエラーが発生しました" for 0.
std::string_view FinalMessage(int result);

} // namespace korvane
