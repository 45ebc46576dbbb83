/*
 * Holds only a reference to the inner file system and hands each override's arguments and result
 * through unchanged, so stored files and failures remain the inner one's. A derived class replaces
 * single methods and goes on to the inner system by calling the base version qualified with its
 * class name; an unqualified call would land in the override again and recurse.
 */
#pragma once
// Another file system with every call passed on, for a test that steps in
// before some calls: it overrides those and passes them on itself.

#include "fs/FileSystem.h"

class ForwardingFileSystem : public FileSystem {
public:
    explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

    bool VolumeAnswers(const wchar_t* root) override { return inner_.VolumeAnswers(root); }
    using FileSystem::List;
    // Declaring this override hides the base class's other List overloads, so the
    // using-declaration above keeps them callable; CopyNoReplace needs the same.
    bool List(const wchar_t* folder, std::wstring_view names, ListingVisitor& visitor) override {
        return inner_.List(folder, names, visitor);
    }
    std::unique_ptr<ListingCursor> OpenListing(const wchar_t* folder) override { return inner_.OpenListing(folder); }
    CreateResult CreateNewFile(const wchar_t* path) override { return inner_.CreateNewFile(path); }
    bool RemoveFile(const wchar_t* path) override { return inner_.RemoveFile(path); }
    FileResult MoveNoReplace(const wchar_t* from, const wchar_t* to) override { return inner_.MoveNoReplace(from, to); }
    using FileSystem::CopyNoReplace;
    FileResult CopyNoReplace(const wchar_t* from, const wchar_t* to, CopyProgress* progress) override {
        return inner_.CopyNoReplace(from, to, progress);
    }
    bool GetAttributes(const wchar_t* path, std::uint32_t& attributes) override { return inner_.GetAttributes(path, attributes); }
    bool GetInfo(const wchar_t* path, FileInfo& info) override { return inner_.GetInfo(path, info); }
    bool GetIdentity(const wchar_t* path, FileInfo& info) override { return inner_.GetIdentity(path, info); }
    FolderIdentity IdentifyFolder(const wchar_t* folder) override { return inner_.IdentifyFolder(folder); }
    bool ToLocalCalendar(FileTime time, CalendarTime& out) override { return inner_.ToLocalCalendar(time, out); }
    std::unique_ptr<FileReader> OpenForReading(const wchar_t* path) override { return inner_.OpenForReading(path); }

private:
    // Not owned: the inner file system has to outlive this object.
    FileSystem& inner_;
};
