#pragma once
// Between live_temporaries.cpp, which keeps the paths of the live temporaries,
// and each system's file, which removes them when the process is ended from
// outside.

namespace korvane::platform::live {

// Removes every registered temporary. Safe inside a signal handler: it only
// reads atomics and calls RemoveFile.
void RemoveAll() noexcept;

// Each system's own:

// Removes the file `path` names; safe inside a signal handler.
void RemoveFile(const char* path) noexcept;
// Sets up, on its first call, what calls RemoveAll when the process is ended
// from outside.
void InstallHandlerOnce();
// Lets a handler that runs on a thread of its own go on meanwhile; nothing
// where handlers run on the thread they interrupt.
void PauseForHandler();

// POSIX only, inside the handler of `signal`: removes every registered
// temporary, then ends the process by the signal itself, so that the parent
// sees the status it would have seen.
void EndBySignal(int signal) noexcept;

} // namespace korvane::platform::live
