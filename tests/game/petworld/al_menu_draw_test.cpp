// The pet menus' drawing maths: priority to depth, screen to view, the
// four-digit number, the level bar and the segment gauge, the name cells.
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/petworld/menu/al_menu_draw.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// From zero up the expected depths fit -1 - 0.01 / (1 + priority): 9 gives -1.001, and no
// priority, however high, gets past -1. Below zero they fit priority - 1.01, so -1.2 gives -2.21.
// The two meet at -1.01, which the row for -0.0001 checks from just below.
TEST(PetMenuDraw, PrioritiesMapToDepthsInFrontOrBehindMinusOne) {
    struct Row {
        float priority, depth;
    };
    const Row rows[] = {{0.0f, -1.0099999905f}, {9.0f, -1.00099999905f}, {-1.2f, -2.20999999f},
                        {-0.0001f, -1.01009999f}, {1000.0f, -1.0000099f}};
    for (const Row& r : rows)
        EXPECT_NEAR(AL_MenuDepth(r.priority), r.depth, 1e-6) << r.priority;
    EXPECT_GT(AL_MenuDepth(9.0f), AL_MenuDepth(0.0f)) << "higher priorities nearer -1";
}

TEST(PetMenuDraw, ScreenPointsTurnIntoViewPointsByTheFieldOfView) {
    // The projection and camera are globals shared with other tests. CameraViews[0] is about to
    // point at a local, so it must be put back before that local goes out of scope.
    const std::int32_t savedFov = qzProjectionFov;
    const int savedIndex = CameraViewIndex;
    CameraView* savedView = CameraViews[0];
    qzProjectionFov = 0x4000; // 90 degrees: tan 45 = 1
    // The scale is the distance times the tangent of half the field of view, over 320, half the
    // screen's width. Here 320 * 1 / 320 = 1 view unit to a pixel.
    EXPECT_NEAR(AL_MenuViewScale(-320.0f), 1.0f, 1e-5);
    EXPECT_NEAR(AL_MenuViewScale(-10.0f), 10.0f / 320.0f, 1e-6);
    CameraView camera{};
    camera.position = {100.0f, 20.0f, 30.0f};
    CameraViews[0] = &camera;
    CameraViewIndex = 0;
    // At scale 1 the point is taken from the screen's centre (320, 240): x is 640 - 320 = 320 and
    // y, which turns to point up, is 240 - 0 = 240. Only the camera's y and z are then added,
    // giving 260 and -290.
    const qzVector screen = {640.0f, 0.0f, -320.0f};
    qzVector out;
    AL_MenuScreenToView(&screen, &out);
    EXPECT_NEAR(out.x, 320.0f, 1e-3) << "the camera's x is not added";
    EXPECT_NEAR(out.y, 240.0f + 20.0f, 1e-3);
    EXPECT_NEAR(out.z, -320.0f + 30.0f, 1e-3);
    CameraViews[0] = savedView;
    CameraViewIndex = savedIndex;
    qzProjectionFov = savedFov;
}

TEST(PetMenuDraw, Number4ShowsTheLastFourDigitsWithLeadingZeros) {
    struct Row {
        int value, d[4];
    };
    // Digits above the thousands are dropped, not clamped: 12345 loses its 1, and 10000 shows as
    // 0000.
    const Row rows[] = {{12345, {2, 3, 4, 5}}, {7, {0, 0, 0, 7}}, {9999, {9, 9, 9, 9}}, {10000, {0, 0, 0, 0}}};
    for (const Row& r : rows) {
        int d[4];
        AL_MenuNumber4Digits(r.value, d);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d[i], r.d[i]) << r.value << " digit " << i;
    }
}

TEST(PetMenuDraw, TheLevelBarColoursItsLevelAndFillsItsShare) {
    AL_MenuRect r[3];
    // The thousands choose the colours and the remainder the fill: 2500 is level 2, filled 500 /
    // 1000. A border of 2 on each side leaves 100 of the 104 width, so the fill runs from 12 to
    // 62.
    AL_MenuLevelBarRects(2500, 10.0f, 20.0f, 104.0f, 12.0f, 1.0f, r);
    EXPECT_EQ(r[0].colour, 0xFF000000u) << "black frame";
    EXPECT_FLOAT_EQ(r[0].priority, -1.2f);
    EXPECT_EQ(r[1].colour, 0xFF007FFFu) << "orange background";
    EXPECT_FLOAT_EQ(r[1].x0, 12.0f);
    EXPECT_FLOAT_EQ(r[1].y1, 30.0f);
    EXPECT_EQ(r[2].colour, 0xFF0000FFu) << "red fill";
    EXPECT_FLOAT_EQ(r[2].x1, 12.0f + 50.0f) << "half the inner width";
    // The alpha scales the top byte alone: 0.5 * 255 = 127.5 is cut to 0x7F. An empty bar still
    // gets its third rectangle, with no width.
    AL_MenuLevelBarRects(0, 10.0f, 20.0f, 104.0f, 12.0f, 0.5f, r);
    EXPECT_EQ(r[1].colour, 0x7F7F7F7Fu) << "grey with the alpha";
    EXPECT_FLOAT_EQ(r[2].x1, r[2].x0) << "no visible fill";
    AL_MenuLevelBarRects(999, 10.0f, 20.0f, 104.0f, 12.0f, 1.0f, r);
    EXPECT_EQ(r[1].colour, 0xFF7F7F7Fu);
    AL_MenuLevelBarRects(1000, 10.0f, 20.0f, 104.0f, 12.0f, 1.0f, r);
    EXPECT_EQ(r[1].colour, 0xFF00FFFFu) << "the next level at 1000";
    // The colour table ends with level 10: values past it keep its colours.
    AL_MenuLevelBarRects(10500, 10.0f, 20.0f, 104.0f, 12.0f, 1.0f, r);
    EXPECT_EQ(r[1].colour, 0xFF0000FFu);
    EXPECT_EQ(r[2].colour, 0xFF0000FFu);
}

