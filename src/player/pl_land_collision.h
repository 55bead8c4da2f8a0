// The player's sphere collision against the land: the state one land
// collision shares between its routines, and the routines the plain and the
// path-surface variants have in common.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;
struct LandSphereQuery;
struct LandCollisionEntry;
struct Task;

// One land collision's shared state: the character, its query, the frame
// offsets (up axis U, centre offset w, ground-follow offset D), where it
// started, and the two land flags that live for one collision.
struct PlayerLandContext {
    EntityData* entity;
    PlayerMoveWork* move;
    PlayerWork* work;
    LandSphereQuery* query;
    const LandCollisionEntry* entry; // the entry being resolved
    qzVector up;
    qzVector centreOffset;
    qzVector followOffset;
    qzVector start;      // the position when the collision began
    bool stood;          // on the ground or an object at the start of this frame
    bool pathMet;        // a path-surface entry is among the near land
    bool cornerMet;      // two or more walls met at once
    bool pathVariant;    // the path-surface collision runs
    bool leftGroundLastFrame; // stood before last frame's collision, not at this one's start
};

// At most this many near land entries take part in one collision.
inline constexpr int kPlayerLandListMax = 31;

// The start of a land collision: the frame offsets, the query and the gather.
// False when no land is near (the character has then moved freely).
bool PlayerLandBegin(PlayerLandContext* c, EntityData* entity, PlayerMoveWork* move, PlayerWork* work,
                     bool pathVariant);
// The first pass, trimming the motion against everything the sphere meets,
// and the order of the second: the entry it marked first, the one stood on
// last. Gives the number of entries in `order`.
int PlayerLandFirstPass(PlayerLandContext* c, LandCollisionEntry order[kPlayerLandListMax], int* result);
// The order of the second pass over the `count` entries of `local`: the
// marked one (-1: none) first, the rest backwards while nothing is stood on
// (else forwards), the entry of the object stood on last. Gives the number.
int PlayerLandOrder(const LandCollisionEntry* local, int count, int marked, const PlayerWork* work,
                    LandCollisionEntry* order);
// The end of the collision with or without a landing.
int PlayerLandFinish(PlayerLandContext* c, const void* landedObject, int result);

// The walls of the last sphere test, counted (walls whose normals agree to
// 0.99999 count once) with the nearest one.
struct PlayerLandWalls {
    int count = 0;
    float nearest = 0.0f;
    qzVector normal{};
};
struct LandSphereHit;
void PlayerLandCountWall(PlayerLandWalls& walls, const PlayerLandContext* c, const LandSphereHit& hit);
// After the walls are counted: the corner flag (two or more walls), and the
// shrunk hero's stop on still land (1).
int PlayerLandWallsMet(PlayerLandContext* c, const PlayerLandWalls& walls);

// 1 when the entity's flags say it stands (on the ground or an object).
bool PlayerStands(const EntityData* entity);
// Up axis, centre offset and ground-follow offset, in the entity's frame (or
// in the frame of `normal` and the yaw when one is given).
void PlayerLandBuildOffsets(PlayerLandContext* c, const qzVector* normal);
float PlayerGroundFollowOffset(PlayerLandContext* c);
int PlayerGroundFollowProbe(PlayerLandContext* c);
int PlayerLandHitsProbe(PlayerLandContext* c);
int PlayerLandHitsGround(PlayerLandContext* c);
int PlayerLandHitsAir(PlayerLandContext* c);
int PlayerLandWallsOnLanding(PlayerLandContext* c);
int PlayerLandWallResponse(PlayerLandContext* c);
void PlayerSlideAlongLand(PlayerLandContext* c, const qzVector* away);
void PlayerAlignToSurface(PlayerLandContext* c);
// Moves `centre` by the ride record of the standing land: 1 when it moved.
int PlayerRideMovingLand(PlayerLandContext* c, qzVector* centre);
void PlayerAddSlopePush(PlayerLandContext* c);
void LandQueryFixStraightZ(PlayerLandContext* c);
// A shrunk lead or rival hero (smaller than its own kind's row).
bool PlayerIsShrunkHero(const PlayerWork* work);
// The line where the wall plane (normal n) meets the plane of normal m:
// n x m normalised, signed to agree with `along`; zero when n x m is zero.
qzVector PlayerPlaneLine(const qzVector& n, const qzVector& m, const qzVector& along);
// The yaw turn that brings world direction `from` onto `to`, seen in the
// entity's frame.
std::int32_t PlayerYawTurn(const EntityData* entity, const qzVector& from, const qzVector& to);
// Turns the yaw by `turn`, a half turn more when it then lies more than
// 0x6000 from the wanted yaw; the wanted yaw follows.
void PlayerTurnYawFollowing(EntityData* entity, PlayerMoveWork* move, std::int32_t turn);

// The path-surface variants.
int PlayerLandHitsGroundPath(PlayerLandContext* c);
int PlayerLandWallsOnLandingPath(PlayerLandContext* c);
int PlayerLandWallResponsePath(PlayerLandContext* c);
void PlayerSlideAlongLandPath(PlayerLandContext* c, const qzVector* away);

// Landing on the context's entry: the walls met on landing, the orientation,
// the rebuilt frame; gives the new result.
int PlayerLandOnEntry(PlayerLandContext* c, bool gravityFloor, int result);
// The centre and position after a landing; the align flag of the object in
// front may move the character even without speed when `useAlignFlag`.
void PlayerPlaceOnEntry(PlayerLandContext* c, bool useAlignFlag);

// Ride records in work area 3 of moving land: two of seven words, the first
// for player index 0 and the second for every other index.
using PlayerRideCallback = void (*)(int playerIndex, Task* player, EntityData* entity, void* record);
inline constexpr int kRideRecordWords = 7;
