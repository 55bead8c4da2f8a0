// The counter of the playable character's pixels that the stage pictures are
// checked with: which colours count as the figure's, at the edges of its
// tolerance, and that only the middle third of a picture is counted.
#include <gtest/gtest.h>

#include <cstdint>

#include "tools/demodata/player_archive_writer.h"
#include "tools/testing/figure_pixels.h"

namespace {

using testsupport::FigurePixelsInMiddleThird;
using testsupport::IsFigurePixel;

TEST(FigurePixelsTest, TheFigureColourAndItsToleranceEdges) {
    struct Row {
        std::uint32_t rgb;
        bool figure;
    } rows[] = {
        {demodata::kFigureColour & 0xFFFFFFu, true},
        {0x960096u, true},  {0x950096u, false}, {0x960095u, false},     // both strong: 150
        {0xFF5AFFu, true},  {0xFF5BFFu, false},                        // green at most 90
        {0xFF00B9u, true},  {0xFF00B8u, false}, {0xB900FFu, true}, {0xB800FFu, false}, // alike within 70
        {0xC04020u, false}, {0x2040C0u, false}, {0xFFFFFFu, false}, {0xB4285Au, false},
    };
    for (const Row& r : rows) EXPECT_EQ(IsFigurePixel(r.rgb), r.figure) << std::hex << r.rgb;
}

TEST(FigurePixelsTest, OnlyTheMiddleThirdCounts) {
    // 9 x 6: the middle third is columns 3 to 5 and rows 2 and 3.
    testsupport::PngPicture p;
    p.ok = true;
    p.width = 9;
    p.height = 6;
    p.rgba.assign(9 * 6 * 4, 0);
    const auto paint = [&](int x, int y) {
        std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * 9 + x) * 4];
        px[0] = 255, px[1] = 0, px[2] = 255, px[3] = 255;
    };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 9; ++x) paint(x, y);
    EXPECT_EQ(FigurePixelsInMiddleThird(p), 6);
    p.rgba.assign(9 * 6 * 4, 0);
    paint(2, 2), paint(6, 2), paint(3, 1), paint(3, 4); // a pixel beyond each edge
    EXPECT_EQ(FigurePixelsInMiddleThird(p), 0);
    paint(3, 2), paint(5, 3);
    EXPECT_EQ(FigurePixelsInMiddleThird(p), 2);
    p.ok = false;
    EXPECT_EQ(FigurePixelsInMiddleThird(p), -1);
}

TEST(FigurePixelsTest, BlobsAreCountedApartDiagonalsJoinAndSmallOnesDrop) {
    testsupport::PngPicture p;
    p.ok = true;
    p.width = 8;
    p.height = 5;
    p.rgba.assign(8 * 5 * 4, 0);
    const auto paint = [&](int x, int y) {
        std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * 8 + x) * 4];
        px[0] = 255, px[1] = 0, px[2] = 255, px[3] = 255;
    };
    EXPECT_EQ(testsupport::FigureBlobs(p, 1), 0);
    // A blob of three (one joined only by a diagonal) at the left edge...
    paint(0, 0), paint(1, 0), paint(2, 1);
    EXPECT_EQ(testsupport::FigureBlobs(p, 3), 1);
    EXPECT_EQ(testsupport::FigureBlobs(p, 4), 0);
    // ...a second of three at the far corner and a lone pixel between.
    paint(7, 4), paint(6, 4), paint(7, 3), paint(4, 3);
    EXPECT_EQ(testsupport::FigureBlobs(p, 1), 3);
    EXPECT_EQ(testsupport::FigureBlobs(p, 3), 2);
    // Bridged: one blob.
    paint(3, 2);
    paint(5, 4);
    EXPECT_EQ(testsupport::FigureBlobs(p, 3), 1);
    p.ok = false;
    EXPECT_EQ(testsupport::FigureBlobs(p, 1), -1);
}

} // namespace
