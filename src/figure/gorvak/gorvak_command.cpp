// The villain on foot's own steps: the two command handlers, the jump, the
// context-action starter with his shot, and the lifting, throwing and pulling
// of objects that the action machine runs.
#include "src/figure/foot_machine.h"
#include "src/figure/gorvak/gorvak.h"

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
#include "src/player/playersub.h"

namespace {

// Turns command codes, button presses and motion frames into action changes, and lets go of
// carried objects when a throw, put-down or pull reaches its frame. The action rows call these
// steps directly or, for the shared rows, through GorvakFootSteps at the end. The int steps return
// non-zero when they acted, which tells the row to stop its checks for that frame. Both command
// handlers run the same CheckCommand and differ only in its carrying argument. The pending flag is
// read here but not cleared.
constexpr std::uint16_t kCleared = 0x2500; // on a path, ball attack, ball
constexpr std::uint16_t kBall = 0x0100;
constexpr std::uint16_t kHeld = 0x8000;    // an object's "held by a player" bit

GorvakWork* Family(PlayerWork* work) { return reinterpret_cast<GorvakWork*>(work); }
int Index(const PlayerWork* work) { return work->playerIndex & 7; }
void Clear(EntityData* e, std::uint16_t bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); }
void Act(EntityData* e, PlayerWork* work, int action, int row) {
    e->action = static_cast<std::uint8_t>(action);
    work->motion.requestedEntry = static_cast<std::int16_t>(row);
}
void Voice(int clip) { VoicePlay(2, clip); }
void SoundAtEntity(int id, const EntityData* e) {
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayAt(id, at, nullptr, 0, 127);
}
PlayerMoveWork* MoveOf(const PlayerWork* work) { return PlayerMoveWorks[Index(work)]; }
void StopMotion(PlayerWork* work) {
    if (PlayerMoveWork* move = MoveOf(work)) PlayerStopMotion(work, move);
}
float MotionFrame(const PlayerWork* work) { return work->motion.frame; }

// Command 26: the object that asked to be picked up.
void PickUpRequested(EntityData* e, PlayerWork* work) {
    Act(e, work, 21, 35);
    Task* object = work->heldRequestTask;
    // The request is emptied as it is taken, so a later command 26 cannot pick up the same task
    // from a stale pointer.
    work->heldRequestTask = nullptr;
    FootTakeObject(e, work, object);
    Clear(e, kCleared);
}

