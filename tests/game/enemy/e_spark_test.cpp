// The enemy sparks: the burst's colours, lives and random spread worked by
// hand from the runtime's sequence, the result of a burst (and of one that
// runs out of memory), the falling step, time stop and the line batch.
#include "src/enemy/Spark/e_spark.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/world/land.h"
#include "tests/game/task_fixture.h"

#include <cstring>
#include <vector>

namespace e_spark_test {

class EnemySparks : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        platform::crt::Srand(1);
        TimeStopMask = 0;
        gravity_ = GravityDirection;
        GravityDirection = {0.0f, -1.0f, 0.0f};
    }
    void TearDown() override {
        TimeStopMask = 0;
        GravityDirection = gravity_;
        TaskTest::TearDown();
    }
    // The spark tasks in creation order.
    static std::vector<Task*> All() {
        std::vector<Task*> out;
        Task* head = TaskLevelHeads[3];
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec == SparkExecute) out.push_back(t);
        return out;
    }
    static EnemySpark* Of(Task* t) { return static_cast<EnemySpark*>(t->work4); }
    qzVector gravity_{};
};

TEST_F(EnemySparks, ColoursAndLivesCycleWithTheIndex) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, base = {0.0f, 0.0f, 0.0f};
    struct Row {
        const qzVector* base;
        int lives[4];
    };
    const Row rows[] = {{&base, {12, 15, 12, 18}}, {nullptr, {42, 45, 42, 48}}};
    for (const Row& r : rows) {
        TaskDeleteAll();
        CreateSparks(20, &at, r.base);
        const std::vector<Task*> sparks = All();
        ASSERT_EQ(sparks.size(), 20u);
        int a = 0, b = 0, c = 0;
        for (std::size_t i = 0; i < sparks.size(); ++i) {
            const EnemySpark* s = Of(sparks[i]);
            EXPECT_EQ(s->life, r.lives[i % 4]) << "spark " << i << (r.base ? " with a base" : " from rest");
            a += s->colour == 0xFFE03000u;
            b += s->colour == 0xFFFF6010u;
            c += s->colour == 0xFFA04030u;
            EXPECT_STREQ(sparks[i]->name, "SparkExecute");
            EXPECT_EQ(sparks[i]->display, SparkDisplay);
        }
        EXPECT_EQ(a, 10);
        EXPECT_EQ(b, 5);
        EXPECT_EQ(c, 5);
        EXPECT_EQ(Of(sparks[0])->colour, 0xFFE03000u);
        EXPECT_EQ(Of(sparks[1])->colour, 0xFFFF6010u);
        EXPECT_EQ(Of(sparks[3])->colour, 0xFFA04030u);
    }
}

// The first six values of the sequence from seed 1: 41, 18467, 6334, 26500,
// 19169, 15724.
TEST_F(EnemySparks, SpreadAndThrowFollowTheSequence) {
    const qzVector at = {100.0f, 50.0f, -20.0f}, base = {1.0f, 2.0f, 3.0f};
    CreateSparks(1, &at, &base);
    const EnemySpark* s = Of(All().at(0));
    EXPECT_FLOAT_EQ(s->position.x, 100.0f + (0.5f - 41 / 32768.0f) * 0.5f);
    EXPECT_FLOAT_EQ(s->position.y, 50.0f + (0.5f - 18467 / 32768.0f) * 0.5f);
    EXPECT_FLOAT_EQ(s->position.z, -20.0f + (0.5f - 6334 / 32768.0f) * 0.5f);
    EXPECT_FLOAT_EQ(s->velocity.x, 1.0f + (0.5f - 26500 / 32768.0f) * 1.5f);
    EXPECT_FLOAT_EQ(s->velocity.y, 2.0f + 19169 / 32768.0f * 0.5f);
    EXPECT_FLOAT_EQ(s->velocity.z, 3.0f + (0.5f - 15724 / 32768.0f) * 1.5f);

    TaskDeleteAll();
    platform::crt::Srand(1);
    CreateSparks(1, &at, nullptr);
    const EnemySpark* r = Of(All().at(0));
    EXPECT_FLOAT_EQ(r->velocity.x, (0.5f - 26500 / 32768.0f) * 2.6f);
    EXPECT_FLOAT_EQ(r->velocity.y, 19169 / 32768.0f * 1.7f);
    EXPECT_FLOAT_EQ(r->velocity.z, (0.5f - 15724 / 32768.0f) * 2.6f);
}

TEST_F(EnemySparks, ABurstReturnsItsCountLessOneModFour) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    const int rows[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {8, 3}, {20, 3}, {0, 3}};
    for (const auto& r : rows) {
        TaskDeleteAll();
        EXPECT_EQ(CreateSparks(r[0], &at, nullptr), r[1]) << "count " << r[0];
        EXPECT_EQ(static_cast<int>(All().size()), r[0]) << "count " << r[0];
    }
}

