// Stage 24's objects: the platforms' motion profile and half periods, the
// lamp fade curve, the decorations' row clamp and set-up, and the lamps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/low_arena.h"
#include "src/stg24_VuridorAdiriD/ef_ee_hatchair.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/object/o_switch.h"
#include "src/stage_kit/final_base/lamp_blink.h"
#include "src/world/enemy_work.h"
#include "src/stage_kit/final_base/ee_shutter_open.h"
#include "src/effect/ef_wind.h"
#include "src/stg24_VuridorAdiriD/ee_hatch_wind.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stage_kit/final_base/o_ee_cam.h"
#include "src/stg24_VuridorAdiriD/o_ee_wind.h"
#include "src/stg24_VuridorAdiriD/o_ee_cont.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stage_kit/final_base/o_ee_dmgcol.h"
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"
#include "src/stg24_VuridorAdiriD/o_ee_machine.h"
#include "platform/crt/crt_rand.h"
#include "src/object/stage_object_services.h"
#include "src/player/player.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/stage_kit/final_base/ee_step_motion.h"
#include "src/stg24_VuridorAdiriD/o_ee_small.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg24_objects_test {

// --- Motion profile ---

TEST(Stage24StepMotion, ProfileRisesHoldsAndFalls) {
    // A full cycle is two half periods. Out of hold, p climbs as (frame - w) / (E - w) and falls
    // back by the same rule after E. With w = 3 and E = 10, frame 4 gives 1/7, frame 14 is 4 into
    // the second half and gives 1 - 1/7, and frame 23 is frame 3 of the next cycle. Frame
    // 4294967295 leaves 15 modulo 20, halfway down.
    struct Row {
        int hold, half;
        unsigned frame;
        float p;
    } const rows[] = {
        // w = 0, E = 1: the far end on every odd frame.
        {0, 1, 0, 0.0f}, {0, 1, 1, 1.0f}, {0, 1, 2, 0.0f},
        // w = 0, E = 10.
        {0, 10, 0, 0.0f}, {0, 10, 5, 0.5f}, {0, 10, 10, 1.0f}, {0, 10, 19, 0.1f}, {0, 10, 20, 0.0f},
        // w = 3, E = 10: held at 0 for frames 0 to 2 and at 1 for 10 to 12.
        {3, 10, 0, 0.0f}, {3, 10, 2, 0.0f}, {3, 10, 3, 0.0f}, {3, 10, 4, 1.0f / 7.0f},
        {3, 10, 9, 6.0f / 7.0f}, {3, 10, 10, 1.0f}, {3, 10, 12, 1.0f}, {3, 10, 13, 1.0f},
        {3, 10, 14, 6.0f / 7.0f}, {3, 10, 19, 1.0f / 7.0f}, {3, 10, 23, 0.0f},
        // w = 3, E = 1 (a backward distance): only the two holds.
        {3, 1, 0, 0.0f}, {3, 1, 1, 1.0f},
        // A half period of 0 is taken as 1 (no modulo by zero).
        {0, 0, 5, 1.0f}, {0, 0, 4, 0.0f}, {0, -4, 7, 1.0f},
        // The frame counter wraps as unsigned.
        {0, 10, 4294967295u, 0.5f},
    };
    for (const Row& row : rows) {
        // The call takes the half period before the hold, while the rows list the hold first. The
        // small tolerance is for the sevenths, which have no exact float.
        EXPECT_NEAR(EeStepProfile(row.frame, row.half, row.hold), row.p, 1e-6f)
            << "w " << row.hold << " E " << row.half << " F " << row.frame;
    }
}

TEST(Stage24StepMotion, HalfPeriodsFromDistanceSpeedAndHold) {
    // For mode 1 the half period is the hold plus the whole frames in p1 / (p2 + 0.1), at least 1.
    // So p2 0.9 is a speed of 1 and 100 units take 100 frames, while p2 -0.1 gives speed 0, which
    // is raised to 0.01 and takes 10000. Swing counts the frames of a 90 degree turn instead, and
    // there a zero or negative radius gives 0.
    struct Row {
        int mode; // 1: up and down or slide, 3: swing
        float p1, p2, p3;
        int hold, half;
    } const rows[] = {
        {1, 100.0f, 0.9f, 0.0f, 0, 100},   // speed 1
        {1, 100.0f, 0.9f, 2.95f, 3, 103},  // hold: trunc(2.95 + 0.1)
        {1, 100.0f, 0.9f, 2.85f, 2, 102},
        {1, 100.0f, -0.1f, 0.0f, 0, 10000}, // speed at its floor 0.01
        {1, 100.0f, -5.0f, 0.0f, 0, 10000},
        {1, 0.5f, 0.9f, 0.0f, 0, 1},       // shorter than a frame, no hold: 1, not 0
        {1, 0.0f, 0.9f, 0.0f, 0, 1},
        {1, 1.5f, 0.9f, 0.0f, 0, 1},
        {1, 2.0f, 0.9f, 0.0f, 0, 2},
        // Swing: t = 2 / (6.28 x 100) x 360 = 1.1465 degrees a frame, 90 / t = 78.5.
        {3, 100.0f, 1.9f, 0.0f, 0, 78},
        {3, 100.0f, 1.9f, 3.0f, 3, 81},
        {3, 1000.0f, 0.9f, 0.0f, 0, 900},  // t below 0.1 is raised to 0.1
        {3, 0.0f, 0.9f, 0.0f, 0, 0},       // no radius: still
        {3, -10.0f, 0.9f, 0.0f, 0, 0},
    };
    for (const Row& row : rows) {
        // The hold comes first because both half period functions take it in frames and add it to
        // the travel time: p3 2.95 gives 3, so 100 frames of travel become 103.
        const int hold = EeStepHoldFrames(row.p3);
        EXPECT_EQ(hold, row.hold) << "p3 " << row.p3;
        const int half = row.mode == 3 ? EeStepHalfPeriodSwing(row.p1, row.p2, hold)
                                       : EeStepHalfPeriodLinear(row.p1, row.p2, hold);
        EXPECT_EQ(half, row.half) << "mode " << row.mode << " p1 " << row.p1 << " p2 " << row.p2 << " p3 " << row.p3;
    }
}

// --- Lamp curve ---

TEST(Stage24Lamps, BlinkCurveSteps) {
    // The rows fit a cycle of 20 frames: full at 0, down by thirds to dark at 3, dark through 15,
    // then up by thirds to full at 18. 159 falls on step 19. A negative count has to wrap upwards,
    // so -3 is step 17 and gives 2/3; a plain C++ remainder of -3 would land outside the cycle.
    struct Row {
        int n;
        float v;
    } const rows[] = {
        {0, 1.0f}, {1, 2.0f / 3.0f}, {2, 1.0f / 3.0f}, {3, 0.0f}, {9, 0.0f}, {15, 0.0f},
        {16, 1.0f / 3.0f}, {17, 2.0f / 3.0f}, {18, 1.0f}, {19, 1.0f}, {20, 1.0f}, {23, 0.0f},
        {35, 0.0f}, {36, 1.0f / 3.0f}, {159, 1.0f}, {-1, 1.0f}, {-3, 2.0f / 3.0f}, {-5, 0.0f},
    };
    for (const Row& row : rows) EXPECT_FLOAT_EQ(LampBlinkCurve(row.n), row.v) << "n " << row.n;
}

// --- Decorations ---

