// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
#include "src/minimal.h"

// --- Small animals ---

// No small-animal kinds are loaded yet.
void MinimalLoadStage() {}
void MinimalRelease() {}

// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;
