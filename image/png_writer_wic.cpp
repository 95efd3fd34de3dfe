// EncodeIndexedPng through the Windows Imaging Component, into a stream on
// memory of COM's own.

#include "image/png_writer.hpp"
#include "platform/com_scope.hpp"

#include <windows.h>

#include <objidl.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>

namespace korvane {

namespace {

using Microsoft::WRL::ComPtr;

// The bytes a stream on global memory holds.
bool StreamBytes(IStream* stream, std::vector<std::uint8_t>& bytes)
{
    STATSTG stat{};
    HGLOBAL memory = nullptr;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream, &memory)))
        return false;
    const auto* start = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (start == nullptr)
        return false;
    bytes.assign(start, start + stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return true;
}

} // namespace

bool EncodeIndexedPng(const IndexedPicture& picture, bool zeroTransparent, std::vector<std::uint8_t>& png)
{
    // 0xAARRGGBB: all opaque, so no tRNS chunk, but for a transparent entry
    // 0, which the encoder writes as a tRNS chunk.
    std::vector<WICColor> colours;
    for (const bmp::RGBQUAD& c : picture.colours)
        colours.push_back(0xFF000000u | (UINT{c.rgbRed} << 16) | (UINT{c.rgbGreen} << 8) | c.rgbBlue);
    if (zeroTransparent)
        colours.front() &= 0x00FFFFFFu;
    const auto width = static_cast<UINT>(picture.width);
    const auto height = static_cast<UINT>(picture.height);

    const platform::ComScope com;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    ComPtr<IWICPalette> palette;
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
        FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, &options)) || FAILED(frame->Initialize(options.Get())) ||
        FAILED(frame->SetSize(width, height)) || FAILED(frame->SetPixelFormat(&format)) ||
        format != GUID_WICPixelFormat8bppIndexed || FAILED(factory->CreatePalette(&palette)) ||
        FAILED(palette->InitializeCustom(colours.data(), static_cast<UINT>(colours.size()))) ||
        FAILED(frame->SetPalette(palette.Get())))
        return false;
    // A few rows at a time: WritePixels counts the buffer's bytes in a UINT.
    const UINT rowsAtOnce = std::max<UINT>(1, (UINT{1} << 24) / width);
    for (UINT y = 0; y < height; y += rowsAtOnce) {
        const UINT rows = std::min(rowsAtOnce, height - y);
        auto* first = const_cast<BYTE*>(picture.indices.data() + std::size_t{y} * width);
        if (FAILED(frame->WritePixels(rows, width, rows * width, first)))
            return false;
    }
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) && StreamBytes(stream.Get(), png);
}

} // namespace korvane
