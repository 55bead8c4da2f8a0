// The treasure hunters' two-player specials: the earthquake (its task knocks
// a standing opponent down when it ends), the earthflame (a hit and a twisted
// stick for ten seconds), the power flash (the opponent's pad cut off under a
// tinted view), and the bounce of two colliding hunters in stage 33.
//
// Each special's task keeps its countdown and does its lasting work in its
// destructor, so deleting the task ends the effect cleanly.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/core/viewport.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/pl_action.h"
#include "src/player/pl_command.h"
#include "src/player/playersub.h"

#include <cmath>

// Runs timed attacks between players 0 and 1, plus a bounce between two colliding hunters. Each
// start function creates a task with zeroed work, stores who is affected, and clears the user's
// lag flag for that special. The task then counts its own runs and acts at fixed counts, and its
// destructor delivers or undoes the effect, so early deletion goes through the same ending. This
// array holds the running power flash of each user, and the flash's destructor clears it.
Task* BrawlkinPowerFlashTasks[2];

namespace {

constexpr const char* kSource = "brawlkin_special";
constexpr std::uint32_t kPowerFlashButtons = 0x306FE;
constexpr std::uint32_t kPowerFlashBlend = 0x84000000u; // the tint's blend codes

// Any index other than 0 maps to player 0, so the result is always a valid one of the two players.
int Other(int user) { return user == 0 ? 1 : 0; }

bool Exists(int n) { return n >= 0 && n < 8 && PlayerEntities[n] != nullptr; }

// A rival-battle player's line takes a voice channel from idle ones and from
// the other rival lines.
void SpecialVoice(int speaker, int voice) {
    if (voice < 0) return;
    const EntityData* e = Exists(speaker) ? PlayerEntities[speaker] : nullptr;
    if (e && e->mode == 3) {
        if (AdxWork)
            for (int c = 0; c < 2; ++c) {
                // Only idle channels and those at priority 3 are stopped, so a channel busy with
                // another kind of voice is left alone.
                const VoiceChannel& ch = AdxWork->channels[c];
                if (ch.status == -1 || ch.status == 0 || ch.status == 5 || ch.priority == 3) VoiceStop(c);
            }
        VoicePlay(3, voice);
    } else {
        VoicePlay(2, voice);
    }
}

// A result of -1 means no line for this kind; SpecialVoice drops negative numbers, so callers can
// pass it straight on.
int VoiceByKind(int kind, int hunter, int girl, int bat) {
    switch (kind) {
    case 4: return hunter;
    case 15: return girl;
    case 5: return bat;
    default: return -1;
    }
}

// Gives a task its zeroed work, so counters start at 0. On failure the task is already deleted and
// null is returned, and the caller must not touch the task again. Callers set the destructor only
// after this succeeds.
template <typename T>
T* AllocWork(Task* task) {
    auto* w = static_cast<T*>(MemCallocTagged(1, sizeof(T), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    return w;
}

void Pose(const PlayerWork* work, int voiceHunter, int voiceGirl, int voiceBat) {
    const int user = work->playerIndex;
    if (work->characterId == 4) {
        CreatePoseEffectMan(user, 134);
        SpecialVoice(user, VoiceByKind(work->physicsKind, voiceHunter, voiceGirl, -1));
    } else if (work->characterId == 5) {
        CreatePoseEffectMan(user, 176);
        SpecialVoice(user, VoiceByKind(work->physicsKind, -1, -1, voiceBat));
    }
}

bool Underground(int action) { return (action >= 61 && action <= 63) || (action >= 65 && action <= 67); }

// A target other than 0 or 1 switches both pads together.
void SetPadInput(int target, std::uint8_t on) {
    if (target == 0 || target == 1) {
        PlayerControlEnabled[target] = on;
    } else {
        PlayerControlEnabled[0] = on;
        PlayerControlEnabled[1] = on;
    }
}

// Width relative to a 640 by 480 shape: 1.0 for 4:3, and 1280 by 720 gives 2.0 / 1.5, about 1.33.
// A window without a size yields 1.0, which avoids a division by zero.
float WindowAspect() {
    if (ScreenWidth <= 0 || ScreenHeight <= 0) return 1.0f;
    return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
}

} // namespace

// --- Earthquake ---

void BrawlkinStartEarthquake(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const int user = work->playerIndex;
    if (user < 2) LagFlags[user][0] = 0;
    Task* task = TaskCreate(3, Brawlkin2PEarthquakeExec, "Brawlkin2PEarthquakeMan");
    if (!task) return;
    auto* w = AllocWork<BrawlkinSpecialWork>(task);
    if (!w) return;
    w->other = static_cast<std::uint8_t>(Other(user));
    w->kind = static_cast<std::uint8_t>(work->physicsKind);
    task->destructor = Brawlkin2PEarthquakeDestroy;
    // A user in the air still gets the quake, since the task is already running; only the voice,
    // the halt and the pose below are skipped.
    if (!(entity->flags & (kEntityOnGround | kEntityOnObject))) return;
    const int row = work->characterId == 4 ? 138 : 178;
    switch (work->physicsKind) {
    case 4: SpecialVoice(user, 0x4DE); break;
    case 15: SpecialVoice(user, 0xAA1); break;
    case 5: SpecialVoice(user, 0x4DF); break;
    default: break;
    }
    // Whatever is carried is dropped before the action changes to 64, while the hunter is still in
    // its carrying state.
    PlayerDropCarried(entity, work);
    work->speed = {0.0f, 0.0f, 0.0f};
    if (move) move->velocity = {0.0f, 0.0f, 0.0f};
    entity->action = 64;
    work->motion.requestedEntry = static_cast<std::int16_t>(row);
    work->motion.nextEntry = 0;
    entity->flags &= static_cast<std::uint16_t>(~0x2500);
}

void Brawlkin2PEarthquakeExec(Task* task) {
    auto* w = static_cast<BrawlkinSpecialWork*>(task->work4);
    // The count is compared before it is raised, so runs 1 to 60 pass and run 61 deletes the task.
    // A vanished opponent ends it at once.
    if (!w || !Exists(w->other) || w->count++ >= 60) TaskSetDeleted(task);
}

void Brawlkin2PEarthquakeDestroy(Task* task) {
    auto* w = static_cast<BrawlkinSpecialWork*>(task->work4);
    if (!w) return;
    const int q = w->other;
    // The destructor also runs when the task is removed for other reasons, so the quake is dropped
    // early in a stage, after a clear, during an event hold, or when the opponent is gone.
    if (StageFrameCounter < 60 || StageClearGuard[0] == 1 || EventHoldMask || !Exists(q)) return;
    EntityData* e = PlayerEntities[q];
    CameraShakeStart(q, 1, 60, 3.0f);
    // Only an opponent standing on ground or an object is knocked down. One in the air escapes
    // that, but the shake, sound and vibration still follow.
    if (e->flags & (kEntityOnGround | kEntityOnObject)) {
        const qzVector still = {0.0f, 0.0f, 0.0f};
        PlayerSetKnockBack(q, &still);
        if (PlayerWork* target = PlayerWorks[q]) {
            target->commandParam = 123;
            // Loss of control lasts 120 frames, or 300 when the user's kind is 16. It is set after
            // the knock-back call so that this value is the one that stands.
            target->noControlTimer = static_cast<std::uint16_t>(w->kind == 16 ? 300 : 120);
        }
    }
    SePlayTimed(0x2011, e, 0, 0, 60);
    VibrationStartPulse(q, 7, 36, 48);
    VibrationStart(1 - q, 5, 15, 0);
}

// --- Earthflame ---

// The earthflame and the power flash play their pose and voice even when
// their task cannot be made: the player did start the special, only its
// effect on the opponent is lost (the failure rule of these specials, taken
// over the shorter "only clear the flag" of their first step).
void BrawlkinStartEarthflame(PlayerWork* work, EntityData*) {
    const int user = work->playerIndex;
    if (Task* task = TaskCreate(3, Brawlkin2PEarthflameMan, "Brawlkin2PEarthflameMan")) {
        if (auto* w = AllocWork<BrawlkinSpecialWork>(task)) {
            w->user = static_cast<std::uint8_t>(user);
            w->other = static_cast<std::uint8_t>(Other(user));
            // The task draws nothing itself; the visible effects are separate objects made by the
            // counted steps below.
            task->display = NullTaskFunc;
            task->destructor = BrawlkinEarthflameEnd;
        }
    }
    Pose(work, 0x4E0, 0xAA2, 0x4E1);
    if (user < 2) LagFlags[user][1] = 0;
}

void Brawlkin2PEarthflameMan(Task* task) {
    auto* w = static_cast<BrawlkinSpecialWork*>(task->work4);
    if (!w) return;
    // The limit uses the count before this run and the timed steps use the count after it. A twist
    // of 600 set at count 25 therefore fits the limit of 625.
    const int before = w->count;
    const int c = ++w->count;
    const int t = w->other;
    if (StageFrameCounter < 60 || !Exists(t) || before >= 625 || StageOver) {
        TaskSetDeleted(task);
        return;
    }
    const PlayerWork* user = PlayerWorks[w->user];
    const EntityData* userEntity = PlayerEntities[w->user];
    EntityData* target = PlayerEntities[t];
    PlayerWork* targetWork = PlayerWorks[t];
    // The count has already gone up, so a timed step that falls on a run without player work is
    // skipped and not made up later.
    if (!user || !targetWork) return;
    // Each character has its own opening: character 5 sends a black wave at count 3, character 4
    // raises the flame at count 20. Both lead to the same hit at count 25.
    if (c == 3 && user->characterId == 5) {
        if (Task* wave = CreateBlackWaveGenerator()) {
            if (wave->work4) {
                auto* ww = static_cast<BlackWaveWork*>(wave->work4);
                ww->user = w->user;
                ww->target = static_cast<std::uint8_t>(t);
                ww->kind = 11;
                qzVector at;
                PlayerGetEffectPoint(t, &at);
                ww->position[0] = at.x;
                ww->position[1] = at.y;
                ww->position[2] = at.z;
            }
        }
        if (user->physicsKind == 16)
            SePlay(0x201C);
        else
            SePlayTimed(0x2013, userEntity, 0, 0, 60);
    }
    if (c == 20 && user->characterId == 4) {
        CreateEarthflameEffect(t);
        SePlayTimed(0x2012, userEntity, 0, 0, 60);
    }
    // The hit is decided on this single run, so an opponent who is underground at count 25 avoids
    // it altogether.
    if (c == 25 && !Underground(target->action)) {
        if (TwoPlayerMode) {
            target->flags |= kEntityHurt;
            const bool strong = user->physicsKind == 16;
            targetWork->inputTwistTimer = static_cast<std::uint16_t>(strong ? 720 : 600);
            CreateConfuStar(t);
            if (strong) CreateConfuStar(t);
        } else {
            // Outside two-player mode the stick is not twisted and the hit must be earned: the
            // target has to be slower than its jog speed, not gliding (action 59), and not already
            // running with the stick held.
            const qzVector& s = targetWork->speed;
            const bool slow = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z) < targetWork->physics.jogSpeed;
            const bool hasControl = !(target->flags & kPlayerNoControl);
            const bool runningAway = targetWork->motion.currentEntry == 23 && hasControl && t < 8 &&
                                     StickMagnitude[t] != 0.0f &&
                                     ((target->flags & kEntityOnPath) || targetWork->noControlTimer == 0);
            if (slow && target->action != 59 && !runningAway) target->flags |= kEntityHurt;
        }
    }
    // A twist still running at count 80 shows that the hit landed, so the victim complains only
    // then. Kinds other than 4 and 5 stay silent.
    if (c == 80 && targetWork->inputTwistTimer > 0)
        SpecialVoice(t, targetWork->physicsKind == 4 ? 0x510 : targetWork->physicsKind == 5 ? 0x511 : -1);
}

// Clears the twist however the task ends, so the victim's stick does not stay twisted after a
// stage end or an early deletion.
void BrawlkinEarthflameEnd(Task* task) {
    auto* w = static_cast<BrawlkinSpecialWork*>(task->work4);
    if (w && w->other < 8 && PlayerWorks[w->other]) PlayerWorks[w->other]->inputTwistTimer = 0;
}

// --- Power flash ---

int BrawlkinPowerFlashDuration(const PlayerWork* work) {
    // The base time is chosen by kind and costume, then the lag level adds to it. Kind 16 at level
    // 8 gets 1800 + 1200 = 3000 frames; kind 5 in costume 1 at level 4 gets 300 + 600 = 900.
    int duration = 600;
    if (work->physicsKind == 16)
        duration = 1800;
    else if (work->physicsKind == 5 && work->costume == 1)
        duration = 300;
    const int lag = Player2PLagLevel(work->playerIndex);
    if (lag == 4 || lag == 7) duration += 600;
    if (lag == 8) duration += 1200;
    return duration;
}

void BrawlkinStartPowerFlash(PlayerWork* work, EntityData*) {
    const int user = work->playerIndex;
    if (Task* task = TaskCreate(2, Brawlkin2PPowerFlashMan, "Brawlkin2PPowerFlashMan")) {
        if (auto* w = AllocWork<BrawlkinSpecialWork>(task)) {
            w->other = static_cast<std::uint8_t>(Other(user));
            w->kind = static_cast<std::uint8_t>(work->physicsKind);
            w->duration = static_cast<std::uint16_t>(BrawlkinPowerFlashDuration(work));
            task->destructor = BrawlkinPowerFlashEnd;
            if (user < 2) BrawlkinPowerFlashTasks[user] = task;
        }
    }
    Pose(work, 0x4E2, 0xAA3, 0x4E3);
    if (user < 2) LagFlags[user][2] = 0;
}

void Brawlkin2PPowerFlashMan(Task* task) {
    auto* w = static_cast<BrawlkinSpecialWork*>(task->work4);
    if (!w) return;
    const int t = w->other;
    // The first 20 counts leave time for the user's pose. The count passes 20 once, since the
    // button bonus applies only above it, so the cut, the overlay and the sound each start once.
    if (w->count == 20) {
        SetPadInput(t, 0);
        task->displayOverFade = BrawlkinPowerFlashOverlay;
        SePlayTimed(w->kind == 16 ? 0x201D : 0x2014, task, 0, 0, w->duration);
    }
    // The blinded player can shorten the flash: a run with one of these buttons pressed advances
    // the count by 6 in all, not 1. The pad is still read here although its control is switched
    // off.
    if (w->count > 20 && t < kGamePadCount && (GamePads[t].pressed & kPowerFlashButtons)) w->count += 5;
    if (!Exists(t) || StageOver == 1) {
        TaskSetDeleted(task);
        return;
    }
    const int before = w->count++;
    // The 20 lead-in counts are added back so that the blindness itself lasts the full duration.
    if (before >= w->duration + 20) TaskSetDeleted(task);
}

void BrawlkinPowerFlashEnd(Task* task) {
    auto* w = static_cast<BrawlkinSpecialWork*>(task->work4);
    // Control comes back here on each ending except a finished stage, where the pads are left as
    // they are.
    if (w && !StageOver) SetPadInput(w->other, 1);
    // The sound was started with the task as its owner, so this stops it even when the flash is
    // cut short.
    SeStopByOwner(task);
    for (Task*& running : BrawlkinPowerFlashTasks)
        if (running == task) running = nullptr;
}

void BrawlkinPowerFlashOverlay(Task* task) {
    const auto* w = static_cast<const BrawlkinSpecialWork*>(task->work4);
    if (!w) return;
    const int t = w->other;
    // Only the blinded player's own view is tinted (in a one-player rival
    // battle too: a flash on the rival leaves the player's view clear).
    if (CameraViewIndex != t) return;
    // The quad's coordinates cover the whole screen, so the split-screen viewport is put aside
    // while drawing and restored at the end. A return added between the two would leave it reset.
    if (SplitScreen) {
        ViewportSave();
        ViewportReset();
    }
    static const std::uint32_t kTints[4] = {0xFF987060u, 0xFF90506Cu, 0xFF609868u, 0xFF508080u};
    const int k = w->kind;
    const std::uint32_t tint = k == 4 ? kTints[0] : k == 5 ? kTints[1] : k == 15 ? kTints[2] : kTints[3];
    const float sx = ScreenWidth / 640.0f, sy = ScreenHeight / 480.0f, r = WindowAspect();
    // The left edge moves out as the window widens: 0 at an aspect of 1.0, about -107 at 1.33. In
    // two-player mode the inner edge is then pulled to the middle, so the tint stays on the
    // blinded player's half.
    float x0 = -320.0f * (r - 1.0f), x1 = 640.0f * sx;
    if (TwoPlayerMode) {
        if (t == 0)
            x1 = 320.0f;
        else
            x0 = 321.0f + (r - 1.0f);
    }
    const float y1 = 480.0f * sy;
    // Only the blend bits of the current material are replaced; its other attributes are kept.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kPowerFlashBlend;
    const qzScreenVertex quad[4] = {
        {x0, 0.0f, 0.4999f, tint}, {x1, 0.0f, 0.4999f, tint}, {x0, y1, 0.4999f, tint}, {x1, y1, 0.4999f, tint}};
    qzTexPolyListDrawEx(1, 4, quad);
    const int frames = static_cast<int>(w->duration) - static_cast<int>(w->count);
    // Rounding up keeps the number at 1 until the time is used up: 579 frames left is 9.65 and
    // shows 10. In the closing 20 counts the remainder is negative and rounds up to 0.
    VexonCountdownNumber(t, static_cast<int>(std::ceil(static_cast<float>(frames) / 60.0f)));
    if (SplitScreen) ViewportRestore();
}

// --- Stage 33 ---

int BrawlkinStage33HitTest(PlayerMoveWork* move, EntityData* entity, PlayerWork* work) {
    if (StageNumber != 33) return 0;
    const int n = work->playerIndex;
    const int other = Other(n);
    const EntityData* o = Exists(other) ? PlayerEntities[other] : nullptr;
    if (!o || o->action == 15 || o->action == 57 || (o->flags & kEntityHurt)) return 0;
    CollisionQueryReset();
    if (!PlayerTasks[n] || !CollisionHitByPlayerTask(PlayerTasks[n])) return 0;
    entity->action = 6;
    work->motion.requestedEntry = 23;
    entity->flags &= static_cast<std::uint16_t>(~0x400);
    if (move) {
        // The hunter is turned to face its direction of travel, so the local speed of -3 below
        // throws it back the way it came. Without horizontal movement the turn is skipped, which
        // avoids dividing by zero.
        const float dx = move->velocity.x, dz = move->velocity.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) PlayerSetRotationFromVector(n, dx / length, 0.0f, dz / length);
    }
    const qzVector bounce = {-3.0f, 2.8f, 0.0f};
    PlayerSetLocalSpeed(n, &bounce);
    if (FlashHook) {
        const qzVector& p = work->nodePoints[0];
        FlashHook(p.x, p.y, p.z, 11.0f, 4, 8.0f);
    }
    return 1;
}
