// Stage 16, the canyon: its module (descriptor, load, release and the
// per-frame hook that starts the far background piece), its object list and
// the stage-wide tasks: the land culling by level, the player light near the
// wind column, the wind-column sounds and the level test the stage's objects
// share. The stage has two levels split at the height 600.0 about a wind
// column whose axis is the upright line through x = 200, z = 0.
#pragma once
#include <cstdint>

#include "src/stage_kit/sand/texture_word.h"

struct ModuleDescriptor;
struct ObjectList;
struct LightSlot;
struct Task;
struct qzVector;

extern ModuleDescriptor Stage16Descriptor;
extern const ObjectList Stage16ObjectList;
inline constexpr int kStage16ObjectRows = 85;

// The fog colour the load sets: red 50, green 50, blue 170.
inline constexpr std::uint32_t kStage16FogColour = 0x003232AAu;
// The stage's player motion: slot 86, 62 nodes, lent while the stage runs.
inline constexpr std::int16_t kStage16MotionId = 86;
inline constexpr std::int16_t kStage16MotionNodes = 62;
inline constexpr const char* kStage16MotionSymbol = "wc_motion_086";

void Stage16Prolog();
void Stage16Load();
void Stage16Free();
// The descriptor's per-frame hook: creates "Bg2Exec" once, then rests.
void Stage16Bg2Start(Task* task);
void Stage16Bg2Display(Task* task);
void Stage16SkyDisplay(Task* task);
void Stage16WindColumnDisplay(Task* task);
// The two wind columns the late display draws: the data names of the column
// object ("<name>", its mesh "<name>_mesh", the mesh's texture scroll
// "<name>_anim", its motion "<name>_motion" and shape motion
// "<name>_shape"), the height of its centre on the axis and the scroll's
// step a frame.
struct Stage16WindColumn {
    const char* name;
    float height;
    int scroll;
};
extern const Stage16WindColumn Stage16WindColumns[2];
inline constexpr std::uint32_t kStage16WindColumnFrames = 79;

// --- Levels ---

inline constexpr float kStage16LevelSplit = 600.0f;
// The land-culling band: below its floor a player sees the lower set, from
// its top (the split) up the upper one; inside he keeps the set he came with.
inline constexpr float kStage16BandFloor = 570.0f;
inline constexpr float kStage16ColumnX = 200.0f;
inline constexpr float kStage16ColumnZ = 0.0f;

// 1 when the height of `position` lies on the other side of the split from
// player 1 and, in two-player play, from player 2 too; 0 when a player shares
// its level (or when player 1 is absent).
int IsOnOtherLevel(const qzVector& position);

// The land-view code of one screen: the lower set of the level flag or the
// near-column flag, else the upper set by x.
inline constexpr std::uint32_t kStage16LowerWest = 0x0000001Eu;
inline constexpr std::uint32_t kStage16LowerEast = 0x00100000u;
std::uint32_t Stage16LandViewCode(bool lower, float x);
// The level flag after a frame: 1 (lower set) at or below the band's floor,
// 0 at or above the split, inside the band 0 when the last frame was below
// the floor, 1 when it was above the split, else `flag` kept.
int Stage16LevelFlag(int flag, float y, float lastY);
// Whether the camera of a screen sees the lower set although its player may
// stand high: camera below 550.0 and more than 40.0 from the column's axis,
// the player within 65.0 of it.
bool Stage16NearColumn(const qzVector& camera, const qzVector& player);

// Per-player culling state (the level flag, the last frame's position).
struct Stage16CullState {
    int levelFlag;
    float last[3];
};
extern Stage16CullState Stage16Cull[2];
// Player 1's height of the last frame as the light task kept it.
extern float Stage16LightLastHeight;
// The record the light task writes and copies into light slot 10 on the
// next frame; static data that keeps its last value across stage runs.
extern LightSlot Stage16PlayerLight;
inline constexpr int kStage16PlayerLightSlot = 10;

// The wind-column sound's volume for a point `d` away from the camera:
// 125 within 75.0, 0 from 400.0 on, linear (truncated) between.
int Stage16WindVolume(float d);

// Task execs.
void BgClip(Task* task);
void CalcLightForPlayer(Task* task);
void BgExec(Task* task);
