// The port file layer over the engine's File: the data folder, whole-file
// reads as loading jobs, file sizes, the resource-file reader and save files.
#include "port/qxv_file.h"

#include "engine/Base/Log.h"
#include "engine/IO/File.h"
#include "engine/IO/Path.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/loading_jobs.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Resolves data names against the resource root plus the current data folder, and turns save
// operations into 0 or -4. A data read goes from QXVFileReadAsync through a loading job to
// QXVFileReadJob, whose own QXVResourceFile does the reading in ReadFile. The order for a data
// file is folder set, size asked, room allocated, then read, and the read takes the size anew.
// Shared state is the data folder string and QXVSaveLastStatus, which some of the save calls leave
// untouched.
constexpr const char* kResourceRoot = "./resource/";
constexpr const char* kBaseDataFolder = "gd_PC/";

// QXVDataFolder hands out this string's own characters, so a later QXVDataFolderSet can leave such
// a pointer dangling; copy the text to keep it.
std::string g_dataFolder = kBaseDataFolder;

// The size of an open file as the layer's int, or -1 when it has none that fits.
int OpenFileSize(Magic::IO::File& file) {
    const std::size_t size = file.GetSize();
    // The margin of 3 keeps QXVFileGetSize's rounding inside an int: the largest size let through,
    // 2147483644, is already a multiple of 4 and stays as it is.
    if (size == Magic::IO::File::kInvalidSize || size > static_cast<std::size_t>(INT_MAX - 3)) return -1;
    return static_cast<int>(size);
}

int SaveStatus(bool ok) { return ok ? 0 : -4; }

} // namespace

int QXVDataFolderSet(const char* name) {
    if (!name || std::strcmp(name, "..") == 0) {
        g_dataFolder = kBaseDataFolder;
    } else {
        g_dataFolder = std::string(kBaseDataFolder) + name + "/";
    }
    return 0;
}

const char* QXVDataFolder() { return g_dataFolder.c_str(); }

void QXVLog(const char* format, ...) {
    if (!format) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The game's lines carry their own line ends and blank spacer lines; the
    // log gives each message a line of its own.
    std::size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
    // The game's Windows paths are shown as this program's: a backslash in a
    // log line would be read as an escape by whatever reads the log.
    for (char* c = text; *c; ++c)
        if (*c == '\\') *c = '/';
    // Trailing line ends are gone by now, so "\n\nready\n" comes out as "ready", while a spacer
    // made only of line ends is empty and gets dropped.
    const char* start = text;
    while (*start == '\n') ++start;
    if (*start == '\0') return;
    Magic::Base::Log(Magic::Base::kLogTrace, "QXV", "%s", start);
}

int QXVSaveFolderTidy(const char* folder) {
    if (!folder) return 0;
    const int removed = Magic::IO::RemoveReplacingTemporaries(Magic::IO::Path::Normalize(folder));
    if (removed > 0) QXVLog("save folder %s: %d unfinished write(s) of an earlier run removed", folder, removed);
    return removed;
}

// --- Data files ---

void QXVFileReadJob(void* record) {
    auto* job = static_cast<QXVFileReadRecord*>(record);
    // The reader owns no buffer on this path, so its destructor puts nothing on the main thread's
    // release list and the job can run on a worker.
    QXVResourceFile reader;
    if (reader.ReadInto(job->destination, job->name.c_str(), job->capacity)) {
        job->result = reader.GetSize();
        QXVLog("Warning! Reading file: %s", job->name.c_str());
    } else {
        job->result = 0;
        QXVLog("Warning! Can not Read file: %s", job->name.c_str());
    }
}

int QXVFileReadAsync(const char* name, void* destination, int* sizeOut, std::size_t capacity) {
    // The record lives in this stack frame and its result is read right after the dispatch, so
    // both job calls must return only once the job has finished. A null name runs no job and
    // leaves the result at 0.
    QXVFileReadRecord job{g_dataFolder + (name ? name : ""), destination, 0, capacity};
    if (name) {
        if (LoadingMode == 1) {
            QXV_AsynDoWithNowLoading(QXVFileReadJob, &job);
        } else {
            QXV_AsynDoWithCurrentFrame(QXVFileReadJob, &job);
        }
    }
    if (sizeOut) *sizeOut = job.result;
    return job.result != 0 ? 0 : -1;
}

