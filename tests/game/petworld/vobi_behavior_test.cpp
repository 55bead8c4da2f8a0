// The behaviour engine on the creature rig with fake behaviours: setting,
// appending and advancing the queue, frame limits, the results, reduced
// control, the interrupt table's order and the decision table.
#include "tests/game/petworld/creature_rig.h"

#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_memory.h"

#include <string>
#include <vector>

namespace vobi_behavior_test {

using creaturetest::CreatureRig;

// What the fake behaviours and checks did, in order.
std::vector<std::string> g_calls;
int g_result = 0; // what the fake behaviours return

int FakeA(Task*) {
    g_calls.push_back("A");
    return g_result;
}
int FakeB(Task*) {
    g_calls.push_back("B");
    return g_result;
}
// FakeC ignores g_result and keeps running, so a test can queue it behind A or B and see it stay
// current after they end.
int FakeC(Task*) {
    g_calls.push_back("C");
    return 0;
}

class BehaviorTest : public CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        g_calls.clear();
        g_result = 0;
        task_ = Spawn();
        ASSERT_NE(task_, nullptr);
    }
    VobiBehaviorBlock& B() { return Behavior(task_); }
    void Control(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            AL_BehaviorControl(task_);
    }
    Task* task_ = nullptr;
};

TEST_F(BehaviorTest, ACreatureStartsIdleAtHome) {
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    EXPECT_EQ(B().count, 1u);
    EXPECT_EQ(B().limits[0], -1);
    EXPECT_EQ(B().budget, kBehaviorBudget);
    EXPECT_EQ(B().homeRadius, 80.0f);
    for (std::uint32_t c : B().cooldowns)
        EXPECT_EQ(c, 0u);
}

TEST_F(BehaviorTest, SettingReplacesTheQueueAndResetsTheBehavioursState) {
    AL_SetBehavior(task_, FakeA, -1);
    AL_AddBehavior(task_, FakeB);
    B().step = 4;
    B().subStep = 2;
    B().timerA = B().timerB = 9;
    B().budget = 5;
    B().setWord = 1;
    AL_SetBehavior(task_, FakeC, 20);
    EXPECT_EQ(B().slots[0], FakeC);
    EXPECT_EQ(B().slots[1], nullptr) << "the appended behaviour is gone";
    // Previous is the behaviour that was current, FakeA, not the FakeB still waiting behind it.
    EXPECT_EQ(B().previous, FakeA);
    EXPECT_EQ(B().count, 1u);
    EXPECT_EQ(B().index, 0u);
    EXPECT_EQ(B().limits[0], 20);
    EXPECT_EQ(B().step, 0);
    EXPECT_EQ(B().subStep, 0);
    EXPECT_EQ(B().timerA, 0);
    EXPECT_EQ(B().timerB, 0);
    EXPECT_EQ(B().budget, kBehaviorBudget);
    EXPECT_EQ(B().setWord, 0u);
    // The same behaviour again still starts it afresh.
    B().step = 3;
    AL_SetBehavior(task_, FakeC, -1);
    EXPECT_EQ(B().step, 0);
    EXPECT_EQ(B().previous, FakeC);
}

TEST_F(BehaviorTest, SettingRestoresCollisionAndMovementAndEndsSideTasks) {
    VobiWork* work = Work(task_);
    // The creature starts with these things switched off or altered, so what the set gives back
    // can be seen: the two flags, shape 1's contact, the disabled shapes 0 and 2, and the two bits
    // of the head flags.
    work->flags &= ~(kVobiFlagCollide | kVobiFlagMove);
    CollisionInfo* c = work->head.colli;
    ASSERT_GE(c->shapeCount, 3);
    c->shapes[1].contact = 0x70;
    c->shapes[0].flags |= kShapeDisabled;
    c->shapes[2].flags |= kShapeDisabled;
    work->head.flags = 0;
    // One task serves as both side task and own field, and the set drops both pointers. It ends
    // the task by making TaskDelete its exec, so the task goes when it is next run and side can
    // still be read at the end of the test.
    Task* side = PutEntity(-1, {0, 0, 0});
    B().sideTasks[0] = side;
    work->ownField = side;
    AL_SetBehavior(task_, FakeA, -1);
    EXPECT_EQ(work->flags & (kVobiFlagCollide | kVobiFlagMove), kVobiFlagCollide | kVobiFlagMove);
    EXPECT_EQ(c->shapes[1].contact, 0x07);
    EXPECT_EQ(c->shapes[0].flags & kShapeDisabled, 0u);
    EXPECT_EQ(c->shapes[2].flags & kShapeDisabled, 0u);
    EXPECT_EQ(work->head.flags & 0x240, 0x240);
    EXPECT_EQ(B().sideTasks[0], nullptr);
    EXPECT_EQ(work->ownField, nullptr);
    EXPECT_EQ(side->exec, TaskDelete) << "the side task is ended";
}

