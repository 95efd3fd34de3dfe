#pragma once
// Memory for picture-sized blocks: the record's blocks and the converters'
// working buffers. Two things make large blocks cheap (block_memory_posix.cpp
// says why each matters): they are taken in the system's large pages, and
// while a BlockReuse lives, a block that is given back is kept and handed out
// again to the next request of the same size. The convert command keeps one
// alive around its converters, since each of them loads the same source anew
// and makes working buffers of the same sizes.

#include <cstddef>
#include <cstdint>

namespace korvane::platform {

// What a new block holds: zero bytes, or whatever it held (for a block that
// its user fills completely before reading it).
enum class Fill { kZero, kAny };

// Returns `bytes` bytes (at least one), or nullptr when the memory cannot be
// had. Give them back with FreeBlock and the same size.
std::uint8_t* AllocateBlock(std::size_t bytes, Fill fill);
void FreeBlock(std::uint8_t* memory, std::size_t bytes);

// For a run that makes and frees the same buffers over and over (an output
// file's 256 KiB buffer, a picture's rows, the run-length buffers, all below
// the size of the blocks above): asks the C heap to keep such buffers for the
// next use rather than give them back to the system each time. Nothing where
// the heap has no such setting.
void KeepBuffersInTheHeap();

// While at least one of these lives on a thread, large blocks that the thread
// gives back are kept for its reuse (a few of them); when the thread's last
// one goes, its kept blocks go back to the system. Each thread hands its kept
// blocks only to its own requests, so threads need not wait for each other.
class BlockReuse {
public:
    BlockReuse();
    ~BlockReuse();
    BlockReuse(const BlockReuse&) = delete;
    BlockReuse& operator=(const BlockReuse&) = delete;
};

} // namespace korvane::platform
