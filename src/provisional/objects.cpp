// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;

// --- Treasure-hunt stand groups ---
#include "src/OBJECT/o_gwkdai.h"

// No stand group is placed yet: none has been played.
int GwkDaiGroupState(int) { return 0; }
int GwkDaiGroupPosition(int) { return 0; }
