// The undo's dialog in this process, with the program's dialog templates
// and texts, over a history that holds the reading of one record until the
// test lets it go: the dialog opens at once and says it is checking, it
// answers while the record is read, and a refusal (a later run on the
// run's files, a record damaged inside) closes it and comes back to its
// caller; Cancel meanwhile closes it at once.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "base/Strings_win.h"
#include "engine/HistoryList.h"
#include "engine/RunHistory.h"
#include "res/resource.h"
#include "tests/ui/UiDriver_win.h"
#include "ui/ComparisonDialog_win.h"

namespace {

// Records in memory, the load of one held as it begins until Release.
class HeldHistory final : public RunHistory {
public:
    HeldHistory(MemoryHistory records, std::wstring held) : records_(std::move(records)), held_(std::move(held)) {}
    std::vector<std::wstring> Ids() override { return records_.Ids(); }
    std::vector<RecordStamp> Stamps() override { return records_.Stamps(); }
    RecordSummary Summarize(const std::wstring& id) override { return records_.Summarize(id); }
    StoredRecord Load(const std::wstring& id) override {
        if (id == held_) {
            std::unique_lock guard(lock_);
            reached_ = true;
            changed_.notify_all();
            changed_.wait(guard, [this] { return released_; });
        }
        return records_.Load(id);
    }
    bool WaitUntilHeld() {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(60), [this] { return reached_; });
    }
    void Release() {
        const std::lock_guard guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    MemoryHistory records_;
    std::wstring held_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

// A move of a.txt to x.txt from `source` to `target`, completed; `step`
// spells its one step line.
std::string MoveRecord(const std::wstring& source, const std::wstring& target, const std::string& step = "step\ta.txt\tx.txt") {
    return "Tallix journal\t4\nmode\tmove\nsource\t" + Utf8(source) + "\ntarget\t" + Utf8(target) +
           "\nfolders\ttwo\nfiles\t1\nsteps\t1\n" + step + "\nrun\ndone\t0\t1\t5\t0\t0\ncomplete\n";
}

class UndoCheckTest : public testing::Test {
protected:
    UndoCheckTest() {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
    }
    // Opens the undo of run 00000001 on a thread of its own, the reading of `held` held.
    HWND Open(MemoryHistory records, const std::wstring& held) {
        history.emplace(std::move(records), held);
        model = ReadHistory(*history);
        shown = std::thread([this] { result = ShowUndoDialog(nullptr, {*history, model, L"00000001"}, true, &report, &refused); });
        return WaitForProcessWindow(GetCurrentProcessId(), kComparisonTitle, L"#32770");
    }
    // A test that failed midway leaves nothing waiting.
    ~UndoCheckTest() override {
        if (history) history->Release();
        if (!shown.joinable()) return;
        if (HWND dialog = FindProcessWindow(GetCurrentProcessId(), kComparisonTitle, L"#32770")) PostClick(dialog, IDCANCEL);
        shown.join();
    }

    StoredSettings settings;
    std::optional<HeldHistory> history;
    HistoryModel model;
    std::thread shown;
    INT_PTR result = 0;
    RunReport report;
    UndoCheck refused;
};

// The dialog says it is checking and answers at once while the records are read.
void ExpectChecking(HWND dialog) {
    ASSERT_NE(dialog, nullptr);
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &answer), 0);
    EXPECT_EQ(WaitForControlText(dialog, IDC_COMPARISON_FILE, LoadStringText(IDS_CHECKING)), LoadStringText(IDS_CHECKING));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
}

}  // namespace

TEST_F(UndoCheckTest, ARefusalFoundWhileTheDialogAnswersClosesItAndComesBack) {
    // Folders that are not there are one by their spelling: nothing here touches files.
    const std::wstring src = L"C:\\S", mid = L"C:\\M", dst = L"C:\\D";
    struct Row {
        const char* what;
        std::string first;
        std::string second;
        std::wstring held;  // the record whose reading is held
        UndoRefusal refusal;
        std::wstring laterId;
        std::wstring damagedId;
    };
    const Row rows[] = {
        {"a later run took the run's files", MoveRecord(src, mid), MoveRecord(mid, dst, "step\tx.txt\ty.txt"), L"00000002",
         UndoRefusal::laterRun, L"00000002", L""},
        {"the run's record is damaged inside", MoveRecord(src, mid, "stap\ta.txt\tx.txt"), MoveRecord(src, dst), L"00000001",
         UndoRefusal::damaged, L"", L"00000001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryHistory records;
        records.texts[L"00000001"] = row.first;
        records.texts[L"00000002"] = row.second;
        const HWND dialog = Open(std::move(records), row.held);
        ASSERT_TRUE(history->WaitUntilHeld());
        ExpectChecking(dialog);
        history->Release();
        EXPECT_TRUE(WaitForWindowGone(dialog));
        shown.join();
        EXPECT_EQ(result, 2);
        EXPECT_EQ(refused.refusal, row.refusal);
        EXPECT_EQ(refused.laterId, row.laterId);
        EXPECT_EQ(refused.damagedId, row.damagedId);
        EXPECT_FALSE(refused.target.has_value());
    }
}

TEST_F(UndoCheckTest, CancelWhileTheRecordsAreReadClosesAtOnceAndRefusesNothing) {
    MemoryHistory records;
    records.texts[L"00000001"] = MoveRecord(L"C:\\S", L"C:\\M");
    records.texts[L"00000002"] = MoveRecord(L"C:\\M", L"C:\\D", "step\tx.txt\ty.txt");
    const HWND dialog = Open(std::move(records), L"00000002");
    ASSERT_TRUE(history->WaitUntilHeld());
    ExpectChecking(dialog);
    PostClick(dialog, IDCANCEL);
    // Gone while the reading is still held; the reading ends once let go.
    EXPECT_TRUE(WaitForWindowGone(dialog));
    history->Release();
    shown.join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(refused.refusal, UndoRefusal::none);
}
