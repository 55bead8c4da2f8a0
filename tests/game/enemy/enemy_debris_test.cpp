// The pieces and sparks of a destroyed enemy: what a burst throws out (with
// the runtime's random sequence from seed 1: 41, 18467, 6334, 26500, 19169,
// 15724, 11478, 29358, 26962, 24464, 5705, ...), how long each flies and
// fades, how a time stop holds them, and a piece's bounce on the ground.
#include "src/enemy/enemy_debris.h"

#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/loading_jobs.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "tests/game/land_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>

namespace enemy_debris_test {

qzObject g_debrisNodes[2];
// The null marks the end. A burst makes one piece per entry before it, in this order.
const qzObject* const kDebrisNodes[] = {&g_debrisNodes[0], &g_debrisNodes[1], nullptr};
// An address that is only compared and never read through, to show that the pieces carry the list
// they were given.
qzTexList* const kDebrisTexList = reinterpret_cast<qzTexList*>(0x1000);

// Fixture with land under it for the bounce test. TimeStopMask and TwoPlayerMode steer both the
// burst and the flight, so they are zeroed before and after each test.
class EnemyDebrisTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        TimeStopMask = 0;
        TwoPlayerMode = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        TimeStopMask = 0;
        TwoPlayerMode = 0;
        LandFixture::TearDown();
    }
    // The level-3 "exec" tasks in creation order.
    static std::vector<Task*> Pieces() {
        std::vector<Task*> out;
        Task* head = TaskLevelHeads[3];
        // Walks the ring once. Since a burst makes its pieces before its sparks, the pieces come
        // first in the result: with two nodes, index 2 is spark 0.
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->name && std::strcmp(t->name, "exec") == 0 && t->exec != TaskDelete) out.push_back(t);
        return out;
    }
    static EnemyDebrisPiece* Rec(Task* t) { return static_cast<EnemyDebrisPiece*>(t->work4); }
    // One piece (or spark) made by hand, flying from (0, 50, 0).
    static Task* Make(TaskFunc exec, std::uint8_t state, qzVector velocity = {0.5f, 1.0f, -0.25f}) {
        Task* t = TaskCreate(3, exec, "exec");
        // The record comes back zeroed, so timer, phase and rotation start at 0 and a test sets
        // just what it needs.
        auto* p = static_cast<EnemyDebrisPiece*>(MemCallocTagged(1, sizeof(EnemyDebrisPiece), "test", __LINE__));
        t->work4 = p;
        p->state = state;
        p->position = {0.0f, 50.0f, 0.0f};
        p->velocity = velocity;
        p->spin[0] = 100;
        p->spin[1] = -200;
        p->spin[2] = 300;
        return t;
    }
    static EntityData Entity() {
        EntityData e{};
        e.pos = {10.0f, 20.0f, 30.0f};
        e.rot = {0x100, 0x2000, -0x300};
        return e;
    }
};

