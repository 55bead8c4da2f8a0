// Breath bubbles: the emitter's set-up and its row set by character, the
// modes, releases only under water within 500 of the surface, the head
// sphere pushing bubbles out (sideways only below its centre), bubbles freed
// at their surface, and deletion freeing every bubble and no static data.
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace playertest {
namespace {

// Steps a breath bubble emitter by calling its exec by hand, so that each call is exactly one
// update. The first call, made in set-up, swaps in the real update; the second is the start phase,
// and later ones follow the player's command. Tests steer it through the player's command, mouth
// point and water flag, then read the linked list of bubbles hanging from the emitter's work.
// Bubbles placed by hand join the same list, so the emitter moves and frees them like its own.
class BreathBubbleTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        // Head (and mouth) at the origin looking up: the head sphere has its
        // centre at (0, 4, 0) and radius 4.
        work_->nodePoints[6] = {0.0f, 0.0f, 0.0f};
        work_->nodeAxes[8] = {0.0f, 1.0f, 0.0f};
        // This acts as the height of the surface itself, not a distance above the mouth: a bubble
        // released at height -50 still gets surface 100.
        work_->footProbe.aboveHeight = 100.0f;
        work_->surfaceFlags = kSurfaceWater;
        emitter_ = ObjectMizuikiCreate(0);
        ASSERT_NE(emitter_, nullptr);
        emitter_->exec(emitter_); // set-up
    }
    BubbleEmitterWork* Work() const { return static_cast<BubbleEmitterWork*>(emitter_->work2); }
    int Bubbles() const {
        int n = 0;
        for (const BubbleRecord* b = Work()->head; b; b = b->next) ++n;
        return n;
    }
    // The start phase done (motion frame 0), then drowning: a release every update.
    void StartDrowning() {
        // The start phase has to run first, because until it has finished the emitter ignores the
        // drown command.
        emitter_->exec(emitter_);
        player_->entity->command = kDrownCommand;
    }
    // The emitter frees this record like one of its own, so it must come from the game allocator.
    // Zeroed memory gives it no velocity and no previous link, and a size equal to its target
    // keeps it from growing unless the test raises the target.
    BubbleRecord* Place(qzVector at, float surface) {
        auto* b = static_cast<BubbleRecord*>(MemCallocTagged(1, sizeof(BubbleRecord), "test", __LINE__));
        b->position = at;
        b->surface = surface;
        b->size = 0.1f;
        b->target = 0.1f;
        b->aspect = 1.0f;
        b->next = Work()->head;
        if (b->next) b->next->prev = b;
        Work()->head = b;
        return b;
    }
    Task* emitter_ = nullptr;
};

TEST_F(BreathBubbleTest, SetUpInstallsTheUpdateAndTheRowSetOfItsCharacter) {
    EXPECT_EQ(emitter_->exec, BubbleUpdate);
    EXPECT_EQ(emitter_->display, BubbleDisplay);
    EXPECT_EQ(emitter_->destructor, BubbleFreeAll);
    ASSERT_NE(Work(), nullptr);
    EXPECT_EQ(Work()->rows, BubbleParamFind(0));
    EXPECT_EQ(emitter_->work3, nullptr);
    EXPECT_EQ(emitter_->entity->scale.z, 0.0f);
}

TEST_F(BreathBubbleTest, TheTableHoldsFiveSetsInSearchOrder) {
    struct Row {
        int id;
        int row;
        float speed, sizeMin, chance, growth;
    };
    for (const Row r : {Row{2, 0, 0.1f, 0.2f, 0.1f, 0.08f}, Row{0, 0, 0.09f, 0.2f, 0.1f, 0.1f},
                        Row{4, 1, 0.15f, 0.3f, 0.9f, 0.1f}, Row{8, 2, 0.1f, 0.1f, 0.3f, 0.1f},
                        Row{5, 2, 0.15f, 0.2f, 0.4f, 0.1f}}) {
        SCOPED_TRACE(r.id);
        const BubbleParamRow* set = BubbleParamFind(r.id);
        ASSERT_NE(set, nullptr);
        EXPECT_FLOAT_EQ(set[r.row].speed, r.speed);
        EXPECT_FLOAT_EQ(set[r.row].sizeMin, r.sizeMin);
        EXPECT_FLOAT_EQ(set[r.row].chance, r.chance);
        EXPECT_FLOAT_EQ(set[r.row].growth, r.growth);
        EXPECT_FLOAT_EQ(set[r.row].guard, 2.0f);
    }
    // Ids without a set give null, and an emitter left with null rows removes itself.
    EXPECT_EQ(BubbleParamFind(1), nullptr);
    EXPECT_EQ(BubbleParamFind(6), nullptr);
}

