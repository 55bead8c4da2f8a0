// The gun robot "E 1000": a robot with a turning head and two guns. Form 0
// stands and waits, form 1 hovers on jets near its home. When a player comes
// near its home it aims its head at the nearest player and, after a wait,
// fires bursts of bullets from both guns.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;
struct qzObject;
struct qzChunkModel;

enum E1000State : std::uint8_t {
    kE1000Create = 0,
    kE1000Wait = 1,
    kE1000Aim = 2,
    kE1000Hover = 3,
    kE1000HoverAim = 4,
    kE1000Dying = 5,
    kE1000Retire = 6,
};

enum E1000Entry : std::int8_t {
    kE1000Idle = 0,
    kE1000Notice = 1,
    kE1000Aiming = 2,
    kE1000Firing = 3,
    kE1000GiveUp = 4,
    kE1000HoverIdle = 5,
    kE1000HoverAiming = 6,
    kE1000HoverFiring = 7,
};
inline constexpr int kE1000Motions = 8;
extern EnemyMotionEntry E1000MotionTable[kE1000Motions];

// Entity flags: a player near home (rewritten every frame), beyond the leash.
inline constexpr std::uint16_t kE1000PlayerNear = 0x2000;
inline constexpr std::uint16_t kE1000Leashed = 0x1000;

inline constexpr int kE1000Score = 200;
inline constexpr int kE1000LeastGap = 60; // frames between bursts at least
// A gun fires while its firing entry plays from frame 1.0 up to 1.11.
inline constexpr float kE1000FireFrom = 1.0f, kE1000FireTo = 1.11f;
inline constexpr std::int32_t kE1000HeadPitchLimit = 0x2800;

// The robot's own work (work area 4).
struct E1000Work {
    std::int16_t wanderTimer;
    std::int32_t headPitch;
    qzVector points[2];
    qzVector muzzle1;
    qzVector muzzle0;
};

// The model "object_e_1000" and motions "motion_e_1000_<entry>"; tests may
// set them.
extern const qzObject* E1000Model;
void E1000ModelLoad();
extern EnemyTexSlot E1000TexSlot; // "E_1000TEX"
// Destructor of the archive's "ManTex" owner: releases the list, clears the slot.
void E1000TexRelease(Task* task);

// The muzzles in the robot's frame (on the body, one each side): every frame's
// exec puts them there, and the drawing then captures them from the posed
// guns, so the next exec aims from the drawn guns and a robot not drawn still
// has muzzles at its pose.
inline constexpr qzVector kE1000Muzzle1 = {6.1f, 12.5f, 4.0f};
inline constexpr qzVector kE1000Muzzle0 = {6.1f, 12.5f, -4.0f};

// The nodes of the model the drawing looks up (depth first from 0): the two
// head nodes, turned by minus the head pitch about Z; the guns, whose muzzle
// points it captures in world space; the jet, under which the flame hangs.
inline constexpr int kE1000HeadNodeA = 2, kE1000HeadNodeB = 3;
inline constexpr int kE1000GunNode1 = 4, kE1000GunNode0 = 5;
inline constexpr int kE1000JetNode = 6;
inline constexpr int kE1000ModelNodes = 7;
// At most this many nodes of the model fly apart when the robot dies (those
// with a mesh), followed by the spark burst.
inline constexpr int kE1000MaxPieces = 16;
// A gun's muzzle in its node's frame.
inline constexpr qzVector kE1000MuzzlePoint = {6.1f, 0.0f, 0.05f};
// The jet flame, model "model_e_1000_jet": drawn while the hovering entries 5
// and 6 play, with the jet node's matrix, its first ten texture-coordinate
// pairs scrolled by (timer2, timer3). Tests may set it.
extern const qzChunkModel* E1000JetModel;
inline constexpr int kE1000JetUvPairs = 10;

void EnemyE1000(Task* task);
void E1000Draw(Task* task);
void E1000Destroy(Task* task);
