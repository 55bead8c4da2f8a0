// Stage 08's own objects: the cash boxes and their faces, the sliding
// containers and fixed hall pieces, the security laser, the gas tank, the
// money emitter, the flying paper and the small objects.
#pragma once
#include "graphics/draw/qz_immediate.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/stage_kit/prison/gas_tank.h"

#include <cstdint>

struct EntityData;
struct Task;
struct qzModel;
struct qzTexList;

// --- Height split of the hall and the vault ---

// Whether an object at height y is on the same side of the split as camera
// 0: both above it, or both at or below it.
bool VaultSameSide(float cameraY, float y);
// Sets entity byte 3 to 1 on the camera's side, else 0 and clears flag 0x100.
bool VaultSideUpdate(EntityData* entity);

// --- Cash box "CASHBOX" ---

// The open group: one of 0 to 2, from the stage's exclusive switch choice.
int CashBoxGroupChoice();
struct CashBoxAttributes {
    int group; // 0..2
    int style; // 0 full model up close, 1 and 2 the face only
    int kind;  // picture kind 0..2
};
CashBoxAttributes CashBoxAttributesOf(std::int32_t rotationX);

inline constexpr int kCashBoxFaceMax = 120;
struct CashBoxFaceEntry {
    std::int32_t kind; // picture kind + 1; 0 free
    qzScreenVertexTex vertices[4];
    std::int32_t key; // the box's placement entry number
};
extern CashBoxFaceEntry CashBoxFace[kCashBoxFaceMax];
extern int CashBoxFaceCount;
void CashBoxFaceAdd(Task* task);
void CashBoxFaceRemove(Task* task);
// The face template moved to (x, y, z) and turned by the angle about Y.
void CashBoxFaceBuild(qzScreenVertexTex out[4], const qzVector& position, std::int32_t rotationY);

struct CashBoxWork {
    qzObject node;
    qzVector centre;  // the model's world centre
    float offset;     // the opening offset
    qzScreenVertexTex face[4];
};
void ObjectShCashBox(Task* task);
void CashBoxExec(Task* task);
void CashBoxDisplay(Task* task);
void CashBoxDestructor(Task* task);
// The light beam's length and opacity at flash frame e (1..28).
void CashBoxFlash(int frame, float* length, float* opacity);

// --- Sliding container "CONT", hall pieces "DOBJF", platform "STAGE" ---

struct ContainerWork {
    qzObject node;
    qzVector offset; // the travel offset in the container's frame
};
void ObjectShCont(Task* task);
void ContExec(Task* task);
void ContDisplay(Task* task);
void ContDestructor(Task* task);
// One frame of travel: the offset x, the direction byte, the count and the
// spring velocity, from the frame counter, the phase bit, d and p2.
struct ContTravel {
    float offsetX;
    std::uint8_t direction;
    std::uint16_t count;
    float velocity;
};
void ContTravelStep(ContTravel* t, std::uint32_t frame, bool phase, float d, float p2);

struct HallPieceRow {
    std::uint8_t flags;
    const char* texList; // symbol of its texture list; null: the stage's
    const char* model;
    const char* land;
};
inline constexpr int kHallPieceRows = 5;
extern const HallPieceRow HallPieceTable[kHallPieceRows];
int HallPieceRowOf(float parameter);
struct HallPieceWork {
    qzObject node;
    qzVector centre;
};
void ObjectShDobj(Task* task);
void DobjExec(Task* task);
void DobjDisplay(Task* task);
void DobjDestructor(Task* task);

struct PlatformWork {
    qzObject node;
};
void ObjectShStage(Task* task);
void ShStageExec(Task* task);
void ShStageDisplay(Task* task);
void ShStageDestructor(Task* task);

// --- Security laser "LAZER" ---

struct LaserWork {
    qzMatrix matrix;
    qzVector localA, localB;
    qzVector hit;
    qzVector worldA, worldB;
    qzVector centre;
};
extern int LazerCount;
void ObjectShLazer(Task* task);
void LazerGeometry(Task* task);
void LazerExec(Task* task);
void LazerDisplay(Task* task);
void LazerBeamDisplay(Task* task);
void LazerDestructor(Task* task);
float& LazerSweep(Task* task);

// --- The hall's gas tank "TANK", a row of the gas tank family ---

// One frame of the hit test: `attacked` when a player touched the tank with
// an attack this frame. True when the touch counts as a hit (byte 1 grows).
bool GasTankTouch(EntityData* e, GasTankWork* w, bool attacked);

void ObjectShTank(Task* task);
void ShTankExec(Task* task);
void ShTankDisplay(Task* task);
// Entity byte 2: frames since the last touch (0..120).
inline constexpr int kTankTouchGap = 5;

void ObjectShMoney(Task* task);
void ShMoneyExec(Task* task);

// --- Flying paper ---

struct PaperPiece {
    qzVector position;
    qzVector velocity;
    std::int32_t angle[3];
    float spin[3];
    qzTexList* texList;
    const void* model;
    const void* model2; // never set
    float floor;
    std::uint16_t delay;
    std::uint16_t flags;
    float alpha;
    PaperPiece* next;
};
inline constexpr std::uint16_t kPaperGlitter = 0x01, kPaperBurstOnce = 0x02, kPaperVanish = 0x04,
                               kPaperSmallBurst = 0x40, kPaperNoBounce = 0x80, kPaperTint = 0x200,
                               kPaperFlutter = 0x400, kPaperMoney = 0x680;
extern Task* PaperEffectTask;
extern PaperPiece* PaperPieces;
PaperPiece* PaperSpawn(const qzVector* position, const std::int32_t rotation[3], float floor, const qzVector* velocity,
                       const float* spin, const void* model);
void PaperExec(Task* task);
void PaperDisplay(Task* task);
void PaperDestructor(Task* task);

// --- Small objects ---

struct LightBatchEntry {
    qzVector position;
    std::int32_t rotationY;
    std::uint16_t phase;
};
inline constexpr int kLightBatchMax = 256;
extern LightBatchEntry LightBatch[kLightBatchMax];
extern int LightBatchCount;
extern Task* LightBatchTask;
// Adds one light to this frame's batch; false when the batch is full.
bool LightBatchAdd(const qzVector& position, std::int32_t rotationY, std::uint16_t phase);
void ObjectShLight(Task* task);
void ShLightExec(Task* task);
void ShLightDisplay(Task* task);
void LightBatchDisplay(Task* task);

void ObjectShFun(Task* task);
void ObjectShPanelArea(Task* task);
void ObjectShBombe(Task* task);
void ShBombeExec(Task* task);
void ObjectShWind(Task* task);
void ObjectShWind2(Task* task);
void ShWindExec(Task* task);
// Whether a point is inside the updraft (kind 0 fixed box, 1 the scaled box).
bool WindInside(const EntityData* zone, int kind, const qzVector& point);
void ObjectShFogSw(Task* task);
void FogSwExec(Task* task);
void FogSwDestructor(Task* task);
// A point inside the zone's box in its frame (strict on every axis).
bool FogSwInside(const EntityData* zone, const qzVector& point);
void ObjectShPic(Task* task);
