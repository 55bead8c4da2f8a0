// Moods and the player. The behaviours keep their frame count in timer A and
// their loop count in timer B; a mood habit's loop starts again at step 0.
#include "src/petworld/behavior/al_mood.h"

#include "src/core/player_slots.h"
#include "src/effect/ef_particle.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_fruit.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/behavior/al_water.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/area_map.h"
#include "src/world/move.h"

#include <cmath>

using namespace albehavior;

namespace {

// Turns a creature's conditions, personality and history with the player into behaviours, and
// carries them out. The decide functions are entered in the decision tables at static
// initialisation; they bid against a shared best score, and a winner may queue a follow-up behind
// its behaviour. A behaviour is called once a frame, keeps its state in the behaviour block and
// answers keep or done. Several of them lower or raise the very condition that started them, and
// that is how their loops come to an end.
struct Relation {
    int like;
    int hurt;
    int absence;
    int meetings;
};

Relation PlayerRelation(Task* task) {
    // Six bytes for each player character, chosen by the current one: a signed liking, hurt, then
    // absence and meetings as 16-bit values with the low byte first. Bytes 0x2D 0x01 make an
    // absence of 301, and a liking byte of 0xEC reads as -20.
    const std::uint8_t* r = Record(task)->bytes + kRelationEntries + 6 * AL_GetPlayerCharIndex();
    return {static_cast<std::int8_t>(r[0]), r[1], r[2] | r[3] << 8, r[4] | r[5] << 8};
}

// Remembering the player is not enough; player 1's task must exist as well.
bool PlayerSeen(Task* task) { return NearestRemembered(task, kMemoryPlayer) && PlayerTasks[0]; }

int Type(Task* task) { return Record(task)->bytes[vobi::kType]; }

// "Eye e" and "mouth m" of the behaviours: shown until changed.
void Face(Task* task, int eye, int mouth) {
    AL_FaceSetEye(task, eye, -1);
    AL_FaceSetMouth(task, -1, mouth);
}

// Mouth 9 on a creature whose mouth is 1, else 4: the angry face.
void AngryFace(Task* task) {
    const int mouth = Work(task)->face.mouth == 1 ? 9 : 4;
    Face(task, 10, mouth);
}

// The waits after moping and crying before the next attention.
void AttentionCooldown(Task* task) {
    // The higher condition 10 still is, the shorter the rest. With U() from 0 to 1, a value of
    // 10000 gives 1,200 to 6,600 frames and a value of 0 gives 6,600 to 12,000.
    const float rest = static_cast<float>(10000 - Condition(task, 10)) / 10000.0f;
    Block(task).cooldowns[kAttentionCooldown] = static_cast<std::uint32_t>((U() + rest) * 5400.0f + 1200.0f);
    ClearRequests(task);
}

// Two tears (water drops) from the eyes, while the timer modulo 8 is below 4.
void Tears(Task* task) {
    if (Block(task).timerA % 8 >= 4) return;
    const AlShapeNode* eyes[2] = {nullptr, nullptr};
    const AlShapeNode* mouth = nullptr;
    AL_ShapeFaceNodes(&Work(task)->shape, eyes, &mouth);
    for (const AlShapeNode* eye : eyes) {
        // A shape may lack an eye node; that side then sheds no tear.
        if (!eye) continue;
        const float* m = eye->matrix.m;
        // Elements 3, 7 and 11 are the node's position, and the drop starts 0.2 below it. Elements
        // 2, 6 and 10 are its z axis, so the tear leaves along the eye's own direction with a
        // small lift.
        const qzVector at{m[3], m[7] - 0.2f, m[11]};
        const qzVector v{m[2] * 0.1f, m[6] * 0.1f + 0.1f, m[10] * 0.1f};
        EffSpawnWaterDrop(&at, &v, 0.1f);
    }
}

// A lowering by d of a 0..200 condition, the value above 200 + d being
// written back as 200 (the clamp of the setter does both).
void Lower(Task* task, int n, int d) { AddCondition(task, n, -d); }

// --- The mood habits ---

struct Habit {
    int standing[2]; // pose 0: one of two (the same twice for one)
    int seated[2];   // pose 1..3
};

// Step 0 of a loop: the motion by pose over 40 frames.
void HabitMotion(Task* task, const Habit& h) {
    // Drawn for every table. Where a habit has a single motion its row is entered twice, and the
    // draw makes no difference.
    const bool second = Chance(0.5f);
    const int* rows = Pose(task) == 0 ? h.standing : h.seated;
    AL_SetMotionBlend(task, second ? rows[1] : rows[0], 40);
}

int EyeOneOrThree() { return Chance(0.7f) ? 1 : 3; }

// Ends the loop: done, or another loop while there have been no more than
// `loops` of them.
int NextLoop(Task* task, int loops) {
    VobiBehaviorBlock& b = Block(task);
    // A limit of 10 allows eleven loops, since the count must exceed it. Setting step 0 makes the
    // next LoopStart begin a new one.
    if (++b.timerB > loops) return kBehaviorDone;
    b.step = 0;
    return kBehaviorKeep;
}

// Starts a loop; false when the loop is already running (timer A then
// counts its frames).
bool LoopStart(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    // Any step other than 0 counts as running, so a habit with further steps must handle those
    // before calling this. The starting frame itself is not counted; the first frame after it sees
    // timer A at 1.
    if (b.step != 0) {
        ++b.timerA;
        return false;
    }
    b.step = 1;
    b.timerA = 0;
    return true;
}

// The creature's frame counter on a multiple of n.
bool EveryFrame(Task* task, int n) { return Work(task)->frame % static_cast<unsigned>(n) == 0; }

// Turns toward player 1 and pushes along the facing.
void GoTowardPlayer(Task* task) {
    MoveTurnToPlayer(task, 0, 288);
    Push(task, 0.055f);
}

// A creature at 9000 falls to 3000, below the 5000 from which AL_DecidePlayerRelation measures the
// wish to cuddle.
void LowerCompany(Task* task) { AddCondition(task, 13, -6000); }

} // namespace

