// The walkers' two-player specials: offered while a lag flag is set, started
// from the action window, counted down by a level-3 manager task whose
// destructor fires the barrage, the missile volley or the laser.
//
// A destructor may run when the stage's tasks are torn down, after the
// players have gone: the fire routines check the player slot, and the stage's
// end clears the pending destructors first (WalkerSpecialsCancel).
#include "src/figure/zwalker/zwa_special.h"

#include "graphics/motion/qz_motion.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/score.h"
#include "src/player/pl_archive.h"
#include "src/player/playersub.h"

// Offers, starts and fires a walker's three specials. WalkerOfferSpecial turns a set lag flag into
// an action code; the matching start function clears that flag and creates a manager task that
// counts down. Deleting the manager is what fires: its destructor is the fire routine. A special
// that must not go off therefore has to have its destructor cleared before the task is deleted.
static_assert(sizeof(WalkerSpecialManWork) <= sizeof(TaskWork4));

namespace {

WalkerSpecialManWork* ManOf(Task* task) { return static_cast<WalkerSpecialManWork*>(task->work4); }

int StartVoice(int special, int kind) {
    static const int kVoices[3][4] = {{2694, 2705, 1634, 1635}, {2695, 2706, 1636, 1637}, {2698, 2709, 1638, 1639}};
    switch (kind) {
    case 13: return kVoices[special][0];
    case 14: return kVoices[special][1];
    case 7: return kVoices[special][2];
    case 6: return kVoices[special][3];
    // Other kinds get no clip, and SpeakStart then stays silent.
    default: return -1;
    }
}

void SpeakStart(int special, const WalkerWork* w) {
    const int clip = StartVoice(special, w->head.physicsKind);
    if (clip >= 0) VoicePlay(2, clip);
}

void Stop(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    w->head.speed = {0.0f, 0.0f, 0.0f};
    if (move) move->velocity = {0.0f, 0.0f, 0.0f};
    // Clears the 0x2500 bits and keeps the others.
    e->flags &= 0xDAFF;
}

void ClearLag(const WalkerWork* w, int level) {
    const int p = w->head.playerIndex;
    // Only players 0 and 1 are looked up in the flag table.
    if (p < 2) LagFlags[p][level] = 0;
}

Task* Manager(TaskFunc exec, const char* name, const WalkerWork* w, int countdown) {
    Task* task = TaskCreate(3, exec, name);
    if (!task) return nullptr;
    // The block has the size of TaskWork4, which the assertion at the top keeps large enough for
    // the manager's data.
    task->work4 = TaskAllocWork4();
    if (!task->work4) {
        // No destructor has been set yet, so this deletion fires nothing. The start functions set
        // it once they have the task.
        TaskDelete(task);
        return nullptr;
    }
    WalkerSpecialManWork* m = ManOf(task);
    m->player = w->head.playerIndex;
    m->otherPlayer = w->head.playerIndex == 0 ? 1 : 0;
    m->countdown = static_cast<short>(countdown);
    return task;
}

int PoseRow(const WalkerWork* w) { return w->head.characterId == 7 ? 135 : 186; }

// The firing player, while its slot still holds a walker with its task.
WalkerWork* Shooter(Task* manager, Task** task, EntityData** entity) {
    // Both the task and the entity are looked up anew at firing time, because the player may have
    // left its slot during the countdown. The outputs may be used only when the result is not
    // null.
    const WalkerSpecialManWork* m = ManOf(manager);
    if (!m || m->player > 7) return nullptr;
    *task = PlayerTasks[m->player];
    *entity = PlayerEntities[m->player];
    WalkerWork* w = WalkerOwner(m->player);
    return *task && *entity ? w : nullptr;
}

// Stage 29's rival line takes the voice channels from whatever still plays:
// a channel whose last kit status is idle (-1, 0 or 5) or whose clip is of a
// class other than 0 to 2 has its stream stopped (VoiceStop leaves a stopped
// stream alone).
void StopPlayingVoices() {
    if (!AdxWork) return;
    for (int c = 0; c < 2; ++c) {
        const VoiceChannel& ch = AdxWork->channels[c];
        const bool idle = ch.status == -1 || ch.status == 0 || ch.status == 5;
        if (idle || ch.priority < 0 || ch.priority > 2) VoiceStop(c);
    }
}

} // namespace

