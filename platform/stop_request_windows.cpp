// Stop requests on Windows: a console handler takes Ctrl-C and Ctrl-Break
// and sets a flag; the second is passed on to the live temporaries' handler
// and the system's, which end the process.

#include "platform/stop_request.hpp"

#include "platform/live_temporaries_system.hpp"

#include <windows.h>

#include <atomic>

namespace korvane::platform {

namespace {

std::atomic<bool> g_requested{false};

BOOL WINAPI OnConsoleControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE; // the console closing, the user logging off: end as always
    // Handled the first time; not handled (the process ends) the second.
    return g_requested.exchange(true) ? FALSE : TRUE;
}

} // namespace

StopRequest::StopRequest()
{
    g_requested = false;
    // Handlers run from the last added to the first: the live temporaries'
    // handler, added first, runs only when this one passes an event on.
    live::InstallHandlerOnce();
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopRequest::~StopRequest()
{
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool StopRequest::Requested() const
{
    return g_requested.load();
}

} // namespace korvane::platform
