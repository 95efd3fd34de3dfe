#pragma once
// CDibImage: the in-memory record of one BMP file — its headers as read, and
// its colour table and pixel rows in blocks it owns. m_bLoaded alone tells
// whether the rest is valid. The record makes no drawing objects: a face that
// shows the picture draws it from m_pBitmapInfo and m_pBits with its own
// toolkit. A PNG file fills the same record as the BMP of the same picture,
// and bytes in memory the same record as the file that holds them. Writing
// the record out is the writers' job (bmp32_writer.hpp), not the record's.

#include "image/dib_format.hpp"
#include "image/memory_block.hpp"
#include "image/picture_size.hpp"
#include "platform/file_error.hpp"
#include "platform/file_identity.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

class ByteSource;
struct IndexedPicture;

// The pixel block of a picture of width × height pixels at `bits` bits a
// pixel (rows padded to 4 bytes), or 0 when the picture passes the caps of
// picture_size.hpp.
std::uint64_t CappedPixelBlockSize(std::uint64_t width, std::uint64_t height, unsigned bits);

class CDibImage {
public:
    CDibImage() = default;
    ~CDibImage() { Release(); }
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Reads the BMP or PNG at `path` (handed to the file functions
    // unchanged). Returns 1 when the file was read and is a picture this
    // record can hold, 0 otherwise; m_bLoaded equals the result. Releases a
    // loaded record first, even if it then fails. A picture of more than
    // `maxPixels` pixels is refused before anything large is taken, and
    // Oversize() then says so; the caps of picture_size.hpp hold whatever the
    // limit. A palette PNG loads as an 8-bit picture whose colour count is
    // its PLTE's entry count; any other PNG as a 24-bit one. A PNG's alpha
    // (its alpha channel, or what tRNS makes transparent) and a BMP's alpha
    // channel, where its header names one, are kept apart for
    // GetPixelAlpha: the rows are those of the same picture without alpha.
    int Load(const char* path, std::uint64_t maxPixels = kDefaultMaxPixels);
    // The same for the bytes of a BMP or PNG file held in memory, under every
    // rule, cap and limit of a file; LoadError() and SourceStamp() stay empty.
    int Load(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels = kDefaultMaxPixels);
    // Set when the last Load refused the picture for its pixel count alone.
    const std::optional<OversizePicture>& Oversize() const { return m_oversize; }
    // Why the last Load could not open or read the file; empty when it
    // succeeded or failed on the file's content.
    const platform::FileError& LoadError() const { return m_loadError; }
    // The stamp of the file a loaded record was read from, when that was a
    // regular file: how a holder of the record tells whether it is stale.
    const std::optional<platform::FileStamp>& SourceStamp() const { return m_sourceStamp; }
    // Empties a loaded record; an empty one is left alone.
    void Release();
    // Makes the record that Load gives for the 8-bit BMP WriteIndexedBmp
    // writes of `picture` (headers, colour table and rows alike), without the
    // file (indexed_record.cpp). Returns 1; 0, leaving the record empty, when
    // no such file is written, its rows pass the caps, or memory runs out.
    int LoadIndexed(const IndexedPicture& picture);
    // Makes the record of the `width` × `height` pixels of `sheet` whose top
    // left pixel is (x, y): the sheet's bit count, colour table and colour
    // count, masks and alpha, as Load gives them for a file of that frame
    // alone (frame_record.cpp). Returns 1; 0, leaving the record empty, when
    // `sheet` is not loaded, the frame is empty or does not lie wholly inside
    // the sheet, or memory runs out.
    int LoadFrame(const CDibImage& sheet, int x, int y, int width, int height);

    // The palette index of pixel (x, y), y from the top: 0 to 255 at 4 and 8
    // bits, -1 outside the picture, for other bit counts, or when not loaded.
    int GetPixelIndex(int x, int y) const;
    // The colour of pixel (x, y): blue in bits 0-7, green 8-15, red 16-23; at 4
    // and 8 bits the table entry's reserved byte in bits 24-31. 0 outside the
    // picture, for 1 and 16 bits, for an index past the colour count.
    std::uint32_t GetPixelColor(int x, int y) const;

    // The alpha of pixel (x, y), 0 (transparent) to 255 (opaque), where the
    // file gives one: a PNG's alpha channel or tRNS chunk; at 16 and 32 bits
    // a BMP whose info header (56 bytes or more) has an alpha mask: at 32
    // bits 0xFF000000, the fourth byte, at 16 bits bits that no colour mask
    // takes. The fourth byte of any other 32-bit BMP is no alpha. 255 where
    // the file gives none, outside the picture, and when not loaded.
    std::uint8_t GetPixelAlpha(int x, int y) const;
    // Whether the file gives its pixels an alpha (see GetPixelAlpha).
    bool HasAlpha() const { return m_bLoaded && (m_alpha || m_alphaMask != 0); }

    int GetWidth() const { return m_bLoaded ? m_infoHeader.biWidth : 0; }
    int GetHeight() const { return m_bLoaded ? m_infoHeader.biHeight : 0; }
    int GetBitCount() const { return m_bLoaded ? m_infoHeader.biBitCount : 0; }

    // Colour-table entries the record holds (biClrUsed, or 2^bits when that
    // is 0); 0 without a table.
    int ColorCount() const;
    // Entry `i` of the colour table; false when the table does not hold it.
    bool GetColorTableEntry(int i, bmp::RGBQUAD& entry) const;
    // The stored row of picture row y (from the top): RowStride() bytes.
    const std::uint8_t* GetRow(int y) const
    {
        return m_pBits.get() + static_cast<std::uint64_t>(m_infoHeader.biHeight - 1 - y) * RowStride();
    }
    std::uint64_t RowStride() const { return bmp::RowStride(m_infoHeader.biWidth, m_infoHeader.biBitCount); }

    // The record's fields, in the order the design gives them; Load fills
    // them and the converters read the headers and the colour table.
    int m_bLoaded = 0;
    int m_bNoColorTable = 0;
    bmp::BITMAPFILEHEADER m_fileHeader;
    bmp::BITMAPINFOHEADER m_infoHeader;
    // A BITMAPINFO as drawing functions take it (StretchDIBits): a 40-byte
    // header describing the rows held (plain, bottom row first), the masks of
    // bit-field rows, the colour table. Both blocks are the record's alone:
    // a load that fails takes none, and Release gives them back.
    MemoryBlock m_pBitmapInfo;
    MemoryBlock m_pBits; // pixel rows, bottom row first

private:
    // Empties the record and forgets what the last Load said.
    void Reset();
    int LoadFrom(ByteSource& source, std::uint64_t maxPixels);
    // png_load.cpp: the rest of a file whose first bytes were the PNG signature.
    int LoadPng(ByteSource& source, const std::uint8_t (&fileStart)[bmp::kFileHeaderSize], std::uint64_t maxPixels);
    std::uint32_t m_nColorTableOffset = bmp::kInfoHeaderSize; // masks come first with bit fields
    // A PNG's alpha, one byte a pixel, top row first; empty when it has none.
    MemoryBlock m_alpha;
    // The alpha mask of a 16- or 32-bit BMP's pixels; 0 when they have none.
    std::uint32_t m_alphaMask = 0;
    std::optional<OversizePicture> m_oversize;
    platform::FileError m_loadError;
    std::optional<platform::FileStamp> m_sourceStamp;
};

// The colour that entry `i` of `image`'s colour table shows, as 0x00RRGGBB:
// black for an entry the table does not hold, as GetPixelColor gives a pixel
// of that index.
std::uint32_t EntryColour(const CDibImage& image, int i);

} // namespace korvane
