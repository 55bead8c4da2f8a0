// The armoured goal door "GOALDOOR" of the walker stages and its flying
// plates: every four counted hits by a player's attack object (hits at least
// 15 frames apart) break a layer; after the third set the door blows up, two
// more blasts follow and 120 frames after the last break the stage is cleared
// for player 1. The door's mode is kept in its placement entry's user byte,
// so a door placed again keeps its damage.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct EntityData;
struct Task;
struct qzObject;

inline constexpr int kBalkanIntact = 0;
inline constexpr int kBalkanDestroyed = 3;
inline constexpr std::uint8_t kBalkanNoNextMode = 0xFF;
inline constexpr int kBalkanHitsPerLayer = 4;
inline constexpr int kBalkanCoolDown = 15;
inline constexpr int kBalkanClearFrame = 120;
// The entity kind of a player's attack object.
inline constexpr std::uint8_t kBalkanAttackKind = 6;

// The door's state: entity action = mode, command = next mode, counter = hits
// in the current mode; the task's spare word = cool-down (modes 0 to 2) or
// frames since the blast (mode 3).
void CcGoalDoorExec(Task* task);
void CcGoalDoorDisplay(Task* task);

// One flying piece of the door.
struct BalkanPiece {
    std::int32_t live;
    float pos[3];
    std::int32_t ang[3];
    float vel[3];
    std::int32_t spin[3];
    std::int32_t age;
    std::int32_t life;
    std::int32_t smoke;
    const qzObject* model;
};
// A debris task's work: 32 pieces, sized from the record (a piece holds a
// full pointer).
inline constexpr int kBalkanPieces = 32;

// The door's looks (object trees of the final base's object data, each
// drawn from its root's chunk model; a null one is not drawn).
struct BalkanLooks {
    const qzObject* door;       // intact
    const qzObject* damaged[2]; // first and second layer gone
    const qzObject* light;      // the warning light on the intact door
};
// The looks from the data library.
BalkanLooks BalkanLooksGet();
// The data of each debris set: a layer's two plate sets, the body, a frame;
// each piece takes the model (and launch offset) of one child of its set.
const qzObject* BalkanDebrisSet(int which);
enum { kBalkanSetPlates0 = 0, kBalkanSetPlates1 = 1, kBalkanSetBody = 2, kBalkanSetFrames = 3 };
// The warning light's brightness at game frame `frame`: n = frame mod 60,
// 255 n / 14 up to n = 14, then 255 (59 - n) / 44.
int BalkanLightLevel(std::uint32_t frame);
// Draws the door of `e` in `mode` (a white flash while the cool-down is above
// 10) at game frame `frame`.
void CcGoalDoorDraw(const EntityData* e, int mode, int coolDown, std::uint32_t frame, const BalkanLooks& looks);
inline constexpr int kBalkanFlashAbove = 10;

// Debris sets launched from the door: a layer's plates (set 0 or 1), the
// door's body, its frame parts.
Task* BalkanPlatesCreate(Task* door, int set);
Task* BalkanBodyCreate(Task* door);
Task* BalkanFramesCreate(Task* door);
// Moves every live piece; the task ends with its last piece.
void BalkanDebrisExec(Task* task);
void BalkanDebrisDisplay(Task* task);
void BalkanDebrisRelease(Task* task);
// One piece's step: angles, position, drag and fall, spin decay, age.
void BalkanPieceStep(BalkanPiece& p);
