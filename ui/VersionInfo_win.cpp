#include "ui/VersionInfo_win.h"

#include "base/ScopedHandle_win.h"

namespace {

// A file's whole version block, in moveable global memory locked for as
// long as the block lives. Empty when the file has none or no memory was left.
class VersionBlock {
public:
    explicit VersionBlock(const wchar_t* filePath) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(filePath, &ignored);
        if (size == 0) return;
        memory_.Reset(GlobalAlloc(GMEM_MOVEABLE, size));
        if (!memory_) return;
        data_ = GlobalLock(memory_.Get());
        if (!data_) return;
        if (!GetFileVersionInfoW(filePath, 0, size, data_)) Unlock();
    }
    ~VersionBlock() { Unlock(); }
    VersionBlock(const VersionBlock&) = delete;
    VersionBlock& operator=(const VersionBlock&) = delete;

    // The value under `name`, or null when the query fails or finds nothing.
    // `length` is in bytes for binary values and in characters for strings.
    const void* Query(const wchar_t* name, UINT& length) const {
        length = 0;
        if (!data_) return nullptr;
        void* value = nullptr;
        if (!VerQueryValueW(data_, name, &value, &length) || length == 0) return nullptr;
        return value;
    }

private:
    void Unlock() {
        if (data_) GlobalUnlock(memory_.Get());
        data_ = nullptr;
    }

    GlobalMemory memory_;
    void* data_ = nullptr;
};

}  // namespace

PathText ModuleFilePath(HMODULE module) {
    PathText path;
    const DWORD n = GetModuleFileNameW(module, path.Buffer(), static_cast<DWORD>(PathText::kCapacity));
    if (n == 0 || n >= PathText::kCapacity) path.Clear();
    path.SealAfterWrite();
    return path;
}

PathText ReadVersionText(const wchar_t* filePath) {
    PathText result{kFallbackVersionText};
    const VersionBlock block(filePath);
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(block.Query(L"\\", length));
    if (fixed && length >= sizeof(VS_FIXEDFILEINFO)) {
        // Three 16-bit numbers always fit.
        if (!result.Format(L"%d.%d.%d", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                           HIWORD(fixed->dwFileVersionLS)))
            result = PathText{kFallbackVersionText};
    }
    return result;
}

PathText ReadLegalNotice(const wchar_t* filePath) {
    PathText result{kFallbackLegalNotice};
    const VersionBlock block(filePath);
    UINT length = 0;
    const auto* translation = static_cast<const WORD*>(block.Query(L"\\VarFileInfo\\Translation", length));
    if (!translation || length < 2 * sizeof(WORD)) return result;
    PathText name;
    if (!name.Format(L"StringFileInfo\\%04X%04X\\%s", translation[0], translation[1], L"LegalCopyright")) return result;
    if (const auto* notice = static_cast<const wchar_t*>(block.Query(name.Data(), length)))
        result.AssignCut({notice, BoundedLength(notice, length)});
    return result;
}
