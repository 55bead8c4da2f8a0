// The boss common layer: the work every boss task carries, the power gauge in
// the top right of the screen, and the hint messenger placed after a retry.
// The title card is in boss_title.h.
//
// The pause words the bosses test, under this program's names: ClockStopped
// (time stop: bosses and battle tasks stand still), StageFrozen (object
// freeze: effects stand still) and ClockHeldByEvent (a mini event plays: a
// boss only advances its motion).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>

#include <cstdint>
#include <vector>

struct Task;
struct MoveWork;
struct MotionCtrl;

// Attached to a boss task as its work 4.
struct BossWork {
    std::int32_t own0, own1; // the boss's own
    MoveWork* move;          // the same block as the task's work 2, or null
    MotionCtrl* motion;      // zeroed; each boss initialises it with its motion table
    void* extra;             // a zeroed block of the boss's own size, or null
    std::int32_t own2, own3; // the boss's own
    qzVector point;          // set by BossWorkSetPoint
    float power;             // the bosses that keep their power here give the gauge its address
};

BossWork* BossWorkCreate(Task* task, int withMove);
BossWork* BossWorkCreateWithMove(Task* task);
void* BossWorkAllocExtra(BossWork* work, std::size_t size);
// The typed form: an extra block of the boss's own record.
template <typename T> T* BossWorkAllocExtra(BossWork* work) {
    return static_cast<T*>(BossWorkAllocExtra(work, sizeof(T)));
}
void BossWorkFree(Task* task);
void BossWorkSetPoint(const qzVector* offset, const qzVector* position, BossWork* work);

// The gauge's state (its task's work 4).
struct BossPowerGuageWork {
    std::uint8_t mode; // kGuageWait .. kGuageClose
    std::uint16_t count;
    const float* power;
    float shown; // bar length in screen units, 32 a unit of power
    float fillStep;
    float drainStep;
    float maximum;
};
enum : std::uint8_t { kGuageWait = 0, kGuageFill = 1, kGuageFollow = 2, kGuageClose = 3 };
inline constexpr float kGuageUnitsPerPower = 32.0f;

// "boss_pwguage_tex": each boss module loads it by name and releases it.
// Its pictures: the bar, the frame's caps and pieces, the label's five pieces
// and one the gauge does not draw.
extern struct qzTexList BossPowerGuageTexlist;
inline constexpr int kBossGuagePictures = 12;
inline constexpr const char* kBossGuageNames[kBossGuagePictures] = {
    "hyoji_hpbar",        "hyoji_hpbar_f0",     "hyoji_hpbar_f1",     "hyoji_hpbar_f2",
    "hyoji_hpbar_f3",     "hyoji_hpbar_f4",     "hyoji_hpbar_enemy0", "hyoji_hpbar_enemy1",
    "hyoji_hpbar_enemy2", "hyoji_hpbar_enemy3", "hyoji_hpbar_enemy4", "hyoji_hpbar_f5"};

Task* BossPowerGuageCreate(Task* parent, const float* power);
void BossPowerGuageExec(Task* task);
void BossPowerGuageDisplay(Task* task);

// One 16-wide sprite of the gauge as the display lays it out: its left edge
// relative to its anchor is given by centreX (8 for the frame, 0 for the fill).
struct BossGuagePiece {
    float x, y;
    float width, height;
    float centreX, centreY;
    int texture;
    int attr;
    float priority;
    bool red; // fill pieces only: the colour (1, 1, 0, 0) rather than (1, 0, 0, 1)
};
// The right end of the gauge for the window's aspect: 582 on 4:3.
float BossPowerGuageBaseX(float windowWidth, float windowHeight);
// Every piece the display draws for this state, in drawing order.
void BossPowerGuageLayout(const BossPowerGuageWork& w, float x0, std::vector<BossGuagePiece>& out);

// After a retry: a messenger beside the player with hint min(n, retries) - 1.
Task* BossHintCreate(int n, int player, Task* owner);
