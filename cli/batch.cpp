#include "cli/batch.hpp"

#include "convert/convert_command.hpp"
#include "platform/block_memory.hpp"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace korvane::cli {

int DefaultJobs()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void ConvertPictures(const std::vector<Picture>& pictures, const ConversionRequest& kinds, int jobs, RunReport& report)
{
    // A run of many pictures makes and frees the same buffers over and over.
    platform::KeepBuffersInTheHeap();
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
