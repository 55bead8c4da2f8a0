// Reading, building, saving and extracting .pak archives. Every number read
// from an archive is checked against the bytes that remain, so a truncated or
// hostile file is refused with a message instead of being read past its end.
#include "engine/IO/Archive.h"

#include "engine/Base/Log.h"
#include "engine/IO/Directory.h"
#include "engine/IO/File.h"
#include "engine/IO/FileLoader.h"
#include "engine/IO/Path.h"

#include <climits>
#include <cstring>
#include <new>

namespace Magic::IO {

namespace {
// Turns a .pak image into an ArchiveDirectory and back. Both open calls replace the directory and
// hand the bytes to Parse, which checks the whole entry table before it copies member data and
// leaves an empty directory on failure. The add calls end in AddFileAs, which loads a file,
// appends it and keeps the header totals in step; Save writes those totals, the table and the
// bytes out again. OpenFile and Save pass the image through the filters, while OpenMemory takes
// the bytes as they are.
constexpr const char* kLogSource = "Archive";
constexpr std::size_t kTagSize = 32;
// Two string lengths, size and stored size: the least an entry takes.
constexpr std::size_t kMinEntryBytes = 16;

// Reverses the four bytes: 0x01020304 gives the parts 0x01, 0x0200, 0x030000 and 0x04000000, which
// combine to 0x04030201.
std::uint32_t ByteSwap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

class BoundedReader {
public:
    BoundedReader(const unsigned char* data, std::size_t size) : at_(data), left_(size) {}

    std::size_t Left() const { return left_; }
    void SetSwap(bool swap) { swap_ = swap; }

    // Copies n bytes and moves on, or fails with the position unchanged. The length is compared
    // with what is left before the pointer moves, so at_ stays within the buffer.
    bool Bytes(void* out, std::size_t n) {
        if (n > left_) return false;
        if (n > 0) std::memcpy(out, at_, n);
        at_ += n;
        left_ -= n;
        return true;
    }
    bool U32(std::uint32_t* v) {
        if (!Bytes(v, 4)) return false;
        if (swap_) *v = ByteSwap(*v);
        return true;
    }
    // Checks the length against the remaining bytes before assigning, so a huge claimed length
    // fails without an allocation. The length itself is already consumed by then.
    bool String(std::string* s) {
        std::uint32_t n = 0;
        if (!U32(&n) || n > left_) return false;
        s->assign(reinterpret_cast<const char*>(at_), n);
        at_ += n;
        left_ -= n;
        return true;
    }

private:
    const unsigned char* at_;
    std::size_t left_;
    bool swap_ = false;
};

// Shifts the number instead of copying its memory, so the bytes come out little-endian on any
// host: 0x0102 is written as 02 01 00 00. That matches the flag byte 1 that Save puts in front.
void PutU32(std::vector<unsigned char>* out, std::uint32_t v) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    out->insert(out->end(), bytes, bytes + 4);
}

void PutString(std::vector<unsigned char>* out, const std::string& s) {
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out->insert(out->end(), s.begin(), s.end());
}

// Runs the bytes through each filter in turn; the output of the last filter
// that produced one is released by the caller through `owner`.
struct FilterChain {
    const unsigned char* data;
    std::size_t size;
    ArchiveFilter* owner = nullptr;
    unsigned char* owned = nullptr;

    FilterChain(const unsigned char* d, std::size_t n, const std::vector<ArchiveFilter*>& filters)
        : data(d), size(n) {
        for (ArchiveFilter* filter : filters) {
            unsigned char* out = nullptr;
            std::size_t outSize = 0;
            if (!filter->Apply(data, size, &out, &outSize)) continue;
            // The previous output was the input of this Apply, so it can be freed only now, and by
            // the filter that made it.
            if (owner) owner->Release(owned);
            owner = filter;
            owned = out;
            data = out;
            size = outSize;
        }
    }
    ~FilterChain() {
        if (owner) owner->Release(owned);
    }
    FilterChain(const FilterChain&) = delete;
    FilterChain& operator=(const FilterChain&) = delete;
};
} // namespace

Archive* CreateArchive() { return new (std::nothrow) Archive(); }

Archive::~Archive() { ReleaseDirectory(directory_); }

// Clears directory_ first when it is the one being deleted, so the archive keeps no dangling
// pointer; null is accepted.
void Archive::ReleaseDirectory(ArchiveDirectory* directory) {
    if (directory == directory_) directory_ = nullptr;
    delete directory;
}

// Frees the old member bytes, so entry data pointers handed out earlier become invalid.
void Archive::ReplaceDirectory() {
    ReleaseDirectory(directory_);
    directory_ = new ArchiveDirectory();
}

bool Archive::OpenMemory(const void* data, std::int64_t size) {
    if (!data || size <= 0) return false;
    ReplaceDirectory();
    return Parse(static_cast<const unsigned char*>(data), static_cast<std::size_t>(size), "archive in memory");
}