// A new behaviour gives the face its default eye and mouth back; the same one
// set again keeps what it shows. Either way the blend ends and the head
// icon's pending request is dropped.
TEST_F(BehaviorTest, ANewBehaviourRestoresTheDefaultFaceAndEveryOneDropsTheIconRequest) {
    VobiWork* work = Work(task_);
    AL_SetBehavior(task_, FakeA, -1);
    // Eye and mouth are picked to differ from the defaults, so that kept and restored can be told
    // apart. Mind the arguments: the eye comes before its time, but the mouth's time comes before
    // the mouth.
    const auto shown = [&] {
        AL_FaceSetEye(task_, work->face.defaultEye == 3 ? 4 : 3, 60);
        AL_FaceSetMouth(task_, 60, work->face.defaultMouth == 2 ? 1 : 2);
        work->face.blend[0] = work->face.blend[1] = 0.5f;
        AL_IconSetEmotion(task_, 2, 120);
    };
    shown();
    const std::uint16_t eye = work->face.eye;
    const std::uint16_t mouth = work->face.mouth;
    AL_SetBehavior(task_, FakeA, -1);
    EXPECT_EQ(work->face.eye, eye) << "the same behaviour keeps the eye";
    EXPECT_EQ(work->face.mouth, mouth);
    EXPECT_EQ(work->face.blend[0], 0.0f);
    EXPECT_EQ(work->face.blend[1], 0.0f);
    EXPECT_EQ(work->icon.pending, -1);

    shown();
    AL_SetBehavior(task_, FakeB, -1);
    EXPECT_EQ(work->face.eye, work->face.defaultEye);
    EXPECT_EQ(work->face.eyeTime, -1);
    EXPECT_EQ(work->face.mouth, work->face.defaultMouth);
    EXPECT_EQ(work->face.mouthTime, -1);
    EXPECT_EQ(work->face.blend[0], 0.0f);
    EXPECT_EQ(work->icon.pending, -1);
}

TEST_F(BehaviorTest, TheQueueRunsInTheOrderAppendedThenFallsBackToIdle) {
    g_result = kBehaviorDone;
    AL_SetBehavior(task_, FakeA, -1);
    AL_AddBehavior(task_, FakeB);
    AL_AddBehavior(task_, FakeA);
    // Each done ends one slot, and the next behaviour first runs a frame later. The third done
    // moves the index to the empty fourth slot and sets idle in the same frame, which is why
    // previous is null and not FakeA.
    Control(3);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    // The previous behaviour is the empty slot after the last.
    EXPECT_EQ(B().previous, nullptr);
    EXPECT_EQ(B().count, 1u);
}

TEST_F(BehaviorTest, AppendingStopsAtFifteenQueued) {
    AL_SetBehavior(task_, FakeA, -1);
    for (int i = 1; i < 14; ++i)
        AL_AddBehavior(task_, FakeA);
    EXPECT_EQ(B().count, 14u);
    AL_AddBehavior(task_, FakeB);
    EXPECT_EQ(B().count, 15u);
    EXPECT_EQ(B().slots[14], FakeB);
    EXPECT_EQ(B().limits[14], -1);
    AL_AddBehavior(task_, FakeC);
    EXPECT_EQ(B().count, 15u) << "a queue of 15 stays";
    // The sixteenth slot stays empty, so moving on from the fifteenth behaviour meets a null slot,
    // and a null slot leads to idle.
    EXPECT_EQ(B().slots[15], nullptr);
    // All fifteen run, then idle.
    g_result = kBehaviorDone;
    Control(15);
    EXPECT_EQ(g_calls.size(), 15u);
    EXPECT_EQ(g_calls.back(), "B");
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
}

