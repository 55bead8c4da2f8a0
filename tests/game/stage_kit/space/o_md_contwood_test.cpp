// Stage 32's floating containers and tank: which touches break them, the
// iron upgrade, the break's frames, the spin, the shade child's reach and the
// tank that stays broken.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_md_contwood_test {

class Stage32ContainerTest : public objecttest::ObjectLandTest {
protected:
    // A container set up at the origin and player 1 (the character) beside it.
    Task* PlaceContainer(TaskFunc entry, int character, float distance = 20.0f) {
        // The player must exist before the frame runs, as the container's first step may already
        // look for one nearby. The 2.0 in the first placement value is the spin parameter.
        player_ = AddPlayer(0, character, {distance, 0.0f, 0.0f});
        Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
        Frame();
        return t;
    }
    Task* player_ = nullptr;
};

// Each row writes all the inputs again, so no row leans on the one before. A touch from the side
// and standing on top follow separate rules: action 71 with contact breaks the container, but the
// same action with the stood-on flag does not. Motions 94 and 99 count from frame 3.0, motion 115
// at once, and a previous motion of 115 or 127 still counts while a previous 94 does not.
TEST_F(Stage32ContainerTest, BreakCheckByCharacterActionMotionAndStanding) {
    struct Case {
        int character;
        int action;
        bool stoodOn;     // the container's stood-on flag
        bool lastContact; // its last contact is the player's task
        bool onLand;      // it is the player's standing land
        int current;
        float frame;
        int previous;
        int breaks;
    };
    const Case cases[] = {
        // Speed characters: spins 61 to 68 from the side; character 0's 69 always.
        {0, 61, false, false, false, 0, 0.0f, 0, 1},
        {1, 68, false, false, false, 0, 0.0f, 0, 1},
        {0, 60, false, false, false, 0, 0.0f, 0, 0},
        {1, 69, false, false, false, 0, 0.0f, 0, 0},
        {0, 62, true, true, false, 0, 0.0f, 0, 0},
        {0, 69, true, true, false, 0, 0.0f, 0, 1},
        {2, 62, false, false, false, 0, 0.0f, 0, 0},
        // Treasure hunters from the side: actions 71 to 77 after touching it.
        {4, 71, false, true, false, 0, 0.0f, 0, 1},
        {5, 77, false, true, false, 0, 0.0f, 0, 1},
        {4, 78, false, true, false, 0, 0.0f, 0, 0},
        {4, 70, false, true, false, 0, 0.0f, 0, 0},
        {4, 71, false, false, false, 0, 0.0f, 0, 0},
        {4, 71, true, true, false, 0, 0.0f, 0, 0},
        // Treasure hunters on it: the kick and stomp motions.
        {4, 1, true, true, false, 94, 3.0f, 0, 1},
        {4, 1, true, true, false, 94, 2.9f, 0, 0},
        {5, 1, true, true, false, 99, 3.0f, 0, 1},
        {4, 1, true, true, false, 115, 0.0f, 0, 1},
        {4, 1, true, true, false, 1, 0.0f, 115, 1},
        {4, 1, true, true, false, 1, 0.0f, 127, 1},
        {4, 1, true, true, false, 1, 0.0f, 94, 0},
        {4, 1, true, false, false, 115, 0.0f, 0, 0},
        {4, 1, false, false, true, 1, 0.0f, 127, 1},
    };
    Task* t = PlaceContainer(ObjectMdContWood, 0);
    ASSERT_NE(t->entity->colli, nullptr);
    int row = 0;
    for (const Case& c : cases) {
        PlayerWorks[0]->characterId = static_cast<std::int8_t>(c.character);
        PlayerEntities[0]->action = static_cast<std::uint8_t>(c.action);
        CollisionInfo* info = t->entity->colli;
        // The stood-on flag counts for a treasure hunter only with this player as last contact;
        // the player's own standing land is the other way to count as on top, as the last row
        // shows with both of these unset.
        info->flags = c.stoodOn ? kColliStoodOn : 0;
        info->lastOther = c.lastContact ? player_->entity->colli : nullptr;
        PlayerWorks[0]->standingLand = c.onLand ? t : nullptr;
        PlayerWorks[0]->motion.currentEntry = static_cast<std::int16_t>(c.current);
        PlayerWorks[0]->motion.frame = c.frame;
        PlayerWorks[0]->motion.previousEntry = static_cast<std::int16_t>(c.previous);
        EXPECT_EQ(ContainerBreakCheck(t, player_), c.breaks) << "row " << row;
        ++row;
    }
    // The last row leaves the player standing on the container, so the pointer is cleared before
    // teardown deletes that task.
    PlayerWorks[0]->standingLand = nullptr;
}

// Entity mode 6 is what marks an object as thrown; the same task with mode 0 breaks nothing. A
// null toucher must be accepted and give 0.
TEST_F(Stage32ContainerTest, ThrownObjectBreaksAnObjectWithoutCollisionDoesNot) {
    Task* t = PlaceContainer(ObjectMdContWood, 2);
    Task* thrown = PlaceKept(NullTaskFunc, {5.0f, 0.0f, 0.0f});
    thrown->entity->mode = 6;
    EXPECT_EQ(ContainerBreakCheck(t, thrown), 1);
    thrown->entity->mode = 0;
    EXPECT_EQ(ContainerBreakCheck(t, thrown), 0);
    EXPECT_EQ(ContainerBreakCheck(t, nullptr), 0);
}

