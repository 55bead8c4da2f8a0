// The ground charger robot ("E EMI", "E EMI_F", "E EMI_N"): a robot on wheels
// that wanders near its home, and when it sees a player about its own height
// charges at it with its jets firing, then brakes, turns and wanders again.
// Its variants carry spikes, stand still as a doll, lob bombs from a cannon,
// or wear armour that throws back players who touch it without attacking.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct EnemyTexSlot;
struct qzObject;
struct qzChunkModel;
struct MeshFrameAnim;

// States (the entity's action byte).
enum EmiState : std::uint8_t {
    kEmiCreate = 0,
    kEmiWatch = 1,
    kEmiTurn = 2,
    kEmiCharge = 3,
    kEmiRun = 4,
    kEmiBrake = 5,
    kEmiCannon = 6,
    kEmiDoll = 7,
    kEmiStagger = 8, // the armoured robot after an attack broke through
    kEmiSlide = 9,   // sliding down a slope or falling
    kEmiDying = 11,
};

// Variants (placement parameter 1), kept in the work's auxB0.
enum EmiVariant : std::uint8_t {
    kEmiNormal = 0,
    kEmiSpiked = 1,
    kEmiStill = 2,
    kEmiCannonBot = 3,
    kEmiArmored = 4,
};
inline constexpr int kEmiVariants = 5;
extern const char* const EmiVariantNames[kEmiVariants];

// The work's fields this kind gives a meaning: velocity x the forward speed,
// y the up speed, z the forward acceleration; timer the cannon's interval,
// param its bomb kind, timer3 the wheels' turn; the entity's index byte the
// armour's flash frames.
inline float& EmiSpeed(EnemyWork* w) { return w->velocity.x; }
inline float& EmiAccel(EnemyWork* w) { return w->velocity.z; }

// The charger's motion table (nine rows) and the names of its models and
// motions in the data library.
inline constexpr int kEmiMotions = 9;
extern EnemyMotionEntry EmiMotionTable[kEmiMotions];
inline constexpr const char* kEmiModelSymbols[4] = {"object_e_emi_normal", "object_e_emi_spiked",
                                                    "object_e_emi_cannon", "object_e_emi_armored"};
extern const qzObject* EmiModels[4];
// Each model's wheel: its node (the data library's "<model>_wheel", whose
// chunk model is the wheel mesh) and the mesh's texture-coordinate offset
// list ("uvanim_<model>_wheel"); null when the data has none.
extern qzChunkModel* EmiWheelMeshes[4];
extern const MeshFrameAnim* EmiWheelAnims[4];
// The wheels of the variant's model turned to `timer3`: the mesh's
// coordinates are its offset list's first key moved by (0, timer3), so the
// tread scrolls with the distance driven. Nothing without mesh or list.
void EmiWheelsTurn(int variant, int timer3);

extern EnemyTexSlot EmiTexSlot;        // "E_EMITEX"
extern EnemyTexSlot EmiSpikedTexSlot;  // "E_T_EMITEX"

// The cannon's muzzle in the robot's own frame.
inline constexpr qzVector kEmiMuzzle = {14.0f, 14.0f, 0.0f};

// A wander point around home within a tenth of the near range each way
// (target), and aimAngle toward it. The trooper wanders the same way.
void EmiWanderPoint(EntityData* entity, EnemyWork* work);

// The entry of the three rows, and the robot's drawing.
void EnemyEmiExec(Task* task);
void EnemyEmiDisplay(Task* task);