// Falls in a straight line from 1 at p = -100 to w at p = 100. With p = 20 and w = 0.7 it is 1 -
// 120 * 0.005 * 0.3 = 0.82.
float AL_PersonalityScorePlus(int p, float w) { return 1.0f - static_cast<float>(100 + p) * 0.005f * (1.0f - w); }
// The mirror image: w at p = -100, rising to 1 at p = 100. With p = 20 and w = 0.5 it is 1 - 80 *
// 0.005 * 0.5 = 0.8.
float AL_PersonalityScoreMinus(int p, float w) { return 1.0f - static_cast<float>(100 - p) * 0.005f * (1.0f - w); }

bool AL_IsDarkAdult(int type) {
    // These are the base types 5, 8, 11, 14, 17 and 20 of AL_ChooseAdultType with the 2 added for
    // negative alignment.
    return type == 7 || type == 10 || type == 13 || type == 16 || type == 19 || type == 22;
}

// --- Candidates ---

void AL_DecideMoodHabit(Task* task, float* best) {
    // The position here is the position of the habit's byte in the record, so the order must not
    // change.
    static constexpr VobiBehavior kHabits[6] = {AL_BehaviorMoodHabit0, AL_BehaviorMoodHabit1,
                                                AL_BehaviorMoodHabit2, AL_BehaviorMoodHabit3,
                                                AL_BehaviorMoodHabit4, AL_BehaviorMoodHabit5};
    if (*best >= 1.0f) return;
    for (int i = 0; i < 6; ++i) {
        // The byte's top bit marks the habit as present; read as a signed value it is then
        // negative.
        if (static_cast<std::int8_t>(Record(task)->bytes[kMoodHabitBytes + i]) >= 0) continue;
        // The request words are left alone here: the decision clears them
        // before any candidate runs.
        if (U() * 30000.0f > static_cast<float>(Condition(task, 17) + 20000)) {
            // Set directly instead of by Win, so a later habit that passes its draw replaces an
            // earlier one from this same loop.
            AL_SetBehavior(task, kHabits[i], -1);
            *best = 0.99f;
        }
    }
}

void AL_DecideAttention(Task* task, float* best) {
    const float c10 = static_cast<float>(Condition(task, 10));
    // Once the rest is over, six times in ten the creature mopes or cries and the fruit is not
    // looked at. During the rest, or on the other draws, it may go after a fruit instead.
    if (Block(task).cooldowns[kAttentionCooldown] == 0 && Chance(0.6f)) {
        Win(task, best, AL_JitterScore(AL_ScoreAbove(c10, 5500.0f) * 0.85f), AL_BehaviorMope);
        // The second bid competes with the mope just entered, and near the top of condition 10 it
        // has the higher base score.
        if (c10 >= 9901.0f) Win(task, best, AL_JitterScore(1.0f), AL_BehaviorStressCry);
        return;
    }
    Task* fruit = NearestRemembered(task, kMemoryFruit);
    const WorldEntity* entry = fruit ? ALW_EntryOf(fruit) : nullptr;
    // A fruit linked to another entity is taken. One without a partner, or linked to this
    // creature, may be gone after.
    if (!entry || (entry->partner && entry->partner != ALW_EntryOf(task))) return;
    const float score = AL_JitterScore(AL_ScoreAbove(c10, 5000.0f) * 0.99f);
    const bool carried = fruit->entity && static_cast<std::int16_t>(fruit->entity->flags) < 0;
    if (carried) {
        // A carried fruit is reached through the player. The wait is queued only after a win;
        // otherwise it would follow a behaviour that some other candidate had set.
        if (Win(task, best, score, AL_BehaviorGoToPlayer)) AL_AddBehavior(task, AL_BehaviorWaitAtPlayer);
    } else {
        Win(task, best, score, AL_BehaviorGoToSeenFruit);
    }
}

