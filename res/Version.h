#pragma once
// The program's version, read by the version block, the About box and the
// tests alike. Plain literals only: the resource compiler includes it too.

#define TALLIX_VERSION_MAJOR 4
#define TALLIX_VERSION_MINOR 6
#define TALLIX_VERSION_PATCH 0
#define TALLIX_VERSION_BUILD 0
#define TALLIX_VERSION_TEXT "4.6.0"

#define TALLIX_COMPANY "Brevanta"
#define TALLIX_PRODUCT "Tallix"
#define TALLIX_FILE_NAME "Tallix.exe"

// Per language. Each notice fits the About box's one-line notice field.
#define TALLIX_DESCRIPTION_EN "Tallix - renames files with numbered names"
#define TALLIX_DESCRIPTION_DE "Tallix - benennt Dateien nummeriert um"
#define TALLIX_COPYRIGHT_EN "© 2026 Brevanta"
#define TALLIX_COPYRIGHT_DE "© 2026 Brevanta"
