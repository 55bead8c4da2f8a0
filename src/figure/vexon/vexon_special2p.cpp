// The speed characters' two-player specials: the speed-up, the wind cutter,
// the time stop and the pink sprinter's flash. Each is a manager task that
// counts its frames in its fourth work area and undoes its effect on the
// opponent in its destructor, so that a stage end in the middle also undoes it.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/core/viewport.h"
#include "src/figure/characters.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/pl_powerup.h"
#include "src/player/player_control.h"
#include "src/player/playersub.h"

#include <cmath>

// Starts and runs four effects that one player uses in a two-player race. A starter creates a
// task, stores in its work area what the task needs later and spends the offer in LagFlags. The
// wind cutter, time stop and flash functions then advance a counter on each call and delete their
// task when it runs out. Lasting effects show in shared state: bits in TimeStopMask, a cut pad and
// FlashLock. Whatever a starter or task switches on has to be undone by the installed destructor,
// because deleting the task is how a special ends, early or late.
Task* FlashLock = nullptr;

namespace {

// Buttons whose presses by the frozen or blinded player shorten the special.
constexpr std::uint32_t kMashButtons = 0x306FE;

// Works for two players only: user 0 gives 1, and any other number gives 0.
int TargetOf(int user) { return user == 0 ? 1 : 0; }

// Spends the offer that VexonAddTwoPlayerSpecials reads. Users outside 0 and 1 are ignored, which
// keeps the table access in range.
void ClearLag(int user, int level) {
    if (user >= 0 && user < 2) LagFlags[user][level] = 0;
}

int LagLevel(int user) { return user >= 0 && user < 2 ? Player2PLagLevel(user) : 0; }

Vexon2PSpecialWork* SpecialOf(Task* task) { return static_cast<Vexon2PSpecialWork*>(task->work4); }

// A task with its zeroed fourth work area; null (nothing left behind) when
// either cannot be had.
Task* SpecialTaskCreate(int level, TaskFunc exec, const char* name) {
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    task->work4 = TaskAllocWork4();
    if (!task->work4) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

// Gives one yes or no per frame, so several buttons pressed together shorten a special only once.
bool MashPressed(int target) { return target >= 0 && target < kGamePadCount && (GamePads[target].pressed & kMashButtons); }

bool TargetPresent(int target) { return target >= 0 && target < 8 && PlayerEntities[target]; }

// Swaps only the blend bits of the current material and keeps its other attributes; with no
// current material it does nothing. The previous blend is not restored, so the overlay and the
// number each set their own just before drawing.
void SetBlend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

// The veil over the frozen (or blinded) player's half and the seconds left.
void SpecialOverlay(int target, std::uint32_t colour, std::uint32_t blend, int left) {
    const bool split = SplitScreen != 0;
    // The save must be matched by the restore at the end, or whatever is drawn next would keep the
    // reset viewport.
    if (split) {
        ViewportSave();
        ViewportReset();
    }
    const float sx = ScreenWidth / 640.0f;
    const float sy = ScreenHeight / 480.0f;
    const float r = sx / sy;
    // On a screen wider than 4:3 the left edge moves below zero to cover the extra width. With
    // 1920 by 1080, sx is 3 and sy 2.25, so r is 1.333 and x0 about -106.7.
    float x0 = -320.0f * (r - 1.0f);
    float x1 = 640.0f * sx;
    if (TwoPlayerMode) {
        if (target == 0)
            x1 = 320.0f;
        else
            x0 = 321.0f;
    }
    const float y1 = 480.0f * sy;
    SetBlend(blend);
    const qzScreenVertex quad[4] = {
        {x0, 0.0f, 0.4999f, colour}, {x1, 0.0f, 0.4999f, colour}, {x0, y1, 0.4999f, colour}, {x1, y1, 0.4999f, colour}};
    qzTexPolyListDrawEx(1, 4, quad);
    VexonCountdownNumber(target, left);
    if (split) ViewportRestore();
}

// Rounds up, so a started second still shows in full: with a duration of 600, counter 1 leaves 599
// frames and shows 10, and counter 540 leaves 60 and shows 1.
int SecondsLeft(const Vexon2PSpecialWork* s, int extra) {
    const int frames = static_cast<int>(s->duration) + extra - static_cast<int>(s->counter);
    return static_cast<int>(std::ceil(static_cast<float>(frames) / 60.0f));
}

} // namespace

void VexonCountdownNumber(int target, int value) {
    SetBlend(kMaterialBlendAlpha);
    const float r = (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
    // The sprite takes an unsigned value, so a negative count has to become 0 before the cast.
    if (value < 0) value = 0;
    float x = target == 0 ? 128.0f : 448.0f;
    if (value < 10) x -= 32.0f;
    // Spreads the number away from the centre at 320 on wide screens: with r at 1.333, x 128
    // becomes 64, while at 640 by 480 r is 1 and nothing moves.
    x += (x - 320.0f) * (r - 1.0f);
    if (ScreenWidth / ScreenHeight >= 1.6f) x += 25.0f;
    const NumberSprite sprite = {9, 0, 99, static_cast<std::uint32_t>(value), x, 224.0f, 2.0f, 0xFF8080FFu};
    // The position above is absolute, so the HUD origin is zeroed for this one draw and then put
    // back for the rest of the HUD.
    const float ox = HudOriginX, oy = HudOriginY;
    HudOriginX = 0.0f;
    HudOriginY = 0.0f;
    DrawNumberSprite(&sprite);
    HudOriginX = ox;
    HudOriginY = oy;
}

// --- Speed-up ---

void VexonStartSpeedUp(PlayerWork* w, EntityData* e) {
    const int user = w->playerIndex;
    if (Task* task = TaskCreate(2, Vexon2PSpeedUpMan, "Vexon2PSpeedUpMan")) {
        auto* words = static_cast<TaskWork4*>(TaskAllocWork4());
        if (!words) {
            // The destructor is not installed yet at this point, so this deletion does not end a
            // speed-up that never began.
            TaskDelete(task);
        } else {
            words->w[0].i = user;
            task->work4 = words;
            task->destructor = VexonSpeedUpEnd;
            // The values come from the one base copy of the player's speed-ups.
            PlayerSpeedUpBegin(user, kSpeedUpTwoPlayer);
            // Only action 1, running, gets the immediate push on top of the raised values.
            if (e->action == 1) w->speed.x *= 2.0f;
        }
    }
    CreateSpeedUpAura(user);
    // The offer is spent even when no task could be created.
    ClearLag(user, 0);
    const int kind = w->physicsKind;
    const int voice = kind == 0 ? 0x5F1 : kind == 8 ? 0xA73 : kind == 1 ? 0x5F0 : -1;
    if (voice >= 0) VoicePlay(2, voice);
    VibrationStartPulse(user, 2, 59, 32);
}

// Pairs with PlayerSpeedUpBegin in the starter. The player number comes from the task's own words,
// the only thing stored there.
void VexonSpeedUpEnd(Task* task) {
    if (task->work4) PlayerSpeedUpEnd(static_cast<TaskWork4*>(task->work4)->w[0].i, kSpeedUpTwoPlayer);
}

// --- Wind cutter ---

void VexonStartWindCutter(PlayerWork* w) {
    const int user = w->playerIndex;
    if (Task* task = SpecialTaskCreate(3, Vexon2PWindCutterMan, "Vexon2PWindCutterMan")) {
        Vexon2PSpecialWork* s = SpecialOf(task);
        // The slots are the reverse of the time stop's: here b0 is the target and b1 the user.
        s->b0 = static_cast<std::uint8_t>(TargetOf(user));
        s->b1 = static_cast<std::uint8_t>(user);
        task->destructor = NullTaskFunc;
    }
    ClearLag(user, 1);
    if (w->characterId == 0) {
        if (w->physicsKind == 0)
            VoicePlay(2, 0x5F3);
        else if (w->physicsKind == 8)
            VoicePlay(2, VoiceLanguage == 0 ? 0xA68 : 0xA75);
        CreatePoseEffectMan(user, 118);
    } else if (w->characterId == 1) {
        if (w->physicsKind == 1) VoicePlay(2, 0x5F2);
        CreatePoseEffectMan(user, 182);
    }
}

// Runs on one counter: the effect and its sound appear at 20, the hit lands at 40 and the task
// goes at 60. If the target disappears or the stage frame count is below 60, it ends without a
// hit.
void Vexon2PWindCutterMan(Task* task) {
    Vexon2PSpecialWork* s = SpecialOf(task);
    const int target = s->b0;
    const int user = s->b1;
    if (StageFrameCounter < 60 || !TargetPresent(target) || s->counter >= 60) {
        TaskDelete(task);
        return;
    }
    ++s->counter;
    const PlayerWork* uw = PlayerWorks[user];
    if (s->counter == 20 && uw) {
        switch (uw->physicsKind) {
        case 0: CreateWindCutterEffect(user, target); break;
        case 1: CreateWindCutterBurst(user); break;
        case 8: CreateHeartStorm(user, target, 0.72f); break;
        default: break;
        }
        if (uw->characterId == 0) SePlayTimed(0x200F, task, 0, 0, 60);
        else if (uw->characterId == 1) SePlayTimed(0x2010, task, 0, 0, 60);
    }
    if (s->counter != 40) return;
    EntityData* te = PlayerEntities[target];
    PlayerWork* tw = PlayerWorks[target];
    if (TwoPlayerMode) {
        // Action 87 is the boost set by MetalvStartBoost; a target in it takes neither the hurt
        // flag nor the dizziness.
        if (te->action == 87) return;
        te->flags |= kEntityHurt;
        bool dizzy = false;
        // Level 5 is tested first, so its longer loss of control, 300, wins over the 180 of the
        // costume case when both apply.
        if (LagLevel(user) == 5) {
            if (tw) tw->noControlTimer = 300;
            dizzy = true;
        } else if (uw && uw->costume == 1 && uw->physicsKind == 0) {
            if (tw) tw->noControlTimer = 180;
            dizzy = true;
        }
        // Outside two-player mode only stage 42 lets the cutter hit, and only a target slower than
        // its running speed.
        if (dizzy) CreateConfuStar(target);
    } else if (StageNumber == 42 && tw && tw->speed.x < tw->physics.runSpeed) {
        te->flags |= kEntityHurt;
    }
}

// --- Time stop ---

void VexonStartTimeStop(PlayerWork* w) {
    const int user = w->playerIndex;
    const int target = TargetOf(user);
    Task* task = SpecialTaskCreate(2, Vexon2PTimeStopMan, "Vexon2PTimeStopMan");
    if (task) {
        Vexon2PSpecialWork* s = SpecialOf(task);
        s->b0 = static_cast<std::uint8_t>(user);
        s->b1 = static_cast<std::uint8_t>(target);
        s->counter = 1;
        // The base of 600, or 300 for kind 1 in costume 1, grows by the level: level 3 gives 1200
        // or 900, level 6 gives 1800 or 1500. All of them fit the 16-bit field.
        int duration = (w->physicsKind == 1 && w->costume == 1) ? 300 : 600;
        const int lag = LagLevel(user);
        if (lag == 3) duration += 600;
        if (lag == 6) duration += 1200;
        s->duration = static_cast<std::uint16_t>(duration);
        task->displayOverFade = VexonTimeStopOverlay;
        task->destructor = VexonTimeStopEnd;
        // Only a running stop freezes the target: its destructor is what
        // thaws it again.
        TimeStopMask = static_cast<std::uint8_t>(TimeStopMask | (1u << target));
    }
    CreateTimeStopEffect(user);
    if (w->physicsKind == 0) {
        // The sound is owned by the task, so it is started only when there is one.
        if (task) SePlayTimed(0x2013, task, 0, 0, 600);
        VoicePlay(2, 0x5F5);
        CreatePoseEffectMan(user, 118);
    } else if (w->physicsKind == 1) {
        SePlay(0x200D);
        VoicePlay(2, 0x5F4);
        CreatePoseEffectMan(user, 182);
    }
    ClearLag(user, 2);
}

// A call normally adds 1 to the counter, and 6 when the target presses a mash button, so ten such
// frames take 50 frames off the stop. Left alone, a stop of 600 starts at 1 and is deleted on the
// 600th call.
void Vexon2PTimeStopMan(Task* task) {
    Vexon2PSpecialWork* s = SpecialOf(task);
    const int target = s->b1;
    if (MashPressed(target)) s->counter = static_cast<std::uint16_t>(s->counter + 5);
    if (!TargetPresent(target) || StageOver || s->counter >= s->duration) {
        TaskDelete(task);
        return;
    }
    ++s->counter;
}

void VexonTimeStopEnd(Task* task) {
    const Vexon2PSpecialWork* s = SpecialOf(task);
    if (!s) return;
    const int target = s->b1;
    // Clears only this target's bit, so a stop on the other player stays in force.
    TimeStopMask = static_cast<std::uint8_t>(TimeStopMask & ~(1u << target));
    if (target < 8 && PlayerWorks[target] && PlayerWorks[target]->characterId == 0) SeStopByOwner(task);
}

void VexonTimeStopOverlay(Task* task) {
    const Vexon2PSpecialWork* s = SpecialOf(task);
    // Draws only in the view of the frozen player, and not at all while an event hold is set.
    if (EventHoldMask != 0 || CameraViewIndex != s->b1) return;
    SpecialOverlay(s->b1, 0xFF808080u, 0x40000000u, SecondsLeft(s, 0));
}

// --- Flash ---

void YuzStartFlash(PlayerWork* w) {
    const int user = w->playerIndex;
    Task* task = SpecialTaskCreate(2, Yuz2PYuzFlashMan, "Yuz2PYuzFlashMan");
    // Without a task there is nothing to blind the opponent with, so the offer is spent and no
    // voice or effect is played.
    if (!task) {
        ClearLag(user, 2);
        return;
    }
    Vexon2PSpecialWork* s = SpecialOf(task);
    s->b0 = static_cast<std::uint8_t>(TargetOf(user));
    int duration = 1200;
    const int lag = LagLevel(user);
    if (lag == 3) duration += 600;
    if (lag == 6) duration += 1200;
    s->duration = static_cast<std::uint16_t>(duration);
    task->destructor = YuzFlashEnd;
    SePlayTimed(0x2013, task, 0, 0, 600);
    VoicePlay(2, 0xA70);
    CreatePoseEffectMan(user, 118);
    CreateFlashEffect(user);
    // The first flash takes the lock; a second one running beside it leaves the lock alone.
    if (!FlashLock) FlashLock = task;
    ClearLag(user, 2);
}

void Yuz2PYuzFlashMan(Task* task) {
    Vexon2PSpecialWork* s = SpecialOf(task);
    const int target = s->b0;
    // The first 20 frames are a lead-in: the target keeps the pad and sees no veil until the
    // counter stands at exactly 20.
    if (s->counter == 20) {
        PlayerControlDisable(target);
        task->displayOverFade = YuzFlashOverlay;
    }
    // Mashing counts only after 20. A jump of 5 during the lead-in could step over 20, and the
    // block above would then never run.
    if (s->counter > 20 && MashPressed(target)) s->counter = static_cast<std::uint16_t>(s->counter + 5);
    // The lead-in is added here, so the blinding itself lasts the full duration: 1200 ends at a
    // counter of 1220.
    if (!TargetPresent(target) || StageOver || s->counter >= s->duration + 20) {
        TaskDelete(task);
        return;
    }
    ++s->counter;
}

void YuzFlashEnd(Task* task) {
    const Vexon2PSpecialWork* s = SpecialOf(task);
    // A stage over leaves the pad cut (as the power flash does); the next
    // stage's set-up gives both pads back.
    if (s && !StageOver) PlayerControlEnable(s->b0);
    SeStopByOwner(task);
    // Only the task that holds the lock may release it, or a second flash ending first would free
    // it too early.
    if (FlashLock == task) FlashLock = nullptr;
}

void YuzFlashOverlay(Task* task) {
    const Vexon2PSpecialWork* s = SpecialOf(task);
    SpecialOverlay(s->b0, 0xFF80556Cu, 0x84000000u, SecondsLeft(s, 0));
}
