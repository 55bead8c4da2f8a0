// The foot loader run from a family record that is neither the villain's nor
// the fox's: every field reaches the task (a slip to a fixed family or count
// shows), the family's set-up runs once with its player after the archives,
// and the release frees what the family's own slots hold.
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/figure/foot_loader.h"
#include "src/player/pl_archive.h"
#include "src/player/player.h"
#include "tests/game/player_fixture.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

struct TestWork {
    PlayerWork head;
    int spare;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
};

void TestExec(Task*) {}
void TestDisplay(Task*) {}
void TestShadow(Task*) {}
void TestDestroy(Task* task);

const CollisionShape kShapes[3] = {
    {0, 7, 0x07, 0xE0, 0x420, {0.0f, 1.0f, 0.0f}, 7.0f, 4.0f, 0.5f, 0, 0, 0, 0},
    {0, 0, 0x77, 0xE0, 0x420, {0.0f, 0.0f, 0.0f}, 8.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, 0, 0x77, 0xE5, 0x420, {0.0f, 0.0f, 0.0f}, 9.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};
const PlayerMotionEntry kMotions[2] = {};

int g_setUps;
Task* g_setUpTask;
int g_setUpPlayer = -1;
bool g_setUpSawModels;
void TestSetUp(Task* task, int player) {
    ++g_setUps;
    g_setUpTask = task;
    g_setUpPlayer = player;
    g_setUpSawModels = static_cast<TestWork*>(task->work4)->modelArchive != nullptr;
}

const FootFamily kFamily = {
    .exec = TestExec,
    .taskName = "FootTest",
    .workSize = sizeof(TestWork),
    .character = 2,
    .kind = 3,
    .livesIcon = 3,
    .motions = kMotions,
    .shapes = kShapes,
    .shapeCount = 3,
    .texList = "NOTEX",
    .modelFile = "FOOTMDL.PRS",
    .motionFile = "NOMTN.PRS",
    .files = FootFilesOf<TestWork>,
    .setUp = TestSetUp,
    .destructor = TestDestroy,
    .display = TestDisplay,
    .displayShadow = TestShadow,
};

int g_releases;
void TestDestroy(Task* task) {
    ++g_releases;
    FootRelease(task, kFamily);
}

constexpr int kModelSlot = 250;

using FootLoaderTest = PlayerTest;

TEST_F(FootLoaderTest, EveryFieldOfTheRecordReachesTheTaskOfEitherPlayer) {
    Put("FOOTMDL.PRS", demodata::PrsCompress(demodata::PlayerModelArchive({{kModelSlot, demodata::kFigureHips}})));
    for (int player : {1, 0}) {
        SCOPED_TRACE(player);
        g_setUps = g_releases = 0;
        g_setUpTask = nullptr;
        FootLoad(kFamily, player);
        Task* task = PlayerTasks[player];
        ASSERT_NE(task, nullptr);
        EXPECT_STREQ(task->name, "FootTest");
        EXPECT_EQ(task->exec, TestExec);
        EXPECT_EQ(task->destructor, TestDestroy);
        EXPECT_EQ(task->display, TestDisplay);
        EXPECT_EQ(task->displayShadow, TestShadow);
        auto* w = static_cast<TestWork*>(task->work4);
        EXPECT_EQ(w->head.playerIndex, player);
        EXPECT_EQ(w->head.characterId, 2);
        EXPECT_EQ(w->head.physicsKind, 3);
        EXPECT_EQ(w->head.motion.table, kMotions);
        // All three shapes, the first with the physics radius, the others as given.
        const CollisionInfo* info = task->entity->colli;
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->shapeCount, 3);
        EXPECT_FLOAT_EQ(info->shapes[0].a, w->head.physics.radius);
        EXPECT_NE(w->head.physics.radius, 7.0f);
        EXPECT_FLOAT_EQ(info->shapes[1].a, 8.0f);
        EXPECT_FLOAT_EQ(info->shapes[2].a, 9.0f);
        EXPECT_EQ(g_setUps, 1);
        EXPECT_EQ(g_setUpTask, task);
        EXPECT_EQ(g_setUpPlayer, player);
        EXPECT_TRUE(g_setUpSawModels);
        // The archive went to the family's slot, not the word after the head.
        EXPECT_NE(w->modelArchive, nullptr);
        EXPECT_EQ(w->spare, 0);
        ASSERT_NE(PlayerModelTable[kModelSlot].object, nullptr);

        TaskDelete(task);
        EXPECT_EQ(g_releases, 1);
        EXPECT_EQ(PlayerTasks[player], nullptr);
        EXPECT_EQ(PlayerModelTable[kModelSlot].object, nullptr); // released through the family's slot
    }
}

} // namespace
} // namespace playertest
