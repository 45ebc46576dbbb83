#include "fs/DirectoryPath.h"

#include "base/NameFolding.h"

namespace {

constexpr std::wstring_view kProbeName = L"Vost.dat2";
// How many names of our own the probe tries when a file of its name is
// already there and must be left alone.
constexpr unsigned kProbeAttempts = 8;

bool IsDriveForm(std::wstring_view text) { return text.size() >= 2 && text[1] == L':'; }
bool IsNetworkForm(std::wstring_view text) { return text.size() >= 2 && text[0] == L'\\' && text[1] == L'\\'; }

// Creates a file of the given path and takes it away again. A file that was
// already there is never touched: the answer is then "don't know".
CreateResult TryProbe(FileSystem& fs, const std::wstring& path) {
    if (!FitsPath(path.size())) return CreateResult::failed;
    const CreateResult result = fs.CreateNewFile(path.c_str());
    if (result == CreateResult::created) fs.RemoveFile(path.c_str());
    return result;
}

}  // namespace

std::wstring DirectoryPrefix(std::wstring_view directory) {
    std::wstring prefix(directory);
    if (!prefix.empty() && prefix.back() != L'\\') prefix += L'\\';
    return prefix;
}

// The texts as the run uses them, with their backslash: "C:" is the root
// of its drive there, not its current directory.
bool SameFolder(FileSystem& fs, std::wstring_view a, std::wstring_view b) {
    const FolderIdentity first = fs.IdentifyFolder(DirectoryPrefix(a).c_str());
    const FolderIdentity second = fs.IdentifyFolder(DirectoryPrefix(b).c_str());
    if (first.known && second.known) return first.volume == second.volume && first.index == second.index;
    return FoldName(DirectoryPrefix(first.fullPath)) == FoldName(DirectoryPrefix(second.fullPath));
}

DirectoryPath::DirectoryPath(std::wstring_view text) {
    while (text.size() > 1 && text.ends_with(L"\\\\")) text.remove_suffix(1);
    // A text that does not fit names no directory; it is refused, not cut.
    if (FitsPath(text.size())) directory_ = text;
}

void DirectoryPath::NormaliseRoot() {
    resolved_ = directory_;
    const std::size_t length = resolved_.size();
    if (length <= 1) {
        resolved_.clear();
    } else if (IsDriveForm(resolved_)) {
        if (length == 2) {
            resolved_ += L'\\';
        } else if (resolved_[2] != L'\\') {
            resolved_.resize(2);
            resolved_ += L'\\';
        }
    } else if (!IsNetworkForm(resolved_)) {
        resolved_.clear();
    }
}

bool DirectoryPath::IsDirectory(FileSystem& fs, std::wstring_view text) {
    std::wstring work(text);
    if (work.size() < 3) work += L'\\';
    if (!FitsPath(work.size())) return false;
    const auto firstSlash = work.find(L'\\');
    if (firstSlash == std::wstring::npos || firstSlash > 2) return false;
    const std::wstring root = work.substr(0, firstSlash + 1);

    // The attributes, not a listing: under Wine a listing reads the whole
    // folder, and a folder whose search path would not fit still exists.
    // "C:" alone would name the drive's current directory.
    if (!fs.VolumeAnswers(root.c_str())) return false;
    std::wstring query(text);
    if (IsDriveForm(query) && query.size() == 2) query += L'\\';
    std::uint32_t attributes = 0;
    return fs.GetAttributes(query.c_str(), attributes) && (attributes & kAttributeDirectory);
}

std::wstring_view DirectoryPath::ResolveExisting(FileSystem& fs) {
    NormaliseRoot();
    if (!resolved_.empty()) {
        if (IsDriveForm(resolved_)) {
            if (IsDirectory(fs, std::wstring_view(resolved_).substr(0, 3))) {
                resolved_ = directory_;
            } else {
                resolved_.clear();
            }
        } else {
            resolved_ = directory_;
        }
        while (!resolved_.empty() && !IsDirectory(fs, resolved_)) {
            const auto slash = resolved_.rfind(L'\\');
            resolved_.resize(slash == std::wstring::npos ? 0 : slash);
        }
        if (resolved_.size() == 1 || resolved_.size() == 2) resolved_ += L'\\';
    }
    directory_ = resolved_;
    return directory_;
}

bool DirectoryPath::ProbeWritable(FileSystem& fs) const {
    // An empty text would put the probe into the root of the current drive.
    if (directory_.empty()) return false;
    const std::wstring base = DirectoryPrefix(directory_) + std::wstring(kProbeName);

    CreateResult result = TryProbe(fs, base);
    for (unsigned attempt = 1; result == CreateResult::alreadyExists && attempt <= kProbeAttempts; ++attempt)
        result = TryProbe(fs, base + L'.' + std::to_wstring(attempt));
    return result == CreateResult::created;
}
