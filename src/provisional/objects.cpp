// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
#include "src/OBJECT/ef_message.h"
#include "src/minimal.h"

// --- Small animals ---

// No small-animal kinds are loaded yet.
void MinimalLoadStage() {}
void MinimalRelease() {}

// --- The warning screen's text calls ---

// Without the message renderer no text object is made, so nothing is drawn.
EfMsgText* EfMsgTextCreate(const char*, int, int, int) { return nullptr; }
void EfMsgTextLayout(const char*, EfMsgText*, int, std::uint16_t* width, std::uint16_t* height) {
    *width = 0;
    *height = 0;
}
void EfMsgTextPlace(EfMsgText*, float, float, std::uint32_t, std::uint32_t, std::uint32_t) {}
void EfMsgTextDraw(EfMsgText*, float) {}

// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;

// --- Text objects ---

// The message renderer is not built yet: text objects are never made, so
// their layout is empty and nothing is drawn.
void EfMsgTextLayout(EfMsgText*, int, unsigned short* width, unsigned short* height) {
    *width = 0;
    *height = 0;
}
void EfMsgTextStyleSet(EfMsgText*, float, unsigned int, unsigned int) {}
void EfMsgTextQuadDraw(EfMsgText*, float, float, float, float, float, unsigned int) {}
void EfMsgTextDestroy(EfMsgText*) {}

// --- The ring scatter of the common objects ---
#include "src/player.h"

// No ring objects fly yet: the rings are simply lost.
void PlayerRingScatter(int player) {
    if (player >= 0 && player < 2) RingsAdd(player, -PlayerRings[player]);
}
