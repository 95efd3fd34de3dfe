#include "platform/live_temporaries.hpp"

#include "platform/live_temporaries_system.hpp"

#include <atomic>

namespace korvane::platform {

namespace {

// More files than the program ever has open at once. A temporary that finds
// no free slot is simply not removed on a signal.
constexpr int kSlots = 64;

// Each slot holds the path of one live temporary, or nothing. The handler
// only reads these and removes files, both safe inside a signal handler.
std::atomic<const char*> g_live[kSlots];
// A slot the handler has emptied: it is never used again, as the process is
// ending.
const char kRemoved[] = "";
// Handlers running now (on Windows, on a thread of their own).
std::atomic<int> g_removing{0};

static_assert(std::atomic<const char*>::is_always_lock_free, "the handler may not wait for a lock");

} // namespace

void live::RemoveAll() noexcept
{
    ++g_removing;
    for (std::atomic<const char*>& slot : g_live) {
        const char* path = slot.exchange(kRemoved);
        if (path != nullptr && path != kRemoved)
            RemoveFile(path);
    }
    --g_removing;
}

void LiveTemporary::Register(const char* path)
{
    Unregister();
    live::InstallHandlerOnce();
    for (int i = 0; i < kSlots; ++i) {
        const char* expected = nullptr;
        if (g_live[i].compare_exchange_strong(expected, path)) {
            slot_ = i;
            return;
        }
    }
}

void LiveTemporary::Unregister()
{
    if (slot_ < 0)
        return;
    std::atomic<const char*>& slot = g_live[slot_];
    slot_ = -1;
    const char* path = slot.load();
    if (path != kRemoved && slot.compare_exchange_strong(path, nullptr))
        return;
    // A handler took the path and may be using it: the text must outlive
    // that. The process is ending; on POSIX the handler ran on this thread
    // and ended it, so only Windows ever waits here.
    while (g_removing.load() != 0)
        live::PauseForHandler();
}

} // namespace korvane::platform
