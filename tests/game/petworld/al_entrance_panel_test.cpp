// The entrance panel's sprites: the pieces with and without text, the scaled
// place, the colour by mode and theme, the text rows up to their end and the
// final sprite with the task's alpha; rows outside the tables are not drawn.
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"

#include "graphics/screen/qxv_screen.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace entrance_panel_test {

class EntrancePanelTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        saved_ = AL_EntrancePanels;
        for (int i = 0; i < 8; ++i) {
            panel_[i] = {};
            panel_[i].width = 32;
            panel_[i].attr = static_cast<std::int16_t>(0x40 + i);
        }
        // Language 0: a text at rows 1..3 ended by 0xFFE0; a text at 5..6
        // ended by 0; row 8 is of another attribute.
        const std::int16_t widths[10] = {0, 16, 16, 16, -32, 16, 16, 0, 16, 16};
        const std::int16_t attrs[10] = {0x20, 0x20, 0x10, 0x20, 0x20, 0x10, 0x20, 0x20, 0x22, 0x20};
        for (int i = 0; i < 10; ++i) {
            text0_[i] = {};
            text0_[i].width = widths[i];
            text0_[i].attr = attrs[i];
        }
        AL_EntrancePanels = {};
        AL_EntrancePanels.panel = panel_;
        AL_EntrancePanels.panelRows = 8;
        AL_EntrancePanels.text[0] = text0_;
        AL_EntrancePanels.textRows[0] = 10;
        task_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "panel");
        task_->entity->pos.x = 100.0f;
        task_->entity->scale.y = 1.0f;
        task_->entity->scale.z = 0.5f;
        task_->entity->rot.x = 1;
        task_->entity->rot.y = 6;
    }
    void TearDown() override {
        AL_EntrancePanels = saved_;
        TaskTest::TearDown();
    }
    std::vector<AL_PanelSprite> Sprites(int withText, int mode = 0, int theme = 0) {
        return AL_EntrancePanelSprites(task_, withText, mode, theme, 0);
    }
    AL_EntrancePanelTables saved_{};
    qzSpritePart panel_[8];
    qzSpritePart text0_[10];
    Task* task_ = nullptr;
};

TEST_F(EntrancePanelTest, WithoutTextTheBackPieceTheColouredPieceAndTheFinalSprite) {
    const auto s = Sprites(0);
    ASSERT_EQ(s.size(), 3u);
    const struct {
        int table, row;
        float depth;
        int attribute;
    } rows[] = {{0, 2, -51.5f, 0}, {0, 4, -51.4f, 0x22}, {0, 6, -50.0f, 0x46}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(s[i].table, rows[i].table);
        EXPECT_EQ(s[i].row, rows[i].row);
        EXPECT_FLOAT_EQ(s[i].depth, rows[i].depth);
        EXPECT_EQ(s[i].attribute, rows[i].attribute);
        EXPECT_FLOAT_EQ(s[i].x, 160.0f);
        EXPECT_FLOAT_EQ(s[i].y, 64.0f);
        EXPECT_FLOAT_EQ(s[i].scale, 1.0f);
    }
    // The final sprite: white with the task's alpha.
    EXPECT_FLOAT_EQ(s[2].colour[0], 0.5f);
    EXPECT_FLOAT_EQ(s[2].colour[1], 1.0f);
}

TEST_F(EntrancePanelTest, WithTextThePiecesTheScaledPlaceAndTheTextRowsUpToTheirEnd) {
    const struct {
        float scale, scaledX;
    } places[] = {{0.75f, 180.0f}, {1.0f, 160.0f}, {0.8f, 176.0f}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.scale);
        task_->entity->scale.y = place.scale;
        const auto s = Sprites(1);
        // back 0, coloured 3, front 1, text rows 1..3, final 6.
        ASSERT_EQ(s.size(), 7u);
        EXPECT_EQ(s[0].row, 0);
        EXPECT_NEAR(s[0].x, place.scaledX, 1e-4f);
        EXPECT_FLOAT_EQ(s[0].depth, -50.25f);
        EXPECT_EQ(s[0].attribute, 0x20);
        EXPECT_EQ(s[1].row, 3);
        EXPECT_FLOAT_EQ(s[1].x, 160.0f);
        EXPECT_FLOAT_EQ(s[1].depth, -50.2f);
        EXPECT_EQ(s[1].attribute, 0x22);
        EXPECT_EQ(s[2].row, 1);
        EXPECT_NEAR(s[2].x, place.scaledX, 1e-4f);
        EXPECT_FLOAT_EQ(s[2].scale, place.scale);
        EXPECT_FLOAT_EQ(s[2].depth, -50.1f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s[3 + i].table, 1);
            EXPECT_EQ(s[3 + i].row, 1 + i);
            EXPECT_EQ(s[3 + i].attribute, text0_[1 + i].attr);
            EXPECT_FLOAT_EQ(s[3 + i].depth, -50.0f);
        }
        EXPECT_EQ(s[6].table, 0);
        EXPECT_EQ(s[6].row, 6);
    }
    // A text ended by a zero word, and one cut by a row of another attribute.
    const struct {
        int first;
        std::vector<int> rows;
    } texts[] = {{5, {5, 6}}, {8, {}}, {7, {}}, {9, {9}}};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.first);
        task_->entity->rot.x = text.first;
        std::vector<int> drawn;
        for (const AL_PanelSprite& p : Sprites(1))
            if (p.table == 1) drawn.push_back(p.row);
        EXPECT_EQ(drawn, text.rows);
    }
}