TEST_F(BehaviorTest, AFrameLimitEndsABehaviourOnItsLastFrame) {
    struct Row {
        int limit;
        int framesRun; // frames A ran before B started
    };
    const Row rows[] = {{1, 1}, {10, 10}, {-1, 30}};
    for (const Row& row : rows) {
        g_calls.clear();
        // g_result is 0 here, so A does not end by itself and the limit alone moves the queue.
        // With a limit of 10, A runs frames 1 to 10 and C the other 20.
        AL_SetBehavior(task_, FakeA, row.limit);
        AL_AddBehavior(task_, FakeC);
        Control(30);
        int a = 0;
        while (a < static_cast<int>(g_calls.size()) && g_calls[a] == "A")
            ++a;
        EXPECT_EQ(a, row.framesRun) << row.limit;
        if (row.limit > 0) {
            EXPECT_EQ(AL_CurrentBehavior(task_), FakeC) << row.limit;
        }
    }
}

TEST_F(BehaviorTest, TheResultsMoveTheQueue) {
    struct Row {
        int result;
        VobiBehavior after; // what is current after one frame
    };
    // Decide with no candidate sets the fallback (idle); done moves to B;
    // give up sets idle over B; keep stays.
    const Row rows[] = {{kBehaviorKeep, FakeA}, {kBehaviorDone, FakeB}, {kBehaviorDecide, AL_BehaviorIdle},
                        {kBehaviorGiveUp, AL_BehaviorIdle}};
    for (const Row& row : rows) {
        g_result = row.result;
        AL_SetBehavior(task_, FakeA, -1);
        AL_AddBehavior(task_, FakeB);
        Control();
        EXPECT_EQ(AL_CurrentBehavior(task_), row.after) << row.result;
    }
}

TEST_F(BehaviorTest, AnEmptySlotCountsAsDoneAndSwappingBackToItEndsAtOnce) {
    g_result = kBehaviorDone;
    AL_SetBehavior(task_, FakeA, -1);
    Control();
    ASSERT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    ASSERT_EQ(B().previous, nullptr);
    // Previous is null at this point, so the swap makes the empty slot current and idle the
    // previous one. The next frame treats the null as done and falls through to idle instead of
    // calling it.
    AL_SwapPrevBehavior(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), nullptr);
    EXPECT_EQ(B().previous, AL_BehaviorIdle);
    Control();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
}

TEST_F(BehaviorTest, SwappingReturnsToTheInterruptedBehaviour) {
    AL_SetBehavior(task_, FakeA, -1);
    AL_SetBehavior(task_, FakeB, -1);
    B().step = 5;
    B().scratch = 77;
    // A swap clears the state as a set does, so the interrupted behaviour starts again from its
    // first step; step and scratch are not kept for it.
    AL_SwapPrevBehavior(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), FakeA);
    EXPECT_EQ(B().previous, FakeB);
    EXPECT_EQ(B().step, 0);
    EXPECT_EQ(B().scratch, 0u);
}

TEST_F(BehaviorTest, ReducedControlNeitherDecidesNorCountsLimitsOrCooldowns) {
    Work(task_)->flags |= kVobiFlagReduced;
    g_result = kBehaviorDecide;
    // The limit is 3 and five frames are run, so a counted limit would have ended A after the
    // third.
    AL_SetBehavior(task_, FakeA, 3);
    B().cooldowns[4] = 10;
    Control(5);
    EXPECT_EQ(AL_CurrentBehavior(task_), FakeA) << "a behaviour asking to decide keeps running";
    EXPECT_EQ(g_calls.size(), 5u);
    EXPECT_EQ(B().limits[0], 3);
    EXPECT_EQ(B().cooldowns[4], 10u);
    // Done and give up still move the queue.
    g_result = kBehaviorDone;
    AL_AddBehavior(task_, FakeB);
    Control();
    EXPECT_EQ(AL_CurrentBehavior(task_), FakeB);
    g_result = kBehaviorGiveUp;
    Control();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
}

