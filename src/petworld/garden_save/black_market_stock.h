// The kindergarten shop's goods: the item table (prices, sell prices, emblem
// thresholds, message entries), the stock of at most 32 offers drawn anew at
// random intervals from the emblem count, and the queue of bought items the
// garden hands out later. Stock, queue and renewal time travel in the garden
// save (offsets 2572 to 2657).
#pragma once
#include "src/petworld/garden_save/garden_block.h"

#include <cstdint>

struct AL_ItemInfo {
    std::int32_t price;     // rings; 0 = never offered
    std::int32_t sellPrice; // rings the shop pays; 0 or less = not taken
    std::int16_t threshold; // emblems the offer needs; 999 = never
    std::int16_t nameEntry; // of the item message file; 0 = no name
    std::int16_t descEntry;
};

struct AL_ItemCategory {
    const AL_ItemInfo* rows;
    std::int32_t count;
};
inline constexpr int kItemCategories = 17;
extern const AL_ItemCategory AL_ItemTable[kItemCategories];

inline constexpr int kItemEgg = 1;
inline constexpr int kItemFruit = 3;
inline constexpr int kItemSeed = 7;
inline constexpr int kItemHat = 9;
inline constexpr int kItemSpecial = 16;
// Egg rows 27 to 40 are the shiny forms of rows 0 to 13.
inline constexpr int kShinyEggOffset = 27;

struct AL_BlackMarketStock {
    std::int32_t count;
    AL_ItemKey items[kShopStockItems];
};
struct AL_BlackMarketQueue {
    std::int32_t count;
    AL_ItemKey items[kBagItems];
};
extern AL_BlackMarketStock AL_BlackMarketStockNow;
extern AL_BlackMarketQueue AL_BlackMarketQueueNow;
extern std::uint32_t AL_BlackMarketNextTime;

// A 256-bit set of item indices: bit b of word w is index 32 w + b.
struct AL_ItemBits {
    std::uint32_t words[8];
};
// Appends {category, index} for each set bit, lowest first, while the stock
// has room.
void AL_StockAppendBits(const AL_ItemBits* bits, int category);
// The lowest set index, cleared; -1 when none is set.
int AL_ItemBitsPopLowest(AL_ItemBits* bits);

// Draws a new stock from the emblem count, the unlock flags, the current
// garden's identity and the shared random generator.
void AL_BlackMarketRestock();
// The renewal a shop visit runs once on entry: restocks when the renewal time
// has come (returns 1, the visit's new-stock flag), and pulls a renewal time
// that lies too far ahead back within 3 to 7 minutes.
int AL_BlackMarketRenewOnVisit();

// Copies between the shop state and the current garden save block.
void AL_BlackMarketPack(GardenSaveBlock* block);
void AL_BlackMarketUnpack(const GardenSaveBlock* block);
