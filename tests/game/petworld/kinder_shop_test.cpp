// The black market's rules: what the ring total pays for (on both sides of a
// price, compared unsigned), a purchase by category against the garden's
// room and the delivery queue, a second egg bought in the same visit counted
// against the garden's places, the sell prices and a sale with the total's
// clamp, the ring counter's slide, and the shop's texts filled in by the room
// (a text from a file is never a printf format).
#include "src/petworld/stg_kinder/black_market_room.h"

#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/module/pet_world.h"
#include "src/save/save_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Exercises the shop's buying and selling rules against the program's global state: the ring
// total, the garden block, the delivery queue and what is carried. A fixture test starts from an
// emptied garden with nothing carried, puts in what its case needs, calls the rule and reads the
// globals back. The helpers that add creatures and queue entries write from slot 0, so they count
// on that empty start. The ring panel and the text tests use none of this state and stand outside
// the fixture.
class KinderShopTest : public ::testing::Test {
  protected:
    // Only the copy flag, the ring total and the 13 unlock bytes are kept for restoring. The
    // garden copies, the carried object, the queue and the stock are simply emptied here and again
    // in TearDown.
    void SetUp() override {
        savedFlag_ = GardenCopyFlag;
        savedRings_ = TotalRings;
        std::memcpy(savedUnlocks_, SaveRecordData + kSaveRecordUnlocks, sizeof savedUnlocks_);
        std::memset(SaveRecordData + kSaveRecordUnlocks, 0, sizeof savedUnlocks_);
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        // Both other gardens open: no places are kept for them.
        AL_GetGardenBlock()->flags = 0x50;
        // These are the saved-object lists by kind; emptying them lets a row's object count be
        // exact.
        for (int kind : {2, 3, 7, 9})
            AL_ClearSavedList(kind);
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
        AL_BlackMarketQueueNow = {};
        AL_BlackMarketStockNow = {};
    }
    void TearDown() override {
        GardenCopyFlag = savedFlag_;
        TotalRings = savedRings_;
        std::memcpy(SaveRecordData + kSaveRecordUnlocks, savedUnlocks_, sizeof savedUnlocks_);
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
        AL_BlackMarketQueueNow = {};
        AL_BlackMarketStockNow = {};
    }
    // Marks the first n records as creatures, type 2, so that n of the garden's places are taken.
    static void Creatures(int n) {
        for (int i = 0; i < n; ++i)
            AL_GetGardenBlock()->records[i].bytes[vobi::kType] = 2;
    }
    // Takes n slots of one kind's list. An ASSERT here leaves only this helper, and the calling
    // test goes on.
    static void Objects(int kind, int n) {
        for (int i = 0; i < n; ++i) {
            ItemSaveEntry* e = AL_FindFreeItemSaveSlot(kind);
            ASSERT_NE(e, nullptr) << kind << " " << i;
            // Marks the slot used; without it the next search would find the same slot again.
            e->kind = 1;
        }
    }
    // Fills the queue with fruit 6, which no row buys, so a check of the last entry cannot pass on
    // a filler. Only the live queue is written, not the garden block.
    static void QueueOf(int n) {
        AL_BlackMarketQueueNow.count = n;
        for (int i = 0; i < n; ++i)
            AL_BlackMarketQueueNow.items[i] = {kItemFruit, 6};
    }
    std::int32_t savedFlag_ = 0;
    std::uint32_t savedRings_ = 0;
    std::uint8_t savedUnlocks_[13] = {};
};