int WalkerCannonFrames() {
    const qzMotion* motion = PlayerMotionTable[130].motion;
    return motion ? motion->frameCount : 0;
}

int WalkerOfferSpecial(WalkerWork* w, EntityData* e) {
    if (!TwoPlayerMode && StageNumber != 29) return 0;
    const int p = w->head.playerIndex;
    // The player number is tested first, as it indexes the hold counters and flags.
    if (p > 1 || LagHoldCounter[p] > 0 || StageOver) return 0;
    if (e->action != 0 && e->action != 1) return 0;
    int code;
    // The highest level wins: with flags 0 and 2 both set, only code 65 is offered.
    if (LagFlags[p][2])
        code = 65;
    else if (LagFlags[p][1])
        code = 64;
    else if (LagFlags[p][0])
        code = 63;
    else
        return 0;
    PlayerWork& h = w->head;
    // The index wraps within eight slots while the count itself goes on rising.
    h.contextActions[h.contextActionCount & 7] = static_cast<std::uint8_t>(code);
    ++h.contextActionCount;
    return 1;
}

void WalkerSpecial1Start(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    // The flag is spent before the manager is created, so the offer is gone even if that fails;
    // the walker then isn't stopped either.
    ClearLag(w, 0);
    const int kind = w->head.physicsKind;
    Task* task = Manager(WalkerSpecialManExec, "ZWalker2PSpecialMan", w, kind == 13 ? 30 : 60);
    if (!task) return;
    // Kind 14 fires twice: once when this count runs out, on the 60th call, and again from the
    // destructor after the ordinary countdown.
    if (kind == 14) ManOf(task)->preCount = 60;
    task->destructor = WalkerSpecial1Fire;
    SpeakStart(0, w);
    Stop(e, move, w);
    w->head.motion.requestedEntry = 132;
    w->head.motion.nextEntry = 0;
}

void WalkerSpecial2Start(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    ClearLag(w, 1);
    const int kind = w->head.physicsKind;
    if (StageNumber == 29) {
        // The channels are cleared before the stage's own lines start. Here only kinds 7 and 6
        // speak.
        StopPlayingVoices();
        if (kind == 7) VoicePlay(3, 2084);
        if (kind == 6) VoicePlay(3, 2275);
    } else {
        SpeakStart(1, w);
    }
    Task* task = Manager(WalkerSpecialManExec, "ZWalker2PSpecialMan", w, kind == 13 ? 30 : 60);
    if (!task) return;
    task->destructor = WalkerSpecial2Fire;
    Stop(e, move, w);
    w->special2Blend = 7.0f;
    CreatePoseEffectMan(w->head.playerIndex, PoseRow(w));
}

void WalkerSpecial3Start(EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    ClearLag(w, 2);
    SpeakStart(2, w);
    SePlay(0x2018);
    const int kind = w->head.physicsKind;
    Task* task = Manager(WalkerLaserManExec, "ZWalker2PLaserMan", w, kind == 13 ? 40 : 80);
    if (!task) return;
    task->destructor = WalkerSpecial3Fire;
    Stop(e, move, w);
    w->specialCount = static_cast<std::int16_t>(Player2PLagLevel(w->head.playerIndex) == 6 ? -300 : 0);
    // This bit stays up through the countdown; WalkerSpecial3Fire takes it down.
    e->flags |= 0x200;
    CreatePoseEffectMan(w->head.playerIndex, PoseRow(w));
}

void WalkerSpecialManExec(Task* task) {
    WalkerSpecialManWork* m = ManOf(task);
    if (StageOver == 1) {
        // Cleared first, since TaskDelete would otherwise fire the special as the stage ends.
        task->destructor = nullptr;
        TaskDelete(task);
        return;
    }
    if (m->preCount > 0) {
        // Calls the first special's routine directly, whatever the destructor is, so preCount may
        // be set only for that special. The manager stays alive for its second shot.
        if (m->preCount-- == 1) WalkerSpecial1Fire(task);
        return;
    }
    // The value is tested before it is lowered, so a countdown of 30 passes on 31 calls and the
    // 32nd deletes the manager and fires.
    if (m->countdown-- < 0) TaskDelete(task);
}

