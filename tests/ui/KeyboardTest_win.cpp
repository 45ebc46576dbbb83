// The main dialog by keyboard and for a screen reader, in the real Tallix.exe
// under Wine: the tab order, the arrow keys in the sort group and the name
// each control is read with, in the language of the run.

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

std::string Narrow(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Where a screen reader takes a control's name from.
enum class NameFrom { OwnText, LabelBefore, Accessible };

struct Control {
    int id;
    NameFrom from;
    const wchar_t* english;
    const wchar_t* german;
};

// Every tab stop in reading order, with the name it is read by.
const Control kTabOrder[] = {
    {IDC_SOURCE_PATH, NameFrom::LabelBefore, L"Source directory:", L"Quell-Verzeichnis:"},
    {IDC_BROWSE_SOURCE, NameFrom::Accessible, L"Choose the source directory", L"Quell-Verzeichnis wählen"},
    {IDC_SOURCE_TO_TARGET, NameFrom::Accessible, L"Source directory as target", L"Quell-Verzeichnis als Ziel"},
    {IDC_TARGET_TO_SOURCE, NameFrom::Accessible, L"Target directory as source", L"Ziel-Verzeichnis als Quelle"},
    {IDC_TARGET_PATH, NameFrom::LabelBefore, L"Target directory:", L"Ziel-Verzeichnis:"},
    {IDC_BROWSE_TARGET, NameFrom::Accessible, L"Choose the target directory", L"Ziel-Verzeichnis wählen"},
    {IDC_FILE_TYPE, NameFrom::LabelBefore, L"Data type:", L"Datentyp:"},
    {IDC_FILTER, NameFrom::LabelBefore, L"Filter:", L"Filter:"},
    {IDC_COPY_FILES, NameFrom::OwnText, L"Copy files (do not move)", L"Dateien kopieren (nicht verschieben)"},
    {IDC_BEGIN_TEXT, NameFrom::LabelBefore, L"Start / end:", L"Beginn/Ende:"},
    {IDC_END_TEXT, NameFrom::Accessible, L"End", L"Ende"},
    {IDC_COUNTER_PATTERN, NameFrom::LabelBefore, L"Name counter:", L"Namenszähler:"},
    {IDC_COUNTER_START, NameFrom::LabelBefore, L"Start with:", L"Beginn mit:"},
    {IDC_COUNTER_STEP, NameFrom::LabelBefore, L"Step:", L"Schritt:"},
    {IDC_CONTINUE_NUMBERING, NameFrom::OwnText, L"Continue after the last number in the target",
     L"Nach der letzten Nummer im Ziel weiterzählen"},
    {IDC_COUNT_PER_NAME, NameFrom::OwnText, L"Count each name on its own", L"Jeden Namen für sich zählen"},
    // The group's stop is its first button; Tab enters at the checked one.
    {IDC_SORT_NUMERIC, NameFrom::OwnText, L"Numeric", L"Numerisch"},
    {IDOK, NameFrom::OwnText, L"&Start Rename", L"&Start Rename"},
    {IDCANCEL, NameFrom::OwnText, L"&Abort", L"&Abbrechen"},
};

const wchar_t* Expected(const Control& c) { return RunsInGerman() ? c.german : c.english; }

std::wstring ClassOf(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return name;
}

// The name the control's accessible object gives, as a screen reader asks.
std::wstring AccessibleName(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))))
        return L"<no accessible object>";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring text = SUCCEEDED(object->get_accName(self, &name)) && name ? std::wstring(name) : L"<no name>";
    SysFreeString(name);
    object->Release();
    return text;
}

std::wstring NameOf(HWND control, NameFrom from) {
    switch (from) {
        case NameFrom::OwnText: return WindowText(control);
        case NameFrom::Accessible: return AccessibleName(control);
        case NameFrom::LabelBefore: {
            // The static directly before the control in tab order.
            HWND before = GetWindow(control, GW_HWNDPREV);
            if (!before || ClassOf(before) != L"Static" || !IsWindowVisible(before)) return L"<no label before>";
            return WindowText(before);
        }
    }
    return {};
}

// Tab and the arrows as the dialog's own loop receives them from the keyboard.
HWND PressKey(HWND dialog, WPARAM key) {
    HWND from = FocusedWindow(dialog);
    PostKey(from, key);
    WaitUntil([&] { return FocusedWindow(dialog) != from; }, 5000);
    return FocusedWindow(dialog);
}

class KeyboardTest : public testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        scratch.WriteFile(L"a.txt");
        // Files to find, so the start button is enabled and takes its stop.
        settings.SetSelection(scratch.Path(), scratch.Path());
        ASSERT_TRUE(tallix.Start());
    }
    void TearDown() override { CoUninitialize(); }

    ScratchFolder scratch;
    StoredSettings settings;
    RunningTallix tallix;
};

TEST_F(KeyboardTest, TabVisitsEveryControlInReadingOrderAndEachHasAName) {
    HWND focused = FocusedWindow(tallix.main);
    for (const Control& c : kTabOrder) {
        SCOPED_TRACE(c.id);
        HWND control = GetDlgItem(tallix.main, c.id);
        EXPECT_EQ(focused, control) << "focus on " << GetDlgCtrlID(focused);
        EXPECT_EQ(Narrow(NameOf(control, c.from)), Narrow(Expected(c)));
        focused = PressKey(tallix.main, VK_TAB);
    }
    // Round to the start again.
    EXPECT_EQ(focused, GetDlgItem(tallix.main, IDC_SOURCE_PATH));
    EXPECT_EQ(tallix.Exit(), 105u);
}

// Tab enters the sort group at the checked button; the arrows move within
// the group and choose as they go, round at its ends; Tab leaves it.
TEST_F(KeyboardTest, ArrowKeysMoveWithinTheSortGroup) {
    ASSERT_TRUE(IsButtonChecked(tallix.main, IDC_SORT_NUMERIC));
    SendMessageW(tallix.main, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(tallix.main, IDC_COUNT_PER_NAME)), TRUE);
    ASSERT_EQ(PressKey(tallix.main, VK_TAB), GetDlgItem(tallix.main, IDC_SORT_NUMERIC));

    struct Row {
        WPARAM key;
        int focused;
    };
    const Row rows[] = {{VK_DOWN, IDC_SORT_DATE}, {VK_DOWN, IDC_SORT_TAKEN}, {VK_DOWN, IDC_SORT_ALPHA},
                        {VK_UP, IDC_SORT_TAKEN},  {VK_UP, IDC_SORT_DATE},    {VK_UP, IDC_SORT_NUMERIC}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.focused);
        EXPECT_EQ(PressKey(tallix.main, row.key), GetDlgItem(tallix.main, row.focused));
        EXPECT_TRUE(WaitUntil([&] { return IsButtonChecked(tallix.main, row.focused); }, 5000));
    }
    EXPECT_EQ(PressKey(tallix.main, VK_TAB), GetDlgItem(tallix.main, IDOK));
    EXPECT_EQ(tallix.Exit(), 105u);
}

}  // namespace
