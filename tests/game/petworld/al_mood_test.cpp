// Moods and the player on the behaviour rig: the attack on a disliked player
// as the decision's final choice, the candidates at their thresholds, and
// the crying, tantrum, joy, greeting and attack state machines.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_mood.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/world/area_map.h"

#include <cmath>
#include <vector>

namespace al_mood_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;
using creaturetest::SeedDraws;
using Ranges = std::vector<std::pair<float, float>>;

unsigned Seed(const Ranges& r) {
    switch (r.size()) {
    case 0: platform::crt::Srand(1); return 1;
    case 1: return SeedDraws({r[0]});
    case 2: return SeedDraws({r[0], r[1]});
    default: return SeedDraws({r[0], r[1], r[2]});
    }
}

int g_greedyCalls;
// A later candidate that takes any decision it is offered.
void Greedy(Task* task, float* best) {
    ++g_greedyCalls;
    if (5.0f > *best) {
        AL_SetBehavior(task, AL_BehaviorStandStill, -1);
        *best = 5.0f;
    }
}

class MoodTest : public BehaviorRig {
  protected:
    void SetUp() override {
        BehaviorRig::SetUp();
        g_greedyCalls = 0;
    }
    // The current player's relation entry (character 0).
    void Relation(int like, int hurt, int absence, int meetings) {
        std::uint8_t* r = Record(task_)->bytes + kRelationEntries;
        r[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(like));
        r[1] = static_cast<std::uint8_t>(hurt);
        r[2] = static_cast<std::uint8_t>(absence);
        r[3] = static_cast<std::uint8_t>(absence >> 8);
        r[4] = static_cast<std::uint8_t>(meetings);
        r[5] = static_cast<std::uint8_t>(meetings >> 8);
    }
    int Absence() { return Record(task_)->bytes[kRelationEntries + 2] | Record(task_)->bytes[kRelationEntries + 3] << 8; }
    int Meetings() { return Record(task_)->bytes[kRelationEntries + 4] | Record(task_)->bytes[kRelationEntries + 5] << 8; }
    void Type(int type) { Record(task_)->bytes[vobi::kType] = static_cast<std::uint8_t>(type); }
    // Player 1 where the creature (facing +z) sees it, remembered as seen.
    void SeePlayer(float z = 20.0f) {
        PutPlayer({0.0f, 0.0f, z});
        AL_MemoryUpdate(task_);
        ASSERT_GE(W()->memory[kMemoryPlayer].nearest, 0);
    }
    // A dark adult that dislikes the player enough to attack it.
    void Attacker() {
        Type(7);
        Relation(-61, 0, 101, 3);
        SetPersonality(2, 31);
        SetCond(13, 10000);
    }
};

// The attack on a disliked player is set as the behaviour and ends the
// decision: no later candidate runs, the queue holds the attack alone, and a
// decision made again afterwards starts afresh.
TEST_F(MoodTest, TheAttackIsTheDecisionsFinalChoice) {
    Attacker();
    SeePlayer();
    AL_ResetBehaviorTables();
    AL_Decisions.adults[kDecidePlayerRelationRow] = AL_DecidePlayerRelation;
    AL_Decisions.adults[kDecideDeathRow] = Greedy;
    for (int decision = 0; decision < 20; ++decision) {
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        AL_DecideBehavior(task_);
        ASSERT_EQ(AL_CurrentBehavior(task_), AL_BehaviorAttackPlayer) << "decision " << decision;
        EXPECT_EQ(B().count, 1u);
        EXPECT_EQ(Cond(1), 200);
    }
    EXPECT_EQ(g_greedyCalls, 0);
    // No longer disliked: the next decision runs every candidate again.
    Relation(0, 0, 0, 3);
    AL_DecideBehavior(task_);
    EXPECT_EQ(g_greedyCalls, 1);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorStandStill);
}

