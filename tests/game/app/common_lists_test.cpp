// The lists held through stage play: the mode machine's table names "CONSOLE",
// "AL_PANEL" and "MURAKDRIVE_TEX" with the lists the HUD, the item panel and
// the drive draw with, and the demo set's archives fill every entry of them
// (the HUD's digits among them) until the lists are freed.
#include "src/app/game_mode.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "src/core/texture.h"
#include "src/hud/ef_itempanel.h"
#include "src/hud/hud.h"
#include "src/object/murakdrive.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/hud_lists_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One expected list: the entry loops run up to count, and entry e is expected to carry the id
// firstId + e, so firstId is the id of entry 0.
struct CommonListsRow {
    const char* name;
    qzTexList* list;
    std::uint32_t count;
    std::int32_t firstId;
};

// The order is part of the check: row i is compared with GameModeCommonLists[i] and with
// TexlistListLoaded[i], so a list moved in the table has to move here as well.
const CommonListsRow kCommonListsRows[] = {
    {"CONSOLE", &HudConsoleTexList, kConsolePictures, demodata::kConsoleFirstId},
    {"AL_PANEL", &ItemPanelTexList, kItemIcons, demodata::kItemPanelFirstId},
    {"MURAKDRIVE_TEX", &MurakDriveTexList, kMurakDrivePictures, demodata::kMurakDriveFirstId},
};

class CommonListsTest : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        TexlistListMarkEmpty();
    }
    // Undoes SetUp in reverse: the lists are freed while the texture fixture is still up, and they
    // are freed even when an ASSERT has left the test early.
    void TearDown() override {
        TexlistListFree();
        TextureTest::TearDown();
    }
    // Gives null for an entry that holds no texture, so a test can assert on it. The index is not
    // checked against the list's count; callers have to stay below it.
    static const qzTextureRecord* RecordOf(const qzTexList* list, std::uint32_t i) {
        const qzTextureMemRecord* p = list->textures.get()[i].texture.get();
        return p ? p->record : nullptr;
    }
};

} // namespace

TEST_F(CommonListsTest, TheModeTableNamesTheListsTheirUsersDrawWith) {
    ASSERT_EQ(TexlistCommonTable, GameModeCommonLists);
    for (std::size_t i = 0; i < std::size(kCommonListsRows); ++i) {
        const CommonListsRow& row = kCommonListsRows[i];
        ASSERT_NE(GameModeCommonLists[i].name, nullptr) << row.name;
        EXPECT_STREQ(GameModeCommonLists[i].name, row.name);
        EXPECT_EQ(GameModeCommonLists[i].list, row.list) << row.name;
        EXPECT_EQ(row.list->count, row.count) << row.name;
    }
    EXPECT_EQ(GameModeCommonLists[3].list, nullptr) << "the table ends after the three";
    EXPECT_EQ(HudTexList, &HudConsoleTexList);
    EXPECT_EQ(ItemTexList, &ItemPanelTexList);
}

TEST_F(CommonListsTest, TheDemoArchivesFillEveryEntryUntilTheListsAreFreed) {
    // The archives have to be on disk before the load below looks for them.
    ASSERT_TRUE(demodata::WriteHudLists(DataPath("")));
    TexlistListLoad(TexlistCommonTable);
    for (std::size_t i = 0; i < std::size(kCommonListsRows); ++i) {
        const CommonListsRow& row = kCommonListsRows[i];
        EXPECT_EQ(TexlistListLoaded[i], row.list) << row.name;
        for (std::uint32_t e = 0; e < row.count; ++e) {
            const qzTextureRecord* record = RecordOf(row.list, e);
            // An ASSERT, because the lines below read through the record; an EXPECT would go on
            // and dereference null.
            ASSERT_NE(record, nullptr) << row.name << " " << e;
            EXPECT_EQ(record->id, row.firstId + static_cast<std::int32_t>(e)) << row.name << " " << e;
            ASSERT_NE(record->desc.texture, nullptr) << row.name << " " << e;
            EXPECT_TRUE(record->desc.texture->IsValid()) << row.name << " " << e;
        }
    }
    // The digits and the separator: 32 x 32 cells; the ratings are wide.
    for (int glyph = 0; glyph <= kConsoleSeparator; ++glyph) {
        // Reads the record without a null check, which relies on the loop above having stopped the
        // test at the first empty entry.
        EXPECT_EQ(RecordOf(HudTexList, glyph)->desc.width, 32u) << glyph;
        EXPECT_EQ(RecordOf(HudTexList, glyph)->desc.height, 32u) << glyph;
    }
    EXPECT_EQ(RecordOf(HudTexList, kConsoleRatings)->desc.width, 128u);
    EXPECT_EQ(TexlistListLoaded[3], nullptr);

    TexlistListFree();
    EXPECT_EQ(TexlistListLoaded[0], nullptr);
    // Freeing empties the entries but keeps the entry arrays, so they can still be walked here.
    for (const CommonListsRow& row : kCommonListsRows)
        for (std::uint32_t e = 0; e < row.count; ++e)
            EXPECT_EQ(row.list->textures.get()[e].texture.get(), nullptr) << row.name << " " << e;
    EXPECT_EQ(qzTexturesInUse, 0);
}
