// The pet world's round shadows: each frame's shadows (point and size) are
// drawn together into one 480 x 480 texture around the camera's point of
// interest, which the land drawing then projects onto the scene.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;
struct qzChunkModel;

inline constexpr int kAlShadowMax = 64;
inline constexpr int kAlShadowTextureSize = 480;

struct AlShadowEntry {
    float x, z, size;
};

// The shadow task's work.
struct AlShadowWork {
    std::int32_t textureSize;
    float area;      // half the side of the ground square the texture covers
    float range;     // how far the projection reaches the models around it
    std::int32_t enabled;
    float ahead;     // distance ahead of the camera
    std::int32_t count;
    AlShadowEntry entries[kAlShadowMax];
};

// The current shadow task, null when none.
extern Task* AL_ShadowTask;

// Creates the shadow task of a stage: "AL_ExecShadowTex", level 2.
Task* AL_CreateShadowTex();
// Lists a shadow for this frame; the 65th and later of a frame are dropped,
// and nothing is listed without the task.
void AL_AddShadow(const qzVector* point, float size);
// The current task's picture list ("al_mm_kage") and round shadow model,
// null without the task.
const qzTexList* AL_ShadowTexList();
const qzChunkModel* AL_ShadowModel();
// Shadows listed this frame (0 without the task).
int AL_ShadowCount();
