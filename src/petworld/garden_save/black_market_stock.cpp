// The shop's item table and the stock draw. Every draw of the generator is
// made in a fixed order, so a seeded generator gives the same stock: the
// tests rely on it.
#include "src/petworld/garden_save/black_market_stock.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/save/save_record.h"

#include <cstring>

// Builds and keeps the shop's offers. A restock empties the list and refills it in a set order:
// eggs, fruit, seeds, hats, a late fruit, then specials, with each group reading the emblem count
// or the random generator as it goes. Picks that must differ are collected in a bit set first,
// which then feeds them into the stock in ascending index order. The renewal on a visit decides
// whether a restock is due and sets the next time. Pack and unpack move the three globals below to
// and from a garden save block.
AL_BlackMarketStock AL_BlackMarketStockNow;
AL_BlackMarketQueue AL_BlackMarketQueueNow;
std::uint32_t AL_BlackMarketNextTime;

namespace {

using Row = AL_ItemInfo;

// A row with price 0 and threshold 999 that still has its message entries, so the item keeps a
// name and description though it is not for sale.
constexpr Row Never(std::int16_t name, std::int16_t desc) {
    return {0, 0, 999, name, desc};
}

// Row 0 is the plain egg, rows 1 to 13 the priced ones, and row r + 27 the shiny form of row r.
// The threshold 999 in priced rows does not block the egg draw, which takes its emblem limits from
// kEggOffers instead.
struct EggRows {
    Row rows[69];
    constexpr EggRows() : rows{} {
        constexpr std::int32_t price[13] = {500, 400, 800, 600, 600, 500, 1000, 800, 500, 1500, 600, 600, 2000};
        constexpr std::int16_t name[13] = {4, 6, 13, 10, 12, 3, 14, 7, 2, 11, 8, 9, 5};
        constexpr std::int16_t shinyName[13] = {18, 20, 27, 24, 26, 17, 28, 21, 16, 25, 22, 23, 19};
        rows[0] = Never(1, 61);
        for (int i = 0; i < 13; ++i) {
            rows[1 + i] = {price[i], 0, 999, name[i], 62};
            // Shiny eggs cost ten times the ordinary one: row 1 costs 500, so row 28 costs 5000.
            rows[28 + i] = {price[i] * 10, 0, 999, shinyName[i], 63};
        }
        for (int i = 14; i <= 26; ++i)
            rows[i] = Never(1, 64);
        rows[27] = Never(15, 63);
        for (int i = 41; i <= 55; ++i)
            rows[i] = Never(1, 64);
        for (int i = 56; i <= 64; ++i)
            rows[i] = Never(1, 65);
        for (int i = 65; i <= 68; ++i)
            rows[i] = Never(1, 66);
    }
};
constexpr EggRows kEggs;

struct FruitRows {
    Row rows[24];
    constexpr FruitRows() : rows{} {
        constexpr std::int32_t price[7] = {120, 120, 80, 80, 80, 300, 200};
        constexpr std::int32_t sell[7] = {40, 40, 20, 20, 20, 80, 50};
        // Default for the rows not set below: no price, but the shop still pays 10.
        for (int i = 0; i < 24; ++i)
            rows[i] = {0, 10, 999, 0, 0};
        // Rows 5 to 11 have threshold 0, so no emblems are needed. With i = 6, row 11 costs 200,
        // sells for 50 and uses entries 42 and 80.
        for (int i = 0; i < 7; ++i)
            rows[5 + i] = {price[i], sell[i], 0, static_cast<std::int16_t>(36 + i), static_cast<std::int16_t>(74 + i)};
        rows[12] = {400, 60, 999, 43, 81};
        // Rows 20 and 21 share price and texts; a restock considers just one of them.
        rows[20] = {300, 50, 0, 55, 93};
        rows[21] = {300, 50, 0, 55, 93};
        rows[22] = {1000, 100, 999, 56, 94};
        rows[23] = {1000, 100, 999, 57, 95};
    }
};
constexpr FruitRows kFruit;

struct SeedRows {
    Row rows[7];
    constexpr SeedRows() : rows{} {
        constexpr std::int32_t price[7] = {500, 200, 400, 400, 300, 300, 300};
        constexpr std::int32_t sell[7] = {150, 50, 100, 100, 80, 80, 80};
        for (int i = 0; i < 7; ++i)
            rows[i] = {price[i], sell[i], 0, static_cast<std::int16_t>(29 + i), static_cast<std::int16_t>(67 + i)};
    }
};
constexpr SeedRows kSeeds;

// Rows 3 to 14 are the priced hats with real thresholds, and rows 16 to 84 the shells, one per egg
// row. The shells copy their message entries from kEggs, so that table must be defined first.
struct HatRows {
    Row rows[85];
    constexpr HatRows() : rows{} {
        constexpr std::int32_t price[12] = {2000, 6000, 4000, 2000, 6000, 4000, 2000, 4000, 6000, 8000, 10000, 20000};
        constexpr std::int16_t threshold[12] = {7, 77, 47, 17, 67, 37, 27, 57, 87, 97, 107, 117};
        constexpr std::int16_t name[12] = {54, 49, 51, 52, 53, 47, 44, 45, 50, 48, 48, 48};
        constexpr std::int16_t desc[12] = {92, 87, 89, 90, 91, 85, 82, 83, 88, 86, 86, 86};
        // The egg-shell hats' sell prices, by the egg's colour kind.
        constexpr std::int32_t shell[69] = {
            50,   120,  100,  200,  150,  150,  120,  250,  200,  120,   400,  200,  150,  500,  400,  250,  800, 500,
            500,  400,  1000, 800,  400,  1200, 800,  500,  1500, 500,   1200, 1000, 2000, 1500, 1500, 1200, 2500, 2000,
            1200, 4000, 2000, 1500, 5000, 4000, 2500, 8000, 5000, 5000,  4000, 10000, 8000, 4000, 12000, 8000, 5000, 15000,
            250,  110,  1100, 1500, 2500, 2000, 3200, 3000, 6000, 4000,  4500, 50,   50,   50,   50};
        rows[0] = {0, 0, 999, 0, 0};
        rows[1] = {0, 50, 999, 0, 0};
        rows[2] = {0, 50, 999, 0, 0};
        // The shop pays a quarter of the price: 2000 gives 500. Rows 12, 13 and 14 share one name
        // and description and differ in price and threshold (97, 107, 117).
        for (int i = 0; i < 12; ++i)
            rows[3 + i] = {price[i], price[i] / 4, threshold[i], name[i], desc[i]};
        rows[15] = {3000, 700, 999, 46, 84};
        // Price 0 keeps shells out of the hat draw, which asks for a price above 0. Egg row 1
        // becomes hat row 17, which sells for 120.
        for (int k = 0; k < 69; ++k)
            rows[16 + k] = {0, shell[k], 999, kEggs.rows[k].nameEntry, kEggs.rows[k].descEntry};
    }
};
constexpr HatRows kHats;

// Rows 0 and 1 are drawn by the restock itself, row 2 only by the renewal on a visit. Sell price 0
// means the shop will not take them back.
constexpr Row kSpecials[3] = {{10000, 0, 100, 58, 96}, {20000, 0, 140, 59, 97}, {30000, 0, 180, 60, 98}};

// The egg offers: emblems for the plain egg, emblems for a chance of the
// shiny one, and the egg of each of the three garden columns.
struct EggOffer {
    std::int16_t plainAt, shinyAt;
    std::int8_t eggs[3];
};
// With 25 emblems the first four offers qualify, and column 1 then gives eggs 2, 9, 4 and 3.
// Within each column the ten eggs differ, so marking them in a bit set loses none.
constexpr EggOffer kEggOffers[10] = {{5, 40, {2, 2, 2}},       {10, 50, {6, 9, 1}},     {15, 60, {12, 4, 5}},
                                     {20, 70, {8, 3, 11}},     {30, 80, {7, 7, 7}},     {90, 140, {10, 10, 10}},
                                     {100, 150, {9, 1, 6}},    {110, 160, {4, 5, 12}},  {120, 170, {3, 11, 8}},
                                     {130, 180, {13, 13, 13}}};
struct FruitChance {
    int fruit, percent;
};
constexpr FruitChance kFruitChances[4] = {{5, 70}, {6, 70}, {10, 50}, {11, 50}};
constexpr int kFruitPicks[3] = {7, 8, 9};
constexpr int kSeedExtras[3] = {1, 2, 3};
constexpr int kSeedPicks[3] = {4, 5, 6};

constexpr int kMaxHats = 5;

float Draw() {
    return static_cast<float>(platform::crt::Rand()) / 32768.0f;
}
// Scales a draw to 0 to m - 1 as long as Rand stays at or below 32767: 16384 gives 0.5, and
// DrawBelow(3) then gives 1.
int DrawBelow(int m) {
    return static_cast<int>(Draw() * static_cast<float>(m));
}

AL_BlackMarketStock& Stock() {
    return AL_BlackMarketStockNow;
}
bool Full() {
    return Stock().count >= kShopStockItems;
}
// A full stock drops the item silently. Both fields are signed bytes, so an index must not exceed
// 127; the highest row in the tables is hat 84.
void Append(int category, int index) {
    if (Full()) return;
    Stock().items[Stock().count++] = {static_cast<std::int8_t>(category), static_cast<std::int8_t>(index)};
}
// The index must lie in 0 to 255. Index 40 sets bit 8 of word 1.
void Mark(AL_ItemBits& bits, int index) {
    bits.words[index >> 5] |= 1u << (index & 31);
}
bool Marked(const AL_ItemBits& bits, int index) {
    return (bits.words[index >> 5] >> (index & 31)) & 1u;
}
int Emblems() {
    return EmblemCount;
}
bool Unlocked(int n) {
    return SaveRecordData[kSaveRecordUnlocks + static_cast<std::size_t>(n)] != 0;
}

// Two different picks of three, appended in ascending order.
void TwoOfThree(int category, const int picks[3]) {
    AL_ItemBits bits = {};
    int marked = 0;
    // A repeated pick is thrown away and drawn again, so the number of draws used varies. The
    // stock does not grow until the loop ends, which is why the marked picks are added to its
    // count in the room test.
    while (marked < 2 && Stock().count + marked < kShopStockItems) {
        const int p = picks[DrawBelow(3)];
        if (Marked(bits, p)) continue;
        Mark(bits, p);
        ++marked;
    }
    AL_StockAppendBits(&bits, category);
}

void Eggs() {
    const std::uint32_t* id = AL_GetGardenId();
    // The mask keeps the sum within a positive int before the column is chosen. Ids 5 and 6 add to
    // 11, which gives column 2; ids 0 and 0 give column 0.
    const int column = static_cast<int>(((id[0] + id[1]) & 0x7FFFFFFFu) % 3u);
    int candidates[10];
    int n = 0;
    for (const EggOffer& offer : kEggOffers) {
        if (Emblems() < offer.plainAt) continue;
        int egg = offer.eggs[column];
        // The shiny draw is made only once the emblems reach shinyAt, so the emblem count also
        // changes how many random numbers are used. Egg 2 becomes 29.
        if (Emblems() >= offer.shinyAt && Draw() < 0.3f) egg += kShinyEggOffset;
        candidates[n++] = egg;
    }
    // One to five eggs are wanted; this draw is made even when no offer qualifies.
    const int k = 1 + static_cast<int>(5.0f * Draw());
    if (n > k) {
        AL_ItemBits bits = {};
        int left = n;
        for (int i = 0; i < k; ++i) {
            const int at = DrawBelow(left);
            Mark(bits, candidates[at]);
            // The last remaining candidate fills the gap, so no egg is picked twice. With four
            // left and slot 1 taken, slot 3 moves to slot 1 and three remain.
            candidates[at] = candidates[--left];
        }
        AL_StockAppendBits(&bits, kItemEgg);
    } else {
        // With no more candidates than wanted, all are taken in the order of the offer table, not
        // in ascending index order.
        for (int i = 0; i < n; ++i)
            Append(kItemEgg, candidates[i]);
    }
}

bool Reaches(int hat) {
    return Emblems() >= kHats.rows[hat].threshold;
}

void Hats() {
    int candidates[85];
    int n = 0;
    // Hats 13 and 14 stay off the list because they are reached only through a draw of hat 12
    // below.
    for (int hat = 0; hat < 85; ++hat)
        if (hat != 13 && hat != 14 && kHats.rows[hat].price > 0 && Reaches(hat)) candidates[n++] = hat;
    // At 47 emblems five hats qualify and all are listed without a draw; from 57 on there are six
    // or more and five are drawn.
    if (n <= kMaxHats) {
        for (int i = 0; i < n; ++i)
            Append(kItemHat, candidates[i]);
        return;
    }
    AL_ItemBits bits = {};
    int marked = 0;
    while (marked < kMaxHats && Stock().count + marked < kShopStockItems) {
        int hat = candidates[DrawBelow(n)];
        if (hat == 12) {
            // Of the 31 rolls, 0 to 4 turn hat 12 into 14, 5 to 14 turn it into 13, and the other
            // 16 leave it. When the emblems do not reach the rarer hat, 12 stays. The three have
            // separate bits, so one stock may hold several of them.
            const int roll = DrawBelow(31);
            if (roll < 5) {
                if (Reaches(14)) hat = 14;
            } else if (roll < 15) {
                if (Reaches(13)) hat = 13;
            }
        }
        if (!Reaches(hat) || Marked(bits, hat)) continue;
        Mark(bits, hat);
        ++marked;
    }
    AL_StockAppendBits(&bits, kItemHat);
}

} // namespace

