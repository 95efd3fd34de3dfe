#include "cli/batch.hpp"

#include "convert/convert_command.hpp"
#include "platform/block_memory.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane::cli {

namespace {

// A run of many pictures makes and frees the same buffers over and over: an
// output file's 256 KiB buffer, a picture's rows, the run-length buffers, all
// below the size of the blocks that block_memory maps itself. By default
// glibc maps buffers from 128 KiB on afresh and gives the top of its heap
// back after each file, so every file faults the same pages in again
// (14000 faults for 400 small pictures, a quarter of the run's CPU time on
// a virtual machine). Kept in the heap, they are faulted in once.
void KeepBuffersInTheHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace

int DefaultJobs()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ConvertPictures(const std::vector<Picture>& pictures, const ConversionRequest& kinds, int jobs, RunReport& report)
{
    KeepBuffersInTheHeap();
    // No output of any picture may replace an input of the run: every
    // picture's request knows them all.
    ConversionRequest base = kinds;
    std::vector<std::string> sources;
    sources.reserve(pictures.size());
    for (const Picture& picture : pictures)
        sources.push_back(picture.path);
    base.inputs = platform::FileSet(sources);

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Pictures of one size, as a folder of sprites mostly is, reuse the
        // blocks of the picture before them on the same thread.
        const platform::BlockReuse reuse;
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            ConversionRequest request = base;
            request.m_strBmpPath = pictures[i].path;
            request.m_strBaseName = pictures[i].baseName;
            PictureSink sink;
            const ConvertOutcome outcome = RunConverters(request, sink);
            report.Finished(i, pictures[i].path, sink.Take(), !outcome.AllSucceeded());
        }
    };

    const std::size_t threads = std::min(static_cast<std::size_t>(std::max(jobs, 1)), pictures.size());
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        // A system that gives no more threads gets the work done by fewer.
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace korvane::cli
