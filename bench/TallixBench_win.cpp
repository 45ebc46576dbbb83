// Measures Tallix against the bare Win32 calls on the same files in the same
// run: building the plan, moving and copying, opening the comparison list,
// start-up and peak memory. Usage:
//   TallixBench [--sizes 1000,10000,100000] [--only plan,run,comparison,startup]
//               [--sample-root DIR] [--run-limit 10000] [--csv FILE]
//   TallixBench --bare-dialog      (the start-up baseline: one empty dialog)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AppState.h"
#include "base/ScopedHandle_win.h"
#include "engine/NameGeneration.h"
#include "engine/RunExecution.h"
#include "engine/SortOrders.h"
#include "engine/DirectoryScan.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "settings/SettingNames.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/support/TallixProcess_win.h"
#include "ui/ComparisonDialog_win.h"

namespace {

constexpr wchar_t kBareDialogTitle[] = L"Bare Dialog";
constexpr wchar_t kComparisonTitle[] = L"Vergleich";
constexpr wchar_t kSettingsKey[] = L"Software\\Brevanta\\Tallix";
constexpr char kUsage[] =
    "usage: TallixBench [--sizes 1000,10000,100000] [--only plan,run,comparison,startup] [--sample-root DIR] "
    "[--run-limit 10000] [--csv FILE]";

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
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(const std::function<void()>& work) {
    const double start = Now();
    work();
    return Now() - start;
}

// A started Tallix.exe that a failure must not leave behind: it would keep
// the console's pipe open.
HANDLE runningChild = nullptr;

void Fail(const char* what) {
    std::fprintf(stderr, "TallixBench: %s\n", what);
    if (runningChild) TerminateProcess(runningChild, 1);
    std::exit(1);
}

// One figure of the table: Tallix and the bare calls at one size.
struct Figure {
    std::string name;
    std::size_t files = 0;
    double tallix = 0;  // seconds, or bytes for memory
    double bare = 0;
    double target = 0;  // the highest acceptable ratio; 0 for none
    std::string unit = "s";
    double Ratio() const { return bare > 0 ? tallix / bare : 0; }
};

std::vector<Figure> figures;
std::vector<std::string> notes;

void Record(Figure figure) {
    std::printf("  %-14s n=%-7zu tallix %10.4f  bare %10.4f  ratio %5.2f%s\n", figure.name.c_str(), figure.files,
                figure.tallix, figure.bare, figure.Ratio(), figure.unit == "s" ? "" : "  (MB)");
    std::fflush(stdout);
    figures.push_back(std::move(figure));
}

void Note(const char* format, auto... args) {
    char line[512];
    std::snprintf(line, sizeof line, format, args...);
    std::printf("  %s\n", line);
    std::fflush(stdout);
    notes.emplace_back(line);
}

// The sample: n files with shuffled numbers in their names and distinct
// last-write times in another order, so every sort order has real work.
struct Sample {
    std::wstring root;
    std::wstring source;
    std::wstring target;
    std::size_t files = 0;
};

std::vector<std::uint32_t> Shuffled(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint32_t> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<std::uint32_t>(i + 1);
    for (std::size_t i = n; i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(values[i - 1], values[seed % i]);
    }
    return values;
}

// Uses ROOT\n\src when it exists (scripts/bench writes the samples from the
// Unix side, as Wine reads the whole folder for every new name it creates),
// else makes it here the same way.
Sample MakeSample(const std::wstring& root, std::size_t n) {
    Sample sample;
    sample.root = root + L"\\" + std::to_wstring(n);
    sample.source = sample.root + L"\\src";
    sample.target = sample.root + L"\\dst";
    sample.files = n;
    if (GetFileAttributesW(sample.source.c_str()) != INVALID_FILE_ATTRIBUTES) return sample;
    CreateDirectoryW(root.c_str(), nullptr);
    if (!CreateDirectoryW(sample.root.c_str(), nullptr) || !CreateDirectoryW(sample.source.c_str(), nullptr) ||
        !CreateDirectoryW(sample.target.c_str(), nullptr))
        Fail("cannot create the sample folders");
    const std::vector<std::uint32_t> numbers = Shuffled(n, 7);
    const std::vector<std::uint32_t> days = Shuffled(n, 11);
    const char content[] = "Tallix benchmark";
    for (std::size_t i = 0; i < n; ++i) {
        const std::wstring path = sample.source + L"\\Scan " + std::to_wstring(numbers[i]) + L" page.txt";
        KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) Fail("cannot create a sample file");
        DWORD written = 0;
        WriteFile(file.Get(), content, sizeof content - 1, &written, nullptr);
        // Minutes apart from 2001 on: distinct whole seconds in local time.
        // scripts/bench_samples.py writes the same names, content and times.
        const ULONGLONG ticks = 126227808000000000ull + static_cast<ULONGLONG>(days[i]) * 600000000ull;
        const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        SetFileTime(file.Get(), nullptr, nullptr, &time);
    }
    return sample;
}

