// What the behaviour families share.
#include "src/petworld/behavior/al_behavior_kit.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/player_slots.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>

namespace albehavior {

// Gives the behaviours short helpers over a creature's state. They reach its creature work, move
// work or record through the task, then read or write that state in place. Move and Record can
// give null, which the ground, wall, speed and push helpers and SetCondition take as a quiet no;
// Block, Pose and the motion helpers need a task that has creature work.
float U() { return platform::crt::Rand01(); }
// With u below 1 the product stays under b - a + 1, so b can be drawn but not passed: for 180 and
// 300, u = 0.5 gives 180 + 60 = 240. Expects a <= b.
int RandomIn(int a, int b) { return a + static_cast<int>(U() * static_cast<float>(b - a + 1)); }
bool Chance(float p) { return U() < p; }

VobiWork* Work(Task* task) { return AL_GetVobiWork(task); }
VobiBehaviorBlock& Block(Task* task) { return AL_GetVobiWork(task)->behavior; }
MoveWork* Move(Task* task) { return task ? static_cast<MoveWork*>(task->work2) : nullptr; }
VobiRecord* Record(Task* task) {
    VobiWork* work = AL_GetVobiWork(task);
    return work ? work->record : nullptr;
}

int Pose(Task* task) { return AL_GetVobiWork(task)->motion.kind; }
bool MotionEnded(Task* task) { return (AL_GetVobiWork(task)->motion.flags & kMotionCtrlEnd) != 0; }
bool MotionHeld(Task* task) { return (AL_GetVobiWork(task)->motion.flags & kMotionCtrlHeld) != 0; }
void SetMotionSpeed(Task* task, float scale) { AL_GetVobiWork(task)->motion.speedScale = scale; }

int Condition(Task* task, int n) { return AL_GetCondition(task, n); }

void SetCondition(Task* task, int n, int value) {
    VobiRecord* r = Record(task);
    if (!r) return;
    if (n >= 0 && n <= 7) {
        // Clamping comes before the narrowing cast, so 260 is stored as 200 and does not wrap to
        // 4.
        r->bytes[vobi::kConditionsA + n] = static_cast<std::uint8_t>(std::clamp(value, 0, 200));
    } else if (n >= 8 && n <= 18) {
        // These conditions are two bytes wide, hence the doubled offset: condition 10 lies 4 bytes
        // past the start.
        vobi::Set<std::uint16_t>(r, vobi::kConditionsB + 2 * (n - 8),
                                 static_cast<std::uint16_t>(std::clamp(value, 0, 10000)));
    }
}

void AddCondition(Task* task, int n, int delta) { SetCondition(task, n, Condition(task, n) + delta); }

int Personality(Task* task, int k) { return AL_GetCondition(task, 19 + k); }

void Sound(Task* task, int id, int volume) {
    if (AL_CurrentKind() != AL_NextKind()) return;
    SePlayAt(id, &task->entity->pos.x, task, 0, volume);
}

void TimedSound(Task* task, int id, int volume, int frames) {
    if (AL_CurrentKind() != AL_NextKind()) return;
    SePlayTimedAt(id, task, &task->entity->pos.x, 0, volume, frames);
}

void LoopSound(Task* task, int id) {
    if (AL_CurrentKind() != AL_NextKind()) return;
    SePlayLoopAt(id, task, &task->entity->pos.x, 110);
}

bool OnGround(Task* task) {
    const MoveWork* m = Move(task);
    return m && (m->flags & kMoveTouchedGround);
}
// Callers enter with step 1; any other step goes straight to the countdown. The length of the lie
// is drawn once, on landing, and counted down from the next call.
int LandAndLie(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 1) {
        if (OnGround(task)) {
            AL_SetMotionBlend(task, 159, 15);
            b.timerA = RandomIn(180, 300);
            b.step = 2;
        }
        return kBehaviorKeep;
    }
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}
bool AgainstWall(Task* task) {
    const MoveWork* m = Move(task);
    return m && (m->flags & kMoveFacingWall);
}
float HorizontalSpeed(Task* task) {
    const MoveWork* m = Move(task);
    return m ? std::sqrt(m->velocity.x * m->velocity.x + m->velocity.z * m->velocity.z) : 0.0f;
}

bool StoppedOnGround(Task* task) { return OnGround(task) && HorizontalSpeed(task) < 0.04f; }

// Sets the force rather than adding to it, so a second push replaces the first. In the air the
// acceleration is left as it was.
void Push(Task* task, float s) {
    MoveWork* m = Move(task);
    if (!m || !(m->flags & kMoveTouchedGround)) return;
    const int facing = task->entity->rot.y;
    m->acceleration.x = qzSinAng(facing) * s;
    m->acceleration.z = qzCosAng(facing) * s;
}

// Replaces the whole velocity, fall speed included, and works off the ground too, unlike Push.
void Launch(Task* task, float along, float up) {
    MoveWork* m = Move(task);
    if (!m) return;
    const int facing = task->entity->rot.y;
    m->velocity = {qzSinAng(facing) * along, up, qzCosAng(facing) * along};
}

float HorizontalDistanceSquared(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
float DistanceSquared(const qzVector& a, const qzVector& b) {
    const float dy = a.y - b.y;
    return HorizontalDistanceSquared(a, b) + dy * dy;
}

Task* Touching(Task* task, int attribute) {
    if (!task || !task->entity || !task->entity->colli) return nullptr;
    CollisionQueryReset();
    const CollisionHitRecord* hit = CollisionHitByAttribute(task, attribute, nullptr);
    return hit ? hit->other : nullptr;
}

// The target is masked to 16 bits, so a negative angle may be passed: -1 is taken as 65,535.
int TurnFacingTo(Task* task, int angle, int rate) {
    EntityData* e = task->entity;
    e->rot.y = AngleApproach(angle & 0xFFFF, rate, e->rot.y);
    return AngleDiffAbs(angle & 0xFFFF, e->rot.y);
}

void ClearRequests(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    b.request = 0;
    b.requestCompanion = 0;
}

bool Win(Task* task, float* best, float score, VobiBehavior behavior) {
    // A tie loses, so among equal scores the candidate tried first stays. The negated test also
    // turns away a NaN score.
    if (!(score > *best)) return false;
    AL_SetBehavior(task, behavior, -1);
    *best = score;
    ClearRequests(task);
    return true;
}

int Heading(float dx, float dz) {
    constexpr float kRadiansToAngle = 65536.0f / 6.2831853f;
    // Heading 0 is +z and a quarter turn, 16,384, is +x. The mask folds negative angles: straight
    // along -x gives about -16,384, which becomes about 49,152.
    return static_cast<int>(std::atan2(dx, dz) * kRadiansToAngle) & 0xFFFF;
}

float PlayerDistanceSquared(Task* task) {
    return PlayerEntities[0] ? DistanceSquared(task->entity->pos, PlayerEntities[0]->pos) : 1.0e12f;
}

Task* NearestRemembered(Task* task, int n) {
    const VobiMemoryList& list = Work(task)->memory[n];
    if (!list.seen || list.nearest < 0 || list.nearest >= kVobiMemoryEntries) return nullptr;
    return list.entries[list.nearest].task;
}

} // namespace albehavior
