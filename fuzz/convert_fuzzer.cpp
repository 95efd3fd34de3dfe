// Fuzz target: one converter, named by KORVANE_FUZZ_CONVERTER at build time,
// run on any bytes as its source file. Its files go to a fresh folder, which
// must hold no temporary file afterwards, whatever the converter decided.

#include "convert/converters.hpp"
#include "fuzz/fuzz_input.hpp"

#ifndef KORVANE_FUZZ_CONVERTER
#error "KORVANE_FUZZ_CONVERTER names the converter under test"
#endif

namespace {

// Larger pictures are real work, not hostile input; see IsRealWork.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korvane;
    if (fuzz::IsRealWork(data, size, kMaxFuzzPixels))
        return -1; // keeps the input out of the corpus
    ConversionRequest request;
    request.m_strBmpPath = fuzz::WriteInput(data, size);
    request.m_strOutFolder = fuzz::FreshOutputFolder();
    request.m_strBaseName = "OUT";
    fuzz::NullSink sink;
    (void)KORVANE_FUZZ_CONVERTER(request, sink);
    fuzz::RequireNoTemporaryFiles(request.m_strOutFolder);
    return 0;
}