TEST(Stage24KazObj, RowClampAndRows) {
    // The value is cut to a whole number and held to rows 0 to 7, so 6.99 is still row 6. Large
    // values and infinity have to be limited while still floats, because converting a float
    // outside int's range is undefined in C++. NaN fails ordered comparisons, so it needs its own
    // answer, -1.
    struct Row {
        float p1;
        int row;
    } const rows[] = {
        {-3.0f, 0}, {-0.5f, 0}, {0.0f, 0}, {2.9f, 2}, {6.99f, 6}, {7.0f, 7}, {7.9f, 7}, {8.0f, 7}, {12.0f, 7},
        // Beyond int's range the last row still; NaN names none.
        {3.0e10f, 7}, {-3.0e10f, 0}, {std::numeric_limits<float>::infinity(), 7},
        {std::numeric_limits<float>::quiet_NaN(), -1},
    };
    for (const Row& row : rows) EXPECT_EQ(KazObjRowOf(row.p1), row.row) << "p1 " << row.p1;
    for (int row = 0; row < kKazObjRows; ++row) {
        // Comparing two truth values checks both directions at once: row 4 must have no model and
        // the other rows must have one. The collision check below works the same way for row 6.
        EXPECT_EQ(KazObjModelName(row) == nullptr, row == 4) << "row " << row;
        EXPECT_EQ(KazObjRowCollides(row), row == 6) << "row " << row;
    }
}

// Each decoration row draws with its own list of the stage's textures, named
// as the models need them; the load binds exactly these lists.
TEST(Stage24KazObj, EachRowHasItsOwnNamedTextureList) {
    // Indexed by row. The empty entry at row 4 stands for no list, in step with that row having no
    // model.
    const std::vector<std::vector<std::string>> want = {
        {"miu64_ee004"},  {"miu64_ee004"}, {"miu64_ee004"}, {"miu64_ee004"}, {},
        {"miu256_cg001"}, {"miu128_cg016", "miu256_cg004", "miu512_cg003"},
        {"miu256_cg001", "miu256_cg004", "miu64_cg009", "miu64_cg012"},
    };
    std::vector<const qzTexList*> bound;
    // The array ends with a null pointer rather than carrying a count, so a list added to it must
    // go before that null.
    for (qzTexList* const* list = Stage24KazObjTexLists; *list; ++list) bound.push_back(*list);
    std::vector<const qzTexList*> rows;
    for (int row = 0; row < kKazObjRows; ++row) {
        const qzTexList* list = KazObjTexList(row);
        // Row 4 is skipped before the push, so rows holds just the real lists, without a gap, and
        // can be compared directly with the bound ones.
        if (want[row].empty()) {
            EXPECT_EQ(list, nullptr) << "row " << row;
            continue;
        }
        ASSERT_NE(list, nullptr) << "row " << row;
        rows.push_back(list);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < list->count; ++i) names.push_back(list->textures.get()[i].name.get());
        EXPECT_EQ(names, want[row]) << "row " << row;
    }
    // This compares pointers in order. A copy of a list with the same names would fail, because
    // the binding has to reach the very object that the row draws with; so would a list bound in
    // another order, or bound without a row that uses it.
    EXPECT_EQ(bound, rows);
}

class Stage24KazObjTest : public objecttest::ObjectTest {};

TEST_F(Stage24KazObjTest, SetUpClampsTheRowAndOnlyRowSixCollides) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // The row column is what set-up leaves in scale.x: the limited parameter still as a float, so
    // 6.5 keeps its fraction and is cut only when the row number is needed. 12 becomes 7 and -3
    // becomes 0. Row 4 passes through unchanged but gets no display, having no model.
    struct Row {
        float p1;
        float row;
        bool shown, collides;
    } const rows[] = {{-3.0f, 0.0f, true, false}, {4.0f, 4.0f, false, false}, {6.5f, 6.5f, true, true},
                      {12.0f, 7.0f, true, false}};
    for (const Row& row : rows) {
        Task* t = Place(ObjectKazObj, {10.0f, 0.0f, 10.0f}, {row.p1, 0.0f, 0.0f});
        ASSERT_NE(t, nullptr);
        // The first exec call is the set-up frame. The clamped row, the display function and the
        // collision are looked at after it, not straight after Place.
        t->exec(t);
        EXPECT_EQ(t->entity->scale.x, row.row) << "p1 " << row.p1;
        EXPECT_EQ(t->display == KazObjDisplay, row.shown) << "p1 " << row.p1;
        const CollisionInfo* c = t->entity->colli;
        EXPECT_EQ(c != nullptr && c->shapeCount == 1, row.collides) << "p1 " << row.p1;
        // The check for c is needed even when a collision is expected: a failed EXPECT does not
        // stop the test, and the lines below would then read through null.
        if (row.collides && c) {
            EXPECT_EQ(c->shapes[0].kind, kShapeBox);
            EXPECT_EQ(c->shapes[0].centre.y, 75.0f);
            EXPECT_EQ(c->shapes[0].c, 40.0f);
        }
        // Deleted within the loop so that the next row starts without the previous decoration,
        // which stood at the same point.
        TaskDelete(t);
    }
}

TEST_F(Stage24KazObjTest, RememberedStateComesBackFromThePlacement) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    Task* t = Place(ObjectKazObj, {10.0f, 0.0f, 10.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->setEntry, nullptr);
    // Written before the first exec call because set-up reads it there. The value goes from the
    // placement entry into command, and deletion carries command back into the entry.
    t->setEntry->user = 3;
    t->exec(t);
    EXPECT_EQ(t->entity->command, 3);
    t->entity->command = 5;
    // The entry pointer is taken before the deletion because the task must not be read afterwards.
    // The entry belongs to the placement and outlives the task, which is what lets an object find
    // its old state.
    PlacementEntry* entry = t->setEntry;
    TaskDelete(t);
    EXPECT_EQ(entry->user, 5);
}

TEST_F(Stage24KazObjTest, LampsOnlyClipAndDrawThemselves) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    struct Row {
        void (*entry)(Task*);
        void (*display)(Task*);
    } const rows[] = {{ObjectLampBlue, LampBlueDisplay}, {ObjectLampOrange, LampOrangeDisplay}};
    for (const Row& row : rows) {
        Task* t = Place(row.entry, {10.0f, 0.0f, 10.0f});
        ASSERT_NE(t, nullptr);
        // One call does the whole set-up and hands the task over to the shared clip routine, so
        // from the next frame on a lamp has no behaviour of its own apart from its display.
        t->exec(t);
        EXPECT_EQ(t->exec, ObjectClipOnly);
        EXPECT_EQ(t->display, row.display);
        EXPECT_EQ(t->entity->colli, nullptr);
        TaskDelete(t);
    }
}

// --- Shutter open test ---

class Stage24ShutterOpenTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // Switches and enemy counters are global tables that the tests below write to. They are
        // copied here and put back in TearDown, so that a changed entry does not reach later
        // tests.
        std::copy(std::begin(SwitchStates), std::end(SwitchStates), savedSwitches_);
        std::copy(std::begin(EnemyTagCounters), std::end(EnemyTagCounters), savedTags_);
    }
    void TearDown() override {
        std::copy(std::begin(savedSwitches_), std::end(savedSwitches_), SwitchStates);
        std::copy(std::begin(savedTags_), std::end(savedTags_), EnemyTagCounters);
        // The tests do not delete the shutters they create, so they are removed here, ahead of the
        // base class's own teardown.
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // A shutter task at the point with rotation (x, heading, z).
    Task* Shutter(std::int32_t rotX, std::int32_t rotZ, qzVector pos = {200.0f, 10.0f, -300.0f},
                  std::int32_t heading = 0) {
        // The task does nothing by itself; ShutterOpenTest is called on it directly and finds its
        // settings in the entity. Rotation x carries the key (a switch, tag or group number),
        // rotation z the mode, and rotation y stays a real heading.
        Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "Shutter");
        if (!t) return nullptr;
        t->entity->rot = {rotX, heading, rotZ};
        t->entity->pos = pos;
        return t;
    }
    std::uint8_t savedSwitches_[kSwitchCount]{};
    std::uint8_t savedTags_[kEnemyTags]{};
};

