// Measures Tallix against the bare Win32 calls on the same files in the same
// run: building the plan (by date taken too, with the photos' capture times
// read), moving and copying (journalled, and with the comparison dialog's
// progress against without), start-up, the main dialog's edits, the
// comparison list and peak memory. Usage:
//   TallixBench [--sizes 1000,10000,100000]
//               [--only plan,taken,run,progress,undo,history,startup,tlx,edits,start,comparison,memory]
//               [--sample-root DIR] [--run-limit 10000] [--csv FILE]
// The samples ROOT\<n>\src, ROOT\<n>\full and (up to 10,000 files)
// ROOT\<n>\jpg are written by scripts/bench.
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/ScopedHandle_win.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "engine/Plan.h"
#include "engine/RenameOptions.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/BackgroundTask.h"
#include "engine/Undo.h"
#include "engine/SortOrders.h"
#include "engine/SourceListing.h"
#include "engine/TakenTimes.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/support/TallixProcess_win.h"
#include "ui/ComparisonDialog_win.h"
#include "engine/RunWorker.h"
#include "ui/WindowPoster_win.h"

namespace {

constexpr wchar_t kBareTitle[] = L"Bare Dialog";
constexpr wchar_t kBareComparisonTitle[] = L"Bare Comparison";
constexpr int kBareListId = 100;
constexpr wchar_t kMainTitle[] = L"Tallix Files";
constexpr wchar_t kComparisonTitle[] = L"Vergleich";
constexpr wchar_t kSettingsKey[] = L"Software\\Brevanta\\Tallix";
constexpr double kEditBound = 0.1;  // seconds an edit may block the main dialog
constexpr double kWaitBound = 0.05;  // seconds any message may wait from a click on Start on
constexpr double kVisibleBound = 0.5;  // seconds until the main dialog shows, at any folder size
constexpr double kHistoryBound = 0.3;  // seconds the run history's list may take to read its records
constexpr double kAnswerBound = 0.1;   // seconds a window may take to answer while an undo is planned and runs
constexpr double kUndoCheckBound = 0.5;  // seconds the plan and check of an in-place undo may take
constexpr double kMenuBound = 0.01;    // seconds the File menu may take to ask the history kept
constexpr char kUsage[] =
    "usage: TallixBench [--sizes 1000,10000,100000] [--only plan,taken,run,progress,undo,history,startup,tlx,edits,start,comparison,memory] "
    "[--sample-root DIR] [--run-limit 10000] [--csv FILE]";

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(const std::function<void()>& work) {
    const double start = Now();
    work();
    return Now() - start;
}

// A started program that a failure must not leave behind: it would keep
// the console's pipe open.
HANDLE runningChild = nullptr;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "TallixBench: %s\n", what);
    if (runningChild) TerminateProcess(runningChild, 1);
    std::exit(1);
}

// One row of the table: Tallix and the bare calls at one size. A row with
// an absolute bound (the edits) has no bare figure.
struct Figure {
    std::string name;
    std::size_t files = 0;
    double tallix = 0;  // seconds, or MB for memory
    double bare = 0;
    double target = 0;  // the highest acceptable ratio, or the bound in seconds; 0 for none
    std::string unit = "s";  // "s", "MB", or "bound" for seconds against an absolute bound
    double pairedRatio = 0;  // see Paired; 0 for the ratio of the two medians
    double Ratio() const { return pairedRatio > 0 ? pairedRatio : bare > 0 ? tallix / bare : 0; }
    bool Missed() const { return target > 0 && (unit == "bound" ? tallix > target : Ratio() > target); }
};

std::vector<Figure> figures;
std::vector<std::string> notes;

// A row from runs that measured both sides one right after the other: the
// medians of each side, and as ratio the median of the runs' own ratios.
// The machine's speed drifts between runs by more than the bars allow; a
// run's two sides see the same speed, the two medians need not. With
// `runsPerRatio` 2, each two runs give one ratio, the geometric mean of
// their own two.
// A run's two sides one right after the other, the first alternating from
// run to run.
void InTurn(int run, const std::function<void()>& tallix, const std::function<void()>& bare) {
    if (run % 2) {
        bare();
        tallix();
    } else {
        tallix();
        bare();
    }
}

Figure Paired(std::string name, std::size_t files, const std::vector<double>& tallix, const std::vector<double>& bare,
              double target, std::string unit = "s", std::size_t runsPerRatio = 1) {
    std::vector<double> ratios;
    const std::size_t runs = std::min(tallix.size(), bare.size());
    for (std::size_t i = 0; i + runsPerRatio <= runs; i += runsPerRatio) {
        double product = 1;
        for (std::size_t k = i; k < i + runsPerRatio; ++k) product *= bare[k] > 0 ? tallix[k] / bare[k] : 0;
        if (product > 0) ratios.push_back(std::pow(product, 1.0 / static_cast<double>(runsPerRatio)));
    }
    return {std::move(name), files, Median(tallix), Median(bare), target, std::move(unit), Median(ratios)};
}

// Where the side that goes first alternates from run to run, and for moves
// which side moves the files forward and which moves them back, two runs
// make one ratio, so each arrangement weighs on both sides alike. An odd
// number of runs, with one ratio per run, weighed one arrangement more.
Figure Alternated(std::string name, std::size_t files, const std::vector<double>& tallix, const std::vector<double>& bare,
                  double target) {
    return Paired(std::move(name), files, tallix, bare, target, "s", 2);
}

void Record(Figure figure) {
    std::printf("  %-22s n=%-7zu tallix %10.4f  bare %10.4f  ratio %5.2f  %s%s\n", figure.name.c_str(), figure.files,
                figure.tallix, figure.bare, figure.Ratio(), figure.unit.c_str(), figure.Missed() ? "  MISSED" : "");
    std::fflush(stdout);
    figures.push_back(std::move(figure));
}

template <typename... Args>
void Note(const char* format, Args... args) {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    std::printf("  %s\n", line);
    std::fflush(stdout);
    notes.emplace_back(line);
}

struct Sample {
    std::wstring root;
    std::wstring source;  // n files "Scan <shuffled number> page.txt" with shuffled times
    std::wstring full;    // n other files: the target folder of start-up
    std::size_t files = 0;
};

Sample FindSample(const std::wstring& root, std::size_t n) {
    Sample sample;
    sample.root = root + L"\\" + std::to_wstring(n);
    sample.source = sample.root + L"\\src";
    sample.full = sample.root + L"\\full";
    sample.files = n;
    if (GetFileAttributesW(sample.source.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(sample.full.c_str()) == INVALID_FILE_ATTRIBUTES)
        Fail("no sample folder: scripts/bench writes them with scripts/bench_samples.py");
    return sample;
}

RenameOptions BenchOptions(const Sample& sample, std::int32_t sortOrder, bool copy) {
    RenameOptions options;
    options.sourceDirectory = sample.source;
    options.targetDirectory = sample.root + L"\\dst";
    options.fileType = L".txt";
    options.filter = L"*";
    options.beginText = L"Bench ";
    options.endText = L"";
    options.counterPattern = L"000000";
    options.counterStart = 1;
    options.counterStep = 1;
    options.sortOrder = sortOrder;
    options.copyFiles = copy;
    return options;
}

// The bare listing: names into a vector, sorted. The pattern goes to the
// system's search, as a program that wants only those names gives it.
std::vector<std::wstring> BareListing(const std::wstring& directory, const wchar_t* pattern = L"*.txt") {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((directory + L"\\" + pattern).c_str(), &data));
    // The sample of 0 files has no name to find.
    if (!find && GetLastError() == ERROR_FILE_NOT_FOUND) return names;
    if (!find) Fail("cannot list the sample");
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (FindNextFileW(find.Get(), &data));
    std::sort(names.begin(), names.end());
    return names;
}

int RunsFor(std::size_t n) { return n >= 100000 ? 3 : 5; }

