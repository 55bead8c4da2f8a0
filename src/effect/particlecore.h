// The particle core, billboards and the depth-sorted drawing queue, with the
// stage's effect-model table whose task owns the queue. Particles and the
// queue hold tasks, so they live with the game code.
#pragma once
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzModel;
struct qzObject;
struct qzTexList;
struct LandEntry;
struct LandTable;

// ---------------------------------------------------------------- particles

// A word owned by a descriptor's update function.
union ParticleWord {
    std::int32_t i;
    std::uint32_t u;
    float f;
    void* p;
};

struct ParticleDesc;

struct ParticleRecord {
    std::int32_t angle; // 16-bit units, the billboard's roll
    float size;         // the billboard is size/2 each way
    qzVector pos;
    std::uint32_t colour; // ARGB
    float frame;          // texture index; negative = dead
    ParticleWord work[5]; // velocity and others, for the update function
    ParticleRecord* next; // next of the same descriptor
    std::uint32_t flags;  // kParticleKeepsUpdating (emitted while StageHold was set)
    float depthOffset;
    ParticleRecord* nextFree; // pool free list; not part of the template
};
constexpr std::uint32_t kParticleKeepsUpdating = 0x1; // updates while objects are held

// Returns 0 to kill the particle.
using ParticleUpdateFunc = int (*)(ParticleDesc* desc, ParticleRecord* particle);

struct ParticleDesc {
    std::uint32_t flags; // kParticle... bits below
    qzTexList* texList;
    std::uint32_t firstFrame;
    ParticleWord anim[5]; // frame count, frame step, damping, gravity, scale step
    ParticleUpdateFunc update;
    float drawValue; // <= 0 adds kBillboardNoDepthOffsetFlag while drawing
    const ParticleRecord* templ; // null = all zero
    std::uint32_t spare;
    ParticleRecord* first;
    ParticleDesc* nextActive;
};
constexpr std::uint32_t kParticleBlendMask = 0x3;   // 1 additive, 2 alpha blend, 0 as set
constexpr std::uint32_t kParticleUntextured = 0x8;
constexpr std::uint32_t kParticleColorModulate = 0x80;
constexpr std::uint32_t kParticleDepthOffset = 0x100;
// Billboard flags (the descriptor's bits 4-6 pass through).
constexpr std::uint32_t kBillboardFlipU = 0x10;
constexpr std::uint32_t kBillboardFlipV = 0x20;
constexpr std::uint32_t kBillboardBottom = 0x40;
constexpr std::uint32_t kBillboardDrawValueFlag = 0x400;

constexpr int kParticlePoolSize = 512;

extern Task* ParticleTask;
extern ParticleDesc* ParticleActiveList;
extern ParticleRecord* ParticlePool;
extern ParticleRecord* ParticleFreeList;
// Set by some stage effects, cleared at stage start: billboards use the smoke shaders.
extern std::uint8_t BillboardSmokeMode;

void ParticleCoreTask();
void ParticleCoreSetup(Task* task);
// Deletes the particle task when it exists: afterwards there is none, so a
// ParticleCoreTask in the same step makes a new one.
void ParticleCoreDelete();
void ParticleCoreDestroy(Task* task);
void ParticleExec(Task* task);
void ParticleDisplay(Task* task);
ParticleRecord* ParticleEmit(ParticleDesc* desc);
ParticleRecord* ParticleAlloc();
void ParticleChainFree(ParticleRecord* first);
void ParticleFreeAll();

// ---------------------------------------------------------------- billboards

void BillboardStateSet(int textured);
void BillboardDraw3D(const qzVector* pos, float depthOffset, float halfWidth, float halfHeight, std::int32_t angle,
                     std::uint32_t colour, std::uint32_t flags);
void BillboardDrawTex(int texIndex, const qzVector* pos, std::int32_t angle, float halfWidth, float halfHeight,
                      std::uint32_t colour, std::uint32_t flags, float depthOffset);
void BillboardListDraw(const qzVector* points, int count, float depthOffset, float halfWidth, float halfHeight,
                       std::uint32_t colour);
void BillboardListDrawRot(const qzVector* points, int count, float depthOffset, float halfWidth, float halfHeight,
                          std::uint32_t colour, std::int32_t angle);

// Four screen corners, their colours and (optionally) texture coordinates.
struct SpriteQuad {
    float xy[4][2];
    std::uint32_t colour[4];
    const std::int16_t (*uv)[2]; // four (u, v) in 1/255 units, or null
};
constexpr std::uint32_t kSpriteQuadTextured = 0x80000000u;
constexpr std::uint32_t kSpriteQuadBlend = 0x40;
void SpriteQuadDraw2D(const SpriteQuad* quad, float depth, std::uint32_t flags);