void AL_DecideSeekPlayer(Task* task, float* best) {
    const int c3 = Condition(task, 3);
    if (c3 <= 100) return;
    if (PlayerSeen(task)) {
        // A player in sight matters only if the hurt is above 75; otherwise the bid is 0. Without
        // a player in sight the creature may simply sulk, more readily the lower its personality
        // 2.
        const float score = PlayerRelation(task).hurt > 75
                                ? AL_JitterScore(AL_ScoreAbove200(static_cast<float>(c3), 75.0f) * 0.99f)
                                : 0.0f;
        if (Win(task, best, score, AL_BehaviorSulk)) AL_AddBehavior(task, AL_BehaviorSeekPlayer);
        return;
    }
    Win(task, best, AL_PersonalityScorePlus(Personality(task, 2), 0.7f), AL_BehaviorSulk);
}

void AL_DecideCry(Task* task, float* best) {
    if (Condition(task, 2) <= 90) return;
    // Crying scores higher the lower personality 2 is, while the tantrum below scores higher the
    // higher it is, so the same trait steers sorrow and anger apart.
    Win(task, best, AL_PersonalityScorePlus(Personality(task, 2), 0.7f), AL_BehaviorCryStart);
}

void AL_DecideTantrum(Task* task, float* best) {
    if (Condition(task, 5) <= 150) return;
    Win(task, best, AL_JitterScore(AL_PersonalityScoreMinus(Personality(task, 2), 0.5f)), AL_BehaviorTantrum);
}

void AL_DecideJoy(Task* task, float* best) {
    if (Condition(task, 0) <= 100) return;
    Win(task, best, AL_JitterScore(AL_PersonalityScoreMinus(Personality(task, 11), 0.6f)), AL_BehaviorJoy);
}

void AL_DecideAggression(Task* task, float* best) {
    // All three must hold: a dark adult, personality 1 at 30 or less, and condition 1 above 80.
    if (!AL_IsDarkAdult(Type(task)) || Personality(task, 1) > 30 || Condition(task, 1) <= 80) return;
    const int p2 = Personality(task, 2);
    const float irritation = AL_ScoreAbove200(static_cast<float>(Condition(task, 1)), 80.0f) * 0.99f;
    float score = AL_PersonalityScoreMinus(p2, 0.7f);
    VobiBehavior behavior = AL_BehaviorGrumble;
    // Toward a disliked player in sight, personality 2 above 30 leads seven times in ten to a
    // grumble followed by an attack. The remaining draws, and values from -49 to 30, give a snub.
    // From -50 down the plain grumble set above stands.
    if (PlayerSeen(task) && PlayerRelation(task).like < 0) {
        if (p2 > 30 && Chance(0.7f)) {
            if (Win(task, best, AL_JitterScore(irritation), AL_BehaviorGrumble))
                AL_AddBehavior(task, AL_BehaviorAttackPlayer);
            // Leaves even when the bid lost, so there is no second bid in the same decision.
            return;
        }
        if (p2 >= -49) {
            score = AL_JitterScore(irritation);
            behavior = AL_BehaviorSnub;
        }
    }
    Win(task, best, score, behavior);
}

void AL_DecidePlayerRelation(Task* task, float* best) {
    if (!PlayerSeen(task)) return;
    const Relation r = PlayerRelation(task);
    VobiBehaviorBlock& b = Block(task);
    const float c13 = static_cast<float>(Condition(task, 13));
    if (b.cooldowns[kGreetCooldown] == 0) {
        // A liked player is greeted unless they have met more than once and the absence is below
        // 301. The snub further down needs a liking below -20 and an absence above 300, so a
        // liking from -20 to -1 brings neither.
        if (r.like >= 0 && !(r.meetings > 1 && r.absence < 301) &&
            Win(task, best, AL_JitterScore(AL_ScoreAbove(c13, 1000.0f) * 0.99f), AL_BehaviorGreet))
            AL_AddBehavior(task, AL_BehaviorGreetDone);
        if (r.like < -20 && r.absence > 300 &&
            Win(task, best, AL_JitterScore(AL_ScoreAbove(c13, 1000.0f) * 0.99f), AL_BehaviorSnub))
            AL_AddBehavior(task, AL_BehaviorGreetDone);
    }
    if (b.cooldowns[kCuddleCooldown] != 0) return;
    if (r.like >= 61 && r.absence >= 101)
        Win(task, best, AL_JitterScore(AL_ScoreAbove(c13, 5000.0f) * 0.99f), AL_BehaviorGoCuddle);
    if (r.like < -60 && AL_IsDarkAdult(Type(task)) && r.absence >= 101 && Personality(task, 2) >= 31) {
        const float score = AL_JitterScore(AL_ScoreAbove(c13, 5000.0f) * 0.99f);
        // Tested ahead of Win, because condition 1 is raised to 200 only for an attack that will
        // really be set. That value is the attack's fuel: at 10 a blow it lasts for twenty.
        if (!(score > *best)) return;
        // The attack is the decision's last word: it is set as the behaviour
        // and no later candidate may take its place.
        SetCondition(task, 1, 200);
        Win(task, best, score, AL_BehaviorAttackPlayer);
        b.final = 1;
    }
}

