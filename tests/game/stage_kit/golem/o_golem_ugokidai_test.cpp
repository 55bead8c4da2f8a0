// The bobbing platform: its height on the frame counter (a still one with a
// speed of 0, and the speed-times-frame angle past 2^31 wrapping instead of
// overflowing), the movement it leaves for its riders, the near flag by kind,
// and the clip that deletes it on its first frame.
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/o_golem_ugokidai.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace golem_ugokidai_test {

class UgokidaiTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        saved_ = FrameCounter;
    }
    void TearDown() override {
        FrameCounter = saved_;
        ObjectLandTest::TearDown();
    }
    // A platform at (0, 100, 0): rotation (speed, yaw | phase, kind), scale
    // (size, amplitude, 0).
    Task* Platform(std::int32_t speed, std::int32_t yawPhase, std::int32_t kind, float amplitude) {
        return PlaceKept(ObjectUgokidai, {0, 100, 0}, {0, amplitude, 0}, {speed, yawPhase, kind},
                         kTaskEntity | kTaskWork3 | kTaskWork4);
    }
    // Runs one frame at the given frame count.
    void FrameAt(std::uint32_t n) {
        FrameCounter = n;
        Frame();
    }
    static float Carry(Task* t, int word) { return static_cast<TaskWork3*>(t->work3)->w[word].f; }

private:
    std::uint32_t saved_ = 0;
};

TEST_F(UgokidaiTest, HeightOnTheFrameCounter) {
    const struct {
        std::int32_t speed;
        std::int32_t phase;  // the low byte of rotation y
        std::uint32_t frame;
        float height;
    } rows[] = {
        {0x100, 0, 0, 100.0f},
        {0x100, 0, 64, 90.0f},       // a quarter turn: cos 0
        {0x100, 0, 128, 80.0f},      // half a turn: the lowest, twice the amplitude down
        {0x100, 0, 256, 100.0f},     // a whole turn
        {0x100, 0x40, 0, 90.0f},     // the phase: 0x40 x 256 is a quarter turn
        {0, 0x80, 12345, 80.0f},     // no speed: the phase alone, for ever
        // Speed times frame past 2^31: the angle wraps in unsigned arithmetic.
        {0x7FFF, 0, 0x20000, 100.0f},   // 0xFFFE0000: a whole number of turns
        {0x4000, 0, 0x20001, 90.0f},    // 0x80004000: a quarter turn over
        {0x7FFF, 0x80, 0xFFFFFFFFu, 100.0f},  // -0x7FFF + 0x8000: one unit
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.speed << " " << r.phase << " " << r.frame);
        EntityData e{};
        e.rot = {r.speed, 0x1200 | r.phase, 0};
        e.scale = {0.0f, 10.0f, 0.0f};
        EXPECT_NEAR(UgokidaiHeight(&e, 100.0f, r.frame), r.height, 0.02f);
    }
}

TEST_F(UgokidaiTest, StillPlatformLeavesNoMovement) {
    FrameCounter = 0;
    Task* t = Platform(0, 0x40, 0, 10.0f);
    FrameAt(0);
    ASSERT_EQ(t->exec, UgokidaiExec);
    for (std::uint32_t n : {1u, 50u, 0x90000000u}) {
        FrameAt(n);
        EXPECT_NEAR(t->entity->pos.y, 90.0f, 0.02f);
        for (int w : {4, 5, 6, 11, 12, 13}) EXPECT_FLOAT_EQ(Carry(t, w), 0.0f) << w;
    }
}

TEST_F(UgokidaiTest, MovementIsKeptForBothRiders) {
    Task* t = Platform(0x100, 0, 0, 10.0f);
    FrameAt(64);  // entry: y at the quarter turn, 90
    const float before = t->entity->pos.y;
    FrameAt(65);
    const float dy = t->entity->pos.y - before;
    EXPECT_LT(dy, 0.0f);
    EXPECT_FLOAT_EQ(Carry(t, 5), dy);
    EXPECT_FLOAT_EQ(Carry(t, 12), dy);
    EXPECT_FLOAT_EQ(Carry(t, 4), 0.0f);
    EXPECT_FLOAT_EQ(t->entity->pos.x, 0.0f);
}

// Near while a player is within the kind's radius + 25 of the land, which
// sits 10 below the platform's top.
TEST_F(UgokidaiTest, NearFlagByKind) {
    const struct {
        std::int32_t kind;
        float reach;
    } rows[] = {{0, 96.0f}, {1, 96.0f}, {2, 112.0f}, {3, 96.0f}, {5, 112.0f}, {6, 96.0f}, {8, 112.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        Task* p = AddPlayer(0, 0, {0, 90, 0});
        p->exec = NullTaskFunc;
        Task* t = Platform(0, 0, r.kind, 0.0f);
        FrameAt(0);
        p->entity->pos = {r.reach - 0.5f, 90.0f, 0.0f};
        FrameAt(1);
        EXPECT_EQ(t->entity->flags & 0x100, 0x100);
        p->entity->pos = {r.reach + 0.5f, 90.0f, 0.0f};
        FrameAt(2);
        EXPECT_EQ(t->entity->flags & 0x100, 0);
        TaskDeleteAll();
    }
}

TEST_F(UgokidaiTest, OutOfRangeOnItsFirstFrameIsDeleted) {
    AddPlayer(0, 0, {0, 0, 0})->exec = NullTaskFunc;
    Task* far = Place(ObjectUgokidai, {5000, 100, 0}, {0, 10, 0}, {0x100, 0, 0}, kTaskEntity | kTaskWork3 | kTaskWork4);
    Task* near = Place(ObjectUgokidai, {50, 100, 0}, {0, 10, 0}, {0x100, 0, 0}, kTaskEntity | kTaskWork3 | kTaskWork4);
    FrameAt(0);
    Frame();
    EXPECT_FALSE(Alive(far));
    EXPECT_TRUE(Alive(near));
}

} // namespace golem_ugokidai_test