// Indexed by category number; categories without goods have null rows and count 0, so test the
// count before reading a row.
const AL_ItemCategory AL_ItemTable[kItemCategories] = {
    {nullptr, 0},       {kEggs.rows, 69}, {nullptr, 0},  {kFruit.rows, 24}, {nullptr, 0}, {nullptr, 0},
    {nullptr, 0},       {kSeeds.rows, 7}, {nullptr, 0},  {kHats.rows, 85},  {nullptr, 0}, {nullptr, 0},
    {nullptr, 0},       {nullptr, 0},     {nullptr, 0},  {nullptr, 0},      {kSpecials, 3}};

// Popping clears bits, so it works on a copy and the caller's set stays as it was.
void AL_StockAppendBits(const AL_ItemBits* bits, int category) {
    AL_ItemBits left = *bits;
    for (int index = AL_ItemBitsPopLowest(&left); index >= 0; index = AL_ItemBitsPopLowest(&left))
        Append(category, index);
}

int AL_ItemBitsPopLowest(AL_ItemBits* bits) {
    for (int w = 0; w < 8; ++w) {
        const std::uint32_t word = bits->words[w];
        if (!word) continue;
        int b = 0;
        while (!((word >> b) & 1u))
            ++b;
        bits->words[w] = word & ~(1u << b);
        return 32 * w + b;
    }
    return -1;
}

