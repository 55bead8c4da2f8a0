// Version 1 of the walker rival control (stage 20): the rival chases, circles,
// closes in with a taunt, evades, pauses, and the fox's walker charges when it
// is hurt and low; the rival is held in the yard's box.
#include "src/stage_kit/walker_rival/walker_rival.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_messenger.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"

namespace {

// Plays the walker in player slot 1 through a state machine. Each frame ControlKWalker runs one
// state's step, clamps the arena, and then either resets the fight or advances the count that the
// steps time themselves by. The steps read positions, health and threats, and answer with stick
// and button input through the shared Rival functions. The Fox() test picks between two sets of
// timings and chances throughout.
constexpr int kRival = 1;

CameraBossInitRecord g_introCamera;

KWalkerWork* WorkOf(Task* task) { return static_cast<KWalkerWork*>(task->work4); }

bool Fox() { return PlayerWorks[kRival]->characterId == kCharKitsoWalker; }
float Health() { return PlayerWorks[kRival]->walkerHealth; }
std::uint16_t Invulnerable() { return PlayerEntities[kRival]->counter; }
bool FoxLow() { return Fox() && Health() < 5.0f; }

// Leaves duration alone. The count is advanced after the step in the same frame, so a new state
// first sees 1 and a test such as (count & 7) == 0 first passes at 8.
void Enter(KWalkerWork* w, std::int8_t state) {
    w->count = 0;
    w->state = state;
}

void StartChase(KWalkerWork* w) {
    Enter(w, kKWalkerChase);
    // With a draw of 0.5 the fox chases for 510 frames and the other walker for 240.
    w->duration = static_cast<std::int16_t>(Fox() ? 300.0f + 420.0f * RivalRandom() : 180.0f + 120.0f * RivalRandom());
}

void StartCircle(KWalkerWork* w) {
    Enter(w, kKWalkerCircle);
    w->duration = static_cast<std::int16_t>(Fox() ? 60.0f + 180.0f * RivalRandom() : 240.0f + 240.0f * RivalRandom());
}

void StartEvade(KWalkerWork* w) {
    Enter(w, kKWalkerEvade);
    w->duration = static_cast<std::int16_t>(Fox() ? 60.0f + 120.0f * RivalRandom() : 180.0f + 180.0f * RivalRandom());
}

void StartTaunt(KWalkerWork* w) {
    Enter(w, kKWalkerTaunt);
    // The state is entered either way; a running wait only keeps the voice line from being
    // repeated.
    if (w->voiceWait > 0) return;
    // The close-range line when the rival's first context action is its own.
    const bool close = PlayerWorks[kRival]->contextActions[0] == (Fox() ? 62 : 61);
    RivalVoiceInterrupt(Fox() ? (close ? 2262 : 2263) : (close ? 2070 : 2071));
    w->voiceWait = 480;
}

// The chase's fire: the fox's walker every 32 frames at 0.8, the villain's
// every 64 at the given chance.
bool Fire(const KWalkerWork* w, float villainChance) {
    // The count is tested first, so a random number is drawn only on the frames when a shot is
    // due.
    if (Fox()) return (w->count & 0x1F) == 0 && RivalRandom() < 0.8f;
    return (w->count & 0x3F) == 0 && RivalRandom() < villainChance;
}

void Intro(KWalkerWork* w, const EntityData* p2) {
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 0;
    PauseBlock = 1;
    w->state = kKWalkerIntro;
    // The count is not cleared here, so the 360 frames run from the last reset in ControlKWalker.
    w->duration = 360;
    const int kind = PlayerWorks[kRival]->physicsKind;
    if (const BossTitleDesc* d = KWalkerTitleDesc(kind, 1, KWalkerTitleTex(kind))) BossTitleCreate(nullptr, d);
    w->point = {p2->pos.x, -156.0f, p2->pos.z};
    // The angle is the rival's yaw plus 0x1000, wrapped to 16 bits: yaw 0x1000 gives 0x2000. The
    // record keeps a pointer to w->point, so the work must outlive the camera.
    g_introCamera = {1.0f, static_cast<std::int32_t>((p2->rot.y - 0xF000) & 0xFFFF), &w->point, 100.0f, 13.0f, 0x6000};
    CameraPushBossInit(&g_introCamera, 0);
}

void IntroStep(KWalkerWork* w) {
    if (w->count > w->duration) {
        if (!w->once) {
            w->once = 1;
            if (RetryCount != 0) {
                const qzVector at = {15.0f, 130.0f, -20.0f};
                MsgerCreate(2, nullptr, &at, 0, RivalHintMessage(PlayerWorks[0]->characterId == kCharGorvakWalker));
            }
        }
        // Only player 1 gets control back; slot 1 stays disabled.
        PlayerControlEnabled[0] = 1;
        PauseBlock = 0;
        w->count = 0;
        w->state = kKWalkerPause;
        w->duration = static_cast<std::int16_t>(240.0f + 120.0f * RivalRandom());
        CameraReleaseTop(0);
    } else if (w->count == 120) {
        VoicePlay(2, PlayerWorks[kRival]->physicsKind == kCharKitsoWalker ? 2259 : 2067);
        w->voiceWait = 180;
    }
}

void ChaseStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    // Steering comes before the decisions, so the rival still moves on a frame that changes its
    // state.
    if (KWalkerFacesTarget(p1, p2))
        RivalAim(p2, p1->pos, Fox() ? 1.0f : 0.7f);
    else
        RivalTurnToward(p1, p2);
    if (Fox() && Invulnerable() > 0 && Health() < 5.0f) {
        Enter(w, kKWalkerCharge);
        return;
    }
    if (KWalkerInRange(p1, p2)) {
        StartTaunt(w);
        return;
    }
    if (Fire(w, 0.5f)) {
        RivalPressAction();
        return;
    }
    if (w->count <= w->duration) return;
    // With even draws and no threat, circling takes 20 percent. The fox then splits the rest into
    // 8 percent pause and 72 percent taunt, the other walker into 40 and 40.
    if (RivalThreatened()) {
        StartEvade(w);
    } else if (RivalRandom() < 0.2f) {
        StartCircle(w);
    } else if (Fox()) {
        if (RivalRandom() > 0.9f)
            Enter(w, kKWalkerPause);
        else
            StartTaunt(w);
    } else {
        if (RivalRandom() < 0.5f)
            Enter(w, kKWalkerPause);
        else
            StartTaunt(w);
    }
}

void CircleStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    if (KWalkerInRange(p1, p2)) {
        StartTaunt(w);
    } else if (FoxLow()) {
        Enter(w, kKWalkerCharge);
    } else if (w->count > w->duration) {
        StartChase(w);
    } else {
        // The aim point goes round player 1 at 90 units, 256 angle units a frame, so one lap takes
        // 256 frames.
        const std::int32_t a = static_cast<std::int32_t>(StageFrameCounter * 256u);
        const qzVector at = {p1->pos.x + 90.0f * qzSinAng(a), p1->pos.y, p1->pos.z + 90.0f * qzCosAng(a)};
        RivalAim(p2, at, Fox() ? 1.0f : 0.7f);
    }
}

void TauntStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    if (PlayerWorks[0]->prevEntityFlags & 3) RivalAim(p2, p1->pos, 0.2f);
    // Inside the range a threat does not break the taunt; the rival stands its ground there.
    if (!KWalkerInRange(p1, p2) && RivalThreatened()) {
        StartEvade(w);
    } else if (Fire(w, 0.4f)) {
        RivalPressAction();
        // Clearing the count restarts the 64 frame limit, so the rival stays in this state as long
        // as its shots keep coming.
        w->count = 0;
    } else if (w->count > 64) {
        StartCircle(w);
    }
}

void EvadeStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    if (w->count > w->duration) {
        StartChase(w);
    } else if (FoxLow()) {
        Enter(w, kKWalkerCharge);
    } else if (Fox() && KWalkerInRange(p1, p2)) {
        StartChase(w);
    } else {
        // Swings between 0.3 and 0.9 over 64 frames, which makes the other walker's side-steps
        // uneven; the fox uses the full stick.
        const float m = Fox() ? 1.0f : 0.6f + 0.3f * qzSinAng(static_cast<std::int32_t>(StageFrameCounter * 1024u));
        RivalSideStep(p1, p2, m);
    }
}

void ChargeStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    RivalAim(p2, p1->pos, 1.0f);
    // The charge lasts only as long as Invulnerable() is above zero, with a press every eighth
    // frame.
    if (Invulnerable() > 0) {
        if ((w->count & 7) == 0) {
            RivalPressAction();
            w->count = 0;
        }
    } else {
        // If the fox is still low and out of range, CircleStep sends it back to the charge on the
        // next frame.
        StartCircle(w);
    }
}

void StateStep(KWalkerWork* w, const EntityData* p1, const EntityData* p2) {
    switch (w->state) {
    case kKWalkerWait:
        if (StageState == kStagePlay) Intro(w, p2);
        break;
    case kKWalkerIntro: IntroStep(w); break;
    case kKWalkerChase: ChaseStep(w, p1, p2); break;
    case kKWalkerCircle: CircleStep(w, p1, p2); break;
    case kKWalkerTaunt: TauntStep(w, p1, p2); break;
    case kKWalkerEvade: EvadeStep(w, p1, p2); break;
    case kKWalkerPause:
        if (Fox() && RivalThreatened())
            StartEvade(w);
        else if (w->count > 120)
            StartChase(w);
        break;
    case kKWalkerCharge: ChargeStep(w, p1, p2); break;
    default: break;
    }
}

} // namespace

Task* ControlKWalkerCreate() { return KWalkerControlCreate(ControlKWalker, "control_kwalker", 827); }

void ControlKWalker(Task* task) {
    // Nothing below runs while time is held, so the count and the voice wait stand still too.
    if (ClockHeldByEvent == 1 || (TimeStopMask & 0x2) || StageClearGuard[0] == 1) return;
    PlayerWork* rival = PlayerWorks[kRival];
    const EntityData* p1 = PlayerEntities[0];
    const EntityData* p2 = PlayerEntities[kRival];
    if (!rival || !PlayerWorks[0] || !p1 || !p2) return;
    KWalkerWork* w = WorkOf(task);
    // Either player's miss idles the rival. StateStep has no case for this state, so no input is
    // given.
    if ((PlayerWorks[0]->powerUpFlags | rival->powerUpFlags) & kPowerMissed) w->state = kKWalkerIdle;
    StateStep(w, p1, p2);
    KWalkerArenaBoxClamp();
    // Player 1's miss also lands here and resets the state in the same frame, so the idle state
    // lasts only after a miss by the rival alone.
    if ((PlayerWorks[0]->powerUpFlags & kPowerMissed) || StageState == kStageRetryOut ||
        StageState == kStageRestartPointOut || StageState == kStageRestart || StageFrameCounter == 0) {
        rival->walkerHealth = 10.0f;
        if (task->firstChild) TaskDelete(task->firstChild);
        w->state = 0;
        w->count = 0;
        w->once = 0;
    } else {
        ++w->count;
        if (w->voiceWait > 0) --w->voiceWait;
    }
    // The gauge task is given this field's address, so it has to be refreshed each frame. Full
    // health of 10 shows as 5.
    w->gauge = rival->walkerHealth * 0.5f;
    if (rival->walkerHealth > 0.0f && !task->firstChild) BossPowerGuageCreate(task, &w->gauge);
}
