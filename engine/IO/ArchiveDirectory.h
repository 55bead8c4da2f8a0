// The contents of one opened .pak archive: its members in table order and by
// key, each with its own copy of the member's bytes.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Magic::IO {

struct ArchiveEntry {
    std::string key;  // the packed file's path, lower case, "\" separators
    std::string path; // the member's path inside the archive, same form
    int size = 0;     // the member's length
    int storedSize = 0;
    // The member's bytes, owned by the directory and valid until it is released.
    unsigned char* data = nullptr;
};

class ArchiveDirectory {
public:
    ArchiveDirectory() = default;
    virtual ~ArchiveDirectory();
    ArchiveDirectory(const ArchiveDirectory&) = delete;
    ArchiveDirectory& operator=(const ArchiveDirectory&) = delete;

    // The numbers of the archive header.
    virtual int GetEntryCount() const;
    virtual int GetTotalSize() const;
    virtual int GetTotalStoredSize() const;
    virtual int GetReservedNumber() const;

    // Looks the name up as a key, then (ignoring case, the kind of separator and
    // one leading separator) as a member path. Members whose path leads out of
    // the archive's folder ("..", a root or a drive) are never handed out: the
    // engine's writer never makes such a path, so one can only come from a
    // damaged or hostile file, and a caller may write what it finds to disk.
    virtual bool Find(const char* name, ArchiveEntry* entry) const;
    // Appends every entry, in table order.
    virtual void ListEntries(std::vector<ArchiveEntry>* entries) const;

    const std::vector<ArchiveEntry>& GetEntries() const { return entries_; }

    // True for a member path that stays inside the folder it is extracted to.
    static bool IsSafeMemberPath(std::string_view path);

private:
    friend class Archive;

    // Takes the entry and its bytes (entry.data is set from `bytes`).
    void Append(ArchiveEntry entry, std::unique_ptr<unsigned char[]> bytes);

    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::map<std::string, ArchiveEntry> byKey_;
    std::uint32_t header_[5] = {};
    std::vector<ArchiveEntry> entries_;
};

} // namespace Magic::IO
