// Water, swimming, falls and roaming. A swim counts its frames in timer A (a
// new swim entry starts the count afresh); the float's phases are its steps.
#include "src/petworld/behavior/al_water.h"

#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/world/area_map.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/move.h"

#include <cmath>
#include <cstring>

using namespace albehavior;

namespace {

constexpr int kAreaLand = 1;
constexpr int kAreaWater = 9;
// Must stay larger than the 2.0 in AL_CheckWater. A creature resting 2.1 below the level still
// counts as deep; at less than 2.0 it would lose its water flags while swimming.
constexpr float kSwimDepth = 2.1f;
constexpr std::uint16_t kHeldByPlayer = 0x8000;
constexpr std::uint32_t kAnimalBit2 = 1u << 2;
constexpr int kAnimalBits = 280;

int SwimSkill(Task* task) { return AL_GetAbilityPointsScaled(task, 0); }

// The conditions' once-a-period word has not been used this period.
bool PeriodOpen(Task* task) {
    const VobiRecord* r = Record(task);
    return r && vobi::Get<std::uint16_t>(r, vobi::kTickOnce) == 0;
}

// Sinks no deeper than the swimming depth below the level: rises by `rise`.
bool KeepAfloat(Task* task, float rise, float lift) {
    MoveWork* m = Move(task);
    const float floor = m->waterHeight - kSwimDepth;
    float& y = task->entity->pos.y;
    // The comparison is strict, so a creature resting exactly at the swimming depth still gets its
    // accelerations. Above it the function changes nothing, and gravity brings the creature back
    // down.
    if (y > floor) return false;
    y += rise;
    // Caps the rise: with the level at -1.0 the limit is -3.1, so from -3.15 a rise of 0.1 stops
    // at -3.1 and not at -3.05.
    if (y > floor) y = floor;
    // Cancels gravity and damps the vertical speed in proportion to `lift`.
    m->acceleration.y = -m->gravity - lift * m->velocity.y;
    return true;
}

int SwimStyle(Task* task, int motion) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        const float u = U();
        // One creature in five gets eye 1 and another one in five eye 4; the others keep the eyes
        // they had.
        if (u < 0.2f) AL_FaceSetEye(task, 1, -1);
        else if (u < 0.4f) AL_FaceSetEye(task, 4, -1);
        AL_SetMotion(task, motion);
        b.step = 1;
    }
    return AL_SwimStep(task);
}

// The climb's remembered height, kept in the scratch word.
void RememberHeight(VobiBehaviorBlock& b, float y) { std::memcpy(&b.scratch, &y, sizeof y); }
float RememberedHeight(const VobiBehaviorBlock& b) {
    float y;
    std::memcpy(&y, &b.scratch, sizeof y);
    return y;
}

int WallAngle(const MoveWork* m) {
    // With x first, angle 0 points along +z and a quarter turn along +x, as in the facing angles;
    // the mask makes negative results positive.
    return static_cast<int>(std::atan2(m->wallNormal.x, m->wallNormal.z) * kRadiansToAngle) & 0xFFFF;
}

} // namespace

float AL_WaterLevelOf(int kind) {
    switch (kind) {
    case 1: return -2.2f;
    case 2: return -1.5f;
    case 3: return -1.0f;
    // A level this low makes the depth test fail at any ordinary height, so stages of other kinds
    // have no water.
    default: return -10000.0f;
    }
}

// Stores the water height that KeepAfloat reads, so it has to run before a swimming behaviour
// does. It returns 1 while the creature is deep and changes the behaviour only on the frame it
// becomes so.
int AL_CheckWater(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    if (task->entity->flags & kHeldByPlayer) {
        // Forgetting the depth while held makes a creature let go in deep water enter it afresh,
        // with splash and swim entry.
        b.waterFlags &= ~kWaterDeep;
        return 0;
    }
    if (!m) return 0;
    m->waterHeight = AL_WaterLevelOf(AL_GetStageKind());
    // With a level of -1.0, deep water begins below y = -3.0.
    if (task->entity->pos.y + 2.0f < m->waterHeight) {
        // The flag marks the entry; without this test each frame would restart the swim.
        if (!(b.waterFlags & kWaterDeep)) {
            b.waterFlags |= kWaterDeep;
            Sound(task, 0x1020);
            AL_SetBehavior(task, AL_BehaviorSwimEntry, -1);
            // The water takes nine tenths of a fall's speed, and an upward speed is left alone.
            if (m->velocity.y < 0.0f) m->velocity.y *= 0.1f;
        }
        b.waterFlags |= kWaterIn;
        return 1;
    }
    b.waterFlags &= ~(kWaterDeep | kWaterIn);
    return 0;
}

