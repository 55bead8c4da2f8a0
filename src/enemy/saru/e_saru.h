// The thrower "E SARU": it hops round a circle near its home. The throwing
// form turns to a player who comes near, takes an object in its hand and
// throws it: a bomb of the placement's kind, or with kind 4 a pot that turns
// into a flying ring the player can collect; a kind-2 thrower may wind up
// twice and blow itself up with its own bomb. The two other forms only hop.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct EnemyTexSlot;
struct qzObject;

enum SaruState : std::uint8_t {
    kSaruCreate = 0,
    kSaruHopWatching = 1, // form 0
    kSaruThrow = 2,       // form 0
    kSaruHop = 3,         // forms 1 and 2
    kSaruDead = 4,
};

// Motion entries.
enum SaruEntry : std::int8_t {
    kSaruHopA = 0,
    kSaruHopB = 1,
    kSaruThrowing = 2,
    kSaruTurnToA = 3,
    kSaruTurnToB = 4,
    kSaruHolding = 5,
    kSaruWindUp = 6,
    kSaruWindUpAgain = 7,
    kSaruReady = 8,
};
inline constexpr int kSaruMotions = 9;
extern EnemyMotionEntry SaruMotionTable[kSaruMotions];

// Entity flags: a player is near (rewritten by the states), an object is in
// the hand.
inline constexpr std::uint16_t kSaruPlayerNear = 0x1000;
inline constexpr std::uint16_t kSaruHolds = 0x2000;

inline constexpr int kSaruScore = 100;
// The motion frames at which the throw and the release of the first wind-up
// happen: from the first up to but not including the second.
inline constexpr float kSaruThrowFrom = 3.87f, kSaruThrowTo = 4.0f;
inline constexpr float kSaruReleaseFrom = 5.86f, kSaruReleaseTo = 6.0f;

// The model "object_e_saru" and motions "motion_e_saru_<entry>" of the data
// library; tests may set them.
extern const qzObject* SaruModel;
void SaruModelLoad();
extern EnemyTexSlot SaruTexSlot; // "E_SARUTEX"
// Destructor of the archive's "ManTex" owner: releases the list, clears the slot.
void SaruTexRelease(Task* task);

// The hand is the second node of the model (depth first from 0, the body
// being the first): a held object sits at its origin in the pose drawn.
inline constexpr int kSaruHandNode = 1;
// The hand's origin in the world: the posed node moved by the thrower's
// position and yaw; the thrower's position when the model has no such node.
qzVector SaruHandPosition(const EntityData* e, const EnemyWork* w);

// The object thrown last (the task's spare1 word, a native pointer), null
// when none or forgotten.
Task* SaruThrown(const Task* task);

// The entry of the row "E SARU" (the exec) and its drawing.
void EnemySaru(Task* task);
void SaruDraw(Task* task);