std::uint32_t ColorLerp(std::uint32_t a, std::uint32_t b, float t);
std::uint32_t ColorModulate(std::uint32_t a, std::uint32_t b);
// 1 when the sphere lies outside the view (stack top as the view); writes the view z.
int SphereInView(const qzVector* centre, float* viewZ, float radius);
int SphereInViewTop(float* viewZ, float radius);

// ---------------------------------------------------------------- sorted queue

struct SortedDrawItem {
    float key; // view z minus radius: smaller is farther
    const qzModel* model;
    void (*callback)(Task* owner);
    Task* owner; // null for model items
    qzMatrix matrix;
    qzMaterialState material;
    std::int32_t kind; // kSortedTask, kSortedCallback, kSortedModel, else a colour
    std::int16_t du, dv;
    std::uint32_t flags; // kSortedFogOff, kSortedLights
};
constexpr std::int32_t kSortedTask = 0;
constexpr std::int32_t kSortedCallback = 1;
constexpr std::int32_t kSortedModel = -1;
constexpr std::uint32_t kSortedFogOff = 0x1;
constexpr std::uint32_t kSortedLights = 0x2;

constexpr int kSortedWorkBytes = 0xC000;
// The most attribute arrays one patched draw replaces.
constexpr int kPatchEntriesMax = 31;

struct SortedQueueState {
    SortedDrawItem* items;
    SortedDrawItem** order;
    std::uint8_t* work; // patched arrays ring (low arena: models point into it)
    int count;
    int capacity;
    int workOffset;
    int workSize;
};
extern SortedQueueState SortedQueue;
// The camera's inverse, for the light gathers of queued and sorted models.
extern qzMatrix CameraInverse;

// Allocates the queue for `capacity` items (none below 1).
void SortedQueueCreate(int capacity);
// Frees the queue and the stage's effect-model entries.
void SortedQueueFree();
// True while a queue exists (a stage's effect-model task is alive).
bool SortedQueueInUse();
void TaskQueueSorted(Task* task, float radius);
void TaskQueueSortedAt(Task* task, void (*callback)(Task*), const qzVector* point, float radius);
void CallbackQueueSorted(Task* owner, void (*callback)(Task*), float radius);
struct SortedCallback {
    Task* owner;
    void (*callback)(Task*);
};
void ModelQueueSorted(const SortedCallback* record, const qzVector* point, float radius);
void ModelDrawSorted(const qzModel* model);
void ModelDrawSortedEx(const qzModel* model, std::int16_t du, std::int16_t dv);
void ModelDrawSortedFlag(const qzModel* model, std::uint32_t colour);
// Immediate draws with texture coordinates shifted or vertex colours
// multiplied for this draw only.
void ModelDrawScrolled(const qzModel* model, std::int16_t du, std::int16_t dv);
void ModelDrawColored(const qzModel* model, std::uint32_t colour);
void ObjectDrawSorted(const qzObject* node);
void ObjectDrawSortedEx(const qzObject* node, std::int16_t du, std::int16_t dv);
// Draws the queue back to front and empties it.
void SortedQueueFlush();
void SortedQueueFlushTask(Task* task);
// The displaySorted slot of every child, recursively.
void TaskChildrenDrawSorted(Task* task);
void ColorArrayMultiply(std::uint32_t* dst, int count, const std::uint32_t* src, std::uint32_t colour);

// ---------------------------------------------------------------- effect models

struct EffectModelEntry {
    qzMatrix matrix;
    const qzObject* object;
    float centre[3];
    float radius;
    std::uint32_t playerMask; // 0 = both views
    std::uint32_t flags;      // kEffect... bits
    float minY, maxY;
};
constexpr std::uint32_t kEffectActive = 0x80000000u;
constexpr std::uint32_t kEffectAnyDistance = 0x800000u;
constexpr std::uint32_t kEffectNoFog = 0x400000u;
constexpr std::uint32_t kEffectNoLights = 0x8000u;

extern EffectModelEntry* EffectModels;
extern Task* EffectTask;
// An entry shows in a view when its mask is 0 or shares a bit with that
// view's LandViewMask (world/land.h), which the stage's background tasks set.
// Gather lights only within the model's height band.
extern std::uint8_t EffectLightsBounded;
// 1 once EffectLandInit has set up a stage's land (its effect models split
// off and the rest handed to the land manager).
extern std::uint8_t EffectLandSetUp;

void EffectLandInit(int capacity, const LandTable* header);
Task* epTaskExec(int capacity, const LandTable* header);
void EffectTaskDestroy(Task* task);
bool ModelYRange(const qzModel* model, float* minY, float* maxY);
void EffectModelDisplay(Task* task);
// The header's land entries drawn as effect models, their texture
// coordinates shifted by (0, dv), translucent parts queued as scrolled items.
void EffectModelDisplayScrolled(const LandTable* header, std::int16_t dv);
// Frees the entry array (with the queue).
void EffectModelsFree();
// The header copies EffectLandInit makes.
const LandTable* EffectModelHeader();
const LandTable* EffectLandHeader();
