// The black market room driven frame by frame on a fake pad, with its message
// files from the demo-data writer: the greeting's waits, buying the last entry
// that leaves the stock (the list closes, the menu comes back, the total
// paid), an empty stock (the buy choice grey and confirming it keeps the
// menu), too few rings (refused, nothing paid), the view button freezing the
// list, and the farewell with the new-stock notice.
#include "src/petworld/stg_kinder/black_market_room.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"

#include "port/input_way.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/save/save_record.h"
#include "tests/game/petworld/kinder_room_driver.h"
#include "tests/game/text/message_fixture.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/kinder_shop_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Each test plays part of a visit to the shop, one simulated frame per call, and reads the room's
// work and the global ring and stock counters in between. The fixture starts the room last, over
// cleared shop state; a test then puts its own stock, rings or carried item in place before ToMenu
// runs the first frames. From the main menu, state 5, it goes into the buying list, the sale or
// the farewell, and most tests end by finding state 5 again.
constexpr std::uint32_t kA = 0x4, kB = 0x2, kUp = 0x10, kDown = 0x20, kView = 0x200;

class BlackMarketRoomTest : public MessageTest {
  protected:
    void SetUp() override {
        MessageTest::SetUp();
        LoadFonts();
        ASSERT_TRUE(kindertest::StartRoomTexts(dir.path() + "/resource/gd_PC/"));
        savedFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_GetGardenBlock()->flags = 0x50;
        for (int kind : {2, 3, 7, 9})
            AL_ClearSavedList(kind);
        savedRings_ = TotalRings;
        savedEmblems_ = EmblemCount;
        // An object kind of -1 stands for empty hands; the sale test expects the same value once
        // the fruit is sold.
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
        AL_Kinder = {};
        AL_BlackMarketQueueNow = {};
        AL_BlackMarketStockNow = {};
        // A renewal time ahead: the stock stays as the test sets it.
        AL_BlackMarketNextTime = LogicFrameCounter + 20000u;
        room_.Start(AL_KinderBlackMarketRoom);
    }
    // Tasks go first, while the message system and the room's texts still exist. Rings, emblems
    // and the garden flag return to the values SetUp saved.
    void TearDown() override {
        TaskDeleteAll();
        AL_MsgSystemRelease();
        room_.Stop();
        GardenCopyFlag = savedFlag_;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        TotalRings = savedRings_;
        EmblemCount = savedEmblems_;
        AL_Kinder = {};
        AL_BlackMarketQueueNow = {};
        AL_BlackMarketStockNow = {};
        AL_BlackMarketNextTime = 0;
        MessageTest::TearDown();
    }
    AL_BlackMarketWork* Work() const { return room_.Work<AL_BlackMarketWork>(); }
    // Confirm and cancel are passed as `pressed`, the directions as `menu`, and the view button as
    // `held`.
    void Frame(std::uint32_t pressed = 0, std::uint32_t menu = 0, std::uint32_t held = 0) {
        room_.Frame(pressed, menu, held);
    }
    bool Until(const std::function<bool()>& done) { return room_.Until(done); }
    // The window is handed over as a function, so its address is read from the work when the
    // driver asks for it and not before.
    bool PressAtWait() {
        return room_.PressAtWait([this] { return &Work()->win; });
    }
    // Through the greeting to the main menu with its cursor on "buy".
    void ToMenu() {
        Frame();
        // The work is looked up only after a first frame has run, and the later steps all read
        // through it.
        ASSERT_NE(Work(), nullptr);
        ASSERT_TRUE(PressAtWait());
        ASSERT_TRUE(PressAtWait());
        ASSERT_TRUE(Until([this] { return Work()->state == 5; }));
    }
    // The count doubles as the write index and nothing here checks it against the array's size, so
    // the lists given must stay short. The order given is the order of the list on screen.
    void Stock(std::initializer_list<AL_ItemKey> keys) {
        AL_BlackMarketStockNow.count = 0;
        for (AL_ItemKey k : keys)
            AL_BlackMarketStockNow.items[AL_BlackMarketStockNow.count++] = k;
    }

    kindertest::RoomDriver room_;

