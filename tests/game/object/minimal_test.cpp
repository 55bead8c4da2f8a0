// Small animals: catching by character reach, the released animal's grace
// time, caged animals freed by action 42, the uncounted animals of enemies,
// the HUD counter's goal and extra life, the stage table, and animal files
// whose sizes and offsets do not fit.
#include "src/object/minimal.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"

#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/object/object_fixture.h"
#include "tools/demodata/minimal_writer.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

// The stage number, player mode, saved count and item stock are globals that would carry over from
// one test to the next, so SetUp puts each at a known value. Stage 1 in one-player play also
// matters because MinimalCounterStart makes no counter in two-player play or on stage 31. TearDown
// frees the loaded animals before the base fixture goes down.
class MinimalTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        StageNumber = 1;
        TwoPlayerMode = 0;
        MinimalSavedCount = 0;
        ItemStockReset();
    }
    void TearDown() override {
        MinimalFreeStage();
        ObjectTest::TearDown();
    }
    // A standing animal placed at the point.
    Task* Standing(qzVector at) { return Place(ObjectMinimal, at, {}, {0x100, 0, 0}); }
    // Gives -1 when the player has no stock at all, so a check for 0 proves an existing, empty
    // stock.
    static int Stocked(int player) { return ItemStockGet(player) ? ItemStockGet(player)->count : -1; }
};

// dx and dy are the animal's offset from a player standing at the origin.
struct ReachRow {
    int character;
    float dx, dy;
    bool caught;
};
class MinimalReachTest : public MinimalTest, public ::testing::WithParamInterface<ReachRow> {};

// Being caught shows in two places: the animal's action goes from 1 to 2, and its placement loses
// the present flag. An animal out of reach keeps both as they were.
TEST_P(MinimalReachTest, CaughtWithinTheCharactersReach) {
    const ReachRow row = GetParam();
    AddPlayer(0, row.character, {0, 0, 0});
    Task* a = Standing({row.dx, row.dy, 0});
    Frame(2);
    EXPECT_EQ(a->entity->action, row.caught ? 2 : 1) << row.character << " " << row.dx << " " << row.dy;
    EXPECT_EQ(PlacementTable[0].flags & kPlacementPresent, row.caught ? 0 : kPlacementPresent);
}

INSTANTIATE_TEST_SUITE_P(Reach, MinimalReachTest,
                         ::testing::Values(ReachRow{0, 6.9f, 0, true}, ReachRow{0, 7.1f, 0, false},
                                           ReachRow{6, 10.9f, 0, true}, ReachRow{6, 11.1f, 0, false},
                                           ReachRow{7, 11.9f, 0, true}, ReachRow{7, 12.1f, 0, false},
                                           ReachRow{0, 0, 9.9f, true}, ReachRow{0, 0, 10.0f, false},
                                           ReachRow{0, 0, -4.9f, true}, ReachRow{0, 0, -5.0f, false},
                                           ReachRow{7, 0, 17.9f, true}, ReachRow{6, 0, 15.0f, false}));

// MinimalCounterStart is not called, so this also shows that the stock grows without a HUD
// counter.
TEST_F(MinimalTest, ACaughtAnimalGoesIntoTheStockForGood) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* a = Standing({1, 0, 0});
    Frame(2);
    ASSERT_EQ(a->entity->action, 2);
    EXPECT_EQ(Stocked(0), 1);
    EXPECT_TRUE(PlacementTable[0].flags & kPlacementKeepRestart);
    EXPECT_EQ(MinimalCounters[0], nullptr);  // no counter was started here
}

TEST_F(MinimalTest, ReleasedAnimalsWait60FramesAndEnemiesDoNotCount) {
    Task* p = AddPlayer(0, 4, {0, 0, 0});
    MinimalCounterStart(0);
    ASSERT_NE(MinimalCounters[0], nullptr);
    EXPECT_EQ(MinimalCounters[0]->entity->rot.y, 10);
    Task* counted = MinimalSpawn(1, 0, 0, 0);
    Task* uncounted = MinimalSpawnUncounted(2, 0, 0, 0);
    ASSERT_NE(counted, nullptr);
    ASSERT_NE(uncounted, nullptr);
    const int slot = static_cast<MinimalWork*>(counted->work2)->slot;
    EXPECT_TRUE(slot == 2 || slot == 3);
    // Kept within reach while they hop: the timer runs out on the 60th frame.
    for (int i = 0; i < 59; ++i) {
        // Both animals are put back on the player before each frame, so distance can't be the
        // reason they stay uncaught; only the timer holds them.
        counted->entity->pos = uncounted->entity->pos = p->entity->pos;
        Frame();
    }
    EXPECT_EQ(counted->entity->action, 1);
    EXPECT_EQ(Stocked(0), 0);
    counted->entity->pos = uncounted->entity->pos = p->entity->pos;
    Frame();
    EXPECT_EQ(counted->entity->action, 2);
    EXPECT_EQ(uncounted->entity->action, 2);
    // Both catches enter the stock, but the counter moves by one, since the animal from
    // MinimalSpawnUncounted is left out of it.
    EXPECT_EQ(Stocked(0), 2);
    EXPECT_EQ(MinimalCounters[0]->entity->rot.x, 1);
}