TEST_F(EnemyDebrisTest, ABurstThrowsOnePiecePerNodeThenItsSparks) {
    // Seeded directly before the burst, because the expected numbers below depend on the exact
    // place of each draw in the sequence.
    platform::crt::Srand(1);
    const EntityData e = Entity();
    EnemyDebrisBurst(&e, kDebrisNodes, kDebrisTexList);
    const std::vector<Task*> all = Pieces();
    ASSERT_EQ(all.size(), 2u + 64u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const EnemyDebrisPiece* p = Rec(all[i]);
        EXPECT_EQ(all[i]->exec, EnemyDebrisPieceExec);
        EXPECT_EQ(p->model, &g_debrisNodes[i]);
        EXPECT_EQ(p->texList, kDebrisTexList);
        // The phase starts at the piece's index, which spreads the ground checks of neighbouring
        // pieces over different frames.
        EXPECT_EQ(p->phase, i);
        EXPECT_EQ(p->state, kDebrisFlying);
        EXPECT_EQ(p->timer, 0);
        EXPECT_FLOAT_EQ(p->position.z, 30.0f);
        EXPECT_EQ(p->rotation[0], 0x100);
        EXPECT_EQ(p->rotation[1], 0x2000);
        EXPECT_EQ(p->rotation[2], -0x300);
    }
    // Piece 0: r = 41, 18467, 6334 for the velocity, 26500, 19169, 15724 for the spin.
    const EnemyDebrisPiece* p = Rec(all[0]);
    // Sideways speeds lie between -1 and 1, here 2 x (0.00125 - 0.5) = -0.9975. The upward speed
    // has 0.9 added to a value that is never negative, here 2 x 0.5636 + 0.9 = 2.027, so a piece
    // starts by rising.
    EXPECT_FLOAT_EQ(p->velocity.x, 2.0f * (41.0f / 32768.0f - 0.5f));
    EXPECT_FLOAT_EQ(p->velocity.y, 2.0f * (18467.0f / 32768.0f) + 0.9f);
    EXPECT_FLOAT_EQ(p->velocity.z, 2.0f * (6334.0f / 32768.0f - 0.5f));
    EXPECT_EQ(p->spin[0], -1123); // (0.5 - 0.8087) x 20 x 182.04 = -1123.99, truncated
    // (0.5 - 0.58499) x 20 x 182.04 = -309.4. The factor 182.04 is 65536 / 360 and turns degrees
    // into the angle units of the rotation, so a piece turns at most 10 degrees a run either way.
    EXPECT_EQ(p->spin[1], -309);
    EXPECT_EQ(p->spin[2], 73);
    // Piece 1 takes the next six (11478 .. 28145); spark 0 starts at 23281.
    const EnemyDebrisPiece* s = Rec(all[2]);
    EXPECT_EQ(all[2]->exec, EnemySparkExec);
    EXPECT_EQ(s->texList, nullptr);
    EXPECT_EQ(s->phase, 0);
    // Index 13 is spark 11 after the two pieces; its phase is 11 modulo 10, as the phase runs from
    // 0 to 9.
    EXPECT_EQ(Rec(all[13])->phase, 1) << "spark 11 of the burst";
    // Sparks spread wider than pieces, from -1.5 to 1.5 sideways: 3 x (0.7105 - 0.5) = 0.631.
    // Adding or moving a random draw anywhere before this point shifts all the values checked
    // here.
    EXPECT_FLOAT_EQ(s->velocity.x, 3.0f * (23281.0f / 32768.0f - 0.5f));
    EXPECT_FLOAT_EQ(s->velocity.y, 3.0f * (16827.0f / 32768.0f) + 0.1f);
    EXPECT_FLOAT_EQ(s->velocity.z, 3.0f * (9961.0f / 32768.0f - 0.5f));
    // 491 chose the model; the spin takes 2995, 11942, 4827: (r + 1) x 50 x 182.04.
    EXPECT_EQ(s->spin[0], 9934); // (0.0914 + 1) x 50 x 182.04 = 9934.17, truncated
    EXPECT_EQ(s->spin[1], 12419);
    EXPECT_EQ(s->spin[2], 10443);
}

TEST_F(EnemyDebrisTest, TwoPlayerPlayThrowsSixteenSparksAndATimeStopMarksThemAll) {
    TwoPlayerMode = 1;
    // The stop has to be on before the burst, as the state is chosen when a piece is made.
    TimeStopMask = 2;
    const EntityData e = Entity();
    EnemyDebrisBurst(&e, kDebrisNodes, nullptr);
    const std::vector<Task*> all = Pieces();
    ASSERT_EQ(all.size(), 2u + 16u);
    for (Task* t : all) EXPECT_EQ(Rec(t)->state, kDebrisFlyingInStop);
}

TEST_F(EnemyDebrisTest, TheTreeNodesDepthFirstUpToTheLimitThenANull) {
    // a has the child b, b the sibling c; a's sibling is d (in the low
    // arena: the links are 32-bit).
    auto* tree = static_cast<qzObject*>(platform::LowCalloc(4, sizeof(qzObject)));
    ASSERT_NE(tree, nullptr);
    qzObject &a = tree[0], &b = tree[1], &c = tree[2], &d = tree[3];
    a.child = &b;
    b.sibling = &c;
    a.sibling = &d;
    struct Row {
        const qzObject* tree;
        int max;
        std::vector<const qzObject*> nodes;
    } rows[] = {
        {&a, 8, {&a, &b, &c, &d}}, {&a, 4, {&a, &b, &c, &d}}, {&a, 3, {&a, &b, &c}},
        {&a, 1, {&a}},             {&b, 8, {&b, &c}},         {nullptr, 8, {}},
    };
    // The limit of 4 is an exact fit and 3 cuts off d. Starting at a, its sibling d is taken
    // along; starting at b, the walk does not climb back to a or d.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.max);
        // One slot more than the largest limit, for the closing null that is written even when the
        // limit is reached.
        const qzObject* out[9];
        // Filled with a pointer that is not null, so the closing null has to be written by the
        // call.
        for (const qzObject*& o : out) o = &a;
        ASSERT_EQ(EnemyDebrisNodes(row.tree, out, row.max), static_cast<int>(row.nodes.size()));
        for (std::size_t i = 0; i < row.nodes.size(); ++i) EXPECT_EQ(out[i], row.nodes[i]) << i;
        EXPECT_EQ(out[row.nodes.size()], nullptr) << "the list ends with a null";
    }
    platform::LowFree(tree);
}

