/*
 * Carries out the commands of tlx: RunTlx parses the arguments and hands over to one function per
 * command, whose return value is the exit code. Plan and run both get their options from
 * OptionsFor and their plan from MakePlan; plan then prints the pairs, while run executes them.
 * Run and undo take the run lock before they read the history, and both move files through
 * Execute, which keeps a journal in the folder the history is read from. Rows, logs and requested
 * help go to the context's out; messages and progress go to err, so that out can be piped.
 */
#include "app/Tlx_win.h"

#include <algorithm>
#include <optional>

#include "app/CommandLine.h"
#include "app/PersistedSettings.h"
#include "base/Strings_win.h"
#include "base/UserFormats_win.h"
#include "engine/HistoryList.h"
#include "engine/JournalFile_win.h"
#include "engine/Preflight.h"
#include "engine/RunExecution.h"
#include "engine/RunHistory.h"
#include "engine/RunLock_win.h"
#include "engine/SourceView.h"
#include "engine/TakenTimes.h"
#include "engine/Undo.h"
#include "fs/DirectoryPath.h"
#include "fs/ErrorText_win.h"
#include "res/Version.h"
#include "res/resource.h"
#include "settings/SetupFile_win.h"
#include "ui/HistoryTexts_win.h"
#include "ui/RunMessageTexts_win.h"
#include "ui/SettingOptions.h"

