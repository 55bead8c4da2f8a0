// The program's entry point: the game's memory region, then the application
// shell with the game's services, which runs the program to its exit status.
#include "platform/arena/low_arena.h"
#include "port/app_shell.h"
#include "src/app/shell_services.h"

#include <cstdio>

int main(int argc, char** argv) {
    // The game's 32-bit data needs memory below 2 GiB before anything loads.
    if (!platform::LowArenaInit()) {
        std::fprintf(stderr, "zenthra: could not reserve the game's memory below 2 GiB\n");
        return 1;
    }
    GameShellServicesInstall();
    return AppMain(argc, argv);
}
