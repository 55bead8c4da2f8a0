// The canyon's two levels (stage 16 and its versus stage 41): split at the
// height 600.0 about a wind column whose axis is the upright line through
// x = 200, z = 0; the level test the canyon's objects share, and stage 16's
// level tasks (land culling, player light, wind-column sounds).
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "src/world/stage_light.h"

struct Task;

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
