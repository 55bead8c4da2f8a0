// The streets' beacons: the streak is drawn only while the beacon stands
// nearer than 350 in front of the eye and is emptied beyond; a beacon
// behind the eye draws nothing.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/effect/ef_trail.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ms_light.h"
#include "src/stage_kit/city/o_rh_glight.h"
#include "tests/game/draw_fixture.h"

namespace o_ms_light_test {

class MsBeaconDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedFrame_ = StageFrameCounter;
        PlayerEntities[0] = &player_;
    }
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        StageFrameCounter = savedFrame_;
        DrawTest::TearDown();
    }
    // Draws the beacon at depth z in front of the eye for some frames; the
    // points its current trail holds then.
    static int Streak(Task* beacon, float z) {
        beacon->entity->pos = {0.0f, 0.0f, -z};
        for (int f = 0; f < 4; ++f) {
            ++StageFrameCounter;
            beacon->displaySorted(beacon);
        }
        const auto* block = static_cast<const RhBeaconTrails*>(beacon->work2);
        return block && block->trail[0] ? block->trail[0]->count : -1;
    }
    EntityData player_{};
    decltype(StageFrameCounter) savedFrame_{};
};

TEST_F(MsBeaconDraw, StreakOnlyNearerThan350) {
    for (void (*entry)(Task*) : {GLightEntry, GLight2Entry}) {
        Task* beacon = TaskCreateWithWork(kTaskEntity, 2, entry, "GLIGHT");
        beacon->entity->scale = {2.0f, -1.0f, 0.5f};
        entry(beacon);
        ASSERT_NE(beacon->work2, nullptr);
        EXPECT_GT(Streak(beacon, 200.0f), 0);
        EXPECT_GT(Streak(beacon, 349.0f), 0);
        EXPECT_EQ(Streak(beacon, 351.0f), 0) << "beyond the reach the old streak is cleared";
        EXPECT_GT(Streak(beacon, 100.0f), 0);
        // Behind the eye by more than 100: nothing drawn, the streak left as it was.
        const int before = Streak(beacon, 100.0f);
        rec()->ClearCalls();
        EXPECT_EQ(Streak(beacon, -150.0f), before);
        EXPECT_TRUE(Draws().empty());
        TaskDelete(beacon);
    }
}

} // namespace o_ms_light_test
