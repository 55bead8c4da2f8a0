// Stage 26's robot warning: the choice of colour and pace by the robots'
// states and distances (a cooling robot near player 1 counts as 150 away,
// mission 4 drops only the distance warnings), the pulse that a lost stage
// lets finish, and the overlay colour at the top of a pulse.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/o_gq_robot.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"

namespace o_gq_rader_test {

class RaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPlayer = PlayerEntities[0];
        savedMission = MissionNumber;
        savedEnded = StageEnded;
        savedFrame = FrameCounter;
        PlayerEntities[0] = &player;
        task.entity = &entity;
        FrameCounter = 1; // no beep
    }
    void TearDown() override {
        PlayerEntities[0] = savedPlayer;
        MissionNumber = savedMission;
        StageEnded = savedEnded;
        FrameCounter = savedFrame;
        RobotSlots[0] = RobotSlots[1] = nullptr;
        RobotPositions[0] = RobotPositions[1] = {};
        RaderWarning = 0;
        RaderColour = 0;
        RaderSpeed = 0.0f;
    }
    EntityData player{};
    EntityData entity{};
    Task task{};
    EntityData* savedPlayer = nullptr;
    std::uint8_t savedMission = 0, savedEnded = 0;
    std::uint32_t savedFrame = 0;
};

TEST_F(RaderTest, ColourAndPaceByStateAndDistance) {
    struct Row {
        const char* what;
        std::int32_t state, cooldown, visible;
        float distance;
        std::uint8_t mission;
        std::int32_t warning;
        std::uint32_t colour;
        int counter;
    };
    const Row rows[] = {
        {"chase far off", kRobotChase, 0, 0, 1000.0f, 0, 1, 0x00A02010u, 2},
        {"alarm in mission 4", kRobotAlarm, 0, 1, 1000.0f, 4, 1, 0x00A02010u, 2},
        {"seen at 149.9", kRobotPatrol, 0, 1, 149.9f, 0, 1, 0x0010A020u, 2},
        {"seen at 150", kRobotPatrol, 0, 1, 150.0f, 0, 1, 0x0010A020u, 1},
        {"cooling at 120", kRobotPatrol, 300, 1, 120.0f, 0, 1, 0x0010A020u, 1},
        {"seen at 299.9", kRobotPatrol, 0, 1, 299.9f, 0, 1, 0x0010A020u, 1},
        {"seen at 300", kRobotPatrol, 0, 1, 300.0f, 0, 0, 0u, 0},
        {"unseen at 100", kRobotPatrol, 0, 0, 100.0f, 0, 0, 0u, 0},
        {"seen at 100 in mission 4", kRobotPatrol, 0, 1, 100.0f, 4, 0, 0u, 0},
    };
    for (const Row& r : rows) {
        ObjectRobotWork robot{};
        robot.state = r.state;
        robot.cooldown = r.cooldown;
        robot.visible = r.visible;
        RobotSlots[0] = &robot;
        RobotSlots[1] = nullptr;
        RobotPositions[0] = {r.distance, 0.0f, 0.0f};
        RobotPositions[1] = {5000.0f, 0.0f, 0.0f}; // the empty slot's old place
        MissionNumber = r.mission;
        entity = {};
        RaderWarning = 0;
        RaderColour = 0;
        FogRaderExec(&task);
        EXPECT_EQ(RaderWarning, r.warning) << r.what;
        EXPECT_EQ(RaderColour, r.colour) << r.what;
        EXPECT_EQ(entity.counter, r.counter) << r.what;
    }
}

// A lost stage starts no pulse: the running one rises to 60, falls back and
// then the warning stops.
TEST_F(RaderTest, LostStageFinishesTheRunningPulse) {
    ObjectRobotWork robot{};
    robot.state = kRobotChase;
    RobotSlots[0] = &robot;
    RobotPositions[1] = {5000.0f, 0.0f, 0.0f};
    FogRaderExec(&task);
    ASSERT_EQ(entity.counter, 2);
    StageEnded = 1;
    int frames = 0;
    int top = 0;
    while (RaderWarning && frames < 100) {
        FogRaderExec(&task);
        top = entity.counter > top ? entity.counter : top;
        ++frames;
    }
    EXPECT_EQ(top, 60);
    EXPECT_EQ(RaderWarning, 0);
    EXPECT_EQ(RaderColour, 0u);
    // 29 frames up to 60 (with the top frame), 30 down to 0, and the frame that stops it.
    EXPECT_EQ(frames, 60);
}

} // namespace o_gq_rader_test