// Sizes 13 to 16 are all given as 16. An empty file succeeds with 0 here, though QXVFileReadAsync
// then calls it a failure. A file too large for OpenFileSize returns -1 without a log line.
int QXVFileGetSize(const char* name, int* sizeOut) {
    const std::string path = std::string(kResourceRoot) + g_dataFolder + (name ? name : "");
    Magic::IO::File file;
    if (!name || !file.Open(Magic::IO::Path::Normalize(path), Magic::IO::File::kRead)) {
        QXVLog("Warning! Can not Read file: %s", path.c_str());
        return -1;
    }
    const int size = OpenFileSize(file);
    file.Close();
    if (size < 0) return -1;
    // Game code allocates from this size before reading, so round up to whole words.
    if (sizeOut) *sizeOut = (size + 3) & ~3;
    return 0;
}

bool QXVFileExists(const char* path) {
    return path && Magic::IO::File::Exists(Magic::IO::Path::Normalize(path));
}

bool QXVFileOpenMode(Magic::IO::File* file, const char* path, int mode) {
    return file && path && file->Open(Magic::IO::Path::Normalize(path), mode);
}

bool QXVFileDelete(const char* path) {
    return path && Magic::IO::File::Delete(Magic::IO::Path::Normalize(path));
}

std::string QXVStringToLower(const char* text) { return Magic::IO::Path::ToLower(text ? text : ""); }

// --- Resource-file reader ---

QXVResourceFile::QXVResourceFile() : root_(kResourceRoot) {}

QXVResourceFile::~QXVResourceFile() { ReleaseBuffer(); }

void QXVResourceFile::ReleaseBuffer() {
    if (buffer_) DeferredRelease(buffer_);
    buffer_ = nullptr;
}

bool QXVResourceFile::ReadInto(void* destination, const char* name, std::size_t capacity) {
    return ReadFile(name, destination, false, capacity);
}

bool QXVResourceFile::Read(const char* name) { return ReadFile(name, nullptr, true, kQXVWholeFile); }

// All refusals come before the old buffer is released, so a false return leaves buffer_ and size_
// as they were. With `owned` the destination is allocated here from the size found, so `capacity`
// has no say.
bool QXVResourceFile::ReadFile(const char* name, void* destination, bool owned, std::size_t capacity) {
    if (!name) return false;
    Magic::IO::File file;
    if (!file.Open(Magic::IO::Path::Normalize(root_ + name), Magic::IO::File::kRead)) return false;
    const int size = OpenFileSize(file);
    if (size < 0 || (!owned && !destination && size > 0)) return false;
    // The size is taken again here, not trusted from an earlier look: a file
    // replaced in between must not run past the room its caller made.
    if (!owned && static_cast<std::size_t>(size) > capacity) return false;

    if (owned) {
        destination = platform::LowAlloc(static_cast<std::size_t>(size));
        if (!destination) return false;
    }
    // A successful ReadInto also lets go of a buffer from an earlier Read and leaves GetBuffer
    // null, so a reader used on a worker should hold none.
    ReleaseBuffer();
    if (owned) buffer_ = destination;
    // Never more than the file's size, even should the file grow meanwhile.
    std::size_t moved = 0;
    file.Read(destination, static_cast<std::size_t>(size), &moved);
    file.Close();
    size_ = static_cast<int>(moved);
    return true;
}

// --- Save files ---

int QXVSaveLastStatus = 0;

int QXVSaveFileWrite(const char* path, const void* buffer, int size) {
    if (!path || size < 0 || (!buffer && size > 0)) {
        Magic::Base::Log(Magic::Base::kLogError, "QXV", "save error : %s: nothing to write", path ? path : "(no name)");
        return -4;
    }
    // Cleared first so that an error left by some earlier call is not logged as the cause when the
    // write sets none.
    errno = 0;
    const bool ok =
        Magic::IO::WriteFileReplacing(Magic::IO::Path::Normalize(path), buffer, static_cast<std::size_t>(size));
    if (!ok) {
        const int error = errno;
        Magic::Base::Log(Magic::Base::kLogError, "QXV", "save error : %s not written (%d bytes%s%s)", path, size,
                         error ? ": " : "", error ? std::strerror(error) : "");
    }
    return SaveStatus(ok);
}

