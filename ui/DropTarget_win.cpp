/*
 * Takes drops from OLE and from WM_DROPFILES through the same steps: the dropped names become
 * DroppedItem entries, the chooser turns them and a screen point into a choice, and a refused
 * choice never reaches the taker. For OLE the items are read when the drag enters and kept for the
 * moves, then read again at the drop. The registered DropTarget lives as long as its reference
 * count.
 */
#include "ui/DropTarget_win.h"

#include <ole2.h>
#include <shellapi.h>

#include <atomic>

#include "fs/FileSystem_win.h"

namespace {

std::vector<DroppedItem> DroppedItems(HDROP drop) {
    std::vector<DroppedItem> items;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length comes back without the terminating null, so one is added for it and the
        // resize takes it off again: 8 characters need a buffer of 9.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        std::uint32_t attributes = 0;
        // A path whose attributes cannot be read counts as no folder.
        const bool folder = PlatformFileSystem().GetAttributes(path.c_str(), attributes) && (attributes & kAttributeDirectory);
        items.push_back({std::move(path), folder});
    }
    return items;
}

std::vector<DroppedItem> DroppedItems(IDataObject* data) {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    // A drag that carries no file names, such as marked text, ends here with an empty list.
    if (!data || FAILED(data->GetData(&format, &medium))) return {};
    std::vector<DroppedItem> items = DroppedItems(static_cast<HDROP>(medium.hGlobal));
    ReleaseStgMedium(&medium);
    return items;
}

// A drop taken is a link to the dropped item, or a copy where the source
// offers no link; never a move, after which the source would delete what
// it believes moved.
DWORD EffectOf(const DropChoice& choice, DWORD allowed) {
    if (choice.kind == DropKind::refuse) return DROPEFFECT_NONE;
    if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
    if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    // With copy and move offered the answer is copy; with move alone it is none, and the drop is
    // not taken.
    return DROPEFFECT_NONE;
}

class DropTarget final : public IDropTarget {
public:
    DropTarget(HWND window, DropChooser choose, DropTaker take) : window_(window), choose_(choose), take_(take) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL at, DWORD* effect) override {
        // DragOver is handed no data object, so the items are kept from here; the disk is not
        // asked again at every move.
        items_ = DroppedItems(data);
        return DragOver(0, at, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL at, DWORD* effect) override {
        // On entry *effect holds what the source allows, on return the one effect chosen.
        if (effect) *effect = EffectOf(choose_(window_, {at.x, at.y}, items_), *effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        items_.clear();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL at, DWORD* effect) override {
        const DropChoice choice = choose_(window_, {at.x, at.y}, DroppedItems(data));
        items_.clear();
        const DWORD taken = EffectOf(choice, effect ? *effect : DROPEFFECT_LINK);
        if (effect) *effect = taken;
        if (taken != DROPEFFECT_NONE) take_(window_, choice);
        return S_OK;
    }

private:
    HWND window_;
    DropChooser choose_;
    DropTaker take_;
    std::vector<DroppedItem> items_;  // of the drag over the window now
    // Starts at 1 for the creator, which AcceptDrops gives up.
    std::atomic<ULONG> references_{1};
};

}  // namespace

void AcceptDrops(HWND window, DropChooser choose, DropTaker take) {
    // Once per thread, kept until the process ends, as the folder picker does.
    static const HRESULT initialised = OleInitialize(nullptr);
    (void)initialised;
    auto* target = new DropTarget(window, choose, take);
    RegisterDragDrop(window, target);  // holds its own reference
    // If the registration failed, this was the only reference and the object is deleted here.
    target->Release();
    DragAcceptFiles(window, TRUE);
}

void RevokeDrops(HWND window) {
    RevokeDragDrop(window);
    DragAcceptFiles(window, FALSE);
}

void TakeDropFiles(HWND window, HDROP drop, DropChooser choose, DropTaker take) {
    POINT at{};
    DragQueryPoint(drop, &at);
    // DragQueryPoint gives client coordinates, while the chooser expects screen ones as in
    // DragOver.
    ClientToScreen(window, &at);
    const DropChoice choice = choose(window, at, DroppedItems(drop));
    // Frees the names; the choice made above holds its own copy of the path.
    DragFinish(drop);
    if (choice.kind != DropKind::refuse) take(window, choice);
}
