#include "engine/Preflight.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/NameFolding.h"
#include "base/Text.h"
#include "engine/FolderNames.h"
#include "fs/DirectoryPath.h"

bool IsReservedDeviceName(std::wstring_view name) {
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    const std::wstring folded = FoldName(stem);
    if (folded == L"CON" || folded == L"PRN" || folded == L"AUX" || folded == L"NUL") return true;
    if (folded.size() != 4 || !(folded.starts_with(L"COM") || folded.starts_with(L"LPT"))) return false;
    const wchar_t last = folded[3];
    return IsAsciiDigit(last) || last == 0xB9 || last == 0xB2 || last == 0xB3;
}

namespace {

// Marks both pairs of every two whose names the field gives are one to the
// file system.
template <class Mark>
void MarkClashes(const std::vector<PlannedPair>& pairs, std::wstring PlannedPair::*field, Mark mark) {
    const std::size_t n = pairs.size();
    std::vector<std::pair<std::uint64_t, std::size_t>> byHash(n);
    for (std::size_t i = 0; i < n; ++i) byHash[i] = {FoldedHash(pairs[i].*field), i};
    std::sort(byHash.begin(), byHash.end());
    std::vector<std::size_t> left;
    std::vector<std::size_t> next;
    for (std::size_t begin = 0, end = 0; begin < n; begin = end) {
        end = begin + 1;
        while (end < n && byHash[end].first == byHash[begin].first) ++end;
        if (end - begin == 1) continue;
        // One hash holds one name but for a rare collision: each name left
        // takes along every name equal to it, so even a plan whose names are
        // all one is marked in one pass.
        left.clear();
        for (std::size_t k = begin; k < end; ++k) left.push_back(byHash[k].second);
        while (left.size() > 1) {
            const std::wstring& name = pairs[left.front()].*field;
            next.clear();
            bool clash = false;
            for (std::size_t k = 1; k < left.size(); ++k) {
                if (FoldedEqual(name, pairs[left[k]].*field)) {
                    mark(left[k]);
                    clash = true;
                } else {
                    next.push_back(left[k]);
                }
            }
            if (clash) mark(left.front());
            left.swap(next);
        }
    }
}

// An undo of copies removes a copy only while it and its original are
// both as the run left them: the copy must never be the last one left.
void CheckRemovals(const Plan& plan, FileSystem& fs, const std::wstring& source, const std::wstring& target,
                   std::vector<ConflictKind>& conflicts) {
    for (std::size_t i = 0; i < plan.pairs.size(); ++i) {
        if (conflicts[i] != ConflictKind::none) continue;
        const PlannedPair& pair = plan.pairs[i];
        const StepRecord expected = i < plan.records.size() ? plan.records[i] : StepRecord{};
        FileInfo copy;
        FileInfo original;
        if (!ReadAsRecorded(fs, source + pair.oldName, expected, copy))
            conflicts[i] = ConflictKind::sourceMissing;
        else if ((copy.attributes & kAttributeDirectory) || !expected.Is(copy) ||
                 !fs.GetInfo((target + pair.newName).c_str(), original) || (original.attributes & kAttributeDirectory) ||
                 !expected.Matches(original.size, original.lastWriteTime))
            conflicts[i] = ConflictKind::changed;
    }
}

// An undo of moves takes a file back only while it is the one the run
// left under that name, not another the user put there since.
void CheckMovesBack(const Plan& plan, FileSystem& fs, const std::wstring& source, std::vector<ConflictKind>& conflicts) {
    for (std::size_t i = 0; i < plan.pairs.size() && i < plan.records.size(); ++i) {
        const StepRecord& expected = plan.records[i];
        if (conflicts[i] != ConflictKind::none || !expected.Known()) continue;
        FileInfo info;
        if (!ReadAsRecorded(fs, source + plan.pairs[i].oldName, expected, info) || !expected.Is(info))
            conflicts[i] = ConflictKind::changed;
    }
}

// In place, a file left alone holds its own name, which the run counted
// free: the pair whose new name it is stays too, and frees nothing in
// turn. Each name is looked up once, so a chain of any length takes one pass.
void HoldLeftAlone(const Plan& plan, const FolderNames& names, std::vector<ConflictKind>& conflicts) {
    std::unordered_map<std::wstring, std::size_t> freeByNewName;
    std::vector<std::size_t> held;
    for (std::size_t i = 0; i < plan.pairs.size(); ++i) {
        if (conflicts[i] == ConflictKind::none)
            freeByNewName.emplace(FoldName(plan.pairs[i].newName), i);
        else if (LeftAloneByUndo(conflicts[i]))
            held.push_back(i);
    }
    while (!held.empty()) {
        const std::wstring& name = plan.pairs[held.back()].oldName;
        held.pop_back();
        if (!names.Has(name)) continue;  // gone: the name is free after all
        const auto it = freeByNewName.find(FoldName(name));
        if (it == freeByNewName.end()) continue;
        conflicts[it->second] = ConflictKind::targetExists;
        held.push_back(it->second);
        freeByNewName.erase(it);
    }
}

void Summarize(PreflightReport& report) {
    for (std::size_t i = 0; i < report.conflicts.size(); ++i) {
        if (report.conflicts[i] == ConflictKind::none) continue;
        if (report.count++ == 0) {
            report.first = i;
            report.firstKind = report.conflicts[i];
        }
    }
}

}  // namespace

