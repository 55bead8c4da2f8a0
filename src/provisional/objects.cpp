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
// Without the message renderer no text object is made, so nothing is drawn.
EfMsgText* EfMsgTextCreate(const char*, int, int, int) { return nullptr; }
void EfMsgTextLayout(const char*, EfMsgText*, int, std::uint16_t* width, std::uint16_t* height) {
    *width = 0;
    *height = 0;
}
void EfMsgTextPlace(EfMsgText*, float, float, std::uint32_t, std::uint32_t, std::uint32_t) {}
void EfMsgTextDraw(EfMsgText*, float) {}
void EfMsgTextDestroy(EfMsgText*) {}
