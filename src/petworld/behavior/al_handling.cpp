// Being hit, startled, petted, held and thrown. Timer A runs the reactions'
// waits; the held behaviours count their frames in the arms in timer B, and
// the facing in the arms is the move work's angle pair (aim, relative facing).
#include "src/petworld/behavior/al_handling.h"

#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_life_events.h"
#include "src/petworld/behavior/al_mood.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/pet_state.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/move.h"

#include <cmath>

using namespace albehavior;

namespace {

constexpr std::uint16_t kEntityHit = 0x4;
constexpr int kHeldEscalation = 600;

bool Carried(Task* task) { return static_cast<std::int16_t>(task->entity->flags) < 0; }

// The move work's angle pair while carried.
std::int32_t& HeldAim(MoveWork* m) { return m->spare8[0].i; }
std::int32_t& HeldFacing(MoveWork* m) { return m->spare8[1].i; }

// Sent flying: facing the flight, eye 1, emotion icon 5.
void Flung(Task* task) {
    const MoveWork* m = Move(task);
    task->entity->rot.y = Heading(m->velocity.x, m->velocity.z);
    AL_FaceSetEye(task, 1, -1);
    AL_IconSetEmotion(task, 5, 150);
}

// Hurt by the player: the mood and the relation suffer, and every condition
// 1..5 is raised by its own 50..149.
void Hurt(Task* task, int mood, float alignment, int relation) {
    AL_ChangeMood(task, mood, alignment);
    AL_RelationHit(task, relation);
    for (int n = 1; n <= 5; ++n)
        AddCondition(task, n, RandomIn(50, 149));
}

// The landing after a fall: the get-up motion and a wait.
void Landed(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    AL_SetMotionBlend(task, 159, 15);
    b.timerA = RandomIn(180, 300);
    AL_IconSetEmotion(task, 5, 150);
    b.step = 3;
}

int CountDown(Task* task) { return --Block(task).timerA <= 0 ? kBehaviorDone : kBehaviorKeep; }

// Step 2, the flight until the ground, and step 3, the wait after landing.
int Landing(Task* task) {
    if (Block(task).step != 2) return CountDown(task);
    if (OnGround(task)) Landed(task);
    return kBehaviorKeep;
}

bool Held(VobiBehavior b) {
    return b == AL_BehaviorHeldStart || b == AL_BehaviorHeldCalm || b == AL_BehaviorHeldWorried ||
           b == AL_BehaviorHeldStruggle || b == AL_BehaviorHeldAsleep;
}

bool InGarden() { return AL_CurrentKind() >= 1 && AL_CurrentKind() <= 3; }

void OwnFace(Task* task) {
    const VobiFace& f = Work(task)->face;
    AL_FaceSetEye(task, f.defaultEye, -1);
    AL_FaceSetMouth(task, -1, f.defaultMouth);
}

void LeaveCollision(Task* task) { Work(task)->flags &= ~kVobiFlagCollide; }

// A held behaviour's frame ends with the held step; a behaviour it set keeps
// its place.
int EndHeld(Task* task, int result) { return AL_HeldStep(task) ? kBehaviorKeep : result; }

bool PlayerSetsDown() {
    const PlayerWork* p = PlayerWorks[0];
    if (!p) return false;
    for (int i = 0; i < p->contextActionCount && i < 8; ++i)
        if (p->contextActions[i] == kSetDownAction) return true;
    return false;
}

} // namespace

void AL_DropHat(Task* task, const qzVector& velocity) {
    VobiRecord* r = Record(task);
    const int kind = r->bytes[vobi::kHat];
    if (kind == 0) return;
    for (ItemSaveEntry& entry : AL_GetGardenBlock()->hats) {
        if (static_cast<std::uint16_t>(entry.kind) != 0xFFFF) continue;
        const int facing = static_cast<int>(U() * 65536.0f);
        ALO_CreateObakeHead(kind, &task->entity->pos, facing, &velocity, &entry);
        r->bytes[vobi::kHat] = 0;
        return;
    }
}

// --- Hits ---