void WalkerLaserManExec(Task* task) {
    WalkerSpecialManWork* m = ManOf(task);
    WalkerWork* owner = WalkerOwner(m->player);
    // Unlike the other manager, this one also gives up without firing once its owner has the
    // missed flag.
    if (StageOver == 1 || (owner && (owner->head.powerUpFlags & kPowerMissed))) {
        task->destructor = nullptr;
        TaskDelete(task);
        return;
    }
    if (m->countdown-- < 0) {
        TaskDelete(task);
        return;
    }
    // Reached only on frames that still count, not on the one that fires.
    if (owner && owner->head.characterId == 7) owner->special3Frame = FloatApproach(owner->special3Frame, 200.0f, 0.2f);
}

// May run twice for one manager, so it must leave the manager's data unchanged. The swarm starts
// at the gun base point along the gun's forward direction and is given the other player's number.
void WalkerSpecial1Fire(Task* manager) {
    Task* task;
    EntityData* e;
    WalkerWork* w = Shooter(manager, &task, &e);
    if (!w) return;
    const int p = w->head.playerIndex;
    SePlayTimed(0x2011, e, 0, 0, 120);
    WalkerHomingSwarmCreate(&w->nodePoints[kWalkerPointGunBase], WalkerSpecialTaskCreate(task, nullptr),
                            ManOf(manager)->otherPlayer, &w->nodeDirections[kWalkerDirGunForward]);
    w->head.motion.requestedEntry = 131;
    w->head.motion.nextEntry = 0;
    VibrationStart(p, 6, 30, 0);
}

void WalkerSpecial2Fire(Task* manager) {
    Task* task;
    EntityData* e;
    WalkerWork* w = Shooter(manager, &task, &e);
    if (!w) return;
    SePlay(0x2017);
    WalkerMissileVolleyCreate(WalkerSpecialTaskCreate(task, nullptr), ManOf(manager)->otherPlayer);
    // The action changes only now; during the countdown the walker keeps the one it had.
    e->action = 64;
    w->head.motion.requestedEntry = 132;
    w->head.motion.nextEntry = 0;
    VibrationStartPulse(w->head.playerIndex, 3, 30, 32);
}

void WalkerSpecial3Fire(Task* manager) {
    Task* task;
    EntityData* e;
    WalkerWork* w = Shooter(manager, &task, &e);
    if (!w) return;
    const int p = w->head.playerIndex;
    const int kind = w->head.physicsKind;
    if (kind == 13)
        CreateLoopSECallForTheMode(0x201F, p, 65);
    else if (kind == 14)
        CreateLoopSECallForTheMode(0x2020, p, 65);
    else
        SePlay(0x200D);
    // A missing beam task skips only the beam's setup; the walker still goes into the firing
    // action.
    if (Task* beam = WalkerSpecialTaskCreate(task, WalkerLaserExec)) WalkerLaserInit(beam, p);
    e->action = 65;
    w->head.motion.requestedEntry = 133;
    w->head.motion.nextEntry = 0;
    e->flags &= static_cast<std::uint16_t>(~0x200);
    // Speed is zeroed a second time because the walker may have picked some up since
    // WalkerSpecial3Start. The move work may be absent and is checked.
    w->head.speed = {0.0f, 0.0f, 0.0f};
    if (PlayerMoveWorks[p]) PlayerMoveWorks[p]->velocity = {0.0f, 0.0f, 0.0f};
    VibrationStartPulse(p, 5, 30, 16);
}

// Disarms the waiting managers without deleting them, so a later teardown finds no destructor to
// run. It must be called before that teardown begins.
void WalkerSpecialsCancel() {
    Task* head = TaskLevelHeads[3];
    if (!head) return;
    Task* t = head;
    do {
        if (t->exec == WalkerSpecialManExec || t->exec == WalkerLaserManExec) t->destructor = nullptr;
        t = t->next;
    } while (t && t != head);
}
