// Stage 34, the first stage of the final base: its module record, object
// list, load and release, the opening drop without control, the machine hum,
// the two hints, and the music change on the drop into the lower half.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage34Descriptor;
extern const ObjectList Stage34ObjectList;
inline constexpr int kStage34ObjectRows = 83;

// The module table's prolog of "stg34": installs the descriptor.
void Stage34Prolog();
void Stage34Load();
void Stage34Free();
// The first hook frame: the collision tasks, the stage music, the first hint;
// then Stage34HookExec becomes the hook task's exec.
void Stage34Hook(Task* task);
void Stage34HookExec(Task* task);
void Stage34RegisterMotions();
void Stage34Release();

// The stage's motion rows: 200 and 202, 62 nodes each, ended by id -1.
extern StageMotionRow Stage34MotionRows[3];

// --- The music change ---

// Below this z the music switch task starts; below the second it stops the
// music and waits for the landing on the lower floor.
inline constexpr float kStage34SwitchZ = -3400.0f;
inline constexpr float kStage34DropZ = -3500.0f;
inline constexpr float kStage34LowerFloorY = -785.0f;
// The switch's task while it lives; done once the new track has started
// (never made again).
struct Stage34MusicSwitch {
    Task* task;
    bool done;
};
extern Stage34MusicSwitch Stage34MusicSwitchState;
// The switch task's exec: its spare word holds the input-off flag, its mode
// byte the state (0 waiting for the drop, 1 falling without music).
void Stage34MusicSwitchExec(Task* task);

// The hint flags the hooks share: `CcMessageShown` (stage_kit/final_base/cc_hints.h).
inline constexpr int kStage34FirstHint = 21;
inline constexpr int kStage34SecondHint = 22;

// --- The hum ---

inline constexpr int kStage34HumNear = 0x13;
inline constexpr int kStage34HumFar = 0x15;
// The volume of the far hum at play frame `frame`: one swell every 480
// frames between -10 and 30.
int Stage34HumSwell(std::uint32_t frame);

// --- The opening drop ---

// "InputColi": a small box on the first floor that keeps player 1 without
// control until the lead hero touches it. Null when it cannot be made.
Task* Stage34InputColiCreate();
void Stage34InputColiExec(Task* task);