TEST_F(EnemyDebrisTest, NoListNoPiecesAndNoSparks) {
    const EntityData e = Entity();
    // A null list turns off the sparks as well, which is how a death without pieces leaves nothing
    // flying.
    EnemyDebrisBurst(&e, nullptr, nullptr);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(EnemyDebrisTest, APieceFliesOneHundredTwentyRunsThenFadesForTwentyFive) {
    Task* t = Make(EnemyDebrisPieceExec, kDebrisFlying);
    EnemyDebrisPiece* p = Rec(t);
    for (int run = 1; run <= 120; ++run) EnemyDebrisPieceExec(t);
    EXPECT_EQ(p->state, kDebrisFlying);
    EXPECT_EQ(p->timer, 120);
    EnemyDebrisPieceExec(t); // run 121 finds 120 and starts the fade
    EXPECT_EQ(p->state, kDebrisFading);
    EXPECT_EQ(p->timer, 255);
    // The fade takes 10 from the timer on each of these 25 runs: 255 - 250 = 5.
    for (int run = 122; run <= 146; ++run) EnemyDebrisPieceExec(t);
    EXPECT_EQ(p->timer, 5);
    EXPECT_EQ(t->exec, EnemyDebrisPieceExec);
    const qzVector before = p->position;
    EnemyDebrisPieceExec(t); // run 147: nothing above 9 is left
    EXPECT_EQ(t->exec, TaskDelete);
    EXPECT_FLOAT_EQ(p->position.y, before.y) << "the last run does not move it";
}

TEST_F(EnemyDebrisTest, ASparkVanishesOnItsHundredTwentiethRun) {
    Task* t = Make(EnemySparkExec, kDebrisFlying);
    EnemyDebrisPiece* p = Rec(t);
    EnemySparkExec(t);
    // The fall of 0.09 is taken from the speed before the spark moves, so the first step is 0.91
    // and not 1.0.
    EXPECT_FLOAT_EQ(p->velocity.y, 1.0f - 0.09f);
    EXPECT_FLOAT_EQ(p->position.y, 50.0f + 0.91f);
    EXPECT_FLOAT_EQ(p->position.x, 0.5f);
    EXPECT_EQ(p->rotation[1], -200);
    // A spark has no fade: it is still flying after 119 runs and deletes itself on the next.
    for (int run = 2; run <= 119; ++run) EnemySparkExec(t);
    EXPECT_EQ(t->exec, EnemySparkExec);
    EnemySparkExec(t);
    EXPECT_EQ(t->exec, TaskDelete);
}

TEST_F(EnemyDebrisTest, ATimeStopHoldsWhatWasMadeBeforeItAndNotWhatWasMadeDuringIt) {
    struct Row {
        const char* what;
        TaskFunc exec;
        std::uint8_t state;
        std::int16_t timer;
        bool moves;
    } rows[] = {
        {"flying piece", EnemyDebrisPieceExec, kDebrisFlying, 0, false},
        {"piece made in the stop", EnemyDebrisPieceExec, kDebrisFlyingInStop, 0, true},
        {"fading piece", EnemyDebrisPieceExec, kDebrisFading, 200, false},
        {"fading piece made in the stop", EnemyDebrisPieceExec, kDebrisFadingInStop, 200, true},
        {"flying spark", EnemySparkExec, kDebrisFlying, 0, false},
        {"spark made in the stop", EnemySparkExec, kDebrisFlyingInStop, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* t = Make(row.exec, row.state);
        // Fading rows start at 200, far enough above 9 that two runs do not end the piece.
        Rec(t)->timer = row.timer;
        TimeStopMask = 1;
        row.exec(t);
        // A held piece must keep both its place and its timer, or the stop would eat into its
        // lifetime.
        EXPECT_EQ(Rec(t)->position.y != 50.0f, row.moves);
        EXPECT_EQ(Rec(t)->timer != row.timer, row.moves);
        TimeStopMask = 0;
        row.exec(t);
        EXPECT_NE(Rec(t)->position.y, 50.0f) << "moves again once the stop is over";
        TaskDeleteAll();
    }
}

// In either fading state a spark is neither moved nor deleted, unlike a piece, which goes on
// flying as it fades.
TEST_F(EnemyDebrisTest, AFadingSparkStandsStill) {
    for (std::uint8_t state : {kDebrisFading, kDebrisFadingInStop}) {
        Task* t = Make(EnemySparkExec, state);
        EnemySparkExec(t);
        EXPECT_FLOAT_EQ(Rec(t)->position.y, 50.0f);
        EXPECT_EQ(t->exec, EnemySparkExec);
    }
}

TEST_F(EnemyDebrisTest, AFallingPieceBouncesOffTheGroundOnItsTenthFrame) {
    // The ground lies at height 0, so the heights in the rows are also the distances to it.
    Table({{Object({landtest::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f)}), 0x1}});
    Refresh();
    struct Row {
        const char* what;
        std::uint8_t phase;
        float y, vy;
        float vyAfter;
    } rows[] = {
        {"within 1.0 on the tenth frame", 9, 0.5f, -0.5f, (-0.5f - 0.06f) * -0.8f},
        {"not the tenth frame", 8, 0.5f, -0.5f, -0.56f},
        {"exactly 1.0 above", 9, 1.0f, -0.5f, -0.56f},
        {"just under 1.0 above", 9, 0.99f, -0.5f, (-0.5f - 0.06f) * -0.8f},
        {"just below the ground", 9, -0.5f, -0.5f, (-0.5f - 0.06f) * -0.8f},
        {"rising", 9, 0.5f, 0.1f, 0.1f - 0.06f},
    };
    // In the first row the speed falls by 0.06 to -0.56 and is turned into -0.56 x -0.8 = 0.448,
    // and the piece ends at 0.5 + 0.448 = 0.948. The distance is judged before the move and must
    // be below 1.0. The rising piece keeps 0.04, still upward, and does not bounce.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Task* t = Make(EnemyDebrisPieceExec, kDebrisFlying, {0.0f, row.vy, 0.0f});
        EnemyDebrisPiece* p = Rec(t);
        p->position = {0.0f, row.y, 0.0f};
        p->phase = row.phase;
        EnemyDebrisPieceExec(t);
        EXPECT_FLOAT_EQ(p->velocity.y, row.vyAfter);
        EXPECT_FLOAT_EQ(p->position.y, row.y + row.vyAfter);
        // The phase wraps from 9 to 0, and the ground is looked at on that frame alone.
        EXPECT_EQ(p->phase, row.phase == 9 ? 0 : row.phase + 1);
        TaskDeleteAll();
    }
}

