// The shop's item table and stock: table rows on both sides of each rule,
// the stock drawn at emblem counts around each offer's threshold with a
// seeded generator, and the renewal time on a visit.
#include "src/petworld/garden_save/black_market_stock.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/save/save_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Checks the item table and the drawing of the stock directly, without a room. Restock sets the
// emblem count and the seed, draws a stock and returns a copy, and Of reduces that to the indices
// of one category, so the tests compare plain lists. Where chance decides, a test sweeps many
// seeds and gathers what turned up, which shows both that an item can appear and that a barred one
// did not. Emblems, frame counter and unlock bytes are global, so the fixture saves them, and each
// test begins with no unlocks, garden column 0 and an empty stock.
class BlackMarketStockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        emblems_ = EmblemCount;
        frames_ = LogicFrameCounter;
        std::memcpy(unlocks_, SaveRecordData + kSaveRecordUnlocks, sizeof unlocks_);
        std::memset(SaveRecordData + kSaveRecordUnlocks, 0, sizeof unlocks_);
        SetColumn(0);
        AL_BlackMarketStockNow = {};
        AL_BlackMarketNextTime = 0;
    }
    void TearDown() override {
        EmblemCount = emblems_;
        LogicFrameCounter = frames_;
        std::memcpy(SaveRecordData + kSaveRecordUnlocks, unlocks_, sizeof unlocks_);
    }
    // Garden identity words whose egg column is c.
    static void SetColumn(int c) {
        // Only the first word changes with c; the second stays fixed, so two columns differ in
        // nothing else.
        AL_GetGardenBlock()->gardenId[0] = 0x80000000u + static_cast<std::uint32_t>(c);
        AL_GetGardenBlock()->gardenId[1] = 3;
    }
    // Emblems and seed must both be in place before the draw. The result is a copy, so a later
    // restock does not change a stock already returned.
    static std::vector<AL_ItemKey> Restock(int emblems, unsigned seed) {
        EmblemCount = static_cast<std::uint16_t>(emblems);
        platform::crt::Srand(seed);
        AL_BlackMarketRestock();
        return {AL_BlackMarketStockNow.items, AL_BlackMarketStockNow.items + AL_BlackMarketStockNow.count};
    }
    // Keeps the order of the stock, which the checks for ascending indices rely on.
    static std::vector<int> Of(const std::vector<AL_ItemKey>& stock, int category) {
        std::vector<int> out;
        for (const AL_ItemKey& k : stock)
            if (k.category == category) out.push_back(k.index);
        return out;
    }

  private:
    std::uint16_t emblems_ = 0;
    std::uint32_t frames_ = 0;
    std::uint8_t unlocks_[13] = {};
};

