// Stage 42's rival control.
#include "src/stg42_vexonvsumbrix2/control_umbrix2.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/object/o_messenger.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kSource = "control_umbrix2";
constexpr int kRival = 1;
constexpr std::uint16_t kGroundContact = kEntityOnGround | kEntityOnObject;
constexpr int kFacingLimit = 0x4FFF;

qzTexList* g_titleTex;
CameraBossInitRecord g_openingCamera;
CameraSsRecord g_battleCamera;

ControlUmbrix2Work* WorkOf(Task* task) { return static_cast<ControlUmbrix2Work*>(task->work4); }

float Random() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

void Stick(int n, std::int32_t angle, float magnitude) {
    StickAngle[n] = angle & 0xFFFF;
    StickMagnitude[n] = magnitude;
}

void PressA() { ButtonAHeld[kRival] = ButtonAPressed[kRival] = 1; }
void HoldA() { ButtonAHeld[kRival] = 1; }
void PressB() { ButtonBXHeld[kRival] = ButtonBXPressed[kRival] = 1; }

// "Stands" (entity flag bits 0-1): the bits the player layer sets while the
// body touches ground or stands on an object.
bool Stands(const EntityData* e) { return (e->flags & kGroundContact) != 0; }
bool Frozen(const PlayerWork* w) { return (w->powerUpFlags & kPowerMissed) != 0; }
bool MissRunning() { return KillZoneTask && KillZoneTask->firstChild; }
bool RivalIsLead() { return PlayerWorks[kRival]->physicsKind == 0; }
bool PlayerIsLead() { return PlayerWorks[0]->physicsKind == 0; }
float Power() { return PlayerWorks[kRival]->walkerHealth; }
bool Hurt(const PlayerWork* w) { return w->noControlTimer != 0; }

bool BothFast() {
    return PlayerWorks[0]->speed.x > PlayerWorks[0]->physics.runSpeed &&
           PlayerWorks[kRival]->speed.x > PlayerWorks[kRival]->physics.runSpeed;
}

void ScaleRivalSpeed(float factor) { PlayerWorks[kRival]->speed.x *= factor; }

bool Faces(const EntityData* p1, const EntityData* p2) {
    const auto off = static_cast<std::int16_t>(p2->rot.y - RivalYawTo(p2->pos, p1->pos));
    return std::abs(static_cast<int>(off)) <= kFacingLimit;
}

// Player 1's surface height as the player layer keeps it.
float HeightAbovePlayerFloor(const EntityData* p2) { return p2->pos.y - PlayerWorks[0]->footProbe.floorHeight; }

bool JumpCheck(const EntityData* p1, const EntityData* p2) {
    return (p1->action == 13 && Stg42RivalCanJump(p1, p2, PlayerWorks[kRival])) ||
           (p1->action >= 61 && Stg19RivalFacesPlayer(p1, p2));
}

void StartJump(ControlUmbrix2Work* w) {
    w->counter = 0;
    PressA();
    w->state = kUmbrix2Jump;
}

void StartAttackJump(ControlUmbrix2Work* w) {
    PressA();
    w->state = kUmbrix2AttackJump;
    w->counter = 0;
}

void Voice(int leadClip, int rivalClip) { RivalVoiceAfterFinished(RivalIsLead() ? leadClip : rivalClip); }

void Opening(ControlUmbrix2Work* w, const EntityData* p2) {
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 0;
    PauseBlock = 1;
    w->state = kUmbrix2Opening;
    w->limit = 360;
    if (const BossTitleDesc* d = RivalTitleDesc(PlayerWorks[kRival]->physicsKind, g_titleTex)) BossTitleCreate(nullptr, d);
    w->cameraPoint = {p2->pos.x + 12.0f, 7.0f, p2->pos.z};
    const bool lead = PlayerIsLead();
    g_openingCamera = {1.0f, lead ? 0xF000 : 0x4000, &w->cameraPoint, 180.0f, 17.0f, lead ? 0x4000 : 0x8000};
    CameraPushBossInit(&g_openingCamera, 0);
}

// The battle camera: the two-target mode between player 1 and the follow
// point, pushed over the opening's camera (released first when it is the
// camera motion's level).
void BattleCamera(ControlUmbrix2Work* w) {
    if (CameraGetTopLevel(0) == 13) CameraReleaseTop(0);
    if (!PlayerEntities[0]) return;
    g_battleCamera = {0, &PlayerEntities[0]->pos, &w->followPoint, 0.5f};
    CameraPushSS(&g_battleCamera);
}

