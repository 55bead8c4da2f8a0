// The fox on foot's own steps: the two command handlers, the jump, the
// context-action starter, and the lifting, picking up, throwing and handing
// over of objects that the action machine runs.
#include "src/figure/foot_machine.h"
#include "src/figure/kitso/kitso.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"

namespace {

// Turns a pending command number into the fox's next action and motion row, and times the release
// of whatever he carries. The two check handlers test the pending flag and pass the number to a
// switch for empty hands or one for full hands; 1 reports that the command changed his action, 0
// that it did not. The throw and hand-over steps watch the requested row and its frame, give the
// object its velocity, then let go of it. Shared foot code reaches these functions through the
// table at the end.
constexpr std::uint16_t kCleared = 0x2500; // on a path, 0x400, ball
constexpr std::uint16_t kBall = 0x0100;
constexpr std::uint16_t kHeld = 0x8000;    // an object's "held by a player" bit

// The cast holds only for a PlayerWork that is the head of a KitsoWork, so a work of another
// figure must not be passed in.
KitsoWork* Family(PlayerWork* work) { return reinterpret_cast<KitsoWork*>(work); }
// The mask keeps the index within 0 to 7 for the per-player arrays.
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
void Clear(EntityData* e, std::uint16_t bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }
// The row is only requested here; the entry now playing is not touched. Both values are narrowed,
// the action to 8 bits and the row to signed 16.
void Act(EntityData* e, PlayerWork* work, int action, int row) {
    e->action = static_cast<std::uint8_t>(action);
    work->motion.requestedEntry = static_cast<std::int16_t>(row);
}
void Voice(int clip) { VoicePlay(2, clip); }
PlayerMoveWork* MoveOf(const PlayerWork* work) { return PlayerMoveWorks[Index(work)]; }
void StopMotion(PlayerWork* work) {
    // A player without a move work is skipped, as the stop routine needs both.
    if (PlayerMoveWork* move = MoveOf(work)) PlayerStopMotion(work, move);
}

// Command 26: the object offered is taken into the hands; the carrying form
// keeps flags 0x100 and 0x400.
void TakeOffered(EntityData* e, PlayerWork* work, bool carrying) {
    Act(e, work, 21, 35);
    // The request is copied and emptied before the object is taken, so the same offer cannot be
    // taken twice.
    Task* object = work->heldRequestTask;
    work->heldRequestTask = nullptr;
    FootTakeObject(e, work, object);
    Clear(e, carrying ? kEntityOnPath : kCleared);
}

void Restart(EntityData* e, PlayerWork* work) {
    Clear(e, 0x003C);
    // Keeps bits 2 to 13 of the power-up flags and drops the two lowest and two highest.
    work->powerUpFlags &= 0x3FFC;
    PlayerStand(e, work);
    Clear(e, kCleared);
}

// Cases that break lose all the kCleared flags at the bottom and return 1. Cases that return by
// themselves do so because they keep or set some of those flags, or leave the action alone. A new
// case has to choose between the two.
int PlainCommand(EntityData* e, PlayerWork* work, int command) {
    switch (command) {
    case 1:
        Act(e, work, 2, 8);
        // The path is followed from its start, and the on-path flag is set after the ball flag
        // goes, so this case must not fall through to the common clear.
        work->pathDistance = 0.0f;
        Clear(e, kBall);
        e->flags |= kEntityOnPath;
        return 1;
    case 4: Act(e, work, 7, 13); break;
    case 5: Act(e, work, 10, 74); break;
    case 6: Act(e, work, 8, 13); break;
    case 7: Act(e, work, 9, 13); break;
    case 8:
        Act(e, work, 10, 23);
        Clear(e, kBall | kEntityOnPath);
        return 1;
    case 9:
        // The low 16 bits of the parameter choose the motion row, read as signed: 0xFFFF gives row
        // -1.
        Act(e, work, 18, static_cast<std::int16_t>(work->commandParam & 0xFFFF));
        StopMotion(work);
        break;
    case 15:
        PlayerStand(e, work);
        Clear(e, kBall | kEntityOnPath);
        return 1;
    case 17:
        // This command can set the on-path flag and still return 0. Only a swipe (action 60)
        // faster than jog speed is cut short into the run, and that alone reports a change.
        if (e->action == 1 || work->speed.x > work->physics.jogSpeed) e->flags |= kEntityOnPath;
        if (e->action == 60 && work->speed.x > work->physics.jogSpeed) {
            Act(e, work, 1, 8);
            return 1;
        }
        return 0;
    case 22:
        Act(e, work, 38, 55);
        Family(work)->struggleCounter = 180;
        StopMotion(work);
        break;
    case 24:
        Act(e, work, 16, 24);
        Voice(1675);
        CreateCrashStar(Index(work));
        break;
    case 25:
        Act(e, work, 53, 56);
        work->actionCounter = 0;
        break;
    case 26: TakeOffered(e, work, false); return 1;
    case 27: Act(e, work, 55, 57); break;
    case 29: KitsoStartFlight(e, work); return 1;
    case 30:
        Act(e, work, 61, 93);
        Clear(e, kBall);
        e->flags |= 0x0400;
        return 1;
    case 33: Act(e, work, 53, static_cast<std::int16_t>(work->commandParam & 0xFFFF)); break;
    case 36: Restart(e, work); return 1;
    case 37:
        Act(e, work, 57, 59);
        Voice(1677);
        break;
    default: return 0;
    }
    Clear(e, kCleared);
    return 1;
}

int CarryCommand(EntityData* e, PlayerWork* work, int command) {
    switch (command) {
    case 1: case 9: case 22: case 24: case 27: case 33: case 36: case 37:
        // These commands need his hands free. The drop comes first, so the action and row set by
        // the second switch are the ones that stand.
        PlayerDropCarried(e, work);
        break;
    default: break;
    }
    switch (command) {
    case 1:
        Act(e, work, 2, 8);
        work->pathDistance = 0.0f;
        Clear(e, 0x0500);
        e->flags |= kEntityOnPath;
        return 1;
    case 4: Act(e, work, 30, 45); break;
    case 6: Act(e, work, 31, 45); break;
    case 8: Act(e, work, 28, 47); break;
    // Leads to the same action and row as taking an offered object, so he stands with it still in
    // his hands.
    case 15: Act(e, work, 21, 35); break;
    case 9:
        Act(e, work, 18, static_cast<std::int16_t>(work->commandParam & 0xFFFF));
        StopMotion(work);
        Clear(e, kCleared);
        return 1;
    case 17:
        // Action 25 is the run with an object. The flag may change, but 0 is returned because the
        // action does not.
        if (e->action == 25 || work->speed.x > work->physics.jogSpeed) e->flags |= kEntityOnPath;
        return 0;
    case 22:
        Act(e, work, 38, 55);
        Family(work)->struggleCounter = 180;
        StopMotion(work);
        Clear(e, kBall | kEntityOnPath);
        return 1;
    case 24:
        Act(e, work, 16, 24);
        Voice(1675);
        CreateCrashStar(Index(work));
        Clear(e, kCleared);
        return 1;
    case 26: TakeOffered(e, work, true); return 1;
    case 27: Act(e, work, 55, 57); Clear(e, kCleared); return 1;
    case 29: KitsoStartFlight(e, work); return 1;
    case 30: return PlainCommand(e, work, 30);
    case 33:
        Act(e, work, 53, static_cast<std::int16_t>(work->commandParam & 0xFFFF));
        Clear(e, kCleared);
        return 1;
    case 36: Restart(e, work); return 1;
    case 37: Act(e, work, 57, 59); Clear(e, kCleared); return 1;
    // Commands 5, 7 and 25 work with empty hands but have no case here, so they are refused while
    // he carries.
    default: return 0;
    }
    // Cases that break keep flags 0x100 and 0x400, unlike the common ending of PlainCommand.
    Clear(e, kEntityOnPath);
    return 1;
}

// The target of an aimed throw: the list's first entry, replaced by every
// later entry on an enemy list (2 or 3), not a carriable object and nearer
// than the current choice.
Task* ThrowTarget(const PlayerWork* work) {
    if (!work->targets || work->targetCount == 0 || !work->targets[0].task) return nullptr;
    // The first entry is taken whatever its type. With distances 20 (type 5), 12 (type 2) and 9
    // (type 5), the second replaces the first and the third is skipped, so the one at 12 is
    // returned.
    const PlayerTarget* best = &work->targets[0];
    for (int i = 1; i < work->targetCount && i < kPlayerTargetMax; ++i) {
        const PlayerTarget& t = work->targets[i];
        // An empty entry ends the list even if the count says more follow.
        if (!t.task) break;
        const EntityData* te = t.task->entity;
        if (!te || !te->colli || (te->colli->type != 2 && te->colli->type != 3) || te->mode == 10) continue;
        // Strictly nearer, so on a tie the earlier entry stays.
        if (t.distance < best->distance) best = &t;
    }
    return best->task;
}

void Release(EntityData* e, PlayerWork* work) { FootReleaseThrown(e, work, 1725); }

} // namespace