void PrepareState(AppState& state, const Sample& sample, std::int32_t sortOrder, bool copy) {
    state.moduleInstance = GetModuleHandleW(nullptr);
    state.sourceDirectory.Assign(sample.source);
    state.targetDirectory.Assign(sample.target);
    state.fileTypePattern.Assign(L".txt");
    state.filterText.Assign(L"*");
    state.beginText.Assign(L"Bench ");
    state.endText.Assign(L"");
    state.counterPattern.Assign(L"000000");
    state.sortOrder = sortOrder;
    state.copyFiles = copy;
    state.foundCount = static_cast<std::int32_t>(sample.files);
    state.workingList.Clear();
}

// The bare listing: names into a vector, sorted.
std::vector<std::wstring> BareListing(const Sample& sample) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    FindHandle find(FindFirstFileW((sample.source + L"\\*.txt").c_str(), &data));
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

// Where the date order's time goes: one local-time conversion per entry
// through the seam, against the same conversions with the time zone read once.
void NoteDateKeys(const EntryList& list) {
    FileSystem& fs = PlatformFileSystem();
    const double seam = Seconds([&] {
        CalendarTime out;
        for (const FileEntry& entry : list) fs.ToLocalCalendar(entry.lastWriteTime, out);
    });
    const double zoneOnce = Seconds([&] {
        TIME_ZONE_INFORMATION zone;
        GetTimeZoneInformation(&zone);
        for (const FileEntry& entry : list) {
            const FILETIME ft{entry.lastWriteTime.low, entry.lastWriteTime.high};
            SYSTEMTIME utc, local;
            FileTimeToSystemTime(&ft, &utc);
            SystemTimeToTzSpecificLocalTime(&zone, &utc, &local);
        }
    });
    Note("date keys n=%zu: %.4f s through ToLocalCalendar, %.4f s with the time zone read once", list.Count(), seam,
         zoneOnce);
}

void MeasurePlan(const Sample& sample) {
    FileSystem& fs = PlatformFileSystem();
    AppState& state = *CurrentAppState();
    for (const std::int32_t order : {kSortNumeric, kSortAlphanumeric, kSortByDate}) {
        PrepareState(state, sample, order, false);
        RebuildWorkingList(state, fs);  // warms the directory cache for both
        BareListing(sample);
        std::vector<double> tallix, bare, scan, sort, names;
        for (int r = 0; r < RunsFor(sample.files); ++r) {
            tallix.push_back(Seconds([&] { RebuildWorkingList(state, fs); }));
            if (state.workingList.Count() != sample.files) Fail("the plan misses files");
            bare.push_back(Seconds([&] { BareListing(sample); }));
            // The same three steps one by one, to see where the time goes.
            state.workingList.Clear();
            scan.push_back(Seconds([&] {
                CollectEntries(fs, DirectoryPath(state.sourceDirectory.View()), state.workingList, L"*.txt");
            }));
            sort.push_back(Seconds([&] { SortEntries(state.workingList, state.sortOrder, fs); }));
            names.push_back(Seconds([&] { GenerateNames(state, state.workingList, fs); }));
        }
        Record({std::string("plan ") + OrderName(order), sample.files, Median(tallix), Median(bare), 1.3});
        Note("plan %s n=%zu split: scan %.4f s, sort %.4f s, names %.4f s", OrderName(order), sample.files, Median(scan),
             Median(sort), Median(names));
        if (order == kSortByDate) NoteDateKeys(state.workingList);
    }
}

