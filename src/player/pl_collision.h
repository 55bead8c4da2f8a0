// Player surface movement: the conversions between a character's local frame
// (x forward, y up, z side) and the world, the surface attributes of a frame
// and the local speed rebuilt from the resolved world velocity.
#pragma once
#include <cstdint>

struct qzVector;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;
struct LandSphereQuery;

// Local to world: about Y by minus the yaw, then about X by the x angle, then
// about Z by the z angle; zero angles are skipped. ToLocal is the inverse.
void PlayerVecToWorld(qzVector* v, const EntityData* entity);
void PlayerVecToLocal(qzVector* v, const EntityData* entity);
// The same with the x and z angles of a surface normal in place of the
// entity's (the yaw given).
void PlayerVecToSurfaceWorld(const qzVector* normal, qzVector* v, std::int32_t yaw);
void PlayerVecToSurfaceLocal(const qzVector* normal, qzVector* v, std::int32_t yaw);

// Resolves this frame's velocity against the objects of the last collision
// pass and against the land, and moves the entity: 0 nothing, 1 blocked or
// deflected, 2 crashed, 3 stopped by a facing object of kind 18.
int PlayerUpdateCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);

// The per-frame probes at a character's feet and in front of it (the work's
// foot and front probe records, through the land's surface probe) and the
// water entry effects.
void CharacterGroundUpdate(EntityData* entity, PlayerWork* work);
// The land collision alone, plain and on path surfaces (same results).
int PlayerLandCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int PlayerLandCollisionPath(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The treasure hunters' collision while climbing and gliding.
int PlayerHunterCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The yaw that turns a hunter tilted by angles (angleX, angleZ) to face up
// the wall of (unit) normal A: 0 or 0x8000 when the two lie parallel.
std::int32_t PlayerHunterFacingYaw(const qzVector& A, std::int32_t angleX, std::int32_t angleZ);
// The treasure hunters' sweep over the top of a climbed wall: returns the
// result of the last slide (0 when nothing was hit).
int BrawlkinClimbOverCollision(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The ground of the last sphere hit that shortens the query's motion: 1 when it did.
int BrawlkinClimbOverHits(LandSphereQuery* query);
// The slide of the climb-over: pushNormal := the query's contact normal; a
// surface the motion runs into moves the query's centre to its resting centre,
// the entity to that less the centre offset, and the rest of the motion along
// the surface. Returns the previous result unchanged.
int BrawlkinClimbOverResponse(PlayerWork* work, const qzVector& centreOffset, LandSphereQuery* query,
                              EntityData* entity, int previous);
// The last object of the character's hits that pushes it (solid shape, side
// contact); null when none.
struct Task;
Task* PlayerFindPushingHitTask(EntityData* entity);
Task* FindSolidHitTask(EntityData* entity);
void PlayerSlideAlongObject(PlayerWork* work, EntityData* entity, PlayerMoveWork* move);
// The push actions' touch test: an accepted side contact with a valid push
// vector, not hurt this frame, and a shape that may be pushed against (any
// shape while carrying). 1 when it holds.
int PlayerPushTouchValid(const EntityData* entity);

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