TEST_F(BlackMarketStockTest, ItemTableRowsFollowTheirCategoryRules) {
    // Five categories have rows: 1, 3, 7, 9 and 16. The others must stay empty.
    const int counts[kItemCategories] = {0, 69, 0, 24, 0, 0, 0, 7, 0, 85, 0, 0, 0, 0, 0, 0, 3};
    for (int c = 0; c < kItemCategories; ++c)
        EXPECT_EQ(AL_ItemTable[c].count, counts[c]) << c;
    // The rows sit at the edges of runs that share values: egg 55 still has description entry 64,
    // egg 56 begins the run with 65, egg 64 ends it and egg 65 has 66. A threshold of 999 is above
    // any emblem count used in these tests, the highest being 180.
    struct Case {
        int category, index;
        AL_ItemInfo row;
    } cases[] = {
        {1, 0, {0, 0, 999, 1, 61}},        {1, 1, {500, 0, 999, 4, 62}},       {1, 13, {2000, 0, 999, 5, 62}},
        {1, 14, {0, 0, 999, 1, 64}},       {1, 27, {0, 0, 999, 15, 63}},       {1, 28, {5000, 0, 999, 18, 63}},
        {1, 40, {20000, 0, 999, 19, 63}},  {1, 55, {0, 0, 999, 1, 64}},        {1, 56, {0, 0, 999, 1, 65}},
        {1, 64, {0, 0, 999, 1, 65}},       {1, 65, {0, 0, 999, 1, 66}},        {3, 4, {0, 10, 999, 0, 0}},
        {3, 5, {120, 40, 0, 36, 74}},      {3, 11, {200, 50, 0, 42, 80}},      {3, 12, {400, 60, 999, 43, 81}},
        {3, 13, {0, 10, 999, 0, 0}},       {3, 19, {0, 10, 999, 0, 0}},        {3, 21, {300, 50, 0, 55, 93}},
        {3, 23, {1000, 100, 999, 57, 95}}, {7, 0, {500, 150, 0, 29, 67}},      {7, 6, {300, 80, 0, 35, 73}},
        {9, 2, {0, 50, 999, 0, 0}},        {9, 3, {2000, 500, 7, 54, 92}},     {9, 14, {20000, 5000, 117, 48, 86}},
        {9, 15, {3000, 700, 999, 46, 84}}, {9, 16, {0, 50, 999, 1, 61}},       {9, 17, {0, 120, 999, 4, 62}},      {9, 29, {0, 500, 999, 5, 62}},
        {9, 43, {0, 500, 999, 15, 63}},    {9, 56, {0, 5000, 999, 19, 63}},    {9, 70, {0, 250, 999, 1, 64}},
        {9, 72, {0, 1100, 999, 1, 65}},    {9, 80, {0, 4500, 999, 1, 65}},     {9, 84, {0, 50, 999, 1, 66}},
        {16, 0, {10000, 0, 100, 58, 96}},  {16, 2, {30000, 0, 180, 60, 98}},
    };
    for (const Case& c : cases) {
        const AL_ItemInfo& r = AL_ItemTable[c.category].rows[c.index];
        EXPECT_EQ(r.price, c.row.price) << c.category << "/" << c.index;
        EXPECT_EQ(r.sellPrice, c.row.sellPrice) << c.category << "/" << c.index;
        EXPECT_EQ(r.threshold, c.row.threshold) << c.category << "/" << c.index;
        EXPECT_EQ(r.nameEntry, c.row.nameEntry) << c.category << "/" << c.index;
        EXPECT_EQ(r.descEntry, c.row.descEntry) << c.category << "/" << c.index;
    }
}

TEST_F(BlackMarketStockTest, BitSetsPopLowestFirstAndAppendsStopAtThirtyTwo) {
    AL_ItemBits bits = {};
    // The upper bits of the index pick the word and the low five the bit: 100 goes to word 3, bit
    // 4, and 255 to word 7, bit 31. 255 is set first, so the ascending result can't come from the
    // order of insertion.
    for (int i : {255, 0, 31, 32, 100})
        bits.words[i >> 5] |= 1u << (i & 31);
    std::vector<int> popped;
    // Index 0 is a real item, so the loop ends on a negative result and not on zero.
    for (int i = AL_ItemBitsPopLowest(&bits); i >= 0; i = AL_ItemBitsPopLowest(&bits))
        popped.push_back(i);
    EXPECT_EQ(popped, (std::vector<int>{0, 31, 32, 100, 255}));
    EXPECT_EQ(AL_ItemBitsPopLowest(&bits), -1);

    AL_BlackMarketStockNow.count = 30;
    // 0xE holds the indices 1, 2 and 3. With 30 entries present only two fit, so 1 and 2 land in
    // slots 30 and 31 and 3 is dropped.
    AL_ItemBits three = {{0xE}};
    AL_StockAppendBits(&three, kItemHat);
    EXPECT_EQ(AL_BlackMarketStockNow.count, 32);
    EXPECT_EQ(AL_BlackMarketStockNow.items[30].index, 1);
    EXPECT_EQ(AL_BlackMarketStockNow.items[31].index, 2);
}