TEST_F(BreathBubbleTest, TheRivalsEmitterRemovesItselfOnItsFirstUpdate) {
    Task* rival = MakeCharacter(1, 1, 1);
    ASSERT_NE(rival, nullptr);
    Task* e = ObjectMizuikiCreate(1);
    e->exec(e);
    EXPECT_EQ(static_cast<BubbleEmitterWork*>(e->work2)->rows, nullptr);
    // The update only replaces exec with TaskDelete, so the task is still there to be read on the
    // next line.
    e->exec(e);
    EXPECT_EQ(e->exec, TaskDelete);
}

TEST_F(BreathBubbleTest, ModesByCommandAndRunningFlag) {
    player_->entity->command = kDrownCommand;
    emitter_->exec(emitter_); // start phase
    // The start phase gives mode 2 even though the player is already drowning. Once the running
    // flag is set the command decides: 1 for drowning, 0 otherwise, and the flag stays set.
    EXPECT_EQ(emitter_->entity->index, 2);
    EXPECT_EQ(emitter_->entity->command, 1); // motion frame 0: running from now on
    emitter_->exec(emitter_);
    EXPECT_EQ(emitter_->entity->index, 1);
    player_->entity->command = 0;
    emitter_->exec(emitter_);
    EXPECT_EQ(emitter_->entity->index, 0);
    EXPECT_EQ(emitter_->entity->command, 1);
}

TEST_F(BreathBubbleTest, ReleasesOnlyUnderWaterWithinFiveHundredOfTheSurface) {
    struct Row {
        float mouthY;
        bool inWater;
        int released;
    };
    // Surface 100: the mouth must lie strictly between -400 and 100.
    for (const Row r : {Row{-400.0f, true, 0}, Row{-399.9f, true, 1}, Row{99.9f, true, 1}, Row{100.0f, true, 0},
                        Row{0.0f, false, 0}}) {
        SCOPED_TRACE(r.mouthY);
        // All rows share one emitter, so its bubbles, its running flag and the player's command
        // are put back first; otherwise StartDrowning would not go through the start phase again.
        BubbleFreeAll(emitter_);
        emitter_->entity->command = 0;
        player_->entity->command = 0;
        StartDrowning();
        work_->nodePoints[6] = {0.0f, r.mouthY, 0.0f};
        work_->surfaceFlags = r.inWater ? kSurfaceWater : 0;
        // Counted after the start phase, which may release a bubble of its own, so that the
        // difference covers one update only. At -400 the depth is exactly 500 and nothing comes
        // out; at -399.9 it is 499.9 and one does.
        const int before = Bubbles();
        emitter_->exec(emitter_);
        EXPECT_EQ(Bubbles() - before, r.released);
    }
}

TEST_F(BreathBubbleTest, AReleasedBubbleTakesTheSurfaceAndATenthOfItsTarget) {
    work_->nodePoints[6] = {0.0f, -50.0f, 0.0f};
    StartDrowning();
    emitter_->exec(emitter_);
    // An absolute count, so it also relies on the start phase having released nothing with the
    // generator at seed 1.
    ASSERT_EQ(Bubbles(), 1);
    const BubbleRecord* b = Work()->head;
    EXPECT_EQ(b->surface, 100.0f);
    // Drowning row 1 of id 0: targets 0.3 to 1.0.
    EXPECT_GE(b->target, 0.3f);
    EXPECT_LE(b->target, 1.0f);
    // It took one step in its first update: size = target x 0.1 + 0.1 growth.
    EXPECT_NEAR(b->size, std::min(b->target * 0.1f + 0.1f, b->target), 1e-6f);
    EXPECT_GE(b->aspect, 0.7f);
    EXPECT_LE(b->aspect, 1.0f);
}

TEST_F(BreathBubbleTest, ABubbleAtItsSurfaceIsFreedAndOneBelowIsSqueezed) {
    StartDrowning();
    work_->surfaceFlags = 0; // no new releases
    player_->entity->command = 0;
    // Lying exactly at the surface is enough to be freed. The x of 50 keeps both bubbles clear of
    // the head sphere.
    Place({50.0f, 100.0f, 0.0f}, 100.0f);
    BubbleRecord* below = Place({50.0f, 99.95f, 0.0f}, 100.0f);
    below->target = 1.0f;
    emitter_->exec(emitter_);
    ASSERT_EQ(Bubbles(), 1);
    // Place adds at the front, so the survivor was already the head, and freeing the bubble behind
    // it must leave the head alone.
    EXPECT_EQ(Work()->head, below);
    // Growth would give 0.2; only 0.05 is left to the surface.
    EXPECT_NEAR(below->size, 0.05f, 1e-4f);
}