  private:
    std::int32_t savedFlag_ = 0;
    std::uint32_t savedRings_ = 0;
    std::uint16_t savedEmblems_ = 0;
};

TEST_F(BlackMarketRoomTest, BuyingTheLastEntryThatLeavesClosesTheListAndPays) {
    Stock({{kItemEgg, 2}});
    // Exactly the egg's price, the lowest total that still buys it: 400 - 400 leaves 0.
    TotalRings = 400;
    ToMenu();
    Frame(kA); // buy
    ASSERT_TRUE(Until([this] { return Work()->listShown; }));
    EXPECT_EQ(Work()->dimTarget, 64);
    Frame(kA); // the first entry
    EXPECT_EQ(Work()->listSub, 1) << "400 rings pay for the 400-ring egg";
    // An idle frame lets the dialog come up, so that its starting cursor can be read before the
    // next press confirms.
    Frame();
    EXPECT_EQ(Work()->confirmCursor, 0) << "the dialog starts on yes";
    Frame(kA);
    EXPECT_EQ(TotalRings, 0u);
    EXPECT_EQ(AL_BlackMarketQueueNow.count, 1);
    // Sub-state 2 follows a purchase that takes the entry off the stock; the fruit test gets 3
    // because its entry stays.
    EXPECT_EQ(Work()->listSub, 2);
    ASSERT_TRUE(PressAtWait()) << "the thanks waits for a button";
    ASSERT_TRUE(Until([this] { return Work()->state == 5; }));
    EXPECT_EQ(AL_BlackMarketStockNow.count, 0);
    EXPECT_FALSE(Work()->listShown);
    EXPECT_EQ(Work()->dimTarget, 0);
    EXPECT_TRUE(Work()->menuShown);
}

TEST_F(BlackMarketRoomTest, FruitStaysOnOfferAndTheCursorStays) {
    Stock({{kItemEgg, 2}, {kItemFruit, 5}, {kItemSeed, 0}});
    TotalRings = 1000;
    ToMenu();
    Frame(kA);
    ASSERT_TRUE(Until([this] { return Work()->listShown; }));
    Frame(0, kDown);
    EXPECT_EQ(Work()->cursor, 1);
    EXPECT_EQ(Work()->panel.key.category, kItemFruit) << "the panel follows the cursor";
    Frame(kA);
    Frame();
    Frame(kA);
    // Fruit 5 costs 120, so 1000 - 120 = 880.
    EXPECT_EQ(TotalRings, 880u);
    // The same sub-state as a refusal: a message that, once dismissed, leads back to the open list
    // at 0 and not to the menu.
    EXPECT_EQ(Work()->listSub, 3);
    ASSERT_TRUE(PressAtWait());
    ASSERT_TRUE(Until([this] { return Work()->listSub == 0; }));
    EXPECT_EQ(AL_BlackMarketStockNow.count, 3);
    EXPECT_EQ(Work()->cursor, 1);
}

TEST_F(BlackMarketRoomTest, TooFewRingsChangeNothing) {
    Stock({{kItemEgg, 2}});
    // One ring short of the egg's price of 400.
    TotalRings = 399;
    ToMenu();
    Frame(kA);
    ASSERT_TRUE(Until([this] { return Work()->listShown; }));
    Frame(kA);
    // The step goes from 0 straight to 3 and never passes through 1, the yes/no dialog.
    EXPECT_EQ(Work()->listSub, 3) << "no dialog";
    EXPECT_EQ(TotalRings, 399u);
    ASSERT_TRUE(PressAtWait());
    ASSERT_TRUE(Until([this] { return Work()->listSub == 0; }));
    EXPECT_EQ(AL_BlackMarketStockNow.count, 1);
    EXPECT_EQ(AL_BlackMarketQueueNow.count, 0);
    // A refusal leaves the list open, so it takes the cancel button to get back to the menu.
    Frame(kB);
    ASSERT_TRUE(Until([this] { return Work()->state == 5; }));
    EXPECT_FALSE(Work()->listShown);
}

