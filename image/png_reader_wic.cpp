// DecodePng through the Windows Imaging Component (windowscodecs.dll, part of
// Windows). The decoder reads the source through a small stream: an already
// open file stays opened once, without sharing, and bytes in memory go the
// same way.

#include "image/byte_source.hpp"
#include "image/png_crc.hpp"
#include "image/png_reader.hpp"
#include "platform/com_scope.hpp"

#include <windows.h>

#include <objidl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace korvane {

namespace {

using Microsoft::WRL::ComPtr;

std::uint32_t Be32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// A tRNS chunk holds at most one alpha for each of 256 palette entries.
constexpr std::uint32_t kMaxTransparencyBytes = 256;

// Wine's decoder ignores CRCs and stops reading after the image data, and
// Windows' own need not judge a damaged file as libspng does. So every chunk
// up to IEND is checked here first: the source must hold it whole, with its CRC
// right. What follows IEND is not read, as libspng does not read it. The
// tRNS chunk's data is kept in `transparency` (empty without one): a decoder
// need not apply it to grey and colour pictures, so it is applied here.
bool ChunksAreWhole(ByteSource& source, std::vector<std::uint8_t>& transparency)
{
    transparency.clear();
    if (!source.Seek(sizeof kPngSignature))
        return false;
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (;;) {
        std::uint8_t head[8]; // length, type
        if (source.Read(head, sizeof head) != sizeof head)
            return false;
        const std::uint32_t length = Be32(head);
        if (length > 0x7FFFFFFF) // the format's limit
            return false;
        std::uint32_t crc = UpdatePngCrc(kPngCrcStart, head + 4, 4);
        const bool trns = std::memcmp(head + 4, "tRNS", 4) == 0;
        for (std::uint32_t left = length; left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, buffer.size());
            if (source.Read(buffer.data(), n) != static_cast<std::int64_t>(n))
                return false;
            crc = UpdatePngCrc(crc, buffer.data(), n);
            if (trns && length <= kMaxTransparencyBytes)
                transparency.insert(transparency.end(), buffer.data(), buffer.data() + n);
            left -= static_cast<std::uint32_t>(n);
        }
        std::uint8_t stored[4];
        if (source.Read(stored, sizeof stored) != sizeof stored || FinishPngCrc(crc) != Be32(stored))
            return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
    }
}

// The source as a read-only COM stream: what the decoder needs of one is
// reading, seeking and the size.
class SourceStream final : public IStream {
public:
    explicit SourceStream(ByteSource& source) : source_(source) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(ISequentialStream) || iid == __uuidof(IStream)) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override
    {
        const std::int64_t got = source_.Read(buffer, size);
        if (got < 0)
            return STG_E_READFAULT;
        position_ += static_cast<std::uint64_t>(got);
        if (read != nullptr)
            *read = static_cast<ULONG>(got);
        return static_cast<ULONG>(got) == size ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        std::int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET:
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<std::int64_t>(position_);
            break;
        case STREAM_SEEK_END:
            base = static_cast<std::int64_t>(source_.Size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        const std::int64_t to = base + move.QuadPart;
        if (to < 0)
            return STG_E_INVALIDFUNCTION;
        if (!source_.Seek(static_cast<std::uint64_t>(to)))
            return STG_E_SEEKERROR;
        position_ = static_cast<std::uint64_t>(to);
        if (newPosition != nullptr)
            newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        if (stat == nullptr)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = source_.Size();
        stat->grfMode = STGM_READ;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    ~SourceStream() = default;

    ByteSource& source_;
    std::uint64_t position_ = 0;
    std::atomic<ULONG> references_{1};
};

const GUID* IndexedFormat(unsigned bitDepth)
{
    switch (bitDepth) {
    case 1:
        return &GUID_WICPixelFormat1bppIndexed;
    case 2:
        return &GUID_WICPixelFormat2bppIndexed;
    case 4:
        return &GUID_WICPixelFormat4bppIndexed;
    default:
        return &GUID_WICPixelFormat8bppIndexed;
    }
}

// The 16-bit samples of a row of a 16-bit grey (one a pixel) or colour
// (three) frame, as the frame gives them: native 16-bit words.
bool CopySamples16(IWICBitmapFrameDecode* frame, UINT y, UINT width, unsigned channels, std::vector<std::uint16_t>& out)
{
    out.resize(std::size_t{width} * channels);
    const WICRect line{0, static_cast<INT>(y), static_cast<INT>(width), 1};
    const auto bytes = static_cast<UINT>(out.size() * 2);
    return SUCCEEDED(frame->CopyPixels(&line, bytes, bytes, reinterpret_cast<BYTE*>(out.data())));
}

} // namespace

