/*
 * Ties the lifetime of a platform handle to a C++ object. The template holds the ownership logic,
 * while a traits struct supplies the empty value, the validity test and the closing call for one
 * kind of handle. Destruction, move assignment and Receive all go through Reset, so a valid handle
 * is closed before its place is reused.
 */
#pragma once
// Move-only owners for platform handles. Copying is deleted, so a handle
// can never be closed twice; null and INVALID_HANDLE_VALUE both count as empty.

#include <windows.h>

#include <utility>

template <typename Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle h) : handle_(h) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        // Release empties the source first, so its destructor has nothing left to close.
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    bool IsValid() const { return Traits::IsValid(handle_); }
    explicit operator bool() const { return IsValid(); }
    // The caller takes over closing the returned handle.
    Handle Release() { return std::exchange(handle_, Traits::Empty()); }
    // Closes the current handle. Returns false when the close itself failed.
    bool Reset(Handle h = Traits::Empty()) {
        bool ok = true;
        // The old handle is closed before the new one is stored, so h must not be the handle
        // already held. The new one is stored even when the close fails.
        if (Traits::IsValid(handle_)) ok = Traits::Close(handle_);
        handle_ = h;
        return ok;
    }
    // For calls that hand back a handle through a pointer.
    Handle* Receive() {
        // The callee overwrites the field directly, so a handle still held here would leak without
        // this.
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Empty();
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    // Both values are tested because CreateFileW reports failure with INVALID_HANDLE_VALUE and
    // CreateMutexW with null.
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static bool Close(Handle h) { return CloseHandle(h) != 0; }
};

struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    // Search handles need FindClose; CloseHandle does not fit them.
    static bool Close(Handle h) { return FindClose(h) != 0; }
};

struct RegKeyTraits {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    // RegCloseKey returns an error code, where zero is success, unlike the BOOL of CloseHandle.
    static bool Close(Handle h) { return RegCloseKey(h) == ERROR_SUCCESS; }
};

struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static bool Close(Handle h) { return DeleteObject(h) != 0; }
};

struct GlobalMemoryTraits {
    using Handle = HGLOBAL;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    // GlobalFree returns null on success and the handle itself on failure.
    static bool Close(Handle h) { return GlobalFree(h) == nullptr; }
};

using KernelHandle = ScopedHandle<KernelHandleTraits>;  // files, mutexes, processes
using FindHandle = ScopedHandle<FindHandleTraits>;
using RegKey = ScopedHandle<RegKeyTraits>;
using GdiObject = ScopedHandle<GdiObjectTraits>;
using GlobalMemory = ScopedHandle<GlobalMemoryTraits>;
