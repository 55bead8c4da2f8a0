// What effects read of a character's body and of the water it is in: the
// feet, their directions and the body's up axis from the points the family's
// drawing records each frame (last drawn pose; a character not yet drawn
// gives its entity position and the world's up), and the water from the
// probe at the feet; and the points the shared effects sit at.
#pragma once
#include "graphics/math/qz_matrix.h"

struct EntityData;
struct PlayerWork;

// Foot 0 or 1 of player n: where it is and the direction it stands on
// (its sole's up axis, so that a flat foot points along the body's up).
// Zero without a work.
qzVector PlayerFootPoint(int player, int foot);
qzVector PlayerFootDirection(int player, int foot);
// The body's up axis; the world's up where the family records none.
qzVector PlayerBodyUp(int player);

// The water over the feet: its attribute bits (0x2002 in water), the height
// of its surface (out of water the foot probe's surface above, 1000000 with
// none), the character's water reference height (its head: no splashes from
// a character 3 or more under) and its depth value: how far the lower foot
// is under that surface, so that it rises and falls with the stride.
bool PlayerInWater(const PlayerWork* work);
float PlayerWaterSurfaceHeight(const PlayerWork* work);
float PlayerWaterReferenceHeight(const EntityData* entity, const PlayerWork* work);
float PlayerWaterDepth(const EntityData* entity, const PlayerWork* work);

// Where the node callbacks put the speed characters' reference nodes in the
// work's node points and directions: the hands first (the carried object hangs
// between them), then the feet, the body's point A, one more and the head.
inline constexpr int kNodeHand = 0;
inline constexpr int kNodeOtherHand = 1;
inline constexpr int kNodeLeftFoot = 2;
inline constexpr int kNodeRightFoot = 3;
inline constexpr int kNodePointA = 4;
inline constexpr int kNodeFurther = 5;
inline constexpr int kNodeHead = 6;
// The directions: the hands' two each, then one for each other point.
inline constexpr int kAxisHand = 0;
inline constexpr int kAxisOtherHand = 1;
inline constexpr int kAxisHandSecond = 2;
inline constexpr int kAxisOtherHandSecond = 3;
inline constexpr int kAxisPointA = 4;
inline constexpr int kAxisLeftFoot = 5;
inline constexpr int kAxisRightFoot = 6;
inline constexpr int kAxisFurther = 7;
inline constexpr int kAxisHead = 8;

// --- Where effects sit on a character ---

// The points each family's drawing records in the work's node points: the
// body, the head (with its direction) and the mouth (with its direction).
// Zero when the player has no work.
void PlayerBodyPoint(int player, qzVector* out);
void PlayerHeadPoint(int player, qzVector* out, qzVector* direction);
void PlayerMouthPoint(int player, qzVector* out, qzVector* direction);
// The two lower limbs (the feet) that foot trails sweep.
void PlayerLimbPoint(int player, int limb, qzVector* out);
// The point effects start from (a node point of the player's work).
void PlayerGetEffectPoint(int player, qzVector* out);
