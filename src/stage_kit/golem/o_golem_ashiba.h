// The golem's ring of twelve stone platforms: their records, their mode and
// level machine, and the pieces a broken platform flies apart into. The
// services the fight calls on the ring are declared in golem_stage_parts.h.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzTexList;

// Platform modes (entity byte 0; byte 1 is the next mode, 255 none).
enum GolemPlatformMode : std::uint8_t {
    kAshibaRest = 0,
    kAshibaShake = 1,
    kAshibaSink = 2,
    kAshibaSettle = 3,
    kAshibaGone = 4,
    kAshibaRise = 5,
    kAshibaWaitResult = 6,
};
inline constexpr std::uint8_t kAshibaNoMode = 255;
inline constexpr int kAshibaLevelGone = 3;
inline constexpr float kAshibaTopY = 200.0f;
inline constexpr float kAshibaRingRadius = 210.0f;
inline constexpr float kAshibaLevelStep = 15.0f;

// What a ring of platforms is made of: the data library's names of its
// texture lists, its models at rest, its trees and motion while sinking, its
// walkable land records and its broken pieces, the sound that ends a shake
// and the tag its allocations carry. Each golem arena has its own.
struct GolemPlatformSet {
    const char* source;
    const char* texLists[2]; // even, odd platforms
    const char* models[2];   // at rest
    const char* trees[2];    // while sinking and settling
    const char* sinkMotion;
    const char* land;        // the platform's own land
    const char* landFollow;  // its follower's
    const char* brokenTexList;
    const char* brokenObject; // the pieces: the node and its siblings
    int shakeSound;
};
// The golem fight's ring (sound 11 ends a shake).
extern const GolemPlatformSet GolemArenaPlatformSet;

// Work 2 of a platform.
struct GolemPlatformWork {
    qzVector offset;      // the shake's displacement
    qzVector offsetSpeed;
    std::int32_t unused0[3];
    std::int32_t tiltX; // angle units of tilt a unit of y displacement
    std::int32_t tiltY;
    std::int32_t tiltZ;
    std::int32_t count; // frames of the shake
    float frame;        // of the sinking motion
    float unused1;
    std::int32_t landCheck; // 1: the player-near test runs (its land can be stood on)
    const GolemPlatformSet* set;
};

// One flying piece of a broken platform.
struct AshibaPiece {
    qzChunkModel* model;
    qzTexList* texList;
    std::int32_t alive;
    qzVector position;
    qzAngle3 angles;
    std::int32_t unused[3];
    qzVector velocity;
    qzAngle3 angleSpeeds;
    std::int32_t frame;
    std::int32_t life;
    std::int32_t fadeStart;
    std::int32_t dust;
};
inline constexpr int kAshibaPieceCount = 25;

// The yaw of platform i: the twelve angles split the turn, the first gap of
// each quarter one unit wider.
std::int32_t GolemPlatformAngle(int i);
// The platform's level and target height (kept in the entity's scale slots).
int GolemPlatformLevelOf(const Task* platform);
float GolemPlatformTargetY(const Task* platform);
float GolemPlatformSpeedY(const Task* platform);

// The twelve platforms of a ring made of `set` (the golem fight's ring is
// GolemPlatformsCreate), in the GolemPlatforms slots.
void GolemPlatformsCreateFrom(const GolemPlatformSet* set);

void ObjectAshibaExec(Task* task);
void GolemPlatformDisplay(Task* task);
void GolemPlatformDestroy(Task* task);
void GolemPlatformLandExec(Task* task);

// The pieces of a broken platform, flying out from where it stood.
Task* AshibaBrokenPartsCreate(Task* platform);
void AshibaBrokenPartsExec(Task* task);
void AshibaBrokenPartsDisplay(Task* task);
void AshibaBrokenPartsDestroy(Task* task);
