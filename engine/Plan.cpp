#include "engine/Plan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "base/Text.h"
#include "engine/DateFields.h"
#include "engine/SeriesContinuation.h"
#include "engine/SortOrders.h"
#include "fs/DirectoryPath.h"

namespace {

// The counter text holds at most 7 characters; a wider pattern could never
// be honoured, so it counts as an overflow at the first name.
constexpr std::size_t kMaxCounterWidth = 7;
constexpr std::size_t kMaxNameLength = 255;

// Names one file after another: begin text, zero-padded counter, end text
// and extension. The counter wraps around in 32 bits, as two's complement
// does; a count per name keeps one counter per name text outside.
class Namer {
public:
    explicit Namer(const RenameOptions& options)
        : options_(options), counter_(static_cast<std::uint32_t>(options.counterStart)),
          step_(static_cast<std::uint32_t>(options.counterStep)) {}

    // Names the next file; only its counter can fail here.
    PlanError Next(std::wstring_view extension, std::wstring& name) {
        return Next(options_.beginText, options_.endText, extension, name, counter_);
    }
    PlanError Next(std::wstring_view begin, std::wstring_view end, std::wstring_view extension, std::wstring& name,
                   std::uint32_t& counter) const {
        wchar_t digits[kCounterDigits];
        const std::wstring_view number = TakeCounter(digits, counter);
        if (!Fits(number)) return PlanError::counterOverflow;
        const std::size_t width = options_.counterPattern.size();
        name.clear();
        name.reserve(begin.size() + width + end.size() + extension.size());
        name += begin;
        name.append(width - number.size(), L'0');
        name += number;
        name += end;
        name += extension;
        return PlanError::none;
    }

    // Counts on past one file without naming it: only its counter can fail.
    PlanError Skip(std::uint32_t& counter) const {
        wchar_t digits[kCounterDigits];
        return Fits(TakeCounter(digits, counter)) ? PlanError::none : PlanError::counterOverflow;
    }

private:
    static constexpr std::size_t kCounterDigits = 12;  // "-2147483648"

    // The counter's text, then the step. The digits by hand: the library's
    // conversion formats through the C runtime's printf, which costs more
    // than the rest of the name.
    std::wstring_view TakeCounter(wchar_t (&digits)[kCounterDigits], std::uint32_t& counter) const {
        const auto value = static_cast<std::int32_t>(counter);
        std::uint32_t magnitude = value < 0 ? 0u - counter : counter;
        std::size_t n = kCounterDigits;
        do {
            digits[--n] = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) digits[--n] = L'-';
        counter += step_;
        return {digits + n, kCounterDigits - n};
    }

    bool Fits(std::wstring_view number) const {
        const std::size_t width = options_.counterPattern.size();
        return width <= kMaxCounterWidth && number.size() <= width;
    }