// The candidate alone: the attack's score is stored as the best (a number,
// not a marker), with each condition of the attack on its edge.
TEST_F(MoodTest, TheAttackNeedsEachOfItsConditions) {
    struct Case {
        const char* name;
        int type, like, absence, p2;
        bool attacks;
    };
    const Case cases[] = {
        {"all met", 7, -61, 101, 31, true},
        {"another dark type", 22, -61, 101, 31, true},
        {"not a dark type", 8, -61, 101, 31, false},
        {"like -60", 7, -60, 101, 31, false},
        {"absence 100", 7, -61, 100, 31, false},
        {"personality 30", 7, -61, 101, 30, false},
    };
    SeePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Attacker();
        Type(c.type);
        Relation(c.like, 0, c.absence, 3);
        SetPersonality(2, c.p2);
        SetCond(1, 50);
        B().cooldowns[kGreetCooldown] = 5; // no greeting or snub
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        B().final = 0;
        const float u = PeekDraw(9);
        float best = 0.2f;
        AL_DecidePlayerRelation(task_, &best);
        if (!c.attacks) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
            EXPECT_EQ(B().final, 0);
            EXPECT_EQ(Cond(1), 50);
            continue;
        }
        EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorAttackPlayer);
        EXPECT_EQ(B().final, 1);
        EXPECT_EQ(Cond(1), 200);
        EXPECT_FALSE(std::isnan(best));
        EXPECT_NEAR(best, 0.99f * (0.4f + 0.6f * u), 1e-5f);
    }
}

// Each candidate against a best of 0: whether it sets its behaviour, what it
// queues after it and the score it stores.
TEST_F(MoodTest, CandidatesAtTheirThresholds) {
    struct Case {
        const char* name;
        VobiCandidate candidate;
        int cond, value;    // the condition the candidate reads and its value
        int p;              // the personality value it reads (2, or 11 for joy)
        bool seen;          // player 1 seen
        int like, hurt, absence, meetings;
        Ranges draws;
        VobiBehavior set, queued; // null: nothing
        float score;              // before the jitter of the first draw; < 0: no jitter
    };
    const Case cases[] = {
        {"cry at 90", AL_DecideCry, 2, 90, 20, false, 0, 0, 0, 0, {}, nullptr, nullptr, 0.0f},
        {"cry at 91", AL_DecideCry, 2, 91, 20, false, 0, 0, 0, 0, {}, AL_BehaviorCryStart, nullptr, -0.82f},
        {"tantrum at 150", AL_DecideTantrum, 5, 150, 20, false, 0, 0, 0, 0, {}, nullptr, nullptr, 0.0f},
        {"tantrum at 151", AL_DecideTantrum, 5, 151, 20, false, 0, 0, 0, 0, {}, AL_BehaviorTantrum, nullptr, 0.8f},
        {"joy at 100", AL_DecideJoy, 0, 100, 20, false, 0, 0, 0, 0, {}, nullptr, nullptr, 0.0f},
        {"joy at 101", AL_DecideJoy, 0, 101, 20, false, 0, 0, 0, 0, {}, AL_BehaviorJoy, nullptr, 0.84f},
        {"lonely at 100", AL_DecideSeekPlayer, 3, 100, 20, false, 0, 0, 0, 0, {}, nullptr, nullptr, 0.0f},
        {"lonely at 101, player unseen", AL_DecideSeekPlayer, 3, 101, 20, false, 0, 0, 0, 0, {}, AL_BehaviorSulk,
         nullptr, -0.82f},
        {"lonely, seen, hurt 75", AL_DecideSeekPlayer, 3, 200, 20, true, 0, 75, 0, 0, {}, nullptr, nullptr, 0.0f},
        {"lonely, seen, hurt 76", AL_DecideSeekPlayer, 3, 200, 20, true, 0, 76, 0, 0, {}, AL_BehaviorSulk,
         AL_BehaviorSeekPlayer, 0.99f},
        {"greeting a new friend", AL_DecidePlayerRelation, 13, 10000, 0, true, 0, 0, 0, 1, {}, AL_BehaviorGreet,
         AL_BehaviorGreetDone, 0.99f},
        {"no greeting, met often and lately", AL_DecidePlayerRelation, 13, 10000, 0, true, 0, 0, 300, 2, {},
         nullptr, nullptr, 0.0f},
        {"greeting after an absence of 301", AL_DecidePlayerRelation, 13, 10000, 0, true, 0, 0, 301, 2, {},
         AL_BehaviorGreet, AL_BehaviorGreetDone, 0.99f},
        {"company urge 1,000: no greeting", AL_DecidePlayerRelation, 13, 1000, 0, true, 0, 0, 0, 1, {}, nullptr,
         nullptr, 0.0f},
        {"snub at like -21", AL_DecidePlayerRelation, 13, 10000, 0, true, -21, 0, 301, 2, {}, AL_BehaviorSnub,
         AL_BehaviorGreetDone, 0.99f},
        {"like -20: neither", AL_DecidePlayerRelation, 13, 10000, 0, true, -20, 0, 301, 2, {}, nullptr, nullptr,
         0.0f},
        {"unseen player: nothing", AL_DecidePlayerRelation, 13, 10000, 0, false, 0, 0, 0, 1, {}, nullptr, nullptr,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDeleteAll();
        task_ = Spawn();
        Type(8);
        SetCond(c.cond, c.value);
        SetPersonality(c.candidate == AL_DecideJoy ? 11 : 2, c.p);
        Relation(c.like, c.hurt, c.absence, c.meetings);
        if (c.seen) SeePlayer();
        B().cooldowns[kCuddleCooldown] = 1; // no cuddling
        B().request = 5;
        const unsigned seed = Seed(c.draws);
        const float u = PeekDraw(seed);
        float best = 0.0f;
        c.candidate(task_, &best);
        if (!c.set) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
            EXPECT_EQ(best, 0.0f);
            EXPECT_EQ(B().request, 5);
            continue;
        }
        EXPECT_EQ(AL_CurrentBehavior(task_), c.set);
        EXPECT_EQ(B().slots[1], c.queued);
        EXPECT_EQ(B().request, 0);
        const float expected = c.score < 0.0f ? -c.score : c.score * (0.4f + 0.6f * u);
        EXPECT_NEAR(best, expected, 1e-5f);
    }
}

