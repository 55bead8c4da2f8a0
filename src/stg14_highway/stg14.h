// Stage 14, the highway: its module (descriptor, load and release), its
// object list, the two-player music starter and the background task with
// the sky and the highway's ambient sound.
#pragma once
// Stage14ObjTex, the stage's object textures, filled by the stage's load.
#include "src/stage_kit/city/city_textures.h"

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage14Descriptor;
extern const ObjectList Stage14ObjectList;
inline constexpr int kStage14ObjectRows = 92;

// The module table's prolog of "stg14": installs the descriptor, nothing else.
void Stage14Prolog();
void Stage14Load();
void Stage14Free();

inline constexpr int kStage14SoundRows = 9;
inline constexpr int kStage14KillZones = 16;
// Every kill zone of the highway kills every character.
inline constexpr std::uint32_t kStage14KillZoneFlags = 0x0003FFFFu;
// The stage sound of the highway's ambience.
inline constexpr int kStage14AmbientSound = 7;
inline constexpr float kStage14AmbientChance = 0.05f;
inline constexpr float kStage14AmbientSpread = 530.0f;
// The two-player start pose frame that starts the music.
inline constexpr int kStage14BgmPoseFrame = 30;

// The stage motion rows come with the stage's data: "header_stg14" in the
// data library, in the city's 32-bit row layout. The rows lent by the last
// load (null when the data has none).
const StageMotionRow* Stage14MotionRows();

// --- Two-player music starter "BgmStart" ---
void Stage14BgmStartExec(Task* task);

// --- Background "BgExec" ---

// Whether the sky is hidden on `screen` by the split-screen layout `layout`.
bool Stage14SkyHidden(int layout, int screen);
// The ambient sound of one frame: with a draw below the chance, played at a
// random point about the chosen player. Returns whether it played.
bool Stage14AmbientFrame();
Task* Stage14BgStart();
void Stage14BgExec(Task* task);
void Stage14SkyDisplay(Task* task);
void Stage14BgDestroy(Task* task);
// The background task of the running load (null when none).
extern Task* Stage14BgTask;
// The sky's texture-name list: "shcitynbg", "shcitynbg2", "st1_nbg2".
extern qzTexList Stage14SkyTexList;
