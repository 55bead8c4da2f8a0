// Idle, walking and following behaviours. The gaits count their frames in the
// step field, as the walking step reads them; timers run in timer A.
#include "src/petworld/behavior/al_walk.h"

#include "src/core/player_slots.h"
#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_water.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/area_map.h"
#include "src/world/move.h"

#include <cmath>

using namespace albehavior;

namespace {

// The same number serves as an index into AreaIndex and as the code AL_GetAreaCode returns for a
// point, so both uses have to stay in step.
constexpr int kAreaWater = 9;
constexpr int kClimbAttribute = 203;
constexpr int kBlockAttribute = 204;

int Running(Task* task) { return AL_GetAbilityPointsScaled(task, 2); }
// The push grows linearly with the running ability: 2000 points give 0.028 + 0.014 = 0.042, and
// 4000 give 0.056.
float GaitPush(Task* task) { return 0.028f + static_cast<float>(Running(task)) * 0.000007f; }

float Speed(Task* task) {
    const MoveWork* m = Move(task);
    return m ? std::sqrt(m->velocity.x * m->velocity.x + m->velocity.y * m->velocity.y +
                         m->velocity.z * m->velocity.z)
             : 0.0f;
}

const qzVector* PlayerPosition() { return PlayerEntities[0] ? &PlayerEntities[0]->pos : nullptr; }

// A gait frame: its motion at the first frame, the push, the motion speed,
// then the common walking step.
int Gait(Task* task, int motion, float push, float speedFactor) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) AL_SetMotion(task, motion);
    // Counted up after the test above, so the motion is set once and the gaits see 1 on their
    // first frame. AL_WalkStep and the stumble checks rely on this count.
    ++b.step;
    Push(task, push);
    // A factor of 0 leaves the motion speed alone, as the crawl wants. Otherwise the legs follow
    // the real speed, so they slow down when the creature is held up.
    if (speedFactor > 0.0f) SetMotionSpeed(task, speedFactor * Speed(task));
    return kBehaviorKeep;
}

int Finish(Task* task) { return AL_WalkStep(task) ? kBehaviorDone : kBehaviorKeep; }

// The lively starts of following and chasing: a run blended in, a keen look.
void SetOff(Task* task, float firstBelow, int icon) {
    const float u = U();
    // The thresholds share one draw: with firstBelow 0.2, motion 118 gets 20%, 119 gets 40% and
    // 106 the remaining 40%. A firstBelow of 0.6 or more would leave 119 unreachable.
    AL_SetMotionBlend(task, u < firstBelow ? 118 : u < 0.6f ? 119 : 106, 10);
    AL_FaceSetEye(task, 4, -1);
    AL_FaceSetMouth(task, -1, Chance(0.4f) ? 1 : 3);
    AL_IconSetEmotion(task, icon, 120);
}

void StartTrip(Task* task) { AL_SetBehavior(task, AL_BehaviorTrip, -1); }

void OpenMouth(Task* task) {
    // Drawn before the mouth is looked at, so the draw happens even when mouth 1 keeps its shape.
    const bool pick = Chance(0.5f);
    if (Work(task)->face.mouth != 1) AL_FaceSetMouth(task, -1, pick ? 2 : 3);
}

} // namespace

// The caller must have set the move work's target point first, since only the gait is chosen here.
// Below 150 points the creature sits down and crawls; from 150 it stands up, then toddles below
// 2000, walks below 4000 and runs from there.
void AL_BeginWalkTo(Task* task) {
    const int a2 = Running(task);
    if (a2 < 150) {
        AL_SetBehavior(task, AL_BehaviorSitDown, -1);
        AL_AddBehavior(task, AL_BehaviorCrawl);
        return;
    }
    AL_SetBehavior(task, AL_BehaviorStandUp, -1);
    AL_AddBehavior(task, a2 < 2000 ? AL_BehaviorToddle : a2 < 4000 ? AL_BehaviorWalk : AL_BehaviorRun);
}

int AL_BehaviorWalkTo(Task* task) {
    AL_BeginWalkTo(task);
    return kBehaviorKeep;
}

