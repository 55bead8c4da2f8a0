// Ground doodles: the strokes' alphas, a stroke only at each 580-frame check
// while a crayon field touches the doodle, its collision ending with the
// third stroke or at 1,800 frames, the live count and its limit, and the
// picture the creature's learning chooses.
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "graphics/draw/qz_immediate.h"
#include "src/petworld/al_toy/alo_rakugaki.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/world/pet_field.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Doodle, EachStrokeDeepensItsAlpha) {
    // The index is the number of strokes: a doodle with none is fully transparent, and the third
    // makes it opaque.
    const int alphas[4] = {0, 63, 175, 255};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(AL_DoodleStrokeAlpha(n), alphas[n]) << n;
}

// Sets up the collision lists around each test, so that a doodle and a crayon field can meet
// without the game's own frame loop.
class DoodleTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        CollisionListsInit();
    }
    // Undoes SetUp in reverse, emptying the lists of task pointers while the base fixture still
    // stands.
    void TearDown() override {
        CollisionListsReset();
        TaskTest::TearDown();
    }
    // One frame: the doodle's exec, then the collision pass with the crayon.
    void Frame(Task* doodle, Task* crayon) {
        // The exec comes before the pass, so a touch found in one frame is seen by the doodle in
        // the next. Swapping the two would let the check in frame 1 find a touch and shift the
        // strokes the tests expect.
        doodle->exec(doodle);
        // The doodle enters the lists from its own exec; the crayon's exec is not run here, so it
        // has to be added by hand.
        if (crayon) CollisionListAdd(crayon);
        CollisionPass();
    }
    // Compares pointers in list 5 up to its count, which shows whether the doodle's exec still
    // enters it for collision.
    bool Listed(const Task* task) const {
        for (int i = 0; i < CollisionLists.counts[5]; ++i)
            if (CollisionLists.tasks[5][i] == task) return true;
        return false;
    }
};

TEST_F(DoodleTest, ACrayonAddsAStrokeAtEachCheckAndTheThirdEndsItsCollision) {
    const qzVector at = {5.0f, 0.0f, 5.0f};
    Task* doodle = ALO_CreateDoodle(&at, 4, 0x1000);
    ASSERT_NE(doodle, nullptr);
    EXPECT_EQ(doodle->entity->index, 4);
    EXPECT_EQ(doodle->entity->rot.y, 0x1000);
    Task* crayon = AL_CreateField(kCrayonAttribute, &at, 2.0f, 0);
    ASSERT_NE(crayon, nullptr);
    // The checks fall on the frames whose count before counting is 0, 580,
    // 1160 and 1740; the first finds no touch yet (no pass has run).
    for (int frame = 1; frame <= 1750; ++frame) {
        Frame(doodle, crayon);
        // The frame number is one more than the count before counting, so the check at count 580
        // falls in frame 581 and the stroke shows for frames above 580.
        const int strokes = frame > 1740 ? 3 : frame > 1160 ? 2 : frame > 580 ? 1 : 0;
        ASSERT_EQ(doodle->entity->action, strokes) << frame;
    }
    // An exec without a pass after it, so the list shows what the doodle itself did.
    doodle->exec(doodle);
    EXPECT_FALSE(Listed(doodle)) << "three strokes: it no longer collides";
    EXPECT_EQ(AL_DoodleStrokeAlpha(doodle->entity->action), 255);
    TaskDelete(crayon);
    TaskDelete(doodle);
}

TEST_F(DoodleTest, WithoutTheCrayonItKeepsItsStrokesAndStopsCollidingAt1800) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    Task* doodle = ALO_CreateDoodle(&at, 2, 0);
    Task* crayon = AL_CreateField(kCrayonAttribute, &at, 2.0f, 0);
    // 600 frames take in the checks of frames 1 and 581; the first is too early for a touch, which
    // leaves one stroke.
    for (int frame = 1; frame <= 600; ++frame) Frame(doodle, crayon);
    ASSERT_EQ(doodle->entity->action, 1);
    TaskDelete(crayon);
    // The checks of frames 1161 and 1741 fall in this stretch and must add nothing without a
    // field.
    for (int frame = 601; frame <= 1798; ++frame) Frame(doodle, nullptr);
    EXPECT_EQ(doodle->entity->action, 1) << "the field gone, it stays at one stroke";
    // Emptied so that the doodle can be found only if the next exec enters it.
    CollisionListsReset();
    doodle->exec(doodle); // frame 1799: the counter reaches 1799
    EXPECT_TRUE(Listed(doodle));
    CollisionListsReset();
    // With one stroke drawn, it is the count of 1,800 that ends the collision here, not the third
    // stroke.
    doodle->exec(doodle); // frame 1800
    EXPECT_FALSE(Listed(doodle));
    TaskDelete(doodle);
}