bool Archive::OpenFile(const char* path) {
    if (!path || !*path) return false;
    ReplaceDirectory();
    FileLoader loader;
    if (!loader.Load(path)) {
        Base::Log(Base::kLogError, kLogSource, "cannot read the archive %s", path);
        return false;
    }
    // The loader is declared before the chain and so outlives it, which matters when no filter
    // produced new bytes and the image still points into the loader.
    const FilterChain image(loader.GetData(), loader.GetSize(), filters_);
    return Parse(image.data, image.size, path);
}

// Keeps the first problem as text instead of returning early, so that each failure reaches the log
// and the reset at the end. Needs a fresh directory_, since members are appended to it.
bool Archive::Parse(const unsigned char* data, std::size_t size, const char* name) {
    ArchiveDirectory& dir = *directory_;
    BoundedReader in(data, size);
    unsigned char flag = 0;
    char tag[kTagSize];
    std::uint32_t reserved = 0;
    bool ok = in.Bytes(&flag, 1) && in.Bytes(tag, kTagSize);
    // Must come before the first number is read; the flag and tag are plain bytes and need no
    // swapping.
    in.SetSwap(flag != 1);
    ok = ok && in.U32(&reserved);
    for (std::uint32_t& number : dir.header_) ok = ok && in.U32(&number);
    std::uint32_t count = 0;
    ok = ok && in.U32(&count);
    const char* problem = nullptr;
    std::vector<ArchiveEntry> table;
    if (!ok) {
        problem = "header cut short";
    } else if (count > in.Left() / kMinEntryBytes) {
        problem = "entry count larger than the file";
    } else {
        // The count is bounded by the bytes left, at 16 an entry: 40 bytes allow 40 / 16 = 2
        // entries and a count of 3 is refused, so a false count cannot force a large reservation.
        table.reserve(count);
    }
    for (std::uint32_t i = 0; !problem && i < count; ++i) {
        ArchiveEntry e;
        std::uint32_t entrySize = 0, stored = 0;
        if (!in.String(&e.key) || !in.String(&e.path) || !in.U32(&entrySize) || !in.U32(&stored)) {
            problem = "entry table cut short";
        } else if (stored > static_cast<std::uint32_t>(INT_MAX) || entrySize > stored) {
            problem = "entry size larger than its stored bytes";
        } else {
            e.size = static_cast<int>(entrySize);
            e.storedSize = static_cast<int>(stored);
            table.push_back(std::move(e));
        }
    }
    std::size_t dataBytes = 0;
    for (const ArchiveEntry& e : table) dataBytes += static_cast<std::size_t>(e.storedSize);
    // The sum is checked before the copying starts, so each allocation below is at most the bytes
    // that remain.
    if (!problem && dataBytes > in.Left()) problem = "member data cut short";
    for (std::size_t i = 0; !problem && i < table.size(); ++i) {
        const std::size_t stored = static_cast<std::size_t>(table[i].storedSize);
        std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[stored]);
        if (!bytes) {
            problem = "out of memory";
        } else {
            // The result needs no check, because the total of the stored sizes has already been
            // found to fit.
            in.Bytes(bytes.get(), stored);
            dir.Append(std::move(table[i]), std::move(bytes));
        }
    }
    if (!problem) return true;
    Base::Log(Base::kLogError, kLogSource, "%s is not a readable archive: %s", name, problem);
    ReplaceDirectory();
    return false;
}

bool Archive::AddFile(const char* path) {
    if (!path || !*path) return false;
    return AddFileAs(path, Path::FileName(path).c_str());
}

// The member name is checked before the disk is touched, and the directory is created only once
// the file has loaded. The totals change last, after the append, so a refused file leaves them as
// they were.
bool Archive::AddFileAs(const char* diskPath, const char* memberName) {
    if (!memberName || !*memberName) return false;
    const std::string member = Path::NormalizeKey(memberName);
    if (!ArchiveDirectory::IsSafeMemberPath(member)) {
        Base::Log(Base::kLogError, kLogSource, "member name %s leads out of the archive", memberName);
        return false;
    }
    FileLoader loader;
    if (!loader.Load(diskPath)) return false;
    const std::size_t n = loader.GetSize();
    if (!directory_) directory_ = new ArchiveDirectory();
    std::uint32_t* header = directory_->header_;
    // Subtracting from the maximum tests for a wrap without causing one: with a total of
    // 0xFFFFFFF0 there is room for 15 bytes, so a file of 16 is refused.
    if (n > static_cast<std::size_t>(INT_MAX) || n > UINT32_MAX - header[1] || n > UINT32_MAX - header[2]) {
        Base::Log(Base::kLogError, kLogSource, "%s does not fit in the archive", diskPath);
        return false;
    }
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[n]);
    if (!bytes) return false;
    if (n > 0) std::memcpy(bytes.get(), loader.GetData(), n);
    ArchiveEntry entry;
    // The key records where the file came from on disk, the path where it sits in the archive;
    // Find searches both.
    entry.key = Path::NormalizeKey(diskPath);
    entry.path = member;
    entry.size = entry.storedSize = static_cast<int>(n);
    directory_->Append(std::move(entry), std::move(bytes));
    header[0] += 1;
    header[1] += static_cast<std::uint32_t>(n);
    header[2] += static_cast<std::uint32_t>(n);
    return true;
}

