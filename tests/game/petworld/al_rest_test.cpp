// The rest behaviours on the behaviour rig: the sit, drowse and sleep
// candidates at their thresholds, the sit, drowse, sleep and rest state
// machines, the once-a-period sleep update, and lying down by a partner.
#include "tests/game/petworld/behavior_rig.h"

#include "src/petworld/behavior/al_approach.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/pet_activities.h"

#include <climits>
#include <vector>

namespace al_rest_test {

using creaturetest::BehaviorRig;
using creaturetest::PeekDraw;
using creaturetest::SeedDraws;
using Ranges = std::vector<std::pair<float, float>>;

// Puts one creature into a chosen state, makes a single call of a sit, drowse, sleep or posture
// behaviour, and compares what the call changed. Most tests walk a table: a row fixes the step,
// timers, pose, motion flags and conditions, and rand is seeded so that the draws fall in the
// ranges the row names. The same creature serves all rows of a test, so the loops write again what
// the row before may have changed. Later tests run a behaviour over many frames, and one drives
// the sleep through the engine until the creature wakes.
constexpr int kSame = INT_MIN; // a field the case does not look at

// Seeds rand for the draws of a case; the seed (1 for a case without draws).
unsigned Seed(const Ranges& r) {
    // The ranges are passed on as a braced list, whose length is fixed where it is written, so
    // each length needs its own call. The default takes the first four ranges; four is also the
    // longest list in the tables below, and a fifth would be ignored.
    switch (r.size()) {
    // The value 1 is returned because callers treat a seed of 0 as a failed search and stop the
    // test there.
    case 0: platform::crt::Srand(1); return 1;
    case 1: return SeedDraws({r[0]});
    case 2: return SeedDraws({r[0], r[1]});
    case 3: return SeedDraws({r[0], r[1], r[2]});
    default: return SeedDraws({r[0], r[1], r[2], r[3]});
    }
}

// Shared start for the sleeping and resting tables. Awake writes conditions 8 and 9, so a test
// that wants its own values for them has to set them after the call, as both tables do.
class RestTest : public BehaviorRig {
  protected:
    // A creature awake enough not to wake at once, the period's step done.
    void Awake() {
        SetCond(8, 5000);
        SetCond(9, 5000);
        // With this word at 1 the sleep update takes the period as done and leaves the conditions
        // alone, so one call of the behaviour is judged on exactly the conditions the row gave.
        vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, 1);
    }
};

// Each candidate against a best of 0: whether it sets its behaviour, and the
// score it stores (its base times the jitter 0.4 + 0.6u of its first draw).
TEST_F(RestTest, CandidatesScoreOnlyAboveTheirThresholds) {
    struct Case {
        const char* name;
        VobiCandidate candidate;
        // Conditions 8 and 9 and the sit cooldown at the start of the row. Any cooldown above 0
        // keeps sitting from scoring; the drowse and sleep rows leave it at 0.
        int c8, c9, cooldown;
        float y;          // the creature's height; the water level is -2.2
        VobiBehavior set; // null: nothing set
        // Sit climbs over 6,000 to 8,000 and drops to nothing at 9,000: 7,000 gives 0.99 x 1,000 /
        // 2,000, and 8,999 gives 0.99 x 1 / 1,000. Drowse is 0.5 + 0.5 x (condition 9 - 500) /
        // 9,500, so 10,000 gives 1. Sleep is 0.99 x (condition 8 - 8,000) / 2,000, so 9,000 gives
        // 0.99 x 0.5.
        float base;
    };
    // The rows come in pairs around the limits: the value on the limit sets nothing and the next
    // one does, except at 9,000, where sit ends. A height equal to the water level still allows
    // sleep; 0.01 lower does not.
    const Case cases[] = {
        {"sit at 6,000", AL_DecideSit, 6000, 0, 0, 0.0f, nullptr, 0.0f},
        {"sit at 6,001", AL_DecideSit, 6001, 0, 0, 0.0f, AL_BehaviorSit, 0.99f * 0.0005f},
        {"sit at 7,000", AL_DecideSit, 7000, 0, 0, 0.0f, AL_BehaviorSit, 0.99f * 0.5f},
        {"sit at 8,000", AL_DecideSit, 8000, 0, 0, 0.0f, AL_BehaviorSit, 0.99f},
        {"sit at 8,999", AL_DecideSit, 8999, 0, 0, 0.0f, AL_BehaviorSit, 0.99f * 0.001f},
        {"sit at 9,000", AL_DecideSit, 9000, 0, 0, 0.0f, nullptr, 0.0f},
        {"sit cooling down", AL_DecideSit, 7000, 0, 1, 0.0f, nullptr, 0.0f},
        {"drowse at 500", AL_DecideDrowse, 0, 500, 0, 0.0f, nullptr, 0.0f},
        {"drowse at 501", AL_DecideDrowse, 0, 501, 0, 0.0f, AL_BehaviorDrowse, 0.5f + 0.5f / 9500.0f},
        {"drowse at 10,000", AL_DecideDrowse, 0, 10000, 0, 0.0f, AL_BehaviorDrowse, 1.0f},
        {"sleep at 8,000", AL_DecideSleep, 8000, 0, 0, 0.0f, nullptr, 0.0f},
        {"sleep at 8,001", AL_DecideSleep, 8001, 0, 0, 0.0f, AL_BehaviorSleepEntry, 0.99f / 2000.0f},
        {"sleep at 9,000", AL_DecideSleep, 9000, 0, 0, -2.2f, AL_BehaviorSleepEntry, 0.99f * 0.5f},
        {"sleep below the water level", AL_DecideSleep, 9000, 0, 0, -2.21f, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to idle, or the winner of the row before would still be current and a candidate
        // that set nothing would look as if it had.
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        SetCond(8, c.c8);
        SetCond(9, c.c9);
        B().cooldowns[kSitCooldown] = static_cast<std::uint32_t>(c.cooldown);
        // Any value but 0 would do: a winner must bring it to 0, and a candidate that loses must
        // leave the 5 standing.
        B().request = 5;
        M()->waterHeight = -2.2f;
        task_->entity->pos.y = c.y;
        // The candidate's first draw under the same seed, known in advance. It is taken right
        // before the call so that nothing else uses up a draw in between.
        const float u = PeekDraw(11);
        float best = 0.0f;
        c.candidate(task_, &best);
        // A candidate that does not score must leave no trace: behaviour, best score and request
        // word all stay as they were set above.
        if (!c.set) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
            EXPECT_EQ(best, 0.0f);
            EXPECT_EQ(B().request, 5);
            continue;
        }
        EXPECT_EQ(AL_CurrentBehavior(task_), c.set);
        // The tolerance shrinks with the base. At 6,001 the base is only about 0.0005, and a fixed
        // margin of that size would let almost any score pass.
        EXPECT_NEAR(best, c.base * (0.4f + 0.6f * u), 1e-5f * c.base);
        EXPECT_EQ(B().request, 0) << "a winner clears the request words";
    }
}

