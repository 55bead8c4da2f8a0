// The city streets' parked cars "CARKAZ": solid cars that push players out
// of their boxes and, attacked, fly off as the city cars' tumbling wreck; the
// placed car is gone for good then.
#pragma once
#include <cstdint>

struct CeCarKind;
struct Task;
struct qzVector;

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

void CarKazInit(Task* task);
void MsSirenExec(Task* task);
void MsCarExec(Task* task);
void MsCarDisplay(Task* task);
void MsCarDestroy(Task* task);
