// Live temporaries on Windows: Ctrl-C, Ctrl-Break and the console's closing
// remove them (SetConsoleCtrlHandler), and the system then ends the process.

#include "platform/live_temporaries.hpp"

#include "platform/live_temporaries_system.hpp"

#include <windows.h>

namespace korvane::platform {

namespace {

BOOL WINAPI OnConsoleControl(DWORD)
{
    live::RemoveAll();
    // Not handled: the next handler, in the end the system's, ends the
    // process as this event always does (STATUS_CONTROL_C_EXIT for Ctrl-C).
    return FALSE;
}

} // namespace

void live::RemoveFile(const char* path) noexcept
{
    // The file is open with delete sharing: it goes when its handle closes.
    DeleteFileA(path);
}

void live::InstallHandlerOnce()
{
    static const bool installed = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
    (void)installed;
}

void live::PauseForHandler()
{
    // The handler runs on a thread of its own.
    Sleep(1);
}

SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

} // namespace korvane::platform
