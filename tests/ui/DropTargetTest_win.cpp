// The drop target of a window in this process, dragged over by OLE's own
// drag loop: the effect it gives back is the cursor the user sees, so a
// refused drop must give none, and a taken one a link or a copy but never a
// move, after which the source would delete what it dragged.

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder_win.h"
#include "ui/DropTarget_win.h"

namespace {

// The count tells a drop that was delivered twice, or not at all, from one delivered once, which
// the choice alone would not show.
struct Taken {
    int count = 0;
    DropChoice choice;
};
// Global because the two callbacks below are plain functions with no parameter that could carry
// the test's state.
Taken taken;

// Ignores the point, so a single folder comes out as a source wherever over the window it is
// dropped.
DropChoice ChooseAnywhere(HWND, POINT, const std::vector<DroppedItem>& items) { return ChooseDrop(DropPlace::elsewhere, items); }
void Take(HWND, const DropChoice& choice) {
    ++taken.count;
    taken.choice = choice;
}

// Lays out a CF_HDROP block: the header, each path with its null, and one more null that ends the
// list. The paths "a" and "bc" make six wide characters, a 0 b c 0 0, so 12 bytes follow the
// header. The caller owns the block.
HGLOBAL DropBlock(const std::vector<std::wstring>& paths) {
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    DROPFILES header{};
    // The offset in bytes from the start of the block to the first name. With fWide unset the
    // names would be read as ANSI, and a name would end at the zero high byte of its first letter.
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof header + names.size() * sizeof(wchar_t));
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    return block;
}

// Files as a shell's drag carries them: CF_HDROP only.
class FileData final : public IDataObject {
public:
    explicit FileData(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // COM wants the out pointer nulled for an interface that is not supported.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // Asks QueryGetData, so that what is offered and what is delivered cannot differ.
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = DropBlock(paths_);
        // Null here makes the receiver the owner: ReleaseStgMedium frees the block. That is why
        // each call builds a new one.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // tymed is a mask of the media the caller can take, so the bit is tested rather than the
        // whole value.
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<std::wstring> paths_;
};

// Holds the drag over the window for a few of the loop's looks, noting the
// effect each shows, then drops.
class HeldDrag final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Looks at neither Escape nor the mouse buttons, since no button is held in a test: calls one
    // to four go on, the fifth drops.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override { return ++looks_ < 5 ? S_OK : DRAGDROP_S_DROP; }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
        // The effect is the one the target answered, already limited to what the source allows.
        shown.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> shown;

private:
    int looks_ = 0;
};

TEST(DropTarget, ShowsAndGivesALinkOrACopyForWhatItTakesAndNothingForTheRest) {
    ScratchFolder scratch;
    const std::wstring folder = scratch.MakeDir(L"Fotos");
    scratch.WriteFile(L"photo.jpg", "x");
    scratch.WriteFile(L"Import.tallix", "Tallix setup 1\r\n");
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const struct {
        const char* what;
        std::vector<std::wstring> paths;
        DWORD allowed;
        DWORD effect;
        DropKind kind;
    } cases[] = {
        {"a folder is linked", {folder}, all, DROPEFFECT_LINK, DropKind::source},
        {"or copied where the source offers no link", {folder}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, DropKind::source},
        {"never moved", {folder}, DROPEFFECT_MOVE, DROPEFFECT_NONE, DropKind::refuse},
        {"a setup is taken", {scratch.Sub(L"Import.tallix")}, all, DROPEFFECT_LINK, DropKind::setup},
        {"a plain file is refused", {scratch.Sub(L"photo.jpg")}, all, DROPEFFECT_NONE, DropKind::refuse},
        {"and so are two folders", {folder, folder}, all, DROPEFFECT_NONE, DropKind::refuse},
    };

    // A window of its own class: a static control is transparent to the
    // point's hit test, so no drag would come over it.
    WNDCLASSW kind{};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"TallixDropTest";
    RegisterClassW(&kind);
    // OLE looks for the target under the cursor, so the window has to be visible and above the
    // others.
    HWND window = CreateWindowExW(WS_EX_TOPMOST, kind.lpszClassName, L"drop here", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    AcceptDrops(window, ChooseAnywhere, Take);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused drop never reaches Take, so the kind compared below is then the one a fresh
        // DropChoice holds.
        taken = {};
        // The middle of the window: 100 + 300 / 2 and 100 + 200 / 2.
        SetCursorPos(250, 200);
        FileData data(c.paths);
        HeldDrag drag;
        // A value no row expects, so an effect that was never written fails the check.
        DWORD effect = 0xFFFF;
        // Returns only when the drag is over, so the data and the source can live on the stack.
        DoDragDrop(&data, &drag, c.allowed, &effect);
        // With nothing noted, the loop below would check nothing and pass.
        ASSERT_FALSE(drag.shown.empty()) << "the drag never came over the window";
        for (DWORD shown : drag.shown) EXPECT_EQ(shown, c.effect);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(taken.count, c.kind == DropKind::refuse ? 0 : 1);
        EXPECT_EQ(taken.choice.kind, c.kind);
    }
    // OLE holds the target by its window, so it is revoked while the window still exists.
    RevokeDrops(window);
    DestroyWindow(window);
}

}  // namespace
