// Player surface movement: the conversions between a character's local frame
// (x forward, y up, z side) and the world, the surface attributes of a frame
// and the local speed rebuilt from the resolved world velocity.
#pragma once
#include <cstdint>

struct qzVector;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;

// Local to world: about Y by minus the yaw, then about X by the x angle, then
// about Z by the z angle; zero angles are skipped. ToLocal is the inverse.
void PlayerVecToWorld(qzVector* v, const EntityData* entity);
void PlayerVecToLocal(qzVector* v, const EntityData* entity);
// The same with the x and z angles of a surface normal in place of the
// entity's (the yaw given).
void PlayerVecToSurfaceWorld(const qzVector* normal, qzVector* v, std::int32_t yaw);
void PlayerVecToSurfaceLocal(const qzVector* normal, qzVector* v, std::int32_t yaw);

// Adds this frame's land flags and applies their water and grip rules.
void PlayerSetSurface(PlayerWork* work, std::uint32_t flags, EntityData* entity);
// After the collision: the local speed from the world velocity, the angles
// wrapped to 16 bits, the ground cosine.
void PlayerUpdateLocalSpeed(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// Land flags of the surfaces.
inline constexpr std::uint32_t kSurfaceWater = 0x2;
inline constexpr std::uint32_t kSurfaceLowGrip = 0x4;
inline constexpr std::uint32_t kSurfaceVeryLowGrip = 0x8;
inline constexpr std::uint32_t kSurfaceReducedGrip = 0x10;
inline constexpr std::uint32_t kSurfacePath = 0x100;
inline constexpr std::uint32_t kSurfaceDeepWater = 0x2000;
inline constexpr std::uint32_t kSurfaceFast = 0x80000;
inline constexpr std::uint32_t kSurfaceGravity = 0x100000;
inline constexpr std::uint32_t kSurfaceHighGrip = 0x200000;
