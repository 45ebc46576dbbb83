/*
 * Turns the plan and progress of a file run into strict line-based text, reads such text back, and
 * works out from the steps where each file stands. Writing goes in order: the start block ending
 * in "run", one "done" line for each completed step, possibly a "back" block, then a closing line.
 * ParseJournal accepts that order and rebuilds a Journal, whose steps and done lists the later
 * functions use. FollowFiles joins steps that move the same file, and the pair counts, including
 * the one in the header, rest on it. MemoryJournal sends the same formatted text to a string.
 */
#include "engine/Journal.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "base/NameFolding.h"
#include "base/Utf8.h"
#include "fs/DirectoryPath.h"

namespace {

constexpr std::string_view kFirstLine = "Tallix journal\t";

bool Moves(const Journal& journal) { return !journal.copyFiles && !journal.removeCopies; }

// Goes by the recorded folders value alone and asks no file system, so unknown counts as not in
// place. MovesInPlace is the variant that identifies the folders when the record does not say.
bool MovesInPlaceAsRecorded(const Journal& journal) { return Moves(journal) && journal.folders == Journal::Folders::one; }

void AppendNumber(std::string& out, std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error
    // code needs no check.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Accepts just the form AppendNumber writes: no sign, no space, no leading zero except "0" itself.
// On false, value may hold a partial result, so callers must not use it.
bool ParseNumber(std::wstring_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == L'0')) return false;
    value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
        // Tests before multiplying, so value never wraps. With value 1844674407370955161, digit 5
        // gives exactly UINT64_MAX and passes, while digit 6 lowers the limit to
        // 1844674407370955160 and fails.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// Keeps empty fields, so "a<TAB>" gives two fields and an empty line gives one; the exact field
// counts in ParseJournal depend on this. The views point into the caller's line and die when that
// buffer is reused.
std::vector<std::wstring_view> Fields(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    for (;;) {
        const std::size_t tab = line.find(L'\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::wstring_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// Splits at LF; `cut` tells whether the text ended without one.
std::vector<std::string_view> Lines(std::string_view text, bool& cut) {
    std::vector<std::string_view> lines;
    cut = false;
    // A final LF adds no empty line: "a\n" gives one line with cut false, "a\nb" gives two with
    // cut true. Empty text gives no lines and cut false.
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            lines.push_back(text);
            cut = true;
            break;
        }
        lines.push_back(text.substr(0, lf));
        text.remove_prefix(lf + 1);
    }
    return lines;
}

// A name of dots alone names the folder itself or its parent.
bool IsDotsOnly(std::wstring_view name) { return name.find_first_not_of(L'.') == std::wstring_view::npos; }

// A full path of a drive or a share.
bool IsPlainDirectory(std::wstring_view directory) {
    std::size_t at = 0;
    // A drive alone ("C:") is its root, as a folder field takes it.
    if (directory.size() >= 2 && directory[1] == L':' && (directory.size() == 2 || directory[2] == L'\\') &&
        ((directory[0] >= L'A' && directory[0] <= L'Z') || (directory[0] >= L'a' && directory[0] <= L'z')))
        at = std::min<std::size_t>(directory.size(), 3);
    else if (directory.starts_with(L"\\\\") && !directory.starts_with(L"\\\\?\\") && !directory.starts_with(L"\\\\.\\"))
        at = 2;
    else
        return false;
    // "." and ".." parts may stand as the user typed the folder: the record
    // names the run's own folders whatever their spelling, and its steps'
    // names can never leave them.
    return directory.find_first_of(L"/:", at) == std::wstring_view::npos;
}

// Measures the folder with the prefix that names will be joined to, the same basis FitsName uses.
bool FitsDirectory(const std::wstring& directory) {
    return !directory.empty() && FitsPath(DirectoryPrefix(directory).size());
}

// A step's name must be one plain component: separators, a colon or dots alone could lead out of
// the folder or to something other than a file in it. The length is checked for folder and name
// together.
bool FitsName(const std::wstring& directory, std::wstring_view name) {
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring_view::npos && !IsDotsOnly(name) &&
           FitsPath(DirectoryPrefix(directory).size() + name.size());
}

// Names are written unescaped, which works because a Windows file name cannot hold TAB or LF. On
// false, out keeps the steps appended so far and must be dropped.
bool AppendSteps(std::string& out, const std::vector<RunStep>& steps) {
    for (const RunStep& step : steps) {
        out += "step\t";
        if (!AppendUtf8(out, step.from)) return false;
        out += '\t';
        if (!AppendUtf8(out, step.to)) return false;
        out += '\n';
    }
    return true;
}

}  // namespace

bool FormatJournalStart(const Journal& journal, std::string& out) {
    out.clear();
    out += kFirstLine;
    AppendNumber(out, kJournalVersion);
    out += '\n';
    // At most one of the two lines is written, with undoes taking precedence; ParseJournal
    // likewise reads at most one of them.
    if (!journal.undoes.empty()) {
        out += "undo\t";
        if (!AppendUtf8(out, journal.undoes)) return false;
        out += '\n';
    } else if (!journal.finishes.empty()) {
        out += "finish\t";
        if (!AppendUtf8(out, journal.finishes)) return false;
        out += '\n';
    }
    out += journal.removeCopies ? "mode\tremove" : journal.copyFiles ? "mode\tcopy" : "mode\tmove";
    out += "\nsource\t";
    if (!AppendUtf8(out, journal.sourceDirectory)) return false;
    out += "\ntarget\t";
    if (!AppendUtf8(out, journal.targetDirectory)) return false;
    // An unknown value is written as two, in line with MovesInPlaceAsRecorded, which treats it as
    // not in place for the files count below.
    out += journal.folders == Journal::Folders::one ? "\nfolders\tone" : "\nfolders\ttwo";
    // The history lists the files from the head alone: in place the steps
    // may be more, through temporary names.
    out += "\nfiles\t";
    AppendNumber(out, CountPairs(journal, MovesInPlaceAsRecorded(journal), 0).pairs);
    out += "\nsteps\t";
    AppendNumber(out, journal.steps.size());
    out += '\n';
    if (!AppendSteps(out, journal.steps)) return false;
    out += "run\n";
    return true;
}

bool FormatJournalTurnBack(const std::vector<RunStep>& steps, std::string& out) {
    // Assigns rather than appends, so the result is the block alone and the caller adds it to the
    // journal text.
    out = "back\t";
    AppendNumber(out, steps.size());
    out += '\n';
    return AppendSteps(out, steps);
}

bool RecordsFiles(const Journal& journal) { return !journal.removeCopies && (journal.copyFiles || journal.version >= 3); }

// withFile must equal RecordsFiles for the same journal, because the parser derives the expected
// number of fields from the header: six with file data in version 4, two without.
std::string FormatJournalRecord(std::size_t step, bool withFile, const StepRecord& record) {
    std::string line = "done\t";
    AppendNumber(line, step);
    if (withFile) {
        line += '\t';
        AppendNumber(line, record.size);
        line += '\t';
        AppendNumber(line, record.lastWriteTime.Ticks());
        // 0 0: the platform gave no identity.
        line += '\t';
        AppendNumber(line, record.identified ? record.volume : 0);
        line += '\t';
        AppendNumber(line, record.identified ? record.index : 0);
    }
    line += '\n';
    return line;
}

JournalDamage ParseJournal(std::string_view text, Journal& out) {
    // Clears what an earlier parse left. When damage is returned, out still holds the fields read
    // up to that point, so the result must be checked before out is used.
    out = Journal{};
    bool cut = false;
    std::vector<std::string_view> lines = Lines(text, cut);
    if (lines.empty() || !lines[0].starts_with(kFirstLine)) return JournalDamage::notAJournal;
    const std::string_view version = lines[0].substr(kFirstLine.size());
    if (version.size() != 1 || version[0] < '1' || version[0] > '0' + kJournalVersion) return JournalDamage::badVersion;
    out.version = version[0] - '0';

    std::wstring line;
    std::size_t at = 1;
    // The header: four lines, then as many steps as it announces.
    auto next = [&](std::vector<std::wstring_view>& fields) -> JournalDamage {
        // A cut line before "run" is refused rather than parsed, since it could pass for a valid
        // one: "steps<TAB>12" cut by one digit reads as "steps<TAB>1".
        if (at >= lines.size() || (cut && at + 1 == lines.size())) return JournalDamage::truncated;
        // Every call decodes into the same buffer, so the fields of the previous line become
        // invalid here; anything needed later must be copied first.
        if (!DecodeUtf8(lines[at++], line)) return JournalDamage::notText;
        fields = Fields(line);
        return JournalDamage::none;
    };
    std::vector<std::wstring_view> fields;
    if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
    // The keys are tied to the version that introduced them. In an older record the line falls
    // through to the mode check and is refused as malformed.
    if (out.version > 1 && fields.size() == 2 && (fields[0] == L"undo" || (out.version >= 4 && fields[0] == L"finish"))) {
        std::wstring& id = fields[0] == L"undo" ? out.undoes : out.finishes;
        id = fields[1];
        if (id.empty() || id.size() > 64 || id.find_first_not_of(L"0123456789") != std::wstring::npos) return JournalDamage::malformed;
        if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
    }
    if (fields.size() != 2 || fields[0] != L"mode" ||
        (fields[1] != L"move" && fields[1] != L"copy" && (out.version == 1 || fields[1] != L"remove")))
        return JournalDamage::malformed;
    out.copyFiles = fields[1] == L"copy";
    out.removeCopies = fields[1] == L"remove";
    // Only an undo removes files.
    if (out.removeCopies && out.undoes.empty()) return JournalDamage::malformed;
    for (std::wstring* directory : {&out.sourceDirectory, &out.targetDirectory}) {
        if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
        const wchar_t* key = directory == &out.sourceDirectory ? L"source" : L"target";
        if (fields.size() != 2 || fields[0] != key) return JournalDamage::malformed;
        *directory = fields[1];
        // Checked before the steps are read, because FitsName measures each name against these
        // folders. A folder that is no full path is reported with the same damage value as one
        // that is too long.
        if (!FitsDirectory(*directory) || !IsPlainDirectory(*directory)) return JournalDamage::pathTooLong;
    }
    if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
    // From version 4 the line is required. For older records folders stays unknown, which makes
    // OneFolder ask the file system.
    if (out.version >= 4) {
        if (fields.size() != 2 || fields[0] != L"folders" || (fields[1] != L"one" && fields[1] != L"two"))
            return JournalDamage::malformed;
        out.folders = fields[1] == L"one" ? Journal::Folders::one : Journal::Folders::two;
        if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
    }
    std::uint64_t count = 0;
    // Optional even from version 3: without it files stays 0 and the same line is tested as the
    // "steps" line.
    if (out.version >= 3 && fields.size() == 2 && fields[0] == L"files") {
        if (!ParseNumber(fields[1], count)) return JournalDamage::malformed;
        out.files = static_cast<std::size_t>(count);
        if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
    }
    if (fields.size() != 2 || fields[0] != L"steps" || !ParseNumber(fields[1], count)) return JournalDamage::malformed;
    // Each step line takes at least 8 bytes, which bounds what a damaged count can ask for.
    if (count > text.size() / 8) return JournalDamage::truncated;
    out.steps.reserve(static_cast<std::size_t>(count));
    // A step line: the step's fields, or the damage.
    const auto step = [&](const std::vector<std::wstring_view>& fields) -> JournalDamage {
        if (fields.size() != 3 || fields[0] != L"step") return JournalDamage::malformed;
        // The third value is the step's own index in the list. Steps of a "back" block get theirs
        // the same way, continuing after the steps kept.
        RunStep read{std::wstring(fields[1]), std::wstring(fields[2]), out.steps.size()};
        if (!FitsName(out.sourceDirectory, read.from) || !FitsName(out.targetDirectory, read.to)) return JournalDamage::pathTooLong;
        out.steps.push_back(std::move(read));
        return JournalDamage::none;
    };
    for (std::uint64_t i = 0; i < count; ++i) {
        if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
        if (const JournalDamage damage = step(fields); damage != JournalDamage::none) return damage;
    }
    if (const JournalDamage damage = next(fields); damage != JournalDamage::none) return damage;
    if (fields.size() != 1 || fields[0] != L"run") return JournalDamage::malformed;

    // The records: a cut last line is a record the crash did not let finish.
    const std::size_t whole = cut ? lines.size() - 1 : lines.size();
    bool turnedBack = false;
    for (; at < whole; ++at) {
        // Nothing may follow a closing line, not even a second one.
        if (out.complete || out.ended) return JournalDamage::malformed;
        if (!DecodeUtf8(lines[at], line)) return JournalDamage::notText;
        fields = Fields(line);
        if (fields.size() == 2 && fields[0] == L"back") {
            std::uint64_t back = 0;
            // One block at most, and never an empty one, so turnedBackAt marks a single boundary
            // within steps.
            if (turnedBack || !ParseNumber(fields[1], back) || back == 0) return JournalDamage::malformed;
            // Cut short by the crash: none of its steps had started.
            if (back > whole - at - 1) return JournalDamage::none;
            turnedBack = true;
            // Planned steps that never ran are dropped and the block takes their place. With 3
            // planned, 2 done and "back<TAB>2", steps shrinks to 2, turnedBackAt becomes 2, and
            // the block's steps become 2 and 3, which the following "done" lines must name.
            out.steps.resize(out.done.size());
            out.turnedBackAt = out.done.size();
            for (std::uint64_t i = 0; i < back; ++i) {
                // The count was checked against the whole lines left, so this index stays in
                // range. It ends on the block's last line, and the outer loop moves past it.
                if (!DecodeUtf8(lines[++at], line)) return JournalDamage::notText;
                if (const JournalDamage damage = step(Fields(line)); damage != JournalDamage::none) return damage;
            }
            continue;
        }
        if (fields.size() == 1 && fields[0] == L"ended") {
            out.ended = true;
            continue;
        }
        if (fields.size() == 1 && fields[0] == L"complete") {
            // Unlike "ended", which may come after any number of steps, "complete" is held to its
            // claim that each step has a record.
            if (out.done.size() != out.steps.size()) return JournalDamage::malformed;
            out.complete = true;
            continue;
        }
        std::uint64_t index = 0;
        const bool withFile = RecordsFiles(out);
        const bool withIdentity = withFile && out.version >= 4;
        // The index must be the next one in order, so done needs no step numbers: its position is
        // the step, and its size is how far the run got.
        if (fields.size() != (withIdentity ? 6u : withFile ? 4u : 2u) || fields[0] != L"done" || !ParseNumber(fields[1], index) ||
            index != out.done.size() || index >= out.steps.size())
            return JournalDamage::malformed;
        StepRecord record;
        if (withFile) {
            std::uint64_t ticks = 0;
            if (!ParseNumber(fields[2], record.size) || !ParseNumber(fields[3], ticks)) return JournalDamage::malformed;
            // Splits the 64-bit count into low and high halves, low first: 4294967298 becomes 2
            // and 1.
            record.lastWriteTime = {static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)};
        }
        if (withIdentity) {
            std::uint64_t volume = 0;
            if (!ParseNumber(fields[4], volume) || volume > UINT32_MAX || !ParseNumber(fields[5], record.index))
                return JournalDamage::malformed;
            record.volume = static_cast<std::uint32_t>(volume);
            // Only the pair 0 0 means not known; a zero in one of the two is still an identity.
            record.identified = volume != 0 || record.index != 0;
        }
        out.done.push_back(record);
    }
    return JournalDamage::none;
}