TEST_F(Stage24ShutterOpenTest, KeysAndModesUseTheirLowBitsOnly) {
    // Both tables start from zero so that a result depends just on the entries set below, whatever
    // values were there before.
    std::fill(std::begin(SwitchStates), std::end(SwitchStates), 0);
    std::fill(std::begin(EnemyTagCounters), std::end(EnemyTagCounters), 0);
    // The key's low byte counts, so 0x105 means 5. The upper byte and the mode's bit 2 are set on
    // purpose, to show that they are ignored.
    Task* bySwitch = Shutter(0x105, 4); // mode 0 (4 & 3), switch 5
    ASSERT_NE(bySwitch, nullptr);
    EXPECT_EQ(ShutterOpenTest(bySwitch), 0);
    SwitchStates[5] = 2;
    EXPECT_EQ(ShutterOpenTest(bySwitch), 0) << "bit 0 only";
    SwitchStates[5] = 1;
    EXPECT_EQ(ShutterOpenTest(bySwitch), 1);
    // A switch key beyond the table is an off switch, not a read past it.
    Task* farSwitch = Shutter(kSwitchCount, 0);
    EXPECT_EQ(ShutterOpenTest(farSwitch), 0);
    Task* lastSwitch = Shutter(kSwitchCount - 1, 0);
    SwitchStates[kSwitchCount - 1] = 1;
    EXPECT_EQ(ShutterOpenTest(lastSwitch), 1);
    // Tagged enemies: open with none of the tag left, from the first frame.
    Task* byEnemies = Shutter(0x207, 1);
    EXPECT_EQ(ShutterOpenTest(byEnemies), 1);
    EnemyTagCounters[7] = 1;
    EXPECT_EQ(ShutterOpenTest(byEnemies), 0);
    EnemyTagCounters[2] = 0;
    EnemyTagCounters[7] = 0;
    EXPECT_EQ(ShutterOpenTest(byEnemies), 1);
    // No dynamite of the group: open.
    Task* byDynamite = Shutter(3, 2);
    EXPECT_EQ(ShutterOpenTest(byDynamite), 1);
    // Rotation z 7 is the doorway mode: nobody there, closed.
    Task* byPlayer = Shutter(5, 7);
    SwitchStates[5] = 1;
    EXPECT_EQ(ShutterOpenTest(byPlayer), 0);
}

TEST_F(Stage24ShutterOpenTest, DoorwayBoxHasStrictBoundsInTheShuttersFrame) {
    const qzVector at = {200.0f, 10.0f, -300.0f};
    // Mode 3, with the key left at 0. The first check runs before a player exists, so the test
    // must cope with both player slots empty.
    Task* door = Shutter(0, 3, at);
    ASSERT_NE(door, nullptr);
    // Neither player: closed.
    EXPECT_EQ(ShutterOpenTest(door), 0);
    Task* player = AddPlayer(1, 6, at);
    ASSERT_NE(player, nullptr);
    // Offsets from the door and whether it opens. The box runs from -100 to 100 across, -10 to 80
    // in height and -80 to 150 in depth, and a player exactly on a face is outside. The offsets
    // are whole or half units, so the sums with the door's position are exact in float and the
    // face rows test the comparison, not rounding.
    const struct {
        qzVector d;
        int open;
    } rows[] = {
        {{0, 0, 0}, 1},        {{99.5f, 0, 0}, 1},   {{100, 0, 0}, 0},    {{-99.5f, 0, 0}, 1}, {{-100, 0, 0}, 0},
        {{0, -9.5f, 0}, 1},    {{0, -10, 0}, 0},     {{0, 79.5f, 0}, 1},  {{0, 80, 0}, 0},     {{0, 0, 149.5f}, 1},
        {{0, 0, 150}, 0},      {{0, 0, -79.5f}, 1},  {{0, 0, -80}, 0},
    };
    for (const auto& row : rows) {
        player->entity->pos = {at.x + row.d.x, at.y + row.d.y, at.z + row.d.z};
        EXPECT_EQ(ShutterOpenTest(door), row.open) << row.d.x << ", " << row.d.y << ", " << row.d.z << " (player 2)";
    }
    // Turned a quarter, the doorway's depth runs along world x.
    door->entity->rot.y = 0x4000;
    player->entity->pos = {at.x + 140.0f, at.y, at.z};
    EXPECT_EQ(ShutterOpenTest(door), 1) << "140 in front";
    player->entity->pos = {at.x - 140.0f, at.y, at.z};
    EXPECT_EQ(ShutterOpenTest(door), 0) << "140 behind, beyond 80";
    player->entity->pos = {at.x, at.y, at.z + 140.0f};
    EXPECT_EQ(ShutterOpenTest(door), 0) << "across the turned doorway, beyond 100";
}

// --- Hatch air ---

// The stream is drawn from 100 behind the camera to 300 ahead of it (the
// depth counted ahead of the camera).
TEST(Stage24HatchAir, DrawnFromHundredBehindToThreeHundredAhead) {
    // Both limits belong to the visible stretch, unlike the strict faces of the doorway box, so
    // -100 and 300 are shown and a hundredth beyond either is not.
    struct Row {
        float depth;
        bool shown;
    } const rows[] = {{-100.01f, false}, {-100.0f, true}, {0.0f, true}, {200.0f, true}, {300.0f, true},
                      {300.01f, false}};
    for (const Row& row : rows) EXPECT_EQ(HatchAirInView(row.depth), row.shown) << row.depth;
}