TEST_F(EntrancePanelTest, TheColourFollowsTheModeAndTheTheme) {
    const struct {
        int mode, theme;
        float r, g, b;
    } rows[] = {
        {0, 3, 0.937f, 0.486f, 0.439f}, {1, 3, 0.090f, 0.671f, 0.918f}, {2, 5, 1.0f, 0.373f, 0.608f},
        {1, 0, 0.937f, 0.486f, 0.439f}, {3, 3, 1.0f, 1.0f, 1.0f},       {-1, 2, 1.0f, 1.0f, 1.0f},
        {2, 1, 0.745f, 0.376f, 1.0f},   {1, 4, 0.565f, 0.208f, 0.227f}, {1, 2, 0.388f, 0.792f, 0.435f},
        // A theme byte past the six: the first theme.
        {1, 6, 0.937f, 0.486f, 0.439f}, {2, 255, 0.937f, 0.486f, 0.439f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode << " " << row.theme);
        const auto s = Sprites(0, row.mode, row.theme);
        ASSERT_EQ(s[1].row, 4);
        EXPECT_FLOAT_EQ(s[1].colour[0], 1.0f);
        EXPECT_FLOAT_EQ(s[1].colour[1], row.r);
        EXPECT_FLOAT_EQ(s[1].colour[2], row.g);
        EXPECT_FLOAT_EQ(s[1].colour[3], row.b);
    }
}

// The entrance menu gives the panels its page as their mode and the chosen
// race's category as their theme: the race select draws the first theme, the
// creature and course selects the race's colour, a category outside the six
// the first theme.
TEST_F(EntrancePanelTest, TheEntranceMenusPageAndRaceChooseTheColour) {
    const struct {
        int page, category;
        float r, g, b;
    } rows[] = {
        {0, 3, 0.937f, 0.486f, 0.439f}, {1, 3, 0.090f, 0.671f, 0.918f}, {2, 5, 1.0f, 0.373f, 0.608f},
        {1, 0, 0.937f, 0.486f, 0.439f}, {2, 1, 0.745f, 0.376f, 1.0f},   {1, 6, 0.937f, 0.486f, 0.439f},
        {2, -1, 0.937f, 0.486f, 0.439f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.page << " " << row.category);
        AL_EntranceMenuShowPage(row.page, row.category);
        EXPECT_EQ(AL_EntranceMenuMode, row.page);
        const auto s = Sprites(0, AL_EntranceMenuMode, AL_EntranceMenuTheme);
        ASSERT_EQ(s[1].row, 4);
        EXPECT_FLOAT_EQ(s[1].colour[1], row.r);
        EXPECT_FLOAT_EQ(s[1].colour[2], row.g);
        EXPECT_FLOAT_EQ(s[1].colour[3], row.b);
    }
    AL_EntranceMenuShowPage(0, 0);
}

TEST_F(EntrancePanelTest, RowsOutsideTheTablesAreNotDrawn) {
    const struct {
        int first, last;
        std::size_t count; // with text
    } rows[] = {{1, 7, 7}, {1, 8, 6}, {1, -1, 6}, {9, 6, 5}, {10, 6, 4}, {-3, 6, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " " << row.last);
        task_->entity->rot.x = row.first;
        task_->entity->rot.y = row.last;
        EXPECT_EQ(Sprites(1).size(), row.count);
    }
    // Another language without its table draws no text.
    task_->entity->rot.x = 1;
    task_->entity->rot.y = 6;
    EXPECT_EQ(AL_EntrancePanelSprites(task_, 1, 0, 0, 2).size(), 4u);
}

} // namespace entrance_panel_test
