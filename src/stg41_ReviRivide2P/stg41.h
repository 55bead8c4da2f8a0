// Stage 41, the two-player emerald hunt in the canyon (twin of stage 16): its
// module record, object list, load and release, and its background tasks
// (the view masks by each player's level, the ambience about the wind column,
// the players' light near the column, the far scenery).
#pragma once
#include <cstdint>

#include "src/world/stage_light.h"

struct EntityData;
struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage41Descriptor;
extern const ObjectList Stage41ObjectList;
inline constexpr int kStage41ObjectRows = 85;

void Stage41Prolog();
void Stage41Load();
void Stage41Free();
// The per-frame hook: starts the far scenery once.
void Stage41Start(Task* task);

// --- "BgClip" ---

// A player's band state (1 low, 0 high) after a frame at height y whose last
// height was lastY: low at or below 570, high at or above 600, inside the
// band high when he came from below 570, low when he came from above 600,
// else unchanged.
int Stage41BandState(int state, float y, float lastY);
// The view mask of a player's screen for his band state and x.
std::uint32_t Stage41ViewMask(int state, float x);
void Stage41BgClipExec(Task* task);

// --- "BgExec": the ambience ---

// The height the column's sound sits at: player 2's when he is at least as
// near to the column's axis as player 1, else player 1's. A missing player
// is passed over (stage 41 can run with one player); false without players.
bool Stage41AmbientHeight(const EntityData* p1, const EntityData* p2, float* height);
// The volume of a sound at camera distance d: 125 within 75, 0 from 400 on,
// truncated linear between.
int Stage41CameraVolume(float d);
void Stage41AmbientSoundExec(Task* task);

// --- "CalcLightForPlayer" ---

// The light a player at (x, y, z) below 600 gets: direction from (200, 600,
// 0), ambient and colour by his nearness f to the column's axis.
LightSlot Stage41PlayerLight(float x, float y, float z);
// The records as the stage starts them (player 1 reddish, player 2 bluish,
// colour kept as the one-frame values 0-255).
extern LightSlot Stage41PlayerLights[2];
void Stage41PlayerLightExec(Task* task);

void Stage41FarSceneryDisplay(Task* task);
