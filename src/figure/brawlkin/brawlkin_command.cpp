// The treasure hunters' commands from objects (one table for the normal
// actions, one for carrying and being launched), the action button's start
// table, and the context actions the family offers itself.
#include "src/figure/brawlkin/brawlkin_common.h"

#include "port/sound/adx.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"

using namespace brawlkin;

namespace {

// Reads at most eight entries even when the count is larger, so an overlong count cannot run the
// scan past that.
bool HasCode(const PlayerWork* w, int code) {
    const int n = w->contextActionCount < 8 ? w->contextActionCount : 8;
    for (int i = 0; i < n; ++i)
        if (w->contextActions[i] == code) return true;
    return false;
}

// Enters action 38 with the counter set to 180. The two voice ids are alternatives for physics
// kinds 4 and 5, so one call plays at most one of them, and other kinds stay silent.
void Stun(EntityData* e, PlayerMoveWork* move, PlayerWork* w, int voice4, int voice5) {
    Go(e, w, 38, 55);
    Family(w)->actionCounter = 180;
    PlayerStopMotion(w, move);
    KindVoice(w, voice4, voice5);
}

void Knocked(PlayerWork* w) {
    Vibrate(w, 3);
    CreateCrashStar(w->playerIndex);
}

// The request moves into carriedTask and is then emptied, so the copy has to come first. A null
// request still enters action 21, just with nothing marked as carried. The caller passes the flags
// to clear because the two tables differ: 0x2508 from the normal one, 0x2008 while carrying.
void PickUp(EntityData* e, PlayerWork* w, unsigned cleared) {
    e->action = 21;
    w->carriedTask = w->heldRequestTask;
    Motion(w, 35);
    w->heldRequestTask = nullptr;
    if (w->carriedTask && w->carriedTask->entity) w->carriedTask->entity->flags |= 0x8000;
    ClearFlags(e, cleared);
    SetFlags(e, kEntityCarrying);
}

// The commands both tables take alike. 1 when taken, 0 when not, -1 when the
// command is not one of them.
int CommonCommand(EntityData* e, PlayerMoveWork* move, PlayerWork* w, int command) {
    const std::uint32_t param = w->commandParam;
    switch (command) {
    case 9: {
        int row = static_cast<int>(param);
        // Row 86 is used only if the motion table has a motion there; otherwise row 0 takes its
        // place. Other rows go through unchecked.
        if (row == 86 && !PlayerMotionTable[86].motion) row = 0;
        Go(e, w, 18, row);
        PlayerStopMotion(w, move);
        w->supportTask = nullptr;
        // 0x2500 is 0x2000 together with 0x500. Most commands drop both groups, command 1 turns
        // 0x2000 on, and command 10 turns 0x500 on.
        ClearFlags(e, 0x2500);
        return 1;
    }
    case 10:
        Go(e, w, 18, 11);
        // Only the tilt is levelled; rot.y, and with it the heading, stays as it was.
        e->rot.x = e->rot.z = 0;
        PlayerStopMotion(w, move);
        SetFlags(e, 0x500);
        w->motionSpeedParam = 2.0f;
        ClearFlags(e, 0x2000);
        w->supportTask = nullptr;
        return 1;
    case 16:
        Go(e, w, 6, 66);
        SetFlags(e, 0x500);
        // The hold count is cut to a whole 16-bit number, so a fraction in jumpHoldFrames is lost.
        w->jumpHoldCount = static_cast<std::uint16_t>(w->physics.jumpHoldFrames);
        return 1;
    case 20:
        Go(e, w, 51, static_cast<int>(param));
        PlayerStopMotion(w, move);
        ClearFlags(e, 0x2500);
        return 1;
    case 22: Stun(e, move, w, 1296, 1297); ClearFlags(e, 0x2500); return 1;
    case 23: Stun(e, move, w, 1298, 1299); ClearFlags(e, 0x2500); return 1;
    case 27: Go(e, w, 55, 57); ClearFlags(e, 0x2500); return 1;
    case 33: Go(e, w, 53, static_cast<int>(param)); ClearFlags(e, 0x2500); return 1;
    case 36:
        ClearFlags(e, 0x3C);
        // Keeps bits 2 to 13 only: the two lowest bits go, and so does anything from bit 14 up.
        w->powerUpFlags &= 0x3FFC;
        PlayerStand(e, w);
        return 1;
    case 37: Go(e, w, 57, 59); ClearFlags(e, 0x2500); return 1;
    // -1 sends the normal table on to its own switch. The carrying table forwards only commands
    // that have a case here, so it never passes -1 on to its caller.
    default: return -1;
    }
}

// Looks at voice channels 0 and 1 only, so a KindVoice line on channel 2 plays on. A channel is
// stopped only in state 1 with priority 3 or more.
void StopLoudVoices() {
    if (!AdxWork) return;
    for (int c = 0; c < 2; ++c)
        if (AdxWork->channels[c].state == 1 && AdxWork->channels[c].priority >= 3) VoiceStop(c);
}

} // namespace