TEST_F(RestTest, ACandidateThatDoesNotBeatTheBestSetsNothing) {
    // Condition 8 at 8,000 is the peak of the sit score and condition 9 at 10,000 the peak of
    // drowse, so both candidates are tried at their strongest.
    SetCond(8, 8000);
    SetCond(9, 10000);
    float best = 0.995f; // above sit's 0.99 whatever the jitter
    AL_DecideSit(task_, &best);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    // The jitter is at least 0.4, so drowse at its peak base of 1 scores 0.4 or more and beats 0.2
    // whatever is drawn; the seed below only makes the run repeatable.
    best = 0.2f;
    platform::crt::Srand(3);
    AL_DecideDrowse(task_, &best);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorDrowse) << "drowse at full sleepiness beats the floor";
}

// The sit candidate sets its cooldown on every call, whether it could score or not.
TEST_F(RestTest, TheSitCooldownIsSetOnEveryCall) {
    for (int cooldown : {0, 5}) {
        for (int c8 : {2000, 7000}) {
            SetCond(8, c8);
            B().cooldowns[kSitCooldown] = static_cast<std::uint32_t>(cooldown);
            // Whether the candidate gets as far as scoring matters here because a scoring call
            // takes one draw more than a call that is turned away.
            const bool scores = cooldown == 0 && c8 > 6000;
            // When the candidate scores, draw 0 goes to the jitter and the cooldown uses draw 1;
            // otherwise the cooldown uses draw 0.
            const float u = PeekDraw(21, scores ? 1 : 0);
            float best = 0.0f;
            AL_DecideSit(task_, &best);
            // The lower condition 8, the longer the wait. At 7,000 it is 600 + 1,200 x (u + 0.3),
            // which is 960 + 1,200u; at 2,000 it is 1,560 + 1,200u. The fraction is cut off.
            EXPECT_EQ(B().cooldowns[kSitCooldown],
                      static_cast<std::uint32_t>(600.0f + 1200.0f * (u + static_cast<float>(10000 - c8) / 10000.0f)))
                << "cooldown " << cooldown << ", condition 8 " << c8;
        }
    }
}

TEST_F(RestTest, ThePetWorldTablesHoldTheRestRows) {
    EXPECT_EQ(AL_Decisions.everyone[kDecideSitRow], AL_DecideSit);
    EXPECT_EQ(AL_Decisions.everyone[kDecideDrowseRow], AL_DecideDrowse);
    EXPECT_EQ(AL_Decisions.everyone[kDecideSleepRow], AL_DecideSleep);
    // The position in the quiet list is checked as well as the presence: sleep stands first and
    // resting awake second.
    EXPECT_EQ(AL_Interrupts.quiet[0], AL_BehaviorSleep);
    EXPECT_EQ(AL_Interrupts.quiet[1], AL_BehaviorRest);
    // Emptied and installed again, the rows come back.
    AL_ResetBehaviorTables();
    EXPECT_EQ(AL_Decisions.everyone[kDecideSleepRow], nullptr);
    // Fills the shared tables again before the test ends, so that it does not leave them empty
    // behind it.
    AL_InstallBehaviorRows();
    EXPECT_EQ(AL_Decisions.everyone[kDecideSleepRow], AL_DecideSleep);
}

