// Folder creation, attributes and listing over POSIX calls; every game path is
// resolved to the host right before the call.
#include "engine/IO/Directory.h"

#include "engine/IO/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace Magic::IO {

namespace {
// Creates, inspects and lists folders on the host file system. ListFolder walks a tree depth
// first, taking names from SortedNames and filling nested FolderListing records; CreateFolderTree
// climbs to the top and then calls CreateFolder on the way down. Failures show as false, -1 or
// missing entries.
bool IsHiddenName(std::string_view name) { return !name.empty() && name[0] == '.'; }

std::vector<std::string> SortedNames(const std::string& hostDir) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(hostDir.c_str());
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes listings repeatable.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

bool CreateFolder(std::string_view path) {
    if (path.empty()) return false;
    // A folder that already exists also answers false, which CreateFolderTree ignores.
    return ::mkdir(Path::ToHost(path).c_str(), 0777) == 0;
}

void CreateFolderTree(std::string_view path) {
    if (path.empty()) return;
    std::vector<std::string> parents;
    std::string parent = Path::ParentOf(path);
    while (parent.size() > 1) { // ParentOf always ends in "\"; a lone one is the top
        parents.push_back(parent);
        parent.pop_back(); // the closing separator
        parent = Path::ParentOf(parent);
    }
    // The parents were gathered deepest first, so they are made in reverse: for "a\b\c.txt" first
    // "a\", then "a\b\"; c.txt itself is not created.
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) CreateFolder(*it);
}

int GetAttributes(std::string_view path) {
    if (path.empty()) return -1;
    struct stat st;
    if (::stat(Path::ToHost(path).c_str(), &st) != 0) return -1;
    int bits = 0;
    if (S_ISDIR(st.st_mode)) bits |= kAttributeDirectory;
    const std::string name = Path::FileName(Path::NormalizeSeparators(path));
    if (IsHiddenName(name) && name != "." && name != "..") bits |= kAttributeHidden;
    // Looks only at the owner's write bit, not at whether this process may write.
    if (!(st.st_mode & S_IWUSR)) bits |= kAttributeReadOnly;
    return bits == 0 ? kAttributeNormal : bits;
}

void ListFolder(std::string_view path, FolderListing* listing) {
    if (!listing || path.empty()) return;
    const std::string host = Path::ToHost(path);
    for (const std::string& name : SortedNames(host)) {
        const std::string full = host + "/" + name;
        struct stat st;
        // lstat sees the link itself; for a link, stat then refills st, so a linked file is listed
        // with its target's dates.
        if (::lstat(full.c_str(), &st) != 0) continue;
        const bool link = S_ISLNK(st.st_mode);
        if (link && ::stat(full.c_str(), &st) != 0) continue; // a dangling link
        if (S_ISDIR(st.st_mode)) {
            if (link) continue; // a link may lead back up the tree
            auto sub = std::make_unique<FolderListing::SubFolder>();
            sub->path = Path::Normalize(std::string(path) + "\\" + name);
            // Fills the sub-folder in place before the move below, which leaves sub null.
            ListFolder(sub->path, &sub->listing);
            listing->folders.push_back(std::move(sub));
            continue;
        }
        FileInfo info;
        ToFileDate(&st.st_ctim, &info.created);
        ToFileDate(&st.st_atim, &info.lastAccess);
        ToFileDate(&st.st_mtim, &info.lastWrite);
        info.name = name;
        listing->files.push_back(std::move(info));
    }
}

} // namespace Magic::IO
