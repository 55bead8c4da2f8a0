// Life-event and garden candidates on the behaviour rig: each at its
// threshold, the life events at 1.0 winning over a high mood score, and the
// garden's creature limit on mating calls.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_garden_candidates.h"
#include "src/petworld/behavior/al_life_events.h"
#include "src/petworld/behavior/al_seed_hat.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"

namespace al_garden_candidates_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;

// Fixture for a type 5 creature in garden 1, on the ground and nearly at rest. Its life of 100
// keeps the death candidate quiet, so a test that wants a death sets life to 0 itself.
class GardenCandidateTest : public BehaviorRig {
  protected:
    void SetUp() override {
        BehaviorRig::SetUp();
        Record(task_)->bytes[vobi::kType] = 5;
        Record(task_)->bytes[vobi::kGarden] = 1;
        vobi::Set<std::uint16_t>(Record(task_), vobi::kLife, 100);
        Still(true);
    }
    // The two speeds lie just either side of the limit for standing still: the mating call is
    // accepted at 0.039 and refused at 0.041. The creature is grounded in both cases, so speed is
    // the only difference.
    void Still(bool still) {
        Ground(true);
        M()->velocity = {still ? 0.039f : 0.041f, 0.0f, 0.0f};
    }
};

TEST_F(GardenCandidateTest, EachCandidateAtItsThreshold) {
    // One row of inputs and the expected outcome. The c fields are condition values and the p
    // fields personality values, each numbered by its index. A touch of 0 means nothing is
    // touched, and a null set means the candidate must decline.
    struct Case {
        const char* name;
        VobiCandidate candidate;
        int type, c11, c14, c18, p0, p11;
        int touch;
        bool still;
        VobiBehavior set, then;
        float base; // before the jitter; 1.0 a life event (no jitter)
    };
    // Scores grow with the distance past the threshold, divided by the range left. Stroll at 9,001
    // is 1 past 9,000 with 1,000 left, giving 0.99 * 1/1000. Watering counts downwards: 4,999 is 1
    // below 5,000, giving 0.891 * 1/5000. Personality 100 and -100 moves the rest threshold from
    // 4,000 to 6,000, so 6,001 scores 1/4000 where 4,001 scored 1/6000. The mating answer does not
    // scale.
    const Case cases[] = {
        {"stroll at 9,000", AL_DecideStroll, 5, 0, 0, 9000, 0, 0, 0, true, nullptr, nullptr, 0},
        {"stroll at 9,001", AL_DecideStroll, 5, 0, 0, 9001, 0, 0, 0, true, AL_BehaviorStroll, nullptr,
         0.99f / 1000.0f},
        {"water a plant, 4,999", AL_DecideWaterPlant, 5, 0, 0, 4999, 0, 0, 174, true, AL_BehaviorGoWater, nullptr,
         0.891f / 5000.0f},
        {"water a plant, 5,000", AL_DecideWaterPlant, 5, 0, 0, 5000, 0, 0, 174, true, nullptr, nullptr, 0},
        {"no plant", AL_DecideWaterPlant, 5, 0, 0, 0, 0, 0, 0, true, nullptr, nullptr, 0},
        {"sit and rest above 4,000", AL_DecideSitRest, 5, 0, 4001, 0, 0, 0, 0, true, AL_BehaviorSitDown,
         AL_BehaviorSitRest, 0.99f / 6000.0f},
        {"sit and rest at 4,000", AL_DecideSitRest, 5, 0, 4000, 0, 0, 0, 0, true, nullptr, nullptr, 0},
        {"a restless personality", AL_DecideSitRest, 5, 0, 5999, 0, 100, -100, 0, true, nullptr, nullptr, 0},
        {"a restless personality, tired", AL_DecideSitRest, 5, 0, 6001, 0, 100, -100, 0, true, AL_BehaviorSitDown,
         AL_BehaviorSitRest, 0.99f / 4000.0f},
        {"mating call", AL_DecideMatingCall, 5, 10000, 0, 0, 0, 0, 0, true, AL_BehaviorSitDown,
         AL_BehaviorMatingCall, 1.0f},
        {"mating call at 9,999", AL_DecideMatingCall, 5, 9999, 0, 0, 0, 0, 0, true, nullptr, nullptr, 0},
        {"mating call, moving", AL_DecideMatingCall, 5, 10000, 0, 0, 0, 0, 0, false, nullptr, nullptr, 0},
        {"mating call, another calls", AL_DecideMatingCall, 5, 10000, 0, 0, 0, 0, 171, true, nullptr, nullptr, 0},
        {"a child does not call", AL_DecideMatingCall, 2, 10000, 0, 0, 0, 0, 0, true, nullptr, nullptr, 0},
        {"type 20 does not call", AL_DecideMatingCall, 20, 10000, 0, 0, 0, 0, 0, true, nullptr, nullptr, 0},
        {"type 26 calls", AL_DecideMatingCall, 26, 10000, 0, 0, 0, 0, 0, true, AL_BehaviorSitDown,
         AL_BehaviorMatingCall, 1.0f},
        {"mating answer", AL_DecideMatingAnswer, 5, 5001, 0, 0, 0, 0, 171, true, AL_BehaviorMatingAnswer, nullptr,
         0.99f * 0.88f},
        {"mating answer at 5,000", AL_DecideMatingAnswer, 5, 5000, 0, 0, 0, 0, 171, true, nullptr, nullptr, 0},
        {"type 25 does not answer", AL_DecideMatingAnswer, 25, 6000, 0, 0, 0, 0, 171, true, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from idle with no contacts, because a behaviour or touch left by the
        // row before could decide this one.
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        CollisionFrameReset(task_);
        Task* touching = c.touch ? Touch(c.touch) : nullptr;
        Record(task_)->bytes[vobi::kType] = static_cast<std::uint8_t>(c.type);
        SetCond(11, c.c11);
        SetCond(14, c.c14);
        SetCond(18, c.c18);
        SetPersonality(0, c.p0);
        SetPersonality(11, c.p11);
        Still(c.still);
        // Cleared so that a target found after the call must have been set by the candidate in
        // this row.
        ALW_EntryOf(task_)->target = nullptr;
        // Read before the candidate runs, since the expected score is built from the draw the
        // candidate is about to use.
        const float u = PeekDraw(17);
        float best = 0.0f;
        c.candidate(task_, &best);
        // A candidate that declines must leave both the behaviour and the best score untouched.
        if (!c.set) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
            EXPECT_EQ(best, 0.0f);
            continue;
        }
        EXPECT_EQ(AL_CurrentBehavior(task_), c.set);
        EXPECT_EQ(B().slots[1], c.then);
        // The jitter multiplies the base by 0.4 + 0.6u: with u = 0.5, stroll's 0.00099 becomes
        // 0.000693. Life events skip it and must give 1.0.
        EXPECT_NEAR(best, c.base == 1.0f ? 1.0f : c.base * (0.4f + 0.6f * u), 1e-6f);
        if (c.set == AL_BehaviorGoWater) {
            EXPECT_EQ(ALW_EntryOf(task_)->target, ALW_EntryOf(touching)) << "the plant is its target";
        }
    }
}

