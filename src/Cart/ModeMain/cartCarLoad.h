// The kart models of a race and a kart's drawing: the model table by kart
// kind (from the data library's "specialInfo" rows, read in their 32-bit
// layout), the special karts a player can choose, the kart with its near and
// far models, the lamps, the player sign and the top-down shade.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/Cart/ModeMain/cart_work.h"

#include <cstdint>

struct qzObject;
struct qzTexList;
struct Task;

// A row of the kart model table as the kart reads it (native pointers).
struct CartModelRow {
    std::int32_t present; // the row's first word: -1 for the extra kart when absent
    const qzObject* model;
    const qzObject* farModel;
    qzTexList* texList;
    const qzObject* driverModel;
};
extern CartModelRow CartModelTable[kCartKartKinds];

// "specialInfo": 8 rows of 7 32-bit words (word 1 model, 2 far model, 3 texture
// list, 6 driver model). Copies the rows that the library holds whole into the
// table; rows past the export's end are left empty. Returns the rows read.
int CartSpecialInfoLoad();
// The table's rows from a "specialInfo" block of `bytes` bytes (for tests).
int CartSpecialInfoRead(const void* rows, std::size_t bytes);

// The kart kind's exParam value i (0 engine sound, 1 brake sound, 2 win voice,
// 3 lead voice, 4 last-place voice, 5 shade model, as a 32-bit word); 0 when
// the library has no such row.
std::uint32_t CartExParamWord(int kind, int i);
// Values 0 and 1 of the kind row for i = 0 or 1, else 0.
int CartExParam(int kind, int i);
// The special kart chosen by choice byte 0x80-0x87: its kind slot and its
// "exModels" entry; -1 for any other byte.
int CartSpecialSlot(int choice);
int CartSpecialModelIndex(int choice);

void CartModelsLoad();
void CartModelsFree();

// The kart task's drawing.
void CartCarDisplay(Task* task);
void CartCarShadeRender(Task* task);
bool CartCarFarCheck(Task* task);
// The far-scenery texture number of the background (1 or 2).
extern std::int32_t CartFarSceneryTexture;

// The player signs: each player's kart position and place, and the size of
// the sign that points a trailing player at the other one, from the two
// karts' distance (player 2's kart updates it each frame).
struct CartSignState {
    qzVector pos[2];
    std::int32_t place[2];
    float height; // above the kart
    float scale;
};
extern CartSignState CartSigns;
// The sign's scale and height for karts `distance` apart.
void CartSignSize(float distance, float* scale, float* height);
// Whether the kart of player `kartPlayer` (-1 a computer's) shows its sign in
// the view of player `viewPlayer`: only another player's kart, and only while
// the viewing player is placed behind that player.
bool CartSignShown(int kartPlayer, int viewPlayer, const CartSignState& signs);

// The lamps of kinds 2-7: two headlamps and two rear lamps (the rear ones lit
// only while the kart brakes), points in the kart's frame.
struct CartLampPoint {
    float x, y, z;
    int flags;
};
inline constexpr int kCartLamps = 4;
extern const CartLampPoint CartLampPoints[kCartLamps];
bool CartKindHasLamps(int kind);
// The lamps are drawn in the one-player open race, for karts with a driver.
bool CartLampsWanted(int courseKind, int playerCount, bool hasDriver);

// Drawn only within this distance of the camera.
inline constexpr float kCartDrawRangeSq = 25000000.0f;
// The far model from this distance.
inline constexpr float kCartFarRangeSq = 40000.0f;