// The sparks take the two fragment models the data library exports.
class EnemySparkModelTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        // Saved before it is replaced, since the base directory is global and later tests rely on
        // it.
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/dll/win32/data_dll.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    }
    void TearDown() override {
        // The sparks point at models inside the library, so they go before it is unloaded.
        TaskDeleteAll();
        DataLibraryUnload();
        LoadingMode = 1;
        platform::fs::SetBaseDirectory(savedBase_);
        TaskTest::TearDown();
    }
    // Destroyed with the fixture object, after TearDown() has already pointed the base directory
    // elsewhere.
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(EnemySparkModelTest, EachSparkIsOneOfTheTwoFragmentsAndBothAreUsed) {
    ASSERT_EQ(DataLibraryLoad(), 1);
    const void* a = DataLibGetSymbol(EnemySparkModelNames[0]);
    const void* b = DataLibGetSymbol(EnemySparkModelNames[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const qzVector at{0.0f, 0.0f, 0.0f};
    const qzAngle3 rotation{0, 0, 0};
    EnemySparkBurst(64, &rotation, &at);
    int first = 0, second = 0;
    Task* head = TaskLevelHeads[3];
    for (Task* t = head; t; t = t->next == head ? nullptr : t->next) {
        // Nothing but this burst has made tasks on level 3, so each one can be read as a spark
        // without checking its name.
        const auto* p = static_cast<const EnemyDebrisPiece*>(t->work4);
        first += p->model == a;
        second += p->model == b;
    }
    // Each comparison adds 1 when it holds. The sum is 64 only if no spark has a null or foreign
    // model.
    EXPECT_EQ(first + second, 64);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
}

} // namespace enemy_debris_test
