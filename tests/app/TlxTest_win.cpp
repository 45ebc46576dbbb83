// tlx under Wine, as a script runs it and beside the real Tallix.exe: a
// setup saved from the dialog runs as the dialog's run did, each side's run
// is undone by the other, a conflict and a cut-short run are refused with
// nothing touched, the plan's bytes reach a file and a pipe exactly, bad
// arguments and setups end with 1, a run stopped at a known file ends with
// 3 and is taken back, and the dialog and tlx never run at once (4).

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/Tlx_win.h"
#include "base/ScopedHandle_win.h"
#include "base/Strings_win.h"
#include "engine/JournalFile_win.h"
#include "engine/RunLock_win.h"
#include "fs/FileSystem_win.h"
#include "res/resource.h"
#include "settings/RegistryBackend_win.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/ScratchFolder_win.h"
#include "tests/ui/UiDriver_win.h"

namespace {

std::wstring TlxPath() {
    std::wstring path = TallixProcess::ExePath();
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"tlx.exe";
}

struct TlxResult {
    DWORD code = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

KernelHandle InheritableFile(const std::wstring& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return KernelHandle(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, &inherit, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Wine closes an ended process's handles a moment after the process is
// signalled: each run writes files of its own, read while they may still be open.
std::string ReadShared(const std::wstring& path) {
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (file && ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    return content;
}

// tlx.exe with its output and errors each redirected into a file, as a
// script's "tlx plan > plan.tsv" does.
TlxResult RunTlxExe(const ScratchFolder& scratch, const std::wstring& arguments) {
    static int runs = 0;
    const std::wstring name = L"tlx-" + std::to_wstring(++runs);
    TlxResult result;
    {
        KernelHandle out = InheritableFile(scratch.Sub(name + L".out"));
        KernelHandle err = InheritableFile(scratch.Sub(name + L".err"));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.Get();
        startup.hStdError = err.Get();
        std::wstring command = L"\"" + TlxPath() + L"\" " + arguments;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
            return result;
        KernelHandle owned(process.hProcess);
        CloseHandle(process.hThread);
        if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) return result;
        GetExitCodeProcess(process.hProcess, &result.code);
    }
    result.out = ReadShared(scratch.Sub(name + L".out"));
    result.err = ReadShared(scratch.Sub(name + L".err"));
    return result;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

class StringOutput final : public TlxOutput {
public:
    using TlxOutput::Write;
    void Write(std::string_view utf8) override { text += utf8; }
    std::string text;
};

// Holds the run at the start of its move of the file numbered `holdAt`
// (from 1) until the test lets it go; the stop the test asks for then is
// seen after that file, as a Ctrl+C during it would be.
class HoldingFileSystem final : public ForwardingFileSystem {
public:
    HoldingFileSystem(FileSystem& inner, int holdAt) : ForwardingFileSystem(inner), holdAt_(holdAt) {}

    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override {
        if (++moves_ == holdAt_) {
            SetEvent(held.Get());
            WaitForSingleObject(release.Get(), 120000);
        }
        return ForwardingFileSystem::MoveNoReplace(from, to);
    }

    KernelHandle held{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    KernelHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

private:
    int holdAt_;
    std::atomic<int> moves_{0};
};

class TlxTest : public testing::Test {
protected:
    void SetUp() override { ClearHistory(); }

    void MakeFiles(const std::wstring& folder, std::initializer_list<const wchar_t*> names) {
        scratch.MakeDir(folder);
        for (const wchar_t* name : names) scratch.WriteFile(folder + L"\\" + name, Utf8(name));
    }

    // The folders' options for a run of every .txt file of `source`.
    std::wstring Folders(const std::wstring& source, const std::wstring& target) const {
        return L"--source " + Quoted(scratch.Sub(source)) + L" --target " + Quoted(scratch.Sub(target));
    }

    // The message box of the program that comes within the time-out, answered with OK.
    // A warning, or news of something done under the program's title.
    static std::wstring AnswerBox(RunningTallix& run, std::wstring_view caption = {}) {
        HWND box = caption.empty() ? WaitForProcessWindow(run.process.ProcessId(), LoadStringText(IDS_CAPTION_WARNING), L"#32770", 60000)
                                   : run.WaitForBox(caption);
        if (!box) return L"(no box)";
        const std::wstring text = MessageBoxText(box);
        PostClick(box, IDOK);
        WaitForWindowGone(box);
        return text;
    }

    static bool Holds(const std::string& text, UINT id) { return text.find(Utf8(LoadStringText(id))) != std::string::npos; }

    ScratchFolder scratch;
    StoredSettings settings;
};

TEST_F(TlxTest, ASetupSavedFromTheDialogRunsAsTheDialogsRunAndEachSideUndoesTheOthers) {
    for (const wchar_t* folder : {L"srcA", L"srcB"}) MakeFiles(folder, {L"b10.txt", L"b9.txt", L"a.txt", L"skip.jpg"});
    scratch.MakeDir(L"dstA");
    scratch.MakeDir(L"dstB");
    settings.SetSelection(scratch.Sub(L"srcA"), scratch.Sub(L"dstA"), L".txt");
    const std::wstring setup = scratch.Sub(L"Import.tallix");
    {
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        EnterText(run.main, IDC_BEGIN_TEXT, L"Import ");
        EnterText(run.main, IDC_COUNTER_START, L"8");
        PostCommand(run.main, IDM_SAVE_SETUP);
        ASSERT_TRUE(ChooseInFileDialog(run.main, setup));
        ASSERT_TRUE(WaitUntil([&] { return scratch.ReadFile(L"Import.tallix").find("ContinueNumbering=") != std::string::npos; }));
        // Other values in the dialog, then the setup opened again and run.
        EnterText(run.main, IDC_BEGIN_TEXT, L"Other");
        PostCommand(run.main, IDM_OPEN_SETUP);
        ASSERT_TRUE(ChooseInFileDialog(run.main, setup));
        ASSERT_EQ(WaitForControlText(run.main, IDC_BEGIN_TEXT, L"Import "), L"Import ");
        HWND comparison = run.ClickStart();
        ASSERT_NE(comparison, nullptr);
        PostClick(comparison, IDOK);
        ASSERT_TRUE(WaitForWindowGone(comparison, 60000));
        EXPECT_EQ(run.Exit(), 105u);
    }
    const std::vector<std::wstring> dialogNames = scratch.FileNames(L"dstA");
    EXPECT_EQ(dialogNames, (std::vector<std::wstring>{L"Import 0822.txt", L"Import 0922.txt", L"Import 1022.txt"}));

    // The same setup run by tlx on a copy of the source gives the same names.
    const TlxResult tlx = RunTlxExe(scratch, L"run --setup " + Quoted(setup) + L" " + Folders(L"srcB", L"dstB"));
    EXPECT_EQ(tlx.code, 0u) << tlx.err;
    EXPECT_EQ(tlx.out, "");
    EXPECT_EQ(scratch.FileNames(L"dstB"), dialogNames);
    EXPECT_EQ(scratch.FileNames(L"srcB"), std::vector<std::wstring>{L"skip.jpg"});

    // tlx's run is the newest in the dialog's history, and is undone there.
    {
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        PostCommand(run.main, IDM_HISTORY);
        HWND history = run.WaitForDialog(RunsInGerman() ? L"Verlauf" : L"Run history");
        ASSERT_NE(history, nullptr);
        const auto rows = ListViewRows(GetDlgItem(history, IDC_HISTORY_LIST), 6);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][3], scratch.Sub(L"srcB"));
        EXPECT_EQ(rows[1][3], scratch.Sub(L"srcA"));
        SelectListViewRow(GetDlgItem(history, IDC_HISTORY_LIST), 0);
        PostClick(history, IDC_HISTORY_UNDO);
        EXPECT_NE(AnswerQuestion(run), L"(no question)");
        EXPECT_NE(AnswerBox(run, kProgramTitle), L"(no box)");
        PostClick(history, IDCANCEL);
        ASSERT_TRUE(WaitForWindowGone(history));
        EXPECT_EQ(run.Exit(), 105u);
    }
    EXPECT_EQ(scratch.FileNames(L"srcB"), (std::vector<std::wstring>{L"a.txt", L"b10.txt", L"b9.txt", L"skip.jpg"}));
    EXPECT_TRUE(scratch.FileNames(L"dstB").empty());

    // An undo named is refused: undos are never undone.
    const TlxResult isUndo = RunTlxExe(scratch, L"undo 00000003");
    EXPECT_EQ(isUndo.code, 2u);
    EXPECT_NE(isUndo.err.find(Utf8(LoadFilledText(IDS_TLX_IS_UNDO, {L"00000003"}))), std::string::npos) << isUndo.err;
    // And tlx undoes the dialog's run: the newest one not undone.
    const TlxResult undo = RunTlxExe(scratch, L"undo");
    EXPECT_EQ(undo.code, 0u) << undo.err;
    EXPECT_EQ(scratch.FileNames(L"srcA"), (std::vector<std::wstring>{L"a.txt", L"b10.txt", L"b9.txt", L"skip.jpg"}));
    EXPECT_TRUE(scratch.FileNames(L"dstA").empty());
    const TlxResult again = RunTlxExe(scratch, L"undo");
    EXPECT_EQ(again.code, 0u);
    EXPECT_TRUE(Holds(again.err, IDS_TLX_NO_RUN)) << again.err;

    const TlxResult history = RunTlxExe(scratch, L"history");
    EXPECT_EQ(history.code, 0u);
    EXPECT_TRUE(history.out.starts_with("id\tended\twhat\tdone of planned\tsource\ttarget\tstate\r\n")) << history.out;
    EXPECT_EQ(std::count(history.out.begin(), history.out.end(), '\n'), 5) << "a header and four records";

    // tlx's own run's log, as Save log writes it, without the byte-order mark.
    const TlxResult log = RunTlxExe(scratch, L"log 00000002");
    EXPECT_EQ(log.code, 0u) << log.err;
    const std::string header = Utf8(LoadStringText(IDS_LOG_OLD_PATH) + L"\t" + LoadStringText(IDS_LOG_NEW_PATH) + L"\t" +
                                    LoadStringText(IDS_COLUMN_STATE) + L"\t" + LoadStringText(IDS_LOG_TIME) + L"\r\n");
    EXPECT_TRUE(log.out.starts_with(header + Utf8(scratch.Sub(L"srcB")) + "\\")) << log.out;
    EXPECT_EQ(std::count(log.out.begin(), log.out.end(), '\n'), 4) << "a header and three files";
    EXPECT_EQ(RunTlxExe(scratch, L"log 00000099").code, 1u);
}

TEST_F(TlxTest, AConflictIsRefusedWithExitTwoAndNothingTouched) {
    MakeFiles(L"src", {L"a.txt", L"b.txt"});
    MakeFiles(L"dst", {L"Datei0222.txt"});
    const std::wstring options = Folders(L"src", L"dst") + L" --move";
    const TlxResult plan = RunTlxExe(scratch, L"plan " + options);
    EXPECT_EQ(plan.code, 2u);
    const std::string source = Utf8(scratch.Sub(L"src"));
    const std::string target = Utf8(scratch.Sub(L"dst"));
    EXPECT_EQ(plan.out, "old path\tnew path\tstate\r\n" + source + "\\a.txt\t" + target + "\\Datei0122.txt\tplanned\r\n" + source +
                            "\\b.txt\t" + target + "\\Datei0222.txt\t" + Utf8(LoadStringText(IDS_CONFLICT_EXISTS)) + "\r\n");
    const TlxResult run = RunTlxExe(scratch, L"run " + options);
    EXPECT_EQ(run.code, 2u);
    EXPECT_NE(run.err.find(Utf8(LoadStringText(IDS_CONFLICT_EXISTS))), std::string::npos) << run.err;
    EXPECT_EQ(scratch.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_EQ(scratch.FileNames(L"dst"), std::vector<std::wstring>{L"Datei0222.txt"});
    // A counter too narrow for the files is refused the same way.
    EXPECT_EQ(RunTlxExe(scratch, L"run " + options + L" --counter 0 --start 9").code, 2u);
    EXPECT_EQ(scratch.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
}

TEST_F(TlxTest, ThePlanReachesAFileAndAPipeByteForByte) {
    MakeFiles(L"src", {L"Ärger.txt", L"写真 2.txt", L"10.txt"});
    scratch.MakeDir(L"dst");
    const std::wstring options = L"plan " + Folders(L"src", L"dst") + L" --begin \"Foto \" --end \"\" --counter 000 --sort alpha";
    const std::string source = Utf8(scratch.Sub(L"src")) + "\\";
    const std::string target = Utf8(scratch.Sub(L"dst")) + "\\";
    const std::string expected = "old path\tnew path\tstate\r\n" + source + "10.txt\t" + target + "Foto 001.txt\tplanned\r\n" + source +
                                 "\xC3\x84rger.txt\t" + target + "Foto 002.txt\tplanned\r\n" + source + "\xE5\x86\x99\xE7\x9C\x9F 2.txt\t" +
                                 target + "Foto 003.txt\tplanned\r\n";
    const TlxResult plan = RunTlxExe(scratch, options);
    EXPECT_EQ(plan.code, 0u) << plan.err;
    EXPECT_EQ(plan.out, expected);
    EXPECT_EQ(plan.err, "");
    // The options given are tlx's alone: it never writes the registry.
    EXPECT_FALSE(settings.Text(L"Selection", L"SourcePath").has_value());
    EXPECT_FALSE(settings.Text(L"", L"NamePrefix").has_value());

    // Through a pipe, read as a script reads it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    KernelHandle reader(readEnd);
    KernelHandle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring command = L"\"" + TlxPath() + L"\" " + options;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process));
    KernelHandle owned(process.hProcess);
    CloseHandle(process.hThread);
    writer.Reset();
    std::string piped;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) piped.append(buffer, read);
    EXPECT_EQ(piped, expected);
}

TEST_F(TlxTest, ABadArgumentOrSetupEndsWithOneAndSaysWhy) {
    MakeFiles(L"src", {L"a.txt"});
    scratch.MakeDir(L"dst");
    scratch.WriteFile(L"journal.tallix", "Tallix journal\t3\nmode\tmove\n");
    scratch.WriteFile(L"line.tallix", "Tallix setup 1\r\nFilter=*\r\nNamePrefix\r\n");
    struct Case {
        std::wstring arguments;
        UINT id;
        std::wstring value;
    };
    const Case cases[] = {
        {L"run --colour red", IDS_TLX_UNKNOWN_OPTION, L"--colour"},
        {L"rename", IDS_TLX_UNKNOWN_COMMAND, L"rename"},
        {L"plan --sort size", IDS_TLX_BAD_VALUE, L"--sort"},
        {L"run --setup " + Quoted(scratch.Sub(L"journal.tallix")), IDS_SETUP_NOT_A_SETUP, scratch.Sub(L"journal.tallix")},
        {L"run --setup " + Quoted(scratch.Sub(L"line.tallix")), IDS_SETUP_BAD_LINE, scratch.Sub(L"line.tallix")},
        {L"run --setup " + Quoted(scratch.Sub(L"none.tallix")), IDS_SETUP_UNREADABLE, scratch.Sub(L"none.tallix")},
        {L"run " + Folders(L"src\\gone", L"dst"), IDS_TLX_NO_FOLDER, scratch.Sub(L"src\\gone")},
    };
    for (const Case& c : cases) {
        const TlxResult result = RunTlxExe(scratch, c.arguments);
        SCOPED_TRACE(Utf8(c.arguments));
        EXPECT_EQ(result.code, 1u);
        EXPECT_EQ(result.out, "");
        const std::wstring pattern = LoadStringText(c.id);
        EXPECT_NE(result.err.find(Utf8(pattern.substr(0, pattern.find(L"%s")))), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(Utf8(c.value)), std::string::npos) << result.err;
        EXPECT_TRUE(Holds(result.err, IDS_TLX_USAGE)) << result.err;
    }
    EXPECT_EQ(scratch.FileNames(L"src"), std::vector<std::wstring>{L"a.txt"});
}

TEST_F(TlxTest, ACutShortRunIsNotPassedOverAndUndoFinishesIt) {
    MakeFiles(L"src", {L"b.txt"});
    MakeFiles(L"dst", {L"x.txt"});
    // The record of a move that a crash cut short after its first file.
    const std::string record = "Tallix journal\t2\nmode\tmove\nsource\t" + Utf8(scratch.Sub(L"src")) + "\ntarget\t" + Utf8(scratch.Sub(L"dst")) +
                               "\nsteps\t2\nstep\ta.txt\tx.txt\nstep\tb.txt\ty.txt\nrun\ndone\t0\n";
    const std::wstring runs = DefaultJournalFolder() + L"\\runs";
    CreateDirectoryW(DefaultJournalFolder().c_str(), nullptr);
    CreateDirectoryW(runs.c_str(), nullptr);
    {
        KernelHandle file(CreateFileW((runs + L"\\00000001.journal").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.Get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr));
    }
    MakeFiles(L"other", {L"c.txt"});
    const TlxResult refused = RunTlxExe(scratch, L"run " + Folders(L"other", L"other"));
    EXPECT_EQ(refused.code, 2u);
    EXPECT_TRUE(Holds(refused.err, IDS_TLX_CUT_SHORT)) << refused.err;
    EXPECT_EQ(scratch.FileNames(L"other"), std::vector<std::wstring>{L"c.txt"});

    const TlxResult undo = RunTlxExe(scratch, L"undo");
    EXPECT_EQ(undo.code, 0u) << undo.err;
    EXPECT_EQ(scratch.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
    EXPECT_EQ(RunTlxExe(scratch, L"run --move " + Folders(L"other", L"other")).code, 0u);
    EXPECT_EQ(scratch.FileNames(L"other"), std::vector<std::wstring>{L"Datei0122.txt"});
}

TEST_F(TlxTest, WhileAnotherRunHoldsTheLockTlxEndsWithFour) {
    MakeFiles(L"src", {L"a.txt"});
    scratch.MakeDir(L"dst");
    RunLock held;
    ASSERT_TRUE(held.Take());
    for (const wchar_t* command : {L"run ", L"undo"}) {
        const TlxResult busy = RunTlxExe(scratch, command + (command[0] == L'r' ? Folders(L"src", L"dst") : L""));
        EXPECT_EQ(busy.code, 4u);
        EXPECT_TRUE(Holds(busy.err, IDS_RUN_BUSY)) << busy.err;
    }
    EXPECT_EQ(scratch.FileNames(L"src"), std::vector<std::wstring>{L"a.txt"});
    held.Release();
    EXPECT_EQ(RunTlxExe(scratch, L"run " + Folders(L"src", L"dst")).code, 0u);
}

// The dialog holds the run lock for as long as its run works: a tlx run
// started meanwhile ends with 4 and touches nothing. The dialog's run is
// long enough to be cancelled after tlx has asked, as its own Cancel test's is.
TEST_F(TlxTest, ATlxRunWhileTheDialogRunsEndsWithFour) {
    constexpr int kManyFiles = 3000;
    scratch.MakeDir(L"src");
    scratch.MakeDir(L"dst");
    for (int i = 0; i < kManyFiles; ++i) scratch.WriteFile(L"src\\f" + std::to_wstring(10000 + i) + L".txt", "x");
    MakeFiles(L"other", {L"a.txt"});
    settings.SetSelection(scratch.Sub(L"src"), scratch.Sub(L"dst"), L".txt");
    settings.SetText(L"", L"NameCounter", L"0000");
    RunningTallix run;
    ASSERT_TRUE(run.Start());
    HWND comparison = run.ClickStart();
    ASSERT_NE(comparison, nullptr);
    PostClick(comparison, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return scratch.FileNames(L"dst").size() >= 50; }));
    const TlxResult busy = RunTlxExe(scratch, L"run --move " + Folders(L"other", L"other"));
    PostClick(comparison, IDCANCEL);
    const std::wstring stopped = LoadStringText(IDS_RUN_STOPPED_MOVING);
    EXPECT_TRUE(AnswerBox(run).starts_with(stopped.substr(0, stopped.find(L"%s")))) << "the dialog's run ended before tlx asked";
    EXPECT_EQ(busy.code, 4u);
    EXPECT_TRUE(Holds(busy.err, IDS_RUN_BUSY)) << busy.err;
    EXPECT_EQ(scratch.FileNames(L"other"), std::vector<std::wstring>{L"a.txt"});
    ASSERT_TRUE(WaitForWindowGone(comparison));
    EXPECT_EQ(run.Exit(), 105u);
}

// tlx held at its second file: the dialog's run is refused meanwhile, and
// so is another tlx; a stop then ends the run after that file with 3, and
// tlx undo takes the two files back.
TEST_F(TlxTest, ARunStoppedAtAKnownFileEndsWithThreeAndIsTakenBack) {
    MakeFiles(L"src", {L"a.txt", L"b.txt", L"c.txt", L"d.txt"});
    scratch.MakeDir(L"dst");
    MakeFiles(L"dialog", {L"e.txt"});
    settings.SetSelection(scratch.Sub(L"dialog"), scratch.Sub(L"dialog"), L".txt");
    HoldingFileSystem fs(PlatformFileSystem(), 2);
    StringOutput out;
    StringOutput err;
    std::atomic<bool> stop{false};
    TlxContext context{fs, PlatformRegistry(), DefaultJournalFolder(), out, err, stop};
    int code = -1;
    std::thread tlx([&] {
        code = RunTlx({L"run", L"--source", scratch.Sub(L"src"), L"--target", scratch.Sub(L"dst"), L"--move"}, context);
    });
    ASSERT_EQ(WaitForSingleObject(fs.held.Get(), 60000), WAIT_OBJECT_0);

    {
        // Started meanwhile, it offers no recovery of tlx's open record, and its Start is refused.
        RunningTallix run;
        ASSERT_TRUE(run.Start());
        PostClick(run.main, IDOK);
        EXPECT_EQ(AnswerBox(run), LoadStringText(IDS_RUN_BUSY));
        EXPECT_EQ(run.Exit(), 105u);
    }
    EXPECT_EQ(scratch.FileNames(L"dialog"), std::vector<std::wstring>{L"e.txt"});
    EXPECT_EQ(RunTlxExe(scratch, L"undo").code, 4u);

    stop = true;  // as Ctrl+C during the second file
    SetEvent(fs.release.Get());
    tlx.join();
    EXPECT_EQ(code, 3);
    EXPECT_EQ(out.text, "");
    EXPECT_NE(err.text.find(Utf8(LoadStringText(IDS_TLX_UNDO_HINT))), std::string::npos) << err.text;
    EXPECT_EQ(scratch.FileNames(L"dst"), (std::vector<std::wstring>{L"Datei0122.txt", L"Datei0222.txt"}));

    const TlxResult undo = RunTlxExe(scratch, L"undo");
    EXPECT_EQ(undo.code, 0u) << undo.err;
    EXPECT_EQ(scratch.FileNames(L"src"), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"c.txt", L"d.txt"}));
    EXPECT_TRUE(scratch.FileNames(L"dst").empty());
}

// On a console the count of files done is one line on stderr, written over
// as the run goes and ended once it is done; stdout stays empty.
TEST_F(TlxTest, OnAConsoleTheProgressIsOneLine) {
    MakeFiles(L"src", {L"a.txt", L"b.txt", L"c.txt"});
    scratch.MakeDir(L"dst");
    StringOutput out;
    StringOutput err;
    std::atomic<bool> stop{false};
    TlxContext context{PlatformFileSystem(), PlatformRegistry(), DefaultJournalFolder(), out, err, stop, true};
    EXPECT_EQ(RunTlx({L"run", L"--source", scratch.Sub(L"src"), L"--target", scratch.Sub(L"dst")}, context), 0);
    EXPECT_EQ(out.text, "");
    const std::string last = "\r" + Utf8(LoadFilledText(IDS_RUN_COUNT, {L"3", L"3"})) + "\r\n";
    EXPECT_TRUE(err.text.starts_with("\r")) << err.text;
    EXPECT_TRUE(err.text.ends_with(last)) << err.text;
    EXPECT_EQ(std::count(err.text.begin(), err.text.end(), '\n'), 1);
}

}  // namespace
