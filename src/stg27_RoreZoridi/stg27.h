// Stage 27, the dark colony: its module record, object list, load and
// release, and the stage light level that explosions and flashes raise and
// the per-frame hook turns into the blend between the stage's two fogs.
#pragma once
#include <cstdint>

struct FogRecord;
struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct qzVector;

extern ModuleDescriptor Stage27Descriptor;
extern const ObjectList Stage27ObjectList;
inline constexpr int kStage27ObjectRows = 80;

// The module table's prolog of "stg27": installs the descriptor.
void Stage27Prolog();
void Stage27Load();
void Stage27Free();
void Stage27Hook(Task* task);
void Stage27RegisterMotions();
void Stage27ReleaseShared();

// The stage motion: one row, motion id 86 of 33 nodes, ended by id -1.
inline constexpr std::int16_t kStage27MotionId = 86;
inline constexpr std::int16_t kStage27MotionNodes = 33;
extern StageMotionRow Stage27MotionRows[2];

// --- The stage light level ---
// The level itself (`Stage27LightState`) is in stage_kit/final_base/lc_light.h.

inline constexpr float kStage27LevelMax = 2.0f;
inline constexpr float kStage27Ease = 0.38f;
inline constexpr float kStage27Decay = 0.9f;
inline constexpr float kStage27DecayLit = 0.96f; // while a light bomb lives
inline constexpr float kStage27PerBlast = 0.8f;
// A flash lights the stage by 0.1 x size, scaled down linearly to nothing at
// this distance from camera 1.
inline constexpr float kStage27FlashReach = 400.0f;

// The fog blend factor for a smoothed level s: the sine of s quarter turns
// up to 0.9, and a gentle slope above it.
float Stage27FogFactor(float smooth);
// The two fog records: A ("stg27_fog.bin") for the lit stage, B
// ("stg27_fogB.bin") for the dark one.
FogRecord* Stage27Fog(int n);

// The light-flash hook of explosions and flashes: brightens the stage when
// near camera 1, and makes or feeds a light bomb above size 1.0.
void Stage27LightFlash(const qzVector* point, const qzVector* velocity, float size, float extra);
// A light bomb of this stage: the shared step, its task deleted by the task
// system once spent.
void Stage27LightBombExec(Task* task);
