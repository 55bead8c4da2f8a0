// Stage light slots and the item stock: the directional lights a stage's
// light file loads and drawing switches between, and per player side the
// queue of recent pickups with its HUD strip.
#pragma once
#include <cstdint>

inline constexpr int kStageLightSlots = 12;
// The slots as the light files fill them: twelve 32-byte records (LightSlot)
// and twelve 48-byte ones (LightSlotEx).
extern std::uint8_t StageLightBasic[kStageLightSlots][32];
extern std::uint8_t StageLightExtended[kStageLightSlots][48];
// The saved copy of the loaded light block (the first 48-byte record, twelve
// words) that some stage loads keep right after reading their light file.
extern std::uint8_t StageLightSaved[48];
void StageLightKeepLoaded();

struct LightSlot {
    float direction[3];
    float diffuse;
    float ambient;
    float colour[3];
};
static_assert(sizeof(LightSlot) == 32);
struct LightSlotEx {
    float direction[3];
    float diffuse[3];
    float ambient[3];
    std::uint32_t flags; // bit 0: used instead of the 32-byte slot
    std::uint32_t words[2];
};
static_assert(sizeof(LightSlotEx) == 48);

extern std::uint8_t LightMode;
extern std::uint8_t LightMode2;
extern std::uint8_t LightSideSlot[2];

void LightSlotsReset();
// Indices outside 0 to 11 are refused (0 returned).
int LightSlotSet(int index, const LightSlot* record);
int LightSetIntensity(int index, float value);
void LightModeSet(int value);
void LightMode2Set(int value);
void LightSlotForPlayer(int player, int slot);
// The renderer's directional light from light slot n.
void ApplyLight(int slot);
void ApplyPlayerLight(int player);
// The slot last applied; viewports re-apply it after changing the screen.
extern std::int32_t CurrentLightSlot;

// --- Item stock ---

struct ItemStockEntry {
    std::int32_t kind;
    std::int32_t timer;
};
struct ItemStock {
    ItemStockEntry entries[20]; // display entries 0-9, then the queue 10-19
    std::int32_t count;         // queue entries, 0 to 10
    float fade;
    float fadeSpeed;
    float bump;
    std::int32_t hold;
};
inline constexpr int kItemKinds = 25;
extern ItemStock ItemStocks[3]; // the even-character side, the odd side, the spare

// Player n's character id (-1 when there is none), which picks the side of
// its stock. The player layer registers it (the world may not include it);
// while it is null every player takes the spare stock.
extern int (*ItemStockCharacterOf)(int player);
ItemStock* ItemStockGet(int player);
// Clears both players' item stocks.
void ItemStockReset();
// Kinds outside 0 to 24 are refused (0 returned), else 1.
int ItemStockAdd(int kind, int player);
void ItemStockHudStep(ItemStock* stock);
void ItemStockHudDraw(int player, float x0, float y0, float e);

struct Task;
// The stage extras task "Extra_Exec" that the stage set-up creates at level 1:
// the item stock's HUD strip.
void Extra_Exec(Task* task);
void Extra_Destructor(Task* task);
