// The comparison dialog's check on its own thread, without a window: its
// report is the preflight's, it says once that it ended, and a dialog left
// during the check stops it without asking the folder name by name.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "tests/support/FakeFileSystem.h"
#include "engine/PreflightCheck.h"

namespace {

// C:\Src holds f0..f(n-1).txt; the plan moves them to C:\Dst, where the
// second new name is taken.
Plan PlanWithATakenName(FakeFileSystem& fs, int files) {
    Plan plan;
    plan.sourceDirectory = L"C:\\Src";
    plan.targetDirectory = L"C:\\Dst";
    plan.copyFiles = false;
    for (int i = 0; i < files; ++i) {
        const std::wstring name = L"f" + std::to_wstring(i) + L".txt";
        fs.AddFile(L"C:\\Src\\" + name);
        plan.pairs.push_back({name, L"n" + std::to_wstring(i) + L".txt"});
    }
    fs.AddFile(L"C:\\Dst\\N1.TXT");
    return plan;
}

TEST(PreflightCheck, ReportsWhatThePreflightFindsAndSaysOnceThatItEnded) {
    FakeFileSystem fs;
    const Plan plan = PlanWithATakenName(fs, 3);
    std::atomic<int> calls{0};
    {
        PreflightCheck check(plan, fs, SourceCheck::asPlanned, [&] { ++calls; });
        ASSERT_TRUE(check.WaitFor(std::chrono::seconds(30)));
        EXPECT_EQ(check.Report().conflicts, (std::vector<ConflictKind>{ConflictKind::none, ConflictKind::targetExists, ConflictKind::none}));
        EXPECT_EQ(check.Report().first, 1u);
    }
    EXPECT_EQ(calls.load(), 1);
}

TEST(PreflightCheck, AStoppedCheckAsksNoNameOnItsOwn) {
    FakeFileSystem fs;
    const Plan plan = PlanWithATakenName(fs, 2000);
    // Stopped before it lists: the unfinished listings must not send it
    // asking for each name instead.
    const std::atomic<bool> stop{true};
    Preflight(plan, fs, SourceCheck::list, &stop);
    EXPECT_EQ(fs.Calls(FakeOperation::attributes), 0);

    // Left while it works: the check ends and still says so.
    std::atomic<int> calls{0};
    { PreflightCheck check(plan, fs, SourceCheck::list, [&] { ++calls; }); }
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(fs.Calls(FakeOperation::attributes), 0);
}

}  // namespace
