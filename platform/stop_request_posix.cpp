// Stop requests on POSIX systems: SIGINT and SIGTERM set a flag; a second
// one ends the process as the live temporaries' handler would.

#include "platform/stop_request.hpp"

#include "platform/live_temporaries_system.hpp"

#include <atomic>
#include <utility>

namespace korvane::platform {

namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may not wait for a lock");

extern "C" void OnStopSignal(int signal)
{
    if (!g_requested.exchange(true))
        return;
    // Asked twice: end now, leaving no temporary behind, with the status the
    // signal gives.
    live::EndBySignal(signal);
}

} // namespace

StopRequest::StopRequest()
{
    g_requested = false;
    // Without SA_RESTART: a wait in progress returns at once with EINTR.
    struct sigaction ours {};
    ours.sa_handler = OnStopSignal;
    sigemptyset(&ours.sa_mask);
    sigaddset(&ours.sa_mask, SIGINT);
    sigaddset(&ours.sa_mask, SIGTERM);
    for (const auto& [signal, saved] : {std::pair{SIGINT, &savedInt_}, std::pair{SIGTERM, &savedTerm_}}) {
        // A signal that is ignored (a background job's SIGINT) stays ignored.
        if (::sigaction(signal, nullptr, saved) == 0 && (saved->sa_flags & SA_SIGINFO) == 0 &&
            saved->sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &ours, nullptr);
    }
}

StopRequest::~StopRequest()
{
    ::sigaction(SIGINT, &savedInt_, nullptr);
    ::sigaction(SIGTERM, &savedTerm_, nullptr);
}

bool StopRequest::Requested() const
{
    return g_requested.load();
}

} // namespace korvane::platform
