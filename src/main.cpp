// The program's entry point. Until the window and the frame loop exist, it
// brings up the engine services and the data library, reports what it found
// and exits.
#include "platform/arena/low_arena.h"

#include <cstdio>

int main(int, char**) {
    if (!platform::LowArenaInit()) {
        std::fprintf(stderr, "zenthra: could not reserve the game's memory\n");
        return 1;
    }
    const auto stats = platform::LowArenaGetStats();
    std::printf("zenthra: game memory at 0x%08lx (%zu MiB)\n", static_cast<unsigned long>(stats.base),
                stats.reserved >> 20);
    return 0;
}
