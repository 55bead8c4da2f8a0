// Folders: creation, attributes and recursive listing, on the game's path strings.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/IO/Clock.h"

namespace Magic::IO {

// Attribute bits of GetAttributes.
enum FileAttribute : int {
    kAttributeArchive = 1, // never set: the host's file systems keep no archive flag
    kAttributeDirectory = 2,
    kAttributeHidden = 4, // the name begins with "."
    kAttributeNormal = 8, // a file with none of the other bits
    kAttributeReadOnly = 16,
};

// One listed file.
struct FileInfo {
    FileDate created;
    FileDate lastAccess;
    FileDate lastWrite;
    std::string name; // without its folder
};

// The files of one folder and, recursively, its sub-folders.
struct FolderListing {
    struct SubFolder;
    std::vector<FileInfo> files;
    std::vector<std::unique_ptr<SubFolder>> folders;
};

struct FolderListing::SubFolder {
    std::string path; // the listed folder's path + "\" + name, normalised
    FolderListing listing;
};

// Creates one folder; false for an empty path or on failure.
bool CreateFolder(std::string_view path);
// Creates the missing folders above the last component of `path` (which is
// itself not created), outermost first.
void CreateFolderTree(std::string_view path);
// The attribute bits of a file or folder, or -1 when it does not exist.
int GetAttributes(std::string_view path);
// Appends the files and sub-folders under `path`, sorted by name; symbolic
// links to folders are not followed. Nothing is added when the folder cannot be read.
void ListFolder(std::string_view path, FolderListing* listing);

} // namespace Magic::IO
