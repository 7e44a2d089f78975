// A kernel handle closed by `close` when the object goes, for handles whose
// "none" is INVALID_HANDLE_VALUE (files, searches). Shared by the installer
// plug-in and the image files of psrun and the editor.
#pragma once

#include <windows.h>

template <BOOL(WINAPI* close)(HANDLE)>
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) close(handle_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

using FindHandle = ScopedHandle<FindClose>;
using FileHandle = ScopedHandle<CloseHandle>;
