// Stage 24, the engine room: its module record, object list, load and
// release, the per-frame hook that applies the updrafts to the players, and
// the object-set manager that keeps the engine core alive near the players
// and plays the story voice hints.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct WindResult;

extern ModuleDescriptor Stage24Descriptor;
extern const ObjectList Stage24ObjectList;
inline constexpr int kStage24ObjectRows = 93;

// The module table's prolog of "stg24": installs the descriptor.
void Stage24Prolog();
void Stage24Load();
void Stage24Free();
void Stage24Hook(Task* task);
void Stage24RegisterMotions();
void Stage24ReleaseShared();

// The updraft flags of a wind sample, read by the hook for each player.
inline constexpr std::uint32_t kStage24WindPush = 0x2;  // moved by the wind vector
inline constexpr std::uint32_t kStage24WindLift = 0x4;  // held up against gravity
inline constexpr std::uint32_t kStage24WindLost = 0x8;  // blown out: a miss
// What the hook does to player n for a wind sample.
void Stage24ApplyWind(int n, const WindResult* wind);

// The object-set manager "ObjSetManExec" and its slot.
extern Task* Stage24ObjSetMan;
void Stage24ObjSetManExec(Task* task);
void Stage24ObjSetManDestroy(Task* task);
// The engine core the manager keeps while a player is within its radius.
inline constexpr float kStage24CoreX = -5.7805f;
inline constexpr float kStage24CoreY = -1786.0f;
inline constexpr float kStage24CoreZ = -9150.0f;
inline constexpr float kStage24CoreRadius = 1500.0f;
// The story voices: the counter starts at the core's ledge and plays the
// first clip on its first frame, the second 239 frames later.
inline constexpr int kStage24VoiceFirst = 205;
inline constexpr int kStage24VoiceSecond = 206;
inline constexpr int kStage24VoiceSecondFrame = 240;
inline constexpr int kStage24VoiceCounterEnd = 10000;

// The stage's motion rows: motion 86 of 33 nodes, ended by id -1.
extern StageMotionRow Stage24MotionRows[2];