// Condition 9 at 600 drowses for exactly 300 frames; a value above the range
// is first brought back to 10,000. The icon is shown again every 400 frames.
TEST_F(RestTest, DrowsingLowersSleepinessByTwoAFrameUntilItIsGone) {
    SetCond(9, 600);
    AL_SetBehavior(task_, AL_BehaviorDrowse, -1);
    // These are 299 calls. At two a frame they take 598 from the 600, which leaves the 2 checked
    // below, and the 300th call takes the last of it and reports the end.
    for (int frame = 1; frame < 300; ++frame)
        ASSERT_EQ(AL_BehaviorDrowse(task_), kBehaviorKeep) << "frame " << frame;
    EXPECT_EQ(Cond(9), 2);
    EXPECT_EQ(W()->face.eye, 9);
    EXPECT_EQ(AL_BehaviorDrowse(task_), kBehaviorDone);
    EXPECT_EQ(Cond(9), 0);

    struct Case {
        int c9, pose, row;
        int after;
    };
    // 10,005 ends two below full at 9,998, while 10,002 just loses its two and lands on 10,000. A
    // value of 1 stops at 0 and does not go negative. The pose picks the motion row: 0, 63 or 18.
    for (const Case& c : {Case{10005, 0, 0, 9998}, Case{10002, 1, 63, 10000}, Case{1, 2, 18, 0}}) {
        // Goes through idle so that drowsing is entered afresh for each row and does not carry on
        // from the frames before.
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        AL_SetBehavior(task_, AL_BehaviorDrowse, -1);
        SetPose(c.pose);
        SetCond(9, c.c9);
        AL_BehaviorDrowse(task_);
        EXPECT_EQ(Cond(9), c.after) << "from " << c.c9;
        EXPECT_EQ(Row(), c.row) << "pose " << c.pose;
    }
    SetCond(9, 5000);
    // Two frames short of the 400: the first call counts to 399 and leaves the icon alone, the
    // second reaches 400, shows it and starts the count again at 0. The -1 below marks an icon
    // nobody has asked for.
    B().timerA = 398;
    W()->icon.pending = -1;
    AL_BehaviorDrowse(task_);
    EXPECT_EQ(W()->icon.pending, -1) << "frame 399 of the wait";
    AL_BehaviorDrowse(task_);
    EXPECT_EQ(W()->icon.pending, 5) << "frame 400: the icon again";
    EXPECT_EQ(B().timerA, 0);
}

