// A zip as PKWARE's application note lays it out, the least that every
// unzipper reads: local headers with the sizes known beforehand (the files
// are whole in memory), files raw-deflated or stored, the central directory
// and its end record. No encryption, no 64-bit extension, no data
// descriptors.

#include "ui/web/zip_writer.hpp"

#include <zlib.h>

#include <limits>

namespace korvane::web {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;   // "PK\3\4"
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50; // "PK\1\2"
constexpr std::uint32_t kEndSignature = 0x06054b50;           // "PK\5\6"
constexpr std::uint16_t kVersion = 20;                        // 2.0: deflate, folders
constexpr std::uint16_t kUtf8Names = 1 << 11;                 // general purpose flag bit 11
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndSize = 22;
constexpr std::uint64_t kMaxArchiveBytes = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint16_t>::max();

// zlib's fastest level: the files are written in the page while the user
// waits, and the pictures' long runs shrink nearly as well as at the default.
constexpr int kLevel = Z_BEST_SPEED;
// Larger files are stored as they are: deflate runs at 20 to 300 MB a second
// in the page, slowest on files already run-length coded, and took longer
// than the conversion of a large picture, for a download that never leaves
// the machine. Every file of a picture of up to 1024 × 1024 pixels is
// deflated (the largest, each of the 32-bit pair, is 4 MiB).
constexpr std::size_t kDeflateAtMost = std::size_t{5} << 20;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The fields that the local and the central header share, from "version
// needed" to the name's length.
void PutCommon(std::vector<std::uint8_t>& out, std::uint16_t method, std::uint16_t time, std::uint16_t date,
               std::uint32_t crc, std::uint32_t compressedSize, std::uint32_t size, std::size_t nameLength)
{
    Put16(out, kVersion);
    Put16(out, kUtf8Names);
    Put16(out, method);
    Put16(out, time);
    Put16(out, date);
    Put32(out, crc);
    Put32(out, compressedSize);
    Put32(out, size);
    Put16(out, static_cast<std::uint16_t>(nameLength));
    Put16(out, 0); // extra field length
}

// `bytes` as one raw deflate stream appended to `out`; false when zlib fails.
bool Deflate(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out)
{
    z_stream stream{};
    // Negative window bits: a raw stream, without zlib's header and checksum.
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const std::size_t start = out.size();
    out.resize(start + deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data()); // zlib's type; it does not write there
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data() + start;
    stream.avail_out = static_cast<uInt>(out.size() - start);
    const bool finished = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(start + stream.total_out);
    deflateEnd(&stream);
    return finished;
}

} // namespace

ZipWriter::ZipWriter(Output output, std::time_t modified) : output_(std::move(output))
{
    std::tm local{};
    localtime_r(&modified, &local);
    // MS-DOS time and date: seconds in twos, years from 1980.
    const int year = local.tm_year + 1900 < 1980 ? 0 : local.tm_year + 1900 - 1980;
    dosTime_ = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    dosDate_ = static_cast<std::uint16_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

bool ZipWriter::Add(std::string_view name, std::span<const std::uint8_t> bytes)
{
    if (entries_.size() == kMaxEntries || name.size() > std::numeric_limits<std::uint16_t>::max() ||
        bytes.size() > kMaxArchiveBytes)
        return false;

    Entry entry;
    entry.name = name;
    entry.method = bytes.size() <= kDeflateAtMost ? kDeflated : kStored;
    entry.crc = static_cast<std::uint32_t>(crc32_z(crc32(0, nullptr, 0), bytes.data(), bytes.size()));
    entry.size = static_cast<std::uint32_t>(bytes.size());
    entry.offset = static_cast<std::uint32_t>(written_);
    // The header's room first; it is filled in once the sizes are known.
    buffer_.assign(kLocalHeaderSize + name.size(), 0);
    if (entry.method == kDeflated && !Deflate(bytes, buffer_))
        return false;
    const std::size_t data = entry.method == kDeflated ? buffer_.size() - kLocalHeaderSize - name.size() : bytes.size();
    entry.compressedSize = static_cast<std::uint32_t>(data);

    // The central directory must end below 4 GiB as well.
    std::uint64_t directory = kEndSize;
    for (const Entry& e : entries_)
        directory += kCentralHeaderSize + e.name.size();
    directory += kCentralHeaderSize + name.size();
    if (written_ + kLocalHeaderSize + name.size() + data + directory > kMaxArchiveBytes)
        return false;

    std::vector<std::uint8_t> header;
    header.reserve(kLocalHeaderSize + name.size());
    Put32(header, kLocalHeaderSignature);
    PutCommon(header, entry.method, dosTime_, dosDate_, entry.crc, entry.compressedSize, entry.size, name.size());
    header.insert(header.end(), name.begin(), name.end());
    std::copy(header.begin(), header.end(), buffer_.begin());

    output_(buffer_);
    if (entry.method == kStored)
        output_(bytes);
    written_ += kLocalHeaderSize + name.size() + data;
    entries_.push_back(std::move(entry));
    buffer_.clear();
    buffer_.shrink_to_fit();
    return true;
}

void ZipWriter::Finish()
{
    std::vector<std::uint8_t> directory;
    for (const Entry& entry : entries_) {
        Put32(directory, kCentralHeaderSignature);
        Put16(directory, kVersion); // made by: MS-DOS attributes, version 2.0
        PutCommon(directory, entry.method, dosTime_, dosDate_, entry.crc, entry.compressedSize, entry.size,
                  entry.name.size());
        Put16(directory, 0); // comment length
        Put16(directory, 0); // disk number
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, entry.offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    const auto count = static_cast<std::uint16_t>(entries_.size());
    const std::size_t directorySize = directory.size();
    Put32(directory, kEndSignature);
    Put16(directory, 0); // this disk
    Put16(directory, 0); // the directory's disk
    Put16(directory, count);
    Put16(directory, count);
    Put32(directory, static_cast<std::uint32_t>(directorySize));
    Put32(directory, static_cast<std::uint32_t>(written_));
    Put16(directory, 0); // comment length
    output_(directory);
    written_ += directory.size();
}

} // namespace korvane::web
