// .pak archives: reading a whole archive into a directory of members, building
// one from files on disk, saving and extracting it.
//
// Layout (u32 numbers in the byte order set by the first byte, 1 = little-endian):
//   flag byte, char[32] tag "pak", u32 0;
//   five u32: entry count, total size, total stored size, 0, 0;
//   u32 count, then per entry: key and path (u32 length + bytes), u32 size, u32 stored size;
//   the entries' stored bytes, back to back in table order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/IO/ArchiveDirectory.h"

namespace Magic::IO {

struct FolderListing;

// Transforms the whole archive image on its way from or to the disk.
class ArchiveFilter {
public:
    virtual ~ArchiveFilter() = default;
    // May answer true with new bytes, which replace the input for the next filter.
    virtual bool Apply(const unsigned char* data, std::size_t size, unsigned char** output,
                       std::size_t* outputSize) = 0;
    // Frees bytes this filter produced.
    virtual void Release(unsigned char* output) = 0;
};

class Archive {
public:
    // AddDirectory flags.
    enum : int {
        kIncludeHidden = 1,
        kRecurse = 2,
    };

    Archive() = default;
    virtual ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Replace the current directory by the archive in the bytes or the file.
    // A damaged or truncated archive leaves an empty directory, logs why and
    // answers false. Nothing happens (false) for no data or no path.
    virtual bool OpenMemory(const void* data, std::int64_t size);
    virtual bool OpenFile(const char* path);
    virtual void ReleaseDirectory(ArchiveDirectory* directory);

    // Adds a file from disk as a member named by its file name.
    virtual bool AddFile(const char* path);
    // Adds the files under `root`, named by their path from the root's parent
    // (so names begin with the root folder's name). Hidden files and folders
    // only with kIncludeHidden, sub-folders only with kRecurse.
    virtual void AddDirectory(const char* root, int flags);
    virtual void AddFiles(const char* const* paths, int count);

    // Writes the archive through a temporary file renamed into place, so a
    // failed or interrupted save never leaves a half-written archive behind.
    virtual bool Save(const char* path);
    // Writes every member under the folder, creating sub-folders; members whose
    // path would lead out of the folder are skipped (and the answer is false).
    virtual bool ExtractAll(const char* folder);

    // Filters are not owned.
    virtual void AddFilter(ArchiveFilter* filter);
    virtual void RemoveFilter();
    virtual int GetFilterCount() const;

    // The current directory; null until an archive is opened or a file added.
    ArchiveDirectory* GetDirectory() const { return directory_; }

private:
    void ReplaceDirectory();
    bool Parse(const unsigned char* data, std::size_t size, const char* name);
    bool AddFileAs(const char* diskPath, const char* memberName);
    void AddListing(const FolderListing& listing, const std::string& folder,
                    const std::string& memberPrefix, int flags);

    ArchiveDirectory* directory_ = nullptr;
    std::vector<ArchiveFilter*> filters_;
};

// A new, empty archive; null when it cannot be allocated.
Archive* CreateArchive();

} // namespace Magic::IO
