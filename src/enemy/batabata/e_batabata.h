// The swooping enemy "E BATABATA": it hides at a perch, and when a player
// comes into the watch area it dives along a parabola through its perch
// point and up the other side, flapping on the way out, then hides again and
// rests. Invisible and untouchable while it waits; a player can destroy it
// during the swoop.
#pragma once
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct qzObject;
struct qzMotion;

// States on the entity's action byte.
enum BatabataState : std::uint8_t {
    kBatabataCreate = 0,
    kBatabataWait = 1,
    kBatabataSwoopIn = 2,
    kBatabataSwoopOut = 3,
    kBatabataDestroyed = 4,
    kBatabataRetire = 5,
};
// Entity flag: a player is in the watch area.
inline constexpr std::uint16_t kBatabataPlayerNear = 0x1000;
inline constexpr int kBatabataScore = 100;
// Frames it rests after each swoop.
inline constexpr int kBatabataRest = 180;
// Distance from the perch point at which it starts flapping.
inline constexpr float kBatabataFlapDistance = 30.0f;
// A swoop half-length below this is no swoop: the flyer stays perched.
inline constexpr float kBatabataShortestSwoop = 0.001f;

// The work's fields this kind gives a meaning: auxV1.x the swoop parameter t
// (horizontal distance along the swoop), auxI1 the swoop direction, auxI2 the
// body's pitch, timer the rest before the next swoop. The placement's scale x
// (half the swoop's length R) and scale y (its height H) stay in the entity.
inline float& BatabataT(EnemyWork* w) { return w->auxV1.x; }

// Its two motions: fold (once, then hold) and flap (loop), filled in from
// the data library at creation.
inline constexpr int kBatabataMotions = 2;
extern EnemyMotionEntry BatabataMotionTable[kBatabataMotions];
extern const qzObject* BatabataModel;
extern const qzMotion* BatabataMotions[kBatabataMotions];
inline constexpr const char* kBatabataModelSymbol = "object_e_batabata";
inline constexpr const char* kBatabataMotionSymbols[kBatabataMotions] = {"motion_e_batabata_0",
                                                                         "motion_e_batabata_1"};
void BatabataModelsLoad();

extern EnemyTexSlot BatabataTexSlot;
inline constexpr const char* kBatabataTexArchive = "E_BATATEX";

// The point of the swoop at parameter t: c = t / |r|, the point
// (home x + cos(a) t, home y + h c c, home z - sin(a) t) and the pitch
// trunc(|c| c 16384). With |r| below the shortest swoop there is no swoop:
// the point is home and the pitch 0.
void BatabataSwoopPoint(const qzVector& home, std::int32_t a, float r, float h, float t, qzVector* point,
                        std::int32_t* pitch);

// The entry function of the row "E BATABATA", also the flyer's exec.
void EnemyBatabata(Task* task);
void BatabataDisplay(Task* task);