TEST_F(BreathBubbleTest, TheHeadSpherePushesBubblesOutAndOnlySidewaysBelowItsCentre) {
    StartDrowning();
    work_->surfaceFlags = 0;
    player_->entity->command = 0;
    // The sphere's centre is at height 4, so these lie one above it, one below it and one 5.1
    // away, beyond the contact distance of 4.1. The first ends 4.2 from the centre, with k = 2.97
    // both sideways and upward. The second gets the same sideways k but keeps its height.
    BubbleRecord* above = Place({1.0f, 5.0f, 0.0f}, 100.0f);
    BubbleRecord* under = Place({1.0f, 3.0f, 0.0f}, 100.0f);
    BubbleRecord* outside = Place({1.0f, 9.0f, 0.0f}, 100.0f);
    emitter_->exec(emitter_);
    // rel (1, 1, 0), g = 0.1 + 4: k = 4.2 / sqrt(2).
    const float k = 4.2f / std::sqrt(2.0f);
    EXPECT_NEAR(above->position.x, k, 1e-4f);
    EXPECT_NEAR(above->position.y, 4.0f + k, 1e-4f);
    EXPECT_NEAR(under->position.x, k, 1e-4f);
    EXPECT_FLOAT_EQ(under->position.y, 3.0f);
    EXPECT_FLOAT_EQ(outside->position.x, 1.0f);
    // The height is unchanged although the velocity checked below is already upward, so this
    // update's buoyancy only moves the bubble in the next one.
    EXPECT_FLOAT_EQ(outside->position.y, 9.0f);
    // Buoyancy: (0 + 0.015) x 0.961.
    EXPECT_NEAR(outside->velocity.y, 0.015f * 0.961f, 1e-7f);
}

TEST_F(BreathBubbleTest, EachPlayerUsesItsOwnCharactersRows) {
    Task* hunter = MakeCharacter(1, 4, 4);
    ASSERT_NE(hunter, nullptr);
    Task* e = ObjectMizuikiCreate(1);
    e->exec(e);
    EXPECT_EQ(static_cast<BubbleEmitterWork*>(e->work2)->rows, BubbleParamFind(4));
    // Setting up the second player's emitter must not disturb the rows of the first.
    EXPECT_EQ(Work()->rows, BubbleParamFind(0));
}

TEST_F(BreathBubbleTest, DeletionFreesEveryBubbleAndLeavesTheTableAlone) {
    work_->nodePoints[6] = {0.0f, -50.0f, 0.0f};
    StartDrowning();
    for (int i = 0; i < 20; ++i) emitter_->exec(emitter_);
    EXPECT_EQ(Bubbles(), 20);
    // Taken before the deletion, since Work() reads through the emitter task.
    const BubbleParamRow* rows = Work()->rows;
    TaskDelete(emitter_);
    // The deferred releases are run before the table is read, so the check covers them as well as
    // the deletion itself.
    DeferredReleaseTick(1);
    EXPECT_FLOAT_EQ(rows[0].speed, 0.09f); // still the table's
    EXPECT_EQ(BubbleParamFind(0), rows);
}

// The allocator is told the bubble source and its two fixed lines: 173 for a
// bubble's record, 208 for its release.
struct BubbleAllocLines {
    static std::vector<int>& Allocs() {
        static std::vector<int> lines;
        return lines;
    }
    static std::vector<int>& Frees() {
        static std::vector<int> lines;
        return lines;
    }
    // Logs the line, then passes the call to the game's own table, so the blocks are real and can
    // still be freed after the hooks are gone. The null test comes first because a std::string
    // cannot be built from a null pointer.
    static void* Alloc(std::size_t size, const char* file, int line) {
        if (file && std::string(file) == "ef_bubble") Allocs().push_back(line);
        return GameAllocatorTable.alloc(size, file, line);
    }
    static void Free(void* block, const char* file, int line) {
        if (file && std::string(file) == "ef_bubble") Frees().push_back(line);
        GameAllocatorTable.free(block, file, line);
    }
};

TEST_F(BreathBubbleTest, BubblesAreTaggedWithTheirSourceLines) {
    // Static, so that the installed pointer stays valid. Calloc and realloc pass straight through,
    // so only alloc and free calls are logged.
    static const AllocatorTable kTable = {BubbleAllocLines::Alloc, BubbleAllocLines::Free, GameAllocatorTable.calloc,
                                          GameAllocatorTable.realloc};
    work_->nodePoints[6] = {0.0f, -50.0f, 0.0f};
    StartDrowning();
    BubbleFreeAll(emitter_); // whatever the start phase released
    // The logs are static and would carry lines over from an earlier run in the same process.
    BubbleAllocLines::Allocs().clear();
    BubbleAllocLines::Frees().clear();
    AllocatorInstall(&kTable);
    emitter_->exec(emitter_);
    emitter_->exec(emitter_);
    // Freed while the hooks are still installed, so that both releases are logged; the normal
    // allocator returns before the checks. Two drowning updates release one bubble each, hence two
    // entries in each list.
    BubbleFreeAll(emitter_);
    AllocatorInstall();
    EXPECT_EQ(BubbleAllocLines::Allocs(), (std::vector<int>{173, 173}));
    EXPECT_EQ(BubbleAllocLines::Frees(), (std::vector<int>{208, 208}));
}

TEST_F(BreathBubbleTest, AnEmitterWithoutItsPlayerEnds) {
    TaskDelete(player_);
    emitter_->exec(emitter_);
    EXPECT_EQ(emitter_->exec, TaskDelete);
}

} // namespace
} // namespace playertest
