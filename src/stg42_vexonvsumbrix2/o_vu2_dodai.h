// Stage 42's track: the generator "DODAIGEN" that keeps platforms made 2100
// ahead of the foremost hero, one every 300 along x, and the platform
// "ObjectVU2Dodai" (also the placed "DODAI"): moving land that sinks away
// 181 frames after player 1 first lands on it and tumbles once 100 below
// the track; after 36000 frames every new platform falls at once.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct EntityData;
struct Task;

// The platform's own land object: a node and a spare word, as the moving-land
// table's records are.
struct DodaiLand {
    qzObject node;
    std::uint32_t spare;
};
static_assert(sizeof(DodaiLand) == 56);

// What a set-up platform owns (task work 4): its land object, the copy of the
// template's land model that object points at, and its fall's motion.
struct DodaiRecord {
    DodaiLand land;
    qzBasicModel model;
    std::int32_t spin[3]; // x, y, z angle steps a frame
    float fallSpeed;
};

enum : std::uint8_t { kDodaiSetUp = 0, kDodaiStanding = 1, kDodaiFalling = 2 };
enum : std::uint8_t { kDodaiGenStart = 0, kDodaiGenMaking = 1, kDodaiGenDone = 2 };

inline constexpr float kDodaiStep = 300.0f;
inline constexpr float kDodaiAhead = 2100.0f;
inline constexpr std::uint16_t kDodaiGenLate = 0x1000;
inline constexpr std::uint16_t kDodaiGenLateFrames = 36000;
inline constexpr std::int16_t kDodaiFallAt = 900;
inline constexpr std::int16_t kDodaiTouchStart = 720;
inline constexpr std::uint16_t kDodaiNear = 0x100;

// The stage data's names: the land template and the drawn platform.
inline constexpr const char* kDodaiLandName = "stg42_dodai_land";
inline constexpr const char* kDodaiDrawnName = "stg42_dodai";

// The generator keeps its next platform's x in its position and its frame
// timer in the entity counter.
void DodaiGenExec(Task* task);
void ObjectVU2Dodai(Task* task);
void DodaiSetUp(Task* task);
void DodaiCentre(EntityData* entity, const DodaiLand* land);
void DodaiDraw(Task* task);
void DodaiDestroy(Task* task);

// A platform's fall counter (the entity counter, signed) and its record
// (null until set up).
std::int16_t DodaiFallCounter(const Task* task);
DodaiRecord* DodaiRecordOf(Task* task);
// The fall counter a new platform at x starts from, for the foremost
// hero at playerX: 0.4 of the way behind, no lower than -3600.
std::int16_t DodaiStartCounter(float playerX, float x);