TEST_F(DoodleTest, TheLiveCountRisesAndFallsAndLimitsNewDoodles) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    // Counts are compared with this starting value, so doodles already live do not upset the test.
    const int start = AL_DoodleCount();
    Task* a = ALO_CreateDoodle(&at, 0, 0);
    Task* b = ALO_CreateDoodle(&at, 15, 0);
    EXPECT_EQ(AL_DoodleCount(), start + 2);
    TaskDelete(a);
    EXPECT_EQ(AL_DoodleCount(), start + 1);
    TaskDelete(b);
    EXPECT_EQ(AL_DoodleCount(), start);
    // The loop below ends only because each creation raises the live count, stopping one short of
    // kDoodleMax.
    std::vector<Task*> many;
    while (AL_DoodleCount() < kDoodleMax - 1) many.push_back(ALO_CreateDoodle(&at, 1, 0));
    EXPECT_TRUE(AL_DoodleRoomForMore()) << "99 live";
    many.push_back(ALO_CreateDoodle(&at, 1, 0));
    EXPECT_FALSE(AL_DoodleRoomForMore()) << "100 live";
    for (Task* t : many) TaskDelete(t);
    EXPECT_EQ(AL_DoodleCount(), start);
}

// The square: 4 x 4 lying 0.1 above the doodle, the whole picture across it,
// white with the strokes' alpha.
TEST(Doodle, TheSquareIsWhiteWithTheStrokesAlpha) {
    // The alpha is the top byte above a white RGB: 63 is 0x3F, 175 is 0xAF and 255 is 0xFF.
    const std::uint32_t alphas[4] = {0x00FFFFFFu, 0x3FFFFFFFu, 0xAFFFFFFFu, 0xFFFFFFFFu};
    for (int strokes = 0; strokes < 4; ++strokes) {
        qzScreenVertexTex v[4];
        AL_DoodleQuad(strokes, v);
        // Columns are x, z, u and v. The picture coordinates follow the position as (x + 2) / 4
        // and (z + 2) / 4, so -2 gives 0 and 2 gives 1.
        const float corners[4][4] = {{-2, -2, 0, 0}, {-2, 2, 0, 1}, {2, -2, 1, 0}, {2, 2, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << strokes << " strokes, vertex " << i);
            EXPECT_FLOAT_EQ(v[i].x, corners[i][0]);
            EXPECT_FLOAT_EQ(v[i].y, 0.1f);
            EXPECT_FLOAT_EQ(v[i].z, corners[i][1]);
            EXPECT_FLOAT_EQ(v[i].u, corners[i][2]);
            EXPECT_FLOAT_EQ(v[i].v, corners[i][3]);
            EXPECT_EQ(v[i].colour, alphas[strokes]);
        }
    }
}

TEST(DoodleKind, LearnedPicturesAreCappedAndChosenElseTheTypesOwn) {
    platform::crt::Srand(8);
    VobiRecord record{};
    const int progress[6] = {49, 50, 0, 200, 12, 51};
    // The six progress bytes lie 6 apart from byte 364, and the entry's index is also the picture
    // it stands for.
    for (int j = 0; j < 6; ++j) record.bytes[364 + 6 * j] = static_cast<std::uint8_t>(progress[j]);
    // Type 9 falls back to picture 7, which lies outside entries 0 to 5 and so cannot be mistaken
    // for a learned one.
    record.bytes[vobi::kType] = 9;
    std::set<int> kinds;
    int fallbacks = 0;
    for (int i = 0; i < 400; ++i) {
        const int kind = AL_DoodlePickKind(&record);
        kinds.insert(kind);
        if (kind == 7) ++fallbacks;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 3, 5, 7})) << "entries 1, 3 and 5 learned; 0 (49) not";
    // A fifth of 400 draws is 80; the wide bounds check the share without fixing the exact
    // sequence.
    EXPECT_GT(fallbacks, 40);
    EXPECT_LT(fallbacks, 130) << "about one in five";
    // Picking also writes the cap back into the record: 200 and 51 become 50, while lower values
    // stay as they were.
    const int capped[6] = {49, 50, 0, 50, 12, 50};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(record.bytes[364 + 6 * j], capped[j]) << j;
    // Nothing learned: the type's own picture.
    struct Row {
        int type, kind;
    };
    // A zeroed record has no learned entry, so one pick per type is enough: no draw can lead to
    // another picture.
    for (const Row& r : {Row{6, 7}, Row{21, 7}, Row{7, 8}, Row{22, 8}, Row{5, 6}, Row{8, 6}, Row{23, 6}}) {
        VobiRecord plain{};
        plain.bytes[vobi::kType] = static_cast<std::uint8_t>(r.type);
        EXPECT_EQ(AL_DoodlePickKind(&plain), r.kind) << r.type;
    }
}

} // namespace
