// The cocoon a creature wraps itself in to evolve, be reborn or die: a child
// task of the creature that follows it, grows, darkens while closed, fades
// after it opens and then shrinks away; its models are the entries of the
// data library's "MayuObjectList".
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;

enum CocoonKind : int {
    kCocoonEvolve = 0,
    kCocoonRebirth = 1,
    kCocoonDeath = 2,
};
inline constexpr int kCocoonKinds = 3;

struct AL_CocoonWork {
    std::uint8_t kind;  // CocoonKind
    std::uint8_t state; // 0..5
    qzVector position;
    float scale;
    float alpha;
    float alphaStep;
    Task* owner;
};

// Creates the cocoon when the creature has none; the cocoon (new or present).
Task* AL_CocoonCreate(Task* task, int kind);
// Opens the creature's cocoon (state 4); nothing without one.
void AL_CocoonOpen(Task* task);
AL_CocoonWork* AL_GetCocoonWork(Task* cocoon);
void AL_CocoonExec(Task* cocoon);
void AL_CocoonDisplay(Task* cocoon);
void AL_CocoonDestroy(Task* cocoon);

// Entry `kind` of "MayuObjectList", read only as far as the library holds
// the list; null outside it or without a library.
const qzObject* AL_CocoonObject(int kind);
