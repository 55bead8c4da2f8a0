// A race creature's frame: its exec and destructor, the behaviour step and
// its queue, the course events the trigger keys announce, the water zones,
// the lanes, the four movement models, and the stamina and cheering of one
// entrant.
#include "src/petworld/stg_race/al_race_vobi.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/console_pad.h"
#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_race_behavior.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/race_standings.h"
#include "src/petworld/world/alw_control_state.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/move.h"

#include <cmath>

namespace {

using albehavior::Block;
using albehavior::Move;
using albehavior::Touching;

constexpr float kNoWater = -100000.0f;

struct WaterZone {
    float from, to, level;
};
// By course kind; each list ends with a row whose first value is negative.
constexpr WaterZone kZone0[] = {{20.0f, 22.0f, -47.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZone1[] = {{7.0f, 11.0f, -30.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZoneNone[] = {{-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZone4[] = {{3.0f, 7.4f, -30.0f}, {19.3f, 25.0f, -47.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZone5[] = {{5.0f, 27.0f, -30.0f}, {31.0f, 38.0f, -47.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZone7[] = {{5.0f, 8.0f, -30.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZone8[] = {{4.0f, 8.0f, 37.5f}, {-1.0f, -1.0f, 0.0f}};
constexpr WaterZone kZone9[] = {
    {5.5f, 8.0f, -30.0f}, {26.7f, 30.5f, 37.5f}, {63.5f, 66.0f, -47.0f}, {-1.0f, -1.0f, 0.0f}};
constexpr const WaterZone* kZones[kRaceCourseKinds] = {kZone0,    kZone1, kZoneNone, kZoneNone, kZone4,
                                                       kZone5,    kZoneNone, kZone7, kZone8,    kZone9};

// The lanes taken by the lane trigger this race.
bool g_laneTaken[8];
int g_laneTakings;

// The object the creature's world entry links to; null when none.
Task* LinkedObject(Task* task) {
    const WorldEntity* e = ALW_EntryOf(task);
    return e && e->partner ? e->partner->owner : nullptr;
}

bool RaceStageActive() {
    return AL_CurrentKind() == 4 && AL_NextKind() == 4;
}

// A behaviour queued after the current ones with a frame limit.
void Then(Task* task, VobiBehavior behavior, int limit) {
    VobiBehaviorBlock& b = Block(task);
    const std::uint32_t before = b.count;
    AL_AddBehavior(task, behavior);
    if (b.count > before) b.limits[b.count - 1] = limit;
}

// The creature's course progress: the segment of the strip's centre line
// nearest to it, plus how far along that segment it stands.
float CourseProgress(const AlCourseStrip& strip, const qzVector& p) {
    float best = 1e30f, progress = 0.0f;
    for (int i = 0; i < strip.segments; ++i) {
        const float ax = (strip.left[i].x + strip.right[i].x) * 0.5f, az = (strip.left[i].z + strip.right[i].z) * 0.5f;
        const float bx = (strip.left[i + 1].x + strip.right[i + 1].x) * 0.5f,
                    bz = (strip.left[i + 1].z + strip.right[i + 1].z) * 0.5f;
        const float dx = bx - ax, dz = bz - az, len = dx * dx + dz * dz;
        float t = len > 0.0f ? ((p.x - ax) * dx + (p.z - az) * dz) / len : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float qx = ax + dx * t - p.x, qz = az + dz * t - p.z, d = qx * qx + qz * qz;
        if (d < best) {
            best = d;
            progress = static_cast<float>(i) + t;
        }
    }
    return progress;
}

int DirectionAngle(float dx, float dz) {
    return static_cast<int>(std::atan2(dx, dz) * (65536.0f / 6.2831853f)) & 0xFFFF;
}

void EndBoost(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    w->flags &= ~kRaceFlagBoost;
    AL_FaceSetEye(task, w->face.defaultEye, 0);
    AL_FaceRestoreMouth(task);
}

void CourseMovement(Task* task, std::uint32_t set, std::uint32_t clear) {
    VobiWork* w = AL_GetVobiWork(task);
    w->flags = (w->flags | set) & ~clear;
}

void SetGoalWalk(Task* task) {
    AL_SetBehavior(task, AL_RaceGoalWalk, -1);
    AL_RaceGoal(task);
    CourseMovement(task, kRaceFlagCollide, kRaceFlagClamp);
}

} // namespace

float AL_RaceWaterLevel(int kind, float progress) {
    if (kind < 0 || kind >= kRaceCourseKinds) return kNoWater;
    for (const WaterZone* z = kZones[kind]; z->from >= 0.0f; ++z)
        if (progress > z->from && progress < z->to) return z->level;
    return kNoWater;
}

int AL_RaceThinkFrames(int ability) {
    // The game counted in unsigned arithmetic, so an ability above 15000 gave
    // a wait of over a day; such a creature does not think at all.
    return ability >= 15000 ? 0 : (15000 - ability) / 50;
}

float AL_RaceStumbleChance(int run, bool event) {
    if (run <= 2000) return 0.0f;
    return event ? static_cast<float>(10000 - run) * 0.0000008f + 0.001f
                 : static_cast<float>(10000 - run) * 0.000001f + 0.001f;
}

float AL_RaceModelSpeed(int model, int ability, bool tired, bool boosted) {
    const float a = static_cast<float>(ability) * 0.0001f;
    float s = 0.0f, boost = 1.3f;
    switch (model) {
    case 0: s = a * 0.055f + 0.095f; break;
    case 1: s = a * 0.067f + 0.018f; boost = 1.2f; break;
    case 2: s = a * 0.018f + 0.0027f; break;
    default: s = a * 0.1f + 0.04f; break;
    }
    if (tired) return s * 0.7f;
    return boosted ? s * boost : s;
}

namespace {

float SpeedOf(Task* task, int model, int ability) {
    const VobiWork* w = AL_GetVobiWork(task);
    return AL_RaceModelSpeed(model, AL_GetAbilityPointsScaled(task, ability), w->race.stamina == 0,
                             (w->flags & kRaceFlagBoost) != 0);
}

void SetMotionSpeedOf(Task* task, float speed) {
    AL_GetVobiWork(task)->race.motionSpeed = speed;
    albehavior::SetMotionSpeed(task, speed);
}

} // namespace

void AL_RaceRunModel(Task* task) {
    MoveWork* m = Move(task);
    if (!AL_GetVobiWork(task) || !m) return;
    const float s = SpeedOf(task, 0, 2);
    const int yaw = task->entity->rot.y;
    m->acceleration.x = qzSinAng(yaw) * s;
    m->acceleration.z = qzCosAng(yaw) * s;
    const qzVector& v = m->velocity;
    SetMotionSpeedOf(task, 16.0f * std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

void AL_RaceFlyModel(Task* task) {
    MoveWork* m = Move(task);
    if (!AL_GetVobiWork(task) || !m) return;
    const float s = SpeedOf(task, 1, 1);
    const float fly = static_cast<float>(AL_GetAbilityPointsScaled(task, 1));
    const int yaw = task->entity->rot.y;
    m->acceleration.y = -m->gravity - 0.05f * m->velocity.y - ((10000.0f - fly) * 0.0001f * 0.005f + 0.01f);
    m->acceleration.x = qzSinAng(yaw) * s - 0.1f * m->velocity.x;
    m->acceleration.z = qzCosAng(yaw) * s - 0.1f * m->velocity.z;
    SetMotionSpeedOf(task, 1.6f);
}

void AL_RaceSwimModel(Task* task) {
    MoveWork* m = Move(task);
    if (!AL_GetVobiWork(task) || !m) return;
    const float s = SpeedOf(task, 2, 0);
    const int yaw = task->entity->rot.y;
    m->acceleration.y = -m->gravity - 0.05f * m->velocity.y;
    m->acceleration.x = qzSinAng(yaw) * s - 0.06f * m->velocity.x;
    m->acceleration.z = qzCosAng(yaw) * s - 0.06f * m->velocity.z;
}

void AL_RaceClimbModel(Task* task) {
    MoveWork* m = Move(task);
    if (!AL_GetVobiWork(task) || !m) return;
    const float s = SpeedOf(task, 3, 3);
    const int yaw = task->entity->rot.y;
    m->velocity.x *= 0.95f;
    m->velocity.z *= 0.95f;
    qzVector& p = task->entity->pos;
    p.x += qzSinAng(yaw) * 1.1f * s;
    p.z += qzCosAng(yaw) * 1.1f * s;
    p.y += s;
    m->acceleration.y = -m->gravity;
    SetMotionSpeedOf(task, 15.0f * s);
}

int AL_RaceWaterCheck(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    MoveWork* m = Move(task);
    if (!w || !m) return 0;
    m->waterHeight = AL_RaceWaterLevel(AL_RaceGlobals.courseKind, w->course.progress);
    if (m->waterHeight - 1.4f - 0.1f > task->entity->pos.y) {
        if (!(w->race.waterBits & 0x1)) {
            w->race.waterBits |= 0x1;
            if (RaceStageActive()) albehavior::Sound(task, 0x1020);
            AL_SetBehavior(task, AL_RaceSwim, -1);
        }
        w->race.waterBits |= 0x4;
        return 1;
    }
    w->race.waterBits &= ~0x5;
    return 0;
}

void AL_RaceResetLanes() {
    for (bool& t : g_laneTaken)
        t = false;
    g_laneTakings = 0;
}

void AL_RaceTakeLane(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    int k = 0;
    int free[8], count = 0;
    for (int i = 0; i < 8; ++i)
        if (!g_laneTaken[i]) free[count++] = i;
    if (g_laneTakings < 8 && count > 0) {
        int pick = static_cast<int>(platform::crt::Rand01() * static_cast<float>(count));
        if (pick >= count) pick = count - 1;
        k = free[pick];
        g_laneTaken[k] = true;
        ++g_laneTakings;
    }
    w->race.lane = 0.0625f + 0.125f * static_cast<float>(k);
}

// The yaw toward the course line's point at the creature's lane, one segment
// ahead; its own yaw when no course is set.
int AL_RaceCourseTargetYaw(Task* task) {
    const VobiWork* w = AL_GetVobiWork(task);
    const AlCourseStrip* strip = AL_CurrentCourse;
    if (!w || !strip || strip->segments < 1 || !strip->left || !strip->right) return task->entity->rot.y;
    int i = static_cast<int>(w->course.progress) + 1;
    i = i < 0 ? 0 : (i > strip->segments ? strip->segments : i);
    const AlCoursePoint &l = strip->left[i], &r = strip->right[i];
    const float x = l.x + (r.x - l.x) * w->race.lane, z = l.z + (r.z - l.z) * w->race.lane;
    return DirectionAngle(x - task->entity->pos.x, z - task->entity->pos.z);
}

void AL_RaceTurnToCourse(Task* task, int rate) {
    albehavior::TurnFacingTo(task, AL_RaceCourseTargetYaw(task), rate);
}

void AL_RaceCourseEvents(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    if (AL_RaceGlobals.courseKind == 0) CourseMovement(task, kRaceFlagCollide, kRaceFlagClamp);
    const VobiBehavior c = AL_CurrentBehavior(task);
    if (c == AL_RaceBehaviorRun || c == AL_RaceStumble) {
        if (Touching(task, 163)) {
            AL_SetBehavior(task, AL_RaceCheer, 20);
            Then(task, AL_RaceWait, AL_RaceThinkFrames(AL_GetAbilityPointsScaled(task, 6)));
            Then(task, AL_RaceHop, -1);
            Then(task, AL_RacePushBox, 80);
            Then(task, AL_RaceWait, 50);
            Then(task, AL_RaceBehaviorRun, -1);
            w->flags &= ~kRaceFlagNoSteer;
        }
        if (Touching(task, 179)) {
            CourseMovement(task, kRaceFlagCollide, kRaceFlagClamp);
            AL_SetBehavior(task, AL_RaceGlide, -1);
        }
        if (Touching(task, 180)) {
            CourseMovement(task, kRaceFlagCollide, kRaceFlagClamp);
            AL_SetBehavior(task, AL_RaceJump, -1);
        }
        if (Touching(task, 185)) w->flags &= ~kRaceFlagNoSteer;
        if (Touching(task, 189) && !(w->flags & kRaceFlagLaneFixed)) {
            w->flags |= kRaceFlagLaneFixed;
            AL_RaceTakeLane(task);
        }
        if (Touching(task, 178)) {
            // No free tree: the creature runs on.
            if (Task* tree = AL_RacePickTree()) {
                w->race.target = tree;
                ALW_LinkTo(task, tree);
                AL_SetBehavior(task, AL_RaceRunToObject, -1);
            }
        }
        if (Touching(task, 187)) {
            AL_SetBehavior(task, AL_RaceCheer, 30);
            Then(task, AL_RaceWait, AL_RaceThinkFrames(AL_GetAbilityPointsScaled(task, 6)));
            Then(task, AL_RaceChooseWanted, -1);
            Then(task, AL_RaceEventRun, -1);
        }
        if (Touching(task, 184)) SetGoalWalk(task);
    }
    if (c == AL_RaceGlide && Touching(task, 184)) SetGoalWalk(task);
    if (AL_CurrentBehavior(task) == AL_RaceGoalWalk && Touching(task, 190)) {
        AL_SetBehavior(task, AL_RaceGoalCelebrate, -1);
        CourseMovement(task, kRaceFlagCollide, kRaceFlagClamp);
    }
    // The borrowing game: search a toy, run to it and pick it up, hold it
    // up, carry it to a panel, deliver it. The pick-up and the hold are the
    // run to the linked object and the hold of a race object; with a race
    // toy linked each ends by itself (the reach, the hold's frames).
    if (c == AL_RaceEventRun && Touching(task, 188)) {
        AL_SetBehavior(task, AL_RaceSearchToy, -1);
        Then(task, AL_RaceRunToObject, -1);
        Then(task, AL_RaceHoldObject, -1);
        Then(task, AL_RaceCarryToy, -1);
        Then(task, AL_RaceDeliver, -1);
    }
    // The creature walks to its tree, then to the fruit the shaken tree
    // dropped, which the shaking links it to (trees have no world entry).
    Task* target = LinkedObject(task);
    if (!target) target = w->race.target;
    if (c == AL_RaceRunToObject && target && w->race.target) {
        if (Touching(task, 137) == target) {
            // Shaking: a call-out field shakes the tree; its fruit-dropped
            // field sends the creature on to the fruit.
            AL_SetBehavior(task, AL_RaceAtPanel, -1);
        } else if (Touching(task, 131) == target) {
            // Taking the fruit: held in both hands and eaten.
            AL_SetBehavior(task, AL_RaceHoldObject, -1);
            AL_HoldObject(task, target);
            w->race.target = nullptr;
        }
    }
    if (AL_CurrentBehavior(task) != AL_RaceStartled && Touching(task, 162)) {
        AL_SetBehavior(task, AL_RaceStartled, 500);
        Then(task, AL_RaceStandUpA, -1);
        Then(task, AL_RaceBehaviorRun, -1);
    }
    if (Touching(task, 191)) CourseMovement(task, kRaceFlagClamp, kRaceFlagCollide);
    if (Touching(task, 192)) CourseMovement(task, kRaceFlagCollide, kRaceFlagClamp);
    if (Touching(task, 193)) CourseMovement(task, kRaceFlagClamp | kRaceFlagCollide, 0);
}

void AL_RaceStep(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    AL_RaceCourseEvents(task);
    if (AL_RaceGetState() < 6) AL_RaceWaterCheck(task);
    if (!(w->flags & kRaceFlagLaneFixed) && AL_CurrentBehavior(task) != AL_RaceClimb && w->frame % 200 == 0 &&
        platform::crt::Rand01() < 0.3f)
        w->race.lane = 0.1f + 0.8f * platform::crt::Rand01();
    VobiBehaviorBlock& b = w->behavior;
    if (b.index >= kVobiBehaviorSlots) {
        AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
        return;
    }
    const VobiBehavior behavior = b.slots[b.index];
    const int result = behavior ? behavior(task) : kBehaviorDone;
    if (b.index >= kVobiBehaviorSlots) return;
    std::int32_t& limit = b.limits[b.index];
    if (limit > 0) --limit;
    if (limit == 0 || result == kBehaviorDone) {
        if (!AL_NextBehavior(task)) AL_SetBehavior(task, AL_RaceBehaviorRun, -1);
    }
}

void AL_RaceVobiExec(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    if (!w) return;
    if (w->frame == 0 && AL_CurrentBehavior(task) != AL_RacePreStartIdle)
        AL_SetBehavior(task, AL_RacePreStartIdle, -1);
    if (!AlwControl.worldActive) return;
    if (w->flags & kVobiFlagBehave) AL_RaceStep(task);
    if ((w->flags & kVobiFlagMotion) && w->motion.table) MotionCtrlUpdate(&w->motion);
    AL_IconPhysics(task);
    AL_FaceUpdate(task);
    AL_ShapeUpdate(task);
    if ((w->flags & kVobiFlagMove) && task->work2) MoveIntegrate(task);
    AL_VobiMove(task);
    if (AL_CurrentCourse) w->course.progress = CourseProgress(*AL_CurrentCourse, task->entity->pos);
    ++w->frame;
    if (w->flags & kVobiFlagCollide)
        CollisionListAdd(task);
    else
        CollisionFrameReset(task);
}

void AL_RaceVobiRelease(Task* task) {
    // The standings outlive the race's tasks (the pet world reads them after
    // the race): a racer that ends leaves no pointer to itself there.
    for (RaceStanding& e : AL_Race.entry)
        if (e.racer == task) e.racer = nullptr;
    VobiDestructor(task);
}

int AL_RaceStaminaDrain(std::int32_t* stamina, std::int32_t* floor) {
    if (*floor > *stamina) *floor = *stamina;
    const std::int32_t d = (*stamina - *floor) / 1000 + 18;
    if (*stamina != 0 && *stamina <= d) {
        *stamina = 0;
        return 1;
    }
    *stamina = *stamina - d > *floor ? *stamina - d : *floor;
    return 0;
}

void AL_RaceStaminaExec(Task* task) {
    EntityData* e = task ? task->entity : nullptr;
    if (!e) return;
    const int slot = e->index;
    if (slot >= kRaceSlots) return;
    Task* racer = AL_Race.entry[slot].racer;
    VobiWork* w = AL_GetVobiWork(racer);
    if (!w) return;
    if (AL_RaceGetState() == 3) {
        if (e->counter > 0) {
            --e->counter;
        } else {
            std::uint32_t pressed = 0;
            if (AL_RaceWorkBlock().selection.category == kRaceMulti)
                pressed = slot >= 2 && slot < 6 ? AL_RacePadRows[slot - 2].pressed : 0;
            else
                pressed = PadSource[0] ? PadSource[0]->pressed : 0;
            const VobiBehavior c = AL_CurrentBehavior(racer);
            if ((pressed & 0x4) && c != AL_RaceGoalWalk && c != AL_RaceGoalCelebrate && c != AL_RacePodiumFront) {
                if (w->race.stamina != 0) {
                    e->counter = 20;
                    w->race.staminaFloor = w->race.staminaFloor > 2000 ? w->race.staminaFloor - 2000 : 0;
                    AL_IconSetEmotion(racer, 1, 90);
                    AL_FaceSetEye(racer, 1, -1);
                }
                static constexpr int kCheer[4] = {0x4008, 0x4007, 0x4011, 0x4010};
                if (RaceStageActive()) albehavior::Sound(racer, kCheer[slot % 4]);
                AL_RaceGlobals.lastCheered = slot;
                w->flags |= kRaceFlagBoost;
            }
        }
    }
    const bool wasBoosted = (w->flags & kRaceFlagBoost) != 0;
    if (AL_RaceStaminaDrain(&w->race.stamina, &w->race.staminaFloor)) {
        EndBoost(racer);
        AL_FaceSetEye(racer, platform::crt::Rand01() < 0.5f ? 1 : 3, -1);
        AL_IconSetEmotion(racer, 5, -1);
    } else if (wasBoosted && w->race.stamina == w->race.staminaFloor) {
        // A boost ends where the stamina meets its floor. Ending one that is
        // not on would only put the default eye and mouth back every frame a
        // racer rests at its floor (every racer until its first cheer), and
        // after the exhaustion above (stamina 0 on a floor of 0) it would undo
        // the tired eye the same frame.
        EndBoost(racer);
    }
}