// Without emblems: no egg, no hat, no special; up to four chance fruit, two
// of fruit 7 to 9, seed 0, perhaps one of 1 to 3, two of 4 to 6, perhaps 20/21.
TEST_F(BlackMarketStockTest, NoEmblemsOffersFruitAndSeedsOnly) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const auto stock = Restock(0, seed);
        const auto fruit = Of(stock, kItemFruit);
        const auto seeds = Of(stock, kItemSeed);
        // Fruit and seeds together make up the whole stock, so an egg, hat or special of any kind
        // fails here without a check of its own.
        ASSERT_EQ(fruit.size() + seeds.size(), stock.size()) << seed;
        int picks = 0, late = 0, chance = 0;
        for (int f : fruit) {
            if (f >= 7 && f <= 9) ++picks;
            else if (f == 20 || f == 21) ++late;
            else if (f == 5 || f == 6 || f == 10 || f == 11) ++chance;
            else ADD_FAILURE() << "fruit " << f;
        }
        EXPECT_EQ(picks, 2) << seed;
        EXPECT_LE(late, 1) << seed;
        EXPECT_LE(chance, 4) << seed;
        // Also guards the indexing below, which reads at least three seeds.
        ASSERT_GE(seeds.size(), 3u) << seed;
        EXPECT_EQ(seeds[0], 0) << seed;
        // The optional seed stands between seed 0 and the last pair and moves that pair on by one.
        // For 0, 2, 4, 6 the pair is read from places 2 and 3; for 0, 4, 6 from places 1 and 2.
        const bool extra = seeds.size() == 4;
        if (extra) {
            EXPECT_TRUE(seeds[1] >= 1 && seeds[1] <= 3) << seed;
        }
        const int a = seeds[extra ? 2 : 1], b = seeds[extra ? 3 : 2];
        EXPECT_TRUE(a >= 4 && a < b && b <= 6) << seed;
    }
}

// Each emblem threshold on both sides: below 5 no egg; from 5 egg 2 always,
// never shiny before 40; from 40 the shiny egg 29 shows up for some seeds.
TEST_F(BlackMarketStockTest, EggOffersFollowTheThresholdsAndTheGardenColumn) {
    struct Case {
        int emblems;
        std::set<int> allowed;
    } cases[] = {{4, {}}, {5, {2}}, {9, {2}}, {39, {2, 6, 12, 8, 7}}, {40, {2, 29, 6, 12, 8, 7}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (unsigned seed = 1; seed <= 80; ++seed) {
            const auto eggs = Of(Restock(c.emblems, seed), kItemEgg);
            // At these two counts chance plays no part: each seed must give egg 2 alone. The test
            // against the allowed set would also let an empty list pass.
            if (c.emblems == 5 || c.emblems == 9) {
                EXPECT_EQ(eggs, std::vector<int>{2}) << seed;
            }
            for (int e : eggs) {
                EXPECT_TRUE(c.allowed.count(e)) << c.emblems << " egg " << e;
                seen.insert(e);
            }
        }
        // Here only egg 29 has to turn up. At 39 the sweep must find the entire allowed set, which
        // shows that 80 seeds are enough to reach each of its eggs.
        if (c.emblems == 40) {
            EXPECT_TRUE(seen.count(29)) << "the shiny egg is never offered";
        }
        if (c.emblems == 39) {
            EXPECT_EQ(seen, c.allowed);
        }
    }
    // Another garden's column offers other eggs at the same count.
    SetColumn(1);
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 80; ++seed)
        for (int e : Of(Restock(39, seed), kItemEgg))
            seen.insert(e);
    // Eggs 2 and 7 are offered in both columns; 9, 4 and 3 take the place of 6, 12 and 8.
    EXPECT_EQ(seen, (std::set<int>{2, 9, 4, 3, 7}));
    // A stock holds one to five eggs, in ascending order when drawn.
    for (unsigned seed = 1; seed <= 80; ++seed) {
        const auto eggs = Of(Restock(179, seed), kItemEgg);
        EXPECT_GE(eggs.size(), 1u);
        EXPECT_LE(eggs.size(), 5u);
        // The strict comparison rules out duplicates as well as a wrong order.
        for (std::size_t i = 1; i < eggs.size(); ++i)
            EXPECT_LT(eggs[i - 1], eggs[i]);
    }
}