int KitsoCheckCommand(EntityData* entity, PlayerWork* work) {
    if (!(entity->flags & kEntityCommandPending)) return 0;
    return PlainCommand(entity, work, entity->command);
}

int KitsoCheckCarryCommand(EntityData* entity, PlayerWork* work) {
    if (!(entity->flags & kEntityCommandPending)) return 0;
    return CarryCommand(entity, work, entity->command);
}

int KitsoCheckJump(EntityData* entity, PlayerWork* work) { return FootCheckJump(entity, work, 4, 0x2000, 1627); }

int KitsoDoContextAction(EntityData* entity, PlayerWork* work) {
    // The swipe is handed over as a callback; the shared routine decides whether to call it.
    return FootDoContextAction(entity, work, KitsoStartSwipe);
}

void KitsoLiftCheck(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    FootLiftStep(entity, move, work, 3.0f, 1721);
}

void KitsoPickUpCheck(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    FootPickUpStep(entity, move, work, 1721, 0);
}

// Returns 1 once the object has left his hands and 0 while the motion has not reached its release
// frame. Rows 49 and 51 throw at a target, 50 and 52 throw without one, and 53 puts the object
// down.
int KitsoThrowCheck(EntityData* entity, PlayerWork* work) {
    Task* object = work->carriedTask;
    if (!object) return FootNothingCarried(entity);
    const int row = work->motion.requestedEntry;
    const float frame = work->motion.frame;
    const bool aimed = (row == 49 && frame >= 3.0f) || (row == 51 && frame >= 2.0f);
    const bool plain = (row == 50 && frame >= 3.0f) || (row == 52 && frame >= 2.0f);
    if (aimed || plain) {
        // An object without an entity has nothing to give a velocity to, so he only lets go.
        if (!object->entity) {
            Release(entity, work);
            return 1;
        }
        qzVector v;
        if (aimed) {
            Task* target = ThrowTarget(work);
            qzVector at;
            if (!target || !FootTargetCentre(target, &at)) return 0; // nobody to aim at: nothing happens
            // The held bit goes only after a target point is found, so a failed aim leaves the
            // object marked as held and still carried.
            object->entity->flags &= static_cast<std::uint16_t>(~kHeld);
            FootAimedVelocity(entity, entity->pos, at, &v);
        } else {
            object->entity->flags &= static_cast<std::uint16_t>(~kHeld);
            FootLocalVelocity(entity, 3.0f, 0.8f, &v);
        }
        FootSetObjectVelocity(object, v);
        Release(entity, work);
        return 1;
    }
    // Here the frame must be at or below 3, while the throws wait for theirs to be reached.
    if (row == 53 && frame <= 3.0f) {
        FootPutDown(entity, work);
        Voice(1723);
        return 1;
    }
    return 0;
}

