#include "engine/RecordSummary.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kStepsKey = "\nsteps\t";
// A header of two folders of the longest paths, in UTF-8.
constexpr std::size_t kLongestHeader = 256u << 10;

bool ParseCount(std::string_view text, std::size_t& value) {
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// "done<TAB>n", with the file's size and time after it where the record gives them.
bool ParseDoneLine(std::string_view line, bool withFile, std::size_t& index) {
    if (!line.starts_with("done\t")) return false;
    line.remove_prefix(5);
    const std::size_t tab = line.find('\t');
    if ((tab != std::string_view::npos) != withFile) return false;
    return ParseCount(line.substr(0, tab), index);
}

void TakeHeader(RecordSummary& summary, Journal& journal) {
    summary.damaged = false;
    summary.undoes = std::move(journal.undoes);
    summary.finishes = std::move(journal.finishes);
    summary.copyFiles = journal.copyFiles;
    summary.removeCopies = journal.removeCopies;
    summary.sourceDirectory = std::move(journal.sourceDirectory);
    summary.targetDirectory = std::move(journal.targetDirectory);
}

}  // namespace

RecordSummary SummarizeJournal(const Journal& whole, JournalDamage damage, bool inPlace) {
    RecordSummary summary;
    summary.damaged = true;
    if (damage != JournalDamage::none) return summary;
    Journal header = whole;
    summary.planned = whole.turnedBackAt != Journal::kNoStep ? whole.turnedBackAt : whole.steps.size();
    summary.done = whole.done.size();
    summary.end = whole.complete ? RecordEnd::complete : whole.ended ? RecordEnd::ended : RecordEnd::open;
    CountFilesOf(summary, whole, inPlace);
    TakeHeader(summary, header);
    return summary;
}

void CountFilesOf(RecordSummary& summary, const Journal& whole, bool inPlace) {
    const JournalPairs pairs = CountPairs(whole, inPlace, whole.done.size());
    summary.files = pairs.pairs;
    summary.filesDone = pairs.done;
    summary.filesCounted = true;
}

std::size_t RecordHeaderEnd(std::string_view head) {
    const std::size_t steps = head.find(kStepsKey);
    if (steps == std::string_view::npos) return std::string_view::npos;
    const std::size_t lf = head.find('\n', steps + kStepsKey.size());
    return lf == std::string_view::npos ? lf : lf + 1;
}

RecordSummary SummarizeRecord(std::string_view head, std::string_view tail, std::size_t tailAt) {
    RecordSummary summary;
    summary.damaged = true;
    const std::size_t headerEnd = RecordHeaderEnd(head);
    if (headerEnd == std::string_view::npos) return summary;
    const std::size_t stepsAt = head.find(kStepsKey) + kStepsKey.size();
    if (!ParseCount(head.substr(stepsAt, headerEnd - 1 - stepsAt), summary.planned)) return summary;
    // The head read as a journal of no steps, as strictly as any.
    std::string header(head.substr(0, stepsAt));
    header += "0\nrun\n";
    Journal journal;
    if (ParseJournal(header, journal) != JournalDamage::none) return summary;

    // The tail's first line may start before it.
    if (tailAt > 0) {
        const std::size_t lf = tail.find('\n');
        if (lf == std::string_view::npos) return summary;
        tail.remove_prefix(lf + 1);
    }
    // A last line without its LF is a record the crash cut off.
    if (!tail.empty() && tail.back() != '\n') tail.remove_suffix(tail.size() - (tail.rfind('\n') + 1));
    const auto lastLine = [&tail]() -> std::optional<std::string_view> {
        if (tail.empty()) return std::nullopt;
        tail.remove_suffix(1);
        const std::size_t lf = tail.rfind('\n');
        const std::string_view line = lf == std::string_view::npos ? tail : tail.substr(lf + 1);
        tail.remove_suffix(line.size());
        return line;
    };
    std::optional<std::string_view> line = lastLine();
    if (line == "complete") {
        summary.end = RecordEnd::complete;
        line = lastLine();
    } else if (line == "ended") {
        summary.end = RecordEnd::ended;
        line = lastLine();
    }
    // A "back" block whose steps have not all started, or one the crash cut
    // off (read as not written).
    std::size_t blockSteps = 0;
    while (line && line->starts_with("step\t")) {
        ++blockSteps;
        line = lastLine();
    }
    if (line && line->starts_with("back\t")) {
        std::size_t back = 0;
        if (!ParseCount(line->substr(5), back) || back == 0 || blockSteps > back ||
            (blockSteps < back && summary.end != RecordEnd::open))
            return summary;
        line = lastLine();
    } else if (blockSteps > 0 && line) {
        return summary;
    }
    // The block, or the line before it, began before the tail.
    if (blockSteps > 0 && !line) {
        summary.damaged = false;
        summary.needsWhole = true;
        return summary;
    }
    if (!line) return summary;
    std::size_t index = 0;
    // Steps taken back stand in for those a run stopped before, and are at
    // most as many as it had done: the records may number up to twice the
    // steps planned.
    if (*line == "run")
        summary.done = 0;
    else if (ParseDoneLine(*line, RecordsFiles(journal), index) && index / 2 < summary.planned)
        summary.done = index + 1;
    else
        return summary;
    if (summary.end == RecordEnd::complete && summary.done != summary.planned) return summary;
    if (journal.files > summary.planned) return summary;
    // A record of no file count has a step for each file.
    summary.files = journal.files != 0 ? journal.files : summary.planned;
    summary.filesDone = std::min(summary.done, summary.files);  // until the whole record is counted
    summary.filesCounted = summary.files == summary.planned && summary.done <= summary.planned;

    TakeHeader(summary, journal);
    return summary;
}

RecordSummary SummarizeEnds(std::uint64_t size, const RecordRead& read, std::size_t block) {
    RecordSummary damaged;
    damaged.damaged = true;
    // Most heads fit the first block; folders of long names take more.
    std::string head;
    const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(size, block));
    if (!read(0, first, head)) return damaged;
    if (RecordHeaderEnd(head) == std::string::npos && size > first &&
        !read(0, static_cast<std::size_t>(std::min<std::uint64_t>(size, kLongestHeader)), head))
        return damaged;
    // A block of steps taken back is as long as the cycles it turns back:
    // the tail grows until it holds the line before it, at most twice the
    // block, not the steps of the whole run.
    std::string tail;
    for (std::uint64_t length = std::max<std::size_t>(block, 1);; length *= 2) {
        const std::uint64_t tailAt = size > length ? size - length : 0;
        if (!read(tailAt, static_cast<std::size_t>(size - tailAt), tail)) return damaged;
        RecordSummary summary = SummarizeRecord(head, tail, static_cast<std::size_t>(tailAt));
        if (!summary.needsWhole || tailAt == 0) return summary;
    }
}