void OpeningStep(ControlUmbrix2Work* w, const EntityData* p2) {
    w->cameraPoint = {p2->pos.x + 12.0f, 7.0f, p2->pos.z};
    const qzVector offset = {0.0f, 8.0f, 0.0f};
    PlayerSetLookAt(PlayerWorks[0], PlayerTasks[kRival], &offset, 3);
    PlayerSetLookAt(PlayerWorks[kRival], PlayerTasks[0], &offset, 3);
    if (w->counter == 120) Voice(2247, 2224);
    if (w->counter == w->limit - 20) BattleCamera(w);
    if (w->counter <= w->limit) return;
    if (!w->messageShown && RetryCount != 0) {
        w->messageShown = 1;
        const int message = (RetryCount == 1 ? 0 : RetryCount == 2 ? 1 : 2) + (PlayerIsLead() ? 3 : 0);
        const qzVector at = {0.0f, 300.0f, 0.0f};
        MsgerCreate(2, nullptr, &at, 0, message);
    }
    PlayerControlEnabled[0] = 1;
    PauseBlock = 0;
    w->counter = 0;
    w->state = kUmbrix2Cruise;
    w->limit = static_cast<std::int16_t>(180.0f + Random() * 120.0f);
}

void ChaseStep(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    if (p1->pos.x - p2->pos.x > 10.0f) {
        Stick(kRival, RivalYawTo(p2->pos, p1->pos), 1.0f);
        if (BothFast()) ScaleRivalSpeed(1.005f);
    } else {
        Stick(kRival, 0, 1.0f);
        if (p2->pos.x - p1->pos.x > 60.0f && BothFast()) ScaleRivalSpeed(Stg42RivalAheadFactor(Power(), p1->action));
    }
    if (JumpCheck(p1, p2)) {
        StartJump(w);
    } else if (Power() <= 3.0f && Stg42RivalCanAttack(p1, p2, PlayerWorks[kRival])) {
        StartAttackJump(w);
    } else if (w->counter > 60) {
        w->counter = 0;
        w->state = kUmbrix2Cruise;
        w->limit = static_cast<std::int16_t>(60.0f + Random() * 120.0f);
    }
}

void JumpStep(ControlUmbrix2Work* w, const EntityData* p2) {
    if (w->counter >= 2 && Stands(p2)) {
        w->state = kUmbrix2ChaseAgain;
        return;
    }
    HoldA();
    if (PlayerWorks[kRival]->speed.y == 0.0f && HeightAbovePlayerFloor(p2) > 30.0f) {
        w->state = kUmbrix2Rise;
        w->counter = 0;
    }
}

void RiseStep(ControlUmbrix2Work* w, const EntityData* p2) {
    if (w->counter >= 2 && Stands(p2)) {
        w->state = kUmbrix2ChaseAgain;
        return;
    }
    if (PlayerWorks[kRival]->speed.y <= 0.3f && HeightAbovePlayerFloor(p2) > 30.0f) {
        w->state = kUmbrix2Homing;
        w->counter = 0;
        PressA();
    }
}

// Between two platforms: where along its 300-unit stretch player 2 is.
float TrackFraction(float x) {
    const float v = (x - 150.0f) / 300.0f;
    return v - std::floor(v);
}

void CruiseStep(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    const float ahead = p2->pos.x - p1->pos.x;
    if (JumpCheck(p1, p2)) {
        StartJump(w);
    } else if (w->counter > w->limit) {
        w->state = kUmbrix2Chase;
        w->counter = 0;
    } else if (p2->pos.y < -4.0f && TrackFraction(p2->pos.x) >= 0.65f) {
        Stick(kRival, 0, 1.0f);
        w->counter = 0;
        PressA();
        w->state = kUmbrix2AttackJump;
    } else if (ahead > 340.0f - 20.0f * Power() && !Frozen(PlayerWorks[0]) && !MissRunning()) {
        w->counter = 0;
        w->state = kUmbrix2SpecialApproach;
        SpecialLevel[kRival][0] = 0;
        SpecialLevel[kRival][1] = 1;
        SpecialLevel[kRival][2] = 0;
        Voice(2250, 2216);
        RivalSpecialLock = 60;
    } else {
        Stick(kRival, 0, 1.0f);
        if (Power() <= 2.0f && Stg42RivalCanAttack(p1, p2, PlayerWorks[kRival])) {
            StartAttackJump(w);
        } else if (BothFast()) {
            ScaleRivalSpeed(ahead < 45.0f ? 1.007f : Stg42RivalAheadFactor(Power(), p1->action));
        }
    }
}

void AttackJumpStep(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    Stick(kRival, 0, 1.0f);
    if (w->counter >= 2 && Stands(p2)) {
        w->state = kUmbrix2Cruise;
        w->counter = 0;
        w->limit = static_cast<std::int16_t>(120.0f + Random() * 180.0f);
        return;
    }
    HoldA();
    const float up = PlayerWorks[kRival]->speed.y;
    if ((up == 0.0f && HeightAbovePlayerFloor(p2) > 30.0f) ||
        (p2->pos.y > 25.0f && Stg42RivalCanAttack(p1, p2, PlayerWorks[kRival])) || up < 0.0f)
        w->state = kUmbrix2Rise;
}