void AL_PickSwimTarget(Task* task) {
    MoveWork* m = Move(task);
    if (!m) return;
    EntityData* e = task->entity;
    // With condition 18 nearly used up the creature heads for land; swimming lowers that
    // condition, so a long swim ends this way.
    if (Condition(task, 18) < 100) {
        AL_RandomPointInArea(&AreaIndex[kAreaLand], &m->targetPoint, AreaIndex[kAreaLand].count);
        return;
    }
    // The origin is the fallback if none of the 100 tries finds water.
    m->targetPoint = {0.0f, e->pos.y, 0.0f};
    for (int tries = 0; tries < 100; ++tries) {
        // Tries points 18 to 60 units away, within 100 degrees to either side of the facing, so
        // the creature seldom turns right round.
        const float d = 60.0f * (0.3f + 0.7f * U());
        const int angle = e->rot.y + static_cast<int>((U() - 0.5f) * 200.0f * 65536.0f / 360.0f);
        const qzVector p = {e->pos.x + qzSinAng(angle) * d, e->pos.y, e->pos.z + qzCosAng(angle) * d};
        if (AL_GetAreaCode(&p) == kAreaWater) {
            m->targetPoint = p;
            break;
        }
    }
    m->targetYaw = static_cast<int>(std::atan2(m->targetPoint.x - e->pos.x, m->targetPoint.z - e->pos.z) *
                                    kRadiansToAngle) & 0xFFFF;
}

// Picks both a target and a style, and the swim comes back here on arrival or timeout, so the
// style can change on the way. With animal bit 2 and enough skill, the float gets 20%, the animal
// style 40%, and the slow or fast one the other 40%.
int AL_BehaviorSwimEntry(Task* task) {
    AL_PickSwimTarget(task);
    const int s = SwimSkill(task);
    VobiBehavior style = s < 300 ? AL_BehaviorSwimStruggle : s < 2000 ? AL_BehaviorSwimSlow : AL_BehaviorSwimFast;
    if (s >= 300) {
        const VobiRecord* r = Record(task);
        if (r && (vobi::Get<std::uint32_t>(r, kAnimalBits) & kAnimalBit2) && Chance(0.5f))
            style = AL_BehaviorSwimAnimal;
        if (Chance(0.2f)) style = AL_BehaviorFloat;
    }
    AL_SetBehavior(task, style, -1);
    // After the set, whose reset switches the shapes back on.
    if (CollisionInfo* c = task->entity->colli; c && c->shapeCount > 2) c->shapes[2].flags |= kShapeDisabled;
    // Runs the chosen style's common step at once, so the creature is kept afloat on this frame
    // too.
    if (style == AL_BehaviorFloat) AL_FloatStep(task);
    else AL_SwimStep(task);
    return kBehaviorKeep;
}

// The shared end of each swimming frame. The checks run in order of priority, and each one that
// sets another behaviour returns before the swimmer is moved.
int AL_SwimStep(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    if (!(b.waterFlags & kWaterIn) && OnGround(task)) {
        AL_SetBehavior(task, AL_BehaviorRoam, -1);
        return kBehaviorKeep;
    }
    if (AgainstWall(task)) {
        // A creature with strength left may, rarely, turn away from the wall before the edge is
        // tested; at 999 or less it climbs out as soon as it touches one.
        if (Condition(task, 18) > 999 && Chance(0.002f)) {
            AL_SetBehavior(task, AL_BehaviorSwimEntry, -1);
            return kBehaviorKeep;
        }
        if (Touching(task, kWaterEdgeAttribute)) {
            AL_SetBehavior(task, AL_BehaviorClimbOut, -1);
            return kBehaviorKeep;
        }
    }
    // Counts the frame only when the target, 6 units around, is not yet reached; after 600 frames
    // a new entry replaces a target it cannot get to.
    if (HorizontalDistanceSquared(task->entity->pos, m->targetPoint) < 36.0f || ++b.timerA > 600) {
        AL_SetBehavior(task, AL_BehaviorSwimEntry, -1);
        return kBehaviorKeep;
    }
    MoveTurnToTarget(task, 288);
    if (KeepAfloat(task, 0.1f, 0.1f)) {
        // Thrust grows with skill against a drag of 0.05 times the speed: 2500 points give 0.005,
        // which the drag balances at a speed of 0.1.
        const float along = static_cast<float>(SwimSkill(task)) * 0.000001f + 0.0025f;
        const int facing = task->entity->rot.y;
        m->acceleration.x = qzSinAng(facing) * along - 0.05f * m->velocity.x;
        m->acceleration.z = qzCosAng(facing) * along - 0.05f * m->velocity.z;
    }
    if (AL_TryOnce(task)) {
        AddCondition(task, 18, -600);
        AddCondition(task, 12, -100);
        AddCondition(task, 14, 100);
    }
    LoopSound(task, 0x101F);
    return kBehaviorKeep;
}

