#include "app/PersistedSettings.h"

#include "fs/DirectoryPath.h"
#include "settings/RegistryStore.h"
#include "settings/SettingNames.h"

namespace {

// A stored text too long for its field is ignored, as every unreadable
// value is: the option keeps its default.
void LoadText(RegistryStore& store, const wchar_t* section, const wchar_t* name, std::size_t capacity, std::wstring& option) {
    const std::wstring_view text = store.ReadText(section, name, option);
    if (text.size() < capacity) option = text;
}

// The nearest existing directory, or empty when nothing on the path exists.
void LoadDirectory(RegistryStore& store, const wchar_t* name, FileSystem& fs, std::wstring& option) {
    LoadText(store, kSectionSelection, name, kDirectoryCapacity, option);
    DirectoryPath directory(option);
    option = directory.ResolveExisting(fs);
}

}  // namespace

std::wstring_view DriveRootOf(std::wstring_view windowsDirectory) {
    const auto slash = windowsDirectory.find(L'\\');
    return slash == std::wstring_view::npos ? windowsDirectory : windowsDirectory.substr(0, slash + 1);
}

RenameOptions DefaultOptions(std::wstring_view windowsDirectory) {
    RenameOptions options;
    const std::wstring_view root = DriveRootOf(windowsDirectory);
    if (root.size() < kDirectoryCapacity) options.sourceDirectory = root;
    options.targetDirectory = options.sourceDirectory;
    return options;
}

void LoadSettings(RenameOptions& options, std::wstring_view applicationName, RegistryBackend& registry, FileSystem& fs) {
    RegistryStore store(registry);
    store.InitStore(applicationName);

    LoadDirectory(store, kValueSourcePath, fs, options.sourceDirectory);
    LoadDirectory(store, kValueTargetPath, fs, options.targetDirectory);
    // Only exactly 1 means copy; any other stored number means move.
    options.copyFiles = store.ReadInt(kSectionSelection, kValueCopyFiles, options.copyFiles ? 1 : 0) == 1;
    LoadText(store, kSectionSelection, kValueExtend, kFileTypeTextCapacity, options.fileType);
    LoadText(store, kSectionSelection, kValueFilter, kNameTextCapacity, options.filter);
    LoadText(store, kSectionBase, kValueNamePrefix, kNameTextCapacity, options.beginText);
    LoadText(store, kSectionBase, kValueNameSuffix, kNameTextCapacity, options.endText);
    LoadText(store, kSectionBase, kValueNameCounter, kCounterPatternCapacity, options.counterPattern);
    options.counterStart = store.ReadInt(kSectionBase, kValueCounterStart, options.counterStart);
    options.counterStep = store.ReadInt(kSectionBase, kValueCounterSteps, options.counterStep);
    // Kept as stored, even outside 1..3: the sort treats any other value as numeric.
    options.sortOrder = store.ReadInt(kSectionSelection, kValueSortIndex, options.sortOrder);
    // Only exactly 1 goes on after the target's numbers.
    options.continueNumbering = store.ReadInt(kSectionSelection, kValueContinueNumbering, options.continueNumbering ? 1 : 0) == 1;
    // Only exactly 1 counts each name text on its own.
    options.countPerName = store.ReadInt(kSectionSelection, kValueCountPerName, options.countPerName ? 1 : 0) == 1;
}

void SaveSettings(const RenameOptions& options, std::wstring_view applicationName, RegistryBackend& registry) {
    RegistryStore store(registry);
    store.InitStore(applicationName);

    // Failed writes pass silently: the value keeps what was stored before.
    store.WriteText(kSectionSelection, kValueSourcePath, options.sourceDirectory);
    store.WriteText(kSectionSelection, kValueTargetPath, options.targetDirectory);
    store.WriteInt(kSectionSelection, kValueCopyFiles, options.copyFiles ? 1 : 0);
    store.WriteText(kSectionSelection, kValueExtend, options.fileType);
    store.WriteText(kSectionSelection, kValueFilter, options.filter);
    store.WriteText(kSectionBase, kValueNamePrefix, options.beginText);
    store.WriteText(kSectionBase, kValueNameSuffix, options.endText);
    store.WriteText(kSectionBase, kValueNameCounter, options.counterPattern);
    store.WriteInt(kSectionBase, kValueCounterStart, options.counterStart);
    store.WriteInt(kSectionBase, kValueCounterSteps, options.counterStep);
    store.WriteInt(kSectionSelection, kValueSortIndex, options.sortOrder);
    store.WriteInt(kSectionSelection, kValueContinueNumbering, options.continueNumbering ? 1 : 0);
    store.WriteInt(kSectionSelection, kValueCountPerName, options.countPerName ? 1 : 0);
}