TEST(Stage24HatchAir, WallHatchPushesThreeAFrameWithin130AndLosesFiveBeyond) {
    // l is the point in the hatch's own frame, with the opening facing along x. Push and lift go
    // together here and reach 130 inclusive. Lost also needs x or y below -5 and a distance
    // strictly under 130: (-5.1, 0, 129) is about 129.1 away, so it is both pushed and lost.
    struct Row {
        qzVector l;
        float wx;
        bool lift, lost;
    } const rows[] = {
        {{0.0f, 0.0f, 0.0f}, -3.0f, true, false},
        {{8.0f, 0.0f, 0.0f}, -3.0f, true, false},      // x 8 is still behind the opening
        {{0.0f, 0.0f, 129.0f}, -3.0f, true, false},
        {{0.0f, 0.0f, 130.0f}, -3.0f, true, false},    // the push reaches 130 itself
        {{0.0f, 0.0f, 131.0f}, 0.0f, false, false},
        {{-4.9f, 0.0f, 0.0f}, -3.0f, true, false},
        {{-5.1f, 0.0f, 0.0f}, -3.0f, true, true},      // 5 beyond the opening
        {{0.0f, -5.1f, 0.0f}, -3.0f, true, true},
        {{0.0f, -4.9f, 0.0f}, -3.0f, true, false},
        {{-5.1f, 0.0f, 129.0f}, -3.0f, true, true},
        {{0.0f, -129.0f, 0.0f}, -3.0f, true, true},
        {{0.0f, -130.0f, 0.0f}, -3.0f, true, false},   // lost only within less than 130
    };
    for (const Row& row : rows) {
        const HatchPull p = HatchBPull(row.l);
        EXPECT_FLOAT_EQ(p.w.x, row.wx) << row.l.x << ", " << row.l.y << ", " << row.l.z;
        EXPECT_EQ(p.w.y, 0.0f);
        EXPECT_EQ(p.lift, row.lift) << row.l.x << ", " << row.l.y << ", " << row.l.z;
        EXPECT_EQ(p.lost, row.lost) << row.l.x << ", " << row.l.y << ", " << row.l.z;
    }
    // In front of the opening: a pull of 2 toward it, fading with distance.
    const HatchPull front = HatchBPull({65.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(front.w.x, -1.0f);
    EXPECT_FALSE(front.lift);
    EXPECT_FALSE(HatchBPull({65.0f, -5.0f, 0.0f}).lost);
    EXPECT_TRUE(HatchBPull({65.0f, -5.1f, 0.0f}).lost);
    EXPECT_EQ(HatchBPull({131.0f, 0.0f, 0.0f}).w.x, 0.0f);
}

TEST(Stage24HatchAir, FloorHatchLosesTwentyBelowWithin100AndPushesDownWithin250) {
    // Below the lip the push is a steady 2.25 down, with no fading, out to 250 inclusive. Being
    // lost has its own, shorter reach, so from 101 to 250 below, the player is pushed without
    // being lost. Unlike the wall hatch, this one does not lift.
    struct Row {
        qzVector l;
        float wy;
        bool lost;
    } const rows[] = {
        {{0.0f, -21.0f, 0.0f}, -2.25f, true},
        {{0.0f, -19.0f, 0.0f}, -2.25f, false},
        {{0.0f, -20.0f, 0.0f}, -2.25f, false},   // strictly below 20
        {{0.0f, -99.0f, 0.0f}, -2.25f, true},
        {{0.0f, -101.0f, 0.0f}, -2.25f, false},  // beyond 100: pushed, not lost
        {{0.0f, -250.0f, 0.0f}, -2.25f, false},
        {{0.0f, -251.0f, 0.0f}, 0.0f, false},
        {{0.0f, -5.0f, 0.0f}, -2.25f, false},    // -5 is already below the lip
    };
    for (const Row& row : rows) {
        const HatchPull p = HatchAPull(row.l);
        EXPECT_EQ(p.w.x, 0.0f);
        EXPECT_FLOAT_EQ(p.w.y, row.wy) << row.l.y;
        EXPECT_EQ(p.lost, row.lost) << row.l.y;
        EXPECT_FALSE(p.lift);
    }
    // Above the lip: a pull of 1.5 toward (0, -5, 0), half at 65 away.
    const HatchPull above = HatchAPull({0.0f, 65.0f, 0.0f});
    EXPECT_FLOAT_EQ(above.w.y, -0.75f);
    EXPECT_FALSE(above.lost);
    EXPECT_EQ(HatchAPull({0.0f, 131.0f, 0.0f}).w.y, 0.0f);
}

TEST(Stage24HatchAir, PullIsTurnedByTheHeadingAndSetsTheHookFlags) {
    // The result starts with a flag and a wind already in it. A push must add its flags to those
    // present but replace the whole wind vector: the 7 in y has to become 0, not stay or be added
    // to.
    WindResult r = {0x1, {7.0f, 7.0f, 7.0f}, {}};
    HatchPullApply(HatchBPull({0.0f, 0.0f, 0.0f}), 0x4000, &r);
    EXPECT_EQ(r.flags, 0x1u | kStage24WindPush | kStage24WindLift);
    EXPECT_NEAR(r.wind.x, 0.0f, 1e-5f);
    // The push of 3 along the hatch's x ends up along world z after the quarter turn. Its size is
    // checked without its sign, and the tolerance allows for rounding in the sine and cosine.
    EXPECT_NEAR(std::fabs(r.wind.z), 3.0f, 1e-5f);
    EXPECT_EQ(r.wind.y, 0.0f);
    // Lost with a push: all three bits, lost kept alongside.
    WindResult lost = {};
    HatchPullApply(HatchBPull({-6.0f, 0.0f, 0.0f}), 0, &lost);
    EXPECT_EQ(lost.flags, kStage24WindPush | kStage24WindLift | kStage24WindLost);
    EXPECT_FLOAT_EQ(lost.wind.x, -3.0f);
    // No pull: the vector written by another source stays.
    WindResult none = {0, {1.0f, 2.0f, 3.0f}, {}};
    HatchPullApply(HatchBPull({200.0f, 0.0f, 0.0f}), 0, &none);
    EXPECT_EQ(none.flags, 0u);
    EXPECT_EQ(none.wind.x, 1.0f);
    EXPECT_EQ(none.wind.z, 3.0f);
}

// --- Security cameras ---

TEST(Stage24Cameras, HeadYawAndLampSteps) {
    // Bit 0 of the first argument turns the head by 0x8000, half a turn, and the sum stays within
    // 16 bits: 0x9000 + 0x8000 is 0x11000, which becomes 0x1000.
    EXPECT_EQ(CamHeadYaw(0, 0x1234), 0x1234);
    EXPECT_EQ(CamHeadYaw(1, 0x1234), 0x9234);
    EXPECT_EQ(CamHeadYaw(2, 0x1234), 0x1234) << "bit 0 only";
    EXPECT_EQ(CamHeadYaw(3, 0x9000), 0x1000) << "half a turn more wraps";
    // The step changes once in 20 frames and runs 0, 1, 2, 3, 4, 3, 2, 1, a cycle of 160 frames.
    // The two ends are not repeated, so frame 100 is already back to 3 and frame 160 starts again
    // at 0.
    struct Row {
        std::uint32_t frame;
        int step;
    } const rows[] = {{0, 0}, {19, 0}, {20, 1}, {79, 3}, {80, 4}, {99, 4}, {100, 3}, {119, 3},
                      {120, 2}, {140, 1}, {159, 1}, {160, 0}, {180, 1}};
    for (const Row& row : rows) EXPECT_EQ(CamHLampStep(row.frame), row.step) << "frame " << row.frame;
}

class Stage24CameraTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // Score and FrameCounter are global, and these tests set both. The starting score of 1000
        // lets the tests compare with exact totals.
        savedScore_ = Score;
        savedFrame_ = FrameCounter;
        Score = 1000;
        AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        // The cameras go before the globals are restored, so that whatever their deletion may
        // write cannot outlast the test.
        TaskDeleteAll();
        Score = savedScore_;
        FrameCounter = savedFrame_;
        ObjectTest::TearDown();
    }
    std::uint32_t savedScore_{}, savedFrame_{};
};

TEST_F(Stage24CameraTest, StruckHeadBreaksOnceForTwentyAndStaysBrokenWhenPlacedAgain) {
    // The dark colony's cameras are the same objects in that stage's look.
    for (void (*entry)(Task*) : {ObjectCamV, ObjectCamH, ObjectLcCamV, ObjectLcCamH}) {
        // Set again for each kind of camera, because the round before left the score at 1020.
        Score = 1000;
        Task* cam = Place(entry, {20.0f, 5.0f, 20.0f}, {2.0f, 0.0f, 0.0f});
        ASSERT_NE(cam, nullptr);
        // The first call sets the camera up and creates the hit target as a child; the second one
        // below is an ordinary frame without a hit and must leave the score alone.
        cam->exec(cam);
        ASSERT_NE(cam->firstChild, nullptr) << "the hit target";
        EXPECT_EQ(cam->entity->action, kCamWorking);
        cam->exec(cam);
        EXPECT_EQ(Score, 1000u) << "no hit, no score";
        // A hit reaches the camera as a nonzero command. The test writes it directly rather than
        // staging a collision, and the next frame turns it into the broken state and 20 points.
        cam->entity->command = 1;
        cam->exec(cam);
        EXPECT_EQ(cam->entity->action, kCamBroken);
        EXPECT_EQ(Score, 1020u);
        cam->exec(cam);
        EXPECT_EQ(Score, 1020u) << "broken once";
        // Kept before the deletion, which writes the broken state into the entry; the task itself
        // cannot be asked for it afterwards.
        PlacementEntry* entry_ = cam->setEntry;
        ASSERT_NE(entry_, nullptr);
        TaskDelete(cam);
        EXPECT_EQ(entry_->user, 1) << "the placement remembers";
        // Placed again from that entry: broken from the start, no second score.
        Task* again = Place(entry, {20.0f, 5.0f, 20.0f}, {2.0f, 0.0f, 0.0f});
        ASSERT_NE(again, nullptr);
        // Set by hand before the first exec call, since set-up decides there between working and
        // broken. The hit sent afterwards checks that a camera that starts broken cannot be scored
        // a second time.
        again->setEntry->user = 1;
        again->exec(again);
        EXPECT_EQ(again->entity->action, kCamBroken);
        again->entity->command = 1;
        again->exec(again);
        EXPECT_EQ(Score, 1020u);
        TaskDelete(again);
    }
}