int AL_FloatStep(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    // Tests the deep bit where AL_SwimStep tests the other one. They differ while the creature is
    // held, since AL_CheckWater then clears only the deep bit.
    if (!(b.waterFlags & kWaterDeep) && OnGround(task)) {
        AL_SetBehavior(task, AL_BehaviorRoam, -1);
        return kBehaviorKeep;
    }
    if (KeepAfloat(task, 0.02f, 0.05f)) {
        // Drag without thrust: a floating creature drifts to a stop.
        m->acceleration.x = -0.05f * m->velocity.x;
        m->acceleration.z = -0.05f * m->velocity.z;
    }
    if (AL_TryOnce(task)) {
        AddCondition(task, 18, -600);
        AddCondition(task, 12, -100);
        AddCondition(task, 14, -100);
    }
    LoopSound(task, 0x1021);
    return kBehaviorKeep;
}

int AL_BehaviorSwimStruggle(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_FaceSetEye(task, 1, -1);
        const float u = U();
        if (Work(task)->face.defaultMouth == 1) {
            if (u < 0.25f) AL_FaceSetMouth(task, -1, 9);
        } else {
            AL_FaceSetMouth(task, -1, u < 0.25f ? 6 : u < 0.5f ? 8 : u < 0.75f ? 11 : 4);
        }
        AL_SetMotion(task, 142);
        b.step = 1;
    }
    // AL_SwimStep advances timer A, so the cry is possible on the first frame and then every 120.
    if (b.timerA % 120 == 0 && Chance(0.2f)) Sound(task, 0x6024);
    // PeriodOpen only reads the word, so it is asked before AL_SwimStep spends the period. The
    // loss is ten times that of ordinary swimming and soon sends a struggling creature towards
    // land.
    if (PeriodOpen(task)) AddCondition(task, 18, -6000);
    return AL_SwimStep(task);
}

int AL_BehaviorSwimSlow(Task* task) { return SwimStyle(task, 148); }
int AL_BehaviorSwimFast(Task* task) { return SwimStyle(task, 145); }
int AL_BehaviorSwimAnimal(Task* task) { return SwimStyle(task, 146); }

int AL_BehaviorFloat(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotionBlend(task, 154, 20);
        b.step = 1;
        break;
    case 1:
        if (++b.timerB == 31) {
            AL_FaceSetEye(task, 1, 120);
            AL_FaceSetMouth(task, 120, 2);
            Sound(task, 0x6025);
        }
        if (MotionEnded(task)) {
            const float u = U();
            if (u < 0.5f) AL_IconSetEmotion(task, 3, 120);
            else if (u < 0.8f) AL_IconSetEmotion(task, 4, 120);
            AL_SetMotion(task, 150);
            // Floats for 600 to 1200 frames. AL_FloatStep does not touch timer A, so it can count
            // down here.
            b.timerA = 600 + static_cast<int>(U() * 601.0f);
            b.step = 2;
        }
        break;
    default:
        if (--b.timerA <= 0) {
            AL_SetBehavior(task, AL_BehaviorSwimEntry, -1);
            return kBehaviorKeep;
        }
        break;
    }
    return AL_FloatStep(task);
}

