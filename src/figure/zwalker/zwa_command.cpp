// The walkers' reader of the command mailbox: each command the walkers act
// on becomes an action, a motion row of the member's table and flag changes.
#include "src/figure/zwalker/zwalker.h"

#include "port/sound.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"

namespace {

// The movement-mode bits 0x100, 0x400 and 0x2000.
void ClearModes(EntityData* e) { e->flags &= 0xDAFF; }

// Always returns 1 so that a case can return it directly. Flags of 0x2503 leave here as 0x0003:
// the mode bits go, the ground bits stay.
int Take(EntityData* e, WalkerWork* w, int action, int row) {
    e->action = static_cast<std::uint8_t>(action);
    w->head.motion.requestedEntry = static_cast<std::int16_t>(row);
    ClearModes(e);
    return 1;
}

// The walker starts the path at distance 0. Unlike ClearModes this keeps 0x2000.
void OnPath(EntityData* e, PlayerWork& h) {
    h.pathDistance = 0.0f;
    e->flags = static_cast<std::uint16_t>((e->flags & ~0x500) | kEntityOnPath);
}

} // namespace

// A result of 1 tells the caller to end its step. No pending command, an unknown one and command
// 17 all give 0, and the step goes on.
int WalkerCheckCommand(EntityData* e, WalkerWork* w, PlayerMoveWork* move) {
    if (!(e->flags & kEntityCommandPending)) return 0;
    PlayerWork& h = w->head;
    const int param = static_cast<std::int32_t>(h.commandParam);
    switch (e->command) {
    case 1:
        e->action = 2;
        h.motion.requestedEntry = 8;
        OnPath(e, h);
        return 1;
    case 4:
    case 6:
    case 16:
        return Take(e, w, e->command == 6 ? 8 : 7, 13);
    case 5:
        return Take(e, w, 10, 74);
    case 8:
        return Take(e, w, 10, 23);
    case 9: {
        int row = param;
        // Row 86 can be without a motion in the table, so row 0 stands in for it.
        if (row == 86 && !PlayerMotionTable[86].motion) row = 0;
        PlayerStopMotion(&h, move);
        return Take(e, w, 18, row);
    }
    case 15:
        PlayerStand(e, &h);
        ClearModes(e);
        return 1;
    case 17:
        // Only a walker already walking or faster than jogSpeed joins the path, and its action is
        // left alone.
        if (e->action == 1 || h.speed.x > h.physics.jogSpeed) OnPath(e, h);
        return 0;
    case 20:
        PlayerStopMotion(&h, move);
        return Take(e, w, 51, param);
    case 24:
        CreateCrashStar(h.playerIndex);
        return Take(e, w, 16, 24);
    case 25:
        h.breathCount = 0;
        return Take(e, w, 53, 56);
    case 27:
        return Take(e, w, 55, 57);
    case 28:
        PlayerStopMotion(&h, move);
        return Take(e, w, 56, 6);
    case 33:
        // These three rows need the gun facing forward; other rows keep its yaw.
        if (param == 54 || param == 85 || param == 86) w->gunYaw = 0;
        return Take(e, w, 53, param);
    case 36:
        e->flags &= static_cast<std::uint16_t>(~0x3C);
        // Clears the two lowest and the two highest power-up bits and keeps the rest.
        h.powerUpFlags &= 0x3FFC;
        WalkerResetHealth(w);
        PlayerStand(e, &h);
        ClearModes(e);
        w->gunYaw = 0;
        return 1;
    case 37:
        Take(e, w, 57, 59);
        if (h.physicsKind == 7) VoicePlay(2, 1676);
        if (h.physicsKind == 6) VoicePlay(2, 1677);
        return 1;
    default:
        return 0;
    }
}