TEST_F(BlackMarketStockTest, HatOffersAllFewCandidatesAndFiveOfMany) {
    // 47 emblems: rows 3, 6, 8, 9, 5 reach their thresholds (five), all in row order.
    EXPECT_EQ(Of(Restock(47, 7), kItemHat), (std::vector<int>{3, 5, 6, 8, 9}));
    // One emblem fewer drops row 5, whose threshold is 47.
    EXPECT_EQ(Of(Restock(46, 7), kItemHat), (std::vector<int>{3, 6, 8, 9}));
    // Row 3 has the lowest threshold, 7, so 6 emblems offer no hat.
    EXPECT_EQ(Of(Restock(6, 7), kItemHat), std::vector<int>{});
    // Six or more candidates: five distinct, ascending; rows 13 and 14 only by
    // the row-12 substitution once their own thresholds are reached.
    struct Case {
        // The counts stand on both sides of each change: row 13 begins between 106 and 107, row 14
        // between 116 and 117.
        int emblems;
        bool thirteen, fourteen;
    } cases[] = {{57, false, false}, {106, false, false}, {107, true, false}, {116, true, false}, {117, true, true}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (unsigned seed = 1; seed <= 300; ++seed) {
            const auto hats = Of(Restock(c.emblems, seed), kItemHat);
            ASSERT_EQ(hats.size(), 5u) << c.emblems << " seed " << seed;
            for (std::size_t i = 1; i < hats.size(); ++i)
                EXPECT_LT(hats[i - 1], hats[i]);
            for (int h : hats) {
                EXPECT_GE(AL_BlackMarketStockNow.count, 0);
                // Holds for the substituted rows too: 13 and 14 may not appear before their own
                // thresholds.
                EXPECT_LE(AL_ItemTable[kItemHat].rows[h].threshold, c.emblems) << h;
                seen.insert(h);
            }
        }
        // Checked in both directions: once the threshold is reached the row must turn up within
        // the 300 seeds, and below it not once.
        EXPECT_EQ(seen.count(13) != 0, c.thirteen) << c.emblems;
        EXPECT_EQ(seen.count(14) != 0, c.fourteen) << c.emblems;
        EXPECT_EQ(seen.count(15), 0u);
    }
}

TEST_F(BlackMarketStockTest, SpecialsNeedTheirEmblemsAndStopOnceUnlocked) {
    struct Case {
        int emblems;
        // Unlock byte 11 takes special 0 off the offer and byte 8 takes special 1. Special 2 is
        // absent even at 180 emblems, because a plain restock does not add it; the last test
        // covers it.
        int unlock; // -1 none
        std::set<int> allowed;
    } cases[] = {{99, -1, {}},  {100, -1, {0}}, {139, -1, {0}}, {140, -1, {0, 1}},
                 {180, 11, {1}}, {180, 8, {0}},  {180, -1, {0, 1}}};
    for (const Case& c : cases) {
        // Without this the byte set by one case would still bar its special in the next: byte 11
        // left over would remove the special 0 that the case with byte 8 expects.
        std::memset(SaveRecordData + kSaveRecordUnlocks, 0, 13);
        if (c.unlock >= 0) SaveRecordData[kSaveRecordUnlocks + c.unlock] = 1;
        std::set<int> seen;
        for (unsigned seed = 1; seed <= 200; ++seed)
            for (int s : Of(Restock(c.emblems, seed), kItemSpecial))
                seen.insert(s);
        EXPECT_EQ(seen, c.allowed) << c.emblems << " unlock " << c.unlock;
    }
}

