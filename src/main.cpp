// The program's entry point. Until the window and the frame loop exist, it
// brings up the game's memory and the data library, reports what it found
// and exits.
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "src/data_library.h"

#include <cstdio>

int main(int, char**) {
    if (!platform::LowArenaInit()) {
        std::fprintf(stderr, "zenthra: could not reserve the game's memory below 2 GiB\n");
        return 1;
    }
    AllocatorInstall();
    const auto stats = platform::LowArenaGetStats();
    std::printf("zenthra: game memory at 0x%08lx (%zu MiB)\n", static_cast<unsigned long>(stats.base),
                stats.reserved >> 20);

    const std::string library = platform::fs::ResolvePath(std::string("./resource/") + DataLibraryFileName);
    if (DataLibraryLoad()) {
        std::printf("zenthra: data library loaded from %s\n", library.c_str());
    } else {
        std::fprintf(stderr, "zenthra: no data library at %s (the game's tables will be missing)\n",
                     library.c_str());
    }
    DataLibraryUnload();
    DeferredReleaseTick(1);
    return 0;
}
