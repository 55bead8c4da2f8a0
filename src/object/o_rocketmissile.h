// The rocket missile "ROCKETMISSSILE": a launch pod whose missile rises once
// its start condition holds, aims at a target point when a player steps on
// the launch pad, flies there and explodes, telling the objects linked under
// the pod's key where it hit.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzChunkModel;
struct qzTexList;

// Work area 2 of a pod.
struct MissileWork {
    qzObject* land;      // the pod's moving-land record (from the land pool)
    float fin;           // fin frame 0..7
    float lift;          // lift progress 0..1
    std::int32_t roll, yaw, pitch;
    qzVector pos;        // the missile
    float flame;         // 0..1
    float padFree;       // 1 while nobody stands on the launch pad
    std::int32_t padPlayer;
};

// Pod modes (entity byte 0).
enum : std::uint8_t {
    kMissileLoading = 2, kMissileRising = 3, kMissileAiming = 4, kMissileSpent = 5,
    kMissileFlying = 6, kMissileHit = 7,
};

// The pod's models from the stage data; null draws (and registers) nothing.
struct MissileModelSet {
    const qzObject* podNode;  // copied as its land
    float podRadius;
    qzChunkModel* pod;
    qzChunkModel* button;
    qzChunkModel* missile;
    qzChunkModel* flame;
    qzTexList* texList;
};
extern MissileModelSet MissileModels;

// The flame's material colour: opaque, grey level f = the flame strength,
// x 0.6 on odd stage frames (the flicker).
std::uint32_t MissileFlameColour(float strength, std::uint32_t frame);

// The launch pad's point of a pod.
qzVector MissilePadPoint(const Task* pod);

void ObjectRocketMissile(Task* task);
void MissileExec(Task* task);
void MissileDraw(Task* task);
void MissileFree(Task* task);
void MissileHitStart(Task* task);
void MissileHitExec(Task* task);