// The renewal time: due at N <= T (restock, new-stock flag, a new time 3 to
// 7 minutes on); kept while N lies within T + 25200; pulled back beyond.
TEST_F(BlackMarketStockTest, RenewalOnAVisitRestocksWhenDueAndPullsBackFarTimes) {
    EmblemCount = 0;
    struct Case {
        // 25200 is 10800 + 14400, the furthest ahead that a renewal sets the time, so one frame
        // more is pulled back. In the last case the time is only 255 frames ahead, but now + 25200
        // wraps in 32 bits to 24944; a limit formed that way would pull back a time that has to
        // stay.
        std::uint32_t now, next;
        int renewed;
        bool newTime;
    } cases[] = {{1000, 1000, 1, true},          {1000, 999, 1, true},           {1000, 1001, 0, false},
                 {1000, 1000 + 25200, 0, false}, {1000, 1000 + 25201, 0, true}, {0, 0xFFFFFFFFu, 0, true},
                 {0xFFFFFF00u, 0xFFFFFFFFu, 0, false}};
    for (const Case& c : cases) {
        LogicFrameCounter = c.now;
        AL_BlackMarketNextTime = c.next;
        // Emptied so that a count above zero proves a restock in this round; even without emblems
        // a restock always brings some fruit and seeds.
        AL_BlackMarketStockNow.count = 0;
        platform::crt::Srand(5);
        EXPECT_EQ(AL_BlackMarketRenewOnVisit(), c.renewed) << c.now << " " << c.next;
        EXPECT_EQ(AL_BlackMarketStockNow.count > 0, c.renewed == 1) << c.next;
        // A new time does not imply a new stock: a time pulled back from too far ahead changes
        // while the stock stays as it was.
        if (c.newTime) {
            EXPECT_GE(AL_BlackMarketNextTime, c.now + 10800) << c.next;
            // The upper end is excluded: at frame 1000 the new time lies from 11800 to 26199.
            EXPECT_LT(AL_BlackMarketNextTime, c.now + 10800 + 14400) << c.next;
        } else {
            EXPECT_EQ(AL_BlackMarketNextTime, c.next);
        }
    }
}

TEST_F(BlackMarketStockTest, SpecialTwoStandsLastOnlyFromAVisitAtFullEmblems) {
    // Any frame at or past 0 makes the time of 0 set below due.
    LogicFrameCounter = 50;
    // Gathers both outcomes, since special 2 must come for some seeds and stay away for others.
    std::set<bool> last;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        EmblemCount = 180;
        // Each visit moves the time at least 10800 frames on, so without this only the first seed
        // would restock.
        AL_BlackMarketNextTime = 0;
        platform::crt::Srand(seed);
        AL_BlackMarketRenewOnVisit();
        const auto& s = AL_BlackMarketStockNow;
        // Goes through every entry but the last, which is looked at separately below.
        for (int i = 0; i + 1 < s.count; ++i)
            EXPECT_FALSE(s.items[i].category == kItemSpecial && s.items[i].index == 2);
        last.insert(s.items[s.count - 1].category == kItemSpecial && s.items[s.count - 1].index == 2);
    }
    EXPECT_EQ(last, (std::set<bool>{false, true}));
    // Unlock byte 9 belongs to special 2. The emblems are still 180 from the loop above, so the
    // unlock alone keeps it away.
    SaveRecordData[kSaveRecordUnlocks + 9] = 1;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        AL_BlackMarketNextTime = 0;
        platform::crt::Srand(seed);
        AL_BlackMarketRenewOnVisit();
        // The entire stock is searched this time, the last place included.
        for (const auto& k : Of({AL_BlackMarketStockNow.items, AL_BlackMarketStockNow.items + AL_BlackMarketStockNow.count},
                                kItemSpecial))
            EXPECT_NE(k, 2);
    }
}

} // namespace