// --- Mood habits ---

int AL_BehaviorMoodHabit0(Task* task) {
    static constexpr Habit kHabit{{246, 247}, {244, 245}};
    if (LoopStart(task)) {
        HabitMotion(task, kHabit);
        const int eye = EyeOneOrThree();
        Face(task, eye, Chance(0.7f) ? 2 : 4);
        return kBehaviorKeep;
    }
    // The starting frame has already returned, so the first draw for the sound comes at frame 60
    // and not at 0.
    if (Block(task).timerA % 60 == 0 && Chance(0.4f)) Sound(task, 0x606A);
    if (!MotionHeld(task)) return kBehaviorKeep;
    if (Chance(0.1f)) return kBehaviorDone;
    return NextLoop(task, 10);
}

int AL_BehaviorMoodHabit1(Task* task) {
    static constexpr Habit kHabit{{243, 243}, {242, 242}};
    if (LoopStart(task)) {
        HabitMotion(task, kHabit);
        Face(task, EyeOneOrThree(), 8);
        return kBehaviorKeep;
    }
    const int frame = Block(task).timerA;
    if (frame == 180) {
        Sound(task, 0x606B);
        AL_FaceSetMouth(task, -1, 4);
    }
    // Once the motion is held, the end is drawn for once every 60 frames, which makes the length
    // of the pose vary from loop to loop.
    if (!MotionHeld(task) || frame % 60 != 0 || !Chance(0.3f)) return kBehaviorKeep;
    if (Chance(0.4f)) return kBehaviorDone;
    return NextLoop(task, 10);
}

int AL_BehaviorMoodHabit2(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        b.step = 1;
        // One time in five the timer stays at 0, and the loop is over in the very next frame;
        // otherwise it lasts 60 to 120 frames at the longest. LoopStart is not used here because
        // timer A counts down.
        if (Chance(0.2f)) {
            AL_SetMotionBlend(task, 0, 40);
            b.timerA = 0;
        } else {
            AL_SetMotionBlend(task, 49, 40);
            Sound(task, 0x1015);
            b.timerA = RandomIn(60, 120);
        }
        Face(task, 3, 8);
        if (Chance(0.1f)) Sound(task, 0x602C);
        return kBehaviorKeep;
    }
    // The loop goes on only while time is left and the motion is not yet held; whichever comes
    // first ends it.
    if (--b.timerA > 0 && !MotionHeld(task)) return kBehaviorKeep;
    if (Chance(0.2f)) return kBehaviorDone;
    return NextLoop(task, 13);
}

int AL_BehaviorMoodHabit3(Task* task) {
    static constexpr Habit kHabit{{0, 0}, {81, 81}};
    VobiBehaviorBlock& b = Block(task);
    // The pause has to be caught before LoopStart, which would take step 2 for a running loop.
    // When it is over, the loop count goes back from the sub-step to timer B, which had served as
    // the pause's clock.
    if (b.step == 2) {
        if (--b.timerB > 0) return kBehaviorKeep;
        b.timerB = b.subStep;
        b.step = 0;
        return kBehaviorKeep;
    }
    if (LoopStart(task)) {
        HabitMotion(task, kHabit);
        Face(task, 9, Chance(0.4f) ? 8 : 0);
        return kBehaviorKeep;
    }
    if (b.timerA % 60 != 0 || !Chance(0.3f)) return kBehaviorKeep;
    // The third loop to get here ends the habit whatever the draw says.
    if (Chance(0.4f) || ++b.timerB > 2) return kBehaviorDone;
    // A pause of 61 frames; the loop count waits in the sub-step meanwhile.
    Sound(task, 0x1010, 70);
    b.subStep = static_cast<std::uint16_t>(b.timerB);
    b.timerB = 61;
    b.step = 2;
    return kBehaviorKeep;
}

int AL_BehaviorMoodHabit4(Task* task) {
    static constexpr Habit kHabit{{249, 249}, {248, 248}};
    if (LoopStart(task)) {
        HabitMotion(task, kHabit);
        const int eye = EyeOneOrThree();
        Face(task, eye, Chance(0.5f) ? 4 : 8);
        return kBehaviorKeep;
    }
    const int frame = Block(task).timerA;
    if (frame == 20) Sound(task, 0x606E);
    // Works like habit 1, with a likelier draw every 60 frames and a smaller chance that the draw
    // ends the habit.
    if (!MotionHeld(task) || frame % 60 != 0 || !Chance(0.5f)) return kBehaviorKeep;
    if (Chance(0.3f)) return kBehaviorDone;
    return NextLoop(task, 10);
}

