// korvane_write_child WAY TARGET MIB: writes MIB mebibytes to TARGET through
// an OutputFile made the WAY given ("unnamed" or "named"). After each
// mebibyte it prints its count on stdout and waits for a byte on stdin (not
// at the end of its input), so that a test can end it at a chosen point of
// the write, however busy the machine. Mebibyte i (from 0) holds the byte
// i + 1 throughout. Exits 0 when the file was committed, 1 when not, 2 on a
// usage error.

#include "platform/output_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string way = argv[1];
    if (way != "unnamed" && way != "named")
        return 2;
    const long mebibytes = std::strtol(argv[3], nullptr, 10);

    korvane::platform::OutputFile out;
    if (!out.Open(argv[2], {.namedTemporary = way == "named"}))
        return 1;
    std::vector<std::uint8_t> block(std::size_t{1} << 20);
    for (long i = 0; i < mebibytes; ++i) {
        block.assign(block.size(), static_cast<std::uint8_t>(i + 1));
        out.Write(block.data(), block.size()); // past the buffer's size: in the file at once
        std::printf("%ld\n", i + 1);
        std::fflush(stdout);
        (void)std::getchar();
    }
    return out.Commit() ? 0 : 1;
}
