// The city streets' parked cars "CARKAZ": solid cars that push players out
// of their boxes and, attacked, fly off as the city cars' tumbling wreck; the
// placed car is gone for good then.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct CeCarKind;
struct Task;

inline constexpr int kMsCarKinds = 16;
extern const CeCarKind MsCarKindTable[kMsCarKinds];
// The kind row of a placement's parameter 2: trunc(p + 0.1) AND 15.
int MsCarKindIndex(float parameter);
// 2 + (trunc(r x 100) mod 7) for r uniform in [0, 1): kinds 2 to 8.
int CarRandomKind();

// Row flags beyond the shared car kinds': a siren child, a truck.
inline constexpr std::uint32_t kMsCarSiren = 0x10;
inline constexpr std::uint32_t kMsCarTruck = 0x20;

// Entity byte 1 of a parked car.
inline constexpr std::uint8_t kMsCarStill = 0x01;  // never pushes, knocked with force 0
inline constexpr std::uint8_t kMsCarEntry = 0x04;  // set by the entry
inline constexpr std::uint8_t kMsCarRandom = 0x20; // the kind was drawn
// A car stands still when its row never pushes or its parameter 1 is set.
bool MsCarStandsStill(const CeCarKind& row, float parameter1);
// The car's age (frames since its init, counted up to 125); it can be
// knocked from the 21st frame on.
inline constexpr int kMsCarMaxAge = 125;
inline constexpr int kMsCarKnockAge = 21;
inline bool MsCarKnockable(int age) { return age >= kMsCarKnockAge; }

// The car's work: the world-space shape centres live in its collision
// record (placed each frame), so the work keeps only the kind and the age.
struct MsCarWork {
    std::int32_t kind; // row of MsCarKindTable
    std::int32_t age;
};

inline constexpr int kMsSirenSound = 0x07;

// A car light's colour for the depth z of its turned direction: white with
// alpha clamp(z x 255, 0, 255); below 0 it is 0x00FFFFFF. The twin takes |z|.
std::uint32_t CarLightFadeOf(float z);
// The light direction turned by the current matrix, its colour in `out`.
void CarLightFade(const qzVector* direction, std::uint32_t* out);
void CarLightFadeAbs(const qzVector* direction, std::uint32_t* out);

struct qzModel;
// The car's lights and shade. The kind rows' five light and wheel offsets
// have no stated roles, so the lights stand where the car's own sizes put
// them: on the push box's ends, 0.7 of its half width out, at the height of
// the body model's middle (its bounding centre), each a small untextured
// spot 2.5 across either way; the tail lights red.
inline constexpr float kMsCarLightSpread = 0.7f;
inline constexpr float kMsCarLightSize = 2.5f;
inline constexpr std::uint32_t kMsCarTailRgb = 0xFF2020u;
inline constexpr float kMsCarShadePull = 70.0f;
inline constexpr float kMsCarShadeLift = 0.3f;             // above the car's ground, against flicker
inline constexpr std::uint32_t kMsCarShadeColour = 0x60000000u; // translucent black
float MsCarLightHeight(const qzModel* body);
// The shade quad under a parked car, in the car's frame on its ground (y 0):
// the push box's four corners in strip order (-x -z, +x -z, -x +z, +x +z),
// the ones on the far side from the light (a positive offset d along the
// light's level direction light_x, light_z, taken at unit length) pulled
// out along the light by 0.12 d + 70. A light straight down pulls none.
void MsCarShadeCorners(const CeCarKind& row, float lightX, float lightZ, qzVector out[4]);
// The head lights (0, 1: left and right, facing +z) and the tail lights (2,
// 3, facing -z) of a body whose middle stands `height` above its origin:
// at x = -+0.7 of the push box's half width, the box's ends on z.
struct MsCarLight {
    qzVector at;
    qzVector facing;
};
void MsCarLights(const CeCarKind& row, float height, MsCarLight out[4]);
// A light's colour for its faded white: the head lights white, the tail
// lights red, with the fade's alpha.
std::uint32_t MsCarLightColour(int light, std::uint32_t faded);
// Draws the four lights under the current (body) matrix, each faded by
// CarLightFade of its facing.
void MsCarLightsDraw(const CeCarKind& row, float height);

void CarKazInit(Task* task);
void MsSirenExec(Task* task);
void MsCarExec(Task* task);
void MsCarDisplay(Task* task);
void MsCarDestroy(Task* task);
