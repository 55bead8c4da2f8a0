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

void ObjectAshibaExec(Task* task);
void GolemPlatformDisplay(Task* task);
void GolemPlatformDestroy(Task* task);
void GolemPlatformLandExec(Task* task);

// The pieces of a broken platform, flying out from where it stood.
Task* AshibaBrokenPartsCreate(Task* platform);
void AshibaBrokenPartsExec(Task* task);
void AshibaBrokenPartsDisplay(Task* task);
void AshibaBrokenPartsDestroy(Task* task);
