// The stage frame's tables of the stages 03 to 11 and 49: one table per
// column, each indexed by the stage's place in kFrameStages. A stage's load
// and release are its rows of the step tables, run in row order by the frame
// (stage_module_frame.cpp); the other columns give the names, numbers and
// choices those steps use, so a stage's module adds only what is its own.
#pragma once
#include <cstdint>
#include <span>

struct StageMotionRow;

inline constexpr int kFrameStageCount = 10;
inline constexpr int kFrameStages[kFrameStageCount] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 49};
// The place of a stage number in the columns; -1 for a stage without a row.
int StageFrameIndex(int stage);

// --- Load steps ---

enum StageLoadStepId : std::uint8_t {
    kLoadBgmStart = 1,   // two-player only, once
    kLoadLand,           // the land table installed
    kLoadLandMap,        // the land value map
    kLoadTextures,       // land texture lists, the texture tables
    kLoadPlacement,      // placement files and the object list
    kLoadCameras,
    kLoadParticles,      // the particle core, once
    kLoadLights,         // default records (part kLightsFileOnly: none), then the light file
    kLoadMusic,          // by the music columns and the play mode
    kLoadClipRange,
    kLoadPaths,
    kLoadBackground,     // the stage's "BgExec" (stage 49: "FogExec" first)
    kLoadFootsteps,      // as a child of the background task
    kLoadKillZones,
    kLoadMotions,
    kLoadHooks,          // the stage's hook set, each into an empty slot
    kLoadSplashTextures,
    kLoadFog,            // one file and the fog task, or two files without it
    kLoadFogOff,
    kLoadObjectLights,
    kLoadWater,          // "MuddyExec", the water manager, the debris once
    kLoadMessages,       // the parts named (kMessages...), in the order mh, bh, eh
    kLoadPlayerEffects,  // per player, once: "SmokeExec" (and splash), or the splash alone
    kLoadCallbacks,
    kLoadSwitchesClear,
    kLoadSoundBank,
    kLoadTail,           // the stage's own tasks (part: stage 08's radar or the rest)
};
inline constexpr int kLoadStepCount = kLoadTail + 1;

// Parts of a step, where a stage runs only some of it.
inline constexpr std::uint8_t kLightsFileOnly = 1;
inline constexpr std::uint8_t kMessagesMh = 1, kMessagesBh = 2, kMessagesEh = 4;
inline constexpr std::uint8_t kEffectsSplashOnly = 1;
inline constexpr std::uint8_t kTailRadar = 1, kTailRest = 2;

struct StageLoadRow {
    std::uint8_t step;
    std::uint8_t part; // 0: the whole step
};

// --- Release steps ---

enum StageReleaseStepId : std::uint8_t {
    kFreeFogSet,          // stage 04: the renderer's fog cleared, then fog off
    kFreeBombFlash,       // the bomb-flash hook cleared
    kFreeRadar,           // radar record and particle layer back to their defaults
    kFreeHintBox,
    kFreeMessages,
    kFreeHunt,            // part kHuntFile: the hint file; kHuntTables: the hunt's tables
    kFreeWater,           // part kWaterDebris / kWaterManager
    kFreeLandMap,
    kFreeObjectLights,
    kFreeFog,             // fog reset, then fog off
    kFreeHooks,           // part: a mask of hook slots, 0 the whole set
    kFreeSplashTextures,
    kFreePlayerTasks,     // the per-player tasks of the tail
    kFreeParticles,
    kFreeTextures,
    kFreeSetObject,
    kFreePlacement,
    kFreeLand,            // the land manager task
    kFreeMotions,
    kFreeStageEnd,        // stage 09's fog colour, stage 11's billboard flag
};
inline constexpr int kReleaseStepCount = kFreeStageEnd + 1;
inline constexpr std::uint16_t kHuntFile = 1, kHuntTables = 2;
inline constexpr std::uint16_t kWaterDebris = 1, kWaterManager = 2;

