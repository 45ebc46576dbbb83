#include <gtest/gtest.h>

#include "ui/SettingOptions.h"

namespace {

// The table's defaults are the options' own, so a setting missing from the
// registry or a setup gives what a first start gives.
TEST(SettingOptions, TheTablesDefaultsAreTheOptionsDefaults) {
    EXPECT_TRUE(OptionsOf(DefaultSettingValues()) == RenameOptions{});
    EXPECT_TRUE(SettingsOf(RenameOptions{}) == DefaultSettingValues());
}

TEST(SettingOptions, EveryOptionGoesThroughTheTableAndBack) {
    RenameOptions options;
    options.sourceDirectory = L"C:\\a";
    options.targetDirectory = L"D:\\b";
    options.fileType = L"*.jpg";
    options.filter = L"IMG*";
    options.beginText = L"x";
    options.endText = L"y";
    options.counterPattern = L"0000";
    options.counterStart = -7;
    options.counterStep = 3;
    options.sortOrder = kSortByDateTaken;
    options.copyFiles = false;
    options.continueNumbering = true;
    EXPECT_TRUE(OptionsOf(SettingsOf(options)) == options);
}

}  // namespace