// The groups add at most 5 eggs, 6 fruit, 4 seeds, 5 hats, 1 late fruit and 2 specials, 23 in all,
// which fits the 32 places. Only the count is reset, so entries past it may hold old goods.
void AL_BlackMarketRestock() {
    Stock().count = 0;
    Eggs();
    for (const FruitChance& chance : kFruitChances)
        if (DrawBelow(100) < chance.percent) Append(kItemFruit, chance.fruit);
    TwoOfThree(kItemFruit, kFruitPicks);
    Append(kItemSeed, 0);
    if (Draw() < 0.7f) {
        const int extra = kSeedExtras[DrawBelow(3)];
        Append(kItemSeed, extra);
    }
    TwoOfThree(kItemSeed, kSeedPicks);
    Hats();
    const int late = Draw() < 0.3f ? 21 : 20;
    if (Emblems() >= kFruit.rows[late].threshold && DrawBelow(100) < 70) Append(kItemFruit, late);
    // The draw stands last in the condition, so none is used when the special is already unlocked
    // or the emblems fall short.
    if (!Unlocked(11) && Emblems() >= kSpecials[0].threshold && Draw() < 0.1f) Append(kItemSpecial, 0);
    if (!Unlocked(8) && Emblems() >= kSpecials[1].threshold && Draw() < 0.1f) Append(kItemSpecial, 1);
}