TEST_F(Stage24CameraTest, WorkingCamerasBobAndSwing) {
    // CAMV: y = base + 20 sin(k F), k = trunc(p1 x 182.04445) = 182 for 1 degree a frame.
    Task* v = Place(ObjectCamV, {0.0f, 50.0f, 30.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(v, nullptr);
    // Frame 0 makes the sine zero, so the camera sits at its base. Set-up keeps the base height in
    // scale.y, because pos.y is overwritten with the moving height.
    FrameCounter = 0;
    v->exec(v);
    EXPECT_EQ(v->entity->scale.y, 50.0f) << "the base height";
    // 182 x 90 = 16380 of the 16384 units in a quarter turn, so the sine falls a hair short of 1
    // and the height a hair short of 50 + 20. That is why the check has a tolerance.
    FrameCounter = 90; // 16380 units: just short of a quarter turn
    v->exec(v);
    EXPECT_NEAR(v->entity->pos.y, 70.0f, 0.01f);
    ASSERT_NE(v->firstChild, nullptr);
    EXPECT_EQ(v->firstChild->entity->pos.y, v->entity->pos.y);
    // CAMH: x = base x + sin(rot z x F) x p1 along the heading's x (heading 0).
    Task* h = Place(ObjectCamH, {40.0f, 5.0f, 30.0f}, {25.0f, 0.0f, 0.0f}, {0, 0, 0x100});
    ASSERT_NE(h, nullptr);
    FrameCounter = 0;
    h->exec(h);
    EXPECT_EQ(h->entity->scale.y, 40.0f);
    EXPECT_EQ(h->entity->scale.z, 30.0f);
    FrameCounter = 0x40; // 0x100 x 0x40 = a quarter turn
    h->exec(h);
    EXPECT_NEAR(h->entity->pos.x, 65.0f, 0.01f);
    EXPECT_NEAR(h->entity->pos.z, 30.0f, 0.01f);
    ASSERT_NE(h->firstChild, nullptr);
    EXPECT_NEAR(h->firstChild->entity->pos.x, 65.0f + 13.0f, 0.01f) << "the target follows the head";
}

// --- Updrafts ---

TEST(Stage24Updraft, VolumesHaveStrictFacesAndWindReachesDownWithoutLimit) {
    // A bare entity is enough, as the test for being inside reads just its position, heading, size
    // and shape. The scale holds half extents: the rows find the x faces at 30 to either side, not
    // 15.
    EntityData v{};
    v.pos = {100.0f, 50.0f, -20.0f};
    v.scale = {30.0f, 10.0f, 20.0f};
    // Both shapes share the x and z faces and differ in height. Shape 0 has its top at the
    // entity's own y and no bottom, so 5000 below still counts; shape 1 reaches 10 up and 10 down.
    // A point exactly on a face is outside in both.
    struct Row {
        int shape; // hit byte: 0 WIND, 1 WIND2
        qzVector d;
        bool inside;
    } const rows[] = {
        {0, {29.9f, -1.0f, 0.0f}, true},   {0, {30.0f, -1.0f, 0.0f}, false}, {0, {-30.0f, -1.0f, 0.0f}, false},
        {0, {0.0f, -1.0f, 19.9f}, true},   {0, {0.0f, -1.0f, 20.0f}, false}, {0, {0.0f, -5000.0f, 0.0f}, true},
        {0, {0.0f, 0.0f, 0.0f}, false},    {0, {0.0f, 0.1f, 0.0f}, false},   {0, {0.0f, -0.1f, 0.0f}, true},
        {1, {0.0f, 9.9f, 0.0f}, true},     {1, {0.0f, 10.0f, 0.0f}, false},  {1, {0.0f, -9.9f, 0.0f}, true},
        {1, {0.0f, -10.0f, 0.0f}, false},  {1, {29.9f, 0.0f, 19.9f}, true},  {1, {0.0f, 0.0f, -20.0f}, false},
    };
    for (const Row& row : rows) {
        v.command = static_cast<std::uint8_t>(row.shape);
        const qzVector p = {v.pos.x + row.d.x, v.pos.y + row.d.y, v.pos.z + row.d.z};
        EXPECT_EQ(EeWindInside(&v, p), row.inside) << "shape " << row.shape << " at " << row.d.x << ", " << row.d.y
                                                   << ", " << row.d.z;
    }
    // Turned a quarter, the long side (x, 30) runs along world z.
    v.command = 1;
    // The offset of 25 lies between the half extents of 20 and 30, so it can be inside along just
    // the longer side. That shows which way the box has turned.
    v.rot.y = 0x4000;
    EXPECT_TRUE(EeWindInside(&v, {v.pos.x, v.pos.y, v.pos.z + 25.0f}));
    EXPECT_FALSE(EeWindInside(&v, {v.pos.x + 25.0f, v.pos.y, v.pos.z}));
}

class Stage24UpdraftTest : public objecttest::ObjectTest {};

TEST_F(Stage24UpdraftTest, PushLastsEightFramesAfterLeavingAndRisersAreNotCaught) {
    Task* p1 = AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    Task* p2 = AddPlayer(1, 6, {500.0f, 0.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    // The updraft covers 50 to either side of the origin, so player 1 starts inside and player 2,
    // at 500, outside. The two have separate countdowns in the updraft's entity: counter for
    // player 1 and index for player 2.
    Task* wind = PlaceKept(ObjectEeWind2, {0.0f, 0.0f, 0.0f}, {50.0f, 50.0f, 50.0f});
    ASSERT_NE(wind, nullptr);
    wind->exec(wind);
    ASSERT_EQ(wind->exec, WindLiftExec);
    EXPECT_EQ(wind->entity->command, 1);
    // Reads the push and clears it again. The players' own frames are not run here, so without the
    // clearing a force from an earlier frame would be counted as a new push.
    auto pushed = [&](Task* p) {
        const bool on = MoveOf(p)->force.y == kEeWindForce;
        MoveOf(p)->force = {0.0f, 0.0f, 0.0f};
        return on;
    };
    MoveOf(p1)->velocity.y = 1.0f; // rising at the limit still counts
    wind->exec(wind);
    EXPECT_TRUE(pushed(p1));
    EXPECT_FALSE(pushed(p2));
    EXPECT_EQ(wind->entity->counter, 8);
    EXPECT_EQ(wind->entity->index, 0);
    // Out of the volume: eight more frames of push.
    p1->entity->pos = {500.0f, 0.0f, 500.0f};
    // The countdown stands at 8 on leaving. Twelve frames are run so that the last four can show
    // the push has ended, not merely that it lasted long enough.
    int frames = 0;
    for (int i = 0; i < 12; ++i) {
        wind->exec(wind);
        if (pushed(p1)) ++frames;
    }
    EXPECT_EQ(frames, 8);
    // A player rising at 1.5 entering the volume is not caught.
    p2->entity->pos = {10.0f, 0.0f, 0.0f};
    // The limit on rising speed applies to being caught. At 1.5 the countdown stays at 0 and there
    // is no push; at 0.5 it is set to 8. Once it is running, the same 1.5 merely stops it being
    // refilled, so it drops to 7 while the push goes on.
    MoveOf(p2)->velocity.y = 1.5f;
    wind->exec(wind);
    EXPECT_FALSE(pushed(p2));
    EXPECT_EQ(wind->entity->index, 0);
    MoveOf(p2)->velocity.y = 0.5f;
    wind->exec(wind);
    EXPECT_TRUE(pushed(p2));
    EXPECT_EQ(wind->entity->index, 8);
    // Rising fast with a countdown running: still pushed until it ends.
    MoveOf(p2)->velocity.y = 1.5f;
    wind->exec(wind);
    EXPECT_TRUE(pushed(p2));
    EXPECT_EQ(wind->entity->index, 7);
    EXPECT_FALSE(pushed(p1)) << "player 1's countdown ran out on its own";
}

// --- Sliding container ---

TEST(Stage24Container, StepWrapsToTheOtherEndNotByTheOvershoot) {
    // The line's length L is p1 + p2 + p1, a fade stretch at both ends around the full one, so 20
    // and 60 give 100. Passing an end sets d to the opposite end and drops the excess: 98 + 3 =
    // 101 gives 0. This also keeps d within the line when one step is longer than L.
    struct Row {
        float d, p1, p2, p3, next;
    } const rows[] = {
        {10.0f, 20.0f, 60.0f, 3.0f, 13.0f},
        {98.0f, 20.0f, 60.0f, 2.0f, 100.0f},  // L = 100 itself is kept
        {98.0f, 20.0f, 60.0f, 3.0f, 0.0f},    // past L: 0, not 1
        {1.0f, 20.0f, 60.0f, -1.0f, 0.0f},    // 0 itself is kept
        {1.0f, 20.0f, 60.0f, -2.0f, 100.0f},  // backwards below 0: the far end
        {0.0f, 0.0f, 5.0f, 30.0f, 0.0f},      // a stretch shorter than a step
    };
    for (const Row& row : rows)
        EXPECT_EQ(EeContStep(row.d, row.p1, row.p2, row.p3), row.next)
            << row.d << " + " << row.p3 << " of " << row.p1 << ", " << row.p2;
}

TEST(Stage24Container, FadeStretchesAtBothEnds) {
    // In the first stretch the fade is d / p1, in the last (L - d) / p1, and 1 between them: at 90
    // of 100 it is 10 / 20. A p1 of zero or less means no fading at all, and it has to be caught
    // before the division.
    struct Row {
        float d, p1, p2, f;
    } const rows[] = {
        {0.0f, 20.0f, 60.0f, 0.0f},   {10.0f, 20.0f, 60.0f, 0.5f},  {19.9f, 20.0f, 60.0f, 0.995f},
        {20.0f, 20.0f, 60.0f, 1.0f},  {80.0f, 20.0f, 60.0f, 1.0f},  {90.0f, 20.0f, 60.0f, 0.5f},
        {100.0f, 20.0f, 60.0f, 0.0f}, {3.0f, 0.0f, 60.0f, 1.0f},    {0.0f, 0.0f, 60.0f, 1.0f},
        {60.0f, 0.0f, 60.0f, 1.0f},   {5.0f, -4.0f, 60.0f, 1.0f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(EeContFade(row.d, row.p1, row.p2), row.f, 1e-5f) << row.d << " of " << row.p1 << ", " << row.p2;
}

class Stage24ContainerTest : public objecttest::ObjectTest {};

TEST_F(Stage24ContainerTest, ChildRidesTheLineAndTheBodyJumpsBack) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // Line along world x (heading 0) through (10, 5, 0): fade 20, full 60, speed 30.
    Task* cont = Place(ObjectEeCont, {10.0f, 5.0f, 0.0f}, {20.0f, 60.0f, 30.0f});
    ASSERT_NE(cont, nullptr);
    // Set-up leaves the child at the placement point, the middle of the line, though d = 0 belongs
    // to the end at x 60. The child takes its place on the line from the next frame.
    cont->exec(cont);
    ASSERT_EQ(cont->exec, EeContExec);
    Task* child = cont->firstChild;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->entity->pos.x, 10.0f) << "at the placement point at entry";
    ASSERT_NE(child->entity->colli, nullptr);
    EXPECT_EQ(child->entity->colli->shapes[0].kind, kShapeOrientedCylinder);
    EXPECT_EQ(child->entity->colli->shapes[0].a, 50.0f);
    EXPECT_EQ(child->entity->colli->shapes[0].b, 85.0f);
    // The frames follow on from one another, with d growing by 30 in each, so their order matters.
    // The child's x is the placement x + L / 2 - d: with L = 100, d = 30 puts it at 30. The fourth
    // step would reach 120, past L, so d returns to 0 and the container is fully faded at the far
    // side.
    const struct {
        float d, fade, x;
    } frames[] = {
        {30.0f, 1.0f, 10.0f + 50.0f - 30.0f}, {60.0f, 1.0f, 10.0f + 50.0f - 60.0f},
        {90.0f, 0.5f, 10.0f + 50.0f - 90.0f}, {0.0f, 0.0f, 10.0f + 50.0f}, // past 100: back to the start
    };
    for (const auto& f : frames) {
        cont->exec(cont);
        // work2 holds the distance as a single float, and spare1 the fade worked out from it in
        // the same frame.
        EXPECT_EQ(*static_cast<float*>(cont->work2), f.d);
        EXPECT_NEAR(cont->spare1.f, f.fade, 1e-6f) << "d " << f.d;
        EXPECT_NEAR(child->entity->pos.x, f.x, 1e-4f) << "d " << f.d;
        EXPECT_EQ(child->entity->pos.y, 5.0f);
    }
}

// --- Homing shots and the unmanned gun ---

TEST(Stage24HomingShot, ParametersOfTheGun) {
    struct Rate {
        float p1, rate;
    } const rates[] = {{0.0f, 0.0f}, {50.0f, 50.0f}, {100.0f, 100.0f}, {100.5f, 100.0f}, {250.0f, 100.0f}};
    for (const Rate& r : rates) EXPECT_EQ(MujinGunRate(r.p1), r.rate) << r.p1;
    // One parameter carries two values: its whole part is the range and its fraction, times 1000,
    // the centre offset. 600.25 means a range of 600 and an offset of 250.
    EXPECT_EQ(MujinGunRange(600.25f), 600);
    EXPECT_NEAR(MujinGunCentreOffset(600.25f), 250.0f, 0.01f);
    EXPECT_EQ(MujinGunRange(600.0f), 600);
    EXPECT_EQ(MujinGunCentreOffset(600.0f), 0.0f);
}

TEST(Stage24HomingShot, AgeAfterTheRangeCheck) {
    // Too far away or without player 1, the age jumps to 1020 unless it is already past that.
    // Taking the larger of the two matters: setting 1020 again each frame would keep an older shot
    // from reaching its end. A distance equal to the range is still in range.
    struct Row {
        int age;
        bool player1;
        float distance, range;
        int next;
    } const rows[] = {
        {100, true, 599.0f, 600.0f, 100},   {100, true, 600.0f, 600.0f, 100},  {100, true, 601.0f, 600.0f, 1020},
        {1019, true, 601.0f, 600.0f, 1020}, {1030, true, 601.0f, 600.0f, 1030}, // never made younger
        {5, false, 0.0f, 600.0f, 1020},     {1021, false, 0.0f, 600.0f, 1021},  // no player 1: runs on
        {1200, false, 0.0f, 600.0f, 1200},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DrrTamaAgeAfterRange(row.age, row.player1, row.distance, row.range), row.next)
            << "age " << row.age << (row.player1 ? " " : " no player 1 ") << row.distance;
}

class Stage24ShotTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        // One test points this global at a Task on its own stack. If an ASSERT ends that test
        // early, the pointer would be left on a dead object, so it is cleared here as well.
        EngineCoreTask = nullptr;
        ObjectTest::TearDown();
    }
    // Runs the shot until it is told to go; the age it went at (-1: never).
    static int AgeAtFizzle(Task* shot, int frames) {
        // A shot that is finished has its exec set to TaskDelete, which would take effect on the
        // next call. The loop stops before making that call, while the entity and its age can
        // still be read.
        for (int i = 0; i < frames; ++i) {
            shot->exec(shot);
            if (shot->exec == TaskDelete) return shot->entity->counter;
        }
        return -1;
    }
};

TEST_F(Stage24ShotTest, StrayShotFizzlesAt1201AndOneWithoutPlayerOneStillEnds) {
    Task* p1 = AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    // The muzzle is 2000 from player 1 and the range 600, yet the shot counts as in range at
    // first. The distance that matters is the one from the start point, at the origin. The zero
    // velocity keeps the shot's own movement out of the test.
    const qzVector muzzle = {2000.0f, 0.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f}, start = {0.0f, 0.0f, 0.0f};
    Task* shot = MujinTamaCreate(&still, &muzzle, &start, 600.0f);
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(shot->entity->colli, nullptr);
    EXPECT_EQ(shot->entity->colli->radius, 5.0f);
    // In range until age 100, then out of it.
    shot->entity->counter = 99;
    shot->exec(shot);
    EXPECT_EQ(shot->entity->counter, 100);
    p1->entity->pos = {700.0f, 0.0f, 0.0f};
    shot->exec(shot);
    EXPECT_EQ(shot->entity->counter, 1020);
    // Counted on from there: the age before the step passes 1200 at 1201.
    EXPECT_EQ(AgeAtFizzle(shot, 400), 1202);
    // With no player 1 at all the shot is not held at 1020 for ever.
    Task* lone = MujinTamaCreate(&still, &muzzle, &start, 600.0f);
    ASSERT_NE(lone, nullptr);
    TaskDelete(p1);
    // The slot is cleared by hand so that the shot finds no player 1, rather than a pointer to the
    // deleted player.
    PlayerEntities[0] = nullptr;
    EXPECT_EQ(AgeAtFizzle(lone, 400), 1202);
}

TEST_F(Stage24ShotTest, CoreShotsFizzleTheFrameAfterTheCoreIsGone) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // A stand-alone Task serves as the core because the shots need just a pointer that is not
    // null; it is not run as a task.
    Task core{};
    EngineCoreTask = &core;
    const qzVector muzzle = {50.0f, 0.0f, 0.0f}, still = {0.0f, 0.0f, 0.0f};
    Task* coreShot = DrrTamaCreate(&muzzle, &still);
    Task* gunShot = MujinTamaCreate(&still, &muzzle, &muzzle, 600.0f);
    ASSERT_NE(coreShot, nullptr);
    ASSERT_NE(gunShot, nullptr);
    EXPECT_EQ(static_cast<DrrTamaWork*>(coreShot->work4)->range, 600.0f);
    coreShot->exec(coreShot);
    gunShot->exec(gunShot);
    EXPECT_EQ(coreShot->exec, DrrTamaExec);
    EngineCoreTask = nullptr;
    // The core's shot notices the missing core within its own frame and marks itself for deletion.
    // The gun's shot runs the same exec function, so what sets the two apart must be in the shot's
    // own data.
    coreShot->exec(coreShot);
    gunShot->exec(gunShot);
    EXPECT_EQ(coreShot->exec, TaskDelete);
    EXPECT_EQ(gunShot->exec, DrrTamaExec) << "the gun's shots do not follow the core";
}

TEST_F(Stage24ShotTest, GunRateZeroNeverFiresAndAboveHundredFiresAsHundred) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // Counts the shots fired in 200 frames at a given rate. The gun's set-up frame runs before the
    // seeding, so that the counted frames begin at the same point of the random sequence in each
    // call.
    auto shotsOf = [&](float p1) {
        Task* gun = PlaceKept(ObjectMujinGun, {100.0f, 0.0f, 0.0f}, {p1, 0.5f, 600.0f});
        gun->exec(gun);
        platform::crt::Srand(7);
        int shots = 0;
        for (int i = 0; i < 200; ++i) {
            gun->exec(gun);
            // The tasks of a level form a ring, so the walk ends on coming back to the head rather
            // than at a null. A new shot is recognised by its age of 0.
            for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next)
                if (t->exec == DrrTamaExec && t->entity->counter == 0) ++shots;
            // The shots are not run here, so their age would stay 0 and they would be counted
            // again in the next frame. Setting it to 1 marks them as counted, also for the next
            // call, since deleting the gun leaves its shots in the list.
            for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next)
                if (t->exec == DrrTamaExec) t->entity->counter = 1;
        }
        TaskDelete(gun);
        return shots;
    };
    EXPECT_EQ(shotsOf(0.0f), 0);
    // About 60 shots are expected, and the limits of 30 and 90 leave room for chance. The
    // comparison with 250 can be exact, because the same seed gives the same draws and the rate is
    // held at 100.
    const int hundred = shotsOf(100.0f);
    EXPECT_GT(hundred, 30) << "30 % of 200 frames";
    EXPECT_LT(hundred, 90);
    EXPECT_EQ(shotsOf(250.0f), hundred) << "the same draws with the rate held at 100";
}

