// Provisional bodies of the common objects, messages and effects, standing in
// until that subsystem is built.
#include "src/ef_message.h"
#include "src/minimal.h"

// --- Small animals ---

// No small-animal kinds are loaded yet.
void MinimalLoadStage() {}
void MinimalRelease() {}

// --- Message panels ---

// No panel can be made yet, so none is ever given back.
void EfMsgPanelFree(EfMsgPanel*) {}

// --- Message fonts (game start and exit) ---

// No font is loaded yet, so there is nothing to release.
void EfMsgFontsLoad() {}
void EfMsgFontsRelease() {}
