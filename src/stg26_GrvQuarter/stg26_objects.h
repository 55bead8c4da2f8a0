// Stage 26's own objects: the hide zones and their managers, the robot
// warning, the robots' start, the fires, decor, chests, the warp zone and the
// plain skull.
#pragma once
#include <cstdint>

struct CollisionInfo;
struct Task;

// --- Hide zones ---

// Per player: touched a dark zone / a cover zone this frame, and the latches
// the managers made of them at the start of the frame.
extern std::int32_t HideDarkThisFrame[2];
extern std::int32_t HideDarkLatch[2];
extern std::int32_t HideCoverThisFrame[2];
extern std::int32_t HideCoverLatch[2];

void HideLightEntry(Task* task); // "HIDELIGHT"
void HideColiEntry(Task* task);  // "HIDECOLI"
void HideLightExec(Task* task);
void HideColiExec(Task* task);
// 1 when player n touched the object of `colli` this frame.
int PlayerTouched(const CollisionInfo* colli, int n);
// 1 while player 1 is latched in a dark or a cover zone.
int PlayerHidden();
// The managers "ObjectHideLightManager" and "ObjectHideColiManager" (level 1):
// their first run installs the frame function.
void HideLightManagerStart(Task* task);
void HideLightManagerExec(Task* task);
void HideColiManagerStart(Task* task);
void HideColiManagerExec(Task* task);
// The light selector byte a player in a dark zone gets.
inline constexpr std::uint8_t kHideDarkSelector = 5;

// --- The robots and their warning ---

void FogRaderStart();
void Stage26RobotsStart();

// --- Fires ---

void FirePotEntry(Task* task);  // "FIREPOT"
void TorchEntry(Task* task);    // "TORCH"
void Torch2Entry(Task* task);   // "TORCH2"
void TaimatsuEntry(Task* task); // "TAIMATSU"
// The colour of a fire (0 blue, 1 green, 2 red) from its third scale float.
int FireColour(float p3);

// --- Decor and machinery ---

void SpinnerEntry(Task* task);    // "SPINNER"
void ShaftEntry(Task* task);      // "SHAFT"
void FanEntry(Task* task);        // "FAN"
void PropellerEntry(Task* task);  // "PROPELLER"
void Propeller2Entry(Task* task); // "PROPELLER2"
void MechaEntry(Task* task);      // "MECHA"
void PaintingEntry(Task* task);   // "PAINTING"
void NorenEntry(Task* task);      // "NOREN"
void ArrowEntry(Task* task);      // "ARROW"

// --- Chests, pots and wall blocks ---

void Mouth26Entry(Task* task);    // "MOUTH"
void CoffinEntry(Task* task);     // "COFFIN"
void VaseEntry(Task* task);       // "VASE"
void SnakePotEntry(Task* task);   // "SNAKEPOT"
void Treasure26Entry(Task* task); // "TREASURE"
void Store26Entry(Task* task);    // "STORE"

// --- Warp zone and plain skull ---

void WarpColiEntry(Task* task);   // "WARPCOLI"
void WarpColiExec(Task* task);
void NoColSkullEntry(Task* task); // "NOCOLSKULL"
inline constexpr int kWarpColiMoveFrame = 75;
inline constexpr int kWarpColiEndFrame = 116;
// Player 1's yaw on arrival for the placement's arrival angle.
inline constexpr std::int32_t WarpColiArrivalYaw(std::int32_t angle) { return 0x4000 - angle; }
// What the warp zones of different stages do differently at the move.
struct WarpZoneRow {
    bool snapCamera; // camera 0 snapped to the destination
};
inline constexpr WarpZoneRow kWarpColiRow = {true};
// A warp zone's timer step and start test (its timer in the spare word, the
// arrival angle in the entity's counter, the destination in its scale): a
// touch by any player hides the HUD, locks pausing and starts the timer;
// the screen fades out to frame 75, where player 1 is set down at the
// destination facing the arrival angle, and in again to frame 116.
void WarpZoneRun(Task* task, const WarpZoneRow& row);