// A child whose progress passed 1.0 has it set to exactly 1.0, and evolves
// only once it stands still.
TEST_F(GardenCandidateTest, AChildEvolvesWhenItStandsStill) {
    Record(task_)->bytes[vobi::kType] = 2;
    vobi::Set<float>(Record(task_), vobi::kGrowth, 1.3f);
    // Moving blocks the evolution but not the clamp, so progress drops from 1.3 to 1.0 on this
    // first call.
    Still(false);
    // Starting at 0.5 shows that evolving replaces a score already held.
    float best = 0.5f;
    AL_DecideEvolve(task_, &best);
    EXPECT_EQ(vobi::Get<float>(Record(task_), vobi::kGrowth), 1.0f);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    Still(true);
    AL_DecideEvolve(task_, &best);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorEvolve);
    EXPECT_EQ(best, 1.0f);

    // Back to idle, or the evolve behaviour set above would hide what the next calls do.
    AL_SetBehavior(task_, AL_BehaviorIdle, -1);
    vobi::Set<float>(Record(task_), vobi::kGrowth, 0.99f);
    best = 0.0f;
    AL_DecideEvolve(task_, &best);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    Record(task_)->bytes[vobi::kType] = 5;
    vobi::Set<float>(Record(task_), vobi::kGrowth, 1.2f);
    AL_DecideEvolve(task_, &best);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle) << "an adult does not evolve";
}

// A garden of more than 7 creatures: the urge is spent and nobody calls.
TEST_F(GardenCandidateTest, AFullGardenSpendsTheMatingUrge) {
    GardenSaveBlock* block = AL_GetGardenBlock();
    // Seven is the last count that still allows a call, eight the first that refuses it.
    for (int n : {7, 8}) {
        SCOPED_TRACE(n);
        for (int i = 0; i < 8; ++i) {
            // Type 0 marks a record the creature count skips, so exactly n of the eight are
            // counted.
            block->records[i].bytes[vobi::kType] = i < n ? 5 : 0;
            block->records[i].bytes[vobi::kGarden] = 1;
        }
        ASSERT_EQ(AL_CountGardenCreatures(1), n);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        SetCond(11, 10000);
        float best = 0.0f;
        AL_DecideMatingCall(task_, &best);
        EXPECT_EQ(AL_CurrentBehavior(task_), n > 7 ? AL_BehaviorIdle : AL_BehaviorSitDown);
        // Choosing the call at 7 leaves the urge at 10,000; only the refusal at 8 resets it to 0.
        EXPECT_EQ(Cond(11), n > 7 ? 0 : 10000);
    }
    for (int i = 0; i < 8; ++i)
        block->records[i].bytes[vobi::kType] = 0;
}

// Through the decision: a dying creature dies even after a mood scored 0.95;
// once a life event holds 1.0 the candidates after it do not run.
TEST_F(GardenCandidateTest, LifeEventsWinAndStopTheCandidatesAfterThem) {
    // Static so that the lambda below can read it without a capture, which lets it convert to a
    // plain function pointer.
    static float moodScore = 0.0f;
    // Stands in for the mood row with a score the test controls, and like a real candidate it acts
    // only when it beats the best so far.
    AL_Decisions.everyone[kDecideMoodHabitRow] = [](Task* task, float* best) {
        if (moodScore > *best) {
            AL_SetBehavior(task, AL_BehaviorIdle, -1);
            *best = moodScore;
        }
    };
    // With 14 and 18 at zero, resting and strolling stay below their thresholds and cannot score.
    for (int n : {8, 9, 12, 14, 18})
        SetCond(n, 0);
    vobi::Set<std::uint16_t>(Record(task_), vobi::kLife, 0);
    moodScore = 0.95f;
    AL_DecideBehavior(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorDie);

    // The mating call at 1.0 comes before death in the order: the dying
    // creature calls, and the death candidate after it does not run.
    SetCond(11, 10000);
    moodScore = 0.0f;
    AL_DecideBehavior(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSitDown);
    EXPECT_EQ(B().slots[1], AL_BehaviorMatingCall);
    AL_InstallBehaviorRows();
}

} // namespace al_garden_candidates_test
