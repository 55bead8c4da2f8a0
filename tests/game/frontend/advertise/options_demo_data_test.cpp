// The options and TV setting screens' demo data: the two texture lists with
// the pictures their part tables and background tiles name, a label for
// every part the options screen draws, and explanations of the display-rate
// choices in the order the flow gives them.
#include "src/core/texture.h"

#include "graphics/texture/qz_texture.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/textures/menu_writer.h"
#include "tools/demodata/textures/options_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OptionsDemoDataTest : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        TexlistListMarkEmpty();
    }
    void TearDown() override {
        TexlistListMarkEmpty();
        TextureTest::TearDown();
    }
};

TEST_F(OptionsDemoDataTest, TheListsHoldTheStripsTilesAndSheet) {
    ASSERT_TRUE(demodata::WriteOptionsPictures(DataPath("")));
    struct Case {
        const char* name;
        std::uint32_t count;
        std::uint32_t widths[9];
    } cases[] = {
        {"options", 3, {256, 256, 256}},
        {"tvSetting", 9, {256, 256, 256, 256, 128, 128, 128, 128, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qzTexList* list = TexlistCreate(c.name);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count, c.count);
        for (std::uint32_t i = 0; i < c.count; ++i) {
            const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
            ASSERT_TRUE(p && p->record) << i;
            EXPECT_EQ(p->record->desc.width, c.widths[i]) << i;
        }
        TexlistRelease(list);
    }
    // The strips of the options list cover every part of its table.
    EXPECT_GE(3 * DEMO_MENU_STRIPS, DEMO_OPTIONS_PARTS);
}

TEST(OptionsDemoLabels, EveryPartTheOptionsDrawHasWords) {
    // Choice rows, the voices' titles, the item labels, the title band and
    // both faces of every menu character.
    std::vector<int> parts = {29, 31, 43, 45, 47, 48, 49, 50, 73, 74};
    for (int p = 0; p < 16; ++p) parts.push_back(p);
    for (int p = 51; p <= 72; ++p) parts.push_back(p);
    for (int p : parts) EXPECT_FALSE(demodata::OptionsPartLabel(p).empty()) << p;
    EXPECT_TRUE(demodata::OptionsPartLabel(41).empty()) << "the plates are bare";
    EXPECT_TRUE(demodata::OptionsPartLabel(78).empty());
}

TEST(OptionsDemoLabels, TheDisplayRateLinesFollowTheFlowsChoices) {
    const demodata::MessageTexts texts = demodata::MenuMessages('e', true);
    // The test (56, 57), 60 Hz (60 to 62), 50 Hz (58, 59).
    const struct {
        int message;
        const char* word;
    } lines[] = {{56, "test"}, {57, "test"}, {60, "60 Hz"}, {61, "60 Hz"}, {62, "60 Hz"}, {59, "50 Hz"}};
    for (const auto& l : lines) {
        ASSERT_TRUE(texts[l.message].has_value()) << l.message;
        const std::string& text = *texts[l.message];
        EXPECT_NE(text.find(l.word), std::string::npos) << l.message << ": " << text;
    }
    for (int m : {31, 32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 51, 58, 673, 674})
        EXPECT_TRUE(texts[m].has_value()) << m;
}

} // namespace
