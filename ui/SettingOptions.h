#pragma once
// The options the dialog and tlx work with, to and from the table of
// settings that the registry, the setups and the command line share.
#include "engine/RenameOptions.h"
#include "settings/SettingsTable.h"

SettingValues SettingsOf(const RenameOptions& options);
RenameOptions OptionsOf(const SettingValues& values);
