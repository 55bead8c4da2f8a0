// The walker robot ("E KYOKO", "E KYOKO_F", "E KYOKO_N"): a two-legged robot
// on a lift column that rises and sinks within its range to meet a player's
// height, with a gun, a laser, a capture gun or no weapon. The moving
// variants walk after players and take off on jets; the capture robot walks
// and flies only while the player it caught is held. Each base variant has
// an EX twin that lies hidden and rises out of its range when a player
// comes near.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;
struct qzObject;

// States (the entity's action byte).
enum KyokoState : std::uint8_t {
    kKyokoCreate = 0,
    kKyokoStand = 1,
    kKyokoWalk = 2,
    kKyokoHidden = 3, // waiting inside its range (EX)
    kKyokoDying = 4,
    kKyokoRetire = 5,
};

// Variants (placement rotation x bits 0-3; the EX twins are base + 5).
enum KyokoVariant : std::uint8_t {
    kKyokoNormal = 0,
    kKyokoGunFixed = 1,
    kKyokoGunMoving = 2,
    kKyokoLaserFixed = 3,
    kKyokoCapt = 4,
    kKyokoNormalEx = 5,
    kKyokoGunFixedEx = 6,
    kKyokoGunMovingEx = 7,
    kKyokoLaserFixedEx = 8,
    kKyokoCaptEx = 9,
};
inline constexpr int kKyokoVariants = 10;
extern const char* const KyokoVariantNames[kKyokoVariants];

// Entity flags: outside the home radius, a player in sight. The shot
// counter is the index byte; the timer is the counter word.
inline constexpr std::uint16_t kKyokoAwayFromHome = 0x1000;
inline constexpr std::uint16_t kKyokoPlayerInSight = 0x2000;

// Work layout beyond the common fields: the variant, the dust flag, the
// height range (parameter 2) and the range R (parameter 3).
inline constexpr int kKyokoVariantByte = 0;
inline constexpr int kKyokoDustByte = 1;
inline float& KyokoHeightRange(EnemyWork* w) {
    return w->auxF1;
}
inline float& KyokoRange(EnemyWork* w) {
    return w->auxF2;
}

// The motion table (9 rows) and the names of the model and motions in the
// data library. The model's root is the body; its first child is the gun
// node, whose next sibling is the laser node and then the capture node.
inline constexpr int kKyokoMotions = 9;
extern EnemyMotionEntry KyokoMotionTable[kKyokoMotions];
inline constexpr const char* kKyokoModelSymbol = "object_e_kyoko";
extern const qzObject* KyokoModel;

extern EnemyTexSlot KyokoTexSlot; // "E_KYOKOTEX"

// The model's two animated pieces, nodes after the three weapon nodes: the
// lamp, whose vertex animation is set to the frame timer2, and the column
// strip, whose texture scrolls by timer3 (its v, wrapping at 16 bits, as
// timer3 does). Null when the data library has none: they are drawn still.
struct MeshFrameAnim;
struct qzChunkModel;
inline constexpr const char* kKyokoLampSymbol = "object_e_kyoko_lamp";
inline constexpr const char* kKyokoLampAnimSymbol = "anim_e_kyoko_lamp";
inline constexpr const char* kKyokoColumnSymbol = "object_e_kyoko_column";
inline constexpr const char* kKyokoColumnAnimSymbol = "uvanim_e_kyoko_column";
extern qzChunkModel* KyokoLampMesh;
extern const MeshFrameAnim* KyokoLampAnim;
extern qzChunkModel* KyokoColumnMesh;
extern const MeshFrameAnim* KyokoColumnAnim;
// Both pieces set for one draw: the lamp to frame `timer2`, the strip's
// texture moved by `timer3`.
void KyokoPiecesAnimate(int timer2, int timer3);

// Muzzles in the robot's own frame (the weapon height is added to y where
// the shot says so).
inline constexpr qzVector kKyokoBulletMuzzleMoving = {11.4f, 13.0f, 0.0f};
inline constexpr qzVector kKyokoBulletMuzzle = {13.4f, 14.0f, 0.0f};
inline constexpr qzVector kKyokoLaserMuzzle = {14.4f, 14.0f, 0.0f};
inline constexpr qzVector kKyokoCaptMuzzle = {11.4f, 13.0f, 0.0f};

// The target up speed for a height difference dy to the player: -2.0 below
// -5, -0.5 from -5 up to 0, 0.5 above 0 up to 18, 2.0 above 18; at dy = 0
// `current` stays.
float KyokoUpSpeedTarget(float dy, float current);

// The entry of the three rows, and the robot's drawing.
void EnemyKyokoExec(Task* task);
void EnemyKyokoDisplay(Task* task);