int AL_BlackMarketRenewOnVisit() {
    const std::uint32_t now = LogicFrameCounter;
    const std::uint32_t next = AL_BlackMarketNextTime;
    const bool due = next <= now;
    if (due) {
        AL_BlackMarketRestock();
        if (!Full() && !Unlocked(9) && Emblems() >= kSpecials[2].threshold && Draw() < 0.1f)
            Append(kItemSpecial, 2);
    }
    // A time further off than any renewal sets (after a load the counter
    // starts again from 0) is pulled back as if the renewal had come.
    const std::uint64_t farthest = static_cast<std::uint64_t>(now) + 25200u;
    // With now 1000 and next 500000 the limit is 26200, so the time is drawn again but the stock
    // stays and 0 is returned.
    if (due || next > farthest) {
        const double wait = 10800.0 + static_cast<int>(Draw() * 14400.0f);
        AL_BlackMarketNextTime = static_cast<std::uint32_t>(static_cast<double>(now) + wait);
    }
    return due ? 1 : 0;
}

// Copies the whole lists, including entries past the counts. The block's checksum covers these
// bytes, so it must be made after this call.
void AL_BlackMarketPack(GardenSaveBlock* block) {
    block->shopNextTime = AL_BlackMarketNextTime;
    block->shopStockCount = AL_BlackMarketStockNow.count;
    block->bagCount = AL_BlackMarketQueueNow.count;
    std::memcpy(block->shopStock, AL_BlackMarketStockNow.items, sizeof block->shopStock);
    std::memcpy(block->bag, AL_BlackMarketQueueNow.items, sizeof block->bag);
}

void AL_BlackMarketUnpack(const GardenSaveBlock* block) {
    AL_BlackMarketNextTime = block->shopNextTime;
    // Counts from a damaged or foreign file are bounded to the lists.
    const std::int32_t stock = block->shopStockCount;
    const std::int32_t queue = block->bagCount;
    // A count of -3 becomes 0 and 40 becomes 32; the queue is held to 5 in the same way.
    AL_BlackMarketStockNow.count = stock < 0 ? 0 : stock > kShopStockItems ? kShopStockItems : stock;
    AL_BlackMarketQueueNow.count = queue < 0 ? 0 : queue > kBagItems ? kBagItems : queue;
    std::memcpy(AL_BlackMarketStockNow.items, block->shopStock, sizeof block->shopStock);
    std::memcpy(AL_BlackMarketQueueNow.items, block->bag, sizeof block->bag);
}