bool OneFolder(const Journal& journal, FileSystem& fs) {
    if (journal.folders != Journal::Folders::unknown) return journal.folders == Journal::Folders::one;
    return SameFolder(fs, journal.sourceDirectory, journal.targetDirectory);
}

bool MovesInPlace(const Journal& journal, FileSystem& fs) { return Moves(journal) && OneFolder(journal, fs); }

// A cycle leaving its temporary name could leave the names as they were
// before the step that parked it, and then the names alone no longer tell
// how far the run got.
std::vector<bool> StepsToFlushBefore(const Journal& planned) {
    std::vector<bool> flush(planned.steps.size(), false);
    if (!MovesInPlaceAsRecorded(planned)) return flush;
    std::unordered_set<std::wstring> given;
    given.reserve(planned.steps.size());
    for (std::size_t i = 0; i < planned.steps.size(); ++i) {
        // Looked up before this step's own target is added, so a change of case alone, a.jpg to
        // A.jpg, does not flag itself. For a to ~tlx1.tmp, b to a, ~tlx1.tmp to b, only the third
        // step is flagged, since the first gave the name it leaves. Names are folded because
        // Windows treats spellings that differ in case as one name.
        if (given.contains(FoldName(planned.steps[i].from))) flush[i] = true;
        given.insert(FoldName(planned.steps[i].to));
    }
    return flush;
}