// --- Damage sphere ---

class Stage24DamageSphereTest : public objecttest::ObjectTest {};

TEST_F(Stage24DamageSphereTest, GrowsOneAndAHalfAFrameAndGoesAfter53) {
    const qzVector at = {5.0f, 6.0f, 7.0f};
    Task* sphere = DmgColCreate(&at);
    ASSERT_NE(sphere, nullptr);
    EXPECT_STREQ(sphere->name, "DmgColExec");
    ASSERT_NE(sphere->entity->colli, nullptr);
    EXPECT_EQ(sphere->entity->colli->shapes[0].damage, 0xE2);
    EXPECT_EQ(sphere->entity->scale.x, 0.0f);
    int frames = 0;
    // The limit of 100 ends the loop if the sphere should fail to go. The frame that marks it for
    // deletion is left out of the count: 53 x 1.5 = 79.5 is still allowed, and a 54th step would
    // pass 80.
    while (frames < 100) {
        sphere->exec(sphere);
        if (sphere->exec == TaskDelete) break;
        ++frames;
        EXPECT_FLOAT_EQ(sphere->entity->colli->shapes[0].a, 1.5f * static_cast<float>(frames)) << "frame " << frames;
    }
    EXPECT_EQ(frames, 53) << "radius 79.5 is the last; 81 would pass 80";
}

