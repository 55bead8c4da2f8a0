// The single-instance lock: a second lock of the same name is refused while
// the first is held and granted once it is released; names and folders are
// independent; a folder that cannot hold the file fails rather than passing.
#include "platform/instance/instance_lock.h"

#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::instance::InstanceLock;
using platform::instance::InstanceLockResult;

TEST(InstanceLock, SecondLockFailsWhileTheFirstIsHeld) {
    testsupport::TempDir dir;
    InstanceLock first;
    ASSERT_EQ(first.Acquire("MUTEX_PROCESS_ZENTHRA", dir.path()), InstanceLockResult::Acquired);
    EXPECT_TRUE(first.Held());
    EXPECT_EQ(first.Path(), dir / "MUTEX_PROCESS_ZENTHRA.lock");

    InstanceLock second;
    EXPECT_EQ(second.Acquire("MUTEX_PROCESS_ZENTHRA", dir.path()), InstanceLockResult::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    // Asking again does not change the answer while the first copy runs.
    EXPECT_EQ(second.Acquire("MUTEX_PROCESS_ZENTHRA", dir.path()), InstanceLockResult::HeldElsewhere);

    first.Release();
    EXPECT_FALSE(first.Held());
    EXPECT_EQ(second.Acquire("MUTEX_PROCESS_ZENTHRA", dir.path()), InstanceLockResult::Acquired);
}

TEST(InstanceLock, EndsWithItsObject) {
    testsupport::TempDir dir;
    {
        InstanceLock scoped;
        ASSERT_EQ(scoped.Acquire("game", dir.path()), InstanceLockResult::Acquired);
    }
    InstanceLock next;
    EXPECT_EQ(next.Acquire("game", dir.path()), InstanceLockResult::Acquired);
}

TEST(InstanceLock, NamesAndFoldersAreIndependent) {
    testsupport::TempDir a, b;
    InstanceLock first, otherName, otherFolder;
    ASSERT_EQ(first.Acquire("game", a.path()), InstanceLockResult::Acquired);
    EXPECT_EQ(otherName.Acquire("tool", a.path()), InstanceLockResult::Acquired);
    EXPECT_EQ(otherFolder.Acquire("game", b.path()), InstanceLockResult::Acquired);
}

TEST(InstanceLock, MissingFolderFails) {
    testsupport::TempDir dir;
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire("game", dir / "no/such/folder"), InstanceLockResult::Failed);
    EXPECT_FALSE(lock.Held());
}

TEST(InstanceLock, DefaultFolderIsTheRuntimeFolder) {
    testsupport::TempDir dir;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(platform::instance::RuntimeFolder(), dir.path() + "/");
    InstanceLock first, second;
    EXPECT_EQ(first.Acquire("game"), InstanceLockResult::Acquired);
    EXPECT_EQ(first.Path(), dir / "game.lock");
    EXPECT_EQ(second.Acquire("game"), InstanceLockResult::HeldElsewhere);
    first.Release();
    if (saved) {
        setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
}

}  // namespace