namespace {

// The same in every language, so that scripts can read them.
constexpr std::string_view kPlanHeader = "old path\tnew path\tstate\r\n";
constexpr std::wstring_view kPlanned = L"planned";
constexpr std::string_view kHistoryHeader = "id\tended\twhat\tdone of planned\tsource\ttarget\tstate\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// The progress line is written no faster than a console can show it.
constexpr ULONGLONG kProgressInterval = 100;

// The string tables end their lines with LF alone; the console and the
// files tlx writes take CRLF.
void Line(TlxOutput& out, std::wstring_view text) {
    // A CR goes in before each LF, so a text of two lines ends up with two CRLFs, the last one
    // added below. Text that already has CRLF must not come here, as it would get a second CR.
    std::wstring lines;
    for (const wchar_t c : text) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    out.Write(lines);
    out.Write(kLineEnd);
}

// Also serves outcomes that are no failure, such as nothing to undo, with kTlxDone as the code:
// what matters is that the message goes to err and stays out of the rows on out.
int Fail(TlxContext& context, int code, std::wstring_view message) {
    Line(context.err, message);
    return code;
}

// An empty message, as for a call without a command, leaves the usage alone to be shown.
int Usage(TlxContext& context, std::wstring_view message) {
    if (!message.empty()) Line(context.err, message);
    return Fail(context, kTlxBadArgument, LoadStringText(IDS_TLX_USAGE));
}

std::wstring ArgumentMessage(const CommandLine& line) {
    switch (line.error) {
        case ArgumentError::none:
        case ArgumentError::noCommand: return {};
        case ArgumentError::unknownCommand: return LoadFilledText(IDS_TLX_UNKNOWN_COMMAND, {line.argument});
        case ArgumentError::unknownOption: return LoadFilledText(IDS_TLX_UNKNOWN_OPTION, {line.argument});
        case ArgumentError::missingValue: return LoadFilledText(IDS_TLX_MISSING_VALUE, {line.argument});
        case ArgumentError::badValue: return LoadFilledText(IDS_TLX_BAD_VALUE, {line.argument, line.value});
        case ArgumentError::extraArgument: return LoadFilledText(IDS_TLX_EXTRA_ARGUMENT, {line.argument});
    }
    return {};
}

std::wstring WindowsDirectory() {
    wchar_t buffer[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(buffer, MAX_PATH);
    // On success n is the length without the closing null; a buffer too small gives the size
    // needed instead, so n from MAX_PATH up means nothing usable was written. The empty text then
    // leaves both default folders empty.
    return n == 0 || n >= MAX_PATH ? std::wstring() : std::wstring(buffer, n);
}

// The setup's values, or the stored ones, with the options given over
// them. The folders must exist as given: a script's folder is never
// replaced by its parent, as a folder typed into the dialog would be.
std::optional<RenameOptions> OptionsFor(const CommandLine& line, TlxContext& context, int& code) {
    // Set to the error first, so that each early return carries it; the success code is put in
    // just before the options are returned.
    code = kTlxBadArgument;
    const auto bad = [&context](const std::wstring& message) {
        Usage(context, message);
        return std::optional<RenameOptions>();
    };
    SettingValues values;
    if (line.setupPath) {
        const std::wstring& path = *line.setupPath;
        // A setup is laid over the built-in defaults and not over the stored settings, so the
        // registry has no part in what a script with a setup does.
        values = SettingsOf(RenameOptions{});
        const SetupFileRead read = ReadSetupFile(path, values);
        if (read.error != 0) return bad(LoadFilledText(IDS_SETUP_UNREADABLE, {path, SystemErrorText(read.error)}));
        switch (read.setup.damage) {
            case SetupDamage::none: break;
            case SetupDamage::notText:
            case SetupDamage::badLine:
                return bad(LoadFilledText(IDS_SETUP_BAD_LINE, {path, std::to_wstring(read.setup.line)}));
            case SetupDamage::notASetup: return bad(LoadFilledText(IDS_SETUP_NOT_A_SETUP, {path}));
        }
        // Names the setup has but the program does not know are a notice on err, joined as a, b,
        // and do not stop the command.
        std::wstring names;
        for (const std::wstring& name : read.setup.unknownNames) names += (names.empty() ? L"" : L", ") + name;
        if (!names.empty()) Line(context.err, LoadFilledText(IDS_SETUP_UNKNOWN, {names}));
    } else {
        RenameOptions stored = DefaultOptions(WindowsDirectory());
        // The key is named after the same class name string the dialog uses, so both share their
        // settings. Stored folders are corrected to an existing one in here; folders given as
        // options come in later and are not.
        LoadSettings(stored, LoadStringText(IDS_CLASS_NAME), context.registry, context.fs);
        values = SettingsOf(stored);
    }
    // Has to come after the setup or the stored values are in, as the given ones replace them.
    // Each was already brought into the setup's form by ParseCommandLine.
    for (const SettingRow& row : kSettings)
        if (const std::optional<std::wstring>& given = line.given[static_cast<std::size_t>(row.setting)])
            TakeSettingText(row, *given, values[row.setting]);
    RenameOptions options = OptionsOf(values);
    // Both folders are checked wherever they came from, the setup included, and the first that
    // does not exist is the one named.
    for (const std::wstring* folder : {&options.sourceDirectory, &options.targetDirectory})
        if (!DirectoryPath::IsDirectory(context.fs, *folder)) return bad(LoadFilledText(IDS_TLX_NO_FOLDER, {*folder}));
    code = kTlxDone;
    return options;
}

// The plan the dialog's Start makes of the folders as they are now, the
// capture times read where it orders by them.
Plan MakePlan(FileSystem& fs, const RenameOptions& options) {
    TaskProgress progress;
    RunPlanning planning = PlanRun(fs, options, false, progress);
    // For the other sort orders the first plan stands, and a plan with an error is handed back
    // before any capture time is read. The move is written out because returning a member would
    // copy it.
    if (options.sortOrder != kSortByDateTaken || planning.plan.error != PlanError::none) return std::move(planning.plan);
    // Both references point into planning, which has to stay alive until the plan below is built.
    SourceListing& listing = planning.source.listing;
    const RenameOptions& naming = planning.source.naming;
    TakenTimeCache cache;
    // Limited to the files the filter and file type let through, so that no other file is read for
    // its time.
    ReadTakenTimes(fs, listing, MatchingFiles(listing, naming.filter, naming.fileType), cache);
    // The first plan was ordered before the capture times were read, so the pairs are built anew
    // from the same listing, without reading the folders again.
    return BuildPlan(naming, listing);
}

std::wstring FileCount(std::size_t files) { return LoadCountText(IDS_FILE_COUNT_ONE, IDS_FILE_COUNT, files, {std::to_wstring(files)}); }

// A plan that cannot be run at all, or has nothing to run: said on stderr.
std::optional<int> PlanOutcome(const Plan& plan, TlxContext& context) {
    // The message needs three figures: the pattern, how many files it can number and how many
    // there are. An empty result of this function means the plan can go on.
    if (plan.error == PlanError::counterOverflow)
        return Fail(context, kTlxRefused,
                    LoadFilledText(IDS_COUNTER_TOO_SMALL, {plan.counterPattern, FileCount(plan.counterAllows), FileCount(plan.matchingFiles)}));
    // Finding no files counts as done, not as refused.
    if (plan.pairs.empty()) return Fail(context, kTlxDone, LoadStringText(IDS_TLX_NO_FILES));
    return std::nullopt;
}

// Tells the count of files done on one line of the console, and answers
// the stop that Ctrl+C asks for before each file.
class ConsoleProgress final : public RunObserver {
public:
    // The total is the number of pairs, not of steps. It is formatted once, as it stays the same
    // for the whole run.
    ConsoleProgress(TlxContext& context, std::size_t total)
        : context_(context), total_(total), pattern_(LoadStringText(IDS_RUN_COUNT)), totalText_(GroupedCount(total)) {}

    void OnDone(std::size_t /*step*/, std::size_t /*pair*/, bool pairDone) override {
        // A pair may take more than one step, so only the step that finishes it raises the count.
        if (pairDone) ++done_;
        if (!context_.showProgress) return;
        const ULONGLONG now = GetTickCount64();
        // The first call shows at once and the last pair is shown whatever the time. In between,
        // after a line at 0 ms, a call at 40 ms is passed over and one at 110 ms is shown.
        if (shown_ && now - lastShown_ < kProgressInterval && done_ < total_) return;
        Show();
        lastShown_ = now;
    }
    // A relaxed read sees the flag but orders no other memory, so no other data may be handed over
    // along with it.
    bool ShouldStop() override { return context_.stop.load(std::memory_order_relaxed); }

    // The line ends once the run has.
    void End() {
        // Without a progress line there is none to end. Otherwise the count is written once more,
        // since the interval may have held back the last one when a run stops early.
        if (!shown_) return;
        Show();
        context_.err.Write(kLineEnd);
    }

private:
    void Show() {
        shown_ = true;
        // The CR goes back to the start of the line and the new text covers the old one, which
        // works because the count only grows and so the text does not get shorter. Without a line
        // end, the flush is what brings it to the screen.
        context_.err.Write(L"\r" + FilledText(pattern_, {GroupedCount(std::min(done_, total_)), totalText_}));
        context_.err.Flush();
    }

    TlxContext& context_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::wstring pattern_;
    std::wstring totalText_;
    bool shown_ = false;
    ULONGLONG lastShown_ = 0;
};

// The exit code of a run or undo that did not complete, its message said.
int Unfinished(const Plan& plan, const RunReport& report, TlxContext& context) {
    const std::wstring hint = LoadStringText(IDS_TLX_UNDO_HINT);
    // A stop asked for by the user gives the part-way code even when no file was done yet.
    if (report.result == RunResult::stopped) return Fail(context, kTlxPartWay, StoppedRunText(plan, report, hint));
    const RunMessageTexts texts;
    RunTexts view = texts.View();
    view.undoHint = hint;
    // Error 0 gets no text, as the system's words for it would speak of success.
    Line(context.err, FormatRunMessage(report, view, report.error ? SystemErrorText(report.error) : std::wstring()));
    // A run that failed before its first step has changed no file and counts as refused; after one
    // step or more it is part way, and a script can tell that an undo is worth calling.
    return report.stepsDone == 0 ? kTlxRefused : kTlxPartWay;
}

RunReport Execute(const Plan& plan, TlxContext& context) {
    FileJournal journal(context.journalFolder);
    ConsoleProgress progress(context, plan.pairs.size());
    const RunReport report = ExecutePlan(plan, context.fs, progress, journal);
    // Ends the progress line before the caller writes its message, which would otherwise continue
    // on that line.
    progress.End();
    return report;
}

int PlanCommand(const CommandLine& line, TlxContext& context) {
    int code = kTlxDone;
    const std::optional<RenameOptions> options = OptionsFor(line, context, code);
    if (!options) return code;
    const Plan plan = MakePlan(context.fs, *options);
    // Written before the plan is looked at, so a script finds the header even when no rows follow.
    context.out.Write(kPlanHeader);
    if (const std::optional<int> outcome = PlanOutcome(plan, context)) return *outcome;
    const PreflightReport check = Preflight(plan, context.fs, SourceCheck::asPlanned);
    const RunMessageTexts texts;
    const std::wstring source = DirectoryPrefix(plan.sourceDirectory);
    // When both settings lead to the same folder, the source's spelling is used for both columns,
    // so that the paths of a pair differ in the name alone.
    const std::wstring target = SameFolder(context.fs, plan.sourceDirectory, plan.targetDirectory) ? source : DirectoryPrefix(plan.targetDirectory);
    for (std::size_t i = 0; i < plan.pairs.size(); ++i) {
        // The list of conflicts may be shorter than the pairs; a pair beyond its end has none.
        const ConflictKind kind = i < check.conflicts.size() ? check.conflicts[i] : ConflictKind::none;
        Line(context.out, source + plan.pairs[i].oldName + L'\t' + target + plan.pairs[i].newName + L'\t' +
                              (kind == ConflictKind::none ? std::wstring(kPlanned) : texts.conflictNames[static_cast<std::size_t>(kind)]));
        // A script reading the lines gets the first at once, however many follow.
        if (i == 0) context.out.Flush();
    }
    if (check.Ok()) return kTlxDone;
    // No run took place, so the report is put together here from the first conflict and the count
    // of all. It goes through the same message as a refused run, and the exit code follows from it
    // too.
    RunReport refused;
    refused.result = RunResult::refused;
    refused.copying = plan.copyFiles;
    refused.oldPath = source + plan.pairs[check.first].oldName;
    refused.newPath = target + plan.pairs[check.first].newName;
    refused.conflicts = check.count;
    refused.conflict = check.firstKind;
    return Unfinished(plan, refused, context);
}

int RunCommand(const CommandLine& line, TlxContext& context) {
    RunLock lock;
    // Held until the function returns, so that no other holder of the lock can change the history
    // between the check below and the end of the run.
    if (!lock.Take()) return Fail(context, kTlxBusy, LoadStringText(IDS_RUN_BUSY));
    FileHistory history(context.journalFolder);
    const CutShort pending = ReadHistory(history).CutShortRecord().kind;
    // A run or undo cut short blocks a new run unless --keep-cut-short was given. A damaged record
    // does not block it.
    if ((pending == CutShort::run || pending == CutShort::undo) && !line.keepCutShort)
        return Fail(context, kTlxRefused, LoadStringText(IDS_TLX_CUT_SHORT));
    int code = kTlxDone;
    const std::optional<RenameOptions> options = OptionsFor(line, context, code);
    if (!options) return code;
    const Plan plan = MakePlan(context.fs, *options);
    if (const std::optional<int> outcome = PlanOutcome(plan, context)) return *outcome;
    const RunReport report = Execute(plan, context);
    // A completed run says nothing more; its exit code is the answer.
    return report.result == RunResult::completed ? kTlxDone : Unfinished(plan, report, context);
}

int UndoTargetRun(const UndoTarget& target, TlxContext& context) {
    const UndoPlan undo = BuildUndoPlan(target.run, target.Undos(), context.fs);
    // Nothing left to move back still goes into the journal. If that cannot be written, the undo
    // fails as one whose journal failed.
    if (undo.plan.pairs.empty()) {
        FileJournal journal(context.journalFolder);
        if (!RecordNothingLeft(undo.plan, context.fs, journal)) {
            RunReport failed;
            failed.result = RunResult::journalFailed;
            return Unfinished(undo.plan, failed, context);
        }
        return Fail(context, kTlxDone, UndoDoneText(undo, 0));
    }
    // An undo is executed like any run, with its own journal, so it can be cut short and shows up
    // in the history as well.
    const RunReport report = Execute(undo.plan, context);
    if (report.result != RunResult::completed) return Unfinished(undo.plan, report, context);
    return Fail(context, kTlxDone, UndoDoneText(undo, report.done));
}

std::wstring UndoRefusalText(const UndoCheck& check, FileHistory& history, const std::wstring& id) {
    switch (check.refusal) {
        case UndoRefusal::none: return {};
        // The damaged record may be another than the one asked for, so its own id is used when the
        // check gives one.
        case UndoRefusal::damaged: return LoadFilledText(IDS_HISTORY_RECORD_DAMAGED, {history.PathOf(check.damagedId.empty() ? id : check.damagedId)});
        case UndoRefusal::isUndo: return LoadFilledText(IDS_TLX_IS_UNDO, {id});
        case UndoRefusal::alreadyUndone: return LoadFilledText(IDS_TLX_ALREADY_UNDONE, {id});
        case UndoRefusal::nothingToUndo: return LoadFilledText(IDS_TLX_NOTHING_TO_UNDO, {id});
        case UndoRefusal::laterRun:
            return LoadFilledText(IDS_HISTORY_LATER_RUN, {check.laterId, check.later.sourceDirectory, check.later.targetDirectory});
    }
    return {};
}

// The undo of the run `id` as the history model names it, checked first.
int UndoNamedRun(FileHistory& history, const HistoryModel& model, const std::wstring& id, TlxContext& context) {
    const UndoCheck check = CheckUndoOf(history, model, context.fs, id);
    // The target is dereferenced below, so a check without one ends here even if it gives no
    // reason.
    if (check.refusal != UndoRefusal::none || !check.target) return Fail(context, kTlxRefused, UndoRefusalText(check, history, id));
    return UndoTargetRun(*check.target, context);
}

// A run or undo cut short is undone or finished first, as the dialog's
// question at start-up does; then the run named, or the last one. Every
// step acts on the run the history model names, never on "the newest".
int UndoCommand(const CommandLine& line, TlxContext& context) {
    RunLock lock;
    if (!lock.Take()) return Fail(context, kTlxBusy, LoadStringText(IDS_RUN_BUSY));
    FileHistory history(context.journalFolder);
    HistoryModel model = ReadHistory(history);
    // Checked before anything is undone or set aside, so a mistyped id changes nothing.
    if (!line.runId.empty() && model.IndexOf(line.runId) == HistoryEntry::kNone)
        return Usage(context, LoadFilledText(IDS_TLX_NO_RECORD, {line.runId}));
    const PendingRecord pending = model.CutShortRecord();
    if (pending.kind == CutShort::damaged) {
        Line(context.err, LoadFilledText(IDS_JOURNAL_DAMAGED, {history.PathOf(pending.id)}));
        // The model still lists the record just set aside and has to be read again before a run is
        // picked from it.
        history.SetAside(pending.id);
        model = ReadHistory(history);
    }
    if (pending.kind == CutShort::run || pending.kind == CutShort::undo) {
        // If the cut-short run cannot be undone, the command ends with that code and the run named
        // is not touched.
        if (const int code = UndoNamedRun(history, model, pending.run, context); code != kTlxDone) return code;
        // Undoing the cut-short run was all that was asked when no id was given or the id was its
        // own; going on would undo an earlier run as well.
        if (line.runId.empty() || line.runId == pending.run) return kTlxDone;
        // The undo just made has added to the history, so the next choice needs a fresh model.
        model = ReadHistory(history);
    }
    if (!line.runId.empty()) return UndoNamedRun(history, model, line.runId, context);
    const LastRunPick pick = model.LastRunToUndo();
    if (pick.run.empty()) return Fail(context, kTlxDone, LoadStringText(IDS_TLX_NO_RUN));
    // The dialog asks before it passes over a damaged newer record; a script
    // is told so and goes on with the run the model picks, as the dialog's Yes.
    if (!pick.damagedNewer.empty()) Line(context.err, LoadFilledText(IDS_HISTORY_RECORD_DAMAGED, {history.PathOf(pick.damagedNewer)}));
    return UndoNamedRun(history, model, pick.run, context);
}

int HistoryCommand(TlxContext& context) {
    FileHistory history(context.journalFolder);
    const HistoryModel model = SummarizeRecords(history);
    const HistoryTexts texts;
    context.out.Write(kHistoryHeader);
    for (const HistoryEntry& entry : model.Entries()) {
        const RecordSummary& record = entry.record;
        // Fields are parted by tabs in the order of the header: these are the first three of its
        // seven.
        std::wstring row = record.id + L'\t' + LogTimeOf(record.lastWrite) + L'\t' + texts.Kind(entry.kind) + L'\t';
        // A damaged record gives no counts, folders or state. Its three tabs keep those four
        // fields as empty columns, so every row has seven.
        if (!record.damaged)
            row += FilledText(texts.files, {std::to_wstring(record.filesDone), std::to_wstring(record.files)}) + L'\t' + record.sourceDirectory +
                   L'\t' + record.targetDirectory + L'\t' + texts.State(entry.state);
        else
            row += L"\t\t\t";
        Line(context.out, row);
    }
    return kTlxDone;
}

int LogCommand(const CommandLine& line, TlxContext& context) {
    FileHistory history(context.journalFolder);
    // An unknown id is a bad argument and brings the usage; a record that exists but is damaged is
    // refused below with its path.
    if (ReadHistory(history).IndexOf(line.runId) == HistoryEntry::kNone) return Usage(context, LoadFilledText(IDS_TLX_NO_RECORD, {line.runId}));
    const StoredRecord stored = history.Load(line.runId);
    if (stored.damage != JournalDamage::none) return Fail(context, kTlxRefused, LoadFilledText(IDS_HISTORY_RECORD_DAMAGED, {history.PathOf(line.runId)}));
    // The time is the record's last write, the same one the history shows in its ended column.
    std::string log = FormatLog(stored.journal, LogTimeOf(history.Summarize(line.runId).lastWrite));
    // The saved log's byte-order mark is for spreadsheets; a pipe takes none.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(log).starts_with(kByteOrderMark)) log.erase(0, kByteOrderMark.size());
    context.out.Write(log);
    return kTlxDone;
}

}  // namespace

void TlxOutput::Write(std::wstring_view text) {
    // WideCharToMultiByte treats a length of 0 as an error, so empty text ends here.
    if (text.empty()) return;
    // The first call measures and the second converts. UTF-8 may need more bytes than there are
    // characters: Größe has 5 characters and takes 7 bytes. With the length given, no closing null
    // is counted or written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    Write(std::string_view(bytes));
}

int RunTlx(const std::vector<std::wstring>& arguments, TlxContext& context) {
    const CommandLine line = ParseCommandLine(arguments);
    // Comes before the switch because a line with an error still holds a command, the default help
    // or the one already read.
    if (line.error != ArgumentError::none) return Usage(context, ArgumentMessage(line));
    switch (line.command) {
        case TlxCommand::version: context.out.Write("tlx " TALLIX_VERSION_TEXT "\r\n"); return kTlxDone;
        // Help that was asked for goes to out and counts as done, while the same usage after a
        // wrong argument goes to err.
        case TlxCommand::help:
            Line(context.out, LoadStringText(IDS_TLX_USAGE));
            context.out.Write(kLineEnd);
            Line(context.out, LoadFilledText(IDS_TLX_HELP, {OptionsHelp()}));
            return kTlxDone;
        case TlxCommand::plan: return PlanCommand(line, context);
        case TlxCommand::run: return RunCommand(line, context);
        case TlxCommand::undo: return UndoCommand(line, context);
        case TlxCommand::history: return HistoryCommand(context);
        case TlxCommand::log: return LogCommand(line, context);
    }
    return kTlxBadArgument;
}
