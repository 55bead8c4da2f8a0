// The engine's file object over the runtime's buffered files, and the
// replace-by-rename writer used for files that must never be left half-written.
#include "engine/IO/File.h"

#include "engine/IO/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

namespace Magic::IO {

namespace {
const char* ModeString(int mode) {
    switch (mode) {
    case File::kReadWriteNew: return "wb+";
    case File::kRead: return "rb";
    case File::kWrite: return "wb";
    case File::kAppendRead: return "ab+";
    case File::kReadWrite: return "rb+";
    default: return "";
    }
}

// The runtime the game was written for refuses to open a folder as a file;
// glibc opens it for reading and fails each read, so folders are turned away here.
std::FILE* OpenHostFile(const std::string& hostPath, const char* mode) {
    if (*mode == '\0') return nullptr;
    std::FILE* f = std::fopen(hostPath.c_str(), mode);
    if (!f) return nullptr;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}
constexpr std::string_view kTempSuffix = ".replacing.tmp";

bool IsOwnTemporary(std::string_view name) {
    return name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix);
}

std::string FolderOf(const std::string& hostPath) {
    const std::size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::mutex g_sweepMutex;
std::set<std::string> g_swept;

// Removes what earlier runs' writers left in the folder (the sweep lock held).
int SweepLocked(const char* resolved) {
    g_swept.insert(resolved);
    DIR* dir = ::opendir(resolved);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsOwnTemporary(entry->d_name)) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

// The sweep, once a run per folder and before the first temporary of this run
// is made there; the lock keeps another thread's write into the same folder
// waiting until the sweep is done.
void SweepOnFirstUse(const std::string& folder) {
    char resolved[PATH_MAX];
    if (!::realpath(folder.c_str(), resolved)) return;
    const std::lock_guard<std::mutex> lock(g_sweepMutex);
    if (g_swept.count(resolved)) return;
    SweepLocked(resolved);
}

std::atomic<ReplaceStopHook> g_stopHook{nullptr};

bool StopAfter(ReplaceStep step) {
    const ReplaceStopHook hook = g_stopHook.load(std::memory_order_relaxed);
    return hook && hook(step);
}

// A rename is only durable once the folder holding the names is synced.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
} // namespace

File::~File() { Close(); }

bool File::Open(std::string_view path, int mode) {
    Close();
    path_.assign(path);
    handle_ = OpenHostFile(Path::ToHost(path_), ModeString(mode));
    return handle_ != nullptr;
}

std::size_t File::GetSize() {
    if (!handle_) return kInvalidSize;
    const long here = std::ftell(handle_);
    if (here < 0 || std::fseek(handle_, 0, SEEK_END) != 0) return kInvalidSize;
    const long end = std::ftell(handle_);
    std::fseek(handle_, here, SEEK_SET);
    return end < 0 ? kInvalidSize : static_cast<std::size_t>(end);
}

bool File::Read(void* buffer, std::size_t size, std::size_t* count) {
    if (!handle_) return false;
    const std::size_t moved = size == 0 ? 0 : std::fread(buffer, 1, size, handle_);
    if (count) *count = moved;
    return true;
}

bool File::Write(const void* buffer, std::size_t size, std::size_t* count) {
    if (!handle_) return false;
    const std::size_t moved = size == 0 ? 0 : std::fwrite(buffer, 1, size, handle_);
    if (count) *count = moved;
    return true;
}

bool File::AtEnd() { return !handle_ || std::feof(handle_) != 0; }

bool File::Rewind() { return handle_ && std::fseek(handle_, 0, SEEK_SET) == 0; }

bool File::Close() {
    if (!handle_) return false;
    std::fclose(handle_);
    handle_ = nullptr;
    return true;
}

bool File::Delete(std::string_view path) {
    return std::remove(Path::ToHost(path).c_str()) == 0;
}

bool File::Exists(std::string_view path) {
    File f;
    return f.Open(path, kRead);
}

bool WriteFileReplacing(std::string_view path, const void* data, std::size_t size) {
    if (path.empty()) return false;
    const std::string target = Path::ToHost(path);
    const std::string folder = FolderOf(target);
    SweepOnFirstUse(folder);
    std::string temp = target;
    temp.append(kTempSuffix);
    std::FILE* f = OpenHostFile(temp, "wb");
    if (!f) return false;
    // A stop leaves the files as a kill at that moment would.
    const auto stop = [&](ReplaceStep step) {
        if (!StopAfter(step)) return false;
        if (f) std::fclose(f);
        f = nullptr;
        return true;
    };
    if (stop(ReplaceStep::kTemporaryCreated)) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    if (stop(ReplaceStep::kWritten)) return false;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    if (stop(ReplaceStep::kSynced)) return false;
    ok = std::fclose(f) == 0 && ok;
    f = nullptr;
    if (stop(ReplaceStep::kClosed)) return false;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) {
        if (stop(ReplaceStep::kRenamed)) return false;
        // The new content is in place whatever the sync answers; a folder that
        // cannot be synced (some file systems refuse) only loses durability.
        SyncFolder(folder);
        if (stop(ReplaceStep::kFolderSynced)) return false;
        return true;
    }
    std::remove(temp.c_str());
    return false;
}

bool RenameReplacing(std::string_view from, std::string_view to) {
    if (from.empty() || to.empty()) return false;
    const std::string target = Path::ToHost(to);
    if (std::rename(Path::ToHost(from).c_str(), target.c_str()) != 0) return false;
    SyncFolder(FolderOf(target));
    return true;
}

int RemoveReplacingTemporaries(std::string_view folder) {
    char resolved[PATH_MAX];
    if (folder.empty() || !::realpath(Path::ToHost(folder).c_str(), resolved)) return 0;
    const std::lock_guard<std::mutex> lock(g_sweepMutex);
    return SweepLocked(resolved);
}

void SetReplaceStopHook(ReplaceStopHook hook) { g_stopHook.store(hook, std::memory_order_relaxed); }

} // namespace Magic::IO