using Pairs = std::vector<std::pair<std::wstring, std::wstring>>;

Pairs PlannedPairs(const EntryList& list) {
    Pairs pairs;
    for (const FileEntry& entry : list) pairs.emplace_back(entry.name.View(), entry.newName.View());
    return pairs;
}

// The bare loop over the same pairs, paths built per file as Tallix does.
void BareLoop(const Pairs& pairs, const std::wstring& from, const std::wstring& to, bool copy, bool reverse) {
    std::wstring a, b;
    for (const auto& [oldName, newName] : pairs) {
        a.assign(from).append(L"\\").append(reverse ? newName : oldName);
        b.assign(to).append(L"\\").append(reverse ? oldName : newName);
        const BOOL done = copy ? CopyFileW(a.c_str(), b.c_str(), TRUE) : MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_COPY_ALLOWED);
        if (!done) Fail("a bare move or copy failed");
    }
}

void RemoveCopies(const Sample& sample, const Pairs& pairs) {
    for (const auto& pair : pairs)
        if (!DeleteFileW((sample.target + L"\\" + pair.second).c_str())) Fail("cannot remove a copy");
}

// Each repetition is two timed passes: Tallix moves the files to their new
// names, then the bare loop moves them back over the same pairs reversed.
// Copies are removed between passes, untimed.
void MeasureRun(const Sample& sample, bool copy) {
    FileSystem& fs = PlatformFileSystem();
    AppState& state = *CurrentAppState();
    PrepareState(state, sample, kSortNumeric, copy);
    RebuildWorkingList(state, fs);
    const Pairs pairs = PlannedPairs(state.workingList);
    std::vector<double> tallix, bare;
    const int runs = sample.files >= 10000 ? 2 : RunsFor(sample.files);
    for (int r = 0; r < runs; ++r) {
        PrepareState(state, sample, kSortNumeric, copy);
        RebuildWorkingList(state, fs);
        RunResult result = RunResult::completed;
        tallix.push_back(Seconds([&] { result = ApplyNewNames(state, fs).result; }));
        if (result != RunResult::completed) Fail("the run failed");
        if (copy) {
            RemoveCopies(sample, pairs);
            bare.push_back(Seconds([&] { BareLoop(pairs, sample.source, sample.target, true, false); }));
            RemoveCopies(sample, pairs);
        } else {
            bare.push_back(Seconds([&] { BareLoop(pairs, sample.target, sample.source, false, true); }));
        }
    }
    Record({copy ? "run copy" : "run move", sample.files, Median(tallix), Median(bare), 1.1});
    if (copy || sample.files > 1000) return;
    // The run builds its paths from the folded directory text. Under Wine a
    // path whose letter case differs from the disk's costs a folder scan per
    // differing part; this pass shows what that adds.
    std::wstring from = sample.source, to = sample.target;
    std::transform(from.begin(), from.end(), from.begin(), FoldAscii);
    std::transform(to.begin(), to.end(), to.begin(), FoldAscii);
    const double folded = Seconds([&] { BareLoop(pairs, from, to, false, false); });
    BareLoop(pairs, sample.target, sample.source, false, true);
    Note("run move n=%zu: the bare loop with the folded directory text takes %.4f s", sample.files, folded);
}

