// The treasure hunters' glowing footprints: one task a player, a child of the
// stage's background task; a ring of the last 32 prints.
#pragma once
#include <cstdint>

#include "graphics/draw/qz_immediate.h"

struct Task;

inline constexpr int kFootprintRing = 32;

// One print: the foot that made it and its four corners in world space.
struct FootprintQuad {
    std::int32_t foot;
    qzScreenVertexTex v[4];
};
static_assert(sizeof(FootprintQuad) == 100);

struct FootprintBuffer {
    std::int32_t count; // 0 .. 32
    std::int32_t start; // the oldest print
    FootprintQuad quads[kFootprintRing];
};

// The footprint task of player n under `parent` (a level-1 task of its own
// without one); null when the player has no work or a step fails.
Task* ObjectAsiatoExec(Task* parent, int player);
void FootprintExec(Task* task);
void FootprintDisplay(Task* task);
void FootprintDestroy(Task* task);
// The record the next print takes: the ring grows to 32, then the oldest
// print is replaced.
FootprintQuad* FootprintRingNext(FootprintBuffer* buffer);
// Lays the print of `foot` of player n into `quad`; false (nothing written)
// for characters that leave none.
bool FootprintAdd(int player, FootprintQuad* quad, int foot);
// The template of a character's foot: 0 and 1 for ids 4 and 15, 2 and 3 for
// id 5; -1 for every other character.
int FootprintTemplate(int characterId, int foot);
// The colour of print n (oldest first) of `count` at `frame`.
std::uint32_t FootprintColour(std::uint32_t frame, int n, int count);