bool LeftAloneByUndo(ConflictKind kind) {
    return kind == ConflictKind::targetExists || kind == ConflictKind::sourceMissing || kind == ConflictKind::sourceFolder ||
           kind == ConflictKind::changed;
}

namespace {

PreflightReport Check(const Plan& plan, FileSystem& fs, SourceCheck sourceCheck, const std::atomic<bool>* stop, bool undo) {
    PreflightReport report;
    const std::size_t n = plan.pairs.size();
    report.conflicts.assign(n, ConflictKind::none);
    const std::wstring source = DirectoryPrefix(plan.sourceDirectory);
    const std::wstring target = DirectoryPrefix(plan.targetDirectory);
    const bool inPlace = SameFolder(fs, plan.sourceDirectory, plan.targetDirectory);
    // A move in place frees every old name; a copy leaves them all taken.
    const bool oldNamesFree = inPlace && !plan.copyFiles;

    auto mark = [&](std::size_t i, ConflictKind kind) {
        if (report.conflicts[i] == ConflictKind::none) report.conflicts[i] = kind;
    };

    for (std::size_t i = 0; i < n; ++i) {
        const PlannedPair& pair = plan.pairs[i];
        if (!plan.unknownDateField.empty())
            mark(i, ConflictKind::unknownDateField);
        else if (!IsPlainFileName(pair.oldName) || !IsPlainFileName(pair.newName) || !IsValidNewName(pair.newName))
            mark(i, ConflictKind::invalidName);
        else if (IsReservedDeviceName(pair.newName))
            mark(i, ConflictKind::reservedName);
        else if (!FitsPath(source.size() + pair.oldName.size()) || !FitsPath(target.size() + pair.newName.size()))
            mark(i, ConflictKind::pathTooLong);
    }

    // Every pair of a clash is marked, so the list shows both lines.
    const auto markDuplicate = [&](std::size_t i) { mark(i, ConflictKind::duplicateName); };
    MarkClashes(plan.pairs, &PlannedPair::oldName, markDuplicate);
    if (plan.removeCopies) {
        CheckRemovals(plan, fs, source, target, report.conflicts);
        Summarize(report);
        return report;
    }
    MarkClashes(plan.pairs, &PlannedPair::newName, markDuplicate);

    // In place the one listing serves both sides; otherwise the source is
    // listed only when the plan was not just made from a listing of it.
    const bool checkSource = inPlace || sourceCheck == SourceCheck::list;
    std::optional<FolderNames> sourceNames;
    std::optional<FolderNames> targetNames;
    if (checkSource) sourceNames.emplace(fs, source, stop);
    if (!inPlace) targetNames.emplace(fs, target, stop);
    // A listing cut short would mark names as gone, or ask for them one by one.
    if (stop && stop->load(std::memory_order_relaxed)) {
        report.stopped = true;
        return report;
    }
    const FolderNames& intoNames = inPlace ? *sourceNames : *targetNames;
    FoldedNames moving;
    if (oldNamesFree) {
        for (const PlannedPair& pair : plan.pairs) moving.Add(pair.oldName);
        moving.Seal();
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (report.conflicts[i] != ConflictKind::none) continue;
        const PlannedPair& pair = plan.pairs[i];
        if (!(oldNamesFree && moving.Contains(pair.newName)) && intoNames.Has(pair.newName)) {
            // Copying a file onto itself in place is a clash as well.
            mark(i, ConflictKind::targetExists);
        } else if (checkSource) {
            const NameEntry old = sourceNames->Find(pair.oldName);
            if (old == NameEntry::absent) mark(i, ConflictKind::sourceMissing);
            if (old == NameEntry::folder) mark(i, ConflictKind::sourceFolder);
        }
    }
    CheckMovesBack(plan, fs, source, report.conflicts);
    if (undo && oldNamesFree) HoldLeftAlone(plan, *sourceNames, report.conflicts);

    Summarize(report);
    return report;
}

}  // namespace

PreflightReport Preflight(const Plan& plan, FileSystem& fs, SourceCheck sourceCheck, const std::atomic<bool>* stop) {
    return Check(plan, fs, sourceCheck, stop, false);
}

PreflightReport PreflightUndo(const Plan& plan, FileSystem& fs, const std::atomic<bool>* stop) {
    return Check(plan, fs, SourceCheck::list, stop, true);
}