// A habit is allowed by a negative byte and drawn when u x 30,000 is above
// condition 17 + 20,000; at 10,000 never.
TEST_F(MoodTest, MoodHabitsByTheirBytesAndRest) {
    struct Case {
        const char* name;
        int byte, c17;
        float best;
        Ranges draws;
        bool set;
    };
    const Case cases[] = {
        {"allowed, drawn", -1, 0, 0.5f, {{0.67f, 1.0f}}, true},
        {"allowed, u too low", -1, 0, 0.5f, {{0.0f, 0.666f}}, false},
        {"rest 9,999, top draw", -1, 9999, 0.5f, {{0.99996f, 1.0f}}, true},
        {"rest 10,000", -1, 10000, 0.5f, {{0.99f, 1.0f}}, false},
        {"not allowed", 0, 0, 0.5f, {{0.67f, 1.0f}}, false},
        {"best already 1", -1, 0, 1.0f, {{0.67f, 1.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        for (int i = 0; i < 6; ++i)
            Record(task_)->bytes[kMoodHabitBytes + i] = 0;
        Record(task_)->bytes[kMoodHabitBytes + 3] = static_cast<std::uint8_t>(c.byte);
        SetCond(17, c.c17);
        ASSERT_NE(Seed(c.draws), 0u);
        float best = c.best;
        AL_DecideMoodHabit(task_, &best);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.set ? AL_BehaviorMoodHabit3 : AL_BehaviorIdle);
        EXPECT_EQ(best, c.set ? 0.99f : c.best);
    }
}

// The habits' loop ends: done by a draw, or after more than their count of
// loops; habit 3 pauses 61 frames between its loops.
TEST_F(MoodTest, MoodHabitLoopEnds) {
    struct Case {
        const char* name;
        VobiBehavior habit;
        int timerA, timerB; // the loop's frames and loops so far
        bool held;
        Ranges draws;
        int result, step;
    };
    const Case cases[] = {
        {"0: held, ends by the draw", AL_BehaviorMoodHabit0, 5, 0, true, {{0.0f, 0.1f}}, kBehaviorDone, 1},
        {"0: held, loop 10 more", AL_BehaviorMoodHabit0, 5, 9, true, {{0.1f, 1.0f}}, kBehaviorKeep, 0},
        {"0: held, after loop 11", AL_BehaviorMoodHabit0, 5, 10, true, {{0.1f, 1.0f}}, kBehaviorDone, 1},
        {"0: not held", AL_BehaviorMoodHabit0, 5, 10, false, {}, kBehaviorKeep, 1},
        {"1: frame 60, held", AL_BehaviorMoodHabit1, 59, 9, true, {{0.0f, 0.3f}, {0.4f, 1.0f}}, kBehaviorKeep, 0},
        {"1: frame 60, after loop 11", AL_BehaviorMoodHabit1, 59, 10, true, {{0.0f, 0.3f}, {0.4f, 1.0f}},
         kBehaviorDone, 1},
        {"1: frame 59", AL_BehaviorMoodHabit1, 58, 10, true, {}, kBehaviorKeep, 1},
        {"2: timer out, after loop 14", AL_BehaviorMoodHabit2, 1, 13, false, {{0.2f, 1.0f}}, kBehaviorDone, 1},
        {"2: timer out, loop 13", AL_BehaviorMoodHabit2, 1, 12, false, {{0.2f, 1.0f}}, kBehaviorKeep, 0},
        {"2: held before the timer", AL_BehaviorMoodHabit2, 50, 0, true, {{0.0f, 0.2f}}, kBehaviorDone, 1},
        {"5: frame 120, ends by the draw", AL_BehaviorMoodHabit5, 119, 0, false, {{0.0f, 0.3f}, {0.0f, 0.4f}},
         kBehaviorDone, 1},
        {"3: frame 60, third loop", AL_BehaviorMoodHabit3, 59, 2, false, {{0.0f, 0.3f}, {0.4f, 1.0f}},
         kBehaviorDone, 1},
        {"3: frame 60, a pause", AL_BehaviorMoodHabit3, 59, 1, false, {{0.0f, 0.3f}, {0.4f, 1.0f}},
         kBehaviorKeep, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(c.habit, 1, c.timerA, c.timerB);
        MotionFlags(c.held ? kMotionCtrlHeld | kMotionCtrlEnd : 0);
        ASSERT_NE(Seed(c.draws), 0u);
        EXPECT_EQ(c.habit(task_), c.result);
        EXPECT_EQ(B().step, c.step);
    }
    // Habit 3's pause (the last case): 61 frames, then the next loop with its
    // count kept.
    EXPECT_EQ(B().timerB, 61);
    B().timerB = 1;
    EXPECT_EQ(AL_BehaviorMoodHabit3(task_), kBehaviorKeep);
    EXPECT_EQ(B().step, 0);
    EXPECT_EQ(B().timerB, 2);
}

// Attention draws its 60% before it looks at stress; from 9,901 the crying
// under stress outbids moping.
TEST_F(MoodTest, AttentionByStress) {
    struct Case {
        const char* name;
        int c10, cooldown;
        Ranges draws;
        VobiBehavior set;
    };
    const Case cases[] = {
        {"stress 9,900 mopes", 9900, 0, {{0.0f, 0.6f}, {0.99f, 1.0f}}, AL_BehaviorMope},
        {"stress 9,901 cries", 9901, 0, {{0.0f, 0.6f}, {0.99f, 1.0f}, {0.99f, 1.0f}}, AL_BehaviorStressCry},
        {"stress 5,500 does nothing", 5500, 0, {{0.0f, 0.6f}}, nullptr},
        {"the other 40%", 9900, 0, {{0.6f, 1.0f}}, nullptr},
        {"cooling down", 9900, 1, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        SetCond(10, c.c10);
        B().cooldowns[kAttentionCooldown] = static_cast<std::uint32_t>(c.cooldown);
        ASSERT_NE(Seed(c.draws), 0u);
        float best = 0.0f;
        AL_DecideAttention(task_, &best);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.set ? c.set : AL_BehaviorIdle);
    }
}

// Crying lowers sorrow by 10 at each timer end (a byte of 255 is written
// back as 200), loops while it is 10 or more.
TEST_F(MoodTest, CryingLoopsWhileSorrowLasts) {
    struct Case {
        int c2;
        int after;
        int result;
    };
    for (const Case& c : {Case{255, 200, kBehaviorKeep}, Case{20, 10, kBehaviorKeep}, Case{19, 9, kBehaviorDone},
                          Case{5, 0, kBehaviorDone}}) {
        SCOPED_TRACE(c.c2);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(AL_BehaviorCry, 1, 1);
        Record(task_)->bytes[vobi::kConditionsA + 2] = static_cast<std::uint8_t>(c.c2);
        EXPECT_EQ(AL_BehaviorCry(task_), c.result);
        EXPECT_EQ(Cond(2), c.after);
        if (c.result == kBehaviorKeep) {
            EXPECT_EQ(B().step, 0) << "a new loop";
        }
    }
    // The start of a loop by pose and draws.
    struct Start {
        int pose;
        Ranges draws;
        int row;
    };
    for (const Start& s : {Start{0, {{0.0f, 0.3f}}, 544}, Start{0, {{0.8f, 1.0f}}, 548}, Start{2, {{0.3f, 0.6f}}, 551},
                           Start{1, {{0.6f, 0.8f}}, 552}}) {
        SCOPED_TRACE(s.row);
        AL_SetBehavior(task_, AL_BehaviorCry, -1);
        SetPose(s.pose);
        ASSERT_NE(Seed(s.draws), 0u);
        AL_BehaviorCry(task_);
        EXPECT_EQ(Row(), s.row);
        EXPECT_GE(B().timerA, 100);
        EXPECT_LE(B().timerA, 200);
    }
}

// A tantrum with anger 100 or less starts with the stamping; each stamping
// cycle spends 20, and the fifth ends it.
TEST_F(MoodTest, TantrumCycles) {
    SetCond(5, 100);
    AL_SetBehavior(task_, AL_BehaviorTantrum, -1);
    AL_BehaviorTantrum(task_);
    EXPECT_EQ(B().step, 3);
    EXPECT_TRUE(Row() == 562 || Row() == 563 || Row() == 564) << Row();

    SetCond(5, 101);
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    AL_SetBehavior(task_, AL_BehaviorTantrum, -1);
    AL_BehaviorTantrum(task_);
    EXPECT_EQ(Row(), 560);
    EXPECT_EQ(B().step, 1);
    B().timerA = 1;
    AL_BehaviorTantrum(task_);
    EXPECT_EQ(Cond(5), 91);

    SetCond(5, 200);
    int cycles = 0, result = kBehaviorKeep;
    for (int frame = 0; frame < 5000 && result == kBehaviorKeep; ++frame) {
        if (B().step == 3 && B().timerA == 1) ++cycles;
        result = AL_BehaviorTantrum(task_);
    }
    EXPECT_EQ(result, kBehaviorDone);
    EXPECT_EQ(cycles, 5);
    EXPECT_EQ(Cond(5), 200 - 4 * 20);
}

// The greeting's end: absence cut to two thirds (integer division first),
// meetings counted up to 0xFFFF.
TEST_F(MoodTest, GreetingDone) {
    struct Case {
        int absence, meetings;
        int absenceAfter, meetingsAfter;
    };
    for (const Case& c : {Case{1, 0, 0, 1}, Case{301, 7, 200, 8}, Case{5, 0xFFFF, 2, 0xFFFF}}) {
        Relation(10, 0, c.absence, c.meetings);
        EXPECT_EQ(AL_BehaviorGreetDone(task_), kBehaviorDone);
        EXPECT_EQ(Absence(), c.absenceAfter);
        EXPECT_EQ(Meetings(), c.meetingsAfter);
    }
}

// The attack: a punch with the attack queued after it within 5, grumbling
// beyond 10, walking up in between; it gives up at once on little irritation.
TEST_F(MoodTest, AttackOnThePlayer) {
    struct Case {
        const char* name;
        float z; // player 1's distance ahead
        int c1;
        Ranges draws;
        VobiBehavior now, queued;
        int c1After;
        int result;
    };
    const Case cases[] = {
        {"within 5: punch 0", 4.9f, 100, {{0.0f, 0.35f}}, AL_BehaviorPunch0, AL_BehaviorAttackPlayer, 90,
         kBehaviorKeep},
        {"within 5: punch 3", 4.9f, 100, {{0.35f, 0.7f}}, AL_BehaviorPunch3, AL_BehaviorAttackPlayer, 90,
         kBehaviorKeep},
        {"within 5: punch 2", 4.9f, 255, {{0.9f, 1.0f}}, AL_BehaviorPunch2, AL_BehaviorAttackPlayer, 200,
         kBehaviorKeep},
        {"at 5: walks up", 5.0f, 100, {}, AL_BehaviorAttackPlayer, nullptr, 100, kBehaviorKeep},
        {"at 10: walks up", 10.0f, 100, {}, AL_BehaviorAttackPlayer, nullptr, 100, kBehaviorKeep},
        {"beyond 10: grumbles", 10.01f, 100, {}, AL_BehaviorGrumble, nullptr, 100, kBehaviorKeep},
        {"irritation 9: gives up", 4.0f, 9, {}, AL_BehaviorAttackPlayer, nullptr, 9, kBehaviorDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDeleteAll();
        task_ = Spawn();
        PutPlayer({0.0f, 0.0f, c.z});
        AL_SetBehavior(task_, AL_BehaviorAttackPlayer, -1);
        Record(task_)->bytes[vobi::kConditionsA + 1] = static_cast<std::uint8_t>(c.c1);
        if (c.result == kBehaviorKeep) {
            AL_BehaviorAttackPlayer(task_); // the first frame: nothing near yet decides
            if (c.z < 5.0f) {
                EXPECT_NE(AL_CurrentBehavior(task_), AL_BehaviorAttackPlayer) << "the first frame punches too";
                AL_SetBehavior(task_, AL_BehaviorAttackPlayer, -1);
                B().step = 1;
                Record(task_)->bytes[vobi::kConditionsA + 1] = static_cast<std::uint8_t>(c.c1);
            }
        }
        ASSERT_NE(Seed(c.draws), 0u);
        EXPECT_EQ(AL_BehaviorAttackPlayer(task_), c.result);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        EXPECT_EQ(B().slots[1], c.queued);
        EXPECT_EQ(Cond(1), c.c1After);
    }
}

// The joy dance: each cycle spends 20 of condition 0 for the first nine;
// it stops when the joy is 9 or less, and after the tenth cycle.
TEST_F(MoodTest, JoyCycles) {
    struct Case {
        int c0;
        int cycles;
        int after;
    };
    for (const Case& c : {Case{200, 10, 20}, Case{40, 2, 0}, Case{29, 1, 9}, Case{30, 2, 0}}) {
        SCOPED_TRACE(c.c0);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        AL_SetBehavior(task_, AL_BehaviorJoy, -1);
        SetCond(0, c.c0);
        MotionFlags(kMotionCtrlEnd);
        int cycles = 0, result = kBehaviorKeep;
        for (int frame = 0; frame < 10000 && result == kBehaviorKeep; ++frame) {
            if (B().step == 5) ++cycles;
            MotionFlags(kMotionCtrlEnd);
            result = AL_BehaviorJoy(task_);
        }
        EXPECT_EQ(result, kBehaviorDone);
        EXPECT_EQ(cycles, c.cycles);
        EXPECT_EQ(Cond(0), c.after);
    }
}

// Cuddling: the walk gives up at once when joy is above 180 (spending 6,000
// of the company urge); within 5 of player 1 it cuddles with the walk queued
// again; each cuddle raises joy by 10 and ends above 140.
TEST_F(MoodTest, CuddlingUntilJoyIsFull) {
    struct Case {
        const char* name;
        VobiBehavior behavior;
        int step;
        int c0;
        float z; // player 1's distance ahead
        bool ended;
        int result;
        VobiBehavior now, queued;
        int c0After, c13After;
    };
    const Case cases[] = {
        {"joy 181: no walk", AL_BehaviorGoCuddle, 0, 181, 20.0f, false, kBehaviorDone, AL_BehaviorGoCuddle, nullptr,
         181, 3000},
        {"joy 180: walks up", AL_BehaviorGoCuddle, 0, 180, 20.0f, false, kBehaviorKeep, AL_BehaviorGoCuddle, nullptr,
         180, 9000},
        {"within 5: cuddles", AL_BehaviorGoCuddle, 1, 100, 4.9f, false, kBehaviorKeep, AL_BehaviorCuddle,
         AL_BehaviorGoCuddle, 110, 9000},
        {"cuddle, motion running", AL_BehaviorCuddle, 1, 100, 4.9f, false, kBehaviorKeep, AL_BehaviorCuddle, nullptr,
         100, 9000},
        {"cuddle again at 140", AL_BehaviorCuddle, 1, 130, 4.9f, true, kBehaviorKeep, AL_BehaviorCuddle, nullptr,
         140, 9000},
        {"cuddle done above 140", AL_BehaviorCuddle, 1, 131, 4.9f, true, kBehaviorDone, AL_BehaviorCuddle, nullptr,
         141, 3000},
        {"player went off", AL_BehaviorCuddle, 1, 131, 5.0f, true, kBehaviorKeep, AL_BehaviorGoCuddle, nullptr,
         131, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDeleteAll();
        task_ = Spawn();
        PutPlayer({0.0f, 0.0f, c.z});
        Enter(c.behavior, c.step);
        SetCond(0, c.c0);
        SetCond(13, 9000);
        MotionFlags(c.ended ? kMotionCtrlEnd : 0);
        EXPECT_EQ(c.behavior(task_), c.result);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        EXPECT_EQ(B().slots[1], c.queued);
        EXPECT_EQ(Cond(0), c.c0After);
        EXPECT_EQ(Cond(13), c.c13After);
    }
}

// Sulking and grumbling end in the frame their timer reaches 1.
TEST_F(MoodTest, SulkAndGrumbleEndWhenTheTimerReachesOne) {
    for (VobiBehavior b : {AL_BehaviorSulk, AL_BehaviorGrumble}) {
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        AL_SetBehavior(task_, b, -1);
        b(task_);
        EXPECT_GE(B().timerA, 180);
        EXPECT_LE(B().timerA, 480);
        B().timerA = 3;
        EXPECT_EQ(b(task_), kBehaviorKeep);
        EXPECT_EQ(b(task_), kBehaviorDone);
    }
}

// Seeking the player aims 30 beyond the creature away from player 1 when that
// stays in the creature's area, else 30 to a side, else anywhere in its area;
// outside any area anywhere in area 1.
TEST_F(MoodTest, ThePointForSeekingThePlayer) {
    AL_BuildAreaIndex(1);
    auto code = [](int row, int column) {
        return row >= 0 && row < 35 && column >= 1 && column < 30 ? AreaMapGrid[0][row][column] : -1;
    };
    auto centre = [](int row, int column) {
        return qzVector{10.0f * static_cast<float>(column - 16) + 5.0f, 0.0f,
                        10.0f * static_cast<float>(row - 20) + 5.0f};
    };
    int straight[2] = {-1, -1}, aside[2] = {-1, -1};
    for (int r = 0; r < 35; ++r)
        for (int c = 1; c < 30; ++c) {
            if (code(r, c) != 1) continue;
            if (straight[0] < 0 && code(r + 3, c) == 1) straight[0] = r, straight[1] = c;
            if (aside[0] < 0 && code(r + 3, c) == 0 && code(r, c - 3) == 1 && code(r, c + 3) == 1)
                aside[0] = r, aside[1] = c;
        }
    ASSERT_GE(straight[0], 0);
    ASSERT_GE(aside[0], 0);

    const qzVector s = centre(straight[0], straight[1]);
    task_->entity->pos = s;
    PutPlayer({s.x, 0.0f, s.z - 10.0f});
    AL_PickPlayerPoint(task_);
    EXPECT_NEAR(M()->targetPoint.x, s.x, 1e-4f);
    EXPECT_NEAR(M()->targetPoint.z, s.z + 30.0f, 1e-4f);

    const qzVector a = centre(aside[0], aside[1]);
    task_->entity->pos = a;
    PlayerEntities[0]->pos = {a.x, 0.0f, a.z - 10.0f};
    AL_PickPlayerPoint(task_);
    EXPECT_NEAR(std::fabs(M()->targetPoint.x - a.x), 30.0f, 1e-4f);
    EXPECT_NEAR(M()->targetPoint.z, a.z, 1e-4f);

    task_->entity->pos = {1000.0f, 0.0f, 1000.0f};
    AL_PickPlayerPoint(task_);
    EXPECT_EQ(AL_GetAreaCode(&M()->targetPoint), 1);
    AL_BuildAreaIndex(0);
}

TEST_F(MoodTest, ThePetWorldTablesHoldTheMoodRows) {
    EXPECT_EQ(AL_Decisions.everyone[kDecideMoodHabitRow], AL_DecideMoodHabit);
    EXPECT_EQ(AL_Decisions.everyone[kDecideAttentionRow], AL_DecideAttention);
    EXPECT_EQ(AL_Decisions.everyone[kDecideSeekPlayerRow], AL_DecideSeekPlayer);
    EXPECT_EQ(AL_Decisions.everyone[kDecideCryRow], AL_DecideCry);
    EXPECT_EQ(AL_Decisions.everyone[kDecideTantrumRow], AL_DecideTantrum);
    EXPECT_EQ(AL_Decisions.everyone[kDecideJoyRow], AL_DecideJoy);
    EXPECT_EQ(AL_Decisions.adults[kDecideAggressionRow], AL_DecideAggression);
    EXPECT_EQ(AL_Decisions.adults[kDecidePlayerRelationRow], AL_DecidePlayerRelation);
}

} // namespace al_mood_test
