// Stage 26's hide zones: which hit records count as a player's touch, the
// latches the managers make a frame later (the dark light selection while
// latched, the stage's own after leaving), that only player 1 hides from the
// robots, and the warp zone's arrival turn.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/stg26.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/stage_light.h"

namespace o_gq_hide_test {

// A stand-in for a player's task: entity kind 5 names its player in byte 1.
struct FakePlayer {
    Task task{};
    EntityData entity{};
    CollisionInfo colli{};
    FakePlayer(int n, int listType) {
        entity.mode = 5;
        entity.command = static_cast<std::uint8_t>(n);
        colli.type = static_cast<std::uint16_t>(listType);
        entity.colli = &colli;
        task.entity = &entity;
    }
};

TEST(Stage26PlayerTouched, OnlyShapeZeroOfAListZeroPlayerCounts) {
    FakePlayer p0(0, 0), p1(1, 0), object(0, 4);
    FakePlayer childOwner(1, 0);
    Task child{};
    EntityData childEntity{};
    CollisionInfo childColli{};
    childColli.type = 0;
    childEntity.colli = &childColli;
    child.entity = &childEntity;
    child.parent = &childOwner.task; // a parent of kind 5 names no player
    struct Row {
        const char* what;
        Task* other;
        std::uint8_t otherShape;
        bool endFirst; // a free record ahead of it ends the walk
        int touched[2];
    };
    const Row rows[] = {
        {"player 1 body", &p0.task, 0, false, {1, 0}},
        {"player 2 body", &p1.task, 0, false, {0, 1}},
        {"player 1 second shape", &p0.task, 1, false, {0, 0}},
        {"an object of list 4", &object.task, 0, false, {0, 0}},
        {"a child of a kind-5 task", &child, 0, false, {0, 0}},
        {"behind the end mark", &p0.task, 0, true, {0, 0}},
    };
    for (const Row& r : rows) {
        CollisionInfo zone{};
        for (CollisionHitRecord& h : zone.hits) h = {0xFF, 0xFF, 0, nullptr};
        const int at = r.endFirst ? 1 : 0;
        zone.hits[at] = {0, r.otherShape, 0, r.other};
        for (int n = 0; n < 2; ++n) EXPECT_EQ(PlayerTouched(&zone, n), r.touched[n]) << r.what << ", player " << n;
    }
    EXPECT_EQ(PlayerTouched(nullptr, 0), 0);
}

class Stage26HideLatches : public ::testing::Test {
protected:
    void SetUp() override {
        saved[0] = LightSideSlot[0];
        saved[1] = LightSideSlot[1];
        savedMode = LightMode;
        LightMode = 2;
        LightSideSlot[0] = LightSideSlot[1] = 2;
    }
    void TearDown() override {
        LightSideSlot[0] = saved[0];
        LightSideSlot[1] = saved[1];
        LightMode = savedMode;
        for (int i = 0; i < 2; ++i)
            HideDarkThisFrame[i] = HideDarkLatch[i] = HideCoverThisFrame[i] = HideCoverLatch[i] = 0;
    }
    std::uint8_t saved[2] = {};
    std::uint8_t savedMode = 0;
};

// Each row is one frame: what the zones marked during the previous frame,
// then what the managers latch at the start of this one.
TEST_F(Stage26HideLatches, DarkSelectionTheFrameAfterEntryAndBackAfterLeaving) {
    struct Row {
        int darkMarks[2];
        int coverMark;
        std::uint8_t selector[2];
        int hidden;
        int standing;
    };
    const Row frames[] = {
        {{0, 0}, 0, {2, 2}, 0, 0},
        {{1, 0}, 0, {5, 2}, 1, 1}, // player 1 entered a dark zone
        {{1, 0}, 0, {5, 2}, 1, 1},
        {{0, 1}, 0, {2, 5}, 0, 0}, // player 1 left, player 2 entered: player 2 does not hide
        {{0, 0}, 1, {2, 2}, 1, 0}, // player 1 under cover: hidden, but not in the dark
        {{0, 0}, 0, {2, 2}, 0, 0},
    };
    int frame = 0;
    for (const Row& r : frames) {
        HideDarkThisFrame[0] = r.darkMarks[0];
        HideDarkThisFrame[1] = r.darkMarks[1];
        HideCoverThisFrame[0] = r.coverMark;
        HideLightManagerExec(nullptr);
        HideColiManagerExec(nullptr);
        EXPECT_EQ(LightSideSlot[0], r.selector[0]) << "frame " << frame;
        EXPECT_EQ(LightSideSlot[1], r.selector[1]) << "frame " << frame;
        EXPECT_EQ(PlayerHidden(), r.hidden) << "frame " << frame;
        EXPECT_EQ(Stage26StandingMotionHook(nullptr, nullptr), r.standing) << "frame " << frame;
        EXPECT_EQ(HideDarkThisFrame[0] + HideDarkThisFrame[1] + HideCoverThisFrame[0], 0) << "frame " << frame;
        ++frame;
    }
}

TEST(Stage26WarpZone, ArrivalTurn) {
    struct Row {
        std::int32_t angle, yaw;
    };
    const Row rows[] = {{0, 0x4000}, {0x4000, 0}, {0x1000, 0x3000}, {0x8000, -0x4000}};
    for (const Row& r : rows) EXPECT_EQ(WarpColiArrivalYaw(r.angle), r.yaw) << r.angle;
}

} // namespace o_gq_hide_test