const char* OrderName(std::int32_t order) {
    return order == kSortAlphanumeric ? "alphanumeric" : order == kSortByDate ? "date" : "numeric";
}

// Counts the listing's calls into the platform, to split its time.
class CountingVisitor final : public ListingVisitor {
public:
    bool Visit(const FoundFile&) override {
        ++count;
        return true;
    }
    std::size_t count = 0;
};

void MeasurePlan(const Sample& sample) {
    FileSystem& fs = PlatformFileSystem();
    for (const std::int32_t order : {kSortNumeric, kSortAlphanumeric, kSortByDate}) {
        const RenameOptions options = BenchOptions(sample, order, false);
        // As the program lists for a plan: local times only for a date sort.
        const bool dated = order == kSortByDate;
        // Both sides once untimed, so the folder is in the host's cache for both.
        BuildPlan(options, ListFolder(fs, sample.source, dated));
        BareListing(sample.source);
        std::vector<double> tallix, bare, listing, enumerate, planning;
        // More runs than elsewhere: the platform's listing alone varies by a
        // fifth from pass to pass, and a plan at 100,000 files is quick
        // enough. An even count, as the order alternates.
        const int runs = sample.files >= 100000 ? 8 : 16;
        for (int r = 0; r < runs; ++r) {
            // Alternating which side goes first.
            const auto timeTallix = [&] {
                std::size_t pairs = 0;
                tallix.push_back(Seconds([&] { pairs = BuildPlan(options, ListFolder(fs, sample.source, dated)).pairs.size(); }));
                if (pairs != sample.files) Fail("the plan misses files");
            };
            const auto timeBare = [&] { bare.push_back(Seconds([&] { BareListing(sample.source); })); };
            InTurn(r, timeTallix, timeBare);
            // The same steps one by one, to see where the time goes.
            SourceListing held;
            listing.push_back(Seconds([&] { held = ListFolder(fs, sample.source, dated); }));
            enumerate.push_back(Seconds([&] {
                CountingVisitor visitor;
                fs.List((sample.source + L"\\").c_str(), visitor);
            }));
            planning.push_back(Seconds([&] { BuildPlan(options, held); }));
        }
        Record(Alternated(std::string("plan ") + OrderName(order), sample.files, tallix, bare, 1.1));
        Note("plan %s n=%zu split: ListFolder %.4f s (of it the platform's listing alone %.4f s), BuildPlan %.4f s",
             OrderName(order), sample.files, Median(listing), Median(enumerate), Median(planning));
    }
}

// The bare side of the plan by date taken: each file opened, its first
// 64 KiB read (where cameras write their EXIF) and closed.
void BareHeads(const std::vector<std::wstring>& paths) {
    static std::uint8_t head[64 * 1024];
    for (const std::wstring& path : paths) {
        KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD got = 0;
        if (!file || !ReadFile(file.Get(), head, sizeof head, &got, nullptr) || got == 0) Fail("a bare read failed");
    }
}

// A plan by date taken as the program makes it once Start has listed the
// source: the photos' capture times read on the comparison dialog's
// reading thread, with the cache empty, then the plan, against the bare
// loop over the same files. Neither side lists the folder: the listing is
// the plan's figure. With `dateField` the plan is in name order and its
// begin text `<yyyy-MM-dd>_` counted for each day, which reads the same.
void MeasureTaken(const Sample& sample, bool dateField) {
    const char* figure = dateField ? "plan date field" : "plan taken";
    const std::wstring folder = sample.root + L"\\jpg";
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Note("taken n=%zu not measured: scripts/bench_samples.py writes photos up to 10,000 files", sample.files);
        return;
    }
    FileSystem& fs = PlatformFileSystem();
    RenameOptions options = BenchOptions(sample, dateField ? kSortNumeric : kSortByDateTaken, false);
    options.sourceDirectory = folder;
    options.fileType = L".jpg";
    if (dateField) {
        options.beginText = L"<yyyy-MM-dd>_";
        options.countPerName = true;
    }
    SourceListing listing = ListFolder(fs, folder, false);
    const std::vector<std::size_t> photos = MatchingFiles(listing, options.filter, options.fileType);
    if (photos.size() != sample.files) Fail("the photo sample misses files");
    std::vector<std::wstring> paths;
    for (const ListedFile& file : listing.files) paths.push_back(folder + L"\\" + std::wstring(file.name));
    const auto plan = [&] {
        TakenTimeCache cache;
        {
            BackgroundTask<bool> reading([&](TaskProgress& progress) { return ReadTakenTimes(fs, listing, photos, cache, &progress); });
            if (!reading.Wait(std::chrono::minutes(10)) || !reading.Take()) Fail("the reading of the dates taken did not end");
        }
        const Plan planned = BuildPlan(options, listing);
        if (planned.pairs.size() != sample.files || planned.dates.empty() || planned.dates.front().fileDate)
            Fail("the plan by date taken misses files or their capture times");
        if (dateField && planned.pairs.front().newName.find(L'<') != std::wstring::npos) Fail("the date field was not filled");
    };
    // Both sides once untimed, so the files are in the host's cache for both.
    plan();
    BareHeads(paths);
    std::vector<double> tallix, bare, reading, planning;
    const int runs = sample.files >= 10000 ? 8 : 16;  // even, as the order alternates
    for (int r = 0; r < runs; ++r) {
        const auto timeTallix = [&] { tallix.push_back(Seconds(plan)); };
        const auto timeBare = [&] { bare.push_back(Seconds([&] { BareHeads(paths); })); };
        InTurn(r, timeTallix, timeBare);
        // The reading on this thread and the plan alone, to see where the time goes.
        TakenTimeCache cache;
        reading.push_back(Seconds([&] { ReadTakenTimes(fs, listing, photos, cache); }));
        planning.push_back(Seconds([&] { BuildPlan(options, listing); }));
    }
    Record(Alternated(figure, sample.files, tallix, bare, 1.3));
    const double files = static_cast<double>(sample.files);
    Note("%s n=%zu: %.0f files/s against %.0f bare; split: ReadTakenTimes on this thread %.4f s, BuildPlan %.4f s", figure,
         sample.files, files / Median(tallix), files / Median(bare), Median(reading), Median(planning));
}

// A fresh, empty folder for one pass of a run.
std::wstring FreshFolder(const Sample& sample, int& serial) {
    const std::wstring folder = sample.root + L"\\run" + std::to_wstring(++serial);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) Fail("cannot create a run folder");
    return folder;
}

void BareLoop(const Plan& plan) {
    std::wstring a, b;
    for (const PlannedPair& pair : plan.pairs) {
        a.assign(plan.sourceDirectory).append(L"\\").append(pair.oldName);
        b.assign(plan.targetDirectory).append(L"\\").append(pair.newName);
        const BOOL done = plan.copyFiles ? CopyFileW(a.c_str(), b.c_str(), TRUE)
                                         : MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_COPY_ALLOWED);
        if (!done) Fail("a bare move or copy failed");
    }
}

Plan Reversed(const Plan& plan) {
    Plan back = plan;
    for (PlannedPair& pair : back.pairs) std::swap(pair.oldName, pair.newName);
    return back;
}

// A timed way of running one pass's plan.
using Pass = std::function<void(const Plan&)>;

struct PassTimes {
    std::vector<double> tallix, bare;
};

