// Stage 32, the treasure hunt on the meteor herd: its module record, object
// list, load and release, the per-frame hook (upper and lower land switched by
// player 1's height, meteor falls past the camera, fire balls thrown at the
// land) and the background task "BgExec".
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct LandTable;
struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage32Descriptor;
extern const ObjectList Stage32ObjectList;
inline constexpr int kStage32ObjectRows = 93;

// The module table's prolog of "stg32": installs the descriptor.
void Stage32Prolog();
void Stage32Load();
void Stage32Free();
void Stage32Hook(Task* task);
void Stage32RegisterMotions();
void Stage32Release();

// The stage's motion rows: motion 86 of 62 nodes, ended by id -1.
extern StageMotionRow Stage32MotionRows[2];
// The stage objects' texture list while the stage is loaded.
extern qzTexList* Stage32ObjectTextures;

// Live meteor falls and live fire balls; the hook starts no fall while 4
// live and no probe fire ball while 3 live.
extern std::int32_t Stage32LiveMeteorFalls;
extern std::int32_t Stage32LiveFireBalls;
inline constexpr int kStage32MeteorFallLimit = 4;
inline constexpr int kStage32FireBallLimit = 3;

// --- The per-frame hook's steps ---

// The height that parts the upper land from the lower, and the half width of
// the central column where nothing switched is solid below it.
inline constexpr float kStage32LevelHeight = 200.0f;
inline constexpr float kStage32ColumnHalf = 100.0f;
// Land entries whose flags carry these bits are switched by level.
inline constexpr std::uint32_t kStage32SwitchedFlags = 0x60000000u;

// Whether a switched entry whose centre lies at `centreY` is solid for a
// player at `player`.
bool Stage32LevelSolid(const qzVector& player, float centreY);
// Sets or clears the solid bit of each switched entry of `land` for a player
// at `player`. A null table is skipped.
void Stage32LevelSwitch(LandTable* land, const qzVector& player);
// The stage land as installed: the stage's own copy of the data library's
// table and entries, which the level switch writes (the library is only
// read). Null while the stage is not loaded or its land is missing.
extern LandTable* Stage32Land;
// Makes the copy of `table` (header and entries) that Stage32Land points
// at, freeing an earlier one; null for a null table or when the entries
// cannot be copied.
LandTable* Stage32LandCopy(const LandTable* table);
void Stage32LandCopyFree();
// One meteor fall about camera 0 when the count allows and r < 0.1.
Task* Stage32MeteorFall();
// The probe fire ball and the land fire ball of one frame (one-player play):
// the fire ball thrown, or null.
Task* Stage32ProbeFireBall();
Task* Stage32LandFireBall(const LandTable* land);
// The start point of a fire ball thrown at `target`.
qzVector Stage32ThrowStart(const qzVector& target);
// Throws a fire ball at `target`: starts high above it and ends 20 short of
// it; `now` sets its impact-now flag. Null when it cannot be made.
Task* Stage32ThrowFireBall(const qzVector& target, bool now);

// "ObjectMeteoFall_stg32": a small meteor falling past the camera.
void ObjectMeteoFall_stg32(Task* task);
void MeteoFallMove(Task* task);
void MeteoFallDisplay(Task* task);
void MeteoFallDestroy(Task* task);
// The flame colour of a meteor fall at `age` of `life` frames.
std::uint32_t Stage32MeteoFallColour(int age, int life);

// --- Background task ---

extern Task* Stage32BgTask;
// "BgExec": level 1, entity data. Null when it cannot be made.
Task* Stage32BgStart();
void Stage32BgExec(Task* task);
void Stage32BgDisplay(Task* task);
void Stage32BgDisplayLate(Task* task);
void Stage32BgDestroy(Task* task);
// The entry of the 13 flip textures shown at `frame`: each stays two frames.
inline constexpr int Stage32TaniFrame(std::uint32_t frame) { return static_cast<int>((frame / 2u) % 13u); }
