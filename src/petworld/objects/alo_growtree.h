// Growing trees "ALO_GrowTreeExecutor": a garden's tree spot. Empty until a
// creature plants a seed, it grows from a sprout through a young tree into an
// adult tree bearing three fruit, drinks (watering speeds growth and slows
// ageing), drops ripe fruit when shaken or overripe, withers, stands dead and
// shrinks away into an empty spot again. The garden's own trees (kind 8) bear
// the garden's fruit and never age. Each tree rewrites its 8-byte record of
// the garden save every frame. Its creator and pack routine are declared with
// the activities (pet_activities.h).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;

// The tree's states.
enum : std::uint8_t {
    kTreeEmpty = 0,
    kTreeSprout = 1,
    kTreeSeedling = 2,     // waits, then springs up
    kTreeSpringing = 3,
    kTreeYoungGrowing = 4,
    kTreeWatered = 5,
    kTreeSpurt = 6,
    kTreeAdultGrown = 7,
    kTreeWithering = 8,
    kTreeDead = 9,
    kTreeShrinking = 10,
};

// The stages kept in the record.
enum : std::uint8_t {
    kTreeStageEmpty = 0,
    kTreeStageSprout = 1,
    kTreeStageYoung = 2,
    kTreeStagePlanted = 3,
    kTreeStageGarden = 5,
};

inline constexpr int kGardenOwnTree = 8;
inline constexpr int kTreeSlots = 3;
inline constexpr int kTreeModelNodes = 11;
inline constexpr int kTreeFullWater = 10000;

struct AL_TreeSlot {
    float ripeness; // negative: the delay before a new fruit grows
    float target;
    std::int32_t dropTimer;
};

struct AL_TreeSway {
    std::int32_t phase;
    float amplitude;
};

struct AL_TreeWork {
    std::uint8_t state;
    std::uint8_t entered;
    std::uint16_t counter;
    std::int32_t kind;  // 0 none, 1-7 planted (seed kind + 1), 8 the garden's own
    std::int32_t stage;
    float growth;
    std::int32_t life;
    std::int32_t water; // 0 to 10,000
    AL_TreeSlot slots[kTreeSlots];
    float springScale;
    float springSpeed;
    std::uint8_t thirsty;
    std::uint8_t wateredNow;
    std::uint8_t hardShake;
    std::uint8_t shakeEvent;
    AL_TreeSway sway[2];
    float shakeSpeed;
    std::int32_t tilt;
    std::int32_t direction;
    std::int32_t gardenKind; // the garden whose own tree this is (stage 5)
    std::uint8_t* record;    // the tree's 8 bytes in the garden save
    const char* texList;
    const qzObject* gardenModel;
    const qzObject* gardenSecond;
    qzObject* copy;          // the planted tree's private copy, blended by growth
};

// The second work area: the shake vector the player writes while holding
// and shaking the tree (first, as a carrier hands over its velocity).
struct AL_TreeShake {
    qzVector shake;
    float spare[13];
};

AL_TreeWork* AL_GetTreeWork(Task* task);
AL_TreeShake* AL_GetTreeShake(Task* task);

void ALO_GrowTreeExec(Task* task);
void ALO_GrowTreeDisplay(Task* task);
void ALO_GrowTreeDestructor(Task* task);
// One frame of the state machine alone (without the save and the collision
// list); the tests drive it.
void ALO_GrowTreeStep(Task* task);
// The tree written into its record.
void AL_TreeSave(const AL_TreeWork* w, std::int32_t facing, std::uint8_t* record);

// A tree model's shape: exactly three nodes without a model (the fruit slots)
// and at most eleven with one; a tree of another shape (or a walk longer
// than a tree can be) is refused.
bool AL_TreeShapeOk(const qzObject* root);
// The world positions of the three fruit slots of `model` placed at
// `position`, turned by the facing and the shake's direction and tilt;
// false (and nothing written) for a refused shape.
bool AL_TreeSlotPositions(const qzObject* model, const qzVector& position, std::int32_t facing,
                          std::int32_t direction, std::int32_t tilt, qzVector out[kTreeSlots]);
