#include "app/PersistedSettings.h"

#include "fs/DirectoryPath.h"
#include "settings/RegistryStore.h"
#include "settings/SettingsTable.h"
#include "ui/SettingOptions.h"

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
    SettingValues values = SettingsOf(options);
    LoadSettingValues(store, values);
    ResolveFolders(values, fs);
    options = OptionsOf(values);
}

void TakeSourceFolder(RenameOptions& options, std::wstring_view folder, FileSystem& fs) {
    if (folder.size() >= kDirectoryCapacity) return;
    DirectoryPath directory(folder);
    const std::wstring_view resolved = directory.ResolveExisting(fs);
    if (!resolved.empty()) options.sourceDirectory = resolved;
}

void SaveSettings(const RenameOptions& options, std::wstring_view applicationName, RegistryBackend& registry) {
    RegistryStore store(registry);
    store.InitStore(applicationName);
    SaveSettingValues(store, SettingsOf(options));
}
