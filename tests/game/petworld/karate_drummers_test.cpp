// The karate drummers: the manager and its four drummers, the idle loop, the
// drum roll with the back drummers' beats, and the wait for the next bout.
#include "src/petworld/stg_karate/al_karate_drummers.h"

#include "port/sound/se_manager.h"
#include "tests/game/petworld/karate_props_rig.h"

#include <cstring>

namespace {

// SetUp fills these entries anew for each test. The constant table only points at them, so it can
// be set up once and still show the values of the current test.
SeBankEntry g_drumEntries[8];
const SeBankTable g_drumTable = {8, {0, 0, 0}, g_drumEntries};

class KarateDrummersTest : public karatetest::KaratePropsTest {
  protected:
    // The sound record, with the table in slot 5, is in place before the manager is made, so the
    // drummers never run against another test's sound state. Two checks stop a test early if the
    // manager is missing or has fewer than four children.
    void SetUp() override {
        KaratePropsTest::SetUp();
        savedSe_ = SeState;
        for (int i = 0; i < 8; ++i) g_drumEntries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        se_ = new SeStateRecord{};
        SeState = se_;
        SeVoicesReset();
        SeState->tables[5] = &g_drumTable;
        manager_ = KarateDrummerMgrCreate();
        ASSERT_NE(manager_, nullptr);
        int n = 0;
        // Children are taken in list order, and the tests rely on that order for drummer numbers.
        // The bound keeps the loop inside drummer_.
        for (Task* c = manager_->firstChild; c && n < kKarateDrummers; c = c->next) drummer_[n++] = c;
        ASSERT_EQ(n, kKarateDrummers);
    }
    // The tasks go first, while the sound record still exists. SeState is put back before the
    // record is freed, so the global never points at freed memory.
    void TearDown() override {
        TaskDeleteAll();
        SeState = savedSe_;
        delete se_;
        KaratePropsTest::TearDown();
    }
    static void Run(Task* d, int frames = 1) {
        for (int n = 0; n < frames; ++n) KarateDrummerExec(d);
    }
    static int Step(Task* d) { return d->entity->action; }
    static KarateDrummerWork* W(Task* d) { return KarateDrummerWorkOf(d); }
    // Drummer d in step 4 of the roll at frame f.
    void InRoll(Task* d, float f) {
        d->entity->action = 4;
        W(d)->frame = f;
        W(d)->speed = 0.3f;
    }
    // A negative result means that no voice is held under this owner, which is how the beat test
    // reads silence.
    static int Voice(const void* owner) { return SeFindVoice(owner, kKarateDrumSound); }
    SeStateRecord* se_ = nullptr;
    SeStateRecord* savedSe_ = nullptr;
    Task* manager_ = nullptr;
    Task* drummer_[kKarateDrummers] = {};
};

TEST_F(KarateDrummersTest, TheManagerMakesFourDrummersAtTheirPlaces) {
    EXPECT_STREQ(manager_->name, "KarateDrummerMgrExec");
    const float places[kKarateDrummers][3] = {
        {-6.4f, 10.4f, 108.4f}, {6.4f, 10.4f, 108.4f}, {4.997f, 14.7822f, 94.5035f}, {-5.0043f, 14.7822f, 94.5035f}};
    // The first two drummers, at z 108.4, get mode 2 and the last two mode 1. The beat test relies
    // on the same split.
    const int kinds[kKarateDrummers] = {2, 2, 1, 1};
    for (int n = 0; n < kKarateDrummers; ++n) {
        SCOPED_TRACE(n);
        karatetest::ExpectVec(drummer_[n]->entity->pos, places[n][0], places[n][1], places[n][2], 0.0f);
        EXPECT_EQ(drummer_[n]->entity->command, n);
        EXPECT_EQ(drummer_[n]->entity->mode, kinds[n]);
        EXPECT_EQ(drummer_[n]->entity->rot.y, 0);
        EXPECT_NE(drummer_[n]->displayAfterSorted, nullptr);
    }
}

TEST_F(KarateDrummersTest, TheIdleLoopWrapsAtTenUntilThePlayerIsReady) {
    Task* d = drummer_[0];
    Run(d);
    ASSERT_EQ(Step(d), 1);
    EXPECT_FLOAT_EQ(W(d)->speed, 0.14f);
    EXPECT_FLOAT_EQ(W(d)->frame, 0.0f);
    struct Row {
        float before, after;
    } rows[] = {{9.8f, 9.94f}, {9.9f, 0.04f}, {3.0f, 3.14f}};
    // The wrap keeps the remainder: 9.9 + 0.14 = 10.04 becomes 0.04, not 0, while 9.8 + 0.14 =
    // 9.94 is still inside the loop.
    for (const Row& row : rows) {
        W(d)->frame = row.before;
        Run(d);
        EXPECT_NEAR(W(d)->frame, row.after, 1e-5f) << row.before;
        EXPECT_EQ(Step(d), 1);
    }
    for (int decision : {kKarateDecideConfirm, kKarateDecideFightStart}) {
        Decide(decision);
        Run(d);
        EXPECT_EQ(Step(d), 1) << decision;
    }
    Decide(kKarateDecideReady);
    Run(d);
    EXPECT_EQ(Step(d), 2);
    EXPECT_FLOAT_EQ(W(d)->speed, 0.3f);
    // The decision is withdrawn to show that step 2 finishes without it. From 9.6 the first run
    // reaches 9.9 and stays; the second passes 10 and starts step 3 at frame 0, with no remainder
    // carried over.
    Decide(kKarateDecideNone);
    W(d)->frame = 9.6f;
    Run(d);
    EXPECT_EQ(Step(d), 2);
    Run(d);
    EXPECT_EQ(Step(d), 3);
    EXPECT_FLOAT_EQ(W(d)->frame, 0.0f);
    EXPECT_EQ(W(d)->playing, 1); // the menu motion gave way to the drum roll
}

TEST_F(KarateDrummersTest, TheRollWaitsForTheSetUpAndStopsAtFortyNine) {
    Task* d = drummer_[1];
    d->entity->action = 3;
    W(d)->speed = 0.3f;
    State(kKarateStartOfPlay);
    Run(d);
    EXPECT_EQ(Step(d), 3);
    State(kKarateFightSetUp);
    Run(d);
    EXPECT_EQ(Step(d), 4);
    // 48.6 + 0.3 = 48.9 is still short of the end. The next step would give 49.2, so the frame is
    // held at exactly 49 and step 5 begins.
    InRoll(d, 48.6f);
    Run(d);
    EXPECT_EQ(Step(d), 4);
    EXPECT_NEAR(W(d)->frame, 48.9f, 1e-5f);
    Run(d);
    EXPECT_EQ(Step(d), 5);
    EXPECT_FLOAT_EQ(W(d)->frame, 49.0f);
    // Only the fade-out takes it back to the wait, from frame 0.
    Decide(kKarateDecideResultsDone);
    Run(d);
    EXPECT_EQ(Step(d), 5);
    Decide(kKarateDecideFadedOut);
    // An odd speed is planted so that the return to 0.3 shows up as the work of the fade-out.
    W(d)->speed = 0.7f;
    Run(d);
    EXPECT_EQ(Step(d), 3);
    EXPECT_FLOAT_EQ(W(d)->frame, 0.0f);
    EXPECT_FLOAT_EQ(W(d)->speed, 0.3f);
}

// The back drummers beat while 29 < f < 30 (under their own key) and while
// 31 < f < 32 (under the key plus one); the front drummers never do.
TEST_F(KarateDrummersTest, TheBackDrummersBeatInsideTheirTwoWindows) {
    struct Row {
        float before; // the frame before the step of 0.3
        bool first, second;
    } rows[] = {
        {28.6f, false, false}, {28.8f, true, false}, {29.6f, true, false}, {29.8f, false, false},
        {30.6f, false, false}, {30.8f, false, true}, {31.6f, false, true}, {31.8f, false, false},
    };
    // Each row adds 0.3 before the test of the window: 28.8 becomes 29.1 and beats, 29.8 becomes
    // 30.1 and does not. Voices are cleared per row, so a beat left from the row before can't be
    // found.
    for (int n = 0; n < kKarateDrummers; ++n) {
        Task* d = drummer_[n];
        const bool beats = n >= 2;
        const void* first = d;
        // This address serves only as a second lookup key and is not read through here.
        const void* second = reinterpret_cast<const char*>(d) + 1;
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "drummer " << n << " from " << row.before);
            SeVoicesReset();
            InRoll(d, row.before);
            Run(d);
            const int a = Voice(first), b = Voice(second);
            EXPECT_EQ(a >= 0, beats && row.first);
            EXPECT_EQ(b >= 0, beats && row.second);
            if (a >= 0) {
                EXPECT_EQ(SeState->voices[a].volume, 127);
            }
            if (b >= 0) {
                EXPECT_EQ(SeState->voices[b].volume, 127);
            }
        }
    }
}

} // namespace