// Wood breaks with no upgrade, iron only with upgrade bit 0x8, and the solid container not even
// with it. Counting from the touch: the first frame sets command 1 and adds the 20 points, three
// more leave it at 1, the next sets 2, and the one after hands the task to TaskDelete.
TEST_F(Stage32ContainerTest, IronNeedsTheUpgradeWoodBreaksInFourFramesForTwentyPoints) {
    struct Case {
        TaskFunc entry;
        std::uint32_t upgrades;
        bool breaks;
    };
    const Case cases[] = {
        {ObjectMdIron3, 0x0, false},
        {ObjectMdIron3, 0x8, true},
        {ObjectMdContWood, 0x0, true},
        {ObjectMdSolid3, 0x8, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        Task* t = PlaceContainer(c.entry, 0);
        PlayerWorks[0]->upgradeBits = c.upgrades;
        // Action 62 is a spin that character 0 breaks containers with. It is set after placing,
        // because PlaceContainer creates the player anew in each row.
        PlayerEntities[0]->action = 62;
        Score = 0;
        // The touch is recorded first and acted on by the frame that follows; in the other order
        // the frame would see no contact.
        Touch(t, player_);
        Frame();
        EXPECT_EQ(t->entity->command, c.breaks ? 1 : 0) << "row " << row;
        EXPECT_EQ(Score, c.breaks ? 20 : 0) << "row " << row;
        if (c.breaks) {
            Frame(3);
            EXPECT_EQ(t->entity->command, 1) << "row " << row << ": three frames breaking";
            Frame();
            EXPECT_EQ(t->entity->command, 2) << "row " << row << ": the pieces fly on the fourth";
            EXPECT_NE(t->exec, TaskDelete) << "row " << row;
            Frame();
            EXPECT_EQ(t->exec, TaskDelete) << "row " << row;
        }
        TaskDeleteAll();
        // The placement table is emptied along with the tasks, so the next row starts from no
        // entries.
        PlacementCount = 0;
        ++row;
    }
}

TEST_F(Stage32ContainerTest, SpinsByTheTruncatedDegreesOfItsParameter) {
    Task* t = PlaceContainer(ObjectMdSolid3, 0, 100.0f);
    // Taken after the set-up frame inside PlaceContainer, so the differences cover exactly one
    // frame.
    const qzAngle3 before = t->entity->rot;
    Frame();
    // p = 2: 0.2, 1.6 and 2 degrees a frame.
    EXPECT_EQ(t->entity->rot.x - before.x, 36);
    EXPECT_EQ(t->entity->rot.y - before.y, 291);
    EXPECT_EQ(t->entity->rot.z - before.z, 364);
}

// The rows bracket a reach of about 150 for iron and 200 for wood. Two frames follow each change,
// and the child must go as well as come: moving the player to x = 1000 leaves the container
// without one.
TEST_F(Stage32ContainerTest, ShadeChildOnlyWhileAPlayerIsWithinItsReach) {
    struct Case {
        TaskFunc entry;
        float distance;
        bool shade;
    };
    const Case cases[] = {
        {ObjectMdIron3, 149.0f, true},     {ObjectMdIron3, 151.0f, false},
        {ObjectMdContWood, 199.0f, true},  {ObjectMdContWood, 201.0f, false},
    };
    for (const Case& c : cases) {
        Task* t = PlaceContainer(c.entry, 0, c.distance);
        Frame(2);
        EXPECT_EQ(t->firstChild != nullptr, c.shade) << c.distance;
        PlayerEntities[0]->pos.x = 1000.0f;
        Frame(2);
        EXPECT_EQ(t->firstChild, nullptr) << c.distance << ": gone once the player leaves";
        TaskDeleteAll();
        PlacementCount = 0;
    }
}

// Unlike the containers, a broken tank stays in place with its shape disabled, and the broken
// state outlives the task through the `user` field of its placement entry.
TEST_F(Stage32ContainerTest, TankBrokenByASpinStaysBrokenWhenPlacedAgain) {
    Task* t = PlaceContainer(ObjectMdTank, 0);
    ASSERT_EQ(t->exec, TankExec);
    // Fetched now because the task is gone by the time the entry is checked.
    PlacementEntry* entry = t->setEntry;
    PlayerEntities[0]->action = 62;
    Score = 0;
    Touch(t, player_);
    Frame();
    EXPECT_EQ(t->entity->command, 1);
    EXPECT_EQ(Score, 20);
    EXPECT_NE(t->entity->colli->shapes[0].flags & kShapeDisabled, 0u);
    TaskDelete(t);
    EXPECT_EQ(entry->user, 1) << "kept by its placement entry";

    Task* again = PlaceKept(ObjectMdTank, {0.0f, 0.0f, 0.0f});
    // PlaceKept gives the new tank an entry of its own, so the mark is carried over by hand,
    // before the first frame runs the entry function that reads it.
    again->setEntry->user = entry->user;
    Frame(2);
    EXPECT_EQ(again->entity->command, 1);
    EXPECT_NE(again->entity->colli->shapes[0].flags & kShapeDisabled, 0u);
}

} // namespace o_md_contwood_test
