// The rotors and the wheels: the rotor's rate range and its freeze by stage,
// the wheels' turn by scale x, the heavy wheel's spin fed by an impulse and
// the carry of a turning piece.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/rotor.h"
#include "src/stage_kit/mine/wheel.h"
#include "tests/game/object/object_fixture.h"

namespace machinery_test {

using objecttest::ObjectLandTest;

// The argument is a random fraction from 0 up to just under 1, and the rate is 128 plus that
// fraction of about 273.07, cut down to a whole number. For 0.5 that is 128 + 136.533, giving 264;
// the largest fraction adds 273.058 and gives 401.
TEST(RotorRate, SpansOneTwentyEightToFourHundredOne) {
    struct Case {
        float r;
        std::int32_t rate;
    };
    const Case cases[] = {
        {0.0f, 128},
        {1.0f / 32768.0f, 128},
        {0.5f, 264},               // 136.533
        {32767.0f / 32768.0f, 401}, // 273.058
    };
    for (const Case& c : cases) EXPECT_EQ(RotorRate(c.r), c.rate) << c.r;
}

class MachineryTest : public ObjectLandTest {};

TEST_F(MachineryTest, TheRotorTurnsByItsRateAndOnlyStageSixFreezes) {
    for (const RotorRow& row : RotorRows) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        RotorCreate(t, &row);
        auto* w = static_cast<RotorWork*>(t->work2);
        ASSERT_NE(w, nullptr);
        EXPECT_GE(w->rate, 128);
        EXPECT_LE(w->rate, 401);
        // The counter is read after creation instead of being taken as 0, so the checks hold for
        // whatever angle the rotor starts at. It is a 16-bit angle, hence the casts below: a start
        // of 65500 with a rate of 401 wraps to 365.
        const std::uint16_t start = t->entity->counter;
        RotorExec(t);
        EXPECT_EQ(t->entity->counter, static_cast<std::uint16_t>(start + w->rate)) << row.stage;
        TimeStopMask = 1;
        RotorExec(t);
        TimeStopMask = 0;
        // One step has run freely and one under the time stop. A row that honours the stop has
        // therefore moved by one rate, any other row by two.
        const std::uint16_t frozen = static_cast<std::uint16_t>(start + (row.honoursTimeStop ? 1 : 2) * w->rate);
        EXPECT_EQ(t->entity->counter, frozen) << row.stage;
        TaskDeleteAll();
    }
}

TEST_F(MachineryTest, TheWheelTurnsByScaleXDegreesUnlessFrozen) {
    struct Case {
        float scaleX;
        int frames;
        std::uint16_t angle;
        bool frozen;
    };
    // Scale x is degrees per frame: 2 degrees are 2 x 65536 / 360 = 364.09 units. The step loses
    // its fraction before it is added, so ten frames give 3640 and not 3641. Turning backward
    // wraps the 16-bit counter to 61896.
    const Case cases[] = {
        {0.0f, 10, 0, false},
        {2.0f, 10, 3640, false},                           // 364 a frame
        {-2.0f, 10, static_cast<std::uint16_t>(-3640), false}, // backward
        {2.0f, 10, 0, true},
    };
    for (const Case& c : cases) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f}, {c.scaleX, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        WheelCreate(t, &WheelRowRailR);
        TimeStopMask = c.frozen ? 1 : 0;
        for (int i = 0; i < c.frames; ++i) WheelExec(t);
        TimeStopMask = 0;
        EXPECT_EQ(t->entity->counter, c.angle) << c.scaleX << (c.frozen ? " frozen" : "");
        TaskDeleteAll();
    }
}

TEST(HeavyWheel, AnImpulseOfOneAndAHalfFeedsTheSpinForAbout188Frames) {
    HeavyWheelWork w{};
    w.impulse = 1.5f;
    int frames = 0;
    float top = 0.0f;
    // The impulse drains by 0.008 a frame, and 1.5 / 0.008 = 187.5 makes 188 frames. The limit of
    // 1000 turns an impulse that never drains into a failed check instead of an endless loop.
    while (w.impulse > 0.0f && frames < 1000) {
        HeavyWheelFeed(&w);
        top = std::max(top, w.spin);
        ++frames;
    }
    EXPECT_GE(frames, 187);
    EXPECT_LE(frames, 189);
    // The spin never passes its balance 0.008 x 0.988 / 0.012.
    EXPECT_LT(top, 0.6587f);
    // The spin closes in on its balance by 0.988 a frame, so after 188 frames about a tenth of the
    // gap is left and the top is near 0.59.
    EXPECT_GT(top, 0.5f);
    // Without impulse it dies away by 0.988 a frame.
    const float before = w.spin;
    HeavyWheelFeed(&w);
    EXPECT_FLOAT_EQ(w.spin, before * 0.988f);
    // Exactly zero: 1.5 is no whole number of 0.008 steps, so the last step has to stop at zero
    // and not run below it.
    EXPECT_EQ(w.impulse, 0.0f);
}

