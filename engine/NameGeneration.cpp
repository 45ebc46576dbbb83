#include "engine/NameGeneration.h"

#include <string_view>

#include "engine/SortOrders.h"
#include "engine/StringList.h"
#include "fs/DirectoryScan.h"

namespace {

constexpr int kSampleCount = 6;
// The counter text holds at most 7 characters; a wider pattern could never
// be honoured, so it counts as an overflow at the first entry.
constexpr std::size_t kMaxCounterWidth = 7;

// Begin text, zero-padded counter, end text and extension. False when the
// counter needs more characters than the pattern gives, or when the name
// does not fit or would leave its folder.
bool ComposeName(const AppState& state, std::int32_t counter, std::wstring_view extension, PathText& name) {
    const std::size_t width = state.counterPattern.Length();
    FixedText<kMaxCounterWidth + 1> number;
    if (width > kMaxCounterWidth || !number.Format(L"%d", counter) || number.Length() > width) return false;
    if (!name.Assign(state.beginText.View())) return false;
    for (std::size_t k = number.Length(); k < width; ++k)
        if (!name.Append(L'0')) return false;
    return name.Append(number.View()) && name.Append(state.endText.View()) && name.Append(extension) &&
           IsPlainFileName(name.View());
}

}  // namespace

bool IsPlainFileName(std::wstring_view name) {
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring_view::npos;
}

void GenerateNames(const AppState& state, EntryList& list, FileSystem& fs) {
    const std::wstring_view fileType = state.fileTypePattern.View();
    StringList extensions;
    const bool sampleMode = list.IsEmpty();
    if (sampleMode) {
        // Only sample names use the extensions, so a real run lists the
        // directory once.
        CollectExtensions(fs, DirectoryPath(state.sourceDirectory.View()), extensions);
        for (int k = 0; k < kSampleCount; ++k) list.Append(FileEntry{});
    }
    const bool cycleExtensions = fileType == L".*" && extensions.Count() > 0;
    auto extension = extensions.begin();

    list.cursor = -1;
    if (!list.IsEmpty()) list.cursor = 0;
    // The counter wraps around in 32 bits, as two's complement does.
    std::uint32_t counter = static_cast<std::uint32_t>(state.counterStart);
    const std::uint32_t step = static_cast<std::uint32_t>(state.counterStep);
    bool failed = false;
    for (FileEntry& entry : list) {
        std::wstring_view ext = ExtensionPart(entry.name.View());
        if (sampleMode) {
            if (extension == extensions.end()) extension = extensions.begin();
            ext = cycleExtensions ? std::wstring_view(*extension++) : fileType;
        }
        PathText name;
        failed = !ComposeName(state, static_cast<std::int32_t>(counter), ext, name);
        if (!failed) entry.newName = name;
        ++list.cursor;
        if (failed) break;
        counter += step;
    }
    if (failed) list.Clear();
}

void RebuildWorkingList(AppState& state, FileSystem& fs) {
    EntryList& list = state.workingList;
    list.Clear();
    // A pattern too long for its buffer finds nothing rather than a cut one.
    PathText pattern;
    if (BuildScanPattern(state.filterText.View(), state.fileTypePattern.View(), pattern))
        CollectEntries(fs, DirectoryPath(state.sourceDirectory.View()), list, pattern.View());
    SortEntries(list, state.sortOrder, fs);
    GenerateNames(state, list, fs);
}

bool BuildPreviewText(const AppState& state, FileSystem& fs, FixedText<kPreviewCapacity>& out) {
    out.Clear();
    EntryList samples;
    GenerateNames(state, samples, fs);
    if (samples.IsEmpty()) return false;
    bool first = true;
    for (const FileEntry& entry : samples) {
        if (!first) out.Append(L'\n');
        out.Append(entry.newName.View());
        first = false;
    }
    return true;
}