int AL_CheckHitByPlayer(Task* task) {
    const VobiBehavior current = AL_CurrentBehavior(task);
    if (current == AL_BehaviorHitReaction || current == AL_BehaviorEvolve || current == AL_BehaviorDie) return 0;
    EntityData* e = task->entity;
    if (!(e->flags & kEntityHit)) return 0;
    CollisionQueryReset();
    const CollisionHitRecord* hit = CollisionHitByPlayerShape(task, 1);
    e->flags &= static_cast<std::uint16_t>(~kEntityHit);
    if (!hit || !hit->other || !hit->other->entity) return 0;
    MoveWork* m = Move(task);
    float dx = e->pos.x - hit->other->entity->pos.x, dz = e->pos.z - hit->other->entity->pos.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    m->velocity = {0.8f * dx, 1.5f, 0.8f * dz};
    AL_SetBehavior(task, AL_BehaviorHitReaction, -1);
    AL_DropHat(task, m->velocity);
    return 1;
}

int AL_BehaviorHitReaction(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0: {
        Flung(task);
        const bool tumble = Chance(0.5f);
        AL_SetMotionBlend(task, tumble ? 62 : 271, 15);
        b.step = tumble ? 1 : 2;
        Hurt(task, -30, -0.1f, 50);
        return kBehaviorKeep;
    }
    case 1:
        if (!OnGround(task)) {
            Work(task)->tumble += 1024;
            return kBehaviorKeep;
        }
        Work(task)->tumble = 0;
        Landed(task);
        return kBehaviorKeep;
    default:
        return Landing(task);
    }
}

int AL_BehaviorThrownLanding(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        Flung(task);
        AL_SetMotionBlend(task, 271, 15);
        b.step = 2;
        Hurt(task, -5, -0.0667f, 10);
        return kBehaviorKeep;
    default:
        // Ground contact of the move work knocks the hat off.
        if (b.step == 2 && (Move(task)->flags & kMoveTouchedWall)) AL_DropHat(task, Move(task)->velocity);
        return Landing(task);
    }
}

int AL_BehaviorBlownAway(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step != 0) return LandAndLie(task);
    AL_SetMotionBlend(task, 271, 15);
    Flung(task);
    b.step = 1;
    return kBehaviorKeep;
}

// --- Startle ---

int AL_CheckStartle(Task* task) {
    if (AL_CurrentBehavior(task) == AL_BehaviorStartled || !Touching(task, kStartleAttribute)) return 0;
    AL_SetBehavior(task, AL_BehaviorStartled, 500);
    return 1;
}

int AL_BehaviorStartled(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, 568);
        AL_FaceSetEye(task, 1, -1);
        AL_FaceSetMouth(task, -1, 8);
        AL_IconSetEmotion(task, 5, 300);
        Sound(task, Chance(0.5f) ? 0x6029 : 0x606D);
        b.step = 1;
    }
    if (OnGround(task)) {
        qzVector& v = Move(task)->velocity;
        v = {v.x * 0.9f, v.y * 0.9f, v.z * 0.9f};
    }
    return kBehaviorKeep;
}

// --- Petting ---

int AL_CheckPetting(Task* task) {
    const VobiBehavior current = AL_CurrentBehavior(task);
    if (current == AL_BehaviorPetted || current == AL_BehaviorDrowse || current == AL_BehaviorWhimper ||
        current == AL_BehaviorCry || current == AL_BehaviorWeep || !OnGround(task))
        return 0;
    if (!AL_FindHitTask(task, 1, kPettingAttribute)) return 0;
    AL_SetBehavior(task, AL_BehaviorPetted, -1);
    return 1;
}