// Step 1 rises along the wall until contact is lost, step 2 carries the creature over the edge.
// The forward and upward movement below runs in both.
int AL_BehaviorClimbOut(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    EntityData* e = task->entity;
    if (b.step == 0) {
        AL_SetMotion(task, 155);
        m->velocity = {0.0f, 0.0f, 0.0f};
        b.step = 1;
    }
    if (b.step == 1) {
        if (m->flags & (kMoveTouchedWall | kMoveFacingWall)) {
            TurnFacingTo(task, 0x8000 - WallAngle(m), 2048);
            // Cleared by hand so that only a new touch counts on the next frame; three frames in a
            // row without one mean the top is reached.
            m->flags &= static_cast<std::uint16_t>(~(kMoveTouchedWall | kMoveFacingWall));
            b.timerA = 0;
        } else if (++b.timerA >= 3) {
            RememberHeight(b, e->pos.y);
            b.timerA = 0;
            b.step = 2;
        }
    } else {
        ++b.timerA;
        const bool footing = OnGround(task) && b.timerA > 3 && m->probes[kLandAxisFloor].normal.y > 0.7f;
        // The climb's own rise is 0.08 a frame, 2.4 in 30 frames, so the height limit of 2.5
        // matters only when something else lifts the creature too.
        if (footing || b.timerA >= 30 || e->pos.y > RememberedHeight(b) + 2.5f) {
            AL_SetBehavior(task, AL_BehaviorRoam, -1);
            return kBehaviorKeep;
        }
    }
    AL_StepForward(task, 0.1f);
    e->pos.y += 0.08f;
    m->acceleration.y = -m->gravity;
    // Timer B bounds the whole climb at 240 frames, even if the wall never ends.
    return ++b.timerB >= 240 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorRoam(Task* task) {
    // Without a land area the old target point is kept.
    if (MoveWork* m = Move(task); m && AreaIndex[kAreaLand].count > 0)
        AL_RandomPointInArea(&AreaIndex[kAreaLand], &m->targetPoint, AreaIndex[kAreaLand].count);
    AL_BeginWalkTo(task);
    return kBehaviorKeep;
}

int AL_BehaviorTrip(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        AL_SetMotionBlend(task, 159, 15);
        b.step = 1;
        break;
    case 1:
        if (++b.timerA == 40) Sound(task, 0x100A);
        if (b.timerA >= 60) {
            AL_IconSetEmotion(task, 5, 240);
            AL_FaceSetEye(task, 1, -1);
            b.timerA = 0;
            b.step = 2;
        }
        break;
    case 2:
        // Pushes on for 300 frames without turning, so the creature moves straight ahead whatever
        // its target.
        Push(task, 0.055f);
        if (++b.timerA >= 300) {
            AL_SetMotionBlend(task, 160, 15);
            b.step = 3;
        }
        break;
    default:
        // Goes back to the behaviour the trip interrupted, which is why the trip never reports
        // that it is done.
        if (MotionEnded(task)) AL_SwapPrevBehavior(task);
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorGlide(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    if (b.step == 0) {
        AL_FaceSetEye(task, 4, -1);
        AL_SetMotionBlend(task, 130, 15);
        Launch(task, 0.4f, 0.35f);
        b.timerA = 300 + static_cast<int>(U() * 301.0f);
        b.step = 1;
    } else if (OnGround(task)) {
        AL_SetBehavior(task, AL_BehaviorRoam, -1);
        return kBehaviorKeep;
    }
    MoveTurnToTarget(task, 256);
    const int facing = task->entity->rot.y;
    m->acceleration.x = qzSinAng(facing) * 0.05f - 0.1f * m->velocity.x;
    m->acceleration.z = qzCosAng(facing) * 0.05f - 0.1f * m->velocity.z;
    // Leaves 5% of gravity while the timer runs and 8% afterwards, so a long glide comes down
    // faster at its end.
    m->acceleration.y = m->gravity * (b.timerA > 0 ? -0.95f : -0.92f);
    if (b.timerA > 0) --b.timerA;
    if (task->entity->pos.y > 100.0f) task->entity->pos.y = 100.0f;
    return kBehaviorKeep;
}

namespace {
// Fills the water check's own slot, apart from the ordinary rows, and makes roaming the choice
// when a decision finds nothing better.
void WaterRows() {
    AL_Interrupts.water = AL_CheckWater;
    AL_Decisions.fallback = AL_BehaviorRoam;
}
const int registered = AL_RegisterBehaviorRows(WaterRows);
} // namespace
