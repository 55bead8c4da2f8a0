// The final boss's second phase, its two super-form heroes "SuperVexon": the
// lead hero in player slot 0 and the rival in slot 1, both alive at once,
// hovering freely in space, rising and sinking on the two buttons and
// dashing at the boss's weak point; only the active one is drawn and driven.
#include "src/BossLast2/boss_l2.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/line3d.h"
#include "src/effect/model_deformer.h"
#include "src/figure/character_task.h"
#include "src/figure/characters.h"
#include "src/hud/action_window.h"
#include "src/figure/figure_draw.h"
#include "src/figure/motion_table.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"

#include <cmath>

namespace {

// Runs, draws and frees the two heroes, who share one set of functions and differ by a constant
// SuperMember record chosen from the player slot. Each frame SuperFormExec picks the action from
// damage, commands and input, moves the hero by it, then advances the motion, the collision shapes
// and the aura deformer. SuperFormDraw draws the body and captures node positions on the way;
// SuperFormEffectsDraw hangs the flames and the aura on them, so it has to come after. The dash
// reads the weak point from the boss task, and both heroes use one effect picture list owned by a
// separate task.
constexpr const char* kTaskName = "SuperVexon";
constexpr int kMotionRows = 120;

// One hero's work block, reached through the task's work4. The PlayerWork sits at its start, so
// the address of the block is also that of the PlayerWork.
struct SuperWork {
    PlayerWork head;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
    ModelDeformer* deformer;
    qzVector deformerPosition;
    // Runs 0 to 5 and picks the picture of the arrival sprite; the dash's after-images don't use
    // it.
    std::uint8_t afterImage;
    // Frames on which the current dash has been aimed anew; at 121 the dash ends.
    std::uint16_t dashCounter;
    // Counts the frames spent in action 57; the sparkle burst comes when it reaches 40.
    std::uint16_t defeatFrames;
    qzVector home; // where free placement puts the hero back
    // Captured while the body is drawn, for the effects and the speed lines.
    qzMatrix hands[2];
    qzMatrix feet[2];
    qzMatrix flames[4];
    qzVector chest;
    qzVector headPoint;
};

// What differs between the two heroes. The slots are absolute, so they have to move together with
// the skeleton: the head look starts 3 after it and the deformer slot lies 21 after it (328 and
// 349, 355 and 376).
struct SuperMember {
    int player;
    int character;
    const PlayerMotionEntry* table;
    const char* texList;
    const char* models;
    const char* motions;
    int headLook[3];
    int deformerSlot;
    int deformerMode;
    int hurtSe;
    int defeatVoice;
    int skeleton; // the form's slots are counted from its skeleton's
};

// Every row plays the form's one hover motion over its skeleton until the
// archives carry the rest; the rows the hand-over and the defeat wait on
// play once and hold, so that their end is seen.
constexpr QuotedMotionRow Once(int row, std::int16_t motion, std::int16_t skeleton) {
    return {row, {motion, skeleton, 6, static_cast<std::uint8_t>(row), 0.25f, 1.0f}};
}
const std::array<PlayerMotionEntry, kMotionRows> kLeadTable = MotionTableMake<kMotionRows>(
    328, 200, {},
    {Once(59, 200, 328), Once(100, 200, 328), Once(104, 200, 328), Once(106, 200, 328), Once(107, 200, 328),
     Once(108, 200, 328), Once(109, 200, 328)});
// The rival's flying rows (88 level, 94 rising, 96 sinking) are the take-off
// into his jet flight: each plays briefly once and blends on into its flight
// loop 8, 9 or 10 (a row of play mode 5 names its own successor), the
// motions his jet flames burn in.
constexpr QuotedMotionRow IntoFlight(int row, int flight) {
    return {row, {213, 355, 5, static_cast<std::uint8_t>(flight), 0.25f, 4.0f}};
}
const std::array<PlayerMotionEntry, kMotionRows> kRivalTable = MotionTableMake<kMotionRows>(
    355, 213, {},
    {Once(59, 213, 355), Once(100, 213, 355), Once(104, 213, 355), Once(107, 213, 355), Once(111, 213, 355),
     Once(115, 213, 355), Once(116, 213, 355), IntoFlight(88, 8), IntoFlight(94, 9), IntoFlight(96, 10)});

const SuperMember kLead = {0, 9, kLeadTable.data(), "SVEXONTEX", "SVEXONMDL.PRS", "SVEXONMTN.PRS",
                           {331, 332, 333}, 349, 18, 12299, 1567, 328};
const SuperMember kRival = {1, 10, kRivalTable.data(), "SUMBRIXTEX", "SUMBRIXMDL.PRS", "SUMBRIXMTN.PRS",
                            {358, 359, 360}, 376, 19, 12317, 1564, 355};

// Templates that Load copies for each hero, because the first shape takes its radius from the
// hero's physics and Damage later changes the flags of the copies. The first is the body; the
// second is switched for ramming.
const CollisionShape kShapes[2] = {
    {0, 7, 0x07, 0xE0, 0x420, {0.0f, 1.0f, 0.0f}, 4.0f, 4.0f, 0.65f, 0, 0, 0, 0},
    {0, 0, 0x72, 0xE6, 0x430, {0.0f, 0.0f, 0.0f}, 7.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

// The effect picture list the two forms share, kept by a task of its own.
Task* g_effTex = nullptr;
qzTexList* g_effList = nullptr;

// Clearing the list as well as releasing it makes SuperFormEffectsDraw return early from then on,
// and clearing the task pointer lets a later load create both again.
void EffTexDestroy(Task* task) {
    if (g_effList) TexlistRelease(g_effList);
    g_effList = nullptr;
    if (g_effTex == task) g_effTex = nullptr;
}

// Both heroes call this when they load, and the second call finds the task already there. The list
// is created once its task exists, so that its destructor is there to release it; without a task
// there is no list and no effects are drawn.
void EffTexEnsure() {
    if (g_effTex) return;
    g_effTex = TaskCreate(0, NullTaskFunc, "ManTex");
    if (!g_effTex) return;
    g_effTex->destructor = EffTexDestroy;
    g_effList = TexlistCreate("SVEXEFFTEX");
}

SuperWork* WorkOf(Task* task) { return task ? static_cast<SuperWork*>(task->work4) : nullptr; }

float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

// The action changes at once, but the motion is just requested: currentEntry keeps the old row
// until PlayerMotionControl runs later in the frame. A negative motion leaves the request as it
// was.
void SetAction(EntityData* e, PlayerWork* w, int action, int motion) {
    e->action = static_cast<std::uint8_t>(action);
    if (motion >= 0) w->motion.requestedEntry = static_cast<std::int16_t>(motion);
}

// The stick counts unless flag 0x4000 blocks it, and while the no-control timer runs it counts
// only with flag 0x2000 set.
bool Pushed(const EntityData* e, const PlayerWork* w) {
    const int n = w->playerIndex;
    return StickMagnitude[n] != 0.0f && !(e->flags & 0x4000) && ((e->flags & 0x2000) || w->noControlTimer == 0);
}
bool AHeld(int n) { return ButtonAHeld[n] != 0; }
bool BHeld(int n) { return ButtonBXHeld[n] != 0; }
bool NewPress(int n) { return ButtonAPressed[n] || ButtonBXPressed[n]; }

void Whoosh(Task* task, int n, int frames, int power) {
    SePlay(4, task->entity, 0, 76);
    VibrationStart(n, power, frames, 0);
}

// Unlike AtRest, this changes the state when it succeeds, so a caller must not choose another
// action after it returns true. It leaves flag 0x400 alone; the boosted actions clear that
// themselves.
bool StopCheck(EntityData* e, PlayerWork* w, SuperWork* s) {
    if (Pushed(e, w) || w->speed.x != 0.0f) return false;
    SetAction(e, w, 59, 87);
    s->dashCounter = 0;
    return true;
}

// Settles damage before anything else in the frame. Invincibility wipes the hurt timer and skips
// the damage check; a running timer counts down and skips it too, so no second hit can register
// until it has run out.
void Hurt(Task* task, EntityData* e, PlayerWork* w, const SuperMember& m) {
    if (w->powerUpFlags & kPowerInvincible) {
        e->flags |= 0x8000;
        e->counter = 0;
        return;
    }
    if (e->counter) {
        e->flags &= static_cast<std::uint16_t>(~0x4u);
        --e->counter;
        return;
    }
    if (PlayerCheckDamage(e, w)) {
        SePlayAt(m.hurtSe, &e->pos.x, task->entity, 0, 127);
        // Dropping 0x1000 along with the boost flag 0x400 discards a command still waiting, so
        // Commands can't override the knock-back in the same frame.
        e->flags = static_cast<std::uint16_t>((e->flags & ~0x1400u) | 0x8000u);
        w->powerUpFlags &= static_cast<std::uint16_t>(~0x3u);
        SetAction(e, w, 15, 21);
        // A negative forward speed throws the hero backward along his facing.
        w->speed.x = -w->physics.jogSpeed;
    } else {
        e->flags &= static_cast<std::uint16_t>(~0x8000u);
    }
}

// Takes a waiting command and returns true, which ends ActionChange for this frame so that the
// input can't replace the action just set. An unknown number returns false and leaves the flags
// untouched.
bool Commands(EntityData* e, PlayerWork* w, const SuperMember& m) {
    if (!(e->flags & 0x1000)) return false;
    const int parameter = static_cast<int>(w->commandParam);
    switch (e->command) {
    case 9: SetAction(e, w, 18, parameter); break;
    // A parameter of 0 stands for the ordinary hover motion, 87.
    case 15: SetAction(e, w, 59, parameter ? parameter : 87); break;
    case 33: SetAction(e, w, 53, parameter); break;
    case 36:
        e->flags &= static_cast<std::uint16_t>(~0x3Cu);
        w->powerUpFlags &= static_cast<std::uint16_t>(~0xC003u);
        SetAction(e, w, 59, 87);
        break;
    case 37:
        SetAction(e, w, 57, 59);
        VoicePlay(2, m.defeatVoice);
        break;
    default:
        return false;
    }
    e->flags &= static_cast<std::uint16_t>(~0x2500u);
    return true;
}

// Stopped: neither pushed nor moving forward (the stop check's test without
// its change of action).
bool AtRest(const EntityData* e, const PlayerWork* w) { return !Pushed(e, w) && w->speed.x == 0.0f; }

// The state machine. Action 59 hovers and 60 flies; 61 and 62 rise and sink from the hover, 63 and
// 64 do so in flight; 67 is the dash, 15 the hurt, 57 the defeat and 58 the free placement. Damage
// goes first, then commands, then the input. Flag 0x400 marks the boosted actions, so each way out
// of them has to clear it, or the flame and the raised attack level would stay on.
void ActionChange(Task* task, EntityData* e, PlayerMoveWork* move, PlayerWork* w, SuperWork* s,
                  const SuperMember& m) {
    const int n = w->playerIndex;
    Hurt(task, e, w, m);
    if (Commands(e, w, m)) return;
    const bool pushed = Pushed(e, w);
    switch (e->action) {
    case 0: SetAction(e, w, 59, 87); break;
    case 59:
        if (pushed) {
            SetAction(e, w, 60, 88);
        } else if (AHeld(n)) {
            SetAction(e, w, 61, 90);
            e->flags |= 0x400;
            // A minimum rather than an assignment: a hero already rising faster than 2.7 keeps his
            // speed, while a sinking one turns upward at once.
            w->speed.y = std::fmax(w->speed.y, 2.7f);
            Whoosh(task, n, 15, 4);
        } else if (BHeld(n)) {
            SetAction(e, w, 62, 92);
            e->flags |= 0x400;
            w->speed.y = std::fmin(w->speed.y, -2.7f);
            Whoosh(task, n, 15, 4);
        }
        break;
    case 60:
        if (StopCheck(e, w, s)) break;
        // The dash is tried before rising and sinking, and on a fresh press only. SuperFormDash
        // sets action 67 itself when it succeeds; when it refuses, the same press goes on to start
        // a rise or a sink.
        if (NewPress(n) && SuperFormDash(n)) {
            Whoosh(task, n, 7, 3);
            s->dashCounter = 0;
        } else if (AHeld(n)) {
            SetAction(e, w, 63, 94);
            e->flags |= 0x400;
            w->speed.y = std::fmax(w->speed.y, 2.7f);
            Whoosh(task, n, 15, 4);
        } else if (BHeld(n)) {
            SetAction(e, w, 64, 96);
            e->flags |= 0x400;
            w->speed.y = std::fmin(w->speed.y, -2.7f);
            Whoosh(task, n, 15, 4);
        }
        break;
    case 61:
    case 62:
        if (pushed) {
            // Changes the action without requesting a motion, so the rise or sink motion already
            // playing isn't restarted. Whether the button is still held is checked from the next
            // frame on.
            e->action = e->action == 61 ? 63 : 64;
        } else if (!(e->action == 61 ? AHeld(n) : BHeld(n))) {
            SetAction(e, w, 59, 87);
            e->flags &= static_cast<std::uint16_t>(~0x400u);
        }
        break;
    case 63:
    case 64:
        // With the stick released and no forward speed this returns to the hover even while the
        // button is held; the hover then starts a new rise or sink on the next frame.
        if (StopCheck(e, w, s)) {
            e->flags &= static_cast<std::uint16_t>(~0x400u);
        } else if (!(e->action == 63 ? AHeld(n) : BHeld(n))) {
            e->action = 60;
            e->flags &= static_cast<std::uint16_t>(~0x400u);
        }
        break;
    case 67:
        if (StopCheck(e, w, s)) {
            e->flags &= static_cast<std::uint16_t>(~0x400u);
            break;
        }
        // Calling the dash again each frame turns the hero after a moving weak point. The dash
        // ends when both buttons are released, after 121 such calls, or as soon as the call
        // refuses, for example beyond its range.
        if ((AHeld(n) || BHeld(n)) && s->dashCounter < 121 && SuperFormDash(n)) {
            ++s->dashCounter;
        } else {
            e->flags &= static_cast<std::uint16_t>(~0x400u);
            e->action = 60;
            s->dashCounter = 0;
        }
        break;
    case 15: {
        // The knock-back motions wait for the hurt timer, any other for a stop.
        const int row = w->motion.currentEntry;
        // On the frame of the hit the current row is still the old one, since row 21 has just been
        // requested; the backward speed from Hurt is what keeps AtRest from ending the knock-back
        // at once.
        const bool done = (row == 21 || row == 22) ? e->counter == 0 : AtRest(e, w);
        // Move reads motion 99 as a sign to ignore the stick, so the hero can't steer until
        // another motion has taken over.
        if (done) SetAction(e, w, 59, 99);
        break;
    }
    case 12:
        if (!AtRest(e, w)) break;
        if (w->speed.x <= 0.0f && PlayerInputIsBackward(e, w)) {
            SetAction(e, w, 1, 27);
            PlayerTurnToInput(e, move, w);
        } else if (w->motion.currentEntry != 18) {
            SetAction(e, w, 59, 87);
        }
        break;
    case 53:
    case 66:
        if (w->motion.flags & kMotionFlagEnd) SetAction(e, w, 59, 87);
        break;
    case 54:
        // Here command 15 is obeyed even without flag 0x1000, which Commands insists on.
        if (e->command == 15) {
            SetAction(e, w, 59, 87);
            e->flags &= static_cast<std::uint16_t>(~0x2500u);
        }
        break;
    case 58:
        if (ButtonAPressed[n]) SetAction(e, w, 59, 87);
        break;
    default: // 18 and the rest: commands only
        break;
    }
}

// The stick's thrust along the facing, with the drags of the speed
// characters, from the force the stage puts on the hero.
void Accel(EntityData* e, PlayerMoveWork* move, PlayerWork* w, bool stick) {
    const PlayerPhysics& p = w->physics;
    qzVector a = move->force;
    PlayerVecToLocal(&a, e);
    const float s = w->speed.x;
    const float m = stick ? StickMagnitude[w->playerIndex] : 0.0f;
    if (m > 0.0f) {
        if (s > p.dragFreeSpeed) a.x += (s - p.dragFreeSpeed) * p.forwardDrag * 1.7f;
        else if (s < 0.0f) a.x += s * p.forwardDrag;
        float thrust;
        if (s < p.dragFreeSpeed) {
            if (s < p.walkSpeed)
                thrust = m > 0.6f ? m * p.runAccel : (s < 0.4f * p.walkSpeed ? std::fmax(m, 0.5f) * p.runAccel : 0.0f);
            else if (s < p.jogSpeed) thrust = m * p.runAccel;
            else if (s < p.runSpeed) thrust = m > 0.9f ? m * p.runAccel : 0.3f * m * p.runAccel;
            else thrust = m * p.runAccel;
        } else {
            thrust = 0.4f * m * p.runAccel;
        }
        a.x += thrust;
        PlayerTurnToInput(e, move, w);
    } else {
        // Without the stick, drag works on the whole speed above jogSpeed or when moving backward;
        // otherwise it works just on the excess over dragFreeSpeed.
        if (s > p.jogSpeed || s < 0.0f) a.x += s * p.forwardDrag;
        else if (s > p.dragFreeSpeed) a.x += (s - p.dragFreeSpeed) * p.forwardDrag;
        // The reverse deceleration (negative) against the direction of travel.
        if (s > 0.0f) a.x += p.reverseDecel;
        else if (s < 0.0f) a.x -= p.reverseDecel;
    }
    a.y += p.verticalDrag * w->speed.y;
    a.z += p.sideDrag * w->speed.z;
    w->accel = a;
}

void Common(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    PlayerApplyAccel(e, move, w);
    PlayerUpdateCollision(e, move, w);
}

// Even frames outside two-player games, as the other characters' after-images.
bool AfterImageDue() { return (FrameCounter & 1) == 0 && !TwoPlayerMode; }

// The dash leaves the body's pose behind as an after-image.
void LeaveAfterImage(const EntityData* e, const PlayerWork* w, const SuperWork* s) {
    // The push comes last in the condition, so it happens only when the function goes on, and the
    // pop at the end always matches it.
    if (!AfterImageDue() || !w->motion.table || !MatrixPushIdentity()) return;
    const int row = w->motion.currentEntry;
    const qzObject* body = row >= 0 ? FigureSlot(w->motion.table[row].modelId) : nullptr;
    if (body) {
        FigureModelTransform(e);
        CreatePlayerAfterImage(body, FigureMotionOfRow(w, row), s->texList, w->motion.frame, w->playerIndex);
    }
    qzMtxPop();
}

// Sets the position directly, without acceleration or collision. The button of bit 0x2 returns the
// hero to his home instead of stepping him.
void FreePlacement(Task* task, EntityData* e, const SuperWork* s) {
    const int n = s->head.playerIndex;
    const GamePad& pad = GamePads[n];
    if (pad.pressed & 0x2u) {
        PlayerSetPosition(n, s->home.x, s->home.y, s->home.z);
        return;
    }
    // Stays 0 without a valid camera view, which makes the stick act along the world axes.
    std::int32_t yaw = 0;
    if (CameraViewIndex >= 0 && CameraViewIndex < kCameraMax && CameraViews[CameraViewIndex])
        yaw = CameraViews[CameraViewIndex]->angles.y;
    const qzVector step = SuperFormPlacementStep(pad.stickX, pad.stickY, (pad.held & 0x400u) != 0, yaw);
    (void)task;
    PlayerSetPosition(n, e->pos.x + step.x, e->pos.y + step.y, e->pos.z + step.z);
}

void Move(Task* task, EntityData* e, PlayerMoveWork* move, PlayerWork* w, SuperWork* s) {
    switch (e->action) {
    case 59:
        Accel(e, move, w, w->motion.currentEntry != 99);
        Common(e, move, w);
        break;
    case 60:
        Accel(e, move, w, true);
        Common(e, move, w);
        break;
    case 61:
    case 62:
        // From the hover the vertical speed builds from the opening 2.7 toward 4.
        w->speed.y = FloatApproach(w->speed.y, e->action == 61 ? 4.0f : -4.0f, 0.1f);
        Accel(e, move, w, true);
        Common(e, move, w);
        break;
    case 63:
    case 64:
        // In flight the target of 2 lies below the opening 2.7, so a rise or sink starts with a
        // burst and then settles, faster than the hover's version does.
        w->speed.y = FloatApproach(w->speed.y, e->action == 63 ? 2.0f : -2.0f, 0.4f);
        Accel(e, move, w, true);
        Common(e, move, w);
        break;
    case 53:
    case 66:
        Accel(e, move, w, false);
        Common(e, move, w);
        break;
    case 57:
        // The test for equality makes the burst happen once, while the counter runs on.
        if (++s->defeatFrames == 40) {
            w->motion.requestedEntry = 104;
            for (int i = 0; i < 15; ++i) {
                const float r = 5.5f + Rand01() * 4.0f;
                const std::int32_t a = static_cast<std::int32_t>(Rand01() * 65536.0f);
                // The sparkles start on an upright ring 5.5 to 9.5 units wide in radius, centred
                // 5.4 above the hero's position.
                const qzVector at = {e->pos.x + r * qzCosAng(a), e->pos.y + 5.4f + r * qzSinAng(a), e->pos.z};
                const qzVector v = {-0.1f - Rand01() * 0.3f, 0.1f - Rand01() * 0.15f, Rand01() * 0.2f - 0.1f};
                EffSpawnRingSparkle(&at, &v, 2.0f + Rand01());
            }
        }
        PlayerAlignUpInAir(e, w);
        Accel(e, move, w, false);
        Common(e, move, w);
        break;
    case 67:
        // No Accel here: SuperFormDash has already set this frame's speed, and drag or stick
        // thrust would bend it.
        Common(e, move, w);
        LeaveAfterImage(e, w, s);
        break;
    case 58:
        FreePlacement(task, e, s);
        break;
    default: // hurt and the rest: the common movement only
        Common(e, move, w);
        break;
    }
}

void ShapeCentres(EntityData* e, const PlayerWork* w) {
    CollisionInfo* info = e->colli;
    // Outside the dash, which tips the hero toward its target, he is kept upright. This comes
    // before the offset is turned, because the turn uses the rotation.
    if (e->action != 67) e->rot.x = e->rot.z = 0;
    if (!info || !info->shapes || info->shapeCount < 2) return;
    qzVector offset = {0.0f, w->physics.centreHeight, 0.0f};
    PlayerVecToWorld(&offset, e);
    const qzVector centre = {e->pos.x + offset.x, e->pos.y + offset.y, e->pos.z + offset.z};
    info->shapes[0].centre = centre;
    info->shapes[1].centre = centre;
}

// Rewrites the low half of the body's damage byte each frame and keeps the high half.
// Invincibility gives 15 and wins over a boost, which gives 6; otherwise it is 0. Running after
// ActionChange, it sees the boost flag of the current frame.
void Damage(EntityData* e, const PlayerWork* w) {
    CollisionInfo* info = e->colli;
    if (!info || !info->shapes || info->shapeCount < 2) return;
    CollisionShape& body = info->shapes[0];
    body.flags &= ~0x4000u;
    std::uint8_t level = 0;
    if (w->powerUpFlags & kPowerInvincible) level = 3 | (3 << 2);
    else if (e->flags & 0x400) {
        level = 2 | (1 << 2);
        body.flags |= 0x4000u;
    }
    body.damage = static_cast<std::uint8_t>((body.damage & 0xF0) | level);
    // Rising, sinking and dashing clear bit 0x10 of the second shape, and all other actions set it
    // again.
    const bool ram = (e->action >= 61 && e->action <= 64) || e->action == 67;
    if (ram) info->shapes[1].flags &= ~0x10u;
    else info->shapes[1].flags |= 0x10u;
}

// Enters the hero in the collision list for this frame. Rows 54 and 85 and action 54 stay out of
// it, with their collision flags cleared.
void Register(Task* task, EntityData* e, PlayerWork* w) {
    const int row = w->motion.currentEntry;
    if (row == 54 || row == 85 || e->action == 54) {
        if (e->colli) e->colli->flags = 0;
        return;
    }
    CollisionListAdd(task);
    // Adding the speed to the height widens the reach by the distance covered in a frame, so a
    // dash at 10 units a frame is tested 10 units farther out.
    CollisionSetRadius(task, qzVecLength(&w->speed) + w->physics.height);
}

void AdvanceDeformer(EntityData* e, SuperWork* s) {
    ModelDeformer* d = s->deformer;
    if (!d) return;
    const bool lead = s->head.playerIndex == 0;
    // The distance moved since the last frame drives the aura, so this has to follow Move, and the
    // stored position is renewed right after measuring.
    const float dist = qzVecDistance(&e->pos, &s->deformerPosition) * (lead ? 0.25f : 0.2f);
    s->deformerPosition = e->pos;
    // The amplitude is raised to a stronger movement and not lowered here.
    if (std::fabs(d->amplitude) < std::fabs(dist)) d->amplitude = dist;
    const float r = Rand01();
    // Both limits mean 3.2 units a frame once the scales 0.25 and 0.2 are undone. Above it the
    // phase jumps by a random step, 8192 to 16384 for the lead and 6144 to 10240 for the rival;
    // moderate movement holds it at a quarter turn.
    if (std::fabs(dist) >= (lead ? 0.8f : 0.64f))
        d->phase += static_cast<std::int32_t>(lead ? 8192.0f + 8192.0f * r : 6144.0f + 4096.0f * r);
    else if (std::fabs(dist) > 0.4f)
        d->phase = 0x4000;
    ModelDeformerExec(d);
}

const SuperMember& MemberOf(const PlayerWork* w) { return w->playerIndex == 0 ? kLead : kRival; }

// Builds one hero. The archives must be loaded before the head look and the deformer look up their
// models, and the motion table set before PlayerMotionControl first runs. If the task can't be
// created, nothing else is.
void Load(const SuperMember& m) {
    Task* task = CharacterTaskCreate(SuperFormExec, kTaskName, sizeof(SuperWork), m.player, m.character, m.character);
    if (!task) return;
    SuperWork* s = WorkOf(task);
    PlayerWork& head = s->head;
    task->entity->action = 59;
    head.motion.requestedEntry = 0;
    head.motion.table = m.table;
    CollisionShape shapes[2] = {kShapes[0], kShapes[1]};
    shapes[0].a = head.physics.radius;
    CollisionInit(task, shapes, 2, 0);
    s->texList = TexlistCreate(m.texList);
    s->modelArchive = LoadPlayerModelFile(m.models);
    s->motionArchive = LoadPlayerMotionFile(m.motions);
    PlayerMotionControl(&head.motion);
    CharacterHeadLook(s->modelArchive, m.headLook, m.player);
    const qzObject* owner = CharacterModel(s->modelArchive, m.deformerSlot);
    // A missing owner model passes a null model on instead of following its child.
    s->deformer = CharacterDeformerCreate(owner ? owner->child.get() : nullptr, m.deformerMode, 0, nullptr);
    s->deformerPosition = task->entity->pos;
    s->home = task->entity->pos;
    // Without the hook, home stays at the position the task was created with; the rotation the
    // hook fills in isn't used.
    if (PlayerStartPositionGetHook) {
        qzAngle3 rotation = task->entity->rot;
        PlayerStartPositionGetHook(m.player, &s->home, &rotation);
    }
    PlayerWindowCreate(m.player);
    task->display = SuperFormDraw;
    task->displayAfterSorted = SuperFormEffectsDraw;
    task->destructor = SuperFormDestroy;
    head.upgradeBits = 0x8000;
    PlayersManagerCreate(task);
    EffTexEnsure();
}

} // namespace

void SuperVexonLoad() { Load(kLead); }
void SuperUmbrixLoad() { Load(kRival); }

// Order matters here: Move may request a motion, so the motion control follows it, and the shapes
// and the deformer need the position it leaves.
void SuperFormExec(Task* task) {
    EntityData* e = task->entity;
    SuperWork* s = WorkOf(task);
    if (!e || !s) return;
    auto* move = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWork* w = &s->head;
    const SuperMember& m = MemberOf(w);
    PlayerPreUpdate(task, e, move, w);
    // While time is stopped for this player, the action, the movement and the motion stand still,
    // but he still gets his damage level and his place in the collision list.
    const bool ran = !(TimeStopMask & (1u << w->playerIndex));
    if (ran) ActionChange(task, e, move, w, s, m);
    Damage(e, w);
    if (!ran) {
        ShapeCentres(e, w);
        CharacterGroundUpdate(e, w);
        Register(task, e, w);
        PlayerEndFrameCommon(e, move, w);
        return;
    }
    s->afterImage = static_cast<std::uint8_t>((s->afterImage + 1) % 6);
    if (SuperFormSpeedLinesDue(e->action, w->speed.x, w->physics.runSpeed)) {
        // Gives 0 to 2 lines. The head point is the one captured at the last drawing of this hero,
        // so it lags behind his movement.
        const int count = platform::crt::Rand() * 3 / 32768;
        CreateLineExecute(w->playerIndex, count, &s->headPoint);
    }
    Move(task, e, move, w, s);
    PlayerMotionControl(&w->motion);
    ShapeCentres(e, w);
    AdvanceDeformer(e, s);
    CharacterGroundUpdate(e, w);
    Register(task, e, w);
    PlayerEndFrameCommon(e, move, w);
}

namespace {

// Only the active hero is drawn, both once the stage is cleared.
bool Shown(const PlayerWork* w) {
    return w->playerIndex == BL2Active() || StageClearGuard[0] || StageClearGuard[1];
}

// The drawing's reference nodes, counted from the form's skeleton slot as
// the speed characters place theirs: the chest 1, the head 3, the feet 11
// and 12, the hands 23 and 24; the rival's jet flames hang on 88 to 91.
constexpr int kChestNode = 1;
constexpr int kHeadNode = 3;
constexpr int kFootNodes[2] = {11, 12};
constexpr int kHandNodes[2] = {23, 24};
constexpr int kFlameNodes = 88;
// The effect models after the skeleton: the aura shell 20 (next to the aura
// deformer's 21), the boost flame 22 and the rival's four jet flame pairs
// (the second model of a pair follows the first) at 27, 31, 29 and 33, in
// the order of the flame nodes, as his ordinary form keeps them.
constexpr int kShellModel = 20;
constexpr int kBoostModel = 22;
constexpr int kJetPairs[4] = {27, 31, 29, 33};

// Passes the hero being drawn to the node callback, which receives just the node. The work pointer
// is set only while SuperFormDraw draws.
struct CaptureState {
    SuperWork* work = nullptr;
    int skeleton = 0;
    qzMatrix inverseView;
};
CaptureState g_capture;

// Nodes are recognised by address: the node must be the very object held in the model table at the
// skeleton's slot plus `slot`.
bool SlotIs(const qzObject* node, int slot) {
    const int at = g_capture.skeleton + slot;
    return at >= 0 && at < kPlayerModelSlots && PlayerModelTable[at].object == node;
}

// The matrix on the stack includes the view, so the node's origin comes out in eye space and the
// inverse view takes it back to the world.
void WorldPoint(qzVector* out) {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    qzVector eye;
    qzPointTransform(qzMatrixStack.top, &origin, &eye, 0);
    qzPointTransform(&g_capture.inverseView, &eye, out, 0);
}

// The chest and head are kept as world points, while feet, hands and flames keep the full matrix
// with the view in it. Those matrices therefore fit the view they were captured under.
void CaptureNode(const qzObject* node) {
    SuperWork* s = g_capture.work;
    if (!s || !node || !qzMatrixStack.top) return;
    if (SlotIs(node, kChestNode)) WorldPoint(&s->chest);
    if (SlotIs(node, kHeadNode)) WorldPoint(&s->headPoint);
    for (int i = 0; i < 2; ++i) {
        if (SlotIs(node, kFootNodes[i])) s->feet[i] = *qzMatrixStack.top;
        if (SlotIs(node, kHandNodes[i])) s->hands[i] = *qzMatrixStack.top;
    }
    for (int i = 0; i < 4; ++i)
        if (SlotIs(node, kFlameNodes + i)) s->flames[i] = *qzMatrixStack.top;
}

// The body is drawn with the aura deformer's animated copy in place of its
// model; the event pose stands in for the motion in action 54.
void DrawBody(const EntityData* e, SuperWork* s, const SuperMember& m) {
    PlayerWork* w = &s->head;
    qzObject* owner = FigureSlot(m.deformerSlot);
    qzObject* aura = owner ? owner->child.get() : nullptr;
    void* auraModel = nullptr;
    if (aura && s->deformer && s->deformer->copy) {
        auraModel = aura->model.get();
        // Puts the animated copy into a model other drawing can reach too.
        aura->model = s->deformer->copy->model;
    }
    if (FigureEventPosed(e, w)) {
        FigureDrawEventPose(w);
    } else {
        const int row = w->motion.currentEntry;
        qzObject* body = w->motion.table && row >= 0 ? FigureSlot(w->motion.table[row].modelId) : nullptr;
        if (body) qzObjectDrawMotion(body, FigureMotionOfRow(w, row), w->motion.frame);
    }
    // The original has to come back before returning, because SuperFormDestroy frees the deformer
    // and its copy with it.
    if (auraModel) aura->model = auraModel;
}

// The frame animations of the aura shell and the boost flame: each form's
// own record in the module's data, beside the effect list the two share
// (the model archives carry models and motions only). Like the spin aura's
// they run on the stage's play frames.
constexpr const char* kShellAnims[2] = {"anim_svexon_shell", "anim_sumbrix_shell"};
constexpr const char* kFlameAnims[2] = {"anim_svexon_flame", "anim_sumbrix_flame"};

void FrameAnimate(qzObject* object, const char* record, std::int32_t time) {
    auto* model = object ? static_cast<qzChunkModel*>(object->model.get()) : nullptr;
    const auto* anim = static_cast<const MeshFrameAnim*>(StageSymbol(record));
    if (model && anim) MeshFrameAnimApply(model, time, anim);
}

// The captured matrix already holds the view, so it replaces the stack's top instead of being
// multiplied onto it.
void DrawAt(const qzMatrix& matrix, qzObject* object) {
    if (!object || !qzMtxPushCopy(&matrix)) return;
    qzObjectDraw(object);
    qzMtxPop();
}

// The play frame as the effects read it (the stage's counter of play steps).
std::int32_t PlayFrame() { return PlayFrameCount; }

} // namespace

void SuperFormDraw(Task* task) {
    SuperWork* s = WorkOf(task);
    const EntityData* e = task->entity;
    if (!s || !e) return;
    PlayerWork* w = &s->head;
    if (!Shown(w)) return;
    const SuperMember& m = MemberOf(w);
    const FigureRenderSave saved = FigureRenderBegin(w->playerIndex, true);
    // Has to happen before the model transform, while the top of the stack is still the plain
    // view.
    if (qzMatrixStack.top) qzMtxInvert(&g_capture.inverseView, qzMatrixStack.top);
    g_capture.work = s;
    g_capture.skeleton = m.skeleton;
    qzNodeCallbackSet(CaptureNode);
    if (qzMtxPush()) {
        if (s->texList) qzTexListSetCurrent(s->texList);
        FigureModelTransform(e);
        DrawBody(e, s, m);
        qzMtxPop();
    }
    // Removes the callback so that models drawn afterwards don't reach CaptureNode.
    qzNodeCallbackSet(nullptr);
    g_capture.work = nullptr;
    FigureRenderEnd(saved);
}

void SuperFormEffectsDraw(Task* task) {
    SuperWork* s = WorkOf(task);
    const EntityData* e = task->entity;
    if (!s || !e || !g_effList) return;
    PlayerWork* w = &s->head;
    if (!Shown(w)) return;
    const SuperMember& m = MemberOf(w);
    const bool rival = w->playerIndex == 1;
    const int row = w->motion.currentEntry;
    qzTexListSetCurrent(g_effList);
    // In his flight loops the rival shows his jet flames and returns, so neither the aura shell
    // nor the boost flame is drawn with them.
    if (rival && row >= 8 && row <= 10) {
        // Each jet flame flickers between the two models of its pair.
        const int second = static_cast<int>(StageFrameCounter & 1);
        for (int i = 0; i < 4; ++i) DrawAt(s->flames[i], FigureSlot(m.skeleton + kJetPairs[i] + second));
        return;
    }
    if (row == 100) {
        const qzVector above = {e->pos.x, e->pos.y + 2.0f * w->physics.centreHeight, e->pos.z};
        LastBossGlowScope glow;
        LastBossSpriteDraw(g_effList, 32, SuperFormArrivalSprite(s->afterImage, rival), above, 1.0f, 1.0f);
        return;
    }
    const bool boosting = (e->flags & 0x400) != 0;
    // Missed: the hero's missed bit or the stage ending on a miss.
    const bool missed = (w->powerUpFlags & kPowerMissed) || EndReason == kEndMissed;
    if (!boosting && !missed) {
        const int grey = SuperFormAuraGrey(PlayFrame());
        qzObject* shell = FigureSlot(m.skeleton + kShellModel);
        // A grey of -1 means the aura hasn't begun yet. The push is the last test, so it is
        // matched by the pop inside.
        if (grey >= 0 && shell && qzMtxPush()) {
            LastBossChunkOpaqueGrey(static_cast<qzChunkModel*>(shell->model.get()), grey);
            FrameAnimate(shell, kShellAnims[rival ? 1 : 0], PlayFrame());
            qzMtxTranslate(qzMatrixStack.top, s->chest.x, s->chest.y, s->chest.z);
            qzMtxRotZ(qzMatrixStack.top, 0xd800);
            // The scale is set last and so acts on the model first, before the tilt and the move
            // to the chest.
            qzMtxScale(1.2f, kSuperAuraHeight, 1.2f);
            qzObjectDraw(shell);
            qzMtxPop();
        }
    }
    qzObject* flame = FigureSlot(m.skeleton + kBoostModel);
    if (boosting && flame && qzMtxPush()) {
        FrameAnimate(flame, kFlameAnims[rival ? 1 : 0], PlayFrame());
        qzMtxTranslate(qzMatrixStack.top, s->chest.x, s->chest.y, s->chest.z);
        qzMtxRotZ(qzMatrixStack.top, e->rot.z);
        qzMtxRotX(qzMatrixStack.top, e->rot.x);
        // The yaw is reversed and turned by half a circle to bring the flame model in line with
        // the hero's facing.
        qzMtxRotY(qzMatrixStack.top, 0x8000 - e->rot.y);
        qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
        qzObjectDraw(flame);
        qzMtxPop();
    }
}

// The shell brightens from 128 to 255 over about 9000 frames and then stays there: 4500 frames
// after the start, f is 63 and the grey 191.
int SuperFormAuraGrey(std::int32_t playFrame) {
    if (playFrame < kSuperAuraFrame) return -1;
    const std::int32_t f = (playFrame - kSuperAuraFrame) * 255 / 18000;
    return f < 128 ? f + 128 : 255;
}

// The lead's pictures are 3 to 8 and the rival's 9 to 14.
int SuperFormArrivalSprite(int afterImage, bool rival) { return afterImage + 3 + (rival ? 6 : 0); }

bool SuperFormSpeedLinesDue(int action, float speed, float threshold) {
    switch (action) {
    case 0:
    case 15:
    case 53:
    case 57:
    case 59:
        return false;
    default:
        return speed > threshold;
    }
}

// Each axis gives a fixed step of 5 once the stick is beyond 14 either way. With `alongZ` the
// stick's y moves along the world's z, and its x and the camera are ignored.
qzVector SuperFormPlacementStep(int stickX, int stickY, bool alongZ, std::int32_t cameraYaw) {
    const auto axis = [](int v) { return v > 14 ? 5.0f : v < -14 ? -5.0f : 0.0f; };
    const float x = axis(stickX);
    const float y = axis(stickY);
    if (alongZ) return {0.0f, 0.0f, y};
    // The stick turned into the camera's horizontal frame: right along the
    // camera's x, down (toward the viewer) along its z.
    const float c = qzCosAng(cameraYaw);
    const float sn = qzSinAng(cameraYaw);
    // With a yaw of 0, x and y go straight to x and z; at a quarter turn, 0x4000, stick right
    // becomes -z.
    return {x * c + y * sn, 0.0f, -x * sn + y * c};
}

// The deformer goes before the archives, as it was made from a model in them. The shared effect
// list isn't touched, since its own task releases it.
void SuperFormDestroy(Task* task) {
    SuperWork* s = WorkOf(task);
    if (!s) return;
    ModelDeformerFree(s->deformer);
    s->deformer = nullptr;
    TexlistRelease(s->texList);
    s->texList = nullptr;
    CharacterRelease(task, &s->head, &s->modelArchive, &s->motionArchive);
}

// Lets other code force an action. A slot outside 0 and 1, or one without a task, is ignored; a
// task in the slot must be one of these heroes, because its work is read as a SuperWork.
void SuperFormSetAction(int n, int action, int motion) {
    Task* task = n >= 0 && n < 2 ? PlayerTasks[n] : nullptr;
    SuperWork* s = WorkOf(task);
    if (!s) return;
    SetAction(task->entity, &s->head, action, motion);
}

// Aims the hero at the weak point and starts or renews the dash. It returns false and changes
// nothing without a hero, a boss or a weak point, or while the weak point carries flag 0x4.
bool SuperFormDash(int n) {
    Task* task = n >= 0 && n < 2 ? PlayerTasks[n] : nullptr;
    SuperWork* s = WorkOf(task);
    const LastBoss2Extra* x = LastBoss2ExtraOf(LastBoss2Task);
    if (!s || !x || !x->weakPoint || (x->weakPoint->entity->flags & 0x4)) return false;
    EntityData* e = task->entity;
    const qzVector& target = x->weakPoint->entity->pos;
    qzVector d = {target.x - e->pos.x, target.y - e->pos.y, target.z - e->pos.z};
    const float l = qzVecLength(&d);
    // Zero distance is refused because it has no direction to normalise.
    if (l > 200.0f || l <= 0.0f) return false;
    d = {d.x / l, d.y / l, d.z / l};
    // The turn comes first: PlayerVecToLocal uses the new facing, so the 10 units of speed come
    // out as forward speed. StopCheck reads that forward part and would end the dash if it were
    // zero.
    PlayerSetRotationFromVector(n, d.x, d.y, d.z);
    const qzVector v = {d.x * 10.0f, d.y * 10.0f, d.z * 10.0f};
    PlayerSetVelocity(n, &v);
    qzVector local = v;
    PlayerVecToLocal(&local, e);
    s->head.speed = local;
    SetAction(e, &s->head, 67, 89);
    e->flags |= 0x400;
    return true;
}
