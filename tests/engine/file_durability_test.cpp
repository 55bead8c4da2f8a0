// The replace-by-rename writer's durability: after the rename the folder
// itself is synced, so the new name survives a power loss. The program's
// calls to fsync are watched through an interposed fsync that passes every
// call on to the C library.
#include "engine/IO/File.h"
#include "tests/engine/game_folder.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct FolderSync {
    ino_t folder;
    std::string targetText; // the target's content when its folder was synced
};

std::atomic<bool> g_watching{false};
std::mutex g_syncsMutex;
std::vector<FolderSync> g_syncs;
std::string g_watchedTarget;

std::string TextOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (g_watching.load()) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            std::lock_guard<std::mutex> lock(g_syncsMutex);
            g_syncs.push_back({st.st_ino, TextOf(g_watchedTarget)});
        }
    }
    return real(fd);
}

namespace {

using EngineFileDurability = GameFolderTest;

TEST_F(EngineFileDurability, TheFolderIsSyncedAfterTheRename) {
    const std::string target = dir.Write("Save/record.bin", "old");
    struct stat folder;
    ASSERT_EQ(::stat((dir / "Save").c_str(), &folder), 0);
    g_watchedTarget = target;
    g_syncs.clear();
    g_watching = true;
    const bool written = Magic::IO::WriteFileReplacing("Save/record.bin", "new", 3);
    g_watching = false;
    ASSERT_TRUE(written);
    bool syncedAfterRename = false;
    for (const FolderSync& sync : g_syncs)
        syncedAfterRename = syncedAfterRename || (sync.folder == folder.st_ino && sync.targetText == "new");
    EXPECT_TRUE(syncedAfterRename) << g_syncs.size() << " folder syncs";
}

} // namespace
