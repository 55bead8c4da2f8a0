// The stage title's fades and hold, the collision fields' lifetime, and the
// race standings' order and hold.
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/stage_title.h"
#include "src/petworld/world/pet_field.h"

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Steps the stage title, the collision fields and the race standings by hand, one call a frame,
// and checks what each leaves behind. The title and the race keep their state in globals, while a
// field keeps its own in its task's entity and collision shape. The race tests place racers in the
// entries themselves and feed progress through a hook, so no creature has to run.
class PetStagePieceTest : public tasktest::TaskTest {
  protected:
    void TearDown() override {
        // The title and the race entries hold task pointers, so they are emptied before the base
        // fixture ends the tasks' test.
        AL_StageTitle = {};
        AL_Race = {};
        AL_RaceProgressHook = nullptr;
        TaskTest::TearDown();
    }
};

// The index picks the stage part of the name and the language its letter: 0 gives j, 3 gives e.
// Index 6 is refused through the return value.
TEST_F(PetStagePieceTest, TitleListNamesByIndexAndLanguage) {
    char name[64];
    ASSERT_TRUE(AL_StageTitleListName(1, 0, name, sizeof name));
    EXPECT_STREQ(name, "al_stagetitle_gneut_j_tex");
    ASSERT_TRUE(AL_StageTitleListName(5, 3, name, sizeof name));
    EXPECT_STREQ(name, "al_stagetitle_kinder_e_tex");
    EXPECT_FALSE(AL_StageTitleListName(6, 1, name, sizeof name));
}

TEST_F(PetStagePieceTest, ATitleFadesInHoldsAndFadesOutOnce) {
    AL_ShowStageTitle(0, 60);
    Task* task = AL_StageTitle.task;
    ASSERT_NE(task, nullptr);
    AL_ShowStageTitle(3, 10);
    EXPECT_EQ(AL_StageTitle.index, 0) << "a second request while one shows is ignored";
    int full = 0, rising = 0, falling = 0, previous = 0, frames = 0;
    // The cap of 500 turns a title that never reaches state 5 into failed counts instead of an
    // endless loop.
    while (AL_StageTitle.state != 5 && frames < 500) {
        ALO_StageTitleExec(task);
        const int a = AL_StageTitle.alpha;
        // The frame that reaches 255 ends the fade-in.
        if (a > previous)
            ++rising;
        else if (a == 255)
            ++full;
        else if (a < previous)
            ++falling;
        previous = a;
        ++frames;
    }
    EXPECT_EQ(rising, 64);
    // The frame that arrives at 255 was counted as rising, so these are the frames that stay
    // there: the 60 asked for and one more. The whole title takes at least 64 + 61 + 64 = 189
    // frames.
    EXPECT_EQ(full, 61);
    EXPECT_EQ(falling, 64);
    EXPECT_EQ(AL_StageTitle.alpha, 0);
}

TEST_F(PetStagePieceTest, AFieldLivesItsFramesThenGoes) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    Task* field = AL_CreateField(165, &at, 7.5f, 3);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->entity->colli, nullptr);
    EXPECT_EQ(field->entity->colli->shapes[0].attribute, 165);
    EXPECT_EQ(field->entity->colli->shapes[0].a, 7.5f);
    EXPECT_EQ(field->entity->scale.x, 7.5f);
    // The counter reads 2, 1, 0 after the three runs, and the field still has its executor at 0.
    for (int frame = 0; frame < 3; ++frame) {
        AL_FieldExecutor(field);
        EXPECT_NE(field->exec, nullptr);
        EXPECT_EQ(field->entity->counter, 2 - frame);
    }
    AL_FieldExecutor(field); // the frame after: asks to go
    // A lifetime of 0 means no limit, not a field that goes at once.
    Task* forever = AL_CreateField(201, &at, 1.0f, 0);
    for (int frame = 0; frame < 100; ++frame)
        AL_FieldExecutor(forever);
    EXPECT_EQ(forever->entity->mode, 0) << "without a lifetime it stays";
}

