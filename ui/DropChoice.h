#pragma once
// What the main dialog makes of files dropped on it: a folder on the
// target's field (or its browse button) becomes the target, a folder
// anywhere else the source, and a setup file anywhere is opened. Anything
// else is refused whole: several items, a plain file, nothing.
#include <string>
#include <vector>

struct DroppedItem {
    std::wstring path;
    bool folder = false;
};

enum class DropPlace { source, target, elsewhere };
enum class DropKind { refuse, source, target, setup };

struct DropChoice {
    DropKind kind = DropKind::refuse;
    std::wstring path;
};

inline constexpr wchar_t kSetupExtension[] = L".tallix";

DropChoice ChooseDrop(DropPlace place, const std::vector<DroppedItem>& items);