// Prices are tested one ring below, exactly at and one above: 499 does not buy the egg, 500 does.
// The total 3000000000 would be negative as a signed 32-bit number and would then fail against any
// price.
TEST_F(KinderShopTest, TheRingTotalPaysAPriceItReaches) {
    const struct {
        AL_ItemKey key;
        std::uint32_t rings;
        bool affords;
    } rows[] = {
        {{kItemEgg, 1}, 499, false},
        {{kItemEgg, 1}, 500, true},
        {{kItemEgg, 1}, 501, true},
        {{kItemSpecial, 2}, 29999, false},
        {{kItemSpecial, 2}, 30000, true},
        // Compared unsigned: a total past the signed range still pays.
        {{kItemHat, 14}, 3000000000u, true},
        // No row, nothing to pay for.
        {{2, 0}, 9999999, false},
        {{kItemFruit, 24}, 9999999, false},
    };
    for (const auto& r : rows) {
        TotalRings = r.rings;
        EXPECT_EQ(AL_BlackMarketAffords(r.key), r.affords)
            << int(r.key.category) << "/" << int(r.key.index) << " with " << r.rings;
    }
}

TEST_F(KinderShopTest, PurchasesByCategoryAgainstRoomAndTheQueue) {
    // One purchase: what is in the way beforehand, and the result, message, total and queue length
    // expected after it. The number is 0 except with message 20, where it is the count waiting.
    struct Row {
        const char* what;
        AL_ItemKey key;
        int creatures, objects, queued;
        AL_BuyOutcome outcome;
        int message, number;
        std::uint32_t ringsAfter; // from 30007
        int queueAfter;
    };
    // An accepted purchase takes the price from 30007, so egg 1 at 500 leaves 29507; a refused one
    // takes nothing. The limits show as pairs of rows: 24 creatures, 40 fruit, 12 seeds, 24 hats
    // and five waiting. Kind and position in the list decide whether the item stays on offer:
    // fruit 5 stays, fruit 20 leaves.
    const Row rows[] = {
        {"egg, 23 places taken", {kItemEgg, 1}, 23, 0, 0, kBuyLeaves, 18, 0, 29507, 1},
        {"egg, the garden full", {kItemEgg, 1}, 24, 0, 0, kBuyRefused, 21, 0, 30007, 0},
        {"fruit under its limit stays on offer", {kItemFruit, 5}, 0, 39, 0, kBuyStays, 18, 0, 29887, 1},
        {"fruit at its limit", {kItemFruit, 5}, 0, 40, 0, kBuyRefused, 21, 0, 30007, 0},
        {"late fruit leaves the stock", {kItemFruit, 20}, 0, 0, 0, kBuyLeaves, 18, 0, 29707, 1},
        {"seed stays on offer", {kItemSeed, 0}, 0, 11, 0, kBuyStays, 18, 0, 29507, 1},
        {"seed at its limit", {kItemSeed, 0}, 0, 12, 0, kBuyRefused, 21, 0, 30007, 0},
        {"hat", {kItemHat, 3}, 0, 23, 0, kBuyLeaves, 18, 0, 28007, 1},
        {"hat at its limit", {kItemHat, 3}, 0, 24, 0, kBuyRefused, 21, 0, 30007, 0},
        {"four waiting", {kItemFruit, 5}, 0, 0, 4, kBuyStays, 18, 0, 29887, 5},
        {"five waiting", {kItemFruit, 5}, 0, 0, 5, kBuyRefused, 20, 5, 30007, 5},
        {"five waiting, an egg", {kItemEgg, 1}, 0, 0, 5, kBuyRefused, 20, 5, 30007, 5},
        {"five waiting, a special", {kItemSpecial, 0}, 0, 0, 5, kBuyLeaves, 18, 0, 20007, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // TearDown comes first so that the saved total and unlocks are put back before SetUp saves
        // them again. SetUp alone would save the values the previous row left behind.
        TearDown();
        SetUp();
        Creatures(r.creatures);
        if (r.objects) Objects(r.key.category, r.objects);
        QueueOf(r.queued);
        TotalRings = 30007;
        const AL_BuyResult got = AL_BlackMarketBuy(r.key);
        EXPECT_EQ(got.outcome, r.outcome);
        EXPECT_EQ(got.message, r.message);
        EXPECT_EQ(got.number, r.number);
        EXPECT_EQ(TotalRings, r.ringsAfter);
        EXPECT_EQ(AL_BlackMarketQueueNow.count, r.queueAfter);
        // Refused rows queue nothing, and with an empty queue the index below would be -1. A
        // special is accepted without being queued, so the last entry would not be its own.
        if (r.outcome != kBuyRefused && r.key.category != kItemSpecial) {
            const AL_ItemKey last = AL_BlackMarketQueueNow.items[r.queueAfter - 1];
            EXPECT_EQ(last.category, r.key.category);
            EXPECT_EQ(last.index, r.key.index);
        }
    }
}

// Specials 0, 1 and 2 set unlock bytes 11, 8 and 9, an order that does not follow their index.
TEST_F(KinderShopTest, SpecialsUnlockTheirEntry) {
    const int unlocks[3] = {11, 8, 9};
    for (int i = 0; i < 3; ++i) {
        // Refilled on each pass, since special 2 alone costs 30000 and one total would not pay for
        // all three.
        TotalRings = 40000;
        EXPECT_EQ(AL_BlackMarketBuy({kItemSpecial, static_cast<std::int8_t>(i)}).outcome, kBuyLeaves);
        EXPECT_EQ(SaveRecordData[kSaveRecordUnlocks + unlocks[i]], 1) << i;
        EXPECT_EQ(AL_BlackMarketQueueNow.count, 0) << "a special is never delivered";
    }
    // SetUp cleared the 13 bytes and three are known to be 1, so a sum of 3 proves that no other
    // byte was touched.
    int set = 0;
    for (int n = 0; n < 13; ++n)
        set += SaveRecordData[kSaveRecordUnlocks + n];
    EXPECT_EQ(set, 3);
}

// The garden counts queued eggs from its block: a purchase reaches the block
// at once, so the eggs bought in one visit fill the places too.
TEST_F(KinderShopTest, EggsBoughtInOneVisitTakeTheGardensPlaces) {
    // 22 creatures and two queued eggs make 24, the garden's limit, so the third egg is refused.
    Creatures(22);
    TotalRings = 9000;
    EXPECT_EQ(AL_BlackMarketBuy({kItemEgg, 1}).outcome, kBuyLeaves);
    EXPECT_EQ(AL_BlackMarketBuy({kItemEgg, 2}).outcome, kBuyLeaves);
    const AL_BuyResult third = AL_BlackMarketBuy({kItemEgg, 3});
    EXPECT_EQ(third.outcome, kBuyRefused);
    // Message 21 is the full garden. The queue holds only two of its five, so it is not what
    // refuses.
    EXPECT_EQ(third.message, 21);
    EXPECT_EQ(AL_BlackMarketQueueNow.count, 2);
    EXPECT_EQ(TotalRings, 9000u - 500u - 400u);
    EXPECT_EQ(AL_GetGardenBlock()->bagCount, 2);
}

// A price of 0 means the shop does not take it: empty hands, an egg, hat 0, or a fruit index
// outside the table on either side. Selling is no fixed share of buying: hat 3 costs 2000 and
// sells for 500, fruit 5 costs 120 and sells for 40.
TEST_F(KinderShopTest, SellPricesOfWhatIsHeld) {
    const struct {
        int kind, index, price;
    } rows[] = {
        {-1, 0, 0},          {kItemEgg, 1, 0},    {2, 0, 0},           {kItemHat, 0, 0},
        {kItemHat, 1, 50},   {kItemHat, 3, 500},  {kItemHat, 84, 50},  {kItemFruit, 0, 10},
        {kItemFruit, 5, 40}, {kItemSeed, 0, 150}, {kItemFruit, -1, 0}, {kItemFruit, 24, 0},
    };
    for (const auto& r : rows) {
        ItemSaveEntry entry = {static_cast<std::int16_t>(r.index), 1, 0, 0, 1.0f, 2.0f, 3.0f};
        AL_Carried = PetCarried{nullptr, r.kind, &entry, 0};
        EXPECT_EQ(AL_HeldSellPrice(), r.price) << r.kind << "/" << r.index;
    }
}

// Fruit 5 sells for 40. From 9999959 the total lands exactly on the cap of 9999999; from 9999960
// it would be 10000000 and is held at the cap.
TEST_F(KinderShopTest, ASalePaysAndTheHeldObjectGoes) {
    const struct {
        std::uint32_t before, after;
    } rows[] = {{100, 140}, {9999958, 9999998}, {9999959, 9999999}, {9999960, 9999999}};
    for (const auto& r : rows) {
        ItemSaveEntry entry = {5, 1, 3, 2, 1.0f, 2.0f, 3.0f};
        AL_Carried = PetCarried{nullptr, kItemFruit, &entry, 0};
        TotalRings = r.before;
        AL_BlackMarketSell();
        EXPECT_EQ(TotalRings, r.after) << r.before;
        EXPECT_EQ(AL_Carried.objectKind, -1);
        EXPECT_EQ(AL_Carried.entry, nullptr);
        // Read through the local entry, because the carried pointer is already null after the
        // sale.
        EXPECT_EQ(entry.kind, -1) << "the saved object is gone from the garden";
    }
    // Nothing the shop takes: nothing changes.
    ItemSaveEntry egg = {1, 1, 0, 0, 0.0f, 0.0f, 0.0f};
    // An egg has a sell price of 0, so the call must neither pay nor take it away.
    AL_Carried = PetCarried{nullptr, kItemEgg, &egg, 0};
    TotalRings = 100;
    AL_BlackMarketSell();
    EXPECT_EQ(TotalRings, 100u);
    EXPECT_EQ(AL_Carried.objectKind, kItemEgg);
}

// The step moves first, down to 0 when shown and up to 30 when hidden, and x comes from the new
// step. The rows fit 608 + step * step / 4 in whole numbers, with 120 more while hiding: 29 gives
// 608 + 210 = 818, and hidden at 30 gives 728 + 225 = 953.
TEST(KinderShopRingPanel, SlidesInQuadraticallyAndStopsAtItsEnds) {
    const struct {
        bool shown;
        int step, stepAfter, x;
    } rows[] = {{true, 30, 29, 818}, {true, 1, 0, 608},  {true, 0, 0, 608},    {true, 2, 1, 608},
                {true, 3, 2, 609},   {false, 0, 1, 728}, {false, 29, 30, 953}, {false, 30, 30, 953}};
    for (const auto& r : rows) {
        // A copy, since the slide writes the new step back through the pointer.
        std::int32_t step = r.step;
        EXPECT_EQ(AL_RingPanelSlide(r.shown, &step), r.x) << r.shown << " " << r.step;
        EXPECT_EQ(step, r.stepAfter);
    }
}

// Only as many %d as there are numbers are replaced, and only the first %s by the name. Other
// conversions stay as plain text, and %% becomes a single percent sign. A null text or name counts
// as empty.
TEST(KinderRoomTexts, AFileTextIsFilledNeverUsedAsAFormat) {
    const int price = 120;
    EXPECT_EQ(AL_KinderFormatNumbers("That is %d rings.", &price, 1), "That is 120 rings.");
    EXPECT_EQ(AL_KinderFormatNumbers("%s %n %x then %d, %d and 100%%", &price, 1),
              "%s %n %x then 120, %d and 100%");
    EXPECT_EQ(AL_KinderFormatNumbers("no number", &price, 1), "no number");
    const int three[3] = {7, -8, 9000};
    EXPECT_EQ(AL_KinderFormatNumbers("%d / %d / %d", three, 3), "7 / -8 / 9000");
    EXPECT_EQ(AL_KinderFormatNumbers(nullptr, &price, 1), "");
    EXPECT_EQ(AL_KinderFormatName("%s, then? %d %s %n", "Blue fruit"), "Blue fruit, then? %d %s %n");
    EXPECT_EQ(AL_KinderFormatName("%s!", nullptr), "!");
    // A 300-character name has to come through whole, so the result may not be cut to a shorter
    // fixed length.
    const std::string longName(300, 'x');
    EXPECT_EQ(AL_KinderFormatName("<%s>", longName.c_str()), "<" + longName + ">");
}

} // namespace
