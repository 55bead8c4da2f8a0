// The engine's file object: one buffered runtime file opened by mode number.
// Paths are kept as the game wrote them and resolved to the host only when
// the file is opened, deleted or tested.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace Magic::IO {

// The original also had the same operations on a bare handle cell; nothing
// here holds a handle without its File, so only the object form exists.
class File {
public:
    // Open modes by number; any other number gives an empty mode and the open fails.
    enum Mode : int {
        kReadWriteNew = 0, // "wb+"
        kRead = 1,         // "rb"
        kWrite = 2,        // "wb"
        kAppendRead = 3,   // "ab+"
        kReadWrite = 4,    // "rb+"
    };
    // GetSize's answer without an open file; callers compare it with -1.
    static constexpr std::size_t kInvalidSize = static_cast<std::size_t>(-1);

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes an open file first and stores the path; true when the file opened.
    // Folders do not open as files.
    bool Open(std::string_view path, int mode);
    // Size in bytes (the position is kept), or kInvalidSize without an open file.
    std::size_t GetSize();
    // One runtime read or write of `size` bytes; the bytes moved go to `count`.
    // True whenever a file is open, even after a short transfer.
    bool Read(void* buffer, std::size_t size, std::size_t* count = nullptr);
    bool Write(const void* buffer, std::size_t size, std::size_t* count = nullptr);
    // The end-of-file flag; true without an open file.
    bool AtEnd();
    bool Rewind();
    // True when a file was open.
    bool Close();

    bool IsOpen() const { return handle_ != nullptr; }
    const std::string& GetPath() const { return path_; }

    // Deletes the file at `path`; true on success.
    static bool Delete(std::string_view path);
    // True when `path` opens for reading.
    static bool Exists(std::string_view path);

private:
    std::FILE* handle_ = nullptr;
    std::string path_;
};

// Writes `size` bytes as the whole new content of `path` through a temporary
// file beside it ("<name>.replacing.tmp") that is renamed into place, and syncs
// the folder, so neither a crash nor a power loss mid-write leaves anything
// but the previous file or the new one. A crash does leave the temporary: the
// first write into a folder in a run removes those the folder holds. True when
// the new content is in place.
bool WriteFileReplacing(std::string_view path, const void* data, std::size_t size);

// Renames `from` over `to` (both in one folder) and syncs the folder, so the
// new name outlives a power loss; true when the rename was made.
bool RenameReplacing(std::string_view from, std::string_view to);

// Removes the temporaries that earlier runs' replacing writes left in
// `folder` (a crash between the temporary's creation and its rename), as the
// first replacing write into a folder does; a program calls it at start for
// the folders it saves into. The number removed.
int RemoveReplacingTemporaries(std::string_view folder);

// The steps of a replacing write, in their order.
enum class ReplaceStep : int {
    kTemporaryCreated = 0, // the temporary exists, empty
    kWritten,              // the content handed to the runtime
    kSynced,               // flushed and synced
    kClosed,               // the temporary closed
    kRenamed,              // renamed over the target
    kFolderSynced,         // the folder synced: the write is done
};
inline constexpr int kReplaceSteps = 6;
// A test seam: called after each step of every replacing write; when it
// answers true the write stops there as a killed program would (the
// temporary's handle closed, nothing cleaned up) and reports failure. Null
// (the default) lets every write run through.
using ReplaceStopHook = bool (*)(ReplaceStep step);
void SetReplaceStopHook(ReplaceStopHook hook);

} // namespace Magic::IO