TEST_F(MinimalTest, ACagedAnimalIsFreedByAction42) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    // At 2 units the animal is well within character 0's reach of 7, so its action staying at 1
    // after three frames is due to the cage. The player is offered action 42 instead.
    Task* a = Place(ObjectMinimal, {2, 0, 0}, {20, 0, 0}, {0x200, 0, 0});
    Frame(3);
    EXPECT_EQ(a->entity->action, 1);
    EXPECT_EQ(WorkOf(p)->contextObject, 42);
    WorkOf(p)->currentAction = 42;
    Frame();
    const auto* w = static_cast<MinimalWork*>(a->work2);
    EXPECT_EQ(w->behaviour, kMinimalFollowing);
    EXPECT_EQ(w->timer, 60);
    WorkOf(p)->currentAction = 0;
    // The timer was 60 on the freeing frame, so after 59 more the animal is still uncaught. It is
    // then moved onto the player, because following may have left it elsewhere, and two frames are
    // enough for the catch.
    Frame(59);
    EXPECT_EQ(a->entity->action, 1);
    a->entity->pos = p->entity->pos;
    Frame(2);
    EXPECT_EQ(a->entity->action, 2);
}

TEST_F(MinimalTest, TheHuntersTenthCatchGivesALife) {
    AddPlayer(0, 5, {0, 0, 0});
    PlayerLives[0] = 3;
    // With 9 already saved, a single count reaches the goal of 10. The life is checked 20 frames
    // later, and a further count leaves the counter at 10.
    MinimalSavedCount = 9;
    MinimalCounterStart(0);
    Task* c = MinimalCounters[0];
    ASSERT_NE(c, nullptr);
    MinimalCount(0);
    EXPECT_EQ(c->entity->rot.x, 10);
    EXPECT_EQ(c->entity->action, 5);
    Frame(20);
    EXPECT_EQ(PlayerLives[0], 4);
    MinimalCount(0);
    EXPECT_EQ(c->entity->rot.x, 10);
}

TEST_F(MinimalTest, NoCounterInTwoPlayerPlayOrStage31) {
    AddPlayer(0, 0, {0, 0, 0});
    TwoPlayerMode = 1;
    MinimalCounterStart(0);
    EXPECT_EQ(MinimalCounters[0], nullptr);
    // Back to one-player play first, so that stage 31 alone can be what stops the counter.
    TwoPlayerMode = 0;
    StageNumber = 31;
    MinimalCounterStart(0);
    EXPECT_EQ(MinimalCounters[0], nullptr);
}

// The arguments are a stage and a place in its row. Stage 45 is the last row, so 46 tests the
// fallback to kind 0 instead of a read past the table.
TEST_F(MinimalTest, StageKindsAndTheirFallback) {
    EXPECT_EQ(MinimalKindOfStage(3, 0), 3);
    EXPECT_EQ(MinimalKindOfStage(3, 4), 15);
    EXPECT_EQ(MinimalKindOfStage(44, 2), 8);
    EXPECT_EQ(MinimalKindOfStage(45, 4), 0);
    EXPECT_EQ(MinimalKindOfStage(46, 0), 0);  // rows end at 45
    EXPECT_STREQ(MinimalKinds[17].name, "BATLING");
    EXPECT_FLOAT_EQ(MinimalKinds[13].step, 0.38f);
}

TEST_F(MinimalTest, AnimalFilesAreCheckedAgainstTheirSize) {
    const demodata::Bytes good = demodata::MinimalAnimalData(2.0f);
    // In the wrap-around case 0x10 + 0xFFFFFFF8 is 0x100000008, which 32 bits cut to 8. A check on
    // the plain sum would let it pass, so this row needs a check that survives overflow.
    struct Case {
        const char* what;
        demodata::Bytes data;
        int loaded;
    } cases[] = {
        {"whole", good, 1},
        {"texture offset past the end", demodata::MinimalAnimalData(2.0f, 0x7FFFFFF0, 0), 0},
        {"texture size past the end", demodata::MinimalAnimalData(2.0f, -1, 0xFFFFFFF0), 0},
        {"offset and size wrap around", demodata::MinimalAnimalData(2.0f, 0x10, 0xFFFFFFF8), 0},
        {"header only", demodata::Bytes(good.begin(), good.begin() + 32), 0},
        {"short header", demodata::Bytes(good.begin(), good.begin() + 20), 0},
    };
    for (const Case& c : cases) {
        Put("MINIMAL_GOMA.PRS", demodata::PrsCompress(c.data));
        EXPECT_EQ(MinimalLoadKind(1, 1), c.loaded) << c.what;
        EXPECT_EQ(MinimalSlots[1].tree != nullptr, c.loaded == 1) << c.what;
        // Empties the slot before the next case; a tree left from the whole file would otherwise
        // spoil the null check for a refused one.
        MinimalFreeStage();
    }
    EXPECT_EQ(MinimalLoadKind(2, 3), 0);  // no such file
}

TEST_F(MinimalTest, TheDemoStageLoadsItsAnimals) {
    Put("MINIMAL_PEN.PRS", demodata::PrsCompress(demodata::MinimalAnimalData(2.0f)));
    AddPlayer(0, 0, {0, 0, 0});
    MinimalLoadStage();
    // One animal file is put in place, and each slot must end up with its own loaded tree, moved
    // model and step from it.
    for (const MinimalSlot& s : MinimalSlots) {
        ASSERT_NE(s.tree, nullptr);
        EXPECT_FLOAT_EQ(s.tree->pos[1], 2.0f);
        const auto* model = static_cast<const qzChunkModel*>(s.tree->model.get());
        ASSERT_NE(model, nullptr);
        EXPECT_FLOAT_EQ(model->radius, 1.5f * 1.8f);
        EXPECT_NE(model->vlist.get(), nullptr);
        EXPECT_FLOAT_EQ(s.step, 0.75f);
    }
    EXPECT_NE(MinimalCounters[0], nullptr);
}

} // namespace