// The owner of the comparison dialog. The dialog's modal loop sends it
// WM_ENTERIDLE once the dialog is shown, painted and waiting for input:
// that is the moment the user sees every line.
double dialogShownAt = 0;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && dialogShownAt == 0) {
        dialogShownAt = Now();
        PostMessageW(reinterpret_cast<HWND>(lParam), WM_COMMAND, IDCANCEL, 0);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TallixBenchOwner";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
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

// The bare fill: the same lines into a list box of the dialog's styles,
// redraw off while adding.
double BareFill(HWND owner, const std::vector<std::wstring>& lines) {
    HWND list = CreateWindowExW(WS_EX_STATICEDGE, L"ListBox", L"",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                                    LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL,
                                10, 10, 340, 280, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!list) Fail("cannot create the bare list box");
    Pump();
    const double seconds = Seconds([&] {
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        for (const std::wstring& line : lines) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
    });
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) != static_cast<LRESULT>(lines.size())) Fail("the bare fill lost lines");
    DestroyWindow(list);
    Pump();
    return seconds;
}

void MeasureComparison(const Sample& sample, HWND owner) {
    FileSystem& fs = PlatformFileSystem();
    AppState& state = *CurrentAppState();
    PrepareState(state, sample, kSortNumeric, false);
    RebuildWorkingList(state, fs);
    std::vector<std::wstring> lines;
    for (const FileEntry& entry : state.workingList)
        lines.push_back(std::wstring(entry.name.View()) + L"  -> " + std::wstring(entry.newName.View()));
    std::vector<double> tallix, bare;
    for (int r = 0; r < RunsFor(sample.files); ++r) {
        PrepareState(state, sample, kSortNumeric, false);
        dialogShownAt = 0;
        const double start = Now();
        if (ShowComparisonDialog(owner) != 2 || dialogShownAt == 0) Fail("the comparison dialog did not open");
        tallix.push_back(dialogShownAt - start);
        Pump();
        bare.push_back(BareFill(owner, lines));
    }
    Record({"comparison", sample.files, Median(tallix), Median(bare), 2.0});
    if (Median(tallix) > 2.0) Note("comparison n=%zu takes %.2f s, over the 2 s bound", sample.files, Median(tallix));
}

void SetSetting(const wchar_t* section, const wchar_t* name, const std::wstring& value) {
    RegKey key;
    std::wstring path = kSettingsKey;
    if (*section) path.append(L"\\").append(section);
    RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr);
    RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Starts a program and waits for its visible window; the seconds from the
// start to the window, or a negative value when it did not come.
double TimeToWindow(const std::wstring& commandLine, const wchar_t* title, PROCESS_INFORMATION& info) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const double start = Now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return -1;
    const ULONGLONG deadline = GetTickCount64() + 120000;
    while (!FindProcessWindow(info.dwProcessId, title, L"#32770")) {
        if (GetTickCount64() > deadline) return -1;
        Sleep(2);
    }
    return Now() - start;
}

std::wstring SelfPath() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

double StartBareDialog(double& peakWorkingSet) {
    PROCESS_INFORMATION info{};
    const double seconds = TimeToWindow(L"\"" + SelfPath() + L"\" --bare-dialog", kBareDialogTitle, info);
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    if (seconds < 0) Fail("the bare dialog did not come up");
    HWND window = FindProcessWindow(info.dwProcessId, kBareDialogTitle, L"#32770");
    WaitForInputIdle(process.Get(), 10000);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process.Get(), &counters, sizeof counters);
    peakWorkingSet = static_cast<double>(counters.PeakWorkingSetSize);
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.Get(), 30000);
    return seconds;
}

struct TallixStart {
    double seconds = 0;         // start to the visible main dialog
    double comparison = 0;      // click on Start to the comparison dialog waiting for input
    double peakWorkingSet = 0;  // bytes, after the comparison list was shown
};