    const RenameOptions& options_;
    std::uint32_t counter_;
    std::uint32_t step_;
};

// The begin and end texts with their date fields filled from `date`.
NameText NameTextOn(const RenameOptions& options, const CalendarTime& date) {
    NameText text;
    AppendFilled(text.begin, options.beginText, date);
    AppendFilled(text.end, options.endText, date);
    return text;
}

// Names files whose texts hold date fields, one date for each: counted
// per name, each name text on its own counter from the start, or after its
// own highest number in `target`; else one counter for all, after the
// highest number of any of the texts there. `failed` is the position of
// the first file the counter could not number.
PlanError NameDated(const RenameOptions& options, const std::vector<CalendarTime>& dates, const std::vector<std::wstring_view>& extensions,
                    const SourceListing* target, std::vector<std::wstring>& names, std::size_t& failed) {
    const std::size_t n = dates.size();
    std::vector<NameText> texts;  // the distinct ones, in their first order
    std::vector<std::size_t> textOf(n);
    std::unordered_map<std::wstring, std::size_t> seen;
    std::wstring key;
    for (std::size_t k = 0; k < n; ++k) {
        NameText text = NameTextOn(options, dates[k]);
        key.assign(text.begin).append(1, L'\0').append(text.end);
        const auto [found, added] = seen.emplace(key, texts.size());
        if (added) texts.push_back(std::move(text));
        textOf[k] = found->second;
    }
    std::vector<std::uint32_t> counters(options.countPerName ? texts.size() : 1, static_cast<std::uint32_t>(options.counterStart));
    if (options.continueNumbering && target) {
        const std::vector<std::optional<std::uint64_t>> highest = HighestCounters(texts, options.counterPattern.size(), *target);
        if (options.countPerName) {
            for (std::size_t t = 0; t < texts.size(); ++t) counters[t] = static_cast<std::uint32_t>(StartAfter(options, highest[t]));
        } else {
            std::optional<std::uint64_t> top;
            for (const auto& h : highest)
                if (h && (!top || *h > *top)) top = h;
            counters[0] = static_cast<std::uint32_t>(StartAfter(options, top));
        }
    }
    const Namer namer(options);
    names.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const NameText& text = texts[textOf[k]];
        const PlanError error =
            namer.Next(text.begin, text.end, extensions[k], names[k], counters[options.countPerName ? textOf[k] : 0]);
        if (error != PlanError::none) {
            failed = k;
            return error;
        }
    }
    return PlanError::none;
}

bool IsForbiddenCharacter(wchar_t c) {
    return c < 0x20 || c == L'<' || c == L'>' || c == L'"' || c == L'|' || c == L'?' || c == L'*';
}

bool SplitsSurrogatePair(std::wstring_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsLeadSurrogate(name[i])) {
            if (i + 1 == name.size() || !IsTrailSurrogate(name[i + 1])) return true;
            ++i;
        } else if (IsTrailSurrogate(name[i])) {
            return true;
        }
    }
    return false;
}

// Every counter that fits has the full width, so whether a new name is
// valid depends only on its extension: each extension needs one check.
class ExtensionsSeen {
public:
    // True the first time the extension comes; it must outlive this record.
    bool First(std::wstring_view extension) {
        const bool first = (seen_.empty() || extension != last_) && seen_.insert(extension).second;
        last_ = extension;
        return first;
    }

private:
    std::unordered_set<std::wstring_view> seen_;
    std::wstring_view last_;
};

// A sample shows the file type itself, wildcards and all; only the rest of
// the name must be a name the platform keeps.
bool IsValidSample(std::wstring name, std::size_t extensionLength) {
    for (std::size_t i = name.size() - extensionLength; i < name.size(); ++i)
        if (name[i] == L'*' || name[i] == L'?') name[i] = L'x';
    return IsValidNewName(name);
}

// A date key's digits back as a calendar: the year in full, then two
// digits each for the other five fields.
CalendarTime FromDateKey(const DateKey& key) {
    CalendarTime t;
    const std::string_view digits = key.View();
    if (digits.size() < 14) return t;
    auto number = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (digits[i] - '0');
        return value;
    };
    const std::size_t year = digits.size() - 10;
    t.year = number(0, year);
    t.month = number(year, 2);
    t.day = number(year + 2, 2);
    t.hour = number(year + 4, 2);
    t.minute = number(year + 6, 2);
    t.second = number(year + 8, 2);
    return t;
}

OrderDate DateOf(const SourceListing& listing, std::size_t index, std::int32_t sortOrder) {
    if (sortOrder == kSortByDate) return {FromDateKey(listing.DateKeyOf(index)), false, std::nullopt};
    // Otherwise the date taken, which date fields fill in.
    if (index >= listing.takenTimes.size()) return {};
    const TakenTime& taken = listing.takenTimes[index];
    // A time with its offset shows as the file named it: with the offset it
    // names the moment, which local time would not.
    if (taken.offsetMinutes) return {taken.namedClock, taken.fileDate, taken.offsetMinutes};
    return {taken.time.calendar, taken.fileDate, taken.offsetMinutes};
}

}  // namespace

