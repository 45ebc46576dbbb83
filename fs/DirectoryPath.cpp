#include "fs/DirectoryPath.h"

namespace {

constexpr std::wstring_view kProbeName = L"Vost.dat2";
// How many names of our own the probe tries when a file of its name is
// already there and must be left alone.
constexpr unsigned kProbeAttempts = 8;

bool EndsWithBackslash(std::wstring_view text) { return !text.empty() && text.back() == L'\\'; }
bool IsDriveForm(std::wstring_view text) { return text.size() >= 2 && text[1] == L':'; }
bool IsNetworkForm(std::wstring_view text) { return text.size() >= 2 && text[0] == L'\\' && text[1] == L'\\'; }

// A directory text joined with a name, refused when it would not fit.
bool JoinPath(PathText& out, std::wstring_view directory, std::wstring_view name) {
    return out.Assign(directory) && (EndsWithBackslash(directory) || out.Append(L'\\')) && out.Append(name);
}

class FirstEntry final : public ListingVisitor {
public:
    bool Visit(const FoundFile&) override { return false; }
};

// Creates a file of the given path and takes it away again. A file that was
// already there is never touched: the answer is then "don't know".
CreateResult TryProbe(FileSystem& fs, const PathText& path) {
    const CreateResult result = fs.CreateNewFile(path.Data());
    if (result == CreateResult::created) fs.RemoveFile(path.Data());
    return result;
}

}  // namespace

DirectoryPath::DirectoryPath(std::wstring_view text) {
    while (text.size() > 1 && text.ends_with(L"\\\\")) text.remove_suffix(1);
    // A text that does not fit names no directory; it is refused, not cut.
    directory_.Assign(text);
}

void DirectoryPath::NormaliseRoot() {
    resolved_.Assign(directory_.View());
    const std::size_t length = resolved_.Length();
    if (length <= 1) {
        resolved_.Clear();
    } else if (IsDriveForm(resolved_.View())) {
        if (length == 2) {
            resolved_.Append(L'\\');
        } else if (resolved_[2] != L'\\') {
            resolved_.Truncate(2);
            resolved_.Append(L'\\');
        }
    } else if (!IsNetworkForm(resolved_.View())) {
        resolved_.Clear();
    }
}

bool DirectoryPath::IsDirectory(FileSystem& fs, std::wstring_view text) {
    PathText work;
    if (!work.Assign(text)) return false;
    if (work.Length() < 3) work.Append(L'\\');
    const auto firstSlash = work.View().find(L'\\');
    if (firstSlash == std::wstring_view::npos || firstSlash > 2) return false;
    const PathText root(work.View().substr(0, firstSlash + 1));

    PathText pattern;
    if (!JoinPath(pattern, text, L"*.*")) return false;

    if (!fs.VolumeAnswers(root.Data())) return false;
    FirstEntry first;
    return fs.List(pattern.Data(), first);
}

std::wstring_view DirectoryPath::ResolveExisting(FileSystem& fs) {
    NormaliseRoot();
    if (!resolved_.IsEmpty()) {
        if (IsDriveForm(resolved_.View())) {
            const PathText root(resolved_.View().substr(0, 3));
            if (IsDirectory(fs, root.View())) {
                resolved_.Assign(directory_.View());
            } else {
                resolved_.Clear();
            }
        } else {
            resolved_.Assign(directory_.View());
        }
        while (!resolved_.IsEmpty() && !IsDirectory(fs, resolved_.View())) {
            const auto slash = resolved_.View().rfind(L'\\');
            resolved_.Truncate(slash == std::wstring_view::npos ? 0 : slash);
        }
        const std::size_t length = resolved_.Length();
        if (length == 1 || length == 2) resolved_.Append(L'\\');
    }
    directory_.Assign(resolved_.View());
    return directory_.View();
}

bool DirectoryPath::ProbeWritable(FileSystem& fs) const {
    // An empty text would put the probe into the root of the current drive.
    if (directory_.IsEmpty()) return false;
    PathText base;
    if (!JoinPath(base, directory_.View(), kProbeName)) return false;

    CreateResult result = TryProbe(fs, base);
    for (unsigned attempt = 1; result == CreateResult::alreadyExists && attempt <= kProbeAttempts; ++attempt) {
        PathText other;
        if (!other.Format(L"%s.%u", base.Data(), attempt)) return false;
        result = TryProbe(fs, other);
    }
    return result == CreateResult::created;
}