// The real program with the sample as its source folder: start-up, then the
// comparison list opened from the main dialog, then its peak working set.
TallixStart StartTallix(const Sample& sample) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    SetSetting(kSectionSelection, kValueSourcePath, sample.source);
    SetSetting(kSectionSelection, kValueTargetPath, sample.target);
    SetSetting(kSectionSelection, kValueExtend, L".txt");
    // The default pattern "00" has no room for 1,000 numbers.
    SetSetting(kSectionBase, kValueNameCounter, L"000000");
    TallixStart result;
    PROCESS_INFORMATION info{};
    result.seconds = TimeToWindow(L"\"" + TallixProcess::ExePath() + L"\"", L"Tallix Files", info);
    KernelHandle process(info.hProcess);
    KernelHandle thread(info.hThread);
    runningChild = process.Get();
    if (result.seconds < 0) Fail("Tallix.exe did not show its main dialog");
    HWND main = FindProcessWindow(info.dwProcessId, L"Tallix Files", L"#32770");
    WaitForInputIdle(process.Get(), 60000);

    const double start = Now();
    PostClick(main, IDOK);
    HWND comparison = WaitForProcessWindow(info.dwProcessId, kComparisonTitle, L"#32770", 120000);
    if (!comparison) Fail("Tallix.exe did not open its comparison dialog");
    WaitForInputIdle(process.Get(), 60000);
    result.comparison = Now() - start;
    const LRESULT shown = SendMessageW(GetDlgItem(comparison, IDC_COMPARISON_LIST), LB_GETCOUNT, 0, 0);
    if (shown != static_cast<LRESULT>(sample.files)) {
        std::fprintf(stderr, "TallixBench: %ld of %zu lines\n", static_cast<long>(shown), sample.files);
        Fail("the comparison list of Tallix.exe misses lines");
    }

    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process.Get(), &counters, sizeof counters)) Fail("cannot read the working set of Tallix.exe");
    result.peakWorkingSet = static_cast<double>(counters.PeakWorkingSetSize);

    PostClick(comparison, IDCANCEL);
    for (int i = 0; i < 3000 && IsWindow(comparison); ++i) Sleep(10);
    PostCommand(main, IDM_EXIT);
    if (WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0) Fail("Tallix.exe did not end");
    runningChild = nullptr;
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    return result;
}

void MeasureStartup(const Sample& sample) {
    std::vector<double> tallix, bare, comparison, peak, barePeak;
    for (int r = 0; r < RunsFor(sample.files); ++r) {
        const TallixStart start = StartTallix(sample);
        tallix.push_back(start.seconds);
        comparison.push_back(start.comparison);
        peak.push_back(start.peakWorkingSet);
        double bareWorkingSet = 0;
        bare.push_back(StartBareDialog(bareWorkingSet));
        barePeak.push_back(bareWorkingSet);
    }
    Record({"startup", sample.files, Median(tallix), Median(bare), 0});
    const double records = static_cast<double>(sample.files * sizeof(FileEntry));
    constexpr double kMegabyte = 1024.0 * 1024.0;
    // The bound is meant for large plans; at small ones the process's own
    // floor (the bare dialog's) outweighs the records.
    Record({"memory", sample.files, Median(peak) / kMegabyte, records / kMegabyte, sample.files >= 100000 ? 2.0 : 0, "MB"});
    Note("memory n=%zu: the bare dialog's peak working set is %.1f MB", sample.files, Median(barePeak) / kMegabyte);
    Note("Tallix.exe n=%zu: Start to the comparison list waiting for input %.3f s; sizeof(FileEntry) = %zu bytes",
         sample.files, Median(comparison), sizeof(FileEntry));
}

void PrintTable() {
    std::printf("\n%-14s %8s %12s %12s %7s %7s\n", "figure", "files", "tallix", "bare", "ratio", "target");
    for (const Figure& f : figures)
        std::printf("%-14s %8zu %12.4f %12.4f %7.2f %7s%s\n", f.name.c_str(), f.files, f.tallix, f.bare, f.Ratio(),
                    f.target > 0 ? (std::to_string(f.target).substr(0, 3) + "x").c_str() : "-",
                    f.target > 0 && f.Ratio() > f.target ? "  MISSED" : "");

    // Growth against the smallest size: the exponent k of t ~ n^k.
    std::printf("\n%-14s %8s %10s %9s\n", "growth", "files", "t/t(min)", "exponent");
    for (const Figure& f : figures) {
        const auto base = std::find_if(figures.begin(), figures.end(), [&](const Figure& g) { return g.name == f.name; });
        if (base->files == f.files || base->tallix <= 0) continue;
        const double growth = f.tallix / base->tallix;
        const double exponent = std::log(growth) / std::log(static_cast<double>(f.files) / base->files);
        std::printf("%-14s %8zu %10.2f %9.2f%s\n", f.name.c_str(), f.files, growth, exponent,
                    exponent > 1.5 ? "  n^2?" : "");
    }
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

INT_PTR CALLBACK BareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, 2);
    return message == WM_INITDIALOG;
}

