// The open race's best times: player 1 in first place at the end enters the
// race time into the course's row (best first, an equal time not entered),
// marks the course played, saves, and the times read back from the save file
// are the ones the next race's HUD starts from.
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_hud.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/save/save_record.h"
#include "tests/game/save_card_fixture.h"

#include "platform/memory/game_alloc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cart_best_time_test {

class CartBestTimeTest : public savetest::SaveCardTest {
protected:
    void TearDown() override {
        for (Task*& t : CartRacers) t = nullptr;
        CartRaceOver = 0;
        CartCourseKind = kCartCourseMini1;
        KartCourse = 0;
        ClockStopped = 0;
        PauseBlock = 0;
        EndReason = 0;
        savetest::SaveCardTest::TearDown();
    }
    // Finishes an open race on course kind `kind` in `place` with the race
    // time given, running the end sequence past its save frame.
    static void Finish(int kind, int place, CartTime time) {
        CartCourseKind = static_cast<CartCourse>(kind);
        KartCourse = static_cast<std::uint8_t>(kind - kCartCourseMini1);
        CartPlayerCount = 1;
        CartStoryFlag = 0;
        Task* kart = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "cartExecuter");
        auto* w = static_cast<CartCarWork*>(MemCallocTagged(1, sizeof(CartCarWork), "cartCar", 652));
        kart->work2 = w;
        w->place = place;
        CartRacers[0] = kart;
        Task* manager = CartStartGoalCreate();
        CartRaceOver = 1;
        CartRaceTime = time;
        for (int i = 0; i < 61; ++i) CartRaceManagerExec(manager);
        TaskDelete(manager);
        TaskDelete(kart);
        CartRacers[0] = nullptr;
        CartRaceOver = 0;
    }
    static const std::uint8_t* CourseRowOf(int course) { return SaveRecordData + kSaveRecordCourseRows + kCourseRowSize * course; }
};

TEST_F(CartBestTimeTest, TimesEnterTheirCourseRowBestFirstAndAreReadBackFromTheSave) {
    SaveRecordNew();
    for (int course = 0; course < 3; ++course) std::memset(SaveRecordData + kSaveRecordCourseRows + kCourseRowSize * course, 0x7F, 12);
    KartSelection = 0x82;
    struct Row {
        int kind, place;
        CartTime time;
        std::uint8_t first[3], second[3], third[3];
        std::uint8_t played;
    };
    // Empty entries stand at 127:127:127.
    const Row rows[] = {
        {kCartCourseMini2, 1, {1, 30, 0}, {1, 30, 0}, {127, 127, 127}, {127, 127, 127}, 1},
        {kCartCourseMini2, 1, {1, 20, 50}, {1, 20, 50}, {1, 30, 0}, {127, 127, 127}, 1},
        {kCartCourseMini2, 1, {1, 25, 0}, {1, 20, 50}, {1, 25, 0}, {1, 30, 0}, 1},
        {kCartCourseMini2, 1, {1, 30, 0}, {1, 20, 50}, {1, 25, 0}, {1, 30, 0}, 1}, // equal: not entered
        {kCartCourseMini2, 2, {0, 50, 0}, {1, 20, 50}, {1, 25, 0}, {1, 30, 0}, 1},  // not first: nothing
        {kCartCourseMini1, 2, {0, 50, 0}, {127, 127, 127}, {127, 127, 127}, {127, 127, 127}, 0},
        {kCartCourseMini3, 1, {2, 0, 0}, {2, 0, 0}, {127, 127, 127}, {127, 127, 127}, 1},
    };
    for (const Row& r : rows) {
        Finish(r.kind, r.place, r.time);
        RunFrames(70);
        // Read back from the file into a cleared record.
        std::memset(SaveRecordData + kSaveRecordCourseRows, 0, kCourseRowSize * 3);
        ASSERT_EQ(SaveRecordLoad(kSaveLoadKeepOptions), 1) << r.kind << " " << int(r.time.sec);
        const std::uint8_t* row = CourseRowOf(r.kind - kCartCourseMini1);
        const std::uint8_t* want[3] = {r.first, r.second, r.third};
        for (int e = 0; e < 3; ++e)
            for (int b = 0; b < 3; ++b) EXPECT_EQ(row[4 * e + b], want[e][b]) << r.kind << " entry " << e << " byte " << b;
        if (r.first[0] != 127) {
            EXPECT_EQ(row[3], 0x82) << "the kart chosen";
        }
        EXPECT_EQ(row[12], r.played) << r.kind;
    }
    // The HUD of the next race on course 2 starts from its best time.
    CartCourseKind = kCartCourseMini2;
    CartLayoutCreate();
    EXPECT_EQ(CartHudBestTime().min, 1);
    EXPECT_EQ(CartHudBestTime().sec, 20);
    EXPECT_EQ(CartHudBestTime().hund, 50);
}

} // namespace cart_best_time_test