int AL_BehaviorMoodHabit5(Task* task) {
    static constexpr Habit kHabit{{163, 163}, {94, 94}};
    if (LoopStart(task)) {
        HabitMotion(task, kHabit);
        Face(task, EyeOneOrThree(), 8);
        Sound(task, Chance(0.3f) ? 0x6022 : 0x6023);
        return kBehaviorKeep;
    }
    // Does not wait for the motion to be held; the first possible end is frame 60.
    if (Block(task).timerA % 60 != 0 || !Chance(0.3f)) return kBehaviorKeep;
    if (Chance(0.4f)) return kBehaviorDone;
    return NextLoop(task, 10);
}

// --- Stress ---

int AL_BehaviorMope(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        // In pose 1 the motion must run at least 180 frames before its end is looked for; in the
        // other poses the end of the motion alone decides.
        if (Pose(task) == 1) {
            AL_SetMotion(task, 94);
            b.timerA = 180;
        } else {
            AL_SetMotion(task, 163);
            b.timerA = 0;
        }
        AL_FaceSetEye(task, 3, -1);
        b.step = 1;
        return kBehaviorKeep;
    case 1:
        if (b.timerA > 0) {
            --b.timerA;
            return kBehaviorKeep;
        }
        if (!MotionEnded(task)) return kBehaviorKeep;
        b.timerA = 61;
        b.step = 2;
        return kBehaviorKeep;
    default:
        if (--b.timerA > 0) return kBehaviorKeep;
        // The rest is set at the very end, after a pause of 61 frames. A mope broken off earlier
        // leaves the cooldown as it was.
        AttentionCooldown(task);
        return kBehaviorDone;
    }
}

int AL_BehaviorStressCry(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    // Runs on into the lines below, so tears and countdown begin in the first frame.
    if (b.step == 0) {
        Face(task, 1, 6);
        AL_SetMotionBlend(task, 476, 20);
        b.timerA = RandomIn(240, 440);
        b.step = 1;
    }
    Tears(task);
    if (EveryFrame(task, 60) && Chance(0.5f)) Sound(task, 0x6003, 60);
    if (--b.timerA > 0) return kBehaviorKeep;
    AttentionCooldown(task);
    return kBehaviorDone;
}

// --- Loneliness ---

int AL_BehaviorSulk(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotion(task, Chance(0.5f) ? 497 : 498);
        Face(task, 1, 8);
        b.timerA = RandomIn(180, 480);
        b.step = 1;
        return kBehaviorKeep;
    }
    --b.timerA;
    // The timer counts down, so a start at 400 gives a chance of a sound at 300 and at 150. The
    // behaviour is done at 1, before 0 could count as another multiple.
    if (b.timerA % 150 == 0 && Chance(0.5f)) Sound(task, 0x602D);
    return b.timerA <= 1 ? kBehaviorDone : kBehaviorKeep;
}

// Chooses a point away from the player. It tries 30 units straight away, then 30 units to one
// side, and last a random point of the creature's own area. If none can be had, the old target
// stays.
void AL_PickPlayerPoint(Task* task) {
    MoveWork* m = Move(task);
    if (!m) return;
    const qzVector& at = task->entity->pos;
    const int area = AL_GetAreaCode(&at);
    if (area == 0) {
        if (AreaIndex[1].count > 0) AL_RandomPointInArea(&AreaIndex[1], &m->targetPoint, AreaIndex[1].count);
        return;
    }
    // This direction stands when there is no player, or when both are at the same spot and a
    // division by the length would fail.
    float dx = 0.0f, dz = 1.0f;
    if (PlayerEntities[0]) {
        dx = at.x - PlayerEntities[0]->pos.x;
        dz = at.z - PlayerEntities[0]->pos.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) {
            dx /= length;
            dz /= length;
        }
    }
    // With the player at (0, 0) and the creature at (3, 4), the direction is (0.6, 0.8) and the
    // point (21, 28).
    qzVector point{at.x + dx * 30.0f, at.y, at.z + dz * 30.0f};
    if (AL_GetAreaCode(&point) != area) {
        const float side = Chance(0.5f) ? 30.0f : -30.0f;
        // The same direction turned by a quarter, left or right by chance. In the example above a
        // side of 30 gives (-21, 22).
        point = {at.x - dz * side, at.y, at.z + dx * side};
        if (AL_GetAreaCode(&point) != area) {
            if (area < kAreaCodes && AreaIndex[area].count > 0)
                AL_RandomPointInArea(&AreaIndex[area], &m->targetPoint, AreaIndex[area].count);
            return;
        }
    }
    m->targetPoint = point;
}

