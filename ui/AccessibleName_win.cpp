/*
 * Gives a control a name that assistive software such as a screen reader can ask for.
 * GiveAccessibleName subclasses the control and keeps the string id as the subclass's reference
 * data. When WM_GETOBJECT asks for the client object, NamedControlProc wraps the platform's
 * standard object in a NamedAccessible and returns that to the asker. If any step before that
 * fails, the message takes its normal way and the control answers as it would without the
 * subclass.
 */
#include "ui/AccessibleName_win.h"

#include <commctrl.h>
#include <oleacc.h>

#include <new>

#include "base/Strings_win.h"

namespace {

// Interface ids through __uuidof throughout: oleacc exports IID_IAccessible
// as data, which the static mingw link resolves to its import thunk instead.
constexpr UINT_PTR kSubclassId = 0x4E414D45;  // any number unique to this subclass
using NameText = FixedText<128>;

// The platform's own accessible object for the control, with only the name
// replaced; every other question goes to the platform's object unchanged.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to `standard` without an AddRef; the destructor gives it
    // back. The text is loaded once here, so each object keeps the name it was made with.
    NamedAccessible(IAccessible* standard, UINT nameId) : standard_(standard) { LoadText(nameId, name_); }
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // The three interfaces this class implements must lead to this object and not to the
        // wrapped one, or the client would be given the platform's name. The reference added here
        // is the client's to release.
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // Anything else (IEnumVARIANT, IOleWindow, ...) is the platform's.
        return standard_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied to `left` because references_ no longer exists once the object has
        // deleted itself.
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        // Only the control itself, VT_I4 with CHILDID_SELF (0), gets the replaced name. A child id
        // of 3, or a name that came out empty, goes to the platform's object.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF || name_.IsEmpty()) return standard_->get_accName(child, name);
        *name = SysAllocString(name_.Data());
        // The caller owns the string and frees it. Since the text is not null here, a null result
        // means that memory ran out.
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    // IAccessible and IDispatch are purely abstract, so the class needs an override for each of
    // their methods even where it has nothing to add.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* error, UINT* argument) override {
        return standard_->Invoke(id, iid, locale, flags, params, result, error, argument);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override { return standard_->get_accChild(child, out); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return standard_->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return standard_->get_accRole(child, role); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override { return standard_->get_accState(child, state); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return standard_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override { return standard_->get_accSelection(children); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* width, long* height, VARIANT child) override {
        return standard_->accLocation(x, y, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override { return standard_->accHitTest(x, y, child); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    // This reaches the platform's object alone: as long as name_ is not empty, get_accName goes on
    // answering with name_ for the control itself.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override { return standard_->put_accValue(child, value); }

private:
    // Private, so that an object can end only through Release and cannot be placed on the stack.
    ~NamedAccessible() { standard_->Release(); }

    // Starts at 1 for the creator, so NamedControlProc owes one Release after handing the object
    // over.
    LONG references_ = 1;
    IAccessible* standard_;
    NameText name_;
};

LRESULT CALLBACK NamedControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR nameId) {
    // The object id is a signed 32-bit number, and OBJID_CLIENT is negative (-4). In a 64-bit
    // process lParam may hold it without the sign extended, as 0xFFFFFFFC, and the cast makes both
    // forms compare equal.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard)))) {
            // The nothrow form turns lack of memory into a null pointer, as an exception must not
            // leave a window procedure.
            auto* named = new (std::nothrow) NamedAccessible(standard, static_cast<UINT>(nameId));
            if (!named) {
                // No wrapper was built to take over this reference, so it is released here before
                // the default handling goes on.
                standard->Release();
            } else {
                // LresultFromObject takes the references it needs for the client, so the Release
                // below drops only the creator's. Had it failed, that Release would bring the
                // count to 0 and free the wrapper and, through its destructor, the platform's
                // object.
                const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
                named->Release();
                return result;
            }
        }
    }
    // The subclass has to be removed before the window is gone, and this is the last message the
    // control gets. The control's own procedure still receives it through the call below.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(control, NamedControlProc, kSubclassId);
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void GiveAccessibleName(HWND control, UINT nameId) {
    // A null control is skipped, so the result of a failed lookup can be passed in. A second call
    // for the same control replaces the string id instead of adding another subclass, because
    // procedure and subclass id are the same. The call must come from the thread that owns the
    // control.
    if (control) SetWindowSubclass(control, NamedControlProc, kSubclassId, nameId);
}