void Archive::AddFiles(const char* const* paths, int count) {
    if (!paths || count < 0) return;
    for (int i = 0; i < count; ++i) AddFile(paths[i]);
}

void Archive::AddDirectory(const char* root, int flags) {
    if (!root || !*root) return;
    std::string top = Path::Normalize(root);
    if (top.size() > 1 && top.back() == '\\') top.pop_back();
    FolderListing listing;
    // Reads the whole tree whatever the flags say; they are applied in AddListing.
    ListFolder(top, &listing);
    AddListing(listing, top, Path::FileName(top), flags);
}

// Disk folder and member prefix grow side by side: under the prefix "data" the file a.txt is added
// as "data\a.txt", and the sub-folder x continues with the prefix "data\x".
void Archive::AddListing(const FolderListing& listing, const std::string& folder,
                         const std::string& memberPrefix, int flags) {
    const bool includeHidden = (flags & kIncludeHidden) != 0;
    for (const FileInfo& file : listing.files) {
        if (!includeHidden && file.name[0] == '.') continue;
        const std::string diskPath = Path::Normalize(folder + "/" + file.name);
        AddFileAs(diskPath.c_str(), (memberPrefix + "\\" + file.name).c_str());
    }
    if (!(flags & kRecurse)) return;
    for (const auto& sub : listing.folders) {
        const std::string name = Path::FileName(sub->path);
        if (!includeHidden && name[0] == '.') continue;
        AddListing(sub->listing, sub->path, memberPrefix + "\\" + name, flags);
    }
}

bool Archive::Save(const char* path) {
    if (!path || !*path) return false;
    // Lets an archive without a directory save as an image of no entries: 1 + 32 + 4 + 20 + 4 = 61
    // bytes before filtering.
    static const ArchiveDirectory kEmpty;
    const ArchiveDirectory& dir = directory_ ? *directory_ : kEmpty;
    std::vector<unsigned char> image;
    image.push_back(1);
    char tag[kTagSize] = "pak";
    image.insert(image.end(), tag, tag + kTagSize);
    PutU32(&image, 0);
    for (const std::uint32_t number : dir.header_) PutU32(&image, number);
    // Counted from the table itself, because Parse reads exactly this many entries, whatever the
    // header numbers say.
    PutU32(&image, static_cast<std::uint32_t>(dir.entries_.size()));
    for (const ArchiveEntry& e : dir.entries_) {
        PutString(&image, e.key);
        PutString(&image, e.path);
        PutU32(&image, static_cast<std::uint32_t>(e.size));
        PutU32(&image, static_cast<std::uint32_t>(e.storedSize));
    }
    // The members' own bytes in table order, so an opened archive saves whole too.
    for (const ArchiveEntry& e : dir.entries_) image.insert(image.end(), e.data, e.data + e.storedSize);
    const FilterChain out(image.data(), image.size(), filters_);
    if (WriteFileReplacing(path, out.data, out.size)) return true;
    Base::Log(Base::kLogError, kLogSource, "cannot write the archive %s", path);
    return false;
}

bool Archive::ExtractAll(const char* folder) {
    if (!folder || !*folder || !directory_) return false;
    bool all = true;
    for (const ArchiveEntry& e : directory_->entries_) {
        // Parse keeps member paths as it found them, so they are checked here, before a path
        // reaches the disk.
        if (!ArchiveDirectory::IsSafeMemberPath(e.path)) {
            Base::Log(Base::kLogError, kLogSource, "member %s leads out of %s; not extracted", e.path.c_str(),
                      folder);
            all = false;
            continue;
        }
        const std::string target = Path::Normalize(std::string(folder) + "/" + e.path);
        CreateFolderTree(target);
        File file;
        std::size_t written = 0;
        const std::size_t want = static_cast<std::size_t>(e.storedSize);
        if (!file.Open(target, File::kWrite) || !file.Write(e.data, want, &written) || written != want) {
            Base::Log(Base::kLogError, kLogSource, "cannot extract %s", target.c_str());
            all = false;
        }
    }
    return all;
}

void Archive::AddFilter(ArchiveFilter* filter) {
    if (filter) filters_.push_back(filter);
}

void Archive::RemoveFilter() {
    if (!filters_.empty()) filters_.pop_back();
}

int Archive::GetFilterCount() const { return static_cast<int>(filters_.size()); }

} // namespace Magic::IO