// An empty visible dialog from a template in memory: what any dialog
// program pays to come up under this platform.
int ShowBareDialog() {
    struct alignas(4) Template {
        DLGTEMPLATE head;
        WORD menu = 0, windowClass = 0;
        wchar_t title[sizeof kBareDialogTitle / sizeof(wchar_t)];
    } t{};
    t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER;
    t.head.cx = 200;
    t.head.cy = 100;
    std::copy(std::begin(kBareDialogTitle), std::end(kBareDialogTitle), t.title);
    return static_cast<int>(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &t.head, nullptr, BareDialogProc, 0));
}

std::vector<std::size_t> ParseSizes(const wchar_t* text) {
    std::vector<std::size_t> sizes;
    for (const wchar_t* p = text; *p;) {
        wchar_t* end = nullptr;
        sizes.push_back(std::wcstoul(p, &end, 10));
        p = *end == L',' ? end + 1 : end;
        if (end == p && *p) Fail("bad --sizes");
    }
    return sizes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::size_t> sizes{1000, 10000, 100000};
    const wchar_t* csv = nullptr;
    std::wstring_view only;  // groups to measure, e.g. "plan,run"; empty for all
    std::wstring sampleRoot;
    // Under Wine one pass of 100,000 moves takes well over an hour (see
    // MakeSample), so runs are measured up to this size unless asked.
    std::size_t runLimit = 10000;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view arg = argv[i];
        if (arg == L"--bare-dialog") return ShowBareDialog();
        if (arg == L"--sizes" && i + 1 < argc) sizes = ParseSizes(argv[++i]);
        else if (arg == L"--csv" && i + 1 < argc) csv = argv[++i];
        else if (arg == L"--only" && i + 1 < argc) only = argv[++i];
        else if (arg == L"--sample-root" && i + 1 < argc) sampleRoot = argv[++i];
        else if (arg == L"--run-limit" && i + 1 < argc) runLimit = std::wcstoul(argv[++i], nullptr, 10);
        else Fail(kUsage);
    }
    if (sampleRoot.empty()) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        sampleRoot = std::wstring(temp) + L"TallixBench";
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES};
    InitCommonControlsEx(&controls);
    AppState state;
    SetCurrentAppState(&state);
    HWND owner = MakeOwner();
    Pump();

    for (const std::size_t n : sizes) {
        std::printf("== %zu files\n", n);
        std::fflush(stdout);
        double made = 0;
        Sample sample;
        made = Seconds([&] { sample = MakeSample(sampleRoot, n); });
        std::printf("  sample ready in %.1f s\n", made);
        const auto wanted = [&](std::wstring_view group) { return only.empty() || only.find(group) != std::wstring_view::npos; };
        if (wanted(L"plan")) MeasurePlan(sample);
        if (wanted(L"run") && n > runLimit)
            Note("run n=%zu not measured: over --run-limit %zu (Wine reads the whole folder for every new name)", n, runLimit);
        else if (wanted(L"run")) {
            MeasureRun(sample, false);
            MeasureRun(sample, true);
        }
        if (wanted(L"comparison")) MeasureComparison(sample, owner);
        if (wanted(L"startup")) MeasureStartup(sample);
        state.workingList.Clear();
        RemoveTree(sample.root);
    }
    DestroyWindow(owner);
    SetCurrentAppState(nullptr);
    PrintTable();
    if (csv) WriteCsv(csv);
    return 0;
}