// Returns 1 only when there is no move work or the target is within 6 units on the ground plane
// (36 is the square). Every branch that hands over to another behaviour returns 0, so Finish
// reports "keep" and not "done" for the behaviour just set.
int AL_WalkStep(Task* task) {
    MoveWork* m = Move(task);
    EntityData* e = task->entity;
    if (!m) return 1;
    if (HorizontalDistanceSquared(e->pos, m->targetPoint) < 36.0f) return 1;
    if (AgainstWall(task)) {
        if (Touching(task, kClimbAttribute)) {
            AL_SetBehavior(task, AL_BehaviorClimbOut, -1);
            // The small lift goes with the climb, which raises the creature further each frame.
            e->pos.y += 0.1f;
        } else {
            AL_SetBehavior(task, AL_BehaviorLookAroundShort, -1);
        }
        return 0;
    }
    // The step is the gait's frame count, so a creature that sets off while touching such a
    // surface has 30 frames to get clear before it stops to look around.
    if (Block(task).step > 30 && Touching(task, kBlockAttribute)) {
        AL_SetBehavior(task, AL_BehaviorLookAroundShort, -1);
        return 0;
    }
    MoveTurnToTarget(task, 288);
    if (OnGround(task)) {
        // A normal below 0.7 means ground steeper than about 45 degrees. The creature is thrown
        // upward and hops instead of walking on.
        if (m->probes[kLandAxisFloor].normal.y < 0.7f) {
            m->velocity.y += 0.55f;
            AL_SetBehavior(task, AL_BehaviorHop, -1);
            return 0;
        }
    } else if (e->pos.y - m->probes[kLandAxisFloor].coordinate > 2.0f) {
        m->velocity.y += 0.55f;
        // Over a drop of more than 2 units, a water target or fewer than 400 points of ability 1
        // means a hop. The chance is drawn only when neither holds, and then 40% of the falls
        // become glides.
        if (AL_GetAreaCode(&m->targetPoint) == kAreaWater || AL_GetAbilityPointsScaled(task, 1) < 400 ||
            Chance(0.6f))
            AL_SetBehavior(task, AL_BehaviorHop, -1);
        else
            AL_SetBehavior(task, AL_BehaviorGlide, -1);
        return 0;
    }
    // Reached only on frames that neither arrived nor changed the behaviour. AL_TryOnce keeps the
    // cost of walking from being charged on each frame.
    if (AL_TryOnce(task)) {
        AddCondition(task, 12, -100);
        AddCondition(task, 14, 300);
    }
    return 0;
}

int AL_BehaviorCrawl(Task* task) {
    Gait(task, 115, 0.038f, 0.0f);
    if (Work(task)->frame % 120 == 0 && Chance(0.3f)) Sound(task, Chance(0.5f) ? 0x6014 : 0x6015);
    return Finish(task);
}

int AL_BehaviorToddle(Task* task) {
    Gait(task, 100, 0.055f, 16.0f);
    // Gait has already counted this frame, so the remainder 1 falls on frames 1, 86, 171 and so
    // on; a toddler can trip on its very first step.
    if (Block(task).step % 85 == 1 && Chance(0.03f)) {
        StartTrip(task);
        // Leaves before Finish, because the walking step could replace the trip that was just set.
        return kBehaviorKeep;
    }
    return Finish(task);
}

int AL_BehaviorWalk(Task* task) {
    Gait(task, 101, GaitPush(task), 14.0f);
    // Unlike the toddle, the first possible stumble comes at frame 100.
    if (Block(task).step % 100 == 0 && Chance(0.02f)) {
        StartTrip(task);
        return kBehaviorKeep;
    }
    return Finish(task);
}

int AL_BehaviorRun(Task* task) {
    Gait(task, 102, GaitPush(task), 14.0f);
    return Finish(task);
}

// Launches on the first frame and looks for the ground only from the second, since the creature
// may still be standing when it jumps. Landing leads to a roam, which normally picks a new land
// point, so the walk's earlier target is not resumed.
int AL_BehaviorHop(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    if (b.step == 0) {
        AL_FaceSetEye(task, 1, -1);
        AL_FaceSetMouth(task, -1, 2);
        AL_SetMotion(task, 138);
        Launch(task, 0.4f, 0.35f);
        b.step = 1;
    } else if (OnGround(task)) {
        AL_SetBehavior(task, AL_BehaviorRoam, -1);
        return kBehaviorKeep;
    }
    // Works against 45% of gravity while the hop lasts, which makes the jump longer and softer.
    if (m) m->acceleration.y = -0.45f * m->gravity;
    return kBehaviorKeep;
}