// The sleep's states, the period's update left out (it is tested below).
TEST_F(RestTest, SleepStates) {
    struct Case {
        const char* name;
        // Where the call finds the sleep. The first timer counts down the current stretch or the
        // motion loops left; the second holds the variant, 1 or 2, which decides the motion row
        // used on the next pass.
        int step, timerA, timerB, pose;
        std::uint16_t flags;
        int c8, c14, p2;
        // One range for each draw the call makes, in the order it makes them. An empty list means
        // the row does not depend on a draw.
        Ranges draws;
        int nextStep, row, nextTimerA, nextTimerB;
        int result;
        VobiBehavior now;
    };
    // An ended motion and a held one are told apart: most steps move on at the end flag, but
    // rising at step 16 is done only once the held flag is there too.
    constexpr std::uint16_t kEnd = kMotionCtrlEnd, kHeld = kMotionCtrlHeld | kMotionCtrlEnd;
    // Step 3 is the hub. When its timer runs out the first draw picks what follows: below 0.2 it
    // rolls over, below 0.6 it turns, below 0.9 it twitches, above that it sleeps on. Moves use
    // even steps 4 to 12, their way back the odd step after, and an ended odd step returns to 2.
    // The twitch loops are 2 + trunc(4u): a draw under 0.25 gives 2, one of 0.75 or more gives 5.
    // Condition 8 under 1,000 leads from there to waking at 16.
    const Case cases[] = {
        {"standing lies down", 0, 0, 0, 0, 0, 5000, 0, 0, {}, 1, 37, kSame, 0, 0, AL_BehaviorSleep},
        {"sitting and tired rests awake", 0, 0, 0, 1, 0, 5000, 7001, 0, {{0.0f, 0.5f}}, kSame, kSame, kSame, kSame, 0,
         AL_BehaviorRest},
        {"sitting and tired, the other half", 0, 0, 0, 1, 0, 5000, 7001, 0, {{0.5f, 1.0f}}, 2, kSame, kSame, 0, 0,
         AL_BehaviorSleep},
        {"sitting, fatigue 7,000", 0, 0, 0, 1, 0, 5000, 7000, 0, {{0.0f, 0.5f}}, 2, kSame, kSame, 0, 0,
         AL_BehaviorSleep},
        {"lying down, motion running", 1, 0, 0, 0, 0, 5000, 0, 0, {}, 1, kSame, kSame, kSame, 0, AL_BehaviorSleep},
        {"lying down, motion ended", 1, 0, 0, 0, kEnd, 5000, 0, 0, {}, 2, kSame, kSame, kSame, 0, AL_BehaviorSleep},
        {"first choice, variant 1", 2, 0, 0, 0, 0, 5000, 0, 50, {{0.0f, 0.5f}}, 3, 27, 1000, 1, 0, AL_BehaviorSleep},
        {"first choice, variant 2", 2, 0, 0, 0, 0, 5000, 0, 50, {{0.5f, 1.0f}}, 3, 18, 1000, 2, 0, AL_BehaviorSleep},
        {"again, variant 1", 2, 7, 1, 0, 0, 5000, 0, 50, {}, 3, 28, 1000, 1, 0, AL_BehaviorSleep},
        {"again, variant 2", 2, 7, 2, 0, 0, 5000, 0, 50, {}, 3, 19, 1000, 2, 0, AL_BehaviorSleep},
        {"deep sleep goes on", 3, 2, 1, 0, 0, 5000, 0, 0, {}, 3, kSame, 1, 1, 0, AL_BehaviorSleep},
        {"rolls over", 3, 1, 1, 0, 0, 5000, 0, 0, {{0.0f, 0.2f}, {0.5f, 1.0f}}, 4, 24, 1000, 1, 0, AL_BehaviorSleep},
        {"turns one way", 3, 1, 1, 0, 0, 5000, 0, 0, {{0.2f, 0.6f}, {0.0f, 0.5f}, {0.5f, 1.0f}}, 6, 52, 1000, 1, 0,
         AL_BehaviorSleep},
        {"turns the other", 3, 1, 1, 0, 0, 5000, 0, 0, {{0.2f, 0.6f}, {0.5f, 1.0f}, {0.5f, 1.0f}}, 8, 55, 1000, 1, 0,
         AL_BehaviorSleep},
        {"twitches, first", 3, 1, 1, 0, 0, 5000, 0, 0, {{0.6f, 0.9f}, {0.0f, 0.5f}, {0.0f, 0.25f}, {0.5f, 1.0f}}, 10,
         34, 2, 1, 0, AL_BehaviorSleep},
        {"twitches, second", 3, 1, 1, 0, 0, 5000, 0, 0, {{0.6f, 0.9f}, {0.5f, 1.0f}, {0.75f, 1.0f}, {0.5f, 1.0f}}, 12,
         31, 5, 1, 0, AL_BehaviorSleep},
        {"sleeps on", 3, 1, 1, 0, 0, 5000, 0, 0, {{0.9f, 1.0f}, {0.5f, 1.0f}}, 3, kSame, 1000, 1, 0,
         AL_BehaviorSleep},
        {"rolled over, holding", 4, 2, 1, 0, 0, 5000, 0, 0, {}, 4, kSame, 1, 1, 0, AL_BehaviorSleep},
        {"rolled over, back", 4, 1, 1, 0, 0, 5000, 0, 0, {}, 5, 26, kSame, 1, 0, AL_BehaviorSleep},
        {"turned, back", 6, 1, 1, 0, 0, 5000, 0, 0, {}, 7, 54, kSame, 1, 0, AL_BehaviorSleep},
        {"turned the other way, back", 8, 1, 1, 0, 0, 5000, 0, 0, {}, 9, 57, kSame, 1, 0, AL_BehaviorSleep},
        {"twitch, motion running", 10, 1, 1, 0, 0, 5000, 0, 0, {}, 10, kSame, 1, 1, 0, AL_BehaviorSleep},
        {"twitch, one more", 10, 2, 1, 0, kEnd, 5000, 0, 0, {}, 10, kSame, 1, 1, 0, AL_BehaviorSleep},
        {"twitch done", 10, 1, 1, 0, kEnd, 5000, 0, 0, {}, 11, 36, kSame, 1, 0, AL_BehaviorSleep},
        {"other twitch done", 12, 1, 1, 0, kEnd, 5000, 0, 0, {}, 13, 33, kSame, 1, 0, AL_BehaviorSleep},
        {"odd state, motion running", 7, 0, 2, 0, 0, 5000, 0, 0, {}, 7, kSame, kSame, 2, 0, AL_BehaviorSleep},
        {"odd state, motion ended", 7, 0, 2, 0, kEnd, 5000, 0, 0, {}, 2, kSame, kSame, 2, 0, AL_BehaviorSleep},
        {"rested: wakes", 3, 500, 1, 0, 0, 900, 0, 0, {}, 16, 30, kSame, kSame, 0, AL_BehaviorSleep},
        {"rested while twitching: wakes", 12, 3, 1, 0, 0, 900, 0, 0, {}, 16, 30, kSame, kSame, 0, AL_BehaviorSleep},
        {"condition 8 at 1,000: not rested", 3, 500, 1, 0, 0, 1000, 0, 0, {}, 3, kSame, 499, kSame, 0,
         AL_BehaviorSleep},
        {"rested before the deep sleep: lies down first", 1, 0, 0, 0, 0, 900, 0, 0, {}, 1, kSame, kSame, kSame, 0,
         AL_BehaviorSleep},
        {"rising", 16, 0, 1, 0, kEnd, 900, 0, 0, {}, 16, kSame, kSame, kSame, 0, AL_BehaviorSleep},
        {"risen", 16, 0, 1, 0, kHeld, 900, 0, 0, {}, kSame, kSame, kSame, kSame, 1, AL_BehaviorSleep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorIdle, -1);
        Enter(AL_BehaviorSleep, c.step, c.timerA, c.timerB);
        // Has to come before the conditions below, because it writes 5,000 into conditions 8 and 9
        // and would wipe out the row's own values.
        Awake();
        SetCond(8, c.c8);
        SetCond(9, 1999);
        SetCond(14, c.c14);
        SetPersonality(2, c.p2);
        // Row 590 is a marker that no row of the table expects as a new motion, so finding it
        // afterwards proves that the call started none. Pose and flags are forced after it so that
        // the row's values have the last word.
        AL_SetMotionNow(task_, 590);
        SetPose(c.pose);
        MotionFlags(c.flags);
        B().request = 4;
        // A seed of 0 means that no seed gave draws in the ranges. Stopping here keeps the row
        // from being judged on a branch it was not written for.
        ASSERT_NE(Seed(c.draws), 0u);
        EXPECT_EQ(AL_BehaviorSleep(task_), c.result);
        EXPECT_EQ(AL_CurrentBehavior(task_), c.now);
        if (c.nextStep != kSame) {
            EXPECT_EQ(B().step, c.nextStep);
        }
        // For the motion row kSame is a check of its own and not a skip: the marker must still be
        // there. The step and the timers are skipped when they hold kSame.
        EXPECT_EQ(Row(), c.row == kSame ? 590 : c.row);
        if (c.nextTimerA != kSame) {
            EXPECT_EQ(B().timerA, c.nextTimerA);
        }
        if (c.nextTimerB != kSame) {
            EXPECT_EQ(B().timerB, c.nextTimerB);
        }
        if (c.result == kBehaviorDone) {
            EXPECT_EQ(B().request, 0);
        }
        // Only the move from step 2 into the deep sleep is held to this; rows that start in step 3
        // never had the eyes set by the call.
        if (c.nextStep == 3 && c.step == 2) {
            EXPECT_EQ(W()->face.eye, 7) << "eyes closed";
        }
        // Row 30 is the waking motion. It opens the eyes again and is blended in over 40 frames,
        // which is a step of 1/40 a frame.
        if (c.row == 30) {
            EXPECT_EQ(W()->face.eye, 1);
            EXPECT_FLOAT_EQ(W()->motion.blendStep, 1.0f / 40.0f);
        }
    }
}

