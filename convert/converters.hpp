#pragma once
// The six converters. Each loads the request's source anew (or takes it from
// the convert command's SharedSource, which reads it again when the file has
// changed), writes its files to the request's output paths, shows a message
// for each failure, and returns 1 on success, 0 on failure. A file already
// finished when a later one fails stays; a file that fails keeps its old
// bytes.

#include "convert/message_sink.hpp"
#include "convert/request.hpp"
#include "convert/source.hpp"

namespace korvane {

// Any of the six, as the convert command and the tests hold them.
using ConverterFunction = int (*)(const ConversionRequest&, MessageSink&, SharedSource*);

// ".GRP" (2 bytes a pixel: 0x00, index) and "_16.PAL" / "_256.PAL".
int ConvertFlat16(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);
int ConvertFlat256(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);
// "_16.RL" / "_256.RL": palette words, then the run-length stream of the
// pixels packed two (16) or one (256) to a byte.
int ConvertRl16(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);
int ConvertRl256(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);
// ".TRL": the run-length stream of four bit planes; ".PAL": 16 to 240 words.
int ConvertTextRl(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);
// "_F.bmp" and "_F_a.bmp": 32-bit BMPs, index 0 transparent, and the mask.
// Any readable BMP; a source that cannot be loaded gives 0 without a message.
int ConvertTransparentBmp(const ConversionRequest& request, MessageSink& messages, SharedSource* shared = nullptr);

} // namespace korvane