void AL_BeginStroll(Task* task) {
    // Without a water area the old target point stays in place and the walk goes there.
    if (MoveWork* m = Move(task); m && AreaIndex[kAreaWater].count > 0)
        AL_RandomPointInArea(&AreaIndex[kAreaWater], &m->targetPoint, AreaIndex[kAreaWater].count);
    Sound(task, U() == 0.0f ? 0x6044 : 0x6043);
    AL_BeginWalkTo(task);
}

int AL_BehaviorStroll(Task* task) {
    AL_BeginStroll(task);
    return kBehaviorKeep;
}

// Returns 1 for a call within 100 units even if the creature does not care for the player; only a
// liking above 50 changes its behaviour. The liking is a signed byte, so it can be negative, and a
// creature without a record counts as 0.
int AL_CheckCall(Task* task) {
    const PlayerWork* player = PlayerWorks[0];
    const qzVector* at = PlayerPosition();
    if (!player || !at || !PlayerEntities[0] || PlayerEntities[0]->action != kCallAction) return 0;
    if (DistanceSquared(*at, task->entity->pos) >= 10000.0f) return 0;
    const VobiRecord* r = Record(task);
    const int like = r ? static_cast<std::int8_t>(r->bytes[kRelationEntries + 6 * AL_GetPlayerCharIndex()]) : 0;
    if (like > 50) AL_SetBehavior(task, AL_BehaviorHeardCall, -1);
    return 1;
}

// A chain of waits: stand still, react, start to turn, face the player, perhaps answer with a
// motion, then pause and follow. Timer A is reloaded for each wait, and step 5 is the default
// case.
int AL_BehaviorHeardCall(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        b.timerA = RandomIn(20, 59);
        AL_SetMotionBlend(task, 0, 10);
        b.step = 1;
        break;
    case 1:
        if (--b.timerA <= 0) {
            AL_SetMotionBlend(task, Chance(0.5f) ? 238 : 3, 10);
            AL_IconSetEmotion(task, 3, 180);
            b.timerA = RandomIn(20, 79);
            b.step = 2;
        }
        break;
    case 2:
        if (--b.timerA <= 0) {
            AL_SetMotionBlend(task, 100, 10);
            b.step = 3;
        }
        break;
    case 3:
        SetMotionSpeed(task, 1.5f);
        // Angles run to 65536 for a full turn, so 256 is about 1.4 degrees: the creature must face
        // the player almost exactly before it goes on.
        if (MoveTurnToPlayer(task, 0, 768) < 256) {
            AL_IconSetEmotion(task, 1, 60);
            // Set before the branch because both ways end in the last step's pause; step 4 waits
            // for its motion and leaves the timer untouched.
            b.timerA = RandomIn(20, 39);
            if (Chance(0.7f)) {
                AL_SetMotionBlend(task, 492, 10);
                AL_FaceSetEye(task, 4, -1);
                Sound(task, 0x6019);
                b.step = 4;
            } else {
                b.step = 5;
            }
        }
        break;
    case 4:
        if (MotionEnded(task)) b.step = 5;
        break;
    default:
        if (--b.timerA <= 0) AL_SetBehavior(task, AL_BehaviorFollowCall, -1);
        break;
    }
    return kBehaviorKeep;
}

int AL_BehaviorFollowCall(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    const qzVector* at = PlayerPosition();
    if (!m || !at) return kBehaviorDone;
    if (b.step == 0) {
        SetOff(task, 0.2f, 4);
        b.step = 1;
    }
    // Read again every frame, so the creature follows a player who walks on.
    m->targetPoint = *at;
    if (++b.timerA % 100 == 0 && Chance(0.1f)) {
        StartTrip(task);
        return kBehaviorKeep;
    }
    if (DistanceSquared(task->entity->pos, m->targetPoint) < 64.0f) return kBehaviorDone;
    MoveTurnToTarget(task, 256);
    // The ability adds a share to the base push: 5000 points give 0.05 * 1.5 = 0.075.
    Push(task, 0.05f * (1.0f + static_cast<float>(Running(task)) * 0.0001f));
    return kBehaviorKeep;
}