// The shared commands are tried first, then the ones special to this table. Cases that break out
// of the switch end by clearing 0x2500; those that return 1 directly have dealt with their flags
// themselves. The result is 1 when the command was taken and 0 when it was not.
int BrawlkinCommandControl(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    if (!(e->flags & kEntityCommandPending)) return 0;
    const int command = e->command;
    if (command < 1 || command > 37) return 0;
    const int common = CommonCommand(e, move, w, command);
    if (common >= 0) return common;
    switch (command) {
    case 1:
        Go(e, w, 2, 8);
        w->pathDistance = 0.0f;
        ClearFlags(e, 0x500);
        SetFlags(e, 0x2000);
        return 1;
    case 4: Go(e, w, 7, 13); break;
    case 5: Go(e, w, 10, 74); Family(w)->actionCounter = 0; break;
    case 6: Go(e, w, 8, 13); break;
    case 8: Go(e, w, 10, 23); Family(w)->actionCounter = 0; break;
    case 15: PlayerStand(e, w); return 1;
    // Returns before the common clearing at the end, which would wipe the 0x2000 that commands 1
    // and 35 set.
    case 17:
        // Command 17 never switches the action. It restarts the path distance and swaps 0x500 for
        // 0x2000 if the character is in action 1 or at jog speed, and it reports 0 either way.
        if (e->action == 1 || w->speed.x >= w->physics.jogSpeed) {
            w->pathDistance = 0.0f;
            ClearFlags(e, 0x500);
            SetFlags(e, 0x2000);
        }
        return 0;
    case 24:
        Go(e, w, 16, w->commandParam == 123 ? 123 : 24);
        // On stage 33 a voice on channel 3 replaces the crash sound. The louder voices are stopped
        // first, and a physics kind other than 4 or 5 gets neither voice nor crash sound.
        if (StageNumber == 33) {
            StopLoudVoices();
            if (w->physicsKind == 4)
                VoicePlay(3, 2116);
            else if (w->physicsKind == 5)
                VoicePlay(3, 2203);
        } else {
            CrashSound(e, w);
        }
        Knocked(w);
        break;
    case 25:
        Go(e, w, 53, 56);
        w->breathCount = 0;
        break;
    case 26: PickUp(e, w, 0x2508); return 1;
    case 35:
        Go(e, w, 52, 23);
        ClearFlags(e, 0x500);
        SetFlags(e, 0x2000);
        return 1;
    default: return 0;
    }
    ClearFlags(e, 0x2500);
    return 1;
}

// The counterpart for carrying. Commands 4, 6, 8 and 15 go to carrying actions without letting go,
// for example command 4 to action 30 instead of 7. Commands that cannot be done with full hands
// call PlayerDropCarried before the new action is set.
int BrawlkinCheckCommand(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    if (!(e->flags & kEntityCommandPending)) return 0;
    const int command = e->command;
    if (command < 1 || command > 37) return 0;
    switch (command) {
    case 1:
        PlayerDropCarried(e, w);
        Go(e, w, 2, 8);
        w->pathDistance = 0.0f;
        SetFlags(e, 0x2000);
        return 1;
    case 4: Go(e, w, 30, 45); break;
    case 6: Go(e, w, 31, 45); break;
    case 8: Go(e, w, 28, 47); break;
    case 15: Go(e, w, 21, 35); break;
    case 17:
        // Action 25 stands here where the normal table tests action 1, and the 0x500 flags are
        // left alone.
        if (e->action == 25 || w->speed.x >= w->physics.jogSpeed) {
            w->pathDistance = 0.0f;
            SetFlags(e, 0x2000);
        }
        return 0;
    case 24:
        PlayerDropCarried(e, w);
        Go(e, w, 16, 24);
        CrashSound(e, w);
        Knocked(w);
        break;
    // Only the breath count is reset; action and motion stay, so the object remains in hand. The
    // normal table also switches to action 53.
    case 25: w->breathCount = 0; return 1;
    case 26: PickUp(e, w, 0x2008); return 1;
    case 9: case 10: case 16: case 20: case 33: case 36: case 22: case 23: case 27: case 37:
        // The drop comes before the shared command so that the action and motion chosen there are
        // the ones that remain.
        PlayerDropCarried(e, w);
        return CommonCommand(e, move, w, command);
    default: return 0;
    }
    // Clears 0x2000 alone, where the normal table clears 0x2500, so 0x500 survives a command taken
    // here.
    ClearFlags(e, 0x2000);
    return 1;
}