// --- Capsule bombs ---

class Stage24CapsuleTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    static int SpheresAlive() {
        // Walks the ring of level 3 tasks and counts those running the damage sphere's function,
        // since the capsule gives no pointer to the sphere it creates.
        int n = 0;
        for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next)
            if (t->exec == DmgColExec) ++n;
        return n;
    }
};

// Drawn from 50 behind the camera to 500 ahead; the end fittings' ring steps
// through pictures 9 to 21, one every two frames.
TEST(Stage24CapsuleLook, ViewDepthAndRingPictures) {
    struct Depth {
        float depth;
        bool shown;
    } const depths[] = {{-50.01f, false}, {-50.0f, true}, {250.0f, true}, {500.0f, true}, {500.01f, false}};
    for (const Depth& row : depths) EXPECT_EQ(CapsuleBombInView(row.depth), row.shown) << row.depth;
    // The picture is 9 + (frame / 2) % 13, so frame 24 shows 21 and frame 26 is back at 9. The
    // last row needs unsigned arithmetic: half of 4294967295 leaves 10 modulo 13, picture 19,
    // where a negative frame would fall below 9.
    struct Picture {
        std::uint32_t frame;
        int picture;
    } const pictures[] = {{0, 9}, {1, 9}, {2, 10}, {24, 21}, {25, 21}, {26, 9}, {27, 9}, {4294967295u, 9 + 2147483647 % 13}};
    for (const Picture& row : pictures) EXPECT_EQ(CapsuleFittingRingPicture(row.frame), row.picture) << row.frame;
}

