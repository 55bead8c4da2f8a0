// The emblem-get module "EMBLEMGET": when the save record's emblem count has
// changed, a spinning emblem with sparkles over black while the counter beside
// it rolls from the last count shown to the new one; then, for each reward the
// save layer's unlock check found, a congratulations sequence of message
// windows, with fanfare and ribbons for the larger rewards.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct Task;

// The module table row's prolog: installs the descriptor "EMBLEM_G".
void EmblemGetProlog();
extern ModuleDescriptor EmblemGetDescriptor;

void EmblemGetLoad();
void EmblemGetFree();
// 0 stay, 1 done (next game mode 2), -2 abort after a soft reset.
int EmblemGetHook();

// 1 while the emblem task or the congratulations task runs.
extern std::int32_t EmblemGetRunning;
// The emblem task's frame counter, its motion frame and the sparkle angle.
extern std::int32_t EmblemGetFrame;
extern float EmblemGetMotionFrame;
extern std::int32_t EmblemGetSparkleAngle;

inline constexpr int kEmblemMotionFrames = 120;
inline constexpr int kEmblemEndFrame = kEmblemMotionFrames + 300;
inline constexpr int kEmblemSoundFrame = kEmblemMotionFrames + 60;
inline constexpr int kEmblemCountSound = 0x8006;
inline constexpr int kEmblemSparkleStep = 0x38E;

// Starts the emblem task "getEmblemExec" (camera, "eGet", running flag). The
// pet world calls it too, inside its own frame.
void getEmblemExec();
// Starts the congratulations task "execCong" for the game state's rewards.
void execCong();

void EmblemTaskExec(Task* task);
void EmblemTaskDisplay(Task* task);
void CongExec(Task* task);
void CongDisplay(Task* task);

// What the emblem screen shows on a frame of its counter.
enum EmblemFade : std::int32_t { kEmblemNoFade = 0, kEmblemFadeIn = 1, kEmblemFadeOut = 2 };
struct EmblemFramePlan {
    std::int32_t count;  // the count drawn; -1 none
    std::int32_t fade;   // an EmblemFade
    bool sound;          // the count sound starts
    bool sparkle;        // one sparkle is spawned
};
EmblemFramePlan EmblemFramePlanOf(int frame, int lastCount, int newCount);

// The digit cells of `count`, hundreds first: 3 from 100, 2 from 10, else 1.
int EmblemCountCells(int count, int cells[3]);
inline constexpr float kEmblemCountX = 350.0f;
inline constexpr float kEmblemCountY = 250.0f;
inline constexpr float kEmblemCountStep = 44.0f;

// A row of the reward table: the message ids shown in turn and whether the
// fanfare and the ribbons go with them.
struct EmblemRewardRow {
    const std::int32_t* messages;
    std::int32_t count;
    std::int32_t fanfare;
};
inline constexpr int kEmblemRewardRows = 20;
inline constexpr int kEmblemRewardSlots = 4;
// The row of a reward kind; null for 0, negative kinds and kinds past the
// table, each of which ends the reward list.
const EmblemRewardRow* EmblemRewardRowOf(int kind);

// The congratulations task's work.
struct CongWork {
    std::int32_t step;
    std::int32_t reward;   // 0 to 3
    std::int32_t message;  // within the reward's row
    std::int32_t timer;
    std::int32_t ribbon;   // +3 a frame
    std::int32_t spare[7];
};
static_assert(sizeof(CongWork) == 48);
CongWork* CongWorkOf(Task* task);
inline constexpr int kCongMessageFrames = 300;
inline constexpr float kCongPanelY = 240.0f;
// Whether the ribbons are drawn for a row with this fanfare flag: not in the
// pet garden while its key has not been found.
bool CongRibbonsShown(int fanfare);
// The x of the two ribbon sprites for a ribbon offset.
float CongRibbonX(int ribbon, int which);
