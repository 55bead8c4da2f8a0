// Single instance: one running copy of the program holds an exclusive lock on
// a file named after its instance name in the user's runtime folder. The lock
// goes with the process, so a crashed copy never blocks the next start.
#pragma once
#include <string>

namespace platform::instance {

enum class InstanceLockResult {
    Acquired,       // this copy is the only one
    HeldElsewhere,  // another copy holds the lock
    Failed,         // the lock file could not be made or locked
};

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();  // releases the lock
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock named `name` in `folder` (the runtime folder when empty).
    // A lock already held by this object is released first.
    InstanceLockResult Acquire(const char* name, const std::string& folder = {});
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The lock file's path of the last Acquire.
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// The folder lock files go in: $XDG_RUNTIME_DIR when it is set and exists,
// else the system's temporary folder. Ends with '/'.
std::string RuntimeFolder();

}  // namespace platform::instance