// Every pass moves or copies the same pairs out of a folder holding the n
// files into a fresh, empty folder, for both sides alike; which side goes
// first alternates. Moves go forward and back: the second pass of a
// repetition moves the renamed files on into another fresh folder under
// their old names, which then becomes the source folder again.
PassTimes TimePasses(Sample& sample, bool copy, const Pass& tallixSide, const Pass& bareSide) {
    FileSystem& fs = PlatformFileSystem();
    RenameOptions options = BenchOptions(sample, kSortNumeric, copy);
    const Plan planned = BuildPlan(options, ListFolder(fs, sample.source));
    if (planned.pairs.size() != sample.files) Fail("the run's plan misses files");
    PassTimes times;
    int serial = 0;
    // A pass of 10,000 takes 25 s or more and varies by 20% on a busy
    // machine: two per side showed 1.39x for a journal that four per side
    // showed costing nothing. An even count, as the order alternates.
    const int runs = sample.files >= 10000 ? 4 : 6;
    for (int r = 0; r < runs; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool tallixTurn = (side == 0) == (r % 2 == 0);
            Plan plan = planned;
            plan.copyFiles = copy;
            plan.sourceDirectory = sample.source;
            if (!copy && side == 1) {
                plan = Reversed(plan);
                plan.sourceDirectory = sample.root + L"\\run" + std::to_wstring(serial);
            }
            plan.targetDirectory = FreshFolder(sample, serial);
            (tallixTurn ? times.tallix : times.bare).push_back(Seconds([&] { (tallixTurn ? tallixSide : bareSide)(plan); }));
            if (copy) {
                RemoveTree(plan.targetDirectory);
            } else if (side == 1) {
                // The files are back under their old names: that folder is the source now.
                RemoveTree(plan.sourceDirectory);
                RemoveTree(sample.source);
                if (!MoveFileW(plan.targetDirectory.c_str(), sample.source.c_str())) Fail("cannot restore the source folder");
            }
        }
    }
    return times;
}

struct Quiet final : RunObserver {};

// The program journals every run; the bench's journal lives beside its
// samples, never in the user's journal folder.
std::wstring JournalFolder(const Sample& sample) { return sample.root + L"\\journal"; }

// ExecutePlan as the program runs it, with its journal, on this thread.
void JournalledRun(const Sample& sample, const Plan& plan) {
    Quiet quiet;
    FileJournal journal(JournalFolder(sample));
    if (ExecutePlan(plan, PlatformFileSystem(), quiet, journal).result != RunResult::completed) Fail("the run failed");
}

void MeasureRun(Sample& sample, bool copy) {
    const PassTimes times = TimePasses(sample, copy, [&](const Plan& plan) { JournalledRun(sample, plan); }, BareLoop);
    RemoveTree(JournalFolder(sample));
    Record(Alternated(copy ? "run copy" : "run move", sample.files, times.tallix, times.bare, 1.15));
}

// What the worker's posts reach: a message-only window of this thread,
// which keeps the latest count as the dialog does.
struct ProgressSeen {
    std::size_t posts = 0;
    std::size_t done = 0;
    bool finished = false;
    bool planned = false;
};

// From an undo's planning thread, as the comparison dialog gets it.
constexpr UINT kPlannedMessage = kRunFinishedMessage + 10;

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* seen = reinterpret_cast<ProgressSeen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (seen && message == kRunProgressMessage) {
        ++seen->posts;
        seen->done = std::max(seen->done, static_cast<std::size_t>(wParam));
        return 0;
    }
    if (seen && message == kRunFinishedMessage) {
        seen->finished = true;
        return 0;
    }
    if (seen && message == kPlannedMessage) {
        seen->planned = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeProgressWindow(ProgressSeen& seen) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProgressProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TallixBenchProgress";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (!window) Fail("cannot create the progress window");
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    return window;
}

