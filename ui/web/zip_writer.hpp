#pragma once
// The download's zip: files added one at a time, each deflated by zlib (or,
// when large, stored) at once and handed on in pieces, so that no more than
// one file's bytes are held while the archive grows wherever the caller
// keeps it (the page keeps the pieces in a Blob).

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::web {

class ZipWriter {
public:
    // Takes the archive's next bytes, which live only for the call.
    using Output = std::function<void(std::span<const std::uint8_t> bytes)>;

    // Every file is stamped with `modified` (local time), as a file written
    // now would be.
    ZipWriter(Output output, std::time_t modified);

    // Adds `bytes` as the file `name` (UTF-8, no folder) at the archive's
    // root. Returns false, adding nothing, when the archive would pass what
    // a zip without its 64-bit extension holds (4 GiB, 65535 files) or
    // zlib fails.
    bool Add(std::string_view name, std::span<const std::uint8_t> bytes);

    // Ends the archive with its central directory. Nothing may be added after.
    void Finish();

    std::size_t FileCount() const { return entries_.size(); }

private:
    struct Entry {
        std::string name;
        std::uint16_t method = 0; // stored or deflated
        std::uint32_t crc = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0; // of its local header
    };

    Output output_;
    std::uint16_t dosTime_ = 0;
    std::uint16_t dosDate_ = 0;
    std::uint64_t written_ = 0; // the archive's bytes so far
    std::vector<Entry> entries_;
    std::vector<std::uint8_t> buffer_; // one file's header and deflated bytes
};

} // namespace korvane::web
