#pragma once
// Windows only: COM for the length of one use of the Windows Imaging
// Component, which the PNG reader and writer go through.

#include <windows.h>

#include <objbase.h>

namespace korvane::platform {

// COM in the multithreaded apartment: it needs no window (a single-threaded
// one makes a hidden window, for which Wine starts a desktop process, seconds
// a use). A thread whose COM is already set up otherwise keeps it, and it is
// not ended here.
class ComScope {
public:
    ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComScope()
    {
        if (initialised_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool initialised_;
};

} // namespace korvane::platform
