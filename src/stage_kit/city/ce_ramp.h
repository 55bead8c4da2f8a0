// The city's jump ramp: moving land that remembers player 1 having stood
// on it. The city chase's ramps and the highway's run it, each from its own
// land template; the highway draws its own.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;

// Ramp states (entity byte 0): not yet stood on, player 1 on it, left again.
enum : std::uint8_t { kCeRampUnused = 0, kCeRampRidden = 1, kCeRampLeft = 2 };
inline constexpr std::uint8_t kCeRampObjectKind = 24; // entity byte 2, read by the player layer

struct CeRampWork {
    qzObject land;          // the ramp's land node
    std::uint32_t landSpare;
    qzVector centre;        // the land model's centre in the world
};

// The ramp's frame: moving land active while a player is near, and the
// record of player 1 having stood on it (placement user byte 1).
void CeRampExec(Task* task);
void CeTJumpDaiDisplay(Task* task);
void CeTJumpDaiDestroy(Task* task);
// Sets a ramp up from its land template; 0 when its work cannot be had.
int CeRampStart(Task* task, const qzObject* templ);
