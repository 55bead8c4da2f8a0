// Stage 41: its object list (stage 16's objects), the band states and view
// masks of "BgClip", the ambience's height with one player or two and its
// camera volume, and the players' light by the column.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/stg41_ReviRivide2P/stg41.h"
#include "src/world/set.h"

namespace stg41_test {

TEST(Stage41ObjectList, CountAndRows) {
    ASSERT_EQ(Stage41ObjectList.count, 85u);
    const struct {
        int index;
        const char* name;
    } rows[] = {{15, "EMERALD"}, {33, "RING"}, {34, "RING"}, {53, "EFLENSF0"}, {58, "WIND"},
                {66, "STONEHEAD"}, {72, "WARP"}, {83, "WARP_N"}, {84, "EMERALD_F"}};
    for (const auto& r : rows) EXPECT_STREQ(Stage41ObjectList.rows[r.index].name, r.name) << r.index;
    EXPECT_EQ(Stage41ObjectList.rows[33].exec, Stage41ObjectList.rows[0].exec) << "a spare ring row";
    for (std::uint32_t i = 0; i < Stage41ObjectList.count; ++i) {
        EXPECT_EQ(Stage41ObjectList.rows[i].level, 2) << i;
        EXPECT_NE(Stage41ObjectList.rows[i].exec, nullptr) << i;
    }
}

TEST(Stage41BgClip, BandStateCrossesTheBandOneWayEach) {
    const struct {
        int state;
        float y, lastY;
        int next;
    } cases[] = {
        {0, 570.0f, 700.0f, 1}, {0, 569.0f, 580.0f, 1}, // at or below the floor: low
        {1, 600.0f, 100.0f, 0}, {1, 650.0f, 590.0f, 0}, // at or above the split: high
        {1, 585.0f, 500.0f, 0},                          // jumped into the band from below
        {0, 585.0f, 700.0f, 1},                          // dropped into the band from above
        {0, 585.0f, 580.0f, 0}, {1, 585.0f, 590.0f, 1}, // inside the band: kept
        {1, 585.0f, 570.0f, 1}, {0, 585.0f, 600.0f, 0}, // the band's edges are inside
    };
    for (const auto& c : cases) EXPECT_EQ(Stage41BandState(c.state, c.y, c.lastY), c.next) << c.y << " " << c.lastY;
}

TEST(Stage41BgClip, ViewMaskByStateAndX) {
    const struct {
        int state;
        float x;
        std::uint32_t mask;
    } cases[] = {{1, 579.0f, 0x1E}, {1, 580.0f, 0x100000}, {0, -276.0f, 0xC00}, {0, -275.0f, 0x1400},
                 {0, 899.0f, 0x1400}, {0, 900.0f, 0x1C00}};
    for (const auto& c : cases) EXPECT_EQ(Stage41ViewMask(c.state, c.x), c.mask) << c.state << " " << c.x;
}

TEST(Stage41Ambience, HeightFromTheNearerPlayerAndFromPlayerOneAlone) {
    EntityData p1{}, p2{};
    p1.pos = {300.0f, 50.0f, 0.0f};  // 100 from the axis
    p2.pos = {200.0f, 700.0f, 80.0f}; // 80 from it
    float h = -1.0f;
    ASSERT_TRUE(Stage41AmbientHeight(&p1, &p2, &h));
    EXPECT_EQ(h, 700.0f);
    p2.pos = {200.0f, 700.0f, 100.0f}; // as near: player 2
    ASSERT_TRUE(Stage41AmbientHeight(&p1, &p2, &h));
    EXPECT_EQ(h, 700.0f);
    p2.pos = {200.0f, 700.0f, 101.0f};
    ASSERT_TRUE(Stage41AmbientHeight(&p1, &p2, &h));
    EXPECT_EQ(h, 50.0f);
    // Stage 41 can run with one player: player 1's height, no read of player 2.
    ASSERT_TRUE(Stage41AmbientHeight(&p1, nullptr, &h));
    EXPECT_EQ(h, 50.0f);
    ASSERT_TRUE(Stage41AmbientHeight(nullptr, &p2, &h));
    EXPECT_EQ(h, 700.0f);
    EXPECT_FALSE(Stage41AmbientHeight(nullptr, nullptr, &h));
}

TEST(Stage41Ambience, CameraVolume) {
    const struct {
        float d;
        int volume;
    } cases[] = {{0.0f, 125}, {75.0f, 125}, {76.0f, 124}, {237.5f, 62}, {399.0f, 0}, {400.0f, 0}, {1000.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(Stage41CameraVolume(c.d), c.volume) << c.d;
}

TEST(Stage41Light, ByNearnessToTheColumn) {
    const LightSlot on = Stage41PlayerLight(200.0f, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(on.ambient, 0.1f);
    EXPECT_FLOAT_EQ(on.colour[0], 0.85f);
    EXPECT_FLOAT_EQ(on.colour[1], 0.85f);
    EXPECT_FLOAT_EQ(on.colour[2], 1.0f);
    EXPECT_FLOAT_EQ(on.direction[1], -1.0f) << "straight down from (200, 600, 0)";
    for (const float x : {500.0f, 900.0f}) {
        const LightSlot off = Stage41PlayerLight(x, 100.0f, 0.0f);
        EXPECT_FLOAT_EQ(off.ambient, 0.45f) << x;
        EXPECT_FLOAT_EQ(off.colour[0], 0.4f) << x;
        EXPECT_FLOAT_EQ(off.colour[2], 0.5f) << x;
        EXPECT_FLOAT_EQ(off.diffuse, 1.0f);
    }
    // The starting records keep their one-frame colour values as given.
    EXPECT_EQ(Stage41PlayerLights[0].colour[0], 139.0f);
    EXPECT_EQ(Stage41PlayerLights[1].colour[2], 139.0f);
}

} // namespace stg41_test
