// Stage 17, the city streets: its module (descriptor, load and release, the
// per-frame fall line), its object list and the background task with the
// sky about the camera.
#pragma once
// Stage17ObjTex, the stage's object textures, filled by the stage's load.
#include "src/stage_kit/city/city_textures.h"

#include <array>
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage17Descriptor;
extern const ObjectList Stage17ObjectList;
inline constexpr int kStage17ObjectRows = 85;

// The module table's prolog of "stg17": installs the descriptor, nothing else.
void Stage17Prolog();
void Stage17Load();
void Stage17Free();
// The descriptor's per-frame hook: a player below the fall line is missed,
// unless a miss is already running.
void Stage17FallCheck(Task* task);
inline constexpr float kStage17FallLine = -260.0f;

inline constexpr int kStage17SoundRows = 17;
inline constexpr int kStage17KillZones = 10;
// The first three kill zones take every character; the other seven carry
// the land layer's flag 0x04000000 as well.
inline constexpr int kStage17PlainKillZones = 3;
inline constexpr std::uint32_t kStage17KillZoneFlags = 0x0003FFFFu;
inline constexpr std::uint32_t kStage17KillZoneFlagsMarked = 0x0403FFFFu;

// The stage motion rows come with the stage's data: "header_stg17" in the
// data library, in the city's 32-bit row layout. The rows lent by the last
// load (null when the data has none).
const StageMotionRow* Stage17MotionRows();

// --- Background "BgExec" ---

Task* Stage17BgStart();
void Stage17SkyDisplay(Task* task);
void Stage17BgDestroy(Task* task);
// The background task of the running load (null when none).
extern Task* Stage17BgTask;
inline constexpr float kStage17SkyDepth = -886.5248f;
// The sky's texture-name list ("mission_nbg", "shcitynbg2", "st1_nbg2"),
// bound to the sky table's archive at load and current while the sky draws.
extern qzTexList Stage17SkyTexList;

// --- The model-binding table ---

// 41 groups of model texture lists, ended by null: the common effects'
// lists first, then the 40 model kinds of the stage's own objects, looked
// up in the stage's data at each load. The stage table's load binds them by
// name; its release clears them.
inline constexpr int kStage17ModelGroups = 41;
inline constexpr int kStage17OwnModelGroups = kStage17ModelGroups - 1;
inline constexpr int kStage17GroupListsMax = 3;
extern const std::array<qzTexList* const*, kStage17ModelGroups + 1> Stage17ModelGroups;
// The name of list `list` of group `group` (1 to 40), null past its last.
const char* Stage17ModelGroupName(int group, int list);
// Fills the 40 own groups from the stage's data; a missing list is left out.
void Stage17ModelGroupsGather();
// Empties the 40 own groups.
void Stage17ModelGroupsForget();