bool MemoryJournal::Begin(const Journal& planned) {
    // Set before the failure switch, as Record relies on it to write lines that fit this plan's
    // header.
    withFiles = RecordsFiles(planned);
    if (failBegin) return false;
    // Replaces text, so the same object can take another run, with nothing of the previous one
    // left in it.
    return FormatJournalStart(planned, text);
}

bool MemoryJournal::Record(std::size_t step, const StepRecord& record) {
    if (step == failRecord) return false;
    text += FormatJournalRecord(step, withFiles, record);
    return true;
}

bool MemoryJournal::TurnBack(const std::vector<RunStep>& steps) {
    // Built apart, so a name that cannot be encoded leaves the journal text as it was.
    std::string block;
    if (!FormatJournalTurnBack(steps, block)) return false;
    text += block;
    return true;
}

bool MemoryJournal::End() {
    text += kJournalEndedLine;
    return true;
}

bool MemoryJournal::Complete() {
    text += kJournalCompleteLine;
    return true;
}

std::vector<FollowedFile> FollowFiles(const Journal& journal, bool inPlace, std::size_t stepsDone) {
    const std::vector<RunStep>& steps = journal.steps;
    std::vector<FollowedFile> files;
    std::vector<std::size_t> fileOf(steps.size());
    std::unordered_map<std::wstring, std::size_t> byName;  // in place: the file under each name the steps gave
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // An index equal to files.size() stands for a file not seen yet, and the entry is added
        // below unless the name lookup finds an earlier one.
        std::size_t file = files.size();
        if (inPlace) {
            // A step whose source was given by an earlier step continues that file. For a to
            // ~tlx1.tmp, b to a, ~tlx1.tmp to b, the third step finds file 0, so three steps make
            // two files. The old name is erased because it is free again and must not link a later
            // step to this file.
            if (const auto it = byName.find(FoldName(steps[i].from)); it != byName.end()) {
                file = it->second;
                byName.erase(it);
            }
            byName[FoldName(steps[i].to)] = file;
        }
        if (file == files.size()) files.push_back({i, i});
        files[file].last = i;
        fileOf[i] = file;
    }
    // Before a "back" block a file with a later step of the plan waits under
    // a temporary name. The block takes the one file parked then back last,
    // from the name its parking gave it.
    const std::size_t planned = std::min(journal.turnedBackAt, steps.size());
    // The last step of each file before any "back" block. It is compared with the step the file
    // has reached to tell whether the plan still had a move for it.
    std::vector<std::size_t> lastPlanned(files.size(), Journal::kNoStep);
    for (std::size_t i = 0; i < planned; ++i) lastPlanned[fileOf[i]] = i;
    const std::size_t done = std::min(stepsDone, steps.size());
    // Steps are walked in ascending order, so the last assignment leaves the latest completed step
    // of each file.
    for (std::size_t i = 0; i < done; ++i) files[fileOf[i]].at = i;
    for (std::size_t f = 0; f < files.size(); ++f) {
        FollowedFile& file = files[f];
        // A file not yet moved, or already taken back by the block, is not parked.
        if (file.at == Journal::kNoStep || file.at >= planned) continue;
        // Without a block, a to ~tlx1.tmp as step 0 of a swap has step 2 still to come, so after
        // one step the file is parked. With a block the plan's remaining steps are gone and this
        // test cannot see it; the last step's source is then compared with the name the file has
        // now.
        if (file.at != lastPlanned[f])
            file.parked = true;
        else if (planned < steps.size() && file.last == steps.size() - 1)
            file.parked = steps.back().from == steps[file.at].to;
    }
    return files;
}

// A file moved once has its new name. One moved several times may be back where it began: a to
// ~tlx1.tmp and later ~tlx1.tmp to a ends on its first name and does not count. Names are compared
// exactly, without folding.
bool FollowedFile::Done(const Journal& journal) const {
    if (at == Journal::kNoStep || parked) return false;
    // A change of letter case alone is a new name.
    return first != at ? journal.steps[at].to != journal.steps[first].from : true;
}

JournalPairs CountPairs(const Journal& journal, bool inPlace, std::size_t stepsDone) {
    const std::vector<FollowedFile> files = FollowFiles(journal, inPlace, stepsDone);
    JournalPairs counted{files.size(), 0};
    // Adds one for each file that is done. In the three-step swap, after two steps file 0 is
    // parked and file 1 has its new name, giving 2 pairs with 1 done.
    for (const FollowedFile& file : files) counted.done += file.Done(journal);
    return counted;
}
