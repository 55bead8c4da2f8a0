// The shell's services with the game's entries filled in: what the program
// runs with.
#pragma once

struct AppServices;

// The port layer's services plus the shader set, game start and exit, the
// data library, the frame, vibration and the device reset of the game.
const AppServices& GameShellServices();
// Makes them the shell's services.
void GameShellServicesInstall();
