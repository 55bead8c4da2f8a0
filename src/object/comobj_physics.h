// The shared bounce physics of objects that players carry and throw (and of a
// few that only fall and bounce), and the standard carryable object built on
// it, with the list of carried-object positions that switches and scales read.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/player/pl_interact.h"
#include "src/world/land.h"

#include <cstdint>

struct Task;
struct qzModel;
struct qzTexList;

// ComObjPhysics flags.
inline constexpr std::uint32_t kPhysKeepOnLedges = 0x1;
inline constexpr std::uint32_t kPhysRolling = 0x2;
inline constexpr std::uint32_t kPhysAlignToSlope = 0x4;
inline constexpr std::uint32_t kPhysWallsEitherWay = 0x8;
inline constexpr std::uint32_t kPhysMaySleep = 0x10;
inline constexpr std::uint32_t kPhysCeiling = 0x20;
inline constexpr std::uint32_t kPhysOnGround = 0x40;
inline constexpr std::uint32_t kPhysWall = 0x80;
inline constexpr std::uint32_t kPhysBackFromLedge = 0x100;
inline constexpr std::uint32_t kPhysCreated = 0x400;
inline constexpr std::uint32_t kPhysProbeWater = 0x2000;
inline constexpr std::uint32_t kPhysInWater = 0x4000;
inline constexpr std::uint32_t kPhysNoGravity = 0x8000;
inline constexpr std::uint32_t kPhysSlow = 0x10000;
inline constexpr std::uint32_t kPhysMovesInTimeStop = 0x80000000u;

// One per object, held in the task's work-3 slot; a native record.
struct ComObjPhysics {
    qzMatrix roll;          // orientation A, applied in the display
    qzMatrix rollStep;      // increment B, A = A·B each frame while rolling
    std::uint32_t flags;
    qzVector probeOffset;
    float ceilingReach;
    float wallRadius;
    float floorReach;
    float ledgeDepth;
    float wallRestitution;
    float floorRestitution;
    float floorFriction;
    float bounce;           // kept for the objects that set it; not read by the step
    std::int32_t wallSpin;
    qzVector previous;
    qzVector groundNormal;
    LandSixAxisQuery probe;
    qzVector rotatedOffset;
    std::uint32_t previousEntityFlags; // bit 15 also when the frame counted as disturbed
};

ComObjPhysics* ComObjPhysicsCreate(const qzVector* position);
void ComObjPhysicsAttach(Task* task);
void ComObjPhysicsFree(Task* task);
void ComObjPhysicsStep(Task* task);
void ComObjPhysicsLandStep(Task* task);

struct CollisionShape;
// An upright cylinder about (0, centreY, 0): the body shape of carried objects.
CollisionShape ComObjCylinderShape(std::uint8_t attribute, std::uint8_t contact, std::uint8_t damage,
                                   std::uint32_t flags, float centreY, float a, float b);

// Carryable set-up flags (kept in the mode byte).
inline constexpr std::uint8_t kCarryClip = 0x4;
inline constexpr std::uint8_t kCarrySecondShape = 0x8;
inline constexpr std::uint8_t kCarryRolling = 0x10;
inline constexpr std::uint8_t kCarryBouncy = 0x20;
inline constexpr std::uint8_t kCarryUnlisted = 0x40;

void ComObjSetupCarryable(Task* task, qzTexList* texList, const qzModel* model, std::int32_t value, std::uint8_t flags);
void ComObjCarryableExec(Task* task);
void ComObjCarryableDisplay(Task* task);
void ComObjCarryableRelease(Task* task);

// The word that holds a carried object's carry angle (kCarryAngleWord) is in
// src/player/pl_interact.h: the characters' arms read it too.

inline constexpr int kCarriedObjectSlots = 16;
extern const qzVector* CarriedObjectList[kCarriedObjectSlots];
