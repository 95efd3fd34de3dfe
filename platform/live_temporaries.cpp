#include "platform/live_temporaries.hpp"

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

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

void RemoveLiveTemporaries() noexcept
{
    ++g_removing;
    for (std::atomic<const char*>& slot : g_live) {
        const char* path = slot.exchange(kRemoved);
        if (path != nullptr && path != kRemoved) {
#if defined(_WIN32)
            // The file is open with delete sharing: it goes when its handle closes.
            DeleteFileA(path);
#else
            ::unlink(path);
#endif
        }
    }
    --g_removing;
}

static_assert(std::atomic<const char*>::is_always_lock_free, "the handler may not wait for a lock");

#if defined(_WIN32)

BOOL WINAPI OnConsoleControl(DWORD)
{
    RemoveLiveTemporaries();
    // Not handled: the next handler, in the end the system's, ends the
    // process as this event always does (STATUS_CONTROL_C_EXIT for Ctrl-C).
    return FALSE;
}

void InstallHandlerOnce()
{
    static const bool installed = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
    (void)installed;
}

#else

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnEndingSignal(int signal)
{
    RemoveLiveTemporaries();
    // Ended by the signal itself, so that the parent sees the status it would
    // have seen: it is held while this handler runs and is delivered, with
    // its default action, when the handler returns.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}

void InstallHandlerOnce()
{
    static const bool installed = [] {
        for (int signal : kSignals) {
            // A signal that is ignored (nohup) or handled by someone else is
            // left as it is.
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
                current.sa_handler != SIG_DFL)
                continue;
            struct sigaction ours {};
            ours.sa_handler = OnEndingSignal;
            sigemptyset(&ours.sa_mask);
            for (int other : kSignals)
                sigaddset(&ours.sa_mask, other);
            ::sigaction(signal, &ours, nullptr);
        }
        return true;
    }();
    (void)installed;
}

#endif

} // namespace

void LiveTemporary::Register(const char* path)
{
    Unregister();
    InstallHandlerOnce();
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
    while (g_removing.load() != 0) {
#if defined(_WIN32)
        Sleep(1);
#endif
    }
}

#if defined(_WIN32)

SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

#else

SignalsHeld::SignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kSignals)
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &saved_);
}

SignalsHeld::~SignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

#endif

} // namespace korvane::platform