// The run as the comparison dialog starts it: RunWorker on its own thread
// with the journal, posting progress to a window while this thread pumps
// messages until the worker says it is finished.
void RunWithProgress(const Sample& sample, const Plan& plan, HWND window, ProgressSeen& seen) {
    seen = {};
    WindowPoster poster(window);
    FileJournal journal(JournalFolder(sample));
    RunWorker worker(poster, kProgressInterval);
    worker.Start(plan, PlatformFileSystem(), journal);
    MSG msg;
    while (!seen.finished && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (worker.Wait().result != RunResult::completed) Fail("the run with progress failed");
    if (seen.posts == 0) Fail("the run with progress posted nothing");
}

// The run with the dialog's observer against the same run with one that
// does nothing, both journalled.
void MeasureProgress(Sample& sample, bool copy) {
    ProgressSeen seen;
    HWND window = MakeProgressWindow(seen);
    std::vector<std::size_t> posts;
    const PassTimes times = TimePasses(
        sample, copy,
        [&](const Plan& plan) {
            RunWithProgress(sample, plan, window, seen);
            posts.push_back(seen.posts);
        },
        [&](const Plan& plan) { JournalledRun(sample, plan); });
    DestroyWindow(window);
    RemoveTree(JournalFolder(sample));
    const char* name = copy ? "run copy progress" : "run move progress";
    Record(Alternated(name, sample.files, times.tallix, times.bare, 1.05));
    Note("%s n=%zu: %zu progress posts in %.2f s (median run)", name, sample.files, posts[posts.size() / 2],
         Median(times.tallix));
}

// Sends a window one message after another from a thread of its own, as a
// user's clicks and the system's messages come, and keeps the longest wait
// for an answer.
class AnswerProbe {
public:
    explicit AnswerProbe(HWND window)
        : thread_([this, window] {
              while (!stop_.load()) {
                  DWORD_PTR result = 0;
                  const double sent = Now();
                  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
                  longest_ = std::max(longest_, Now() - sent);
                  ++probes_;
                  Sleep(5);
              }
              ended_ = true;
          }) {}
    // The longest wait, once the probe has ended. Called on the window's
    // thread, which answers the last probe meanwhile.
    double Stop() {
        stop_ = true;
        while (!ended_.load()) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(1);
        }
        thread_.join();
        return longest_;
    }
    std::size_t Probes() const { return probes_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    double longest_ = 0;
    std::size_t probes_ = 0;
    std::thread thread_;
};

// The undo of the history's last run as the program makes it: the record
// read, the plan and its check made on a thread of their own while the
// window's thread answers (as the comparison dialog waits for them), then
// the run on the worker with its progress posts.
void UndoLastRecorded(const Sample& sample, HWND window, ProgressSeen& seen, std::size_t expected) {
    FileHistory history(JournalFolder(sample));
    const std::optional<UndoTarget> target = LoadLastRunToUndo(history);
    if (!target) Fail("no run to undo");
    seen = {};
    BackgroundTask<UndoPlan> planning([&](TaskProgress&) { return BuildUndoPlan(target->run, target->Undos(), PlatformFileSystem()); },
                                      [window] { PostMessageW(window, kPlannedMessage, 0, 0); });
    MSG msg;
    while (!seen.planned && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    const UndoPlan undo = planning.Take();
    if (undo.plan.pairs.size() != expected) Fail("the undo misses files");
    RunWithProgress(sample, undo.plan, window, seen);
}

// Undo last run as the program makes it against the bare loop that moves
// the same files back. Before each pass a journalled run moves the files
// into a fresh folder, untimed; both sides then move them back into the
// source folder. A last pass of the program's side alone has a probe ask
// the window's thread for answers all the while (the probe's own messages
// would weigh on the timed side only).
void MeasureUndo(Sample& sample) {
    FileSystem& fs = PlatformFileSystem();
    ProgressSeen seen;
    HWND window = MakeProgressWindow(seen);
    const Plan planned = BuildPlan(BenchOptions(sample, kSortNumeric, false), ListFolder(fs, sample.source));
    if (planned.pairs.size() != sample.files) Fail("the undo's plan misses files");
    PassTimes times;
    int serial = 0;
    const int runs = sample.files >= 10000 ? 4 : 6;
    for (int r = 0; r < runs; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool tallixTurn = (side == 0) == (r % 2 == 0);
            Plan forward = planned;
            forward.sourceDirectory = sample.source;
            forward.targetDirectory = FreshFolder(sample, serial);
            JournalledRun(sample, forward);
            Plan back = Reversed(forward);
            back.sourceDirectory = forward.targetDirectory;
            back.targetDirectory = forward.sourceDirectory;
            const double seconds = tallixTurn ? Seconds([&] { UndoLastRecorded(sample, window, seen, sample.files); })
                                              : Seconds([&] { BareLoop(back); });
            (tallixTurn ? times.tallix : times.bare).push_back(seconds);
            RemoveTree(forward.targetDirectory);
        }
    }
    Plan forward = planned;
    forward.sourceDirectory = sample.source;
    forward.targetDirectory = FreshFolder(sample, serial);
    JournalledRun(sample, forward);
    AnswerProbe probe(window);
    UndoLastRecorded(sample, window, seen, sample.files);
    const double longestWait = probe.Stop();
    const std::size_t probes = probe.Probes();
    RemoveTree(forward.targetDirectory);
    DestroyWindow(window);
    RemoveTree(JournalFolder(sample));
    Record(Alternated("undo move", sample.files, times.tallix, times.bare, 1.15));
    Record({"undo move answers", sample.files, longestWait, 0, kAnswerBound, "bound"});
    Note("undo move n=%zu: the window's longest wait for an answer %.4f s over %zu probes", sample.files, longestWait, probes);
}

// The plan and check of the undo of a run in place, against an absolute
// bound: the run shifted every file of the source to the name of the next
// (the last to a new one). As it is, and with its first old name taken by
// another file since, so that each file holds the name the one before it
// wants back and the undo leaves every one alone.
void MeasureUndoInPlace(Sample& sample) {
    FileSystem& fs = PlatformFileSystem();
    Plan shift;
    shift.sourceDirectory = sample.source;
    shift.targetDirectory = sample.source;
    shift.copyFiles = false;
    const SourceListing listing = ListFolder(fs, sample.source);
    std::vector<std::wstring> names;
    for (const auto& file : listing.files) names.emplace_back(file.name);
    std::sort(names.begin(), names.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        shift.pairs.push_back({names[i], i + 1 < names.size() ? names[i + 1] : L"Shifted last.txt"});
    JournalledRun(sample, shift);
    FileHistory history(JournalFolder(sample));
    const std::optional<UndoTarget> target = LoadLastRunToUndo(history);
    if (!target) Fail("no run in place to undo");
    const std::wstring first = sample.source + L"\\" + names.front();
    for (const bool taken : {false, true}) {
        if (taken && !KernelHandle(CreateFileW(first.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)).IsValid())
            Fail("cannot take the first old name");
        std::vector<double> times;
        for (int r = 0; r < 4; ++r) {
            times.push_back(Seconds([&] {
                const UndoPlan undo = BuildUndoPlan(target->run, target->Undos(), fs);
                if ((taken ? undo.leftAlone.size() : undo.plan.pairs.size()) != sample.files) Fail("the undo in place misplanned");
            }));
        }
        Record({taken ? "undo check chain held" : "undo check in place", sample.files, Median(times), 0, kUndoCheckBound, "bound"});
    }
    if (!DeleteFileW(first.c_str())) Fail("cannot free the first old name");
    const UndoPlan undo = BuildUndoPlan(target->run, target->Undos(), fs);
    JournalledRun(sample, undo.plan);
    RemoveTree(JournalFolder(sample));
    if (ListFolder(fs, sample.source).files.size() != sample.files || GetFileAttributesW(first.c_str()) == INVALID_FILE_ATTRIBUTES)
        Fail("the source is not back as it was");
}

// The run history's list as the dialog reads it (every record's summary)
// with 100 records of n steps each, against an absolute bound. The records
// are written as a completed move of the sample's files would leave them.
void MeasureHistory(const Sample& sample) {
    const std::wstring folder = JournalFolder(sample);
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\runs").c_str(), nullptr);
    Journal journal;
    journal.sourceDirectory = sample.source;
    journal.targetDirectory = sample.root + L"\\moved";
    for (std::size_t i = 0; i < sample.files; ++i)
        journal.steps.push_back({L"Scan " + std::to_wstring(i) + L" page.txt", L"Datei" + std::to_wstring(i) + L".txt", i});
    std::string text;
    if (!FormatJournalStart(journal, text)) Fail("no record text");
    for (std::size_t i = 0; i < sample.files; ++i) text += FormatJournalRecord(i, true, {i, {0x9D3C4E80, 0x01DB4A2C}});
    text += kJournalCompleteLine;
    for (int id = 1; id <= static_cast<int>(kKeptRuns); ++id) {
        wchar_t name[16];
        std::swprintf(name, 16, L"%08d", id);
        KernelHandle file(CreateFileW((folder + L"\\runs\\" + name + L".journal").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (!file || !WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) Fail("no record written");
    }
    std::vector<double> times;
    for (int r = 0; r < 6; ++r) {
        times.push_back(Seconds([&] {
            FileHistory history(folder);
            const HistoryModel model = ReadHistory(history);
            if (model.Entries().size() != kKeptRuns || model.Entries().front().record.done != sample.files)
                Fail("the history misread its records");
        }));
    }
    // What the File menu and the run history do once the summaries are
    // kept: list the records and read none that did not change.
    std::vector<double> refreshes;
    HistorySummaries kept;
    FileHistory keptHistory(folder);
    kept.Refresh(keptHistory);
    for (int r = 0; r < 6; ++r)
        refreshes.push_back(Seconds([&] {
            if (kept.Refresh(keptHistory).LastRunToUndo().run.empty()) Fail("the history found no run to undo");
        }));
    RemoveTree(folder);
    Record({"history list", sample.files, Median(times), 0, kHistoryBound, "bound"});
    Record({"history kept", sample.files, Median(refreshes), 0, kMenuBound, "bound"});
    Note("history list n=%zu: 100 records of %.1f MB each, slowest of 6 %.4f s", sample.files, text.size() / 1e6,
         *std::max_element(times.begin(), times.end()));
}

void SetSetting(const wchar_t* section, const wchar_t* name, const std::wstring& value) {
    RegKey key;
    std::wstring path = kSettingsKey;
    if (*section) path.append(L"\\").append(section);
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr);
    RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SetNumber(const wchar_t* section, const wchar_t* name, DWORD value) {
    RegKey key;
    std::wstring path = kSettingsKey;
    if (*section) path.append(L"\\").append(section);
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr);
    RegSetValueExW(key.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// True once the window's thread has handled a sent message: it is answering.
bool Answers(HWND window, UINT timeoutMs = 120000) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

std::wstring BenchExeFolder() {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L'\\'));
}

// A started program whose main window is visible and answering.
class Started {
public:
    // The seconds from CreateProcess to the window visible and answering;
    // fails when it does not come within two minutes.
    Started(const std::wstring& commandLine, const wchar_t* title) {
        std::wstring line = commandLine;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        start_ = Now();
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            Fail("cannot start a program");
        process_.Reset(info.hProcess);
        CloseHandle(info.hThread);
        id_ = info.dwProcessId;
        runningChild = process_.Get();
        const ULONGLONG deadline = GetTickCount64() + 120000;
        while (!(window_ = FindProcessWindow(id_, title, L"#32770"))) {
            if (GetTickCount64() > deadline) Fail("a started program did not show its window");
            Sleep(1);
        }
        if (!Answers(window_)) Fail("a started program does not answer");
        seconds_ = Now() - start_;
    }
    ~Started() {
        if (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.Get(), 1);
        runningChild = nullptr;
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    double Seconds() const { return seconds_; }
    // The seconds from CreateProcess until now.
    double SinceStart() const { return Now() - start_; }
    HWND Window() const { return window_; }
    DWORD Id() const { return id_; }
    HANDLE Process() const { return process_.Get(); }
    double PeakWorkingSetMB() const {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (!GetProcessMemoryInfo(process_.Get(), &counters, sizeof counters)) Fail("cannot read a working set");
        return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
    }
    double WorkingSetMB() const {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        if (!GetProcessMemoryInfo(process_.Get(), &counters, sizeof counters)) Fail("cannot read a working set");
        return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
    }
    void Close(HWND window, int command) {
        if (command) PostCommand(window, command);
        else PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.Get(), 60000) != WAIT_OBJECT_0) Fail("a started program did not end");
        runningChild = nullptr;
    }

private:
    KernelHandle process_;
    DWORD id_ = 0;
    HWND window_ = nullptr;
    double start_ = 0;
    double seconds_ = 0;
};

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }
// `program` is BareProgram.exe, or BareThemed.exe: the same with Tallix's
// manifest, so with the common controls 6 and their theme.
std::wstring BareCommand(std::wstring_view mode, const std::wstring& folder, std::wstring_view program = L"BareProgram.exe") {
    std::wstring line = Quoted(BenchExeFolder() + L"\\" + std::wstring(program));
    if (!mode.empty()) line.append(L" ").append(mode).append(L" ").append(Quoted(folder));
    return line;
}

// Tallix's stored settings for the sample: the counter starts at 0 so that
// the widest pattern offered ("00000") names 100,000 files.
void StoreSettings(const Sample& sample, const std::wstring& target) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    SetSetting(kSectionSelection, kValueSourcePath, sample.source);
    SetSetting(kSectionSelection, kValueTargetPath, target);
    SetSetting(kSectionSelection, kValueExtend, L".txt");
    SetSetting(kSectionSelection, kValueFilter, L"*");
    SetSetting(kSectionBase, kValueNamePrefix, L"Bench ");
    SetSetting(kSectionBase, kValueNameSuffix, L"");
    SetSetting(kSectionBase, kValueNameCounter, L"00000");
    SetNumber(kSectionBase, kValueCounterStart, 0);
    SetNumber(kSectionBase, kValueCounterSteps, 1);
}

