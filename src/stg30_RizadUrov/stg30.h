// Stage 30, the space run: its module record, object list, load and release,
// the background task "BgExec" (animated land, miss flames, meteor falls, the
// burst zone and its fog blend) and the values its objects share.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage30Descriptor;
extern const ObjectList Stage30ObjectList;
inline constexpr int kStage30ObjectRows = 87;

// The module table's prolog of "stg30": installs the descriptor.
void Stage30Prolog();
void Stage30Load();
void Stage30Free();
void Stage30RegisterMotions();
void Stage30Release();

// The fog records of the load: 0 fog A, 1 fog B, else the empty record
// (far 100000, no fog).
struct FogRecord;
FogRecord* Stage30FogRecord(int which);

// The stage's motion rows: motion 86 of 62 nodes, ended by id -1.
extern StageMotionRow Stage30MotionRows[2];

// --- Background task ---

// Live bursts ("ObjectBurst"): raised by their set-up, lowered by their
// destructor; the zone throws no new one while 15 live.
extern std::int32_t Stage30LiveBursts;
inline constexpr int kStage30BurstLimit = 15;
// The background task while it lives.
extern Task* Stage30BgTask;

// The burst zone: point A, point B and its region (y and z below).
inline constexpr qzVector kStage30BurstA = {2532.0f, -21343.0f, 11232.0f};
inline constexpr qzVector kStage30BurstB = {2532.0f, -26571.0f, 8211.0f};
inline constexpr float kStage30BurstRegionY = -21022.0f;
inline constexpr float kStage30BurstRegionZ = 11350.0f;
inline constexpr float kStage30BurstStartRadius = 400.0f;
inline constexpr float kStage30BurstLineRadius = 500.0f;
inline constexpr int kStage30BurstCooldown = 80;
inline constexpr int kStage30BurstIntensityMax = 30;

// "BgExec": level 1, entity data; entity byte 3 = burst intensity, spare
// word = burst cooldown. Null when it cannot be made.
Task* Stage30BgStart();
void Stage30BgExec(Task* task);
void Stage30BgDisplay(Task* task);
void Stage30BgDisplayLate(Task* task);
void Stage30BgDestroy(Task* task);
// One frame of the burst zone for player 1 (step 4 of the exec).
void Stage30BurstZone(Task* task);
// One frame of the UV scroll and colour pulse of the animated land rows;
// a stage data set without the rows or their count is logged and skipped.
void Stage30UvAnimate(std::uint32_t frame);
