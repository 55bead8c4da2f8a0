// Stage 19's rival control.
#include "src/stg19_vexonvsumbrix/control_umbrix.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/object/o_messenger.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"

#include <cmath>

namespace {

// Plays player 2 by writing the stick and A-button entries of slot 1. ControlUmbrixStg19Create
// needs that player loaded already; it hangs a zeroed work and the title textures on a task. Each
// run of ControlUmbrix_stg19 lets StateStep call the step for w->state, then holds the rival
// inside the arena, handles a restart and keeps the gauge. Steps time themselves with frame, which
// is raised after StateStep and restarted by Attack, by the end of the opening and by a restart,
// but not by every state change.
constexpr const char* kSource = "control_umbrix";
constexpr int kRival = 1;
const qzVector kCentre = {0.0f, -45.0f, 0.0f};
constexpr float kArenaRadius = 130.0f;
constexpr float kArenaKeep = 129.0f;
constexpr std::uint16_t kGroundContact = kEntityOnGround | kEntityOnObject;

qzTexList* g_titleTex;
CameraBossInitRecord g_introCamera;

ControlUmbrixStg19Work* WorkOf(Task* task) { return static_cast<ControlUmbrixStg19Work*>(task->work4); }

float Random() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

// In frames: 240 plus a random share of 120, so a Random of 0.5 gives 300.
std::int16_t RunDuration() { return static_cast<std::int16_t>(240.0f + 120.0f * Random()); }

// Angles are 16-bit turns, 0x10000 being a full circle; the mask folds negative ones, so -0x4000
// is stored as 0xC000.
void Stick(std::int32_t angle, float magnitude) {
    StickAngle[kRival] = angle & 0xFFFF;
    StickMagnitude[kRival] = magnitude;
}

void PressJump() {
    ButtonAHeld[kRival] = 1;
    ButtonAPressed[kRival] = 1;
}

bool InAir(const EntityData* e) { return !(e->flags & kGroundContact); }

// Player 1 shields itself with bits 0-1 of its power-up word (the barriers):
// the rival then stops steering at it.
bool PlayerShielded(const PlayerWork* w) { return (w->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier)) != 0; }

// Either test is enough: while player 1's action number is 61 or higher, facing it is all that is
// asked.
bool AttackCheck(const EntityData* p1, const EntityData* p2) {
    return Stg19RivalCanAttack(p1, p2) || (p1->action >= 61 && Stg19RivalFacesPlayer(p1, p2));
}

// Restarting frame matters to JumpStep, which lets the rival stand on the ground only while frame
// is below 2.
void Attack(ControlUmbrixStg19Work* w) {
    w->frame = 0;
    PressJump();
    w->state = kUmbrixJump;
}

void Intro(ControlUmbrixStg19Work* w) {
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 0;
    PauseBlock = 1;
    w->state = kUmbrixIntro;
    w->duration = 360;
    if (const BossTitleDesc* d = RivalTitleDesc(PlayerWorks[kRival]->physicsKind, g_titleTex))
        BossTitleCreate(nullptr, d);
    const EntityData* p2 = PlayerEntities[kRival];
    // The camera record keeps the address of w->start, so the target lives in the task's work and
    // not on the stack. Its height is -38, 7 above the platform's -45.
    w->start = {p2->pos.x, -45.0f + 7.0f, p2->pos.z};
    // Adding 0xF000 under the 16-bit mask turns the yaw back by 0x1000, 22.5 degrees: a rot.y of
    // 0x1000 gives 0.
    g_introCamera = {1.0f, static_cast<std::int32_t>((p2->rot.y + 0xF000) & 0xFFFF), &w->start, 140.0f, 10.0f, 0x4000};
    CameraPushBossInit(&g_introCamera, 0);
}

void IntroStep(ControlUmbrixStg19Work* w) {
    if (w->frame == 120) VoicePlay(3, PlayerWorks[kRival]->physicsKind == 0 ? 2236 : 2212);
    if (w->frame <= 360) return;
    if (!w->hintGiven && RetryCount != 0) {
        w->hintGiven = 1;
        // Messages 0 to 2 go with the first, second and later retries, and physicsKind 1 adds 3: a
        // third retry then shows 5. A restart leaves hintGiven set, so one task gives one hint.
        const int message = (RetryCount == 1 ? 0 : RetryCount == 2 ? 1 : 2) + (PlayerWorks[0]->physicsKind == 1 ? 3 : 0);
        MsgerCreate(0, nullptr, nullptr, 0, message);
    }
    PlayerControlEnabled[0] = 1;
    PauseBlock = 0;
    w->frame = 0;
    w->state = kUmbrixRun;
    w->duration = RunDuration();
    // The top camera is released only if it sits at level 13, so one pushed at another level
    // stays.
    if (CameraGetTopLevel(0) == 13) CameraReleaseTop(0);
}