std::wstring TallixCommand() { return Quoted(TallixProcess::ExePath()); }

void CloseTallix(Started& tallix) {
    tallix.Close(tallix.Window(), IDM_EXIT);
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
}

bool ShowsWithin(HWND window, int id, const std::wstring& text, ULONGLONG ms) {
    const ULONGLONG deadline = GetTickCount64() + ms;
    while (ControlText(window, id) != text) {
        if (GetTickCount64() > deadline) return false;
        Sleep(10);
    }
    return true;
}

// Start-up with n files in the source and n in the target folder, from
// CreateProcess until the main dialog answers with the source's count,
// against the bare program showing its empty dialog after one listing of
// the source. The working sets are taken once the target's count is whole.
// The "manifest" rows compare the same against the bare program with
// Tallix's manifest, which every dialog of the program's look needs.
void MeasureStartup(const Sample& sample) {
    std::vector<double> tallix, bare, themed, empty, floor, counted, bareCounted, themedCounted, floorSet, emptySet;
    // Tallix.exe with both folders empty: what its start costs without any listing work.
    Sample none = sample;
    none.source = sample.root + L"\\empty";
    CreateDirectoryW(none.source.c_str(), nullptr);
    for (int r = 0; r < RunsFor(sample.files); ++r) {
        StoreSettings(none, none.source);
        {
            Started main(TallixCommand(), kMainTitle);
            floor.push_back(main.Seconds());
            floorSet.push_back(main.WorkingSetMB());
            CloseTallix(main);
        }
        StoreSettings(sample, sample.full);
        {
            Started main(TallixCommand(), kMainTitle);
            const std::wstring found = std::to_wstring(sample.files);
            while (ControlText(main.Window(), IDC_FOUND_COUNT) != found) {
                if (main.SinceStart() > 120) Fail("Tallix.exe shows another count than the sample's");
                Sleep(1);
            }
            tallix.push_back(main.SinceStart());
            // A target too large to count at once is counted while the dialog answers.
            if (!ShowsWithin(main.Window(), IDC_TARGET_COUNT, found, 30000)) Fail("Tallix.exe shows another target count than the sample's");
            counted.push_back(main.WorkingSetMB());
            CloseTallix(main);
        }
        {
            Started listed(BareCommand(L"--list", sample.source), kBareTitle);
            bare.push_back(listed.Seconds());
            bareCounted.push_back(listed.WorkingSetMB());
            listed.Close(listed.Window(), 0);
        }
        {
            Started listed(BareCommand(L"--list", sample.source, L"BareThemed.exe"), kBareTitle);
            themed.push_back(listed.Seconds());
            themedCounted.push_back(listed.WorkingSetMB());
            listed.Close(listed.Window(), 0);
        }
        {
            Started nothing(BareCommand({}, {}), kBareTitle);
            empty.push_back(nothing.Seconds());
            emptySet.push_back(nothing.WorkingSetMB());
            nothing.Close(nothing.Window(), 0);
        }
    }
    Record(Paired("startup", sample.files, tallix, bare, 1.2));
    if (sample.files == 1000) Record(Paired("startup", 0, floor, empty, 1.2));
    Record(Paired("startup manifest", sample.files, tallix, themed, 0));
    if (sample.files >= 100000) {
        Record(Paired("memory count", sample.files, counted, bareCounted, 1.2, "MB"));
        Record(Paired("memory count manifest", sample.files, counted, themedCounted, 0, "MB"));
    }
    Note("startup n=%zu: the empty dialog alone %.4f s; one bare listing %.4f s in the bench; Tallix.exe with empty folders %.4f s",
         sample.files, Median(empty), Seconds([&] { BareListing(sample.source); }), Median(floor));
    Note("startup n=%zu: working set with empty folders %.1f MB, the empty dialog's %.1f MB", sample.files, Median(floorSet),
         Median(emptySet));
}

// A console program run to its end with its output into a file (or, with
// `firstLine`, a pipe read as it comes): the seconds from CreateProcess to
// its end, and to the end of its second line of output.
struct ConsoleRun {
    double seconds = 0;
    double firstLine = 0;
    std::size_t bytes = 0;
};

ConsoleRun RunConsole(const std::wstring& commandLine, const std::wstring& outputFile) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    KernelHandle reader, writer, file;
    if (outputFile.empty()) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 1 << 20)) Fail("cannot make a pipe");
        reader.Reset(readEnd);
        writer.Reset(writeEnd);
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    } else {
        file.Reset(CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                               CREATE_ALWAYS, 0, nullptr));
        if (!file) Fail("cannot make an output file");
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outputFile.empty() ? writeEnd : file.Get();
    startup.hStdError = startup.hStdOutput;
    std::wstring line = commandLine;
    PROCESS_INFORMATION info{};
    ConsoleRun run;
    const double start = Now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
        Fail("cannot start a console program");
    KernelHandle process(info.hProcess);
    CloseHandle(info.hThread);
    if (outputFile.empty()) {
        writer.Reset();
        char buffer[1 << 16];
        DWORD got = 0;
        int lineEnds = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            for (DWORD i = 0; i < got && lineEnds < 2; ++i)
                if (buffer[i] == '\n' && ++lineEnds == 2) run.firstLine = Now() - start;
            run.bytes += got;
        }
    }
    if (WaitForSingleObject(process.Get(), 600000) != WAIT_OBJECT_0) Fail("a console program did not end");
    run.seconds = Now() - start;
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    if (code != 0) Fail("a console program failed");
    if (!outputFile.empty()) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(outputFile.c_str(), GetFileExInfoStandard, &data);
        run.bytes = data.nFileSizeLow;
    }
    return run;
}

std::wstring TlxCommand(const std::wstring& arguments) { return Quoted(BenchExeFolder() + L"\\tlx.exe") + L" " + arguments; }

// The run's names are BenchOptions'; a plan of a million files takes a
// seventh digit, as the bare program's lines do.
std::wstring TlxOptions(const std::wstring& source, const std::wstring& target, std::wstring_view counter = L"000000") {
    return L"--source " + Quoted(source) + L" --target " + Quoted(target) + L" --type .txt --filter * --begin \"Bench \" --end \"\" --counter " +
           std::wstring(counter) + L" --start 1 --step 1 --sort numeric";
}

