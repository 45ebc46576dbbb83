// The comparison dialog's check on its own thread, without a window: its
// report is the preflight's, it says once that it ended, and a dialog left
// during the check stops it without asking the folder name by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "tests/support/FakeFileSystem.h"
#include "tests/support/ForwardingFileSystem.h"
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

// The fake file system, with a stop raised once its listings have handed
// out `entries` entries.
class StopDuringListing final : public ForwardingFileSystem {
public:
    StopDuringListing(FakeFileSystem& fs, std::atomic<bool>& stop, int entries)
        : ForwardingFileSystem(fs), stop_(stop), left_(entries) {}
    int Visited() const { return visited_; }

    using FileSystem::List;
    bool List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) override {
        Counting counting(*this, visitor);
        return ForwardingFileSystem::List(folder, names, counting);
    }

private:
    class Counting final : public ListingVisitor {
    public:
        Counting(StopDuringListing& owner, ListingVisitor& inner) : owner_(owner), inner_(inner) {}
        bool Visit(const FoundFile& file) override {
            ++owner_.visited_;
            if (--owner_.left_ == 0) owner_.stop_.store(true);
            return inner_.Visit(file);
        }

    private:
        StopDuringListing& owner_;
        ListingVisitor& inner_;
    };

    std::atomic<bool>& stop_;
    int left_;
    int visited_ = 0;
};

// Stopped a few entries into the source's listing: the check lists no
// further, marks nothing from the half-read folders, asks for no name on
// its own, and says that it stopped rather than that all is well.
TEST(PreflightCheck, AStopDuringTheListingEndsTheCheckAndSaysSo) {
    FakeFileSystem fake;
    const Plan plan = PlanWithATakenName(fake, 2000);
    std::atomic<bool> stop{false};
    StopDuringListing fs(fake, stop, 3);
    const PreflightReport report = Preflight(plan, fs, SourceCheck::list, &stop);
    EXPECT_TRUE(report.stopped);
    EXPECT_FALSE(report.Ok());
    EXPECT_EQ(report.count, 0u);
    EXPECT_EQ(std::count(report.conflicts.begin(), report.conflicts.end(), ConflictKind::none),
              static_cast<std::ptrdiff_t>(plan.pairs.size()));
    EXPECT_EQ(fake.Calls(FakeOperation::attributes), 0);
    // The source's three, and the one the target's listing ends at.
    EXPECT_EQ(fs.Visited(), 4);

    // Unstopped, the same plan is checked whole.
    const PreflightReport whole = Preflight(plan, fake, SourceCheck::list);
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.count, 1u);
    EXPECT_EQ(whole.first, 1u);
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