bool IsPlainFileName(std::wstring_view name) {
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

bool IsValidNewName(std::wstring_view name) {
    if (!IsPlainFileName(name) || name.size() > kMaxNameLength) return false;
    if (name.back() == L'.' || name.back() == L' ') return false;
    for (const wchar_t c : name)
        if (IsForbiddenCharacter(c)) return false;
    return !SplitsSurrogatePair(name);
}

bool NamesDates(const RenameOptions& options) { return HasDateFields(options.beginText) || HasDateFields(options.endText); }

bool ReadAsRecorded(FileSystem& fs, const std::wstring& path, const StepRecord& record, FileInfo& info) {
    return record.identified ? fs.GetIdentity(path.c_str(), info) : fs.GetInfo(path.c_str(), info);
}

namespace {

// The pairs whose files share their size and time with another's.
std::vector<bool> Twins(const SourceListing& listing, const std::vector<std::size_t>& order) {
    std::vector<bool> twins(order.size(), false);
    std::unordered_map<std::uint64_t, std::size_t> first;  // by size and time mixed, the first pair with it
    first.reserve(order.size());
    bool any = false;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto& file = listing.files[order[k]];
        const std::uint64_t key = file.size * 0x9E3779B97F4A7C15ull ^ file.lastWriteTime.Ticks();
        const auto [it, added] = first.emplace(key, k);
        if (added) continue;
        // A mixed key may join two that differ: they only keep more.
        twins[it->second] = twins[k] = any = true;
    }
    if (!any) twins.clear();
    return twins;
}

}  // namespace

Plan BuildPlan(const RenameOptions& options, const SourceListing& listing, const SourceListing* target) {
    Plan plan;
    plan.sourceDirectory = options.sourceDirectory;
    plan.targetDirectory = options.targetDirectory;
    plan.copyFiles = options.copyFiles;
    plan.counterPattern = options.counterPattern;
    const bool dated = NamesDates(options);
    plan.unknownDateField = UnknownDateField(options.beginText);
    if (plan.unknownDateField.empty()) plan.unknownDateField = UnknownDateField(options.endText);

    std::vector<std::size_t> order = MatchingFiles(listing, options.filter, options.fileType);
    plan.matchingFiles = order.size();
    SortFiles(order, listing, options.sortOrder);
    plan.twins = Twins(listing, order);

    if (options.sortOrder == kSortByDate || options.sortOrder == kSortByDateTaken || dated) {
        plan.dates.reserve(order.size());
        for (const std::size_t i : order) plan.dates.push_back(DateOf(listing, i, options.sortOrder));
    }

    // A name the platform would store other than shown stays in the plan:
    // the comparison marks it, and the run refuses the plan for it.
    plan.pairs.reserve(order.size());
    const auto fail = [&](PlanError error, std::size_t at) {
        plan.error = error;
        plan.counterAllows = at;
        plan.pairs.clear();
        plan.dates.clear();
        return plan;
    };
    if (dated) {
        std::vector<CalendarTime> dates;
        std::vector<std::wstring_view> extensions;
        dates.reserve(order.size());
        extensions.reserve(order.size());
        for (const std::size_t i : order) {
            dates.push_back(i < listing.takenTimes.size() ? listing.takenTimes[i].time.calendar : CalendarTime{});
            extensions.push_back(ExtensionPart(listing.files[i].name));
        }
        std::vector<std::wstring> names;
        std::size_t failed = 0;
        if (const PlanError error = NameDated(options, dates, extensions, target, names, failed); error != PlanError::none)
            return fail(error, failed);
        for (std::size_t k = 0; k < order.size(); ++k)
            plan.pairs.push_back(PlannedPair{std::wstring(listing.files[order[k]].name), std::move(names[k])});
        return plan;
    }
    Namer namer(options);
    for (std::size_t k = 0; k < order.size(); ++k) {
        // In a sort by date the files come in no order of the listing's:
        // reading the record and the name of files a few places ahead lets
        // those reads overlap rather than wait one after the other.
        if (k + 16 < order.size()) __builtin_prefetch(&listing.files[order[k + 16]]);
        if (k + 8 < order.size()) __builtin_prefetch(listing.files[order[k + 8]].name.data());
        const std::wstring_view oldName = listing.files[order[k]].name;
        const std::wstring_view extension = ExtensionPart(oldName);
        PlannedPair& pair = plan.pairs.emplace_back(PlannedPair{std::wstring(oldName), {}});
        if (const PlanError error = namer.Next(extension, pair.newName); error != PlanError::none) return fail(error, k);
    }
    return plan;
}

