// Stage light slots (refused indices, the extended record's switch, the
// per-side choice) and the item stock's queue and strip fade.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/world/stage_light.h"

namespace {

class StageLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(StageLightBasic, 0, sizeof StageLightBasic);
        std::memset(StageLightExtended, 0, sizeof StageLightExtended);
        savedBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        ItemStockReset();
        for (ItemStock& s : ItemStocks) s = {};
    }
    // The stack lives in this fixture: later tests get the one they had back.
    void TearDown() override {
        qzMatrixStack = savedStack_;
        qzMatrixStackBlock = savedBlock_;
    }
    qzMatrix stack_[kQzMatrixStackSlots];
    qzMatrix* savedBlock_ = nullptr;
    qzMatrixStackState savedStack_{};
};

TEST_F(StageLightTest, SlotIndicesOutsideTheTableAreRefused) {
    const LightSlot record = {{0, -1, 0}, 0.5f, 0.25f, {1, 1, 1}};
    for (int index : {-1, 12, 100}) EXPECT_EQ(LightSlotSet(index, &record), 0) << index;
    EXPECT_EQ(LightSetIntensity(12, 1.0f), 0);
    EXPECT_EQ(LightSlotSet(11, &record), 1);
    EXPECT_EQ(LightSetIntensity(11, 0.75f), 1);
    LightSlot back;
    std::memcpy(&back, StageLightBasic[11], sizeof back);
    EXPECT_FLOAT_EQ(back.ambient, 0.75f);
    EXPECT_FLOAT_EQ(back.diffuse, 0.5f);
}

TEST_F(StageLightTest, TheExtendedRecordIsUsedOnlyWithItsFlag) {
    const LightSlot basic = {{0, -1, 0}, 1.0f, 1.0f, {1, 0, 0}};  // red ambient
    LightSlotSet(3, &basic);
    LightSlotEx ex{};
    ex.ambient[2] = 1.0f;  // blue ambient
    std::memcpy(StageLightExtended[3], &ex, sizeof ex);
    ApplyLight(3);
    const std::uint32_t red = qzAmbientColor;
    // The light stands far along the reversed direction.
    EXPECT_FLOAT_EQ(qzLights[0].record.position[1], 100000.0f);
    ex.flags = 1;
    std::memcpy(StageLightExtended[3], &ex, sizeof ex);
    ApplyLight(3);
    const std::uint32_t blue = qzAmbientColor;
    EXPECT_NE(red, blue);
    qzAmbientSet(1, 0, 0);
    EXPECT_EQ(red, qzAmbientColor);
    qzAmbientSet(0, 0, 1);
    EXPECT_EQ(blue, qzAmbientColor);
}

// The stocks learn a player's character through the hook the player layer
// registers: even characters share one side, odd ones the other, and a player
// without a character takes the spare.
TEST_F(StageLightTest, AStockSideFollowsThePlayersCharacter) {
    PlayerWork work{};
    EXPECT_EQ(ItemStockGet(1), &ItemStocks[2]);
    PlayerWorks[1] = &work;
    work.characterId = 2;
    EXPECT_EQ(ItemStockGet(1), &ItemStocks[0]);
    work.characterId = 5;
    EXPECT_EQ(ItemStockGet(1), &ItemStocks[1]);
    PlayerWorks[1] = nullptr;
}

TEST_F(StageLightTest, PlayersOfOneParityShareASlotChoice) {
    LightSlotForPlayer(1, 5);
    LightSlotForPlayer(2, 7);
    EXPECT_EQ(LightSideSlot[1], 5);
    EXPECT_EQ(LightSideSlot[0], 7);
    LightSlotForPlayer(3, 9);
    EXPECT_EQ(LightSideSlot[1], 9);
    LightSlotsReset();
    EXPECT_EQ(LightSideSlot[1], 0);
    EXPECT_EQ(LightMode2, 2);
}

TEST_F(StageLightTest, AnEleventhPickupDropsTheOldestAndBumps) {
    ItemStock* s = ItemStockGet(0);
    for (int k = 0; k < 10; ++k) ASSERT_EQ(ItemStockAdd(k, 0), 1);
    EXPECT_EQ(s->count, 10);
    EXPECT_FLOAT_EQ(s->bump, 0.0f);
    EXPECT_EQ(ItemStockAdd(20, 0), 1);
    EXPECT_EQ(s->count, 10);
    EXPECT_FLOAT_EQ(s->bump, 1.0f);
    EXPECT_EQ(s->entries[9].kind, 0);  // the oldest left the queue
    EXPECT_EQ(s->entries[9].timer, 60);
    EXPECT_EQ(s->entries[10].kind, 1);
    EXPECT_EQ(s->entries[19].kind, 20);
    EXPECT_EQ(s->entries[19].timer, 30);
    EXPECT_EQ(ItemStockAdd(25, 0), 0);  // beyond the kinds
    EXPECT_EQ(ItemStockAdd(-1, 0), 0);
    EXPECT_EQ(s->count, 10);
    ItemStockReset();
    EXPECT_EQ(s->count, 0);
}

TEST_F(StageLightTest, TheStripFadesInThenCountsDown) {
    ItemStock* s = ItemStockGet(0);
    ItemStockAdd(4, 0);
    for (int i = 0; i < 9; ++i) ItemStockHudStep(s);
    EXPECT_NEAR(s->fade, 0.9f, 1e-5f);
    EXPECT_EQ(s->entries[10].timer, 30);  // not before the fade reaches 1
    ItemStockHudStep(s);
    EXPECT_FLOAT_EQ(s->fade, 1.0f);
    EXPECT_EQ(s->entries[10].timer, 29);
    for (int i = 0; i < 29; ++i) ItemStockHudStep(s);
    EXPECT_EQ(s->entries[10].timer, 0);
    EXPECT_EQ(s->hold, 60);
    for (int i = 0; i < 60; ++i) ItemStockHudStep(s);
    EXPECT_FLOAT_EQ(s->fade, 1.0f);  // held
    ItemStockHudStep(s);
    EXPECT_FLOAT_EQ(s->fadeSpeed, -0.001f);
    EXPECT_FLOAT_EQ(s->fade, 0.999f);
}

// The stage set-up's "Extra_Exec" task is the strip's HUD: it hangs its
// display on its first run and steps both sides' strips every frame.
TEST_F(StageLightTest, TheStageExtrasTaskStepsBothStripsAndDrawsThem) {
    Task task{};
    ItemStocks[0].entries[10] = {4, 30};
    ItemStocks[0].count = 1;
    ItemStocks[1].entries[10] = {3, 30};
    ItemStocks[1].count = 1;
    Extra_Exec(&task);
    EXPECT_NE(task.display, nullptr);
    EXPECT_NEAR(ItemStocks[0].fade, 0.1f, 1e-6f);
    EXPECT_NEAR(ItemStocks[1].fade, 0.1f, 1e-6f);
    const auto display = task.display;
    Extra_Exec(&task);
    EXPECT_EQ(task.display, display);
    EXPECT_NEAR(ItemStocks[0].fade, 0.2f, 1e-6f);
    Extra_Destructor(&task);
}

} // namespace