// Serves both chase states. Beyond 60 frames without an attack it presses jump and draws the next
// state: below 0.2 the jump, otherwise circling. The frame count runs on through this change, so
// RunStep compares its duration with a count already past 60.
void ChaseStep(ControlUmbrixStg19Work* w, const EntityData* p1, const EntityData* p2) {
    if (!PlayerShielded(PlayerWorks[0])) Stick(RivalYawTo(p2->pos, p1->pos), 1.0f);
    if (AttackCheck(p1, p2)) {
        Attack(w);
        return;
    }
    if (w->frame <= 60) return;
    PressJump();
    if (Random() >= 0.2f) {
        w->state = kUmbrixRun;
        w->duration = RunDuration();
    } else {
        w->state = kUmbrixJump;
    }
}

// True at the moment of no vertical speed, more than 30 above the floor under player 1: with that
// floor at -45 the rival must be higher than -15.
bool HighAbovePlayer(const PlayerWork* rival, const EntityData* p2) {
    return rival->speed.y == 0.0f && p2->pos.y - PlayerWorks[0]->footProbe.floorHeight > 30.0f;
}

void JumpStep(ControlUmbrixStg19Work* w, const EntityData* p2) {
    // After Attack the next run sees frame 1, which leaves the rival one run to get off the ground
    // before standing counts as landed. A stays held in the air.
    if (w->frame < 2 || InAir(p2)) {
        ButtonAHeld[kRival] = 1;
        if (HighAbovePlayer(PlayerWorks[kRival], p2)) w->state = kUmbrixSecondJump;
        return;
    }
    w->state = kUmbrixChaseAgain;
}

void SecondJumpStep(ControlUmbrixStg19Work* w, const EntityData* p2) {
    if (InAir(p2)) {
        // The press comes one run after JumpStep changed state, and only if the rival is still
        // high with no vertical speed.
        if (HighAbovePlayer(PlayerWorks[kRival], p2)) {
            PressJump();
            w->state = kUmbrixFall;
        }
        return;
    }
    w->state = kUmbrixChaseAgain;
}

void RunStep(ControlUmbrixStg19Work* w, const EntityData* p1, const EntityData* p2) {
    if (AttackCheck(p1, p2)) {
        Attack(w);
        return;
    }
    if (w->frame > w->duration) {
        w->state = kUmbrixChase;
        return;
    }
    // Circle player 1 once every 256 frames, 35 from it.
    const float a = static_cast<float>((w->frame * 256) & 0xFFFF) * (6.2831855f / 65536.0f);
    // Frame 64 gives 64 * 256 = 16384, a quarter turn, so the aim lies 35 along +z from player 1.
    const qzVector aim = {p1->pos.x + 35.0f * std::cos(a), p1->pos.y, p1->pos.z + 35.0f * std::sin(a)};
    Stick(RivalYawTo(p2->pos, aim), 1.0f);
}

void StateStep(ControlUmbrixStg19Work* w) {
    const EntityData* p1 = PlayerEntities[0];
    const EntityData* p2 = PlayerEntities[kRival];
    switch (w->state) {
    case kUmbrixWait:
        if (StageState == kStagePlay) Intro(w);
        break;
    case kUmbrixIntro:
        IntroStep(w);
        break;
    case kUmbrixChase:
    case kUmbrixChaseAgain:
        ChaseStep(w, p1, p2);
        break;
    case kUmbrixJump:
        JumpStep(w, p2);
        break;
    case kUmbrixSecondJump:
        SecondJumpStep(w, p2);
        break;
    case kUmbrixRun:
        RunStep(w, p1, p2);
        break;
    case kUmbrixFall:
        // Fall waits for the ground; Recover then attacks when it can, or chases once frame
        // exceeds 60.
        if (w->frame > 2 && !InAir(p2)) w->state = kUmbrixRecover;
        break;
    case kUmbrixRecover:
        if (AttackCheck(p1, p2))
            Attack(w);
        else if (w->frame > 60)
            w->state = kUmbrixChase;
        break;
    default:
        break;
    }
}

