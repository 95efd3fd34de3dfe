/*
 * Decides whether a picture's own indices can stand or its colours must be reduced, and delivers
 * the result in the form a caller needs. ReducePicture makes that choice and fills a
 * ReducedPicture. ShownColourTable takes only the colour table from it, while RecordToConvert
 * loads it into a new record. Both bypass it when the request is not active and use the source as
 * it is.
 */
#include "reduction/reduce_picture.hpp"

#include "image/indexed_picture.hpp"
#include "image/picture_pixels.hpp"

#include <algorithm>

namespace korvane {

std::vector<std::string> ReductionRequest::FilesRead() const
{
    std::vector<std::string> files;
    if (!paletteFile.empty())
        files.push_back(paletteFile);
    if (!keepPaletteFile.empty())
        files.push_back(keepPaletteFile);
    return files;
}

ReductionOptions ReductionRequest::Options() const
{
    ReductionOptions options;
    // A request of 0 colours means no limit of its own, so the largest palette is allowed.
    options.colours = colours != 0 ? colours : kMaxReducedColours;
    options.dither = dither;
    options.keyColour = keyColour;
    options.kept = kept;
    options.order = order;
    return options;
}

ReductionError ReducePicture(const CDibImage& source, const ReductionRequest& request, ReducedPicture& out,
                             Reduction* how)
{
    out = ReducedPicture{};
    if (!source.m_bLoaded)
        return ReductionError::kBadPicture;
    std::vector<std::uint8_t> indices;
    // The order of the tests matters: a given palette or kept entries rule out the source's
    // indices before they are read, and KeepsOwnIndices needs the indices ReadIndices has filled
    // in.
    if (!request.palette && request.kept.empty() && ReadIndices(source, indices) &&
        KeepsOwnIndices(indices, request.colours)) {
        out.picture.width = source.GetWidth();
        out.picture.height = source.GetHeight();
        // Pixels may use indices beyond the source's colour table, so the table is stretched to
        // cover them: 16 colours with a highest index of 20 make 21 entries. The last five are not
        // read from the source. An empty picture still gets one entry.
        const int used = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end()) + 1;
        out.picture.colours.resize(static_cast<std::size_t>(std::max({source.ColorCount(), used, 1})));
        for (int i = 0; i < source.ColorCount(); ++i)
            source.GetColorTableEntry(i, out.picture.colours[static_cast<std::size_t>(i)]);
        out.picture.indices = std::move(indices);
        if (how != nullptr)
            *how = Reduction::kKept;
        return ReductionError::kNone;
    }
    // Set before the reduction runs, so it reads kReduced even when an error is returned; for a
    // source that is not loaded it is left untouched.
    if (how != nullptr)
        *how = Reduction::kReduced;
    // The record's colours are read a row at a time as each pass needs them.
    const RecordRows colours(source);
    const ReductionOptions options = request.Options();
    return request.palette ? MapToPalette(colours, *request.palette, options, out)
                           : ReduceColours(colours, options, out);
}

ReductionError ShownColourTable(const CDibImage& source, const ReductionRequest& request,
                                std::vector<bmp::RGBQUAD>& table, bool& zeroTransparent)
{
    table.clear();
    zeroTransparent = false;
    if (request.IsActive()) {
        ReducedPicture reduced;
        // On failure the caller is left with an empty table and zeroTransparent false, as set
        // above.
        if (const ReductionError error = ReducePicture(source, request, reduced); error != ReductionError::kNone)
            return error;
        table = std::move(reduced.picture.colours);
        zeroTransparent = reduced.zeroTransparent;
    } else {
        table.resize(static_cast<std::size_t>(std::max(source.ColorCount(), 0)));
        for (std::size_t i = 0; i < table.size(); ++i)
            source.GetColorTableEntry(static_cast<int>(i), table[i]);
    }
    // A table taken from the source, or kept with its own indices, has not been through
    // ShownColour yet, and a key colour in entry 0 was left as given.
    for (bmp::RGBQUAD& entry : table)
        entry = ShownColour(entry);
    return ReductionError::kNone;
}

// The result refers to either source or reduced, so both must outlive its use, and error must be
// checked first: on failure it is reduced, without a usable picture. The two must be different
// objects, since reduced is released before source is read.
const CDibImage& RecordToConvert(const CDibImage& source, const ReductionRequest& request, CDibImage& reduced,
                                 ReductionError& error)
{
    error = ReductionError::kNone;
    reduced.Release();
    if (!request.IsActive() || !source.m_bLoaded)
        return source;
    // The record is of 8 bits a pixel, which may pass the caps where the
    // source's fewer bits did not; known before anything is reduced.
    if (CappedPixelBlockSize(static_cast<std::uint64_t>(source.GetWidth()),
                             static_cast<std::uint64_t>(source.GetHeight()), 8) == 0) {
        error = ReductionError::kTooLarge;
        return reduced;
    }
    ReducedPicture picture;
    Reduction how = Reduction::kReduced;
    error = ReducePicture(source, request, picture, &how);
    if (error != ReductionError::kNone)
        return reduced;
    // A kept picture of 8 bits a pixel needs no copy. One of fewer bits goes on to be loaded as an
    // 8-bit record with the same indices.
    if (how == Reduction::kKept && source.GetBitCount() == 8)
        return source;
    // Every reduced picture is IsWritable and within the caps, so only
    // memory can fail here.
    if (!reduced.LoadIndexed(picture.picture))
        error = ReductionError::kOutOfMemory;
    return reduced;
}

} // namespace korvane
