/*
 * Runs the shared table of folder changes on the platform's own file system, each case in a new
 * scratch folder with the source names in Src and an empty Dst.
 */
#include <gtest/gtest.h>

#include "fs/FileSystem_win.h"
#include "tests/engine/PlanAtClickCases.h"
#include "tests/support/ScratchFolder_win.h"

TEST(PlanAtClickOnDisk, HoldsTheFolderAsItIsAtTheClick) {
    for (const planatclick::Case& c : planatclick::Cases()) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        scratch.MakeDir(L"Src");
        scratch.MakeDir(L"Dst");
        for (const std::wstring& name : planatclick::kSourceFiles) scratch.WriteFile(L"Src\\" + name);
        planatclick::ExpectThePlanOfTheFolderAtTheClick(PlatformFileSystem(), scratch.Sub(L"Src"), scratch.Sub(L"Dst"), c);
    }
}