// The ring is the fitting's first texture parameter, whichever mesh holds
// it: its number changes, its mode bits stay; nothing else is touched.
TEST(Stage24CapsuleLook, RingPictureGoesIntoTheFirstTextureParameter) {
    // The arena has to be set up before the allocations below. They come zero filled, so the
    // model's fields that are not set here are zero.
    ASSERT_TRUE(platform::LowArenaInit());
    auto* params = static_cast<qzMeshParam*>(platform::LowCalloc(4, sizeof(qzMeshParam)));
    auto* meshes = static_cast<qzMesh*>(platform::LowCalloc(2, sizeof(qzMesh)));
    auto* model = static_cast<qzModel*>(platform::LowCalloc(1, sizeof(qzModel)));
    ASSERT_TRUE(params && meshes && model);
    params[0] = {4, {0, 0, 0}, 0x1234u};              // a blend: not a texture
    params[1] = {8, {0, 0, 0}, 0x000D0000u | 0x1FF7u}; // the ring: mode bits and picture 0x1FF7
    params[2] = {8, {0, 0, 0}, 0x00050003u};           // a later texture
    // The two meshes share one array: the first sees just the blend, the second the ring and the
    // later texture. The search therefore has to go past a whole mesh without a texture and then
    // stop at the first one it finds.
    meshes[0].params = &params[0];
    meshes[0].paramCount = 1;
    meshes[1].params = &params[1];
    meshes[1].paramCount = 2;
    model->opaqueMeshes = meshes;
    model->opaqueCount = 2;
    EXPECT_TRUE(CapsuleFittingRingSet(model, 14));
    EXPECT_EQ(params[0].value, 0x1234u);
    // The old picture number has to be cleared before the new one goes in. Just adding the bits of
    // 14 to 0x1FF7 would give 0x1FFF.
    EXPECT_EQ(params[1].value, 0x000D0000u | 14u);
    EXPECT_EQ(params[2].value, 0x00050003u);
    model->opaqueCount = 1; // only the blend left
    EXPECT_FALSE(CapsuleFittingRingSet(model, 10));
    EXPECT_EQ(params[0].value, 0x1234u);
    platform::LowFree(model);
    platform::LowFree(meshes);
    platform::LowFree(params);
}

TEST_F(Stage24CapsuleTest, ExplodedCapsulePlacedAgainReappearsAfter182Frames) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // Rising at 1 a frame over a run of half length 40 about y 100.
    Task* capsule = PlaceKept(ObjectCapsuleBomb, {20.0f, 100.0f, 0.0f}, {1.0f, -40.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    // Marks the placement as exploded before set-up reads it. The capsule then starts in the
    // exploded state and has to wait before it reappears.
    capsule->setEntry->user = 1;
    capsule->exec(capsule);
    EntityData* e = capsule->entity;
    EXPECT_EQ(e->action, kCapsuleExploded);
    EXPECT_EQ(e->scale.z, 100.0f) << "the run's centre";
    int frames = 0;
    while (e->action == kCapsuleExploded && frames < 400) {
        capsule->exec(capsule);
        ++frames;
    }
    // The count includes the frame in which the state changes. That same frame already moves the
    // capsule by its speed of 1, which is why the height below is one above the start of the run.
    // The sign of the -40 does not matter: the run reaches 40 + 20 to either side of the centre.
    EXPECT_EQ(frames, 182);
    // Back at the start of the run (base - 60), and riding from there.
    EXPECT_EQ(e->pos.y, 100.0f - 60.0f + 1.0f);
}

TEST_F(Stage24CapsuleTest, HitInTheMiddleLightsTheFuseAndTheBombExplodesOnTheTwentySecondFrame) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    Task* capsule = PlaceKept(ObjectCapsuleBomb, {20.0f, 100.0f, 0.0f}, {1.0f, 40.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    // The capsule starts at the centre of its run, inside the stretch where it has a hit target,
    // so the child is there after the first frame. It must then follow the capsule's height.
    capsule->exec(capsule);
    EntityData* e = capsule->entity;
    ASSERT_NE(capsule->firstChild, nullptr) << "the hit target in the middle stretch";
    capsule->exec(capsule);
    EXPECT_EQ(capsule->firstChild->entity->pos.y, e->pos.y);
    // Stands in for a hit on the target. The fuse is lit within the next frame, and that frame is
    // not part of the 22 counted below.
    e->command = 1;
    capsule->exec(capsule);
    EXPECT_EQ(e->action, kCapsuleFuse);
    // The frames in the fuse state after the one that lit it.
    int fuse = 0;
    while (e->action == kCapsuleFuse && fuse < 100) {
        capsule->exec(capsule);
        ++fuse;
    }
    EXPECT_EQ(fuse, 22);
    EXPECT_EQ(e->action, kCapsuleExploded);
    EXPECT_EQ(SpheresAlive(), 1);
    // Taken before the deletion, as the exploded state is written to the entry at that moment and
    // is read from there.
    PlacementEntry* entry = capsule->setEntry;
    TaskDelete(capsule);
    EXPECT_EQ(entry->user, 1) << "deleted while exploded: remembered";
}

TEST_F(Stage24CapsuleTest, TargetOnlyInTheMiddleStretchAndHeldAtTheEnd) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    // Rising at 2 over half length 10 about y 50: run 20 to 80, target below 60.
    Task* capsule = PlaceKept(ObjectCapsuleBomb, {20.0f, 50.0f, 0.0f}, {2.0f, 10.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    capsule->exec(capsule);
    EntityData* e = capsule->entity;
    // A dropped target stays linked as a child with its exec set to TaskDelete until it is run, so
    // looking for a null pointer alone would still report it as there.
    auto liveTarget = [&] { return capsule->firstChild && capsule->firstChild->exec != TaskDelete; };
    // From y 50 up: 52 ... 58 keep it, 60 drops it.
    for (float y = 52.0f; y <= 58.0f; y += 2.0f) {
        capsule->exec(capsule);
        EXPECT_EQ(e->pos.y, y);
        EXPECT_TRUE(liveTarget()) << "y " << y;
    }
    capsule->exec(capsule);
    EXPECT_EQ(e->pos.y, 60.0f);
    EXPECT_FALSE(liveTarget()) << "y 60: near the end";
    // The dropped target would remove itself when its own turn came, but this test runs just the
    // capsule, so it is cleared by hand.
    TaskDeleteChildren(capsule);
    while (e->pos.y < 80.0f) capsule->exec(capsule);
    // Hold 0: one frame at the top, then back to the bottom.
    capsule->exec(capsule);
    EXPECT_EQ(e->pos.y, 80.0f);
    EXPECT_EQ(e->counter, 1);
    capsule->exec(capsule);
    EXPECT_EQ(e->pos.y, 20.0f);
    EXPECT_EQ(e->counter, 0);
}

// --- Piston machine ---

class Stage24MachineTest : public objecttest::ObjectTest {};

TEST_F(Stage24MachineTest, PistonsStepEveryTwelveFramesOutOfStepWithinTheirTravel) {
    AddPlayer(0, 6, {0.0f, 0.0f, 0.0f});
    Task* machine = PlaceKept(ObjectMachine, {10.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 3.0f});
    ASSERT_NE(machine, nullptr);
    machine->exec(machine);
    EntityData* e = machine->entity;
    EXPECT_EQ(e->scale.x, 0.0f);
    EXPECT_EQ(e->scale.y, -12.0f);
    // The pistons move in steps of 12 between 0 and -36 and turn at both ends, a cycle of six
    // steps. The second runs one step ahead, so b at one step equals a at the next. Eight steps go
    // past a full cycle and so cover both turning points.
    const float a[] = {-12, -24, -36, -24, -12, 0, -12, -24};
    const float b[] = {-24, -36, -24, -12, 0, -12, -24, -36};
    for (int step = 0; step < 8; ++step) {
        // Eleven frames must leave the piston where the step before put it; the twelfth, run after
        // the loop, moves both pistons and sets the counter back to 0. The ASSERT ends the test at
        // the first early step instead of repeating the failure for later frames.
        for (int i = 0; i < 11; ++i) {
            machine->exec(machine);
            ASSERT_EQ(e->scale.x, step ? a[step - 1] : 0.0f) << "no step before the 12th frame, step " << step;
        }
        machine->exec(machine);
        EXPECT_EQ(e->counter, 0);
        EXPECT_EQ(e->scale.x, a[step]) << "step " << step;
        EXPECT_EQ(e->scale.y, b[step]) << "step " << step;
    }
}

} // namespace stg24_objects_test
