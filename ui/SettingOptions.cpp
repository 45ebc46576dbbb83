#include "ui/SettingOptions.h"

static_assert(RowOf(Setting::sourcePath).capacity == kDirectoryCapacity);
static_assert(RowOf(Setting::targetPath).capacity == kDirectoryCapacity);
static_assert(RowOf(Setting::extend).capacity == kFileTypeTextCapacity);
static_assert(RowOf(Setting::filter).capacity == kNameTextCapacity);
static_assert(RowOf(Setting::namePrefix).capacity == kNameTextCapacity);
static_assert(RowOf(Setting::nameSuffix).capacity == kNameTextCapacity);
static_assert(RowOf(Setting::nameCounter).capacity == kCounterPatternCapacity);
static_assert(RowOf(Setting::sortIndex).words.size() == kSortByDateTaken);

SettingValues SettingsOf(const RenameOptions& options) {
    SettingValues values;
    values[Setting::sourcePath].text = options.sourceDirectory;
    values[Setting::targetPath].text = options.targetDirectory;
    values[Setting::copyFiles].number = options.copyFiles ? 1 : 0;
    values[Setting::extend].text = options.fileType;
    values[Setting::filter].text = options.filter;
    values[Setting::namePrefix].text = options.beginText;
    values[Setting::nameSuffix].text = options.endText;
    values[Setting::nameCounter].text = options.counterPattern;
    values[Setting::counterStart].number = options.counterStart;
    values[Setting::counterSteps].number = options.counterStep;
    values[Setting::sortIndex].number = options.sortOrder;
    values[Setting::continueNumbering].number = options.continueNumbering ? 1 : 0;
    values[Setting::countPerName].number = options.countPerName ? 1 : 0;
    return values;
}

RenameOptions OptionsOf(const SettingValues& values) {
    RenameOptions options;
    options.sourceDirectory = values[Setting::sourcePath].text;
    options.targetDirectory = values[Setting::targetPath].text;
    options.copyFiles = values[Setting::copyFiles].number == 1;
    options.fileType = values[Setting::extend].text;
    options.filter = values[Setting::filter].text;
    options.beginText = values[Setting::namePrefix].text;
    options.endText = values[Setting::nameSuffix].text;
    options.counterPattern = values[Setting::nameCounter].text;
    options.counterStart = values[Setting::counterStart].number;
    options.counterStep = values[Setting::counterSteps].number;
    options.sortOrder = values[Setting::sortIndex].number;
    options.continueNumbering = values[Setting::continueNumbering].number == 1;
    options.countPerName = values[Setting::countPerName].number == 1;
    return options;
}
