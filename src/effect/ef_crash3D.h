// Debris pieces: every piece of the stage in one list run by the manager task
// "EfCrash3DExec", thrown out, spinning, falling along the gravity axis,
// bouncing on a floor level and fading away.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;

struct EfCrash3DPiece {
    qzVector position;
    qzVector velocity;
    std::int32_t rotation[3];
    float spin[3];            // degrees per frame
    qzTexList* texList;
    void* chunkModel;         // without flag 0x8000
    void* model;              // a qzModel with flag 0x8000
    float floor;              // -1000000: no floor
    std::int32_t framesLeft;
    std::uint32_t flags;
    float alpha;
    EfCrash3DPiece* next;
};

// Piece flags (bits 0-2 hold the gravity axis with kCrashGravityAxis).
inline constexpr std::uint32_t kCrashTrail = 1u << 4;
inline constexpr std::uint32_t kCrashDustOnce = 1u << 5;
inline constexpr std::uint32_t kCrashVanishOnFloor = 1u << 6;
inline constexpr std::uint32_t kCrashNoSpinX = 1u << 7;
inline constexpr std::uint32_t kCrashNoSpinY = 1u << 8;
inline constexpr std::uint32_t kCrashNoSpinZ = 1u << 9;
inline constexpr std::uint32_t kCrashLargeParticles = 1u << 10;
inline constexpr std::uint32_t kCrashNoBounce = 1u << 11;
inline constexpr std::uint32_t kCrashWorldPlacement = 1u << 12;
inline constexpr std::uint32_t kCrashFadeByColour = 1u << 13;
inline constexpr std::uint32_t kCrashGravityAxis = 1u << 14;
inline constexpr std::uint32_t kCrashBasicModel = 1u << 15;
inline constexpr std::uint32_t kCrashWind = 1u << 17;
inline constexpr std::uint32_t kCrashNoGravity = 1u << 18;
inline constexpr std::uint32_t kCrashLightSlot3 = 1u << 19;
inline constexpr std::uint32_t kCrashMadeInTimeStop = 1u << 31;

inline constexpr float kCrashNoFloor = -1000000.0f;

// Tunables that stage loads may set.
extern float EfCrash3DDamping;
extern float EfCrash3DGravity;
extern std::int32_t EfCrash3DFramesBase;
extern float EfCrash3DFramesRange;

extern Task* EfCrash3DTask;
extern EfCrash3DPiece* EfCrash3DList;

void EfCrash3DAddPiece(const qzVector* breakPoint, int mode, const qzVector* spread, std::int32_t yaw, float speed,
                       float floor, void* chunkModel, qzTexList* texList, std::uint32_t flags);
// One piece at a given place with a given velocity; spin null: random spins.
void EfCrash3DBreakModelEx(const qzVector* position, const qzAngle3* rotation, float floor, const qzVector* velocity,
                           const float* spin, void* model, qzTexList* texList, std::uint32_t flags);
// One part of a broken model: placed at the offset from the break point
// (before the yaw) with its rotation.
struct EfCrash3DPart {
    qzTexList* texList;
    void* model;
    float offset[3];
    std::int32_t rotation[3];
};
// One piece per part, thrown out from the break point at `speed` (plus up to
// `jitter`), with the base velocity added.
void EfCrash3DBreakModel(std::int32_t yaw, const qzVector* breakPoint, const EfCrash3DPart* parts, int count,
                         float speed, float jitter, float floor, const qzVector* baseVelocity, std::uint32_t flags);
// As EfCrash3DBreakModel; with a size reference of 0.1 or more the spins
// shrink with the part's size against it.
void EfCrash3DBreakModelB(std::int32_t yaw, const qzVector* breakPoint, const EfCrash3DPart* parts, int count,
                          float speed, float jitter, float floor, const qzVector* baseVelocity, std::uint32_t flags,
                          float sizeReference);
// As EfCrash3DBreakModelB, always size-scaled.
void EfCrash3DBreakObject(std::int32_t yaw, const qzVector* breakPoint, const EfCrash3DPart* parts, int count,
                          float speed, float jitter, float floor, const qzVector* baseVelocity, std::uint32_t flags,
                          float sizeReference);
// The angles (x, y, z) that RotZ(z) . RotY(y) . RotX(x) turns by to give the
// rotation part of the matrix.
qzAngle3 EfCrash3DAnglesOf(const qzMatrix* m);
void EfCrash3DExec(Task* task);
void EfCrash3DDisplay(Task* task);
void EfCrash3DRelease(Task* task);
// Pieces the running manager visited in its last frame; 0 without a manager.
int EfCrash3DCount();