TEST(PetMenuDraw, SegmentsAreColouredByWhichCountsReachThem) {
    AL_MenuRect r[11];
    // Rectangle 0 lies behind, and segment n is rectangle n + 1. Counts 5 and 3 make segments 0 to
    // 2 reached by both, 3 and 4 by the first alone, and 5 to 9 by neither.
    AL_MenuSegmentGaugeRects(5, 3, 0.0f, 0.0f, 94.0f, 8.0f, 1.0f, r);
    EXPECT_FLOAT_EQ(r[0].priority, -1.02f);
    int both = 0, first = 0, grey = 0;
    for (int i = 1; i <= 10; ++i) {
        both += r[i].colour == 0xFFFF5A5Au;
        first += r[i].colour == 0xFF0000FFu;
        grey += r[i].colour == 0xFF7F7F7Fu;
    }
    EXPECT_EQ(both, 3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(grey, 5);
    EXPECT_EQ(r[4].colour, 0xFF0000FFu) << "segment 3: the first count only";
    // Segments are 7 wide and start every 9, the first at 2, so the tenth runs from 2 + 9 * 9 = 83
    // to 90.
    EXPECT_FLOAT_EQ(r[10].x0, 2.0f + 81.0f);
    EXPECT_FLOAT_EQ(r[10].x1, 9.0f + 81.0f);
    AL_MenuSegmentGaugeRects(0, 4, 0.0f, 0.0f, 94.0f, 8.0f, 1.0f, r);
    EXPECT_EQ(r[1].colour, 0xFF00FFFFu) << "the second count only";
}

TEST(PetMenuDraw, NameBytesPickTheirCellsAndTheShortFormStopsAtSeven) {
    struct Row {
        std::uint8_t byte;
        bool drawn;
        int column, row;
    };
    // Cells run 23 to a row. Bytes up to 0x5E use cell byte - 1; 0x5F has no cell, so from 0x60 on
    // it is byte - 2. Byte 0x18 is cell 23, the first of row 1, and 0x60 is cell 94, column 2 of
    // row 4.
    const Row rows[] = {{0x00, false, 0, 0}, {0x5F, false, 0, 0}, {0xFF, false, 0, 0}, {0x01, true, 0, 0},
                        {0x5E, true, 0x5D % 23, 0x5D / 23}, {0x60, true, 0x5E % 23, 0x5E / 23},
                        {0x18, true, 0, 1}};
    for (const Row& r : rows) {
        float u0 = -1, v0 = -1, u1 = -1, v1 = -1;
        ASSERT_EQ(AL_MenuNameCell(r.byte, &u0, &v0, &u1, &v1), r.drawn) << int{r.byte};
        if (!r.drawn) continue;
        EXPECT_FLOAT_EQ(u0, (22.0f * r.column + 0.1f) / 512.0f) << int{r.byte};
        EXPECT_FLOAT_EQ(u1, (22.0f * r.column + 21.9f) / 512.0f) << int{r.byte};
        EXPECT_FLOAT_EQ(v0, (22.0f * r.row + 0.1f) / 256.0f) << int{r.byte};
        EXPECT_FLOAT_EQ(v1, (22.0f * r.row + 21.5f) / 256.0f) << int{r.byte};
    }
    // Both forms stop at the zero byte; the short one also stops at seven, whichever comes first.
    const std::uint8_t nine[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    EXPECT_EQ(AL_MenuNameLength(nine, false), 7);
    EXPECT_EQ(AL_MenuNameLength(nine, true), 9);
    const std::uint8_t three[] = {1, 2, 3, 0};
    EXPECT_EQ(AL_MenuNameLength(three, false), 3);
}

TEST(PetMenuDraw, TheSetColourTakesFractionsIntoItsBytes) {
    const std::uint32_t saved = AL_MenuSpriteColour;
    AL_MenuSetColor(1.0f, 0.5f, 0.0f, 0.25f); // alpha, blue, green, red
    // Each fraction is multiplied by 255 and cut, not rounded. The second argument, 0.5, lands in
    // the lowest byte as 0x7F, and the fourth, 0.25, lands just below the alpha as 0x3F.
    EXPECT_EQ(AL_MenuSpriteColour, 0xFF3F007Fu);
    AL_MenuSpriteColour = saved;
}

} // namespace
