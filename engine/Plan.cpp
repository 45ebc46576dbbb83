#include "engine/Plan.h"

#include "base/Text.h"
#include "engine/SortOrders.h"
#include "fs/DirectoryPath.h"

namespace {

// The counter text holds at most 7 characters; a wider pattern could never
// be honoured, so it counts as an overflow at the first name.
constexpr std::size_t kMaxCounterWidth = 7;
constexpr std::size_t kMaxNameLength = 255;

// Names one file after another: begin text, zero-padded counter, end text
// and extension. The counter wraps around in 32 bits, as two's complement does.
class Namer {
public:
    explicit Namer(const RenameOptions& options)
        : options_(options), counter_(static_cast<std::uint32_t>(options.counterStart)),
          step_(static_cast<std::uint32_t>(options.counterStep)) {}

    PlanError Next(std::wstring_view extension, std::wstring& name, bool sample = false) {
        const std::size_t width = options_.counterPattern.size();
        // The digits by hand: the library's conversion formats through the
        // C runtime's printf, which costs more than the rest of the name.
        const auto value = static_cast<std::int32_t>(counter_);
        std::uint32_t magnitude = value < 0 ? 0u - counter_ : counter_;
        wchar_t digits[12];
        std::size_t n = sizeof digits / sizeof *digits;
        do {
            digits[--n] = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) digits[--n] = L'-';
        const std::wstring_view number(digits + n, sizeof digits / sizeof *digits - n);
        counter_ += step_;
        if (width > kMaxCounterWidth || number.size() > width) return PlanError::counterOverflow;
        name.clear();
        name.reserve(options_.beginText.size() + width + options_.endText.size() + extension.size());
        name += options_.beginText;
        name.append(width - number.size(), L'0');
        name += number;
        name += options_.endText;
        const std::size_t stem = name.size();
        name += extension;
        if (!sample) return IsValidNewName(name) ? PlanError::none : PlanError::invalidName;
        // A sample shows the file type itself, wildcards and all; only the
        // rest of the name must be a name the platform keeps.
        std::wstring checked = name;
        for (std::size_t i = stem; i < checked.size(); ++i)
            if (checked[i] == L'*' || checked[i] == L'?') checked[i] = L'x';
        return IsValidNewName(checked) ? PlanError::none : PlanError::invalidName;
    }

private:
    const RenameOptions& options_;
    std::uint32_t counter_;
    std::uint32_t step_;
};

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

Plan BuildPlan(const RenameOptions& options, const SourceListing& listing) {
    Plan plan;
    plan.sourceDirectory = options.sourceDirectory;
    plan.targetDirectory = options.targetDirectory;
    plan.copyFiles = options.copyFiles;
    plan.counterPattern = options.counterPattern;

    std::vector<std::size_t> order = MatchingFiles(listing, options.filter, options.fileType);
    plan.matchingFiles = order.size();
    SortFiles(order, listing, options.sortOrder);

    Namer namer(options);
    plan.pairs.reserve(order.size());
    for (const std::size_t index : order) {
        const std::wstring& oldName = listing.files[index].name;
        std::wstring newName;
        plan.error = namer.Next(ExtensionPart(oldName), newName);
        if (plan.error != PlanError::none) {
            plan.counterAllows = plan.pairs.size();
            plan.pairs.clear();
            return plan;
        }
        plan.pairs.push_back({oldName, std::move(newName)});
    }
    return plan;
}

std::vector<std::wstring> BuildPreview(const RenameOptions& options, const SourceListing& listing,
                                       const std::vector<std::wstring>& extensions) {
    std::vector<std::wstring> samples;
    const bool cycle = options.fileType == L".*" && !extensions.empty();
    Namer namer(options);
    for (std::size_t k = 0; k < kSampleCount; ++k) {
        std::wstring name;
        const std::wstring_view extension = cycle ? std::wstring_view(extensions[k % extensions.size()]) : options.fileType;
        if (namer.Next(extension, name, true) != PlanError::none) return {};
        samples.push_back(std::move(name));
    }
    // A plan that cannot be named shows as an error here too, before the
    // user asks for the comparison. Every counter that fits has the full
    // width, so whether a name fails does not depend on the order: the
    // files are named in listing order, without sorting.
    Namer check(options);
    std::wstring name;
    for (const std::size_t index : MatchingFiles(listing, options.filter, options.fileType))
        if (check.Next(ExtensionPart(listing.files[index].name), name) != PlanError::none) return {};
    return samples;
}