void ReturnStep(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    if (w->counter == 60 && RivalIsLead()) RivalVoiceAfterFinished(2255);
    if (w->counter < 300) {
        PlayerSetPosition(kRival, p1->pos.x + 450.0f, -800.0f, 0.0f);
    } else if (w->counter == 300) {
        const qzVector at = {p2->pos.x, 15.0f, p2->pos.z};
        RivalRingsCreate(&at.x);
        SePlayAt(8, &at.x, nullptr, 0, 0);
    } else if (w->counter >= 330) {
        // Back over the track at rest: the fall it gathered below would carry
        // it through the platform it is put over.
        PlayerSetPosition(kRival, p2->pos.x, 20.0f, 0.0f);
        PlayerWorks[kRival]->speed = {};
        w->state = kUmbrix2Chase;
        w->counter = 0;
    }
}

void SpecialApproachStep(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    if (!Stands(p2)) Stick(kRival, RivalYawTo(p2->pos, p1->pos), 0.2f);
    if (Hurt(PlayerWorks[kRival])) {
        w->state = kUmbrix2Chase;
        w->counter = 0;
        return;
    }
    if ((RivalSpecialLock > 0 && w->counter < 120) || Frozen(PlayerWorks[0]) || MissRunning()) return;
    w->counter = 0;
    w->state = kUmbrix2Special;
    PressB();
    w->limit = 180;
}

void StateStep(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    switch (w->state) {
    case kUmbrix2Wait:
        if (StageState == kStagePlay) Opening(w, p2);
        break;
    case kUmbrix2Opening:
        OpeningStep(w, p2);
        break;
    case kUmbrix2Chase:
    case kUmbrix2ChaseAgain:
        ChaseStep(w, p1, p2);
        break;
    case kUmbrix2Jump:
        JumpStep(w, p2);
        break;
    case kUmbrix2Rise:
        RiseStep(w, p2);
        break;
    case kUmbrix2Cruise:
        CruiseStep(w, p1, p2);
        break;
    case kUmbrix2AttackJump:
        AttackJumpStep(w, p1, p2);
        break;
    case kUmbrix2Homing:
        if (w->counter >= 2 && Stands(p2)) {
            w->state = kUmbrix2Chase;
            w->counter = 0;
        }
        break;
    case kUmbrix2Special:
        if (w->counter > w->limit || Hurt(PlayerWorks[kRival])) {
            w->state = kUmbrix2Chase;
            w->counter = 0;
        }
        break;
    case kUmbrix2Return:
        ReturnStep(w, p1, p2);
        break;
    case kUmbrix2SpecialApproach:
        SpecialApproachStep(w, p1, p2);
        break;
    default:
        break;
    }
}

// Lagging or fallen: the rival is taken off the track and brought back ahead.
void SendBack(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    if (w->state == kUmbrix2Return || w->state == kUmbrix2Done) return;
    if (p2->pos.y >= -50.0f && p1->pos.x - p2->pos.x <= 150.0f) return;
    // The flash stays where the rival was lost: the rival itself is held far
    // below from the next frame on.
    qzVector chest = p2->pos;
    PlayerBodyPoint(kRival, &chest);
    RivalRingsCreate(&chest.x);
    w->state = kUmbrix2Return;
    w->counter = 0;
    PlayerWorks[kRival]->speed = {};
    // Its cry only into silence: it never cuts a line.
    if (!RivalVoicesBusy()) VoicePlay(3, RivalIsLead() ? 2254 : 2230);
}

// Before play both heroes run straight down the track.
void PrePlay(ControlUmbrix2Work* w) {
    if (StageState != kStagePrePlay) {
        if (w->state == kUmbrix2Starting) w->state = kUmbrix2Chase;
        return;
    }
    if (w->state != kUmbrix2Wait && w->state != kUmbrix2Opening) {
        w->state = kUmbrix2Starting;
        return;
    }
    for (int n = 0; n < 2; ++n) {
        Stick(n, 0, 1.0f);
        PlayerWorks[n]->speed = {6.0f, 0.0f, 0.0f};
    }
}

