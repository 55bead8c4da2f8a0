// Version 2 of the walker rival control (stage 29): the rival chases, fights
// back when low, circles, closes in, side-steps, charges, arms its second and
// third specials and runs to the far edge of the round arena; player 1 is
// kept on the floor and the rival inside the circle.
#include "src/stage_kit/walker_rival/walker_rival.h"

#include "port/sound/adx.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"
#include "src/stage_kit/rival/rival_battle.h"

#include <cmath>

namespace {

// Plays the walker in player slot 1 through a longer state machine in which health decides how it
// fights. ControlKWalker2 steps the special lock, handles a downed rival, runs one state's step,
// and then clamps player 1 to the floor and the arena circle. Specials take two stages: ArmSpecial
// raises a level and starts the lock, and the special's state presses the button once the lock has
// run out. The work's point follows the rival after the intro, and the battle camera holds a
// pointer to it.
constexpr int kRival = 1;

CameraBossInitRecord g_introCamera;
CameraBossRecord g_battleCamera;

KWalkerWork* WorkOf(Task* task) { return static_cast<KWalkerWork*>(task->work4); }

bool Fox() { return PlayerWorks[kRival]->characterId == kCharKitsoWalker; }
float Health() { return PlayerWorks[kRival]->walkerHealth; }
std::uint16_t Invulnerable() { return PlayerEntities[kRival]->counter; }
int RivalAction() { return PlayerEntities[kRival]->action; }

void Enter(KWalkerWork* w, std::int8_t state) {
    w->count = 0;
    w->state = state;
}

// Duration is the base plus a random share of the spread: 60 and 180 with a draw of 0.5 give 150
// frames.
void EnterFor(KWalkerWork* w, std::int8_t state, float base, float spread) {
    Enter(w, state);
    w->duration = static_cast<std::int16_t>(base + spread * RivalRandom());
}

// Clears all three levels before raising the chosen one, so a special armed earlier is dropped.
// Duration is left as it was; a caller that needs one sets it afterwards.
void ArmSpecial(KWalkerWork* w, std::int8_t state, int which) {
    w->count = 0;
    w->state = state;
    SpecialLevel[kRival][0] = 0;
    SpecialLevel[kRival][1] = which == 2 ? 1 : 0;
    SpecialLevel[kRival][2] = which == 3 ? 1 : 0;
    RivalVoiceInterrupt(Fox() ? 2274 : 2083);
    RivalSpecialLock = 60;
}

void AimAtPlayer(const EntityData* p1, const EntityData* p2) {
    if (KWalker2FacesTarget(p1, p2))
        RivalAim(p2, p1->pos, 1.0f);
    else
        RivalTurnToward(p1, p2);
}

void Intro(KWalkerWork* w, const EntityData* p2) {
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 0;
    PauseBlock = 1;
    w->state = kKWalker2Intro;
    // The count runs on from the waiting state, so these frames are measured from the last reset.
    w->duration = 480;
    const int kind = PlayerWorks[kRival]->physicsKind;
    if (const BossTitleDesc* d = KWalkerTitleDesc(kind, 2, KWalkerTitleTex(kind))) BossTitleCreate(nullptr, d);
    w->point = {p2->pos.x, -36.0f, p2->pos.z};
    // Half a turn from the rival's yaw, wrapped to 16 bits: 0x2000 gives 0xA000.
    g_introCamera = {1.0f, static_cast<std::int32_t>((p2->rot.y - 0x8000) & 0xFFFF), &w->point, 160.0f, 13.0f, 0x6000};
    CameraPushBossInit(&g_introCamera, 0);
}

void IntroStep(KWalkerWork* w) {
    if (w->count > w->duration) {
        if (!w->once) {
            w->once = 1;
            if (RetryCount != 0) {
                const qzVector at = {15.0f, 250.0f, -20.0f};
                MsgerCreate(2, nullptr, &at, 0, RivalHintMessage(PlayerWorks[0]->characterId == kCharGorvakWalker));
            }
        }
        PlayerControlEnabled[0] = 1;
        PauseBlock = 0;
        EnterFor(w, kKWalker2Ready, 240.0f, 120.0f);
        // The intro camera has to be released before the battle camera is pushed, since the
        // release takes the top one.
        CameraReleaseTop(0);
        g_battleCamera = {};
        // Points into the work, so the camera follows the rival as ControlKWalker2 moves the
        // point, with no change to this record.
        g_battleCamera.boss = &w->point;
        g_battleCamera.distance = 50.0f;
        g_battleCamera.height = 50.0f;
        g_battleCamera.adjust = 10;
        g_battleCamera.collision = 1;
        g_battleCamera.autoFlag = 0;
        g_battleCamera.weight = 0.5f;
        g_battleCamera.lift = 20.0f;
        CameraPushBossPoint(0, &g_battleCamera);
    } else if (w->count == 120) {
        VoicePlay(2, PlayerWorks[kRival]->physicsKind == kCharKitsoWalker ? 2270 : 2079);
    }
}

void ChaseStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    // The step goes on after this switch. The cleared count makes the press test below due at
    // once, and a later branch can still replace the new state.
    if (Health() < 6.0f) Enter(w, kKWalker2FightBack);
    AimAtPlayer(p1, p2);
    if (KWalker2InRange(p1, p2)) {
        EnterFor(w, kKWalker2CloseIn, 60.0f, 180.0f);
        return;
    }
    if ((w->count & 0x1F) == 0 && RivalRandom() < 0.8f) {
        RivalPressAction();
        return;
    }
    // The chase is held for 120 frames unless a hit has made the rival invulnerable, which brings
    // the decision forward.
    if (w->count <= 120 && Invulnerable() == 0) return;
    if (RivalThreatened() && Invulnerable() == 0) {
        EnterFor(w, kKWalker2SideStep, 120.0f, 360.0f);
        return;
    }
    // At health 9 or more only 0 and 1 can come up, so no special is armed: a draw of 0.6 gives 1.
    // Below that the same draw gives 2, and both 2 and 3 arm the second special. The tests that
    // follow can override the draw; at health 8 or less the special is certain unless an action or
    // the lock rules it out.
    int c = static_cast<int>(RivalRandom() * (Health() >= 9.0f ? 2.0f : 4.0f));
    if (RivalAction() == 64)
        c = 0;
    else if (RivalSpecialLock > 0 || RivalAction() == 65)
        c = 1;
    else if (Health() <= 8.0f)
        c = 2;
    if (c == 0) {
        EnterFor(w, kKWalker2Circle, 120.0f, 300.0f);
    } else if (c == 1) {
        if (Fox() && Invulnerable() > 0) {
            Enter(w, kKWalker2Charge);
            w->duration = 120;
        } else {
            EnterFor(w, kKWalker2CloseIn, 120.0f, 120.0f);
        }
    } else {
        ArmSpecial(w, kKWalker2Special2, 2);
    }
}

void FightBackStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    // As in ChaseStep, the rest of the step still runs after the switch.
    if (Health() >= 6.0f) Enter(w, kKWalker2Chase);
    AimAtPlayer(p1, p2);
    // Unlike the chase there is no chance involved: a press comes every 32 frames, and that frame
    // makes no other decision.
    if ((w->count & 0x1F) == 0) {
        RivalPressAction();
        return;
    }
    if (w->count <= 60 && Invulnerable() == 0) return;
    if (RivalThreatened() && Invulnerable() == 0) {
        EnterFor(w, kKWalker2SideStep, 60.0f, 180.0f);
        return;
    }
    // 0 fights on without a special, 1 arms the second, and 2 goes for the third or the far edge.
    // At health 4 against a player at 4 the result is 2; at health 2 it is 2 with Invulnerable()
    // at 70 but 1 at 65.
    int choice;
    if (RivalSpecialLock > 0 || RivalAction() == 64 || RivalAction() == 65)
        choice = 0;
    else if (Health() > 3.0f && PlayerWorks[0]->walkerHealth < 5.0f)
        choice = 2;
    else
        choice = Invulnerable() > 65 ? 2 : 1;
    if (choice == 0) {
        if (RivalThreatened() && Invulnerable() == 0)
            EnterFor(w, kKWalker2SideStep, 180.0f, 60.0f);
        else
            EnterFor(w, kKWalker2CloseIn, 60.0f, 60.0f);
    } else if (choice == 1) {
        ArmSpecial(w, kKWalker2Special2, 2);
    } else if (KWalker2NearCentre(p2)) {
        // ArmSpecial must come first because it sets the state, which is then replaced: the rival
        // runs for the edge with the second special already armed.
        ArmSpecial(w, kKWalker2Special2, 2);
        w->duration = 240;
        w->state = kKWalker2FarEdge;
    } else {
        ArmSpecial(w, kKWalker2Special3, 3);
    }
}

void CloseInStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    const std::int32_t toward = RivalYawTo(p2->pos, p1->pos);
    // In action 65 the rival steers through AngleApproach at full stick; otherwise it points
    // straight at the player and creeps at 0.2.
    if (RivalAction() == 65)
        RivalStick(AngleApproach(toward, 0x800, p2->rot.y), 1.0f);
    else
        RivalStick(toward, 0.2f);
    if (Invulnerable() == 0 && !(p2->flags & 0x200) && RivalAction() != 65 &&
        (RivalThreatened() || KWalker2FacingTight(p1, p2))) {
        EnterFor(w, kKWalker2SideStep, 60.0f, 180.0f);
    } else if ((w->count & 0xF) == 0) {
        RivalPressAction();
    } else if (w->count > w->duration) {
        Enter(w, kKWalker2Chase);
    }
}

void SideStepStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    // A hit ends the side-step early. At health 6 or less, with at least 60 left on
    // Invulnerable(), the rival uses that time to arm the third special.
    if (w->count <= w->duration && Invulnerable() == 0) {
        RivalSideStep(p1, p2, 1.0f);
    } else if (Health() <= 6.0f && Invulnerable() >= 60) {
        ArmSpecial(w, kKWalker2Special3, 3);
    } else {
        Enter(w, kKWalker2Chase);
    }
}

void FarEdgeStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    if (w->count <= w->duration) {
        // The direction from player 1 through the centre, carried on to the rim, gives the point
        // farthest from the player. If the player is 30 and 40 units off the centre, h is 50 and
        // the edge lies at -0.6 and -0.8 of the radius.
        float dx = kKWalker2Centre.x - p1->pos.x, dz = kKWalker2Centre.z - p1->pos.z;
        const float h = std::sqrt(dx * dx + dz * dz);
        // With player 1 exactly on the centre there is no direction; the zeros stay and the aim
        // point is the centre itself.
        if (h > 0.0f) {
            dx /= h;
            dz /= h;
        }
        const qzVector edge = {kKWalker2Centre.x + kKWalker2Radius * dx, kKWalker2Centre.y,
                               kKWalker2Centre.z + kKWalker2Radius * dz};
        RivalAim(p2, edge, 1.0f);
    } else if (KWalker2NearCentre(p2)) {
        Enter(w, kKWalker2FightBack);
    } else {
        ArmSpecial(w, kKWalker2Special3, 3);
    }
}

void StateStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    switch (w->state) {
    case kKWalker2Wait:
        if (StageState == kStagePlay) Intro(w, p2);
        break;
    case kKWalker2Intro: IntroStep(w); break;
    case kKWalker2Chase: ChaseStep(w, p1, p2); break;
    case kKWalker2FightBack: FightBackStep(w, p1, p2); break;
    case kKWalker2Circle:
        if (KWalker2InRange(p1, p2)) {
            EnterFor(w, kKWalker2CloseIn, 120.0f, 240.0f);
        } else if (w->count > w->duration) {
            Enter(w, kKWalker2Chase);
        } else {
            const std::int32_t a = static_cast<std::int32_t>(StageFrameCounter * 256u);
            // The aim point laps player 1 at 70 units once every 256 frames.
            RivalAim(p2, {p1->pos.x + 70.0f * qzSinAng(a), p1->pos.y, p1->pos.z + 70.0f * qzCosAng(a)}, 1.0f);
        }
        break;
    case kKWalker2CloseIn: CloseInStep(w, p1, p2); break;
    case kKWalker2SideStep: SideStepStep(w, p1, p2); break;
    case kKWalker2Ready:
        if (RivalThreatened())
            EnterFor(w, kKWalker2SideStep, 120.0f, 360.0f);
        else if (w->count > 120)
            Enter(w, kKWalker2Chase);
        break;
    case kKWalker2Charge:
        RivalAim(p2, p1->pos, 0.4f);
        if (Invulnerable() == 0)
            Enter(w, kKWalker2FightBack);
        else if ((w->count & 7) == 0)
            RivalPressAction();
        break;
    case kKWalker2Special2:
        RivalSideStep(p1, p2, 1.0f);
        // The level has gone back to 0 while the rival is hurt, so there is nothing left to set
        // off and it returns to the chase.
        if (Invulnerable() > 0 && SpecialLevel[kRival][1] == 0) {
            Enter(w, kKWalker2Chase);
        } else if (RivalSpecialLock == 0) {
            EnterFor(w, kKWalker2SideStep, 180.0f, 180.0f);
            RivalPressAction(); // the walker sets the special off
        }
        break;
    case kKWalker2Special3:
        // Full stick on one frame in four and 0.2 on the others, so the rival keeps facing the
        // player while it moves in slowly.
        RivalAim(p2, p1->pos, (StageFrameCounter & 3) == 0 ? 1.0f : 0.2f);
        if (Invulnerable() > 0 && SpecialLevel[kRival][2] == 0) {
            Enter(w, kKWalker2Chase);
        } else if (RivalSpecialLock == 0) {
            Enter(w, kKWalker2CloseIn);
            // Set after Enter, which does not touch duration, because CloseInStep times itself by
            // it.
            w->duration = 240;
            RivalPressAction();
        }
        break;
    case kKWalker2FarEdge: FarEdgeStep(w, p1, p2); break;
    default: break;
    }
}

} // namespace

Task* ControlKWalker2Create() {
    Task* task = KWalkerControlCreate(ControlKWalker2, "control_kwalker2", 1168);
    if (task) task->display = NullTaskFunc;
    return task;
}

void ControlKWalker2(Task* task) {
    if (ClockHeldByEvent == 1 || (TimeStopMask & 0x2) || StageClearGuard[0] == 1) return;
    PlayerWork* rival = PlayerWorks[kRival];
    const EntityData* p1 = PlayerEntities[0];
    const EntityData* p2 = PlayerEntities[kRival];
    if (!rival || !PlayerWorks[0] || !p1 || !p2) return;
    KWalkerWork* w = WorkOf(task);
    // Stepped before the state, so the special states see this frame's lock value.
    RivalSpecialLockStep();
    // The down state has no case in StateStep, so a beaten rival gives no input. When health
    // returns it goes to ready with the count still running, so a count already past 120 starts
    // the chase at once.
    if (rival->walkerHealth <= 0.0f)
        w->state = kKWalker2Down;
    else if (w->state == kKWalker2Down)
        w->state = kKWalker2Ready;
    StateStep(w, p1, p2);
    KWalker2FloorClampP1();
    KWalker2ArenaCircleClamp();
    // Resets on the stage's first frame, and also when the stage is back before play while the
    // rival is past its waiting state.
    if (StageFrameCounter == 0 || (StageState == kStagePrePlay && w->state != kKWalker2Wait)) {
        // The cast relies on the rival's player work having the layout of WalkerWork.
        WalkerResetHealth(reinterpret_cast<WalkerWork*>(rival));
        if (task->firstChild) TaskDelete(task->firstChild);
        w->state = 0;
        w->once = 0;
        w->count = 0;
    } else {
        ++w->count;
    }
    w->gauge = rival->walkerHealth * 0.5f;
    if (rival->walkerHealth > 0.0f && !task->firstChild) BossPowerGuageCreate(task, &w->gauge);
    // During the wait and the intro the point is left alone, because the intro camera looks at the
    // fixed spot that Intro stored there.
    if (w->state != kKWalker2Wait && w->state != kKWalker2Intro)
        w->point = {p2->pos.x, p2->pos.y + 18.0f, p2->pos.z};
}
