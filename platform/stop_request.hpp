#pragma once
// A command that runs until the user stops it (korvane --watch) must finish
// the picture it is writing rather than die in the middle of it. While a
// StopRequest lives, SIGINT and SIGTERM (on Windows Ctrl-C and Ctrl-Break)
// no longer end the process: they only ask it to stop, and the command ends
// as it chooses once the files it is writing are complete. A second one ends
// the process at once, as it would have without this (live temporaries
// removed, the signal's own status), for a command that does not stop. SIGHUP
// and the console's closing still end the process.

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace korvane::platform {

class StopRequest {
public:
    StopRequest();  // from now on the signals ask to stop
    ~StopRequest(); // they end the process again
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Whether a stop was asked for. Safe on any thread. A wait for a file's
    // change on POSIX returns early when the signal comes.
    bool Requested() const;

#if !defined(_WIN32)
private:
    struct sigaction savedInt_ {};
    struct sigaction savedTerm_ {};
#endif
};

} // namespace korvane::platform