// The handlers' shared rows; `carrying` picks the carrying variants.
int CheckCommand(EntityData* e, PlayerWork* work, bool carrying) {
    if (!(e->flags & kEntityCommandPending)) return 0;
    const int command = e->command;
    // Two passes over the code: this one prepares the hands, the next sets the action. The codes
    // in the first group drop a carried object before the new action is written; 5, 7 and 25 are
    // refused while carrying, with nothing changed.
    switch (command) {
    case 1: case 9: case 22: case 24: case 27: case 33: case 36: case 37:
        if (carrying) PlayerDropCarried(e, work);
        break;
    case 5: case 7: case 25:
        if (carrying) return 0;
        break;
    default: break;
    }
    switch (command) {
    case 1:
        Act(e, work, 2, 8);
        work->pathDistance = 0.0f;
        Clear(e, kBall);
        e->flags |= kEntityOnPath;
        return 1;
    case 4:
        // A carrier loses only the path flag here, while empty-handed he loses the ball and ball
        // attack flags as well. Command 6 follows the same split.
        if (carrying) {
            Act(e, work, 30, 45);
            Clear(e, kEntityOnPath);
        } else {
            Act(e, work, 7, 13);
            Clear(e, kCleared);
        }
        return 1;
    case 5:
        Act(e, work, 10, 74);
        Clear(e, kCleared);
        return 1;
    case 6:
        if (carrying) {
            Act(e, work, 31, 45);
            Clear(e, kEntityOnPath);
        } else {
            Act(e, work, 8, 13);
            Clear(e, kCleared);
        }
        return 1;
    case 7:
        Act(e, work, 9, 13);
        Clear(e, kCleared);
        return 1;
    case 8:
        if (carrying) {
            Act(e, work, 28, 47);
            Clear(e, kEntityOnPath);
        } else {
            Act(e, work, 10, 23);
            Clear(e, kBall | kEntityOnPath);
        }
        return 1;
    case 9:
        // The sender chooses the motion row through the low 16 bits of the parameter: 0x1000A asks
        // for row 10. Command 33 reads it the same way.
        Act(e, work, 18, static_cast<std::int16_t>(work->commandParam & 0xFFFF));
        StopMotion(work);
        Clear(e, kCleared);
        return 1;
    case 15:
        if (carrying) {
            Act(e, work, 21, 35);
            Clear(e, kEntityOnPath);
        } else {
            PlayerStand(e, work);
            Clear(e, kBall | kEntityOnPath);
        }
        return 1;
    case 17:
        // This command only marks him as on a path, and only if he is in the run action or above
        // jog speed. It returns 0, so the row goes on with its other checks in the same frame.
        if (e->action == (carrying ? 25 : 1) || work->speed.x > work->physics.jogSpeed) e->flags |= kEntityOnPath;
        return 0;
    case 22:
        Act(e, work, 38, 55);
        Family(work)->stunCounter = 180;
        StopMotion(work);
        Clear(e, kCleared);
        return 1;
    case 24:
        Act(e, work, 16, 24);
        SoundAtEntity(0x300F, e);
        CreateCrashStar(Index(work));
        Clear(e, kCleared);
        return 1;
    case 25:
        Act(e, work, 53, 56);
        work->actionCounter = 0;
        Clear(e, kCleared);
        return 1;
    case 26:
        PickUpRequested(e, work);
        return 1;
    case 27:
        Act(e, work, 55, 57);
        Clear(e, kCleared);
        return 1;
    case 33:
        Act(e, work, 53, static_cast<std::int16_t>(work->commandParam & 0xFFFF));
        Clear(e, kCleared);
        return 1;
    case 36:
        Clear(e, 0x003C);
        // The mask keeps bits 2 to 13 and drops bits 0, 1, 14 and 15.
        work->powerUpFlags &= 0x3FFC;
        PlayerStand(e, work);
        Clear(e, kCleared);
        return 1;
    case 37:
        Act(e, work, 57, 59);
        Clear(e, kCleared);
        return 1;
    default:
        return 0;
    }
}

// The target of an aimed throw: the nearest entry of the player's target
// list on an enemy list (2 or 3) that is not itself a carriable object, else
// the first entry; null when the list is empty.
Task* ThrowTarget(const PlayerWork* work) {
    if (!work->targets || work->targetCount == 0) return nullptr;
    const PlayerTarget* best = nullptr;
    for (int i = 0; i < work->targetCount && i < kPlayerTargetMax; ++i) {
        const PlayerTarget& t = work->targets[i];
        // An entry without a task ends the list early, even when targetCount is larger.
        if (!t.task) break;
        const EntityData* te = t.task->entity;
        if (!te || !te->colli || (te->colli->type != 2 && te->colli->type != 3) || te->mode == 10) continue;
        // The strict comparison keeps the earlier entry on a tie: distances 12, 8, 8 give the
        // second.
        if (!best || t.distance < best->distance) best = &t;
    }
    return best ? best->task : work->targets[0].task;
}

void ReleaseThrown(EntityData* e, PlayerWork* work) { FootReleaseThrown(e, work, 0x6BA); }

} // namespace

int GorvakCheckCommand(EntityData* entity, PlayerWork* work) { return CheckCommand(entity, work, false); }

int GorvakCheckCommandCarrying(EntityData* entity, PlayerWork* work) { return CheckCommand(entity, work, true); }

int GorvakCheckJump(EntityData* entity, PlayerWork* work) { return FootCheckJump(entity, work, 1, 0x2001, 0x65A); }

int GorvakDoContextAction(EntityData* entity, PlayerWork* work) {
    return FootDoContextAction(entity, work, GorvakStartShot);
}

