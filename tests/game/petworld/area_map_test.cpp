// The garden area maps: each garden's cell counts, rows and columns in use
// and row 20 as fixed; the code under a point at the map's edges; the index
// of the current garden and its random points.
#include "src/petworld/world/area_map.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/petworld/module/pet_world.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct GardenFacts {
    std::map<int, int> cells;
    int firstRow, lastRow, firstColumn, lastColumn;
};

TEST(AreaMap, EachGardensCodesRowsAndColumnsAreAsFixed) {
    const GardenFacts facts[3] = {
        {{{0, 926}, {1, 288}, {8, 21}, {9, 45}}, 2, 24, 5, 25},
        {{{0, 698}, {1, 316}, {2, 139}, {4, 15}, {6, 12}, {8, 14}, {9, 86}}, 5, 31, 1, 29},
        {{{0, 982}, {1, 185}, {8, 54}, {9, 59}}, 8, 31, 5, 27},
    };
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g + 1);
        std::map<int, int> cells;
        int firstRow = 99, lastRow = -1, firstColumn = 99, lastColumn = -1;
        for (int r = 0; r < kAreaMapRows; ++r)
            for (int c = 0; c < kAreaMapColumns; ++c) {
                const int code = AreaMapGrid[g][r][c];
                ++cells[code];
                if (!code) continue;
                firstRow = std::min(firstRow, r), lastRow = std::max(lastRow, r);
                firstColumn = std::min(firstColumn, c), lastColumn = std::max(lastColumn, c);
            }
        EXPECT_EQ(cells, facts[g].cells);
        EXPECT_EQ(firstRow, facts[g].firstRow);
        EXPECT_EQ(lastRow, facts[g].lastRow);
        EXPECT_EQ(firstColumn, facts[g].firstColumn);
        EXPECT_EQ(lastColumn, facts[g].lastColumn);
    }
}

TEST(AreaMap, RowTwentyOfEachGarden) {
    // {first column, last column, code} runs; every other cell 0.
    const std::vector<std::vector<int>> runs[3] = {
        {{6, 17, 1}}, {{1, 15, 1}, {16, 20, 9}, {22, 29, 2}}, {{5, 16, 1}, {21, 23, 8}}};
    for (int g = 0; g < 3; ++g) {
        int expected[kAreaMapColumns] = {};
        for (const auto& run : runs[g])
            for (int c = run[0]; c <= run[1]; ++c)
                expected[c] = run[2];
        for (int c = 0; c < kAreaMapColumns; ++c)
            EXPECT_EQ(AreaMapGrid[g][20][c], expected[c]) << g + 1 << ", " << c;
    }
}

class AreaCodeTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = AL_CurrentKind(); }
    void TearDown() override { AL_CurrentKind() = saved_; }
    int saved_ = -1;
};

TEST_F(AreaCodeTest, TheCodeUnderAPointAndTheMapsEdges) {
    struct Row {
        int kind;
        float x, z;
        int code;
    };
    const Row rows[] = {
        {1, 0.0f, 0.0f, 1},    // row 20, column 16
        {2, 0.0f, 0.0f, 9},    // the same cell of garden 2
        {1, 9.9f, 9.9f, 1},    // still row 20, column 16
        {1, 15.0f, 5.0f, 1},   // column 17, the run's last
        {1, 25.0f, 5.0f, 0},   // column 18
        {2, 155.0f, 5.0f, 0},  // past x 150, whatever the grid holds
        {2, 150.0f, 5.0f, 0},  // column 31 of row 20: none there
        {2, 135.0f, 5.0f, 2},  // column 29
        {2, -150.0f, 5.0f, 1}, // column 1, the first of the run
        {2, -150.1f, 5.0f, 0}, // left of the map
        {3, 0.0f, 150.1f, 0},  // past z 150
        {3, 0.0f, -200.1f, 0}, // before z -200
        {7, 0.0f, 0.0f, 0},    // not a garden
        {-1, 0.0f, 0.0f, 0},
    };
    for (const Row& r : rows) {
        AL_CurrentKind() = r.kind;
        const qzVector p = {r.x, 0.0f, r.z};
        EXPECT_EQ(AL_GetAreaCode(&p), r.code) << r.kind << " at " << r.x << ", " << r.z;
    }
}

TEST_F(AreaCodeTest, TheIndexListsEachCodesCellsOfTheCurrentGardenOnly) {
    AL_BuildAreaIndex(2);
    const int counts[kAreaCodes] = {0, 316, 139, 0, 15, 0, 12, 0, 14, 86};
    for (int code = 0; code < kAreaCodes; ++code)
        EXPECT_EQ(AreaIndex[code].count, counts[code]) << code;
    for (int i = 0; i < AreaIndex[9].count; ++i) {
        const AreaCell& cell = AreaIndex[9].cells[i];
        EXPECT_EQ(AreaMapGrid[1][cell.row][cell.column], 9);
    }
    for (const int kind : {7, 4, -1}) {
        AL_BuildAreaIndex(kind);
        for (const AreaList& list : AreaIndex)
            EXPECT_EQ(list.count, 0) << kind;
    }
}

TEST_F(AreaCodeTest, ARandomPointLiesInACellOfTheList) {
    AL_CurrentKind() = 3;
    AL_BuildAreaIndex(3);
    platform::crt::Srand(7);
    for (int i = 0; i < 200; ++i) {
        qzVector p = {0.0f, 42.0f, 0.0f};
        ASSERT_EQ(AL_RandomPointInArea(&AreaIndex[8], &p, AreaIndex[8].count), 1);
        EXPECT_EQ(p.y, 42.0f) << "y is left";
        EXPECT_EQ(AL_GetAreaCode(&p), 8) << p.x << ", " << p.z;
    }
    qzVector p{};
    EXPECT_EQ(AL_RandomPointInArea(&AreaIndex[5], &p, AreaIndex[5].count), 0) << "an empty list has no point";
}

} // namespace