// tlx as scripts start it, from CreateProcessW to its end, against console
// programs doing the same bare work: its plan against a listing, sort and
// the same lines written; its --version against a program that prints one
// line; its run of moves against the bare loop.
void MeasureTlx(Sample& sample, std::size_t runLimit) {
    const std::wstring target = sample.root + L"\\dst";
    CreateDirectoryW(target.c_str(), nullptr);
    const std::wstring bare = Quoted(BenchExeFolder() + L"\\BareConsole.exe");
    const std::wstring output = sample.root + L"\\plan.tsv";
    const std::wstring planCommand = TlxCommand(L"plan " + TlxOptions(sample.source, target, L"0000000"));
    const std::wstring bareCommand = bare + L" --plan " + Quoted(sample.source) + L" " + Quoted(target);
    // Once each untimed: the folder in the host's cache for both.
    RunConsole(planCommand, output);
    RunConsole(bareCommand, output);
    std::vector<double> tallix, bareTimes, firstLines, bareFirstLines;
    const int runs = sample.files >= 100000 ? 6 : 10;
    for (int r = 0; r < runs; ++r)
        InTurn(r, [&] { tallix.push_back(RunConsole(planCommand, output).seconds); },
               [&] { bareTimes.push_back(RunConsole(bareCommand, output).seconds); });
    Record(Alternated("tlx plan", sample.files, tallix, bareTimes, 1.2));
    for (int r = 0; r < 3; ++r) {
        firstLines.push_back(RunConsole(planCommand, {}).firstLine);
        bareFirstLines.push_back(RunConsole(bareCommand, {}).firstLine);
    }
    // Its first line cannot come before the folder is listed and sorted:
    // the bound is 1 s after the bare program's first line.
    Record({"tlx first line", sample.files, Median(firstLines) - Median(bareFirstLines), 0, 1.0, "bound"});
    Note("tlx first line n=%zu: %.4f s after the start, the bare program's %.4f s", sample.files, Median(firstLines), Median(bareFirstLines));
    DeleteFileW(output.c_str());

    if (sample.files == 1000) {
        std::vector<double> version, empty;
        for (int r = 0; r < 20; ++r)
            InTurn(r, [&] { version.push_back(RunConsole(TlxCommand(L"--version"), output).seconds); },
                   [&] { empty.push_back(RunConsole(bare, output).seconds); });
        Record({"tlx --version", 0, Median(version) - Median(empty), 0, 0.05, "bound"});
        Note("tlx --version %.4f s, the empty console program %.4f s (medians of 20)", Median(version), Median(empty));
        DeleteFileW(output.c_str());
    }

    if (sample.files > runLimit) return Note("tlx run n=%zu not measured: over --run-limit %zu", sample.files, runLimit);
    // Each side moves the n files into a fresh folder; a bare loop moves
    // them back, untimed, before the other side's turn.
    FileSystem& fs = PlatformFileSystem();
    const Plan planned = BuildPlan(BenchOptions(sample, kSortNumeric, false), ListFolder(fs, sample.source));
    if (planned.pairs.size() != sample.files) Fail("the run's plan misses files");
    std::vector<double> tlxRuns, bareRuns;
    int serial = 0;
    const int passes = sample.files >= 10000 ? 4 : 6;
    for (int r = 0; r < passes; ++r) {
        const auto pass = [&](bool tlxTurn) {
            Plan plan = planned;
            plan.copyFiles = false;
            plan.sourceDirectory = sample.source;
            plan.targetDirectory = FreshFolder(sample, serial);
            if (tlxTurn)
                tlxRuns.push_back(RunConsole(TlxCommand(L"run --move " + TlxOptions(sample.source, plan.targetDirectory)), output).seconds);
            else
                bareRuns.push_back(Seconds([&] { BareLoop(plan); }));
            Plan back = Reversed(plan);
            std::swap(back.sourceDirectory, back.targetDirectory);
            BareLoop(back);
            RemoveTree(plan.targetDirectory);
        };
        InTurn(r, [&] { pass(true); }, [&] { pass(false); });
    }
    DeleteFileW(output.c_str());
    Record(Alternated("tlx run move", sample.files, tlxRuns, bareRuns, 1.15));
}

// One edit of the main dialog: what a user's input sends, then the time
// until the dialog answers again.
struct Edit {
    const char* name;
    int id;
    const wchar_t* values[2];  // alternated: each value differs from the one before
    bool combo;
};

// Input is sent, not posted: a thread in its message loop answers a sent
// WM_NULL before it takes any posted message, so posting would time nothing.
void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 120000, &result))
        Fail("the main dialog does not answer");
}