int AL_CheckBall(Task* task) {
    Task* ball = ALO_BallTask();
    if (!ball || !ball->entity || !ALO_BallRolling()) return 0;
    const int c12 = Condition(task, 12);
    if (c12 <= 4000 || DistanceSquared(ball->entity->pos, task->entity->pos) >= 2500.0f) return 0;
    // Setting off costs 2000 points of condition 12, and values above 12000 are first cut to that:
    // 15000 becomes 10000, 5000 becomes 3000. The start needs more than 4000, so over 2000 remain,
    // well above the 999 at which the chase ends.
    SetCondition(task, 12, c12 >= 12001 ? 10000 : c12 - 2000);
    AL_SetBehavior(task, AL_BehaviorChaseBall, -1);
    return 1;
}

// The reasons to stop are gathered in one flag, so that each of them passes through the
// ALW_ClearLink at the end.
int AL_BehaviorChaseBall(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    MoveWork* m = Move(task);
    Task* ball = ALO_BallTask();
    bool finish = !m || !ball || !ball->entity;
    if (!finish && b.step == 0) {
        SetOff(task, 0.15f, 1);
        b.step = 1;
        b.timerA = 0;
    }
    if (!finish) {
        // Aims 2% farther from the world's origin than the ball lies: a ball at x = 50 is chased
        // at x = 51.
        m->targetPoint = {ball->entity->pos.x * 1.02f, ball->entity->pos.y, ball->entity->pos.z * 1.02f};
        // The sign test reads bit 0x8000 of the flags, and the chase ends once it is set.
        finish = static_cast<std::int16_t>(ball->entity->flags) < 0;
    }
    if (!finish) {
        if (++b.timerA % 100 == 0 && Chance(0.15f)) {
            StartTrip(task);
            // A trip is an interruption, not an end, so the link is kept here.
            return kBehaviorKeep;
        }
        if (ALO_BallInWater()) {
            AL_IconSetEmotion(task, 5, 240);
            finish = true;
        } else {
            MoveTurnToTarget(task, 384);
            Push(task, GaitPush(task));
        }
    }
    if (!finish) {
        if (AL_TryOnce(task)) {
            AddCondition(task, 14, 300);
            AddCondition(task, 12, -100);
        }
        finish = b.timerA > 3000 || Condition(task, 12) <= 999 || Condition(task, 14) > 7000;
    }
    if (!finish) return kBehaviorKeep;
    ALW_ClearLink(task);
    return kBehaviorDone;
}

int AL_BehaviorGoToPlayer(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    const qzVector* at = PlayerPosition();
    if (!at) return kBehaviorDone;
    if (b.step == 0) {
        AL_SetMotionBlend(task, 118, 10);
        AL_FaceSetEye(task, 4, -1);
        OpenMouth(task);
        b.step = 1;
    }
    // Arrival within 10 units and running out of 1000 frames give the same result, so whatever
    // follows cannot assume the player is near.
    if (++b.timerA >= 1000 || DistanceSquared(task->entity->pos, *at) < 100.0f) return kBehaviorDone;
    MoveTurnToPlayer(task, 0, 288);
    Push(task, 0.055f);
    return kBehaviorKeep;
}

int AL_BehaviorWaitAtPlayer(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 398, 25);
        AL_FaceSetEye(task, 4, -1);
        OpenMouth(task);
        b.timerA = RandomIn(180, 300);
        b.step = 1;
    }
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

// Holds one seated pose until timer A runs out, then either ends or goes back to step 0, which
// draws a new pose and time on the next frame.
int AL_BehaviorSitRest(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        b.timerA = RandomIn(120, 620);
        const float u = U();
        int motion;
        if (u < 0.2f) motion = 62;
        else if (u < 0.3f) motion = 65;
        else if (u < 0.4f) motion = 63;
        else if (u < 0.5f) motion = 64;
        else if (u < 0.6f) motion = 65;
        else if (u < 0.7f) motion = 66;
        else if (u < 0.8f) {
            motion = Chance(0.5f) ? 67 : 68;
            // The poses of the last two branches replace the long time drawn above with a shorter
            // one.
            b.timerA = RandomIn(120, 240);
        } else {
            motion = 71;
            b.timerA = RandomIn(60, 180);
        }
        AL_SetMotionBlend(task, motion, 40);
        b.step = 1;
    } else if (b.timerA > 0) {
        --b.timerA;
    } else {
        // Any pressing condition ends the rest at once; otherwise there is a 30% chance to end it
        // after each pose.
        if (Condition(task, 10) > 8000 || Condition(task, 8) > 8000 || Condition(task, 12) > 8000 ||
            Condition(task, 13) > 8000 || Condition(task, 14) < 100)
            return kBehaviorDone;
        if (Chance(0.3f)) return kBehaviorDone;
        b.step = 0;
    }
    if (AL_TryOnce(task)) {
        const int p7 = Personality(task, 7);
        // Integer arithmetic scales the recovery by personality value 7: at 0 condition 14 falls
        // by 100 and 17 rises by 30, at 150 the changes are 150 and 45.
        AddCondition(task, 14, -(100 * (p7 + 300) / 300));
        AddCondition(task, 17, 30 * (p7 + 300) / 300);
    }
    return kBehaviorKeep;
}

