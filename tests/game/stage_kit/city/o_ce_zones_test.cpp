// The city chase's zones: a board zone fires once per player within its
// radius plus 10 and, in two-player play, fires again when the player's
// board state is what it would change; a guidance zone turns a board rider
// who is not steering toward its point and lifts a slow one's speed.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/city/o_ce_zones.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_zones_test {

class CeZones : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TwoPlayerMode = 0;
        StickMagnitude[0] = 0.0f;
        ObjectTest::TearDown();
    }
};

TEST_F(CeZones, BoardZoneFiresOncePerPlayerAtItsEdge) {
    struct Case {
        float distance;
        int rotX;
        int command; // -1: none
    };
    const Case cases[] = {
        {29.9f, 1, kCeBoardCommandOn}, {30.0f, 1, -1}, {29.9f, 0, kCeBoardCommandOff},
    };
    for (const Case& c : cases) {
        Task* player = AddPlayer(0, 0, {c.distance, 0.0f, 0.0f});
        Task* zone = PlaceKept(CeBoardColEntry, {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {c.rotX, 0, 0});
        Frame(2);
        EXPECT_EQ(TakeCommand(0), c.command) << c.distance << " " << c.rotX;
        Frame();
        EXPECT_EQ(TakeCommand(0), -1) << "once: " << c.distance;
        TaskDelete(zone);
        TaskDelete(player);
    }
}

TEST_F(CeZones, TwoPlayerZoneFiresAgainWhenTheBoardStateWouldChange) {
    TwoPlayerMode = 1;
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    struct Case {
        int rotX;
        int action;  // of the player, who has had the zone's command already
        int command; // given again on the next frame, or -1
    };
    // Bit 0 set: a player on the board (action 76 to 82) is given the command
    // again; bit 0 clear: a player off the board is.
    const Case cases[] = {
        {1, 76, kCeBoardCommandOn},  {1, 82, kCeBoardCommandOn},  {1, 75, -1}, {1, 83, -1},
        {0, 75, kCeBoardCommandOff}, {0, 83, kCeBoardCommandOff}, {0, 76, -1}, {0, 82, -1},
    };
    for (const Case& c : cases) {
        // Before: in the state the zone's command leaves alone.
        player->entity->action = static_cast<std::uint8_t>(c.rotX ? 0 : 76);
        Task* zone = PlaceKept(CeBoardColEntry, {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {c.rotX, 0, 0});
        Frame(2);
        EXPECT_NE(TakeCommand(0), -1) << "the first pass";
        player->entity->action = static_cast<std::uint8_t>(c.action);
        Frame(); // re-armed (or not) after this frame's firing
        player->entity->action = static_cast<std::uint8_t>(c.action);
        EXPECT_EQ(TakeCommand(0), -1) << c.rotX << " " << c.action;
        Frame();
        EXPECT_EQ(TakeCommand(0), c.command) << c.rotX << " " << c.action;
        TaskDelete(zone);
    }
    // In one-player play the zone never fires again.
    TwoPlayerMode = 0;
    player->entity->action = 0;
    Task* zone = PlaceKept(CeBoardColEntry, {0.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, {1, 0, 0});
    Frame(2);
    TakeCommand(0);
    player->entity->action = 76;
    Frame(2);
    EXPECT_EQ(TakeCommand(0), -1);
    TaskDelete(zone);
}

TEST_F(CeZones, GuidanceTurnsABoardRiderTowardItsPoint) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    // Box 20 x 20 x 20 half sizes; the point 100 along +x.
    Task* zone = PlaceKept(CeGuidanceEntry, {0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, {10, 10, 10});
    Frame();
    PlayerWork* w = PlayerWorks[0];
    struct Case {
        const char* what;
        int action;
        float stick;
        float speed;
        int yawAfter;
        float speedAfter;
    };
    // The heading toward the point is atan2(0, 100) = 0.
    const Case cases[] = {
        {"not steering, slow: turned by 3072", 76, 0.0f, 0.0f, 0x4000 - 3072, 0.0f},
        {"steering: kept", 76, 1.0f, 0.0f, 0x4000, 0.0f},
        {"action 82: turned even while steering", 82, 1.0f, 0.0f, 0x4000 - 3072, 0.0f},
        {"not on the board: untouched", 70, 0.0f, 0.0f, 0x4000, 0.0f},
        {"facing it and slow: speeds up", 76, 1.0f, 1.1f, 0x1000, 1.2f},
        {"facing it at 1.2: no more", 76, 1.0f, 1.2f, 0x1000, 1.2f},
    };
    for (const Case& c : cases) {
        player->entity->action = static_cast<std::uint8_t>(c.action);
        player->entity->rot.y = c.yawAfter == 0x1000 ? 0x1000 : 0x4000;
        StickMagnitude[0] = c.stick;
        w->speed.x = c.speed;
        CeGuidanceExec(zone);
        EXPECT_EQ(player->entity->rot.y & 0xFFFF, c.yawAfter) << c.what;
        EXPECT_NEAR(w->speed.x, c.speedAfter, 1e-5f) << c.what;
    }
    // Outside the box nothing happens.
    player->entity->pos = {0.0f, 0.0f, 20.5f};
    player->entity->action = 76;
    player->entity->rot.y = 0x4000;
    StickMagnitude[0] = 0.0f;
    CeGuidanceExec(zone);
    EXPECT_EQ(player->entity->rot.y, 0x4000);
}

} // namespace o_ce_zones_test