TEST_F(BehaviorTest, OrdinaryControlCountsCooldownsDownToZero) {
    AL_SetBehavior(task_, FakeC, -1);
    B().cooldowns[0] = 2;
    B().cooldowns[15] = 1;
    // Three frames against counters of 2 and 1 make each pass at least one frame at 0. They are
    // unsigned, so counting below 0 would turn a finished cooldown into a huge one.
    Control(3);
    EXPECT_EQ(B().cooldowns[0], 0u);
    EXPECT_EQ(B().cooldowns[15], 0u);
    Work(task_)->flags &= ~kVobiFlagBehave;
    B().cooldowns[0] = 2;
    Control(3);
    EXPECT_EQ(B().cooldowns[0], 2u) << "no control without its flag";
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(BehaviorTest, ARequestTurnsADecisionIntoIdleAndIsCleared) {
    int decided = 0;
    static int* counter;
    // The lambda below captures nothing, as a plain function pointer requires, and reaches the
    // count through a static pointer. That pointer is set anew on each run because decided is a
    // local.
    counter = &decided;
    AL_Decisions.everyone[0] = [](Task*, float*) { ++*counter; };
    g_result = kBehaviorDecide;
    AL_SetBehavior(task_, FakeA, -1);
    // The request is taken in place of the decision: no candidate is called, idle is set, and both
    // request fields are cleared. The same behaviour set again therefore reaches the decision
    // table on the next frame.
    B().request = 5;
    B().requestCompanion = 6;
    Control();
    EXPECT_EQ(decided, 0);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    EXPECT_EQ(B().request, 0);
    EXPECT_EQ(B().requestCompanion, 0);
    AL_SetBehavior(task_, FakeA, -1);
    Control();
    EXPECT_EQ(decided, 1);
}

TEST_F(BehaviorTest, SettingTellsAPartnerThatLinksBack) {
    Task* other = PutEntity(kAlwFruit, {5, 0, 0});
    ASSERT_EQ(ALW_LinkMutual(task_, other), 1);
    WorldEntity* partner = ALW_EntryOf(other);
    partner->linkBits = 0;
    AL_SetBehavior(task_, FakeA, -1);
    EXPECT_EQ(partner->linkBits, 3);
    // A partner that does not link back is left alone.
    ALW_EntryOf(task_)->partner = partner;
    // The link is now one-sided: the creature points at the partner, which points at nothing.
    partner->partner = nullptr;
    partner->linkBits = 0;
    AL_SetBehavior(task_, FakeB, -1);
    EXPECT_EQ(partner->linkBits, 0);
}

// --- The decision ---

struct Scored {
    const char* name;
    float score;
    VobiBehavior behavior;
};
Scored g_scores[4];

template <int N> void Candidate(Task* task, float* best) {
    g_calls.push_back(g_scores[N].name);
    // A candidate that beats the best so far sets its behaviour at once and raises the best for
    // those after it, so the last one to set wins. The strict comparison is what leaves a tie with
    // the earlier one.
    if (g_scores[N].score > *best) {
        AL_SetBehavior(task, g_scores[N].behavior, -1);
        *best = g_scores[N].score;
    }
}

TEST_F(BehaviorTest, TheBestCandidateWinsAndTiesKeepTheEarlier) {
    struct Row {
        float a, b, c;
        VobiBehavior winner;
    };
    int roams = 0;
    static int* roamCount;
    roamCount = &roams;
    AL_Decisions.fallback = [](Task*) {
        ++*roamCount;
        return 0;
    };
    // With 0.5, 0.7 and 0.6, a sets FakeA, b replaces it with FakeB, and c stays below 0.7. Scores
    // of 0.2 set nothing while 0.21 wins, so the best starts at 0.2 or just above.
    const Row rows[] = {
        {0.5f, 0.7f, 0.6f, FakeB},
        {0.7f, 0.7f, 0.1f, FakeA},                 // a tie keeps the earlier
        {0.2f, 0.2f, 0.2f, AL_Decisions.fallback}, // none above the floor: roam
        {0.21f, 0.0f, 0.0f, FakeA},
    };
    // The candidates sit in the first row, one further on and the last, so the decision has to
    // pass over empty rows and go on to the end.
    AL_Decisions.everyone[0] = Candidate<0>;
    AL_Decisions.everyone[5] = Candidate<1>;
    AL_Decisions.everyone[kVobiCandidateRows - 1] = Candidate<2>;
    for (const Row& row : rows) {
        g_calls.clear();
        g_scores[0] = {"a", row.a, FakeA};
        g_scores[1] = {"b", row.b, FakeB};
        g_scores[2] = {"c", row.c, FakeC};
        AL_SetBehavior(task_, FakeC, -1);
        AL_DecideBehavior(task_);
        EXPECT_EQ(AL_CurrentBehavior(task_), row.winner) << row.a << " " << row.b << " " << row.c;
        EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "c"}));
    }
}

