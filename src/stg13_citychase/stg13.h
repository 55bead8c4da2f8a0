// Stage 13, the city chase: its module (descriptor, load, release and the
// per-frame hook), its object list, the two-player music starter, the
// background task and the stage motion rows of the data library.
#pragma once
// Stage13ObjTex, the stage's object textures, filled by the stage's load.
#include "src/stage_kit/city/city_motion_rows.h"
#include "src/stage_kit/city/city_textures.h"

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct qzMatrix;
struct qzTexList;

extern ModuleDescriptor Stage13Descriptor;
extern const ObjectList Stage13ObjectList;
inline constexpr int kStage13ObjectRows = 102;

// The module table's prolog of "stg13": installs the descriptor, nothing else.
void Stage13Prolog();
void Stage13Load();
void Stage13Free();
// The descriptor's per-frame hook: the start voice and the fall line.
void Stage13FrameHook(Task* task);

// The steps of the load and of the release, in their order (the load and
// release run them all).
struct Stage13Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage13LoadSteps = 19;
inline constexpr int kStage13FreeSteps = 10;
extern const Stage13Step Stage13LoadOrder[kStage13LoadSteps];
extern const Stage13Step Stage13FreeOrder[kStage13FreeSteps];

// Below this height (strictly) a player has fallen out of the city.
inline constexpr float kStage13FallHeight = -22195.0f;
inline constexpr int kStage13StartVoice = 1806;
inline constexpr float kStage13LandDrawDistance = 3000.0f;
inline constexpr int kStage13SoundRows = 18;

// The land table the load installed: the stage's own copy of the data
// library's header, so that the library's table is never written.
extern const void* Stage13LandInstalled;

// --- Two-player music starter "BgmStart" ---

// Play frames since the last reset (the pre-play state resets it).
extern int Stage13BgmCounter;
void Stage13BgmStartExec(Task* task);

// --- Stage motion rows ---

// The data library keeps "header_stg13" in the city's 32-bit layout
// (city_motion_rows.h). Lends its rows to the player motion table (empty
// slots only). The two-player city stage lends them too.
void LoadStage13Header();

// --- Background "BgExec" ---

inline constexpr int kStage13SceneryPieces = 5;
// Whether a scenery piece at this depth in front of the camera is drawn.
bool Stage13PieceShown(float depth);
// Whether the background is hidden on `screen` by the background-hide byte.
bool Stage13BackgroundHidden(int hide, int screen);
// The sky's texture names ("scitynbg" to "scitynbg3") and the scenery
// pieces' ("miu256_ce001", "miu32_ce003", "miu64_ce001"): the load binds them
// (the sky's to "bgtex13", the pieces' with the stage's models) and "BgExec"
// makes each current before it draws with it.
extern qzTexList Stage13SkyTexList;
extern qzTexList Stage13PieceTexList;
Task* Stage13BgStart();
void Stage13SkyDisplay(Task* task);
void Stage13SkyDisplayTranslucent(Task* task);