int KitsoHandOverCheck(EntityData* entity, PlayerWork* work) {
    Task* object = work->carriedTask;
    if (!object) return FootNothingCarried(entity);
    if (work->motion.requestedEntry != 73 || work->motion.frame < 7.0f) return 0;
    if (object->entity) {
        qzVector v, at;
        Task* self = PlayerTasks[Index(work)];
        // The receiver is whatever his own collision touched with attribute 1. Without a touch, or
        // without a centre to aim at, the object gets the fixed velocity below.
        const CollisionHitRecord* hit = self ? CollisionHitByAttribute(self, 1) : nullptr;
        if (hit && hit->other && FootTargetCentre(hit->other, &at)) FootAimedVelocity(entity, object->entity->pos, at, &v);
        else FootLocalVelocity(entity, 2.0f, 0.8f, &v);
        FootSetObjectVelocity(object, v);
    }
    // Flag and pointer go together, even when the object had no entity; the next call then takes
    // the nothing-carried path.
    Clear(entity, kEntityCarrying);
    work->carriedTask = nullptr;
    Voice(1725);
    SePlay(0x8007);
    return 1;
}

// Entries are matched by position, and several share one signature, so two swapped names would
// still compile and run the wrong step.
const FootSteps KitsoFootSteps = {KitsoCheckCommand, KitsoCheckCarryCommand, KitsoDoContextAction, KitsoCheckJump,
                                  KitsoLiftCheck,    KitsoPickUpCheck,       KitsoThrowCheck,      KitsoHandOverCheck};