void GaugeKeep(Task* task) {
    float& power = PlayerWorks[kRival]->walkerHealth;
    // The gauge is expected to be the task's first child. After a restart has deleted it, this
    // makes a new one that reads the power through its address.
    if (power > 0.0f && !task->firstChild) BossPowerGuageCreate(task, &power);
    if (power <= 0.0f) PlayerSetLookAt(PlayerWorks[0], PlayerTasks[kRival], nullptr, 3);
}

} // namespace

Task* ControlUmbrixStg19Create() {
    if (!PlayerWorks[kRival] || !PlayerEntities[kRival]) return nullptr;
    Task* task = TaskCreate(0, ControlUmbrix_stg19, "ControlUmbrix_stg19");
    if (!task) return nullptr;
    auto* w = static_cast<ControlUmbrixStg19Work*>(MemCallocTagged(1, sizeof(ControlUmbrixStg19Work), kSource, 606));
    if (!w) {
        // The destructor is not set yet, so this deletion does not pass through
        // Stg19TitleTexRelease.
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    task->destructor = Stg19TitleTexRelease;
    PlayerWorks[kRival]->walkerHealth = kStg19RivalPower;
    BossPowerGuageCreate(task, &PlayerWorks[kRival]->walkerHealth);
    g_titleTex = TexlistCreate(RivalTitleTexName(PlayerWorks[kRival]->physicsKind));
    return task;
}

void Stg19TitleTexRelease(Task*) {
    // A card still up draws from these pictures: it goes with them.
    if (g_titleTex && CurrentBossTitle && CurrentBossTitleTexlist == g_titleTex) {
        CurrentBossTitleTexlist = nullptr;
        TaskSetDeleted(CurrentBossTitle);
    }
    if (g_titleTex) TexlistRelease(g_titleTex);
    g_titleTex = nullptr;
}

void ControlUmbrix_stg19(Task* task) {
    if (ClockHeldByEvent || (TimeStopMask & 0x2) || StageClearGuard[0]) return;
    PlayerWork* rival = PlayerWorks[kRival];
    if (!rival || !PlayerWorks[0] || !PlayerEntities[0] || !PlayerEntities[kRival]) return;
    ControlUmbrixStg19Work* w = WorkOf(task);
    // Set before StateStep, so a miss by either player stops the steering in the same run.
    // StateStep has no case for this state; the restart below leads out of it.
    if ((PlayerWorks[0]->powerUpFlags | rival->powerUpFlags) & kPowerMissed) w->state = kUmbrixDone;
    StateStep(w);
    Stg19KeepRivalInside();
    // Wait and Intro are left out of the pre-play test because the opening is still ahead or
    // running there. As this follows StateStep, the reset overrides whatever state the step chose.
    if (StageFrameCounter == 0 || (StageState == kStagePrePlay && w->state != kUmbrixWait && w->state != kUmbrixIntro)) {
        // A restart: the rival's power and the opening again.
        rival->walkerHealth = kStg19RivalPower;
        if (task->firstChild) TaskDelete(task->firstChild);
        w->state = 0;
        w->frame = 0;
        w->duration = 0;
    } else {
        ++w->frame;
    }
    GaugeKeep(task);
}

int Stg19KeepRivalInside() {
    const EntityData* p2 = PlayerEntities[kRival];
    if (!p2) return 0;
    const float dx = p2->pos.x - kCentre.x, dy = p2->pos.y - kCentre.y, dz = p2->pos.z - kCentre.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) >= kArenaRadius) {
        // The distance is measured from the centre, the pull-back from the
        // world's origin: on purpose, as the arena was tuned with it.
        const float y = p2->pos.y > -45.0f ? p2->pos.y : -45.0f;
        // At (130, -45, 0) the length is about 137.6, so x becomes 130 * 129 / 137.6, about 121.9,
        // while y is kept. The length cannot be 0, as the origin is only 45 from the centre.
        const float length = std::sqrt(p2->pos.x * p2->pos.x + y * y + p2->pos.z * p2->pos.z);
        PlayerSetPosition(kRival, p2->pos.x * kArenaKeep / length, y, p2->pos.z * kArenaKeep / length);
        return 1;
    }
    if (p2->pos.y < -45.0f) PlayerSetPosition(kRival, p2->pos.x, -45.0f, p2->pos.z);
    return 0;
}
