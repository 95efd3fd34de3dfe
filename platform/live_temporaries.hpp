#pragma once
// Named temporary files that must not outlive the process. While one is
// registered, SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and
// the console's closing) remove it before the process ends as the signal
// would have ended it. What no process can catch (SIGKILL, a power cut) is
// left to unnamed files where the system has them (see OutputFile).

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace korvane::platform {

class LiveTemporary {
public:
    LiveTemporary() = default;
    ~LiveTemporary() { Unregister(); }
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;

    // From now until Unregister, `path` is removed if the process is ended by
    // one of those signals. The text must stay as it is until then: the
    // handler uses it as it stands, since it may not allocate.
    void Register(const char* path);
    // Call once the file is renamed or removed, before its text changes.
    void Unregister();

private:
    int slot_ = -1;
};

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime, so that none comes
// between making a temporary file and registering it; a signal that arrives
// meanwhile is delivered at the end. Does nothing on Windows, where the
// handler runs on a thread of its own and a file is removed by its handle.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

#if !defined(_WIN32)
private:
    sigset_t saved_{};
#endif
};

} // namespace korvane::platform
