/*
 * Runs a table of drops through ChooseDrop and compares the kind and path it answers. Each row
 * gives the place, the items and the expected answer; the folder flag of an item is set by hand in
 * the row. A taken drop is expected to give its path back unchanged, a refused one an empty path.
 */
#include "ui/DropChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(DropChoice, TakesOneFolderOrOneSetupAndRefusesEverythingElseWhole) {
    // The flag outranks the name: C:\x.tallix with true is expected as a source, C:\a\b.TALLIX
    // with false as a setup.
    const DroppedItem folder{LR"(C:\Fotos 2026)", true};
    const DroppedItem setup{LR"(C:\Setups\Import.tallix)", false};
    const struct {
        const char* what;
        DropPlace place;
        std::vector<DroppedItem> items;
        DropKind kind;
        const wchar_t* path;
    } cases[] = {
        {"folder on the source field", DropPlace::source, {folder}, DropKind::source, LR"(C:\Fotos 2026)"},
        {"folder on the target field", DropPlace::target, {folder}, DropKind::target, LR"(C:\Fotos 2026)"},
        {"folder elsewhere", DropPlace::elsewhere, {folder}, DropKind::source, LR"(C:\Fotos 2026)"},
        {"setup anywhere", DropPlace::target, {setup}, DropKind::setup, LR"(C:\Setups\Import.tallix)"},
        {"setup's extension in any case", DropPlace::elsewhere, {{LR"(C:\a\b.TALLIX)", false}}, DropKind::setup, LR"(C:\a\b.TALLIX)"},
        {"a folder named like a setup is a folder", DropPlace::elsewhere, {{LR"(C:\x.tallix)", true}}, DropKind::source, LR"(C:\x.tallix)"},
        {"plain file", DropPlace::source, {{LR"(C:\Fotos\a.jpg)", false}}, DropKind::refuse, L""},
        {"a name that only ends like one", DropPlace::source, {{LR"(C:\a\b.tallix.txt)", false}}, DropKind::refuse, L""},
        {"a file without an extension", DropPlace::source, {{LR"(C:\a\tallix)", false}}, DropKind::refuse, L""},
        {"two folders", DropPlace::source, {folder, folder}, DropKind::refuse, L""},
        {"a folder and a setup", DropPlace::elsewhere, {folder, setup}, DropKind::refuse, L""},
        {"nothing", DropPlace::source, {}, DropKind::refuse, L""},
        {"an empty name", DropPlace::source, {{L"", true}}, DropKind::refuse, L""},
    };
    for (const auto& c : cases) {
        // Every row runs through the same two checks, so the trace tells which one failed.
        SCOPED_TRACE(c.what);
        const DropChoice choice = ChooseDrop(c.place, c.items);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.path, c.path);
    }
}

}  // namespace