// The update acts once a period (the record's word at 298 at 0, which it
// sets): sleepiness first rises to full, then tiredness and fatigue fall, then
// both fall together.
TEST_F(RestTest, TheSleepUpdateStepsOnceAPeriod) {
    struct Case {
        const char* name;
        int once, subStep, c8, c9, c14, p7;
        int nextSub, next8, next9, next14;
    };
    // Condition 8 loses 1,500 a period: 3,000 to 1,500, and 1,500 or 1,000 to 0, which moves on to
    // the last sub-step. Condition 14 loses 300 plus personality value 7 and stops at 0: with -50
    // it goes from 500 to 250, with 0 from 500 to 200. In the last sub-step condition 14 is left
    // alone and condition 9 falls instead.
    const Case cases[] = {
        {"sleepiness rises", 0, 0, 5000, 9000, 500, 0, 1, 5000, 10000, 500},
        {"tiredness and fatigue fall", 0, 1, 3000, 5000, 500, -50, 1, 1500, 5000, 250},
        {"tiredness gone", 0, 1, 1500, 5000, 500, 0, 2, 0, 5000, 200},
        {"tiredness not below 0", 0, 1, 1000, 5000, 100, 10, 2, 0, 5000, 0},
        {"both fall", 0, 2, 2000, 3000, 500, 0, 2, 500, 0, 500},
        {"the period has acted", 1, 1, 3000, 5000, 500, 0, 1, 3000, 5000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vobi::Set<std::uint16_t>(Record(task_), vobi::kTickOnce, static_cast<std::uint16_t>(c.once));
        B().subStep = static_cast<std::uint16_t>(c.subStep);
        SetCond(8, c.c8);
        SetCond(9, c.c9);
        SetCond(14, c.c14);
        SetPersonality(7, c.p7);
        AL_SleepUpdate(task_);
        EXPECT_EQ(B().subStep, c.nextSub);
        EXPECT_EQ(Cond(8), c.next8);
        EXPECT_EQ(Cond(9), c.next9);
        EXPECT_EQ(Cond(14), c.next14);
        // The word is 1 after every row, also the one that began with it, so a second call within
        // the same period would change nothing.
        EXPECT_EQ(vobi::Get<std::uint16_t>(Record(task_), vobi::kTickOnce), 1);
    }
}

// Lying awake chooses once, at step 0, between lying still (step 1) and turning (step 2), and then
// stays there until condition 8 is under 1,000. Both ways end with row 62 and a done result.
TEST_F(RestTest, RestingAwakeStates) {
    struct Case {
        const char* name;
        int step, timerA;
        std::uint16_t flags;
        int c8, c14;
        Ranges draws;
        int nextStep, row, result;
        bool timerRedrawn;
    };
    // Condition 14 weighs the choice: at 5,000 a draw below 0.5 lies still, at 0 not even a draw
    // under 0.01 does. A turn needs both the last count of the timer and an ended motion: a timer
    // of 2, or a motion still running, changes nothing.
    const Case cases[] = {
        {"tired: lies still", 0, 0, 0, 5000, 5000, {{0.0f, 0.5f}}, 1, 20, 0, false},
        {"less tired: lies and turns", 0, 0, 0, 5000, 5000, {{0.5f, 1.0f}, {0.0f, 1.0f}}, 2, 22, 0, true},
        {"no fatigue never lies still", 0, 0, 0, 5000, 0, {{0.0f, 0.01f}, {0.0f, 1.0f}}, 2, 22, 0, true},
        {"lying still, not rested", 1, 0, kMotionCtrlEnd, 5000, 0, {}, 1, kSame, 0, false},
        {"lying still, rested", 1, 0, 0, 999, 0, {}, 1, 62, 1, false},
        {"turning, counting", 2, 2, kMotionCtrlEnd, 5000, 0, {}, 2, kSame, 0, false},
        {"turning, motion running", 2, 1, 0, 5000, 0, {}, 2, kSame, 0, false},
        {"turning, timer out", 2, 1, kMotionCtrlEnd, 5000, 0, {{0.0f, 1.0f}}, 2, 23, 0, true},
        {"turning, rested", 2, 1, kMotionCtrlEnd, 999, 0, {}, 2, 62, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(AL_BehaviorRest, c.step, c.timerA);
        Awake();
        SetCond(8, c.c8);
        SetCond(9, 1000);
        SetCond(14, c.c14);
        AL_SetMotionNow(task_, 590);
        MotionFlags(c.flags);
        B().request = 4;
        const unsigned seed = Seed(c.draws);
        ASSERT_NE(seed, 0u);
        // The timer comes from the last draw of the row. Without draws the index is -1 and the
        // value has no meaning, but those rows do not look at the timer.
        const float u = PeekDraw(seed, static_cast<int>(c.draws.size()) - 1);
        EXPECT_EQ(AL_BehaviorRest(task_), c.result);
        EXPECT_EQ(B().step, c.nextStep);
        EXPECT_EQ(Row(), c.row == kSame ? 590 : c.row);
        if (c.timerRedrawn) {
            // Gives 3 to 12 motion loops: a draw of 0.47 makes 3 + 4 = 7.
            EXPECT_EQ(B().timerA, 3 + static_cast<int>(u * 10.0f));
        }
        if (c.step == 0) {
            EXPECT_EQ(W()->face.eye, 7);
        }
        // Ending from the turning step clears the request word, while ending from lying still
        // leaves the 4 in place, so the result alone does not decide it.
        EXPECT_EQ(B().request, c.result == 1 && c.step == 2 ? 0 : 4);
    }
}

// Sitting picks one of several short acts at step 0, plays it through and meets at step 8, where
// the next call reports done. The choice depends on the pose: a seated creature splits its draw at
// 0.3 and 0.6, a standing one has to sit down first and splits at 0.5.
TEST_F(RestTest, SittingStates) {
    struct Case {
        const char* name;
        int step, timerA, pose;
        std::uint16_t flags;
        Ranges draws;
        int nextStep, row, eye, result;
        int timerBase; // the motion loops drawn: base + trunc(u x 6) of the last draw; kSame none
    };
    constexpr std::uint16_t kEnd = kMotionCtrlEnd;
    // The loop timer here ends at 0: with 1 left an ended motion plays once more, with 0 it moves
    // on. The twitches of the sleep end at 1, so the two counts must not be mixed up.
    const Case cases[] = {
        {"seated, stretches", 0, 0, 1, 0, {{0.0f, 0.3f}, {0.0f, 1.0f}}, 4, 15, 3, 0, 2},
        {"seated, looks up", 0, 0, 1, 0, {{0.3f, 0.6f}}, 6, 30, 1, 0, kSame},
        {"seated, yawns", 0, 0, 2, 0, {{0.6f, 1.0f}}, 7, 21, 3, 0, kSame},
        {"standing, sits and nods", 0, 0, 0, 0, {{0.0f, 0.5f}, {0.0f, 1.0f}}, 1, 39, 3, 0, 3},
        {"standing, sits and looks", 0, 0, 0, 0, {{0.5f, 1.0f}}, 3, 84, 1, 0, kSame},
        {"nodding, motion running", 1, 0, 0, 0, {}, 1, kSame, kSame, 0, kSame},
        {"nodding, one more loop", 1, 1, 0, kEnd, {}, 1, kSame, kSame, 0, kSame},
        {"nodding done", 1, 0, 0, kEnd, {}, 2, 41, kSame, 0, kSame},
        {"stretching done", 4, 0, 0, kEnd, {}, 5, 17, kSame, 0, kSame},
        {"stretching, one more loop", 4, 1, 0, kEnd, {}, 4, kSame, kSame, 0, kSame},
        {"last motion running", 5, 0, 0, 0, {}, 5, kSame, kSame, 0, kSame},
        {"last motion ended", 5, 0, 0, kEnd, {}, 8, kSame, kSame, 0, kSame},
        {"yawn ended", 7, 0, 0, kEnd, {}, 8, kSame, kSame, 0, kSame},
        {"done", 8, 0, 0, 0, {}, 8, kSame, kSame, 1, kSame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(AL_BehaviorSit, c.step, c.timerA);
        AL_SetMotionNow(task_, 590);
        SetPose(c.pose);
        MotionFlags(c.flags);
        // Puts the face at a known start, so that an expected eye of 1 or 3 was set by this call
        // and not by the row before.
        AL_FaceSetEye(task_, 0, -1);
        AL_FaceSetMouth(task_, -1, 0);
        B().request = 4;
        const unsigned seed = Seed(c.draws);
        ASSERT_NE(seed, 0u);
        const float u = PeekDraw(seed, static_cast<int>(c.draws.size()) - 1);
        EXPECT_EQ(AL_BehaviorSit(task_), c.result);
        EXPECT_EQ(B().step, c.nextStep);
        EXPECT_EQ(Row(), c.row == kSame ? 590 : c.row);
        if (c.eye != kSame) {
            EXPECT_EQ(W()->face.eye, c.eye);
        }
        if (c.timerBase != kSame) {
            // A draw of 0.5 adds 3 loops, so stretching gets 5 and nodding 6; the ranges are 2 to
            // 7 and 3 to 8.
            EXPECT_EQ(B().timerA, c.timerBase + static_cast<int>(u * 6.0f));
        }
        EXPECT_EQ(B().request, c.result == 1 ? 0 : 4);
    }
}

// Lying down beside a sleeping partner: one seen nearer than 30 with a world
// entity of kind 3 or 5, and a draw above 0.5 + 0.003 x personality value 2.
TEST_F(RestTest, SleepEntryLiesDownBesideAPartnerItSees) {
    Task* fruit = PutEntity(kAlwFruit, {10, 0, 0});
    Task* creature = Spawn({10, 0, 5});
    struct Case {
        const char* name;
        Task* seen;
        float distance;
        int p2;
        std::int16_t count, nearest;
        std::pair<float, float> draw;
        bool beside;
    };
    // Personality value 2 at 0 puts the limit at 0.5; at 100 it is 0.5 + 0.3 = 0.8, so the timid
    // row's draws of 0.51 to 0.8 fail where they would otherwise do.
    const Case cases[] = {
        {"near, the draw above", fruit, 29.9f, 0, 1, 0, {0.51f, 1.0f}, true},
        {"near, the draw at 0.5", fruit, 29.9f, 0, 1, 0, {0.0f, 0.5f}, false},
        {"a timid creature", fruit, 29.9f, 100, 1, 0, {0.51f, 0.8f}, false},
        {"at 30", fruit, 30.0f, 0, 1, 0, {0.51f, 1.0f}, false},
        {"another creature", creature, 10.0f, 0, 1, 0, {0.51f, 1.0f}, false},
        {"nothing seen", nullptr, 10.0f, 0, 0, -1, {0.51f, 1.0f}, false},
        // The nearest index is read from the memory list: one past its
        // entries finds nothing (and reads nothing outside them).
        {"nearest beyond the list", fruit, 10.0f, 0, 1, 40, {0.51f, 1.0f}, false},
        {"nearest beyond the count", fruit, 10.0f, 0, 1, 1, {0.51f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AL_SetBehavior(task_, AL_BehaviorSleepEntry, -1);
        VobiMemoryList& list = W()->memory[kMemoryCreatures];
        list.seen = c.seen ? 1 : 0;
        list.count = c.count;
        list.nearest = c.nearest;
        list.entries[0].task = c.seen;
        list.entries[0].distance = c.distance;
        // The second entry is as good a partner as the first. With a count of 1 and a nearest
        // index of 1, only the check against the count can turn it down.
        list.entries[1] = list.entries[0];
        SetPersonality(2, c.p2);
        ALW_EntryOf(task_)->target = nullptr;
        ASSERT_NE(SeedDraws({c.draw}), 0u);
        EXPECT_EQ(AL_BehaviorSleepEntry(task_), kBehaviorKeep);
        // The walk, the lying down and the sleep are queued together, so the creature falls asleep
        // after the first two are done. Without a partner the sleep alone takes the entry's place.
        if (c.beside) {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorWalkToPartner);
            EXPECT_EQ(B().slots[1], AL_BehaviorLieBeside);
            EXPECT_EQ(B().slots[2], AL_BehaviorSleep);
            EXPECT_EQ(B().count, 3u);
            EXPECT_EQ(ALW_EntryOf(task_)->target, ALW_EntryOf(fruit));
            EXPECT_EQ(ALW_EntryOf(task_)->partner, ALW_EntryOf(fruit));
        } else {
            EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSleep);
            EXPECT_EQ(B().count, 1u);
        }
    }
}

// Lying down beside the partner: the creature stops, stands and turns the
// partner's way by 0x400 a frame; done when it faces that way, at once
// without a partner, and after 120 frames at the latest.
TEST_F(RestTest, LyingDownBesideTurnsTheWayThePartnerFaces) {
    Task* partner = Spawn({3, 0, 0}, 0x3000);
    struct Case {
        const char* name;
        Task* target;
        int from;
        int frames; // the frames until done
    };
    // The frames are the angle divided by 0x400, rounded up, and at least one: 0x1000 takes 4, and
    // the single unit left over from 0x1001 takes a fifth. The way back is counted the same: 0xC00
    // takes 3.
    const Case cases[] = {
        {"no partner", nullptr, 0, 1},
        {"already facing its way", partner, 0x3000, 1},
        {"0x1000 to turn: four frames", partner, 0x2000, 4},
        {"0x1001 to turn: five frames", partner, 0x1FFF, 5},
        {"turning back 0xC00: three frames", partner, 0x3C00, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ALW_EntryOf(task_)->target = nullptr;
        if (c.target) {
            ASSERT_EQ(ALW_SetTarget(task_, c.target), 1);
        }
        Enter(AL_BehaviorLieBeside);
        task_->entity->rot.y = c.from;
        M()->velocity = {0.3f, -0.2f, 0.4f};
        int frames = 0, result = kBehaviorKeep;
        // The bound lies above the 120 frames the behaviour allows itself, so a turn that never
        // ends fails the count below and does not hang the test.
        while (result == kBehaviorKeep && frames < 200) {
            result = AL_BehaviorLieBeside(task_);
            ++frames;
        }
        EXPECT_EQ(result, kBehaviorDone);
        EXPECT_EQ(frames, c.frames);
        if (c.target) {
            // Only the low 16 bits make the angle, since a full turn is 0x10000 and the stored
            // value may lie outside that range.
            EXPECT_EQ(task_->entity->rot.y & 0xFFFF, 0x3000);
            EXPECT_EQ(M()->velocity.x, 0.0f);
            EXPECT_EQ(M()->velocity.z, 0.0f);
            EXPECT_EQ(Row(), 0);
        }
    }
    // A partner it can never face (turning half about each frame) ends the
    // lying down at 120 frames.
    ASSERT_EQ(ALW_SetTarget(task_, partner), 1);
    Enter(AL_BehaviorLieBeside);
    task_->entity->rot.y = 0xB000;
    int frames = 0;
    while (AL_BehaviorLieBeside(task_) == kBehaviorKeep && frames < 500) {
        // Puts the partner exactly half a turn away again after each frame, which undoes the
        // progress just made and leaves the frame limit as the only way out.
        partner->entity->rot.y = (task_->entity->rot.y + 0x8000) & 0xFFFF;
        ++frames;
    }
    // The call that returns done ends the loop before it is counted, hence the one added.
    EXPECT_EQ(frames + 1, kLieBesideFrames);
}

// Through the engine: a sleeping creature, its period update acting every
// frame, wakes rested and the queue moves on.
TEST_F(RestTest, ASleepingCreatureWakesRestedThroughTheEngine) {
    SetCond(8, 10000);
    SetCond(9, 0);
    // A cooldown above 0 keeps sitting from scoring, so it cannot compete for the creature during
    // the run.
    B().cooldowns[kSitCooldown] = 100000;
    AL_SetBehavior(task_, AL_BehaviorSleepEntry, -1);
    AL_BehaviorControl(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSleep);
    int frames = 0;
    while (AL_CurrentBehavior(task_) == AL_BehaviorSleep && frames < 2000) {
        // Makes the sleep update due again before each frame; otherwise it would act once and then
        // wait for a new period, and the frames would not be enough to see the creature rested.
        OncePending();
        Frame(task_);
        // The rig's motions loop: the waking one is made to stand at its end.
        if (Row() == 30) MotionFlags(kMotionCtrlHeld | kMotionCtrlEnd);
        ++frames;
    }
    // Tells a creature that woke from a loop that merely ran into its bound.
    EXPECT_LT(frames, 2000);
    EXPECT_TRUE(AL_IsRested(task_));
}

// Standing up and sitting down: over at once in the wanted pose, else the
// pose's transition motion blended in (40 frames, 35 from pose 3) and done
// on the frame its motion has ended.
TEST_F(RestTest, PostureChangesByPose) {
    struct Case {
        const char* name;
        VobiBehavior behavior;
        int step, pose;
        std::uint16_t flags;
        int result, nextStep, row, blendFrames; // blendFrames 0: no blend started
    };
    constexpr std::uint16_t kEnd = kMotionCtrlEnd;
    // Poses 2 and 3 share a motion in both directions, 38 up and 42 down, and differ only in the
    // blend. An end flag found at step 0 belongs to the motion before, so the change still has to
    // play; at step 1 the same flag finishes it.
    const Case cases[] = {
        {"standing: stand up is over", AL_BehaviorStandUp, 0, 0, 0, 1, 0, 590, 0},
        {"stand up from sitting", AL_BehaviorStandUp, 0, 1, 0, 0, 1, 48, 40},
        {"stand up from pose 2", AL_BehaviorStandUp, 0, 2, 0, 0, 1, 38, 40},
        {"stand up from pose 3", AL_BehaviorStandUp, 0, 3, 0, 0, 1, 38, 35},
        {"sitting: sit down is over", AL_BehaviorSitDown, 0, 1, 0, 1, 0, 590, 0},
        {"sit down from standing", AL_BehaviorSitDown, 0, 0, 0, 0, 1, 47, 40},
        {"sit down from pose 2", AL_BehaviorSitDown, 0, 2, 0, 0, 1, 42, 40},
        {"sit down from pose 3", AL_BehaviorSitDown, 0, 3, 0, 0, 1, 42, 35},
        {"an ended motion at the start is not the change's", AL_BehaviorStandUp, 0, 1, kEnd, 0, 1, 48, 40},
        {"transition running", AL_BehaviorStandUp, 1, 1, 0, 0, 1, 590, 0},
        {"transition ended", AL_BehaviorSitDown, 1, 0, kEnd, 1, 1, 590, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(c.behavior, c.step);
        AL_SetMotionNow(task_, 590);
        SetPose(c.pose);
        MotionFlags(c.flags);
        EXPECT_EQ(c.behavior(task_), c.result);
        EXPECT_EQ(B().step, c.nextStep);
        EXPECT_EQ(Row(), c.row);
        if (c.blendFrames > 0) {
            EXPECT_NE(W()->motion.flags & kMotionCtrlBlending, 0);
            // The step times the frames must make one whole blend: 40 frames at 0.025, or 35 at
            // 1/35.
            EXPECT_FLOAT_EQ(W()->motion.blendStep * static_cast<float>(c.blendFrames), 1.0f);
        }
    }
}

} // namespace al_rest_test