// Moves away from the player, from one picked point to the next, until it arrives at one with the
// player at least 50 units off. Picking a new point restarts timer A, so the limit of 1,000 frames
// holds for a single leg and not for the whole run.
int AL_BehaviorSeekPlayer(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, Chance(0.5f) ? 118 : 106, 10);
        Face(task, 1, 8);
        TimedSound(task, 0x602E, 110, 120);
        AL_PickPlayerPoint(task);
        b.timerA = 0;
        b.step = 1;
    }
    if (AL_TryOnce(task)) AddCondition(task, 14, 900);
    if (++b.timerA > 1000) return kBehaviorDone;
    // Every hundredth frame of a leg has a 3 in 100 chance of a stumble, which replaces this
    // behaviour.
    if (b.timerA % 100 == 0 && Chance(0.03f)) {
        AL_SetBehavior(task, AL_BehaviorTrip, -1);
        return kBehaviorKeep;
    }
    MoveWork* m = Move(task);
    // Within 8 units counts as arrived. If the player is still closer than 50 units, step 0 picks
    // the next point.
    if (HorizontalDistanceSquared(task->entity->pos, m->targetPoint) < 64.0f) {
        if (PlayerDistanceSquared(task) >= 2500.0f) return kBehaviorDone;
        b.step = 0;
        return kBehaviorKeep;
    }
    if (AgainstWall(task)) {
        b.step = 0;
        return kBehaviorKeep;
    }
    MoveTurnToTarget(task, 288);
    Push(task, 0.08f);
    // Ties the motion's speed to the real speed, so the legs slow down with the body: 0.1 units a
    // frame plays at 0.8.
    SetMotionSpeed(task, 8.0f * std::sqrt(m->velocity.x * m->velocity.x + m->velocity.y * m->velocity.y +
                                          m->velocity.z * m->velocity.z));
    return kBehaviorKeep;
}

// --- Sorrow ---

int AL_BehaviorCryStart(Task* task) {
    VobiBehavior next = AL_BehaviorCry;
    // Half the time it is plain crying. Otherwise condition 2 decides: below 121 the creature
    // whimpers, from 121 on it weeps.
    if (!Chance(0.5f)) next = Condition(task, 2) < 121 ? AL_BehaviorWhimper : AL_BehaviorWeep;
    AL_SetBehavior(task, next, -1);
    return kBehaviorKeep;
}

int AL_BehaviorWhimper(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        if (Pose(task) == 0) AL_SetMotionBlend(task, 502, 30);
        else AL_SetMotionBlend(task, 505, 35);
        Face(task, 3, 4);
        b.timerA = RandomIn(180, 300);
        b.step = 1;
        return kBehaviorKeep;
    }
    // Runs once for its 180 to 300 frames and leaves condition 2 alone, unlike the two crying
    // loops that follow.
    return --b.timerA <= 0 ? kBehaviorDone : kBehaviorKeep;
}

namespace {

// The end of a crying loop: sorrow lowered by 10; done below 10, else a new loop.
int CryLoopEnd(Task* task) {
    // From 95 it takes nine loops to reach 5 and stop; from 100 it takes ten, because 10 itself is
    // not yet below the limit.
    Lower(task, 2, 10);
    if (Condition(task, 2) < 10) return kBehaviorDone;
    Block(task).step = 0;
    return kBehaviorKeep;
}

} // namespace

int AL_BehaviorCry(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        static constexpr int kStanding[4] = {544, 546, 547, 548};
        static constexpr int kSeated[4] = {549, 551, 552, 553};
        const float u = U();
        // The weights are 30, 30, 20 and 20 in a hundred. One pick serves both tables, so their
        // rows must stay paired.
        const int pick = u < 0.3f ? 0 : u < 0.6f ? 1 : u < 0.8f ? 2 : 3;
        AL_SetMotionBlend(task, (Pose(task) == 0 ? kStanding : kSeated)[pick], 35);
        const int eye = Chance(0.5f) ? 3 : 1;
        Face(task, eye, Chance(0.5f) ? 4 : 6);
        b.timerA = RandomIn(100, 200);
        b.step = 1;
        return kBehaviorKeep;
    }
    return --b.timerA <= 0 ? CryLoopEnd(task) : kBehaviorKeep;
}

int AL_BehaviorWeep(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        const float u = U();
        if (Pose(task) == 0) AL_SetMotionBlend(task, u < 0.5f ? 523 : 525, 35);
        else AL_SetMotionBlend(task, u < 0.4f ? 528 : u < 0.8f ? 531 : 533, 35);
        const int eye = Chance(0.5f) ? 3 : 1;
        Face(task, eye, Chance(0.4f) ? 4 : 6);
        b.timerA = RandomIn(100, 200);
        b.step = 1;
        return kBehaviorKeep;
    }
    Tears(task);
    if (EveryFrame(task, 180) && Chance(0.3f)) Sound(task, 0x6001);
    // Here the motion may cut the loop short: being held ends it as surely as the timer does.
    if (--b.timerA <= 0 || MotionHeld(task)) return CryLoopEnd(task);
    return kBehaviorKeep;
}

// --- Anger and joy ---