TEST(HeavyWheel, ATurningPieceCarriesAPointAroundItsPivot) {
    const qzVector pivot = {10.0f, 20.0f, 30.0f};
    const qzVector point = {10.0f, 30.0f, 30.0f};
    // No change of rotation, whatever the rotation: no carry.
    const qzAngle3 still = {0x1234, 0x2000, 0x0800};
    const qzVector none = CarryByRotation(point, pivot, still, still);
    EXPECT_NEAR(none.x, 0.0f, 1e-4f);
    EXPECT_NEAR(none.y, 0.0f, 1e-4f);
    EXPECT_NEAR(none.z, 0.0f, 1e-4f);
    // A quarter turn about X moves a point 10 above the pivot onto the Z
    // axis: it keeps its distance and leaves the X coordinate alone.
    const qzVector d = CarryByRotation(point, pivot, {0, 0, 0}, {0x4000, 0, 0});
    EXPECT_NEAR(d.x, 0.0f, 1e-4f);
    EXPECT_NEAR(d.y, -10.0f, 1e-3f);
    // The result is the displacement, not the new position: from 10 above the pivot to level with
    // it is -10 in y. Only the size of z is checked, so this test does not fix the direction of
    // the turn.
    EXPECT_NEAR(std::fabs(d.z), 10.0f, 1e-3f);
}

TEST(MomoclRows, StageSixPiecesUseTheSortedDrawOnEveryScreen) {
    struct Case {
        const char* land;
        const char* model;
        std::uint8_t kind;
        std::uint8_t stage;
    };
    const Case cases[kMomoclRows] = {
        {"o_pm_railobja_land", "o_pm_railobja", 1, 6}, {"o_pm_moasiba_land", "o_pm_moasiba", 1, 6},
        {"o_cm_miframe_land", "o_cm_miframe", 1, 7},   {"o_cm_milift_land", "o_cm_milift", 1, 7},
        {"o_cm_mibar_land", "o_cm_mibar", 1, 7},       {"o_cm_miwood_land", "o_cm_miwood", 0, 7},
        {"o_cm_miwoody_land", "o_cm_miwoody", 0, 7},
    };
    // The order counts as well as the content, since other code picks these rows by index. A row
    // added to the table without a case here meets null names and fails.
    for (int i = 0; i < kMomoclRows; ++i) {
        EXPECT_STREQ(MomoclRows[i].landName, cases[i].land) << i;
        EXPECT_STREQ(MomoclRows[i].modelName, cases[i].model) << i;
        EXPECT_EQ(MomoclRows[i].kind, cases[i].kind) << i;
        EXPECT_EQ(MomoclRows[i].stage, cases[i].stage) << i;
    }
}

TEST_F(MachineryTest, APlacedLandModelWithoutModelRegistersButDrawsNothing) {
    struct Case {
        TaskFunc entry;
        std::uint8_t everyScreen;
    };
    // The flag follows the stage and not the kind: the frame is of kind 1 like the two stage 6
    // pieces, yet it has the flag at 0 like the wood.
    const Case cases[] = {{ObjectPmRailObjA, 1}, {ObjectPmMoasiba, 1}, {ObjectMiFrame, 0}, {ObjectMiWood, 0}};
    for (const Case& c : cases) {
        Task* t = PlaceKept(nullptr, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        c.entry(t);
        ASSERT_EQ(t->exec, MomoclExec);
        const auto* w = static_cast<const MomoclWork*>(t->work2);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->everyScreen, c.everyScreen);
        EXPECT_EQ(t->display, nullptr); // no model in the test's data
        TaskDeleteAll();
    }
}

} // namespace machinery_test
