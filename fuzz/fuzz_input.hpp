#pragma once
// What every fuzz target shares: the fuzzed bytes become a real file, since
// the loader and the converters take a path, and the converters' outputs go
// to a folder of their own that is emptied between inputs.

#include "convert/message_sink.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::fuzz {

// The folder of this process's files, made on first use.
const std::string& WorkFolder();

// Writes the input to WorkFolder()/input.bmp and returns that path.
std::string WriteInput(const std::uint8_t* data, std::size_t size);

// The folder the converters write into; emptied by each call.
std::string FreshOutputFolder();

// Aborts when a temporary file of an output is left in `folder`, named or
// not: every way out of a converter must remove or rename its temporary
// files, and close the unnamed ones (which would otherwise live on, unseen,
// as open descriptors of this process).
void RequireNoTemporaryFiles(const std::string& folder);

// True when the header at the usual place (a BMP's info header, a PNG's
// IHDR) declares more than `maxPixels` pixels, but no more than the loader
// takes by default. Such a picture is loaded and converted in full: a
// converter touches every pixel and writes several bytes for each, so these
// inputs would spend the fuzzer's time writing files. Larger ones are refused
// at once and are worth fuzzing; the tests cover the caps themselves.
bool IsRealWork(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels);

class NullSink : public MessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

} // namespace korvane::fuzz
