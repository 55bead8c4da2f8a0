// The entries of stage 21's own object-list rows and what the stage's
// objects share with each other: the dynamite table that decides when a
// pillar falls, the stage quake and the planar turn of riders; the tinted
// draw and the opaque explosion are the sand family's.
#pragma once
#include <cstdint>

#include "src/stage_kit/sand/ef_opaque_explosion.h"
#include "src/stage_kit/sand/vertex_tint.h"

struct PlacementEntry;
struct Task;

// --- Entries ---

void DynamiteInit(Task* task);   // "DYNAMITE"
void PillarInit(Task* task);     // "PILLAR"
void FenceInit(Task* task);      // "FENCE"
void CornerInit(Task* task);     // "CORNER"
void AshibaInit(Task* task);     // "ASHIBA"
void KaitenInit(Task* task);     // "KAITEN"
void WallFireInit(Task* task);   // "WALL FIRE"
void Fire2Init(Task* task);      // "FIRE2"
void Fire3Init(Task* task);      // "FIRE3"
void Fire4Init(Task* task);      // "FIRE4"
void SandChimneyInit(Task* task); // "CHIMNEY"
void GraveInit(Task* task);      // "GRAVE"
void PotInit(Task* task);        // "TSUBO"
void BoxInit(Task* task);        // "HAKO"
void CrateStackInit(Task* task); // "DAI"
void FlagInit(Task* task);       // "HATA"
void Flag2Init(Task* task);      // "HATA2"
void FlagStandInit(Task* task);  // "HATADAI"
void Pillar2Init(Task* task);    // "PILLAR2"
void Pillar3Init(Task* task);    // "PILLAR3"
void Pillar4Init(Task* task);    // "PILLAR4"
void SearchLightInit(Task* task); // "LIGHT"
void TorchInit(Task* task);      // "TAIMATSU"

// --- The dynamite table ---

inline constexpr int kDynamiteTableSize = 80;
// One charge: keyed by its placement entry's index (-1: free). The common
// dynamite's table is another: the desert's charges count by group. The
// register, unregister and exec carry "Sand" in their names because the
// common dynamite's functions already hold the plain ones.
struct SandDynamiteSlot {
    std::int32_t key;
    std::uint32_t group;
    float x, y, z;
};
extern SandDynamiteSlot SandDynamiteTable[kDynamiteTableSize];
// Bit 0: the table is active (it is cleared when the first charge registers).
extern std::uint32_t SandDynamiteTableFlags;
// Registers the charge of a placed task (once per placement entry); nothing
// without a placement entry or when all slots are used.
void SandDynamiteRegister(Task* task, std::uint32_t group);
void SandDynamiteUnregister(Task* task);
// 0 while the table is not active; else the used slots of the group.
int DynamiteCountByGroup(std::uint32_t group);
// Makes the table inactive (the stage's load and the tests).
void SandDynamiteTableReset();
void SandDynamiteExec(Task* task);
// The fuse spark's picture (the glow texture list of the stage's data).
inline constexpr const char* kDynamiteGlowList = "texlist_so_dynamite_glow";
// Whether the spark projected to (x, y) with 1 / depth shows: on the 640 x 480
// screen and nearer than 600.
bool DynamiteSparkShown(float x, float y, float inverseDepth);

// --- The stage quake ---

struct Stage21Quake {
    std::int32_t active;
    std::int32_t count;
    float strength;
};
extern Stage21Quake Stage21QuakeRecord;
// A quake felt at player 1: the strength falls with the distance; a running
// stronger quake is kept.
void QuakeAt(const float* point, float strength);

// --- Drawing routines ---

// out1 = p cos a + q sin a, out2 = q cos a - p sin a.
void RotateXZ(std::int32_t a, float p, float q, float* out1, float* out2);
// The search-light beam drawn at uniform scale s, dimmed.
void BeamModelDrawScaled(float s);
inline constexpr const char* kBeamModelSymbol = "stg21_light_beam";

// --- Saved state of the crate stack (two bits a crate in the placement
// entry's wide user store) ---

inline constexpr int kCrateStackMax = 8;
int CrateStackCount(float parameter3);
// Rest heights of the crates above a stack's base y: 70 above an intact
// crate, 15 above a destroyed one.
void CrateStackHeights(std::uint16_t saved, int count, float baseY, float* heights);
bool CrateDestroyed(std::uint16_t saved, int crate);

// --- Fence geometry ---

struct FenceBox {
    float centreX;
    float halfLength;
};
// The box of a fence of n segments, centred on the drawn row.
FenceBox FenceBoxOf(int n);
// The x of segment k in the fence's frame.
float FenceSegmentX(int n, int k);
int FenceSegmentCount(int n);