namespace {
int g_sparkRecordsLeft;
void* SparkRecordAlloc(std::size_t size, const char* file, int line) {
    if (file && std::strcmp(file, "e_spark") == 0 && g_sparkRecordsLeft-- <= 0) return nullptr;
    return GameAllocatorTable.alloc(size, file, line);
}
const AllocatorTable kSparkRecordTable = {SparkRecordAlloc, GameAllocatorTable.free, GameAllocatorTable.calloc,
                                          GameAllocatorTable.realloc};
} // namespace

// A burst that runs out of memory stops and returns 0, whatever (count - 1)
// mod 4 would have been; the sparks made before the failure stay and no
// spark is left without its record.
TEST_F(EnemySparks, ABurstThatRunsOutOfMemoryStopsAndReturnsZero) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    // {records to be had, sparks asked for}
    const int rows[][2] = {{0, 4}, {3, 4}, {4, 4}, {2, 7}, {7, 7}, {0, 5}, {5, 5}};
    for (const auto& r : rows) {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        g_sparkRecordsLeft = r[0];
        AllocatorInstall(&kSparkRecordTable);
        const int result = CreateSparks(r[1], &at, nullptr);
        AllocatorInstall();
        const bool enough = r[0] >= r[1];
        EXPECT_EQ(result, enough ? (r[1] - 1) % 4 : 0) << r[0] << " records for " << r[1];
        const std::vector<Task*> sparks = All();
        EXPECT_EQ(static_cast<int>(sparks.size()), enough ? r[1] : r[0]) << r[0] << " records";
        for (Task* t : sparks) EXPECT_NE(t->work4, nullptr);
    }
}

// A spark with a life of 12 moves 12 times and goes on the 13th run; each
// move adds the velocity, then 0.02 of the gravity direction to it.
TEST_F(EnemySparks, SparksFallAndEndAfterTheirLife) {
    const qzVector at = {0.0f, 0.0f, 0.0f}, base = {0.0f, 0.0f, 0.0f};
    CreateSparks(1, &at, &base);
    Task* t = All().at(0);
    EnemySpark* s = Of(t);
    ASSERT_EQ(s->life, 12);
    s->position = {1.0f, 2.0f, 3.0f};
    s->velocity = {0.5f, 1.0f, -0.25f};
    GravityDirection = {0.0f, -1.0f, 0.0f};
    t->exec(t);
    EXPECT_EQ(s->life, 11);
    EXPECT_FLOAT_EQ(s->position.x, 1.5f);
    EXPECT_FLOAT_EQ(s->position.y, 3.0f);
    EXPECT_FLOAT_EQ(s->position.z, 2.75f);
    EXPECT_FLOAT_EQ(s->velocity.y, 0.98f);
    GravityDirection = {1.0f, 0.0f, 0.0f}; // turned gravity pulls sideways
    t->exec(t);
    EXPECT_FLOAT_EQ(s->velocity.x, 0.52f);
    EXPECT_FLOAT_EQ(s->velocity.y, 0.98f);
    for (int i = 0; i < 10; ++i) t->exec(t);
    ASSERT_EQ(All().size(), 1u);
    EXPECT_EQ(s->life, 0);
    t->exec(t);
    EXPECT_TRUE(All().empty());
}

TEST_F(EnemySparks, TimeStopHoldsThemInTheAir) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    CreateSparks(1, &at, nullptr);
    Task* t = All().at(0);
    const EnemySpark before = *Of(t);
    TimeStopMask = 1;
    for (int i = 0; i < 100; ++i) t->exec(t);
    const EnemySpark* s = Of(t);
    EXPECT_EQ(s->life, before.life);
    EXPECT_EQ(s->position.y, before.position.y);
    EXPECT_EQ(s->velocity.y, before.velocity.y);
    TimeStopMask = 0;
    t->exec(t);
    EXPECT_EQ(s->life, before.life - 1);
}

// Line kind 5 of the batched drawing, in the spark's colour, from its
// position (the batch of that kind keeps one point a call).
TEST_F(EnemySparks, EachSparkGoesIntoTheLineBatchOfItsColour) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    CreateSparks(2, &at, nullptr);
    const std::vector<Task*> sparks = All();
    for (Task* t : sparks) t->display(t);
    int batches = 0;
    for (int n = 0; n < kLineBatches; ++n) {
        if (!LineBatchTasks[n]) continue;
        ++batches;
        const LineBatch& b = LineBatches[n];
        EXPECT_EQ(b.kind, 5);
        const EnemySpark* s = Of(sparks[b.colour == 0xFFE03000u ? 0 : 1]);
        EXPECT_EQ(b.colour, s->colour);
        ASSERT_GE(b.count, 1);
        EXPECT_EQ(b.points[0].x, s->position.x);
    }
    EXPECT_EQ(batches, 2);
}

} // namespace e_spark_test
