// Live temporaries on POSIX systems: SIGINT, SIGTERM and SIGHUP remove them
// and then end the process as the signal would have.

#include "platform/live_temporaries.hpp"

#include "platform/live_temporaries_system.hpp"

#include <signal.h>
#include <unistd.h>

namespace korvane::platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnEndingSignal(int signal)
{
    live::EndBySignal(signal);
}

} // namespace

void live::EndBySignal(int signal) noexcept
{
    live::RemoveAll();
    // The signal is held while its handler runs and is delivered, with its
    // default action, when the handler returns.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}

void live::RemoveFile(const char* path) noexcept
{
    ::unlink(path);
}

void live::InstallHandlerOnce()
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

void live::PauseForHandler()
{
    // The handler runs on the thread it interrupts and ends the process.
}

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

} // namespace korvane::platform
