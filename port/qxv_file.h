// The port file layer: the game's console-style file calls mapped onto the PC
// file tree. Data files live under "./resource/" + the current data folder;
// whole-file reads run as loading jobs so the screen stays alive. Save files
// have their own direct calls with console-style status codes.
#pragma once
#include <cstddef>
#include <string>

namespace Magic::IO {
class File;
}

// Sets the data folder: ".." gives "gd_PC/", any other name "gd_PC/" + name + "/".
// Always 0.
int QXVDataFolderSet(const char* name);
// The current data folder, always ending in "/".
const char* QXVDataFolder();

// The layer's debug print: one trace line of the engine log per call (the
// game's own line ends and blank lines dropped). The shipped game compiled
// this print away; it is kept here because a missing or unreadable data file
// must leave a clear line in the log rather than a silent "not loaded".
// Load and save errors of the save-file calls below go to the log as errors
// with the file's name.
void QXVLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Removes the unfinished writes (temporaries of the replacing write) that an
// earlier run left in the save folder `folder`; the program calls it at start.
// The number removed.
int QXVSaveFolderTidy(const char* folder);

// Data files (0 success, -1 failure).

// A destination of unstated size: the caller vouches that it holds the file.
inline constexpr std::size_t kQXVWholeFile = static_cast<std::size_t>(-1);

// Reads the whole data file `name` into `destination` inside a loading job.
// The destination must hold the whole file (QXVFileGetSize gives a safe size);
// no more than the file holds is written. A caller that knows its room passes
// it as `capacity`: a file larger than that (one replaced on disk after its
// size was taken) is refused and nothing is written. The bytes read go to
// *sizeOut (0 on failure, when sizeOut is not null); an empty file counts as a
// failure.
int QXVFileReadAsync(const char* name, void* destination, int* sizeOut, std::size_t capacity = kQXVWholeFile);

// Record of a whole-file read job: the name under "./resource/" (data folder
// included), the destination, its room and the bytes read (0 on failure).
struct QXVFileReadRecord {
    std::string name;
    void* destination;
    int result;
    std::size_t capacity = kQXVWholeFile;
};
// The job callback of QXVFileReadAsync (runs on the job's worker thread).
void QXVFileReadJob(void* record);

// The size of data file `name` rounded up to a multiple of 4, into *sizeOut
// (when not null); -1, with *sizeOut untouched, when the file does not open.
int QXVFileGetSize(const char* name, int* sizeOut);

// Engine-level calls on any game path (normalised first); true on success.
bool QXVFileExists(const char* path);
bool QXVFileOpenMode(Magic::IO::File* file, const char* path, int mode);
bool QXVFileDelete(const char* path);

// A copy lower-cased by the single-byte mapping; resource names are compared so.
std::string QXVStringToLower(const char* text);

// Reads resource files under "./resource/". A buffer it owns outlives it by
// the deferred-release delay, so data handed out from it stays valid a little
// longer. Owned buffers go on the main thread's release list: Read belongs to
// the main thread; ReadInto (which owns nothing new) may run on a worker.
class QXVResourceFile {
public:
    QXVResourceFile();
    ~QXVResourceFile();
    QXVResourceFile(const QXVResourceFile&) = delete;
    QXVResourceFile& operator=(const QXVResourceFile&) = delete;

    // Reads the whole file root + name into `destination`; false when it
    // does not open, or is larger than `capacity` (nothing else changes then).
    bool ReadInto(void* destination, const char* name, std::size_t capacity = kQXVWholeFile);
    // As ReadInto, into a new owned buffer of exactly the file's size.
    bool Read(const char* name);

    const void* GetBuffer() const { return buffer_; }
    // Bytes of the last file read.
    int GetSize() const { return size_; }

private:
    void ReleaseBuffer();
    bool ReadFile(const char* name, void* destination, bool owned, std::size_t capacity);

    std::string root_;
    void* buffer_ = nullptr;
    int size_ = 0;
};

// Save files (0 success, -4 failure); the path is only normalised.

// Status of the last create, delete or exists call on a save file: 0 or -4.
extern int QXVSaveLastStatus;

// Replaces the file's content with `size` bytes. The new content is written
// beside the file and renamed into place, so a failed or interrupted write
// leaves the previous save intact and reports -4.
int QXVSaveFileWrite(const char* path, const void* buffer, int size);
// Reads up to `size` bytes; -4 when the file does not open.
int QXVSaveFileRead(const char* path, void* buffer, int size);
// The file's size in bytes; -4 when it does not open or is too large to say.
int QXVSaveFileSize(const char* path);
// Creates the file when absent; an existing file is left as it is.
int QXVSaveFileCreate(const char* path);
// 0 when a save file could be made at `path` (its folder exists and takes
// new files), without making it: a replacing write makes a new file whole,
// where an empty file made first would read as a damaged save should the
// program end before the write. Also stored in QXVSaveLastStatus.
int QXVSaveFileCreatable(const char* path);
int QXVSaveFileDelete(const char* path);
// Moves the save file at `path` to a name of its own beside it: `path` +
// `suffix`, or with 2 to `names` after the suffix when that is taken (a file
// already there is never replaced). 0 and the new name in *keptAs (when not
// null); -4 when the file does not move.
int QXVSaveFileSetAside(const char* path, const char* suffix, int names, std::string* keptAs);
int QXVSaveFileExists(const char* path);
// Renames the save file `from` over `to` in the same folder (the folder synced
// after): 0, or -4 when the rename fails.
int QXVSaveFileRename(const char* from, const char* to);