int BrawlkinDoContextAction(PlayerWork* w, PlayerMoveWork* move, EntityData* e) {
    if (!ActionPressed(w)) {
        // The one action that needs no button press: a dive (action 78) that is offered code 61
        // goes straight into digging, and sound 0x2016 is stopped.
        if (e->action == 78 && HasCode(w, 61)) {
            BrawlkinDigStart(e, move, w, 61);
            StopSound(e, 0x2016);
            return 1;
        }
        return 0;
    }
    if (w->contextActionCount == 0) return 0;
    int code = w->currentAction;
    // The current choice counts only while it is still on offer; otherwise the first offer is
    // taken. With offers 71 and 61, a current action of 61 runs 61, while 20 falls back to 71. On
    // stage 90 that fallback is refused for 71, 74 and 77.
    if (!HasCode(w, code)) {
        code = w->contextActions[0];
        if (StageNumber == 90 && (code == 71 || code == 74 || code == 77)) return 0;
    }
    w->lastContextAction = static_cast<std::uint8_t>(code);
    switch (code) {
    case 10: PlayerStartFalling(e, w); break;
    case 19: PlayerEnterAction19(e, w); break;
    case 20: PlayerEnterAction20(e, move, w); break;
    case 22: PlayerStartCarrying(e, w); break;
    case 23: Go(e, w, 23, 43); ClearFlags(e, 0x2500); break;
    case 24: PlayerDropAndStand(e, w); break;
    case 26: PlayerEnterAction26(e, w); break;
    case 33: PlayerEnterAction33(e, w); break;
    case 41: PlayerEnterAction41(e, w); break;
    case 42: PlayerEnterAction42(e, w); break;
    case 43: PlayerStartPetting(e, w); break;
    case 44: Go(e, w, 44, 73); ClearFlags(e, 0x2500); break;
    case 45: PlayerStartFlute(e, w); break;
    case 46: PlayerStartFlute2(e, w); break;
    case 48: PlayerEnterAction48(e, w); break;
    case 49: PlayerEnterAction49(e, w); break;
    case 50: Go(e, w, 50, 0); ClearFlags(e, 0x2500); break;
    case 61: case 64: case 65: case 68: BrawlkinDigStart(e, move, w, code); break;
    case 71: BrawlkinStartPunch(e, w); break;
    case 74: BrawlkinStartDashPunch(e, w); break;
    case 77: BrawlkinStartSpinRise(e, w); break;
    case 78: BrawlkinStartDive(e, w); break;
    case 82: CreateBrawlkinSunglassesMan(w, e); break;
    case 83: BrawlkinStartEarthquake(e, move, w); break;
    case 84: BrawlkinStartEarthflame(w, e); break;
    case 85: BrawlkinStartPowerFlash(w, e); break;
    case 86:
    case 87:
        // Both codes double as action numbers and start from a standstill. Only 87 requests a
        // motion; 86 leaves the requested one unchanged.
        w->speed = {};
        move->velocity = {};
        e->action = static_cast<std::uint8_t>(code);
        if (code == 87) Motion(w, 212);
        break;
    default: return 0;
    }
    return 1;
}

// --- Offers ---

int BrawlkinAddDiveContext(PlayerWork* w, EntityData* e) {
    // Code 78 is offered only in the air, from actions 6 and 59, and not over deep water or during
    // motion 23.
    if (e->action != 6 && e->action != 59) return 0;
    if (Grounded(e) || BrawlkinInDeepWater(w) || w->motion.currentEntry == 23) return 0;
    return PlayerPushContextAction(w, 78);
}

int BrawlkinAddSunglassesContext(PlayerWork* w) {
    // No offer while this player's bit is set in the view mask. The & 7 keeps the shift between 0
    // and 7.
    if (HuntersViewMask & (1u << (w->playerIndex & 7))) return 0;
    const bool scope = (w->characterId == 4 && (w->upgradeBits & 0x800)) ||
                       (w->characterId == 5 && (w->upgradeBits & 0x4000000));
    return scope ? PlayerPushContextAction(w, 82) : 0;
}

int BrawlkinAdd2PSpecialContext(PlayerWork* w, EntityData* e) {
    const int n = w->playerIndex;
    if (!TwoPlayerMode && StageNumber != 33) return 0;
    // The index check must stay first, since the lag arrays are read with n right after it.
    if (n > 1 || LagHoldCounter[n] > 0 || StageOver) return 0;
    if (e->action != 0 && e->action != 1) return 0;
    // The flags are tried from the last to the first and only one code is offered. With both [2]
    // and [1] set the offer is 85, and while a power flash task exists there is none at all, not
    // even 84.
    if (LagFlags[n][2]) return BrawlkinPowerFlashTasks[n] ? 0 : PlayerPushContextAction(w, 85);
    if (LagFlags[n][1]) return PlayerPushContextAction(w, 84);
    if (LagFlags[n][0]) return PlayerPushContextAction(w, 83);
    return 0;
}

int BrawlkinAddBatContexts(PlayerWork* w, EntityData* e) {
    if (w->characterId != 5) return 0;
    const int action = e->action;
    if ((action == 0 || action == 1) && Grounded(e)) {
        const Task* under = w->supportTask;
        // Standing or in action 1 on the ground, the offer depends on the supporting object being
        // in mode 25.
        if (under && under->entity && under->entity->mode == 25) return PlayerPushContextAction(w, 86);
        return 0;
    }
    // In actions 79 to 81 the offer needs a hit of attribute 5 that names another object.
    if (action >= 79 && action <= 81) {
        Task* self = PlayerTasks[w->playerIndex & 7];
        const CollisionHitRecord* hit = self ? CollisionHitByAttribute(self, 5) : nullptr;
        if (hit && hit->other) return PlayerPushContextAction(w, 87);
    }
    return 0;
}