int AL_BehaviorTantrum(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0:
        if (Condition(task, 5) <= 100) {
            b.step = 2;
            // Calls itself so that step 2 sets a motion in this same frame. Step 2 returns without
            // calling again, so it goes one level deep.
            return AL_BehaviorTantrum(task);
        }
        AL_SetMotionBlend(task, 560, 35);
        if (Chance(0.5f)) AL_FaceSetEye(task, 6, -1);
        AL_FaceSetMouth(task, -1, Chance(0.5f) ? 8 : 4);
        b.timerA = RandomIn(240, 420);
        b.step = 1;
        return kBehaviorKeep;
    case 1:
        if (--b.timerA > 0) return kBehaviorKeep;
        Lower(task, 5, 10);
        b.step = 2;
        return kBehaviorKeep;
    case 2: {
        const float u = U();
        AL_SetMotionBlend(task, u < 0.33f ? 562 : u < 0.66f ? 563 : 564, 35);
        Face(task, Chance(0.5f) ? 3 : 1, 4);
        b.timerA = RandomIn(120, 320);
        b.step = 3;
        return kBehaviorKeep;
    }
    default:
        if (--b.timerA > 0) return kBehaviorKeep;
        // The round is counted before the condition is lowered, so the fifth ends at once.
        // Starting at 160, the opening phase leaves 150, four rounds bring it to 70, and the fifth
        // finishes there.
        if (++b.timerB >= 5) return kBehaviorDone;
        Lower(task, 5, 20);
        if (Condition(task, 5) <= 9) return kBehaviorDone;
        b.step = 2;
        return kBehaviorKeep;
    }
}

int AL_BehaviorJoy(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    switch (b.step) {
    case 0: {
        const float u = U();
        // Three ways to rejoice, drawn at 20, 40 and 40 in a hundred. They run through steps of
        // their own and meet again at step 5, the default case.
        if (u < 0.2f) {
            AL_SetMotion(task, 468);
            b.step = 1;
        } else if (u < 0.6f) {
            AL_SetMotion(task, 463);
            b.step = 3;
        } else {
            AL_SetMotion(task, 492);
            b.step = 4;
        }
        const int eye = Chance(0.5f) ? 1 : 4;
        const float m = U();
        Face(task, eye, m < 0.4f ? 3 : m < 0.8f ? 5 : 2);
        if (Chance(0.7f)) {
            const float s = U();
            Sound(task, s < 0.2f ? 0x602F : s < 0.4f ? 0x6030 : s < 0.6f ? 0x6031 : s < 0.8f ? 0x6032 : 0x6033);
        }
        b.timerA = RandomIn(120, 180);
        return kBehaviorKeep;
    }
    case 1:
        if (--b.timerA > 0) return kBehaviorKeep;
        // The first motion is held for the drawn time, then this one plays to its end in step 2.
        AL_SetMotion(task, 470);
        b.step = 2;
        return kBehaviorKeep;
    case 2:
        if (MotionEnded(task)) b.step = 5;
        return kBehaviorKeep;
    case 3:
        if (--b.timerA <= 0) b.step = 5;
        return kBehaviorKeep;
    case 4:
        if (b.timerA > 0) --b.timerA;
        // Both must be over, the drawn time and the motion, so the motion is not cut off in the
        // middle.
        if (b.timerA <= 0 && MotionEnded(task)) b.step = 5;
        return kBehaviorKeep;
    default:
        // At most ten rounds. From 110 the condition goes 90, 70, 50, 30, 10 and then under the
        // limit, so six rounds are enough.
        if (++b.timerB > 9) return kBehaviorDone;
        AddCondition(task, 0, -20);
        if (Condition(task, 0) <= 9) return kBehaviorDone;
        b.step = 0;
        return kBehaviorKeep;
    }
}

// --- The player ---

int AL_BehaviorGreet(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        if (vobi::Get<float>(Record(task), vobi::kAlignment) > 0.5f) {
            AL_SetMotionBlend(task, 396, 20);
            Sound(task, 0x6091);
        } else {
            AL_SetMotionBlend(task, 397, 20);
        }
        Face(task, 4, 3);
        b.step = 1;
    }
    return ++b.timerA >= 200 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorGreetDone(Task* task) {
    // Stands behind a greeting or a snub in the queue, so the meeting is entered after that
    // behaviour instead of when it is chosen. It takes a single frame.
    AL_RelationMeet(task);
    return kBehaviorDone;
}

int AL_BehaviorGoCuddle(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 117, 10);
        Face(task, 4, 3);
        b.step = 1;
        // Looked at only when the walk starts. A creature already this happy gives up, and its
        // condition 13 is lowered as if it had cuddled.
        if (Condition(task, 0) > 180) {
            LowerCompany(task);
            return kBehaviorDone;
        }
    }
    if (++b.timerA > 1000) return kBehaviorDone;
    // Within 5 units, as the distance is squared. The walk is queued again behind the cuddle, so
    // the creature comes back to it if the cuddle finishes.
    if (PlayerDistanceSquared(task) < 25.0f) {
        AddCondition(task, 0, 10);
        AL_SetBehavior(task, AL_BehaviorCuddle, -1);
        AL_AddBehavior(task, AL_BehaviorGoCuddle);
        return kBehaviorKeep;
    }
    GoTowardPlayer(task);
    return kBehaviorKeep;
}

