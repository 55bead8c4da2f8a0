// The gardens' constructors on a bare stage (no data library): the first
// visit to the neutral garden opens garden flags 2 and 4 and no other
// garden does, the other gardens' light blocks light player 1, and the master
// goes over to the ambient function and the destructor.
#include "src/petworld/garden/garden_stage.h"

#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stage/pet_stage_look.h"
#include "src/world/stage_light.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GardenStageTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_CurrentKind() = AL_NextKind() = 1;
    }
    void TearDown() override {
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        GardenCopyFlag = savedFlag_;
        AL_CurrentKind() = AL_NextKind() = -1;
        LightSlotsReset();
        TaskTest::TearDown();
    }
    std::int32_t savedFlag_ = 0;
};

TEST_F(GardenStageTest, OnlyTheNeutralGardenOpensFlagsTwoAndFourAndEachLightsItsOwnWay) {
    struct Row {
        int garden;
        std::uint32_t flagsBefore, flagsAfter;
    };
    const Row rows[] = {{1, 0, 6}, {1, 0x11, 0x17}, {2, 0, 0}, {2, 0x10, 0x10}, {3, 0x40, 0x40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.garden);
        GardenSaveCopies[0].flags = row.flagsBefore;
        Task* master = TaskCreateWithWork(kTaskEntity, 3, AL_GardenConstructor, "master");
        ASSERT_NE(master, nullptr);
        master->entity->index = static_cast<std::uint8_t>(row.garden);
        AL_GardenConstructor(master);
        EXPECT_EQ(GardenSaveCopies[0].flags, row.flagsAfter);
        EXPECT_EQ(master->exec, AL_GardenAmbient);
        EXPECT_EQ(master->destructor, AL_GardenDestructor);
        // The neutral garden loads a light file over its block.
        if (row.garden != 1) {
            const LightSlot& light = PetStageLooks[row.garden - 1].light;
            EXPECT_EQ(std::memcmp(StageLightBasic[0], &light, sizeof light), 0);
        }
        AL_GardenDestructor(master);
        master->destructor = nullptr;
        TaskSetDeleted(master);
        TaskRunAll();
    }
}

} // namespace
