// The single-instance lock: an exclusive, non-blocking flock on a file in the
// runtime folder. flock belongs to the open file, so even a second attempt in
// the same process is refused while the first descriptor stays open.
#include "platform/instance/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::instance {

namespace {

bool IsFolder(const char* path) {
    struct stat st {};
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::string RuntimeFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsFolder(runtime)) return WithSlash(runtime);
    if (const char* tmp = std::getenv("TMPDIR"); IsFolder(tmp)) return WithSlash(tmp);
    return "/tmp/";
}

InstanceLock::~InstanceLock() { Release(); }

InstanceLockResult InstanceLock::Acquire(const char* name, const std::string& folder) {
    Release();
    path_ = WithSlash(folder.empty() ? RuntimeFolder() : folder) + name;
    // In a shared temporary folder the file names the user, so two users'
    // copies do not lock each other out.
    if (folder.empty() && !IsFolder(std::getenv("XDG_RUNTIME_DIR"))) {
        path_ += '-';
        path_ += std::to_string(getuid());
    }
    path_ += ".lock";

    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceLockResult::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Failed;
    }
    fd_ = fd;
    return InstanceLockResult::Acquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    // The file stays: removing it could let a third copy lock a new file
    // while a second still waits on the old one.
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace platform::instance
