// Number sprites drawn with the "CONSOLE" list: each digit's quad is drawn
// with the list's picture of that digit, the separator with picture 10, and
// the HUD's icons with their own pictures of the same list. Device textures
// stand in for the pictures, so each draw's picture is told by the texture
// stage 0 held when it ran.
#include "src/hud/hud.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/gpu/gpu_objects.h"
#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/player/player.h"
#include "tests/game/draw_fixture.h"

#include <memory>
#include <vector>

namespace {

// Each picture gets a real device texture of its own, so a recorded texture pointer names exactly
// one picture. The texture tables and the shared list are global, so SetUp points them at this
// fixture's storage and TearDown must undo that before the storage goes.
class ConsoleDigitsDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedTable_ = qzTextureTable;
        savedMemList_ = qzTextureMemList;
        // The size is final here: the loop below keeps pointers into table_, and a later resize
        // could move the records out from under them.
        table_.resize(kTextureTableRecords);
        qzTextureTableInit(table_.data());
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        qzTexName* entries = HudConsoleTexList.textures.get();
        for (int i = 0; i < kConsolePictures; ++i) {
            pictures_.push_back(std::make_unique<Magic::RenderCore::Texture>());
            ASSERT_TRUE(pictures_.back()->Create(Magic::RenderCore::kTextureKind2D, 4, 4, 1,
                                                 Magic::RenderCore::PixelFormat::A8R8G8B8, 1,
                                                 Magic::RenderCore::ResourcePool::Managed, 0));
            // A list entry reaches its texture in three steps: entry i points to memory record i,
            // that to table record i, and its desc to the texture.
            table_[i].desc.texture = pictures_.back().get();
            qzTextureMemList[i].record = &table_[i];
            entries[i].texture = &qzTextureMemList[i];
        }
        HudOriginX = HudOriginY = 0.0f;
    }
    void TearDown() override {
        // The current list is dropped first, then the entries that point into this test's records,
        // and last the two global pointers are put back.
        qzTexListSetCurrent(nullptr);
        for (int i = 0; i < kConsolePictures; ++i) HudConsoleTexList.textures.get()[i].texture = nullptr;
        qzTextureTable = savedTable_;
        qzTextureMemList = savedMemList_;
        HudOriginX = 40.0f;
        HudOriginY = 7.0f;
        PlayerWorks[0] = nullptr;
        HudLivesVisible = HudRingsVisible = HudVisible = 0;
        DrawTest::TearDown();
    }
    // The "CONSOLE" picture stage 0 held at each draw (-1: another texture).
    std::vector<int> DrawnPictures() const {
        // The recording is walked in call order, carrying the latest stage 0 texture forward. A
        // texture set before ClearCalls is not in the recording, so a draw relying on it would
        // count as -1.
        std::vector<int> drawn;
        const void* bound = nullptr;
        for (const platform::gpu::RecordedCall& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetTexture && c.args[0] == 0) bound = c.object;
            if (c.call != platform::gpu::Call::DrawPrimitiveUP) continue;
            int picture = -1;
            for (int i = 0; i < kConsolePictures; ++i)
                if (bound && bound == pictures_[i]->GetGpuTexture()) picture = i;
            drawn.push_back(picture);
        }
        return drawn;
    }

    std::vector<qzTextureRecord> table_;
    std::vector<std::unique_ptr<Magic::RenderCore::Texture>> pictures_;
    qzTextureRecord* savedTable_ = nullptr;
    qzTextureMemRecord* savedMemList_ = nullptr;
};

} // namespace

TEST_F(ConsoleDigitsDrawTest, EachDigitIsDrawnWithItsOwnPicture) {
    // The expected numbers index HudConsoleTexList, so they only mean something while HudTexList
    // points to it.
    ASSERT_EQ(HudTexList, &HudConsoleTexList);
    struct Row {
        std::uint8_t flags;
        std::uint32_t limit, value;
        std::vector<int> pictures; // rightmost first
    };
    // Digits are peeled from the right, so 305 gives 5, 0, 3. Limit 59 has two digits, so with
    // 0x49 the value 7 is padded to 7, 0. With 0x21 the separator replaces the value.
    const Row rows[] = {
        {0x01, 0, 305, {5, 0, 3}},
        {0x01, 0, 9876, {6, 7, 8, 9}},
        {0x01, 0, 0, {0}},
        {0x49, 59, 7, {7, 0}},  // a leading zero is picture 0 too
        {0x21, 0, 0, {kConsoleSeparator}},
    };
    for (const Row& row : rows) {
        const NumberSprite sprite = {row.flags, 0, row.limit, row.value, 100, 100, 0.5f, 0xFFFFFFFFu};
        rec()->ClearCalls();
        DrawNumberSprite(&sprite);
        EXPECT_EQ(DrawnPictures(), row.pictures) << int(row.flags) << " " << row.value;
    }
}

TEST_F(ConsoleDigitsDrawTest, TheLivesAndRingsIconsComeFromTheSameList) {
    PlayerWork work{};
    work.physicsKind = 4;
    PlayerWorks[0] = &work;
    PlayerLives[0] = 3;
    PlayerRings[0] = 12;
    rec()->ClearCalls();
    HudLivesDraw();
    // The icon is drawn first and follows physicsKind, here 4; the 3 lives then take two digits, 3
    // and 0.
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{kConsoleLifeIcons + 4, 3, 0}));
    SuperPairHud = 1;
    rec()->ClearCalls();
    HudLivesDraw();
    // SuperPairHud changes only the icon; the digits stay the same.
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{kConsoleSuperPair, 3, 0}));
    SuperPairHud = 0;
    rec()->ClearCalls();
    HudRingsDraw(0, 0xFFFFFFFFu, 0);
    // Rings are padded to three digits, so 12 comes out as 2, 1, 0 after the icon.
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{kConsoleRing, 2, 1, 0}));
    PlayerLives[0] = 0;
    PlayerRings[0] = 0;
}