TEST_F(BlackMarketRoomTest, TheViewButtonFreezesTheList) {
    Stock({{kItemEgg, 2}, {kItemFruit, 5}});
    TotalRings = 1000;
    ToMenu();
    Frame(kA);
    ASSERT_TRUE(Until([this] { return Work()->listShown; }));
    // The spin is kept to show that the frozen frame does not even turn the display.
    const std::int32_t spin = Work()->spin;
    // Confirm and down arrive in the same frame as the view button; neither may act.
    Frame(kA, kDown, kView);
    EXPECT_EQ(Work()->cursor, 0);
    EXPECT_EQ(Work()->listSub, 0);
    EXPECT_EQ(Work()->spin, spin);
    // With the view button released the same down press moves the cursor, so the list was only
    // held and not closed.
    Frame(0, kDown);
    EXPECT_EQ(Work()->cursor, 1);
}

TEST_F(BlackMarketRoomTest, AnEmptyStockKeepsTheMenu) {
    Stock({});
    ToMenu();
    const KinderPMessage* buy = AL_KinderPMessageOf(Work()->menu.labels[0]);
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->colour, 0xFF808080u);
    // Both colours are grey, so the choice looks the same with the cursor on it.
    EXPECT_EQ(buy->litColour, 0xFF808080u);
    const KinderPMessage* sell = AL_KinderPMessageOf(Work()->menu.labels[1]);
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->colour, 0xFF000000u);
    Frame(kA);
    ASSERT_TRUE(Until([this] { return Work()->state == 5; }));
    EXPECT_FALSE(Work()->listShown);
}

TEST_F(BlackMarketRoomTest, LeavingAfterARenewalAddsTheNoticeBeforeTheFarewell) {
    // This replaces the time from SetUp after the room has started but before its first frame,
    // which is early enough for the renewal to happen.
    AL_BlackMarketNextTime = 0; // due: this visit renews the stock
    EmblemCount = 0;
    ToMenu();
    EXPECT_TRUE(Work()->newStock);
    // Two steps down lead from "buy" past "sell" to the choice that leaves.
    Frame(0, kDown);
    Frame(0, kDown);
    Frame(kA);
    // Entries 12 and 13 each wait for the next, then 14 for the end.
    int waits = 0;
    // The bound of 5 ends the loop if the room keeps waiting, yet leaves space to count a fourth
    // wait and fail on it.
    while (waits < 5 && PressAtWait())
        ++waits;
    EXPECT_EQ(waits, 3);
    ASSERT_TRUE(Until([this] { return Work()->state == 15; }));
    EXPECT_EQ(AL_Kinder.nextRoom, 1);
    EXPECT_EQ(AL_Kinder.nextEntry, 1);
}

TEST_F(BlackMarketRoomTest, SellingNothingSaysSoAndReturns) {
    // The hands are empty since SetUp, so "sell" has nothing to offer.
    ToMenu();
    Frame(0, kDown);
    Frame(kA);
    ASSERT_TRUE(PressAtWait()) << "entry 28 and the end";
    ASSERT_TRUE(Until([this] { return Work()->state == 5; }));
    EXPECT_FALSE(Work()->sellShown);
}

TEST_F(BlackMarketRoomTest, SellingAHeldFruitPaysItsPrice) {
    // The carried record points at this local entry, so it has to outlive the sale.
    ItemSaveEntry fruit = {5, 1, 0, 0, 1.0f, 2.0f, 3.0f};
    AL_Carried = PetCarried{nullptr, kItemFruit, &fruit, 0};
    TotalRings = 1000;
    ToMenu();
    Frame(0, kDown);
    Frame(kA);
    ASSERT_TRUE(Until([this] { return Work()->sellShown; }));
    Frame();
    EXPECT_EQ(Work()->sellCursor, 1) << "the dialog starts on no";
    // Selling starts on no, unlike buying, so the cursor must move up before the confirm counts as
    // yes.
    Frame(0, kUp);
    Frame(kA);
    // Fruit 5 sells for 40, a third of its price: 1000 + 40 = 1040.
    EXPECT_EQ(TotalRings, 1040u);
    EXPECT_EQ(AL_Carried.objectKind, -1);
    ASSERT_TRUE(Until([this] { return Work()->state == 5; }));
    EXPECT_FALSE(Work()->sellShown);
}

} // namespace
