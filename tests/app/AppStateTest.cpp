/*
 * Checks the values a fresh AppState receives, how the starting directories are cut from the
 * Windows directory, and when the registry name is filled.
 */
#include "app/AppState.h"

#include <gtest/gtest.h>

TEST(AppState, ConstructionDefaults) {
    AppState state;
    // Both values differ from the defaults, so the checks for 1 and -1 below show that the call
    // overwrites used state.
    state.counterStart = 99;
    state.workingList.cursor = 4;
    ApplyConstructionDefaults(state, {nullptr, L"C:\\Windows", L"Tallix Files", L"Tallix"});
    EXPECT_EQ(state.sourceDirectory.View(), L"C:\\");
    EXPECT_EQ(state.targetDirectory.View(), L"C:\\");
    EXPECT_EQ(state.fileTypePattern.View(), L"*.txt");
    EXPECT_EQ(state.filterText.View(), L"*");
    EXPECT_EQ(state.beginText.View(), L"Datei");
    EXPECT_EQ(state.endText.View(), L"22");
    EXPECT_EQ(state.counterPattern.View(), L"00");
    EXPECT_EQ(state.counterStart, 1);
    EXPECT_EQ(state.counterStep, 1);
    EXPECT_EQ(state.sortOrder, kSortNumeric);
    EXPECT_TRUE(state.copyFiles);
    EXPECT_EQ(state.foundCount, 0);
    EXPECT_EQ(state.targetCount, 0);
    EXPECT_EQ(state.windowTitle.View(), L"Tallix Files");
    EXPECT_EQ(state.className.View(), L"Tallix");
    EXPECT_TRUE(state.registryAppName.IsEmpty());
    EXPECT_TRUE(state.scratchText.IsEmpty());
    EXPECT_EQ(state.workingList.Count(), 0u);
    EXPECT_EQ(state.workingList.cursor, -1);
}

// The root runs up to and including the first backslash: "D:\WINNT\system" gives "D:\", a UNC path
// only its first backslash, and a text without one comes back whole.
TEST(AppState, DefaultSourceIsTheDriveRootOfTheWindowsDirectory) {
    struct Case {
        const wchar_t* windowsDirectory;
        const wchar_t* root;
    };
    const Case cases[] = {
        {L"C:\\Windows", L"C:\\"},
        {L"D:\\WINNT\\system", L"D:\\"},
        {L"\\\\server\\share", L"\\"},
        {L"NoBackslash", L"NoBackslash"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(DriveRootOf(c.windowsDirectory), c.root);
}

TEST(AppState, RegistryAppNameTakesTheClassNameOnce) {
    AppState state;
    ApplyConstructionDefaults(state, {nullptr, L"C:\\Windows", L"Tallix Files", L"Tallix"});
    ApplyRegistryAppNameRule(state);
    EXPECT_EQ(state.registryAppName.View(), L"Tallix");
    // The name is already filled, so the second call must leave it although the class name has
    // changed.
    state.className.Assign(L"Other");
    ApplyRegistryAppNameRule(state);
    EXPECT_EQ(state.registryAppName.View(), L"Tallix");
}