bool DecodePng(ByteSource& source, const PngHeader& header, PngPalette& palette, const PngRowTarget& row,
               const PngRowTarget& alphaRow)
{
    std::vector<std::uint8_t> transparency;
    if (!ChunksAreWhole(source, transparency) || !source.Seek(0))
        return false;

    const platform::ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IStream> stream;
    stream.Attach(new SourceStream(source));
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder)) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, &frame)))
        return false;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width != header.width || height != header.height)
        return false;

    // Palette pictures: the frame's own indices, packed as in the file, and
    // its palette, which holds the PLTE's entries with tRNS's alpha.
    if (header.IsPalette()) {
        WICPixelFormatGUID format{};
        ComPtr<IWICPalette> colours;
        UINT count = 0;
        WICColor entries[256] = {};
        if (FAILED(frame->GetPixelFormat(&format)) || format != *IndexedFormat(header.bitDepth) ||
            FAILED(factory->CreatePalette(&colours)) || FAILED(frame->CopyPalette(colours.Get())) ||
            FAILED(colours->GetColorCount(&count)) || count == 0 || count > 256 ||
            FAILED(colours->GetColors(count, entries, &count)))
            return false;
        palette = PngPalette{};
        for (UINT i = 0; i < count; ++i) {
            const WICColor c = entries[i]; // 0xAARRGGBB
            palette.colours.push_back({static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                       static_cast<std::uint8_t>(c >> 16), 0});
            if (!transparency.empty())
                palette.alpha.push_back(static_cast<std::uint8_t>(c >> 24));
        }
        const auto rowBytes = static_cast<UINT>((std::uint64_t{width} * header.bitDepth + 7) / 8);
        for (UINT y = 0; y < height; ++y) {
            const WICRect line{0, static_cast<INT>(y), static_cast<INT>(width), 1};
            if (FAILED(frame->CopyPixels(&line, rowBytes, rowBytes, row(y))))
                return false;
        }
        return true;
    }

    // Every other kind through 32-bit blue, green, red and straight alpha,
    // the format that every WIC (Wine's too) converts each PNG kind to. A few
    // thousand pixels at a time, so a wide row needs no second row of its
    // size. The alpha goes to its own row where the picture has any.
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return false;
    // A tRNS colour makes the pixels of exactly that colour transparent, at
    // the file's own depth: the key is compared here, whatever the decoder
    // did with it. At 8 bits and below the 8-bit colours tell the samples
    // apart (a grey level d bits deep spreads over 0 to 255 one to one); at
    // 16 bits the frame's own samples are compared.
    const bool grey = header.colourType == 0;
    const bool keyed = (grey && transparency.size() >= 2) || (header.colourType == 2 && transparency.size() >= 6);
    const bool withAlpha = keyed || header.colourType == 4 || header.colourType == 6;
    std::uint16_t key[3] = {};
    for (std::size_t c = 0; keyed && c < (grey ? 1u : 3u); ++c)
        key[c] = static_cast<std::uint16_t>((transparency[2 * c] << 8) | transparency[2 * c + 1]);
    const unsigned maxSample = (1u << header.bitDepth) - 1;
    const auto spread = [maxSample](unsigned sample) { return sample * 255 / maxSample; };
    const auto keyed8 = [&](const std::uint8_t* bgr) {
        return grey ? bgr[0] == spread(key[0])
                    : bgr[2] == spread(key[0]) && bgr[1] == spread(key[1]) && bgr[0] == spread(key[2]);
    };
    std::vector<std::uint16_t> samples;
    // A decoder that applied the key itself gives the frame an alpha of its
    // own, and the converted alpha already says which pixels it matched.
    WICPixelFormatGUID native{};
    if (FAILED(frame->GetPixelFormat(&native)))
        return false;
    const bool ownSamples16 =
        keyed && header.bitDepth == 16 && native == (grey ? GUID_WICPixelFormat16bppGray : GUID_WICPixelFormat48bppRGB);

    constexpr UINT kPixelsAtOnce = 4096;
    std::array<std::uint8_t, 4 * kPixelsAtOnce> bgra{};
    for (UINT y = 0; y < height; ++y) {
        std::uint8_t* out = row(y);
        std::uint8_t* alpha = withAlpha ? alphaRow(y) : nullptr;
        if (out == nullptr || (withAlpha && alpha == nullptr))
            return false;
        if (ownSamples16 && !CopySamples16(frame.Get(), y, width, grey ? 1 : 3, samples))
            return false;
        for (UINT x = 0; x < width; x += kPixelsAtOnce) {
            const UINT n = std::min(kPixelsAtOnce, width - x);
            const WICRect piece{static_cast<INT>(x), static_cast<INT>(y), static_cast<INT>(n), 1};
            if (FAILED(converter->CopyPixels(&piece, 4 * n, 4 * n, bgra.data())))
                return false;
            for (UINT i = 0; i < n; ++i, out += 3) {
                const std::uint8_t* p = bgra.data() + 4 * i;
                std::memcpy(out, p, 3);
                if (!withAlpha)
                    continue;
                std::uint8_t a = p[3];
                if (ownSamples16) {
                    const std::uint16_t* s16 = samples.data() + std::size_t{x + i} * (grey ? 1 : 3);
                    a = (grey ? s16[0] == key[0] : s16[0] == key[0] && s16[1] == key[1] && s16[2] == key[2]) ? 0 : 0xFF;
                } else if (keyed && header.bitDepth <= 8) {
                    a = keyed8(p) ? 0 : a;
                }
                alpha[x + i] = a;
            }
        }
    }
    return true;
}

} // namespace korvane
