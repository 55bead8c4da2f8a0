// Provisional bodies of the player layer, standing in until those parts are
// built.
#include "src/core/task.h"
#include "src/player/player.h"

// --- A second player joining one-player play (read by the stage frame) ---

std::uint8_t SecondPlayer;