void FollowPoint(ControlUmbrix2Work* w, const EntityData* p1, const EntityData* p2) {
    const float dx = p1->pos.x - p2->pos.x, dy = p1->pos.y - p2->pos.y, dz = p1->pos.z - p2->pos.z;
    if (dx * dx + dy * dy + dz * dz <= 80.0f * 80.0f) {
        w->followPoint = p2->pos;
        return;
    }
    const qzVector goal = {p1->pos.x + 80.0f, 0.0f, 0.0f};
    auto approach = [](float from, float to, float step) {
        return to > from + step ? from + step : to < from - step ? from - step : to;
    };
    w->followPoint = {approach(w->followPoint.x, goal.x, 8.0f), approach(w->followPoint.y, goal.y, 3.0f),
                      approach(w->followPoint.z, goal.z, 2.0f)};
}

} // namespace

Task* ControlUmbrixCreate() {
    if (!PlayerWorks[kRival] || !PlayerEntities[kRival]) return nullptr;
    Task* task = TaskCreate(0, ControlUmbrix, "ControlUmbrix");
    if (!task) return nullptr;
    auto* w = static_cast<ControlUmbrix2Work*>(MemCallocTagged(1, sizeof(ControlUmbrix2Work), kSource, 623));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    task->destructor = Stg42TitleTexRelease;
    RivalSpecialLock = 0;
    PlayerWorks[kRival]->walkerHealth = kStg42RivalPower;
    BossPowerGuageCreate(task, &PlayerWorks[kRival]->walkerHealth);
    g_titleTex = TexlistCreate(RivalTitleTexName(PlayerWorks[kRival]->physicsKind));
    return task;
}

void Stg42TitleTexRelease(Task*) {
    // A card still up draws from these pictures: it goes with them.
    if (g_titleTex && CurrentBossTitle && CurrentBossTitleTexlist == g_titleTex) {
        CurrentBossTitleTexlist = nullptr;
        TaskSetDeleted(CurrentBossTitle);
    }
    if (g_titleTex) TexlistRelease(g_titleTex);
    g_titleTex = nullptr;
}

void ControlUmbrix(Task* task) {
    if (ClockHeldByEvent || (TimeStopMask & 0x2) || StageClearGuard[0] == 1) return;
    PlayerWork* rival = PlayerWorks[kRival];
    if (!rival || !PlayerWorks[0] || !PlayerEntities[0] || !PlayerEntities[kRival]) return;
    const EntityData* p1 = PlayerEntities[0];
    const EntityData* p2 = PlayerEntities[kRival];
    ControlUmbrix2Work* w = WorkOf(task);
    if (RivalSpecialLock > 0) --RivalSpecialLock;
    if (Frozen(PlayerWorks[0]) || Frozen(rival)) {
        w->state = kUmbrix2Done;
        SpecialLevel[kRival][1] = SpecialLevel[kRival][2] = 0;
    }
    SendBack(w, p1, p2);
    PrePlay(w);
    StateStep(w, p1, p2);
    Stg42KeepRivalInside();
    FollowPoint(w, p1, p2);
    if (StageState == kStagePrePlay || StageFrameCounter == 0) {
        // A restart: the rival's power and the opening again.
        rival->walkerHealth = kStg42RivalPower;
        if (task->firstChild) TaskDelete(task->firstChild);
        *w = {};
    } else {
        ++w->counter;
    }
    float& power = rival->walkerHealth;
    if (power > 0.0f && !task->firstChild) BossPowerGuageCreate(task, &power);
    if (power <= 0.0f) PlayerSetLookAt(PlayerWorks[0], PlayerTasks[kRival], nullptr, 3);
}

int Stg42RivalCanAttack(const EntityData* player1, const EntityData* player2, const PlayerWork* rival) {
    switch (player1->action) {
    case 13:
        if (rival->walkerHealth > 2.0f) return 0;
        break;
    case 0:
    case 1:
    case 3:
    case 4:
    case 66:
    case 67:
        break;
    default:
        return 0;
    }
    if (Faces(player1, player2)) return 1;
    const float dx = player1->pos.x - player2->pos.x, dy = player1->pos.y - player2->pos.y,
                dz = player1->pos.z - player2->pos.z;
    return dx * dx + dy * dy + dz * dz < 19.0f * 19.0f ? 1 : 0;
}

int Stg42RivalCanJump(const EntityData* player1, const EntityData* player2, const PlayerWork* rival) {
    return Faces(player1, player2) || rival->speed.x < rival->physics.runSpeed ? 1 : 0;
}

float Stg42RivalAheadFactor(float power, int player1Action) {
    if (player1Action == 13) return 1.006f;
    return power < 2.0f ? 0.999f : power < 3.0f ? 0.985f : power < 4.0f ? 0.972f : 0.96f;
}

void Stg42KeepRivalInside() {
    const EntityData* p2 = PlayerEntities[kRival];
    if (!p2 || std::fabs(p2->pos.z) < 50.0f) return;
    PlayerSetPosition(kRival, p2->pos.x, p2->pos.y, p2->pos.z < 0.0f ? -50.0f : 50.0f);
}