TEST_F(BehaviorTest, AdultCandidatesRunOnlyForCreaturesThatAreNotChildren) {
    AL_Decisions.everyone[0] = Candidate<0>;
    AL_Decisions.adults[0] = Candidate<1>;
    // Scoring 0 keeps this one from winning, so a child, with the adult candidate left out, falls
    // back to idle.
    g_scores[0] = {"everyone", 0.0f, FakeA};
    g_scores[1] = {"adult", 0.9f, FakeB};
    struct Row {
        int type;
        bool adultRuns;
    };
    const Row rows[] = {{2, false}, {5, true}, {22, true}};
    for (const Row& row : rows) {
        g_calls.clear();
        Record(task_)->bytes[vobi::kType] = static_cast<std::uint8_t>(row.type);
        AL_DecideBehavior(task_);
        EXPECT_EQ(g_calls.size(), row.adultRuns ? 2u : 1u) << row.type;
        EXPECT_EQ(AL_CurrentBehavior(task_), row.adultRuns ? FakeB : AL_BehaviorIdle) << row.type;
    }
}

TEST_F(BehaviorTest, ADecisionLooksAroundFirstAndClearsTheRequests) {
    PutPlayer({0.0f, 0.0f, 10.0f});
    B().request = 3;
    AL_DecideBehavior(task_);
    EXPECT_EQ(B().request, 0);
    EXPECT_NE(AL_GetSeenPlayer(task_), nullptr) << "the memory was refilled";
}

// --- The interrupts ---

int g_fire = 0; // bit per check name index that fires

// Each bit gives its own function, logged under its name whether it fires or not, so the log shows
// which checks ran while g_fire decides which of them return 1.
template <int Bit> int Check(Task*) {
    static const char* const names[] = {"water", "o1", "o2", "o3", "held", "petting", "hit"};
    g_calls.push_back(names[Bit]);
    return (g_fire >> Bit) & 1;
}
int g_balloons = 0;
void CloseBalloon(Task*) { ++g_balloons; }

class InterruptTest : public BehaviorTest {
  protected:
    void SetUp() override {
        BehaviorTest::SetUp();
        g_fire = 0;
        g_balloons = 0;
        VobiInterruptTable& t = AL_Interrupts;
        // The fakes get their roles here: while FakeC is current no check runs, and while FakeB is
        // current the ordinary ones are skipped. The empty rows between the ordinary checks must
        // be passed over.
        t.unstoppable[0] = FakeC;
        t.water = Check<0>;
        t.quiet[1] = FakeB;
        t.ordinary[0] = Check<1>;
        t.ordinary[4] = Check<2>;
        t.ordinary[kVobiCheckRows - 1] = Check<3>;
        t.held = Check<4>;
        t.petting = Check<5>;
        t.hitByPlayer = Check<6>;
        t.closeBalloon = CloseBalloon;
        other_ = PutEntity(kAlwFruit, {5, 0, 0});
    }
    void Link() { ASSERT_EQ(ALW_LinkMutual(task_, other_), 1); }
    bool Linked() { return ALW_GetMutualPartner(task_) != nullptr; }
    Task* other_ = nullptr;
};