int AL_BehaviorPetted(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    const int pose = Pose(task);
    switch (b.step) {
    case 0:
        AL_FlagSecondColliShape(task);
        AL_SetMotionBlend(task, pose == 1 || pose == 3 ? 62 : pose == 2 ? 42 : 0, 20);
        if (Condition(task, 6) < 10) AL_ChangeMood(task, 1, 0.05f);
        b.step = 1;
        return kBehaviorKeep;
    case 1: {
        if (!MotionEnded(task)) return kBehaviorKeep;
        if (Condition(task, 9) > 500) {
            AL_SetBehavior(task, AL_BehaviorDrowse, -1);
            return kBehaviorKeep;
        }
        const bool second = Chance(0.5f);
        if (pose == 1 || pose == 2) AL_SetMotionBlend(task, second ? 66 : 65, 20);
        else AL_SetMotionBlend(task, second ? 252 : 250, 20);
        b.timerA = 10;
        if (Chance(0.3f)) Sound(task, Chance(0.5f) ? 0x6074 : 0x6075);
        b.step = 2;
        return kBehaviorKeep;
    }
    case 2:
        if (MotionEnded(task) && --b.timerA <= 0) {
            AL_ResetColliFlags(task);
            b.timerA = 0;
            b.step = 3;
            return kBehaviorKeep;
        }
        if (Condition(task, 6) > 100) {
            AL_FaceSetEye(task, 3, -1);
            AL_FaceSetMouth(task, -1, 3);
        }
        if (++b.timerB >= 4) AddCondition(task, 6, 1);
        if (AL_FindHitTask(task, 1, kPettingAttribute)) return kBehaviorKeep;
        AL_SetMotionBlend(task, pose == 0 ? 1 : 12, 20);
        b.timerA = 0;
        b.timerB = 0;
        b.step = 4;
        return kBehaviorKeep;
    case 3:
        return ++b.timerA >= 11 ? kBehaviorDone : kBehaviorKeep;
    default:
        if (++b.timerA >= 16) AddCondition(task, 6, -1);
        return Condition(task, 6) <= 9 ? kBehaviorDone : kBehaviorKeep;
    }
}

// --- Held ---

int AL_CheckHeld(Task* task) {
    if (Held(AL_CurrentBehavior(task)) || !Carried(task)) return 0;
    MoveWork* m = Move(task);
    const int playerFacing = PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0;
    const int facing = task->entity->rot.y;
    HeldFacing(m) = playerFacing + facing - 4000;
    const int toPlayer = MoveAngleToPlayer(task, 0);
    const int apart = static_cast<std::int16_t>(static_cast<std::uint16_t>(facing - toPlayer));
    HeldAim(m) = (apart > -0x4000 && apart < 0x4000) ? 0xC000 : 0x4000;
    m->velocity = {0.0f, 0.0f, 0.0f};
    m->acceleration = {0.0f, 0.0f, 0.0f};
    AL_SetBehavior(task, AL_BehaviorHeldStart, -1);
    AL_BalloonOpenHeld(task);
    return 1;
}

int AL_BehaviorHeldStart(Task* task) {
    if (Condition(task, 9) <= 500) {
        const int like = static_cast<std::int8_t>(
            Record(task)->bytes[kRelationEntries + 6 * AL_GetPlayerCharIndex()]);
        AL_SetBehavior(task, like >= 51    ? AL_BehaviorHeldCalm
                             : like <= -51 ? AL_BehaviorHeldStruggle
                                           : AL_BehaviorHeldWorried,
                       -1);
        if (Condition(task, 6) < 10) AL_ChangeMood(task, 1, 0.0333f);
    } else {
        AL_SetBehavior(task, AL_BehaviorHeldAsleep, -1);
    }
    LeaveCollision(task);
    AL_HeldStep(task);
    return kBehaviorKeep;
}