// Only the first few are wanted: a partial sort of a large folder takes
// a pass over it, not a sort.
std::vector<std::size_t> PreviewFiles(const RenameOptions& options, const SourceListing& listing) {
    std::vector<std::size_t> files = MatchingFiles(listing, options.filter, options.fileType);
    const std::size_t shown = std::min(files.size(), kSampleCount);
    const bool alpha = options.sortOrder == kSortAlphanumeric;
    std::partial_sort(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(shown), files.end(), [&](std::size_t a, std::size_t b) {
        const std::wstring_view x = listing.files[a].name;
        const std::wstring_view y = listing.files[b].name;
        if (alpha ? AlphaBefore(x, y) : NumericBefore(x, y)) return true;
        if (alpha ? AlphaBefore(y, x) : NumericBefore(y, x)) return false;
        return a < b;
    });
    files.resize(shown);
    return files;
}

std::vector<std::wstring> BuildPreview(const RenameOptions& options, const SourceListing& listing,
                                       const std::vector<std::wstring>& extensions, const PreviewDates* dates) {
    std::vector<std::wstring> samples;
    const bool dated = dates && NamesDates(options);
    if (dated) {
        std::vector<std::wstring_view> own;
        for (const std::size_t index : dates->files) own.push_back(ExtensionPart(listing.files[index].name));
        std::size_t failed = 0;
        if (NameDated(options, dates->dates, own, dates->target, samples, failed) != PlanError::none) return {};
        for (const std::wstring& name : samples)
            if (!IsValidNewName(name)) return {};
    } else {
        const bool cycle = options.fileType == L".*" && !extensions.empty();
        Namer namer(options);
        for (std::size_t k = 0; k < kSampleCount; ++k) {
            std::wstring name;
            const std::wstring_view extension = cycle ? std::wstring_view(extensions[k % extensions.size()]) : options.fileType;
            if (namer.Next(extension, name) != PlanError::none || !IsValidSample(name, extension.size())) return {};
            samples.push_back(std::move(name));
        }
    }
    // A plan that cannot be named shows as an error here too, before the
    // user asks for the comparison. Whether a name fails does not depend on
    // the order, so the files count on in listing order, and each extension
    // is named once. Every date fills a field to the same length; a count
    // per name of dated names cannot be known before all dates are read,
    // and is not counted on.
    const NameText text = NameTextOn(options, {});
    const bool countOn = !(dated && options.countPerName);
    const Namer check(options);
    const auto start = static_cast<std::uint32_t>(options.counterStart);
    std::uint32_t counter = start;
    std::wstring name;
    ExtensionsSeen named;
    for (const std::size_t index : MatchingFiles(listing, options.filter, options.fileType)) {
        const std::wstring_view extension = ExtensionPart(listing.files[index].name);
        if (!countOn) counter = start;
        if (!named.First(extension)) {
            if (countOn && check.Skip(counter) != PlanError::none) return {};
        } else if (check.Next(text.begin, text.end, extension, name, counter) != PlanError::none || !IsValidNewName(name)) {
            return {};
        }
    }
    return samples;
}