struct StageReleaseRow {
    std::uint8_t step;
    std::uint16_t part; // 0: the whole step
};

// --- Stage hooks ---

enum StageHookSlot : std::uint8_t {
    kHookRingLoss,
    kHookDigDust,
    kHookItemPanel,
    kHookEmeraldPiece,
    kHookEmeraldSign,
    kHookItemBoxBurst,
    kHookSkull,
    kHookWaterRipple,
    kHookFlash,
    kHookWaterSplash,
    kHookJetFlame,
    kHookGlowDraw,
};
inline constexpr int kHookSlotCount = 12;
constexpr std::uint16_t HookBit(StageHookSlot slot) { return static_cast<std::uint16_t>(1u << slot); }
extern const char* const kHookSlotNames[kHookSlotCount];

// --- Per-frame hooks ---

enum StagePerFrameHook : std::uint8_t {
    kFrameHookNone,      // the empty function
    kFrameHookFogStarter,
    kFrameHookAmbience,  // stage 04's continuous ambient sound
    kFrameHookManager05, // stage 05's object manager
    kFrameHookFogColour, // stage 09's fog colour
    kFrameHookManager08, // stage 08's switches, voices and fall check
};

// --- The columns ---

extern const std::span<const StageLoadRow> kStageLoadOrder[kFrameStageCount];
extern const std::span<const StageReleaseRow> kStageReleaseOrder[kFrameStageCount];

extern const char* const kStageLandTable[kFrameStageCount];       // "objLandTable0003" ...
extern const char* const kStageLandMapPicture[kFrameStageCount];  // null: no land map
extern const std::span<const char* const> kStageObjectTextures[kFrameStageCount]; // named rows, land slot not counted
extern const std::span<const char* const> kStageLandTextureLists[kFrameStageCount];
extern const char* const kStageBackgroundList[kFrameStageCount];  // null: no background table
extern const int kStageObjectListRows[kFrameStageCount];
extern const char* const kStageMusic[kFrameStageCount];
extern const char* const kStageMusicTwoPlayer[kFrameStageCount];   // the starter's track
extern const char* const kStageMusicOutsideStory[kFrameStageCount]; // null: the same track
extern const bool kStageMusicByStarter[kFrameStageCount];          // two-player music from "BgmStart"
// The starter's moment: the frame of the start pose's second phase; -1: when
// the pose countdown reaches 198.
extern const int kStageStartPoseFrame[kFrameStageCount];
extern const char* const kStageLightFile[kFrameStageCount];
extern const float kStageLightAmbient[kFrameStageCount][2];        // default records' ambient levels
extern const char* const kStageFogFile[kFrameStageCount];
extern const char* const kStageFogFileB[kFrameStageCount];         // null: one file with the fog task
extern const char* const kStageMessagesMh[kFrameStageCount];
extern const char* const kStageMessagesBh[kFrameStageCount];
extern const char* const kStageMessagesEh[kFrameStageCount];
extern const int kStageEmeraldCount[kFrameStageCount];             // hunt candidates; 0: no hunt
extern const char* const kStageSoundBank[kFrameStageCount];
// The data's kill-zone rows that the kill-zone step reads; null: the
// stage's own list (stages 05 and 06) or no kill-zone step (07 and 49).
extern const char* const kStageKillZones[kFrameStageCount];
extern const int kStageBackgroundLevel[kFrameStageCount];
extern const bool kStageKeepsBackground[kFrameStageCount];
extern const std::uint16_t kStageHookSet[kFrameStageCount];
extern const StagePerFrameHook kStageFrameHook[kFrameStageCount];
// The tail's per-player task parameter: one player, two players; 0: none.
extern const int kStagePlayerTaskParameter[kFrameStageCount][2];
extern StageMotionRow* const kStageMotionRows[kFrameStageCount]; // null: from kStageMotionSymbol
extern const char* const kStageMotionSymbol[kFrameStageCount];

// Stage 08's two-player land split height.
inline constexpr float kStage08SplitHeight = -210.0f;