int AL_BehaviorCuddle(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 400, 20);
        Face(task, 3, 3);
        b.step = 1;
        return kBehaviorKeep;
    }
    if (!MotionEnded(task)) return kBehaviorKeep;
    // The player went away during the motion: the creature walks after them, and this round raises
    // nothing.
    if (PlayerDistanceSquared(task) >= 25.0f) {
        AL_SetBehavior(task, AL_BehaviorGoCuddle, -1);
        return kBehaviorKeep;
    }
    AddCondition(task, 0, 10);
    // Starts itself anew to play the motion again. A cuddle begun with condition 0 at 100 repeats
    // at 110, 120, 130 and 140, and the fifth round, at 150, ends it.
    AL_SetBehavior(task, AL_BehaviorCuddle, -1);
    if (Condition(task, 0) <= 140) return kBehaviorKeep;
    LowerCompany(task);
    return kBehaviorDone;
}

int AL_BehaviorGrumble(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 515, 20);
        AngryFace(task);
        b.timerA = RandomIn(180, 480);
        b.step = 1;
        return kBehaviorKeep;
    }
    --b.timerA;
    if (b.timerA % 150 == 0 && Chance(0.5f)) {
        const float u = U();
        Sound(task, u < 0.33f ? 0x6065 : u < 0.66f ? 0x6066 : 0x6068);
    }
    return b.timerA <= 1 ? kBehaviorDone : kBehaviorKeep;
}

int AL_BehaviorAttackPlayer(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 125, 10);
        AngryFace(task);
        b.step = 1;
        // The fuel test comes at every fresh start, which includes each return from a punch.
        if (Condition(task, 1) < 10) return kBehaviorDone;
    }
    AL_TryOnce(task);
    if (++b.timerA > 1000) return kBehaviorDone;
    const float d2 = PlayerDistanceSquared(task);
    // Within 5 units it strikes, from there to 10 units it walks closer, and beyond 10 it gives up
    // and grumbles. Each blow takes 10 from condition 1, which in the end stops the attack.
    if (d2 < 25.0f) {
        Lower(task, 1, 10);
        const float u = U();
        AL_SetBehavior(task, u < 0.35f  ? AL_BehaviorPunch0
                             : u < 0.7f ? AL_BehaviorPunch3
                             : u < 0.9f ? AL_BehaviorPunch1
                                        : AL_BehaviorPunch2,
                       -1);
        // Queued behind the punch, so the attack resumes when the blow is done and measures the
        // distance afresh.
        AL_AddBehavior(task, AL_BehaviorAttackPlayer);
        if (Chance(0.6f)) {
            const float s = U();
            Sound(task, s < 0.25f ? 0x606F : s < 0.5f ? 0x6070 : s < 0.75f ? 0x6071 : 0x6072);
        }
        return kBehaviorKeep;
    }
    if (d2 > 100.0f) {
        AL_SetBehavior(task, AL_BehaviorGrumble, -1);
        return kBehaviorKeep;
    }
    GoTowardPlayer(task);
    return kBehaviorKeep;
}

namespace {

int Punch(Task* task, int motion) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, motion, 20);
        AngryFace(task);
        b.step = 1;
        return kBehaviorKeep;
    }
    // Plays the motion through and does nothing to the player itself; the next attack step decides
    // whether another blow follows.
    return MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
}

// Aggression and the relation to the player go into the adults' table, the others into the one for
// everyone. The row constants fix each candidate's place.
void MoodRows() {
    AL_Decisions.everyone[kDecideMoodHabitRow] = AL_DecideMoodHabit;
    AL_Decisions.everyone[kDecideAttentionRow] = AL_DecideAttention;
    AL_Decisions.everyone[kDecideSeekPlayerRow] = AL_DecideSeekPlayer;
    AL_Decisions.everyone[kDecideCryRow] = AL_DecideCry;
    AL_Decisions.everyone[kDecideTantrumRow] = AL_DecideTantrum;
    AL_Decisions.everyone[kDecideJoyRow] = AL_DecideJoy;
    AL_Decisions.adults[kDecideAggressionRow] = AL_DecideAggression;
    AL_Decisions.adults[kDecidePlayerRelationRow] = AL_DecidePlayerRelation;
}
// The variable exists for its initialiser, which hands MoodRows over at static initialisation.
const int registered = AL_RegisterBehaviorRows(MoodRows);

} // namespace

int AL_BehaviorPunch0(Task* task) { return Punch(task, 441); }
int AL_BehaviorPunch1(Task* task) { return Punch(task, 451); }
int AL_BehaviorPunch2(Task* task) { return Punch(task, 443); }
int AL_BehaviorPunch3(Task* task) { return Punch(task, 445); }

int AL_BehaviorSnub(Task* task) {
    VobiBehaviorBlock& b = Block(task);
    if (b.step == 0) {
        AL_SetMotionBlend(task, 447, 20);
        Face(task, 1, 4);
        Sound(task, 0x6069);
        b.step = 1;
        return kBehaviorKeep;
    }
    return MotionEnded(task) ? kBehaviorDone : kBehaviorKeep;
}