void FocusControl(HWND dialog, int id) {
    Deliver(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

double TimeEdit(HWND dialog, const Edit& edit, const wchar_t* value) {
    HWND control = GetDlgItem(dialog, edit.id);
    if (edit.combo) {
        const LRESULT index = SendMessageW(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value));
        if (index < 0) Fail("the combo box lacks a value to pick");
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        const double start = Now();
        Deliver(dialog, WM_COMMAND, MAKEWPARAM(edit.id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
        if (!Answers(dialog)) Fail("the main dialog does not answer");
        return Now() - start;
    }
    // Typed into the focused field, then left for the next field, as a tab would.
    FocusControl(dialog, edit.id);
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
    const double start = Now();
    Deliver(dialog, WM_NEXTDLGCTL, 0, FALSE);
    if (!Answers(dialog)) Fail("the main dialog does not answer");
    return Now() - start;
}

// With `dateField` the begin text holds one, counted for each name: each
// edit's preview then reads the dates of its six files. The field is the
// year, which the sample's files share, so a new step shows.
void MeasureEdits(const Sample& sample, bool dateField) {
    const std::string prefix = dateField ? "date field " : "";
    const Edit edits[] = {
        {"edit filter", IDC_FILTER, {L"Scan 1*", L"*"}, false},
        {"edit begin", IDC_BEGIN_TEXT, {dateField ? L"<yyyy> " : L"Renamed ", dateField ? L"<yyyy>_" : L"Bench "}, false},
        {"edit end", IDC_END_TEXT, {L" x", L""}, false},
        {"edit start", IDC_COUNTER_START, {L"1", L"0"}, false},
        {"edit step", IDC_COUNTER_STEP, {L"2", L"1"}, false},
        {"edit file type", IDC_FILE_TYPE, {L".*", L".txt"}, true},
        {"edit counter pattern", IDC_COUNTER_PATTERN, {L"0000", L"00000"}, true},
    };
    StoreSettings(sample, sample.full);
    if (dateField) {
        SetSetting(kSectionBase, kValueNamePrefix, L"<yyyy>_");
        SetNumber(kSectionSelection, kValueCountPerName, 1);
    }
    Started main(TallixCommand(), kMainTitle);
    HWND dialog = main.Window();
    // A folder this large is read behind the shown dialog; the edits
    // begin once its preview is in.
    const double shown = Now();
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (ControlText(dialog, IDC_PREVIEW).find(L'\n') == std::wstring::npos ||
           ControlText(dialog, IDC_PREVIEW).find(L"...") != std::wstring::npos) {
        if (GetTickCount64() > deadline) Fail("the main dialog's preview did not come");
        Sleep(5);
    }
    Note("%sstart n=%zu: visible after %.4f s, the preview %.4f s later", prefix.c_str(), sample.files, main.Seconds(), Now() - shown);
    const std::wstring preview = ControlText(dialog, IDC_PREVIEW);
    if (preview.find(dateField ? L"_00000" : L"Bench 00000") == std::wstring::npos || preview.find(L'<') != std::wstring::npos) {
        std::fprintf(stderr, "TallixBench: preview:\n%ls\n", preview.c_str());
        Fail("the main dialog's preview does not show the sample's names");
    }
    for (const Edit& edit : edits) {
        std::vector<double> times;
        for (int r = 0; r < 6; ++r) {
            const std::wstring countBefore = ControlText(dialog, IDC_FOUND_COUNT);
            const std::wstring previewBefore = ControlText(dialog, IDC_PREVIEW);
            times.push_back(TimeEdit(dialog, edit, edit.values[r % 2]));
            // The edit took effect: the count or the preview changed with it.
            // Both file types name the sample's files alike, so only the others show it.
            if (edit.id == IDC_FILE_TYPE) continue;
            const std::wstring previewAfter = ControlText(dialog, IDC_PREVIEW);
            if (ControlText(dialog, IDC_FOUND_COUNT) == countBefore && previewAfter == previewBefore) {
                std::fprintf(stderr, "TallixBench: %s to \"%ls\" showed no change; preview:\n%ls\n", edit.name,
                             edit.values[r % 2], previewAfter.c_str());
                Fail("an edit of the main dialog did not take effect");
            }
        }
        const std::string name = prefix + edit.name;
        Record({name, sample.files, Median(times), 0, kEditBound, "bound"});
        Note("%s n=%zu: slowest of 6 %.4f s", name.c_str(), sample.files, *std::max_element(times.begin(), times.end()));
    }
    CloseTallix(main);
}

// From a click on Start in a running Tallix.exe, its main dialog drawn, to
// its comparison dialog visible and answering with `lines` lines and Start
// enabled (a plan by date taken shows its lines once the dates are read);
// the same for the bare program's dialogs, whose comparison has no Start.
// Meanwhile a WM_NULL is sent to the dialog that is up, one after another:
// the longest one waited is the longest any message waited.
struct Opened {
    double seconds = 0;
    double longestWait = 0;
    HWND comparison = nullptr;
};

Opened ClickToComparison(const Started& main, LRESULT lines, const wchar_t* title = kComparisonTitle,
                         int listId = IDC_COMPARISON_LIST, bool withStart = true) {
    Opened opened;
    WaitForInputIdle(main.Process(), 10000);
    RedrawWindow(main.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double click = Now();
    PostClick(main.Window(), IDOK);
    const auto answers = [&](HWND window) {
        const double sent = Now();
        if (!Answers(window)) Fail("Tallix.exe does not answer");
        opened.longestWait = std::max(opened.longestWait, Now() - sent);
        if (Now() - click > 300) Fail("no comparison dialog with every line after Start");
    };
    while (!(opened.comparison = FindProcessWindow(main.Id(), title, L"#32770"))) answers(main.Window());
    for (;;) {
        answers(opened.comparison);
        if (SendMessageW(GetDlgItem(opened.comparison, listId), LVM_GETITEMCOUNT, 0, 0) == lines &&
            (!withStart || IsWindowEnabled(GetDlgItem(opened.comparison, IDOK))))
            break;
    }
    opened.seconds = Now() - click;
    return opened;
}

void CloseComparison(HWND comparison) {
    PostClick(comparison, IDCANCEL);
    for (int i = 0; i < 3000 && IsWindow(comparison); ++i) Sleep(10);
}

// The bare comparison as a program of its own, timed as Tallix.exe is:
// from the click in its dialog to its comparison dialog answering with
// every line. The listing is given the pattern; with `heads` each file's
// first 64 KiB is read as well.
double BareComparisonFromOutside(const std::wstring& folder, const wchar_t* pattern, bool heads, LRESULT lines) {
    std::wstring line = BareCommand(L"--compare", folder) + L" " + Quoted(pattern);
    if (heads) line += L" --heads";
    Started bare(line, kBareTitle);
    const Opened opened = ClickToComparison(bare, lines, kBareComparisonTitle, kBareListId, false);
    PostMessageW(opened.comparison, WM_CLOSE, 0, 0);
    for (int i = 0; i < 3000 && IsWindow(opened.comparison); ++i) Sleep(10);
    bare.Close(bare.Window(), 0);
    return opened.seconds;
}

// A large source from outside, as a user meets it: the seconds from
// CreateProcess until the main dialog is visible and answering, and then
// the longest that a sent message waits from a click on Start until the
// comparison dialog is up. Over 100,000 files the filter takes the 100,000
// with six-digit numbers from 100000 on, which the widest counter names.
void MeasureStart(const Sample& sample) {
    const std::wstring target = sample.root + L"\\start-target";
    CreateDirectoryW(target.c_str(), nullptr);
    const bool filtered = sample.files > 100000;
    const std::wstring found = std::to_wstring(filtered ? 100000 : sample.files);
    const wchar_t* pattern = filtered ? L"Scan 1????? *.txt" : L"*.txt";
    std::vector<double> visible, listed, longest, opened, bare;
    for (int r = 0; r < 4; ++r) {
        const auto timeTallix = [&] {
            StoreSettings(sample, target);
            if (filtered) SetSetting(kSectionSelection, kValueFilter, L"Scan 1????? *");
            Started main(TallixCommand(), kMainTitle);
            visible.push_back(main.Seconds());
            HWND dialog = main.Window();
            const double shown = Now();
            if (!ShowsWithin(dialog, IDC_FOUND_COUNT, found, 120000)) Fail("the main dialog does not show the sample's count");
            listed.push_back(Now() - shown);
            const Opened comparison = ClickToComparison(main, std::stol(found));
            opened.push_back(comparison.seconds);
            longest.push_back(comparison.longestWait);
            CloseComparison(comparison.comparison);
            CloseTallix(main);
        };
        InTurn(r, timeTallix, [&] { bare.push_back(BareComparisonFromOutside(sample.source, pattern, false, std::stol(found))); });
    }
    Record({"startup visible", sample.files, Median(visible), 0, kVisibleBound, "bound"});
    Record(Alternated("start comparison", sample.files, opened, bare, 1.1));
    Record({"start longest wait", sample.files, *std::max_element(longest.begin(), longest.end()), 0, kWaitBound, "bound"});
    Note("start n=%zu: the source's count shown %.2f s after the dialog", sample.files, Median(listed));
}

// The modal loop of a dialog shown here sends its owner WM_ENTERIDLE once
// the dialog is shown and waits for input: that moment is taken and the
// dialog closed.
double idleAt = 0;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && idleAt == 0) {
        idleAt = Now();
        PostMessageW(reinterpret_cast<HWND>(lParam), WM_COMMAND, IDCANCEL, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TallixBenchOwner";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, wc.lpszClassName, L"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    if (!owner) Fail("cannot create the owner window");
    return owner;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Tallix's own comparison dialog in this process on a plan made here: the
// dialog's share of the figure measured from outside.
double InProcessDialogSeconds(const Plan& plan, HWND owner) {
    idleAt = 0;
    const double start = Now();
    ShowComparisonDialog(owner, plan);
    if (idleAt == 0) Fail("the comparison dialog did not wait for input");
    Pump();
    return idleAt - start;
}

// From a click on Start in the real Tallix.exe, once it shows its count,
// to its comparison dialog answering with every line, against the bare
// program doing the listing, sort, new names and list view, timed alike,
// the side that goes first alternating; then, with it open, the peak
// working set against the bare program holding the same names and lines.
void MeasureComparison(const Sample& sample, HWND owner, bool timing, bool memory) {
    std::vector<double> tallix, checked, bare, peak, barePeak, plans, dialog;
    const LRESULT lines = static_cast<LRESULT>(sample.files);
    for (int r = 0; r < RunsFor(sample.files); ++r) {
        const auto timeTallix = [&] {
            StoreSettings(sample, sample.full);
            Started main(TallixCommand(), kMainTitle);
            if (!ShowsWithin(main.Window(), IDC_FOUND_COUNT, std::to_wstring(sample.files), 120000))
                Fail("the main dialog does not show the sample's count");
            const Opened opened = ClickToComparison(main, lines);
            tallix.push_back(opened.seconds);
            // A large plan's check goes on behind the answering dialog; its
            // line says so until the marks are in.
            const double shown = Now();
            while (!ControlText(opened.comparison, IDC_COMPARISON_FILE).empty()) {
                if (Now() - shown > 120) Fail("the comparison dialog did not end its check");
                Sleep(1);
            }
            checked.push_back(opened.seconds + (Now() - shown));
            peak.push_back(main.PeakWorkingSetMB());
            CloseComparison(opened.comparison);
            CloseTallix(main);
        };
        InTurn(r, timeTallix, [&] {
            if (timing) bare.push_back(BareComparisonFromOutside(sample.source, L"*.txt", false, lines));
        });
        if (timing) {
            RenameOptions options = BenchOptions(sample, kSortNumeric, true);
            options.counterPattern = L"00000";
            options.counterStart = 0;
            Plan plan;
            plans.push_back(Seconds([&] { plan = BuildPlan(options, ListFolder(PlatformFileSystem(), sample.source, false)); }));
            dialog.push_back(InProcessDialogSeconds(plan, owner));
        }
        if (memory) {
            Started holder(BareCommand(L"--hold", sample.source), kBareTitle);
            barePeak.push_back(holder.PeakWorkingSetMB());
            holder.Close(holder.Window(), 0);
        }
    }
    if (timing) {
        Record(Paired("comparison", sample.files, tallix, bare, 1.0));
        Note("comparison n=%zu split in this process: listing and plan %.4f s, ShowComparisonDialog to waiting %.4f s",
             sample.files, Median(plans), Median(dialog));
        Note("comparison n=%zu: every line marked by the check after %.4f s", sample.files, Median(checked));
    }
    if (memory) Record(Paired("memory", sample.files, peak, barePeak, 1.2, "MB"));
}

// A plan by date taken from outside: from a click on Start in Tallix.exe,
// its source the sample's photos and the cache of dates empty (a fresh
// process), to the comparison dialog with every line, against the bare
// listing, the read of each file's head, the sort and the bare comparison
// dialog, the side that goes first alternating.
void MeasureStartTaken(const Sample& sample) {
    const std::wstring photos = sample.root + L"\\jpg";
    if (GetFileAttributesW(photos.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    const std::wstring target = sample.root + L"\\start-target";
    CreateDirectoryW(target.c_str(), nullptr);
    Sample source = sample;
    source.source = photos;
    std::vector<double> tallix, bare, longest;
    BareComparisonFromOutside(photos, L"*.jpg", true, static_cast<LRESULT>(sample.files));  // the files in the host's cache for both sides
    for (int r = 0; r < 6; ++r) {
        const auto timeTallix = [&] {
            StoreSettings(source, target);
            SetSetting(kSectionSelection, kValueExtend, L".jpg");
            SetNumber(kSectionSelection, kValueSortIndex, kSortByDateTaken);
            Started main(TallixCommand(), kMainTitle);
            if (!ShowsWithin(main.Window(), IDC_FOUND_COUNT, std::to_wstring(sample.files), 120000))
                Fail("the main dialog does not show the photos' count");
            const Opened comparison = ClickToComparison(main, static_cast<LRESULT>(sample.files));
            tallix.push_back(comparison.seconds);
            longest.push_back(comparison.longestWait);
            CloseComparison(comparison.comparison);
            CloseTallix(main);
        };
        InTurn(r, timeTallix,
               [&] { bare.push_back(BareComparisonFromOutside(photos, L"*.jpg", true, static_cast<LRESULT>(sample.files))); });
    }
    Record(Alternated("start taken", sample.files, tallix, bare, 1.15));
    Record({"start taken longest wait", sample.files, *std::max_element(longest.begin(), longest.end()), 0, kWaitBound, "bound"});
}

void PrintTable() {
    std::printf("\n%-22s %8s %12s %12s %7s %8s\n", "figure", "files", "tallix", "bare", "ratio", "target");
    for (const Figure& f : figures)
        std::printf("%-22s %8zu %12.4f %12.4f %7.2f %8.2f%s\n", f.name.c_str(), f.files, f.tallix, f.bare, f.Ratio(), f.target,
                    f.Missed() ? "  MISSED" : "");
}

void WriteCsv(const wchar_t* path) {
    FILE* out = _wfopen(path, L"w");
    if (!out) Fail("cannot write the CSV file");
    std::fprintf(out, "figure,files,tallix,bare,ratio,target,unit\n");
    for (const Figure& f : figures)
        std::fprintf(out, "%s,%zu,%.6f,%.6f,%.4f,%.2f,%s\n", f.name.c_str(), f.files, f.tallix, f.bare, f.Ratio(), f.target,
                     f.unit.c_str());
    for (const std::string& note : notes) std::fprintf(out, "# %s\n", note.c_str());
    std::fclose(out);
}

std::vector<std::size_t> ParseSizes(const wchar_t* text) {
    std::vector<std::size_t> sizes;
    for (const wchar_t* p = text; *p;) {
        wchar_t* end = nullptr;
        sizes.push_back(std::wcstoul(p, &end, 10));
        if (end == p) Fail("bad --sizes");
        p = *end == L',' ? end + 1 : end;
    }
    return sizes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::size_t> sizes{1000, 10000, 100000};
    const wchar_t* csv = nullptr;
    std::wstring_view only;  // groups to measure, e.g. "plan,run"; empty for all
    std::wstring sampleRoot;
    // Under Wine every new name makes it read the whole target folder, so
    // runs grow as n^1.6: measured up to this size unless asked.
    std::size_t runLimit = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        if (arg == L"--sizes" && i + 1 < argc) sizes = ParseSizes(argv[++i]);
        else if (arg == L"--csv" && i + 1 < argc) csv = argv[++i];
        else if (arg == L"--only" && i + 1 < argc) only = argv[++i];
        else if (arg == L"--sample-root" && i + 1 < argc) sampleRoot = argv[++i];
        else if (arg == L"--run-limit" && i + 1 < argc) runLimit = std::wcstoul(argv[++i], nullptr, 10);
        else Fail(kUsage);
    }
    if (sampleRoot.empty()) Fail(kUsage);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HWND owner = MakeOwner();
    Pump();
    const auto wanted = [&](std::wstring_view group) { return only.empty() || only.find(group) != std::wstring_view::npos; };

    for (const std::size_t n : sizes) {
        std::printf("== %zu files\n", n);
        std::fflush(stdout);
        Sample sample = FindSample(sampleRoot, n);
        if (wanted(L"plan")) MeasurePlan(sample);
        if (wanted(L"taken")) {
            MeasureTaken(sample, false);
            MeasureTaken(sample, true);
        }
        if (wanted(L"run") && n > runLimit) {
            Note("run n=%zu not measured: over --run-limit %zu", n, runLimit);
        } else if (wanted(L"run")) {
            MeasureRun(sample, false);
            MeasureRun(sample, true);
        }
        if (wanted(L"progress") && n > runLimit) {
            Note("progress n=%zu not measured: over --run-limit %zu", n, runLimit);
        } else if (wanted(L"progress")) {
            MeasureProgress(sample, false);
            MeasureProgress(sample, true);
        }
        if (wanted(L"undo") && n > runLimit) {
            Note("undo n=%zu not measured: over --run-limit %zu", n, runLimit);
        } else if (wanted(L"undo")) {
            MeasureUndo(sample);
            MeasureUndoInPlace(sample);
        }
        if (wanted(L"history") && n == 10000) MeasureHistory(sample);
        // Larger folders are met from a click on Start, with an empty target.
        if (wanted(L"startup") && n <= 100000) MeasureStartup(sample);
        if (wanted(L"tlx")) MeasureTlx(sample, runLimit);
        // The edits are what users wait for with large folders; their bound is absolute.
        if (wanted(L"edits") && n >= 100000) {
            MeasureEdits(sample, false);
            MeasureEdits(sample, true);
        }
        if (wanted(L"start") && n >= 100000) MeasureStart(sample);
        if (wanted(L"taken")) MeasureStartTaken(sample);
        // Larger folders are met with a filter (the start figures).
        if ((wanted(L"comparison") || (wanted(L"memory") && n >= 100000)) && n <= 100000)
            MeasureComparison(sample, owner, wanted(L"comparison"), wanted(L"memory") && n >= 100000);
    }
    DestroyWindow(owner);
    PrintTable();
    if (csv) WriteCsv(csv);
    return 0;
}