TEST_F(InterruptTest, TheChecksRunInTheirOrderAndFiringOnesClearTheLink) {
    using V = std::vector<std::string>;
    const V all = {"water", "o1", "o2", "o3", "held", "petting", "hit"};
    struct Row {
        const char* what;
        VobiBehavior current;
        int fire;
        V calls;
        bool linkCleared;
        int balloons;
    };
    // An ordinary check that fires does not stop the later ones: with o2 firing, o3 and the rest
    // still run. Water firing skips the ordinary checks, and held firing skips petting. Held alone
    // leaves the balloon open, but a hit beside it closes it, and closes it once.
    const Row rows[] = {
        {"none fires", FakeA, 0, all, false, 0},
        {"an ordinary check fires", FakeA, 1 << 2, all, true, 1},
        {"water skips the ordinary", FakeA, 1 << 0, {"water", "held", "petting", "hit"}, true, 1},
        {"quiet skips the ordinary", FakeB, 0, {"water", "held", "petting", "hit"}, false, 0},
        {"unstoppable runs nothing", FakeC, 0x7F, {}, false, 0},
        {"held skips petting, keeps the balloon", FakeA, 1 << 4, {"water", "o1", "o2", "o3", "held", "hit"}, true, 0},
        {"petting", FakeA, 1 << 5, all, true, 1},
        {"a hit alone", FakeA, 1 << 6, all, true, 1},
        {"held and hit close the balloon", FakeA, (1 << 4) | (1 << 6), {"water", "o1", "o2", "o3", "held", "hit"}, true,
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The link is made after the behaviour is set, and the log is emptied after both, so what
        // is checked below comes from the interrupts alone.
        AL_SetBehavior(task_, row.current, -1);
        Link();
        g_calls.clear();
        g_balloons = 0;
        g_fire = row.fire;
        AL_CheckInterrupts(task_);
        EXPECT_EQ(g_calls, row.calls);
        EXPECT_EQ(Linked(), !row.linkCleared);
        EXPECT_EQ(g_balloons, row.balloons);
        // Rows where nothing fires leave the link standing, so it is cleared here before the next
        // row links again.
        ALW_ClearLink(task_);
    }
}

TEST_F(InterruptTest, ControlChecksInterruptsBeforeTheBehaviour) {
    AL_SetBehavior(task_, FakeA, -1);
    g_calls.clear();
    Control();
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.front(), "water");
    EXPECT_EQ(g_calls.back(), "A");
}

// --- The plain behaviours and the scores ---

TEST_F(BehaviorTest, StandingStillStopsCollisionAndRecoveringGivesItBackAfter61Frames) {
    AL_SetBehavior(task_, AL_BehaviorStandStill, -1);
    Control(100);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorStandStill);
    EXPECT_EQ(Work(task_)->flags & kVobiFlagCollide, 0u);
    EXPECT_EQ(Work(task_)->motion.index, 0);
    AL_SetBehavior(task_, AL_BehaviorRecover, -1);
    // Setting a behaviour gives the collision flag back, so recovering has to take it off again
    // itself. It is still off after 60 frames, and the 61st goes to idle with the flag on.
    Control(60);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorRecover);
    EXPECT_EQ(Work(task_)->flags & kVobiFlagCollide, 0u);
    Control();
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorIdle);
    EXPECT_NE(Work(task_)->flags & kVobiFlagCollide, 0u);
}

TEST(BehaviorScores, ScoresAboveAThresholdRiseToOneAtTheTop) {
    struct Row {
        float v, t, score;
    };
    // The score is (v - t) / (10000 - t), and 0 at or below the threshold: 7500 over 5000 gives
    // 2500 / 5000 = 0.5, and 5001 gives 1 / 5000 = 0.0002.
    const Row on10000[] = {{0.0f, 0.0f, 0.0f},       {5000.0f, 5000.0f, 0.0f}, {5001.0f, 5000.0f, 0.0002f},
                           {7500.0f, 5000.0f, 0.5f}, {10000.0f, 0.0f, 1.0f},   {4999.0f, 5000.0f, 0.0f}};
    for (const Row& row : on10000)
        EXPECT_FLOAT_EQ(AL_ScoreAbove(row.v, row.t), row.score) << row.v << " " << row.t;
    const Row on200[] = {{0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 0.0f}, {150.0f, 100.0f, 0.5f},
                         {200.0f, 100.0f, 1.0f}, {99.0f, 100.0f, 0.0f}, {200.0f, 0.0f, 1.0f}};
    for (const Row& row : on200)
        EXPECT_FLOAT_EQ(AL_ScoreAbove200(row.v, row.t), row.score) << row.v << " " << row.t;
    // A fixed seed makes the jitter repeat from run to run. It may take at most 0.3 off a score of
    // 0.5 and must take something, so the result lies from 0.2 up to but not including 0.5.
    platform::crt::Srand(11);
    for (int i = 0; i < 200; ++i) {
        const float j = AL_JitterScore(0.5f);
        EXPECT_GE(j, 0.2f);
        EXPECT_LT(j, 0.5f);
    }
}

} // namespace vobi_behavior_test
