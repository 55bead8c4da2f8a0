// Stage 28's walls and pyramids: the two wall widths in shape and window,
// the see-through test on both sides of each edge, the light pulses, and
// the pyramid's one chance of freeing an animal.
#include <gtest/gtest.h>

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_pyramid.h"
#include "src/stage_kit/sand/o_pc_wall.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_wall_pyramid_test {

using PcWall = objecttest::ObjectTest;

TEST_F(PcWall, KindOneIsWiderInShapeAndWindow) {
    struct Row {
        float p3;
        float a;
    };
    const Row rows[] = {{0.0f, 30.0f}, {1.0f, 39.84375f}, {-3.0f, 39.84375f}, {2.0f, 30.0f}};
    for (const Row& r : rows) {
        Task* wall = PlaceKept(PcWallInit, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, r.p3});
        Frame();
        ASSERT_NE(wall->entity->colli, nullptr) << r.p3;
        EXPECT_FLOAT_EQ(wall->entity->colli->shapes[0].a, r.a) << r.p3;
        EXPECT_FLOAT_EQ(wall->entity->colli->shapes[0].b, 17.5f) << r.p3;
    }
}

// The wall at the origin facing z: its window is the plane z = -10 in
// world terms, |x| < 50 w + 5 and -10 < y < 60.
TEST(PcWallView, SeeThroughOnlyWhileTheLinePassesTheWindow) {
    struct Row {
        int kind;
        qzVector camera, player;
        bool blocks;
    };
    const Row rows[] = {
        {0, {44.9f, 20.0f, -50.0f}, {44.9f, 20.0f, 50.0f}, true},
        {0, {45.0f, 20.0f, -50.0f}, {45.0f, 20.0f, 50.0f}, false},
        {1, {58.1f, 20.0f, -50.0f}, {58.1f, 20.0f, 50.0f}, true},
        {1, {58.2f, 20.0f, -50.0f}, {58.2f, 20.0f, 50.0f}, false},
        {0, {0.0f, 59.9f, -50.0f}, {0.0f, 59.9f, 50.0f}, true},
        {0, {0.0f, 60.0f, -50.0f}, {0.0f, 60.0f, 50.0f}, false},
        {0, {0.0f, -9.9f, -50.0f}, {0.0f, -9.9f, 50.0f}, true},
        {0, {0.0f, -10.0f, -50.0f}, {0.0f, -10.0f, 50.0f}, false},
        {0, {0.0f, 20.0f, -9.0f}, {0.0f, 20.0f, 50.0f}, false}, // both in front of the window
        {0, {0.0f, 20.0f, -11.0f}, {0.0f, 20.0f, 50.0f}, true},
        {0, {0.0f, 20.0f, 50.0f}, {0.0f, 20.0f, -50.0f}, true}, // either way round
    };
    for (const Row& r : rows) {
        EntityData wall{};
        wall.scale.z = static_cast<float>(r.kind);
        EXPECT_EQ(WallBlocksView(&wall, r.camera, r.player), r.blocks)
            << r.kind << ": " << r.camera.x << ", " << r.camera.y << ", " << r.camera.z;
    }
    // Turned a quarter, the window lies across x at x = -10.
    EntityData turned{};
    turned.rot.y = 0x4000;
    EXPECT_TRUE(WallBlocksView(&turned, {-50.0f, 20.0f, 0.0f}, {50.0f, 20.0f, 0.0f}));
    EXPECT_FALSE(WallBlocksView(&turned, {-9.0f, 20.0f, 0.0f}, {50.0f, 20.0f, 0.0f}));
}

TEST(PcWallView, PanelAndBoardPulse) {
    struct Row {
        std::uint32_t t, panel, board;
    };
    const Row rows[] = {
        {0, 0x00FFFFFFu, 0x00000000u}, {1, 0x3FFFFFFFu, 0x34343434u}, {4, 0xFFFFFFFFu, 0xD0D0D0D0u},
        {5, 0xFFFFFFFFu, 0xD0D0D0D0u}, {6, 0xFAFFFFFFu, 0xCCCCCCCCu}, {59, 0x00FFFFFFu, 0x00000000u},
        {124, 0xFFFFFFFFu, 0xD0D0D0D0u},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WallPanelColour(r.t), r.panel) << r.t;
        EXPECT_EQ(BoardGlowColour(r.t), r.board) << r.t;
    }
}

TEST(PcPyramid, ChanceByTheHighNibble) {
    struct Row {
        std::uint8_t contents;
        float chance;
    };
    const Row rows[] = {{0x0F, 0.0f}, {0x10, 0.15f}, {0x32, 0.35f}, {0xA0, 1.05f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(PyramidAnimalChance(r.contents), r.chance) << int(r.contents);
}

using PcPyramidPickUp = objecttest::ObjectTest;

TEST_F(PcPyramidPickUp, OnlyTheFirstPickUpMayFreeAnAnimal) {
    struct Row {
        std::int32_t rotZ;
        float u;
        int kind;
    };
    const Row rows[] = {
        {0x132, 0.3499f, 2}, {0x32, 0.3501f, -1}, {0x0F, 0.0f, -1}, {0x13, 0.0f, 0}, {0x14, 0.0f, 1}, {0x15, 0.149f, 2},
    };
    for (const Row& r : rows) {
        Task* pyramid = PlaceKept(PcPyramidInit, {0.0f, 0.0f, 0.0f}, {}, {0, 0, r.rotZ});
        Frame();
        ASSERT_NE(pyramid->setEntry, nullptr);
        EXPECT_EQ(pyramid->entity->index, r.rotZ & 0xFF) << "contents from rotation z's low byte";
        EXPECT_EQ(pyramid->entity->rot.z, 0);
        pyramid->setEntry->user = 0;
        EXPECT_EQ(PyramidFirstPickUp(pyramid, r.u), r.kind) << std::hex << r.rotZ << " " << r.u;
        EXPECT_EQ(pyramid->setEntry->user, 1);
        EXPECT_EQ(PyramidFirstPickUp(pyramid, 0.0f), -1) << "never again";
    }
}

// The first pick-up draws the chance only for a pyramid that holds an
// animal: an empty one leaves the random sequence where it was.
TEST_F(PcPyramidPickUp, AnEmptyPyramidDrawsNoChance) {
    const struct {
        std::int32_t rotZ;
        int draws;
    } rows[] = {{0x05, 0}, {0x15, 1}};
    for (const auto& r : rows) {
        Task* pyramid = PlaceKept(PcPyramidInit, {0.0f, 0.0f, 0.0f}, {}, {0, 0, r.rotZ});
        Frame();
        ASSERT_NE(pyramid->setEntry, nullptr);
        pyramid->setEntry->user = 0;
        pyramid->entity->flags |= 0x8000; // carried
        platform::crt::Srand(99999); // first draw 31681: no animal
        const int first = platform::crt::Rand();
        const int second = platform::crt::Rand();
        platform::crt::Srand(99999); // first draw 31681: no animal
        PyramidExec(pyramid);
        EXPECT_EQ(pyramid->setEntry->user, 1) << std::hex << r.rotZ;
        EXPECT_EQ(platform::crt::Rand(), r.draws ? second : first) << std::hex << r.rotZ;
        pyramid->entity->flags &= static_cast<std::uint16_t>(~0x8000u);
    }
}

} // namespace o_pc_wall_pyramid_test