void GorvakStartShot(EntityData* entity, PlayerWork* work) {
    entity->action = 60;
    // The speed has to be read before it is zeroed below; afterwards it would be 0 and the choice
    // between the standing and the moving row would be lost.
    work->motion.requestedEntry = work->speed.x < work->physics.walkSpeed ? 162 : 163;
    work->motion.nextEntry = 0;
    // This is the ball attack bit of kCleared, so a command that clears that whole set also ends
    // it.
    entity->flags |= 0x0400;
    work->speed = {0.0f, 0.0f, 0.0f};
    if (PlayerMoveWork* move = MoveOf(work)) move->velocity = {0.0f, 0.0f, 0.0f};
    CreatePSubCallSEWithWait(0x2008, 18);
    Voice(0x6C2);
}

void GorvakLiftStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    FootLiftStep(entity, move, work, 5.0f, 0x6B6);
}

void GorvakObjectActionStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    FootPickUpStep(entity, move, work, 0x6B6, 0x2004);
}

int GorvakThrowStep(EntityData* entity, PlayerWork* work) {
    Task* object = work->carriedTask;
    if (!object) return FootNothingCarried(entity);
    const int row = work->motion.currentEntry;
    const float frame = MotionFrame(work);
    // Rows 49 and 51 aim, 50 and 52 throw straight ahead. Row 51 or 52 lets go once past frame 2,
    // the other pair once past frame 3; at exactly 3.0 row 49 still holds on.
    const bool aimed = (row == 49 && frame > 3.0f) || (row == 51 && frame > 2.0f);
    const bool plain = (row == 50 && frame > 3.0f) || (row == 52 && frame > 2.0f);
    if (aimed || plain) {
        Task* target = aimed ? ThrowTarget(work) : nullptr;
        // The object stays in his hands, and the test is made again on each later call while the
        // row is current.
        if (aimed && !target) return 0; // an aimed throw needs a target
        if (object->entity) object->entity->flags &= static_cast<std::uint16_t>(~kHeld);
        qzVector v, at;
        // An aimed throw whose target yields no centre falls back to the plain velocity, 2 forward
        // and 0.8 up in his own frame, so v is set on both branches.
        if (target && FootTargetCentre(target, &at)) FootAimedVelocity(entity, entity->pos, at, &v);
        else FootLocalVelocity(entity, 2.0f, 0.8f, &v);
        FootSetObjectVelocity(object, v);
        ReleaseThrown(entity, work);
        return 1;
    }
    // The put-down acts on the early frames, up to and including 5, where the throws wait for a
    // frame to pass.
    if (row == 53 && frame <= 5.0f) {
        FootPutDown(entity, work);
        Voice(0x6B8);
        return 1;
    }
    return 0;
}

int GorvakPullStep(EntityData* entity, PlayerWork* work) {
    Task* object = work->carriedTask;
    if (!object) return FootNothingCarried(entity);
    // Frame 7 itself already counts, unlike the throw limits, which must be exceeded.
    if (work->motion.currentEntry != 73 || MotionFrame(work) < 7.0f) return 0;
    if (object->entity) object->entity->flags &= static_cast<std::uint16_t>(~kHeld);
    qzVector v, at;
    // The pull aims at what his own task is touching, a hit of attribute 1, and not at the target
    // list. Without a task, a hit, its other task or a centre, the object takes the plain
    // velocity.
    Task* self = PlayerTasks[Index(work)];
    const CollisionHitRecord* hit = self ? CollisionHitByAttribute(self, 1) : nullptr;
    if (hit && hit->other && FootTargetCentre(hit->other, &at)) FootAimedVelocity(entity, entity->pos, at, &v);
    else FootLocalVelocity(entity, 2.0f, 0.8f, &v);
    FootSetObjectVelocity(object, v);
    ReleaseThrown(entity, work);
    return 1;
}

// The entries are matched by position: command, carrying command, context, jump, lift, pick-up,
// release, hand-over. Six of them share one signature and the other two another, so a swapped pair
// would still compile and run the wrong step.
const FootSteps GorvakFootSteps = {GorvakCheckCommand, GorvakCheckCommandCarrying, GorvakDoContextAction,
                                   GorvakCheckJump,    GorvakLiftStep,             GorvakObjectActionStep,
                                   GorvakThrowStep,    GorvakPullStep};
