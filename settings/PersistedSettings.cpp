#include "settings/PersistedSettings.h"

#include "fs/DirectoryPath.h"
#include "settings/RegistryStore.h"
#include "settings/SettingNames.h"

namespace {

// A stored text too long for its field is ignored, as every unreadable
// value is: the field keeps its default.
template <std::size_t N>
void LoadText(RegistryStore& store, const wchar_t* section, const wchar_t* name, FixedText<N>& field) {
    field.Assign(store.ReadText(section, name, field.View()));
}

// The nearest existing directory, or empty when nothing on the path exists.
void LoadDirectory(RegistryStore& store, const wchar_t* name, FileSystem& fs, PathText& field) {
    LoadText(store, kSectionSelection, name, field);
    DirectoryPath directory(field.View());
    field.Assign(directory.ResolveExisting(fs));
}

}  // namespace

void LoadSettings(AppState& state, RegistryBackend& registry, FileSystem& fs) {
    ApplyRegistryAppNameRule(state);
    RegistryStore store(registry);
    store.InitStore(state.registryAppName.View());

    LoadDirectory(store, kValueSourcePath, fs, state.sourceDirectory);
    LoadDirectory(store, kValueTargetPath, fs, state.targetDirectory);
    // Only exactly 1 means copy; any other stored number means move.
    state.copyFiles = store.ReadInt(kSectionSelection, kValueCopyFiles, state.copyFiles ? 1 : 0) == 1;
    LoadText(store, kSectionSelection, kValueExtend, state.fileTypePattern);
    LoadText(store, kSectionSelection, kValueFilter, state.filterText);
    LoadText(store, kSectionBase, kValueNamePrefix, state.beginText);
    LoadText(store, kSectionBase, kValueNameSuffix, state.endText);
    LoadText(store, kSectionBase, kValueNameCounter, state.counterPattern);
    state.counterStart = store.ReadInt(kSectionBase, kValueCounterStart, state.counterStart);
    state.counterStep = store.ReadInt(kSectionBase, kValueCounterSteps, state.counterStep);
    // Kept as stored, even outside 1..3: the sort treats any other value as numeric.
    state.sortOrder = store.ReadInt(kSectionSelection, kValueSortIndex, state.sortOrder);
}

void SaveSettings(AppState& state, RegistryBackend& registry) {
    ApplyRegistryAppNameRule(state);
    RegistryStore store(registry);
    store.InitStore(state.registryAppName.View());

    // Failed writes pass silently: the value keeps what was stored before.
    store.WriteText(kSectionSelection, kValueSourcePath, state.sourceDirectory.View());
    store.WriteText(kSectionSelection, kValueTargetPath, state.targetDirectory.View());
    store.WriteInt(kSectionSelection, kValueCopyFiles, state.copyFiles ? 1 : 0);
    store.WriteText(kSectionSelection, kValueExtend, state.fileTypePattern.View());
    store.WriteText(kSectionSelection, kValueFilter, state.filterText.View());
    store.WriteText(kSectionBase, kValueNamePrefix, state.beginText.View());
    store.WriteText(kSectionBase, kValueNameSuffix, state.endText.View());
    store.WriteText(kSectionBase, kValueNameCounter, state.counterPattern.View());
    store.WriteInt(kSectionBase, kValueCounterStart, state.counterStart);
    store.WriteInt(kSectionBase, kValueCounterSteps, state.counterStep);
    store.WriteInt(kSectionSelection, kValueSortIndex, state.sortOrder);

    state.workingList.Clear();
}
