// The walkers: the villain's walker, the fox's walker and their two-player
// alternates (the dark walker and the pet-creature walker) on one task type,
// "GorvakWalker".
#pragma once
#include "src/player/player.h"
#include "src/player/walker_work.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct qzObject;

// WalkerWork, its point slots and the walker health: src/player/walker_work.h.

inline constexpr int kZWalkerMotionRows = 139;
inline constexpr int kKWalkerMotionRows = 190;
inline constexpr int kVWalkerMotionRows = 198;
inline constexpr int kDWalkerMotionRows = 202;
extern const std::array<PlayerMotionEntry, kZWalkerMotionRows> GorvakWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kKWalkerMotionRows> KitsoWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kVWalkerMotionRows> VobiWalkerMotionTable;
extern const std::array<PlayerMotionEntry, kDWalkerMotionRows> DarkWalkerMotionTable;
extern const CollisionShape WalkerShapes[5];

// The loaders of the two alternates.
void DarkWalkerLoad(int player);
void VobiWalkerLoad(int player);
// The health gauge on the 640 x 480 virtual screen: where its bar starts, how
// long it is for this health (152 for full health), its colour and where the
// second element sits.
struct WalkerGaugeLayout {
    float x;
    float length;
    std::uint32_t colour;
    float elementX;
};
// `wide`: the virtual screen's width / height is 1.6 or more.
WalkerGaugeLayout WalkerGaugeLayoutFor(int player, bool twoPlayer, bool wide, float health, float fullHealth);

void GorvakWalker(Task* task);
void WalkerDestroy(Task* task);

// --- The exec's steps (the weapons are in zwa_lockon.h) ---

// The action machine (zwa_action.cpp): damage, context offers, the command
// handler and the action's own step; then, after the weapons, the movement.
void WalkerActionControl(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
void WalkerActionMove(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
int WalkerJump(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
int WalkerContextAction(EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
int WalkerPunchCheck(EntityData* entity, WalkerWork* work);
void WalkerSetRunMotion(WalkerWork* work);
// The command handler (zwa_command.cpp): 1 when a pending command was acted on.
int WalkerCheckCommand(EntityData* entity, WalkerWork* work, PlayerMoveWork* move);
// Shape 0 and 2's centre from the body height.
void WalkerPlaceShapes(EntityData* entity, WalkerWork* work);
void WalkerSetShapes(EntityData* entity, WalkerWork* work, Task* task);

// Drawing.
void WalkerDisplay(Task* task);
void WalkerDisplayEffects(Task* task);
void WalkerDrawShadowTexture(Task* task);
// Records the body, punch, sight, jet and foot nodes in world space as the
// body is drawn, and turns the upper body by the body turn.
void WalkerNodeCallback(const qzObject* node);
void WalkerHealthGauge(Task* task);