int AL_HeldStep(Task* task) {
    MoveWork* m = Move(task);
    VobiBehaviorBlock& b = Block(task);
    m->acceleration.y -= m->gravity;
    SetCondition(task, 6, 200);
    if (Carried(task)) {
        const int playerFacing = PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0;
        HeldFacing(m) = AngleApproach(HeldAim(m), 2048, HeldFacing(m));
        task->entity->rot.y = (HeldFacing(m) - playerFacing) & 0xFFFF;
        m->velocity = {0.0f, 0.0f, 0.0f};
        m->acceleration = {0.0f, 0.0f, 0.0f};
        if (++b.timerB <= kHeldEscalation) return 0;
        b.timerB = 0;
        const int stress = Condition(task, 10);
        const VobiBehavior current = AL_CurrentBehavior(task);
        if (stress > 9999 && current == AL_BehaviorHeldStruggle && InGarden()) {
            PlayerDropHeldObject(0, PlayerEntities[0]);
            AL_BalloonClose(task);
            AL_SetBehavior(task, AL_BehaviorIdle, -1);
            return 1;
        }
        if (stress > 8000 && current == AL_BehaviorHeldWorried) {
            AL_SetBehavior(task, AL_BehaviorHeldStruggle, -1);
            return 1;
        }
        if (stress > 5000 && current == AL_BehaviorHeldCalm) {
            AL_SetBehavior(task, AL_BehaviorHeldWorried, -1);
            return 1;
        }
        return 0;
    }
    AL_BalloonClose(task);
    if (PlayerControlEnabled[0]) {
        if (PlayerSetsDown()) {
            m->velocity = {0.0f, 0.0f, 0.0f};
            AL_SetBehavior(task, AL_BehaviorIdle, -1);
        } else {
            AL_SetBehavior(task, AL_BehaviorThrownLanding, -1);
        }
        HeldAim(m) = 0;
        Work(task)->flags |= kVobiFlagCollide;
        return 1;
    }
    // Without player control the creature hops out of the arms.
    task->entity->pos.y += 2.0f;
    float dx = m->velocity.x, dz = m->velocity.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    m->velocity = {0.2f * dx, 0.87f, 0.2f * dz};
    AL_SetBehavior(task, AL_BehaviorStandStill, -1);
    return 1;
}

int AL_BehaviorHeldCalm(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0 || --b.timerA <= 0) {
        AL_FaceSetEye(task, 4, -1);
        AL_FaceSetMouth(task, -1, Chance(0.5f) ? 5 : 3);
        if (Chance(0.25f)) {
            AL_SetMotion(task, 257);
            OwnFace(task);
            b.timerA = RandomIn(200, 380);
        } else {
            const float u = U();
            AL_SetMotion(task, u < 0.4f ? 258 : u < 0.55f ? 259 : u < 0.7f ? 261 : 263);
            b.timerA = RandomIn(140, 320);
        }
        LeaveCollision(task);
        b.step = 1;
    }
    return EndHeld(task, kBehaviorKeep);
}

int AL_BehaviorHeldWorried(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, 257);
        LeaveCollision(task);
        b.step = 1;
    }
    return EndHeld(task, kBehaviorKeep);
}

int AL_BehaviorHeldStruggle(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0 || --b.timerA <= 0) {
        AL_FaceSetEye(task, 1, -1);
        AL_FaceSetMouth(task, -1, 4);
        const float u = U();
        if (u < 0.3f) {
            AL_SetMotion(task, 257);
            OwnFace(task);
        } else {
            AL_SetMotion(task, u < 0.5f   ? 265
                               : u < 0.6f ? 266
                               : u < 0.7f ? 267
                               : u < 0.8f ? 268
                               : u < 0.9f ? 269
                                          : 270);
        }
        b.timerA = RandomIn(100, 240);
        if (Chance(0.4f)) {
            const float s = U();
            Sound(task, s < 0.33f ? 0x6047 : s < 0.66f ? 0x6048 : 0x6049);
        }
        LeaveCollision(task);
        b.step = 1;
    }
    return EndHeld(task, kBehaviorKeep);
}

int AL_BehaviorHeldAsleep(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, 257);
        AL_FaceSetEye(task, 9, -1);
        AL_IconSetEmotion(task, 5, 360);
        LeaveCollision(task);
        b.step = 1;
    } else if (++b.timerA >= 401) {
        b.timerA = 0;
        AL_IconSetEmotion(task, 5, 360);
    }
    int c9 = Condition(task, 9);
    if (c9 >= 10003) c9 = 10000;
    SetCondition(task, 9, c9 - 2);
    return EndHeld(task, Condition(task, 9) == 0 ? kBehaviorDone : kBehaviorKeep);
}

namespace {

void HandlingRows() {
    AL_Interrupts.ordinary[kCheckStartleRow] = AL_CheckStartle;
    AL_Interrupts.held = AL_CheckHeld;
    AL_Interrupts.petting = AL_CheckPetting;
    AL_Interrupts.hitByPlayer = AL_CheckHitByPlayer;
}
const int registered = AL_RegisterBehaviorRows(HandlingRows);

} // namespace