int AL_BehaviorIdle(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        // In poses 1 to 3 the creature blends into motion 62 and does not draw one of the other
        // idle motions.
        if (Pose(task) >= 1 && Pose(task) <= 3) {
            AL_SetMotionBlend(task, 62, 35);
        } else {
            const float u = U();
            if (u < 0.15f) {
                AL_SetMotion(task, 3);
                AL_IconSetEmotion(task, 3, 180);
                Sound(task, 0x601C);
            } else {
                // The draw is at least 0.15 here, so motion 0 gets 35%, 238 and 239 get 10% each,
                // and motion 1 the last 30%.
                AL_SetMotion(task, u < 0.5f ? 0 : u < 0.6f ? 238 : u < 0.7f ? 239 : 1);
            }
        }
        AL_FaceSetEye(task, 0, -1);
        AL_FaceSetMouth(task, -1, 0);
        b.timerA = RandomIn(60, 180);
        b.step = 1;
    }
    if (OnGround(task)) {
        MoveWork* m = Move(task);
        // Brakes what is left of an earlier push: after ten frames about a tenth of the speed
        // remains.
        m->velocity.x *= 0.8f;
        m->velocity.y *= 0.8f;
        m->velocity.z *= 0.8f;
    }
    // Asks for a new decision, where most other behaviours here report that they are done.
    return --b.timerA < 0 ? kBehaviorDecide : kBehaviorKeep;
}

namespace {
void WalkRows() {
    AL_Interrupts.ordinary[kCheckCallRow] = AL_CheckCall;
    AL_Interrupts.ordinary[kCheckBallRow] = AL_CheckBall;
}
// The variable exists for its initialiser, which registers the rows during static initialisation.
const int registered = AL_RegisterBehaviorRows(WalkRows);
} // namespace

// --- Leaving the entrance elevator: turn to the target, walk to it, turn about ---

int AL_BehaviorTurnToTarget(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (!Move(task)) return kBehaviorDone;
    if (b.step == 0) {
        AL_SetMotionBlend(task, 100, 15);
        b.step = 1;
    }
    // 182 units are about one degree of the 65536 in a full turn.
    return MoveTurnToTarget(task, 512) < 182 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorWalkToTarget(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (!Move(task)) return kBehaviorDone;
    const float distance = MoveDistToTarget(task);
    if (distance >= 0.0f && distance < 4.0f) return kBehaviorDone;
    // Too long on the way, or no distance to go by: the creature's own
    // conduct takes over.
    if (++b.timerA > 1800 || distance < 0.0f) {
        AL_SetBehavior(task, AL_BehaviorIdle, -1);
        return kBehaviorDone;
    }
    // It stands for the first 30 frames, then sets off in its gait.
    if (b.timerA < 31) return kBehaviorKeep;
    // The equality makes this a single switch of motion at the end of the stand. The limit of 150
    // is the one below which AL_BeginWalkTo chooses the crawl.
    if (b.timerA == 31) AL_SetMotion(task, Running(task) >= 150 ? 100 : 115);
    MoveTurnToTarget(task, 384);
    Push(task, 0.044f);
    return kBehaviorKeep;
}

int AL_BehaviorTurnAround(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 100, 15);
        // 90 frames of 364 units make 32760, just short of the half turn of 32768; the sign
        // chooses the side.
        b.timerB = Chance(0.5f) ? 364 : -364;
        b.step = 1;
    }
    // The mask wraps the angle into one turn, also when a negative step takes it below zero.
    task->entity->rot.y = (task->entity->rot.y + b.timerB) & 0xFFFF;
    return ++b.timerA >= 90 ? kBehaviorDone : kBehaviorKeep;
}
