/*
 * Decides by early returns, with the folder test before the extension test, so a folder named
 * x.tallix becomes source or target, not a setup.
 */
#include "ui/DropChoice.h"

#include "base/NameFolding.h"
#include "base/Text.h"

DropChoice ChooseDrop(DropPlace place, const std::vector<DroppedItem>& items) {
    if (items.size() != 1) return {};
    const DroppedItem& item = items.front();
    if (item.path.empty()) return {};
    if (item.folder) return {place == DropPlace::target ? DropKind::target : DropKind::source, item.path};
    if (FoldName(ExtensionPart(item.path)) == FoldName(kSetupExtension)) return {DropKind::setup, item.path};
    return {};
}