int QXVSaveFileRead(const char* path, void* buffer, int size) {
    Magic::IO::File file;
    if (!QXVFileOpenMode(&file, path, Magic::IO::File::kRead)) {
        Magic::Base::Log(Magic::Base::kLogWarning1, "QXV", "load error : %s does not open", path ? path : "(no name)");
        return -4;
    }
    if (buffer && size > 0) file.Read(buffer, static_cast<std::size_t>(size));
    file.Close();
    return 0;
}

int QXVSaveFileSize(const char* path) {
    Magic::IO::File file;
    if (!QXVFileOpenMode(&file, path, Magic::IO::File::kRead)) return -4;
    const int size = OpenFileSize(file);
    file.Close();
    return size < 0 ? -4 : size;
}

int QXVSaveFileCreate(const char* path) {
    Magic::IO::File file;
    QXVSaveLastStatus = SaveStatus(QXVFileOpenMode(&file, path, Magic::IO::File::kAppendRead));
    return QXVSaveLastStatus;
}

int QXVSaveFileCreatable(const char* path) {
    bool ok = false;
    if (path) {
        std::string host = Magic::IO::Path::ToHost(Magic::IO::Path::Normalize(path));
        const std::size_t slash = host.rfind('/');
        // The folder is the part before the last slash: "save/slot1" gives "save", "slot1" gives
        // "." and "/slot1" gives "/".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
        struct stat st;
        // Making a directory entry needs both write and search permission on the folder, hence
        // W_OK together with X_OK.
        ok = ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
    }
    QXVSaveLastStatus = SaveStatus(ok);
    return QXVSaveLastStatus;
}

int QXVSaveFileDelete(const char* path) {
    QXVSaveLastStatus = SaveStatus(QXVFileDelete(path));
    return QXVSaveLastStatus;
}

int QXVSaveFileSetAside(const char* path, const char* suffix, int names, std::string* keptAs) {
    if (!path || !suffix) return -4;
    const std::string host = Magic::IO::Path::ToHost(Magic::IO::Path::Normalize(path));
    for (int n = 1; n <= names; ++n) {
        // With the suffix ".bad" the tries are ".bad", ".bad2", ".bad3" and so on up to `names`; a
        // count below 1 tries none and returns -4.
        const std::string tail = std::string(suffix) + (n > 1 ? std::to_string(n) : "");
        const std::string target = host + tail;
        // A hard link takes a free name only, and the file is not moved over
        // anything; the old name goes once the new one holds it.
        if (::link(host.c_str(), target.c_str()) == 0) {
            // If the old name cannot be removed, the new link is dropped again so that the save
            // does not stay under two names.
            if (::unlink(host.c_str()) != 0) {
                ::unlink(target.c_str());
                return -4;
            }
        } else if (errno == EEXIST || ::access(target.c_str(), F_OK) == 0) {
            // A link can also fail where the file system has no hard links, so the name is probed
            // separately. The rename is reached only for a name found free, as rename would
            // replace a file there.
            continue;
        } else if (::rename(host.c_str(), target.c_str()) != 0) {
            return -4;
        }
        // Built from the path as given, not from its host form, so the result fits the other save
        // calls.
        if (keptAs) *keptAs = std::string(path) + tail;
        return 0;
    }
    return -4;
}

int QXVSaveFileRename(const char* from, const char* to) {
    if (!from || !to) return -4;
    errno = 0;
    const bool ok = Magic::IO::RenameReplacing(Magic::IO::Path::Normalize(from), Magic::IO::Path::Normalize(to));
    if (!ok) {
        const int error = errno;
        Magic::Base::Log(Magic::Base::kLogError, "QXV", "save error : %s not renamed to %s%s%s", from, to,
                         error ? ": " : "", error ? std::strerror(error) : "");
    }
    return SaveStatus(ok);
}

int QXVSaveFileExists(const char* path) {
    Magic::IO::File file;
    QXVSaveLastStatus = SaveStatus(QXVFileOpenMode(&file, path, Magic::IO::File::kRead));
    return QXVSaveLastStatus;
}
