#pragma once
// Start plans from the source folder as it is at the click, whatever
// changed since the listing the dialog holds: MainModelTest.cpp runs the
// table over the in-memory fake, MainModelTest_win.cpp over a real folder
// under Wine, where the plan asks the system for the matching names only.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/MainModel.h"

namespace planatclick {

using Names = std::vector<std::wstring>;

// The source holds these before the dialog lists it.
inline const Names kSourceFiles = {L"b.txt", L"a.TXT", L"c.jpg", L"d.txt"};

struct Case {
    const char* what;
    // Changes the source folder (given with its backslash) through the seam.
    std::function<bool(FileSystem&, const std::wstring&)> change;
    Names planned;  // the plan's old names, in order
    std::int32_t found;
};

inline bool Move(FileSystem& fs, const std::wstring& folder, const wchar_t* from, const wchar_t* to) {
    return fs.MoveNoReplace((folder + from).c_str(), (folder + to).c_str()).Ok();
}

inline std::vector<Case> Cases() {
    return {
        {"nothing changed", [](FileSystem&, const std::wstring&) { return true; }, {L"a.TXT", L"b.txt", L"d.txt"}, 3},
        {"a file added",
         [](FileSystem& fs, const std::wstring& folder) { return fs.CreateNewFile((folder + L"e.txt").c_str()) == CreateResult::created; },
         {L"a.TXT", L"b.txt", L"d.txt", L"e.txt"}, 4},
        {"a file removed", [](FileSystem& fs, const std::wstring& folder) { return fs.RemoveFile((folder + L"b.txt").c_str()); },
         {L"a.TXT", L"d.txt"}, 2},
        {"renamed into the type", [](FileSystem& fs, const std::wstring& folder) { return Move(fs, folder, L"c.jpg", L"c.txt"); },
         {L"a.TXT", L"b.txt", L"c.txt", L"d.txt"}, 4},
        {"renamed out of the type", [](FileSystem& fs, const std::wstring& folder) { return Move(fs, folder, L"d.txt", L"d.jpg"); },
         {L"a.TXT", L"b.txt"}, 2},
        {"renamed within the type", [](FileSystem& fs, const std::wstring& folder) { return Move(fs, folder, L"b.txt", L"f.txt"); },
         {L"a.TXT", L"d.txt", L"f.txt"}, 3},
    };
}

// The dialog's listing is taken, the folder changed, then Start clicked.
// The file types offered stay those of the listing held: the plan's own
// listing holds only the ".txt" files.
inline void ExpectThePlanOfTheFolderAtTheClick(FileSystem& fs, const std::wstring& source, const std::wstring& target,
                                               const Case& c) {
    RenameOptions options;
    options.sourceDirectory = source;
    options.targetDirectory = target;
    options.fileType = L".txt";
    options.sortOrder = kSortAlphanumeric;
    MainModel model(options, fs);
    model.Start();
    ASSERT_EQ(model.FoundCount(), 3);
    ASSERT_TRUE(c.change(fs, source + L"\\"));
    const Plan plan = model.PlanForRun();
    Names planned;
    for (const PlannedPair& pair : plan.pairs) planned.push_back(pair.oldName);
    EXPECT_EQ(planned, c.planned);
    EXPECT_EQ(model.FoundCount(), c.found);
    EXPECT_EQ(model.FileTypes(), (Names{L".*", L".txt", L".jpg"}));
}

}  // namespace planatclick
