// The kart tests' shared fixture: a course laid out from the demo pieces'
// rows (the data library's row layout and geometry, from the same header as
// the demo library), racers as tasks with their works, and the race words
// back to their starting values.
#pragma once
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cart_course.h"
#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_race_end.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/dll/cart_course_dll.h"

#include <cstring>
#include <vector>

namespace carttest {

// Rows 0 to 35 with the four demo pieces; the others are empty rows.
inline CartCourseModelRow* FixtureRows() {
    static DemoCartCourseRow rows[CART_COURSE_ROWS];
    static DemoObject models[4];
    static DemoCartPoster posters[2] = {{-80.0f, 0.0f, -100.0f, 0}, {80.0f, 0.0f, -300.0f, 0x8000}};
    std::memset(rows, 0, sizeof rows);
    rows[CART_PIECE_STRAIGHT].model = &models[0];
    rows[CART_PIECE_STRAIGHT].end[2] = CART_STRAIGHT_END_Z;
    rows[CART_PIECE_STRAIGHT].decorations = posters;
    rows[CART_PIECE_STRAIGHT].decorationCount = 2;
    rows[CART_PIECE_LEFT].model = &models[1];
    rows[CART_PIECE_LEFT].end[0] = -CART_BEND_END_X;
    rows[CART_PIECE_LEFT].end[2] = CART_BEND_END_Z;
    rows[CART_PIECE_LEFT].turn = CART_BEND_TURN;
    rows[CART_PIECE_RIGHT].model = &models[2];
    rows[CART_PIECE_RIGHT].end[0] = CART_BEND_END_X;
    rows[CART_PIECE_RIGHT].end[2] = CART_BEND_END_Z;
    rows[CART_PIECE_RIGHT].turn = -CART_BEND_TURN;
    rows[CART_PIECE_WIDE_RIGHT].model = &models[3];
    rows[CART_PIECE_WIDE_RIGHT].end[0] = CART_WIDE_RADIUS;
    rows[CART_PIECE_WIDE_RIGHT].end[2] = -CART_WIDE_RADIUS;
    rows[CART_PIECE_WIDE_RIGHT].turn = -CART_WIDE_TURN;
    static_assert(sizeof(DemoCartCourseRow) == sizeof(CartCourseModelRow));
    return reinterpret_cast<CartCourseModelRow*>(rows);
}

inline CartCourseSource FixtureSource() { return {FixtureRows(), CART_COURSE_ROWS, CartGateTable, kCartGateRows}; }

inline void Layout(const std::vector<std::uint8_t>& ids, int kind = kCartCourseMini1) {
    CartCourseBuildFrom(FixtureSource(), ids.data(), static_cast<int>(ids.size()), kind, &CartCourseData);
}

class CartTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        tasktest::TaskTest::SetUp();
        ResetRace();
    }
    void TearDown() override {
        for (Task*& t : CartRacers) t = nullptr;
        ResetRace();
        tasktest::TaskTest::TearDown();
    }
    static void ResetRace() {
        for (Task*& t : CartRacers) t = nullptr;
        CartPlayerKarts[0] = CartPlayerKarts[1] = nullptr;
        CartHoldStart = CartRaceOver = 0;
        CartPlayerCount = 1;
        CartStoryFlag = 0;
        CartCourseKind = kCartCourseMini1;
        CartEndCounter = CartResultShown = CartHudOff = 0;
        CartPickUpFlag = 0;
        CartTimeLeft = 3600;
        EndReason = 0;
        MissionNumber = 0;
        CartCourseData.gateCount = 0;
        CartCourseData.pieceCount = 0;
    }
    // A racer in slot i: a player's kart (player number i) or a computer's.
    static Task* Racer(int i, bool player, const qzVector& at = {0.0f, 0.0f, 0.0f}) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "cartExecuter");
        auto* w = static_cast<CartCarWork*>(MemCallocTagged(1, sizeof(CartCarWork), "cartCar", 652));
        t->work2 = w;
        w->racerIndex = i;
        w->start.racerIndex = i;
        w->start.isPlayer = player;
        w->playerNumber = player ? i : -1;
        w->place = i + 1;
        t->entity->pos = at;
        w->prev.pos = at;
        CartRacers[i] = t;
        return t;
    }
    // Moves racer from `from` to `to` as one frame's move does.
    static void Move(Task* racer, const qzVector& from, const qzVector& to) {
        CartWorkOf(racer)->prev.pos = from;
        racer->entity->pos = to;
    }
};

} // namespace carttest
