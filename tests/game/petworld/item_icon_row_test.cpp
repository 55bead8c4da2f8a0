// The item icon row: the item lookup at the edges of each category, the
// icons' places and textures, and the stages that show no row.
#include "src/petworld/stg_kinder/item_icon_row.h"

#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/module/pet_world.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemIconRowTest, LookupFindsRowsOnlyInsideTheirCategory) {
    struct Case {
        int category, index;
        bool found;
    } cases[] = {{1, 0, true},   {1, 68, true},  {1, 69, false}, {1, -1, false}, {0, 0, false},
                 {2, 0, false},  {3, 23, true},  {3, 24, false}, {7, 6, true},   {7, 7, false},
                 {9, 84, true},  {9, 85, false}, {16, 2, true},  {16, 3, false}, {17, 0, false},
                 {-1, 0, false}, {127, 0, false}};
    for (const Case& c : cases) {
        const AL_ItemInfo* row =
            AL_GetItemInfo({static_cast<std::int8_t>(c.category), static_cast<std::int8_t>(c.index)});
        EXPECT_EQ(row != nullptr, c.found) << c.category << "/" << c.index;
        if (row) {
            EXPECT_EQ(row, &AL_ItemTable[c.category].rows[c.index]);
        }
    }
}

TEST(ItemIconRowTest, IconsSitFortyApartFiftySixLinesAboveTheBottom) {
    AL_ItemIconLayoutReset();
    const float centres[4] = {64.0f, 104.0f, 144.0f, 184.0f};
    for (int i = 0; i < 4; ++i) {
        AL_ItemIconRect r;
        AL_ItemIconQuad(i, &r);
        EXPECT_FLOAT_EQ((r.x0 + r.x1) / 2.0f, centres[i]) << i;
        EXPECT_FLOAT_EQ(r.x1 - r.x0, 32.0f);
        // 56 lines above the bottom of the 480-line screen.
        EXPECT_FLOAT_EQ(480.0f - (r.y0 + r.y1) / 2.0f, 56.0f) << i;
        EXPECT_FLOAT_EQ(r.y0, 408.0f);
        EXPECT_FLOAT_EQ(r.y1, 440.0f);
    }
    // A room moves the row; the reset brings it back.
    AL_ItemIconPlace.x = 384.0f;
    AL_ItemIconPlace.y = 48.0f;
    AL_ItemIconLayoutReset();
    AL_ItemIconRect r;
    AL_ItemIconQuad(0, &r);
    EXPECT_FLOAT_EQ(r.x0, 48.0f);
    EXPECT_FLOAT_EQ(AL_ItemIconPlace.depth, -1.5f);
}

TEST(ItemIconRowTest, TexturesByCategoryAndStagesWithoutARow) {
    const int textures[][2] = {{1, 4}, {3, 5}, {7, 3}, {9, 6}, {16, 6}, {2, 6}, {0, 6}};
    for (const auto& t : textures)
        EXPECT_EQ(AL_ItemIconTexture(t[0]), t[1]) << t[0];
    const bool shows[] = {false, false, true, true, true, false, false, true, true, false};
    for (int kind = -1; kind <= 8; ++kind)
        EXPECT_EQ(AL_ItemIconStageShows(kind), shows[kind + 1]) << kind;
}

} // namespace