TEST_F(PetStagePieceTest, AFieldIsTouchedByWhatStandsInIt) {
    CollisionListsInit();
    const qzVector at = {4.0f, 0.0f, 4.0f};
    Task* field = AL_CreateField(169, &at, 2.0f, 0);
    Task* visitor = tasktest::MakeTask(2, 1, NullTaskFunc, kTaskEntity);
    CollisionShape body{};
    body.kind = kShapeSphere;
    body.contact = 0x70;
    body.a = 1.0f;
    ASSERT_EQ(CollisionInit(visitor, &body, 1, 5), 1);
    EXPECT_EQ(field->entity->colli->shapes[0].contact, 0x70);
    EXPECT_EQ(field->entity->colli->shapes[0].flags & kShapeDisabled, 0u) << "the field's shape is on";
    // The radii add up to 2 + 1 = 3, so centres 2.9 apart touch and centres 3.1 apart do not.
    for (float dx : {2.9f, 3.1f}) {
        visitor->entity->pos = {at.x + dx, at.y, at.z};
        // Only the visitor is listed by hand; the field's own code has to list it. The pass must
        // come before the query, which reads its hits.
        AL_FieldExecutor(field);
        CollisionListAdd(visitor);
        CollisionPass();
        CollisionQueryReset();
        EXPECT_EQ(CollisionHitByAttribute(visitor, 169) != nullptr, dx < 3.0f) << dx;
    }
    CollisionListsReset();
}

TEST_F(PetStagePieceTest, AnOwnFieldIsTheOwnersUntilItGoes) {
    Task* owner = tasktest::MakeTask(2, 1, NullTaskFunc, kTaskEntity);
    Task* slot = nullptr;
    const qzVector at = {};
    // The field's address is also written to the caller's slot, which must outlive the field
    // because deletion writes null there.
    Task* field = AL_CreateOwnField(0, &at, owner, 175, 2.0f, &slot);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(slot, field);
    EXPECT_EQ(field->parent, owner);
    TaskDelete(field);
    EXPECT_EQ(slot, nullptr);
}

// The hook receives only the task, so the test's values sit in a global map. A racer missing from
// it reads as 0.
std::map<Task*, float> g_progress;
float Progress(Task* racer) {
    return g_progress[racer];
}

TEST_F(PetStagePieceTest, StandingsPutTheLaterOfEqualRacersBehindAndHoldTwentyFrames) {
    Task* racers[3] = {tasktest::MakeTask(2, 1), tasktest::MakeTask(2, 2), tasktest::MakeTask(2, 3)};
    AL_RaceProgressHook = Progress;
    for (int i = 0; i < 3; ++i)
        AL_Race.entry[i].racer = racers[i];
    g_progress = {{racers[0], 5.0f}, {racers[1], 5.0f}, {racers[2], 9.0f}};
    AL_RaceUpdateStandings();
    EXPECT_EQ(AL_Race.entry[2].place, 1);
    EXPECT_EQ(AL_Race.entry[0].place, 2);
    EXPECT_EQ(AL_Race.entry[1].place, 3) << "a tie puts the later entry behind";
    EXPECT_EQ(AL_Race.entry[1].shownPlace, 3);
    EXPECT_EQ(AL_Race.entry[1].hold, 20);
    // Entry 1 jumps from third to first. Its place changes on the next update, but the shown place
    // waits out the hold.
    g_progress[racers[1]] = 10.0f;
    for (int frame = 1; frame <= 19; ++frame) {
        AL_RaceUpdateStandings();
        EXPECT_EQ(AL_Race.entry[1].place, 1);
        EXPECT_EQ(AL_Race.entry[1].shownPlace, 3) << frame;
    }
    AL_RaceUpdateStandings();
    EXPECT_EQ(AL_Race.entry[1].shownPlace, 1) << "the twentieth frame after its last change";
}

TEST_F(PetStagePieceTest, TheGoalCountsFinishersAndStopsTheRaceForThePlayersCreature) {
    Task* racers[2] = {tasktest::MakeTask(2, 1), tasktest::MakeTask(2, 2)};
    for (int i = 0; i < 2; ++i)
        AL_Race.entry[i].racer = racers[i];
    AL_Race.running = 1;
    // The place comes from the order of arrival, with no progress hook set: entry 1 arrives first
    // and gets 1.
    AL_RaceGoal(racers[1]);
    EXPECT_EQ(AL_Race.entry[1].place, 1);
    EXPECT_EQ(AL_Race.running, 1);
    AL_RaceGoal(tasktest::MakeTask(2, 9)); // in no entry
    EXPECT_EQ(AL_Race.finishCount, 1);
    // Entry 0 is the player's creature, so its arrival takes place 2 and also clears the running
    // flag, which entry 1's arrival left set.
    AL_RaceGoal(racers[0]);
    EXPECT_EQ(AL_Race.entry[0].place, 2);
    EXPECT_EQ(AL_Race.running, 0);
    AL_RaceGoal(racers[1]);
    EXPECT_EQ(AL_Race.finishCount, 2) << "nothing once the race stopped";
}

} // namespace
