// The engine room's bridges: "BRIDGE", a fixed walkable bridge, and
// "BRIDGE_DYNA", the same bridge held by a group of dynamite: when the last
// of the group is gone it is blown off its mounts, tumbles and falls out of
// the world; counted again (a restart places the dynamite anew), it stands
// again. The dark colony's "BRIDGE" and "BRIDGE_DYNA" are the same bridges
// with a light zone over them that holds their two child land pieces, a
// silent collapse that takes the zone and the pieces away, and a lamp part
// drawn without fog.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

struct Task;

// The entries of stage 24's list.
void ObjectEeBridge(Task* task); // "BRIDGE": the bridge
void ObjectEeBridgeDyna(Task* task); // "BRIDGE_DYNA": the bridge held by dynamite

enum : std::uint8_t { kBridgeStanding = 0, kBridgeFalling = 1, kBridgeGone = 2 };

struct EeBridgeWork {
    qzObject land;
    qzVector offset;
    qzVector velocity;
    std::int32_t angle[3];
    std::int32_t spin[3];
};

// The fall pivot in the bridge's frame.
inline constexpr qzVector kBridgePivot = {0.0f, 3.366028f, 0.000726f};
inline constexpr float kBridgeGoneDepth = -10000.0f;

// One frame of the fall: angles and offset move on, the spins and the
// velocity are damped by 0.995 and gravity takes 0.05; true once the
// offset's y is below -10000.
bool EeBridgeFallStep(EeBridgeWork* w);
// The start of the fall: the spins and velocity from three random numbers
// each (given), the velocity with the burst's velocity added.
void EeBridgeFallStart(EeBridgeWork* w, const qzVector& burst, const float r[6]);

// BRIDGE's exec (stage 27's fixed bridge uses it as well): clipped by the
// placement's range, land live while a player is within 100.
void EeBridgeExec(Task* task);
void BridgeDisplay(Task* task);
void BridgeRelease(Task* task);
void BridgeDynaExec(Task* task);
void BridgeDynaDisplay(Task* task);
void BridgeDynaRelease(Task* task);
// The colony's: a collapse deletes the children (light zone and land); with
// the group empty a gone bridge keeps falling; the zone stays 5 above.
void LcBridgeDynaExec(Task* task);
void LcBridgeDisplay(Task* task);
void LcBridgeDynaDisplay(Task* task);
