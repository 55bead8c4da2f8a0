// The hint box: a panel placed in a stage ("HINTBOX") that lights up and turns
// toward a player who comes near, offers the read-a-hint action and shows its
// hint from the stage's hint-box message file in the message window.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;

// Work area 2 of a hint box.
struct HintBoxWork {
    float alpha;          // 1.0; drawn translucent below it
    float light;          // 0 to 1: how far the box is lit
    std::int32_t heading; // the drawn heading
    qzVector ground;      // where it is drawn: the placed x, z and the ground below
    std::int32_t bobAngle;
    float bob;
    Task* window;         // owner slot of its message window
};

// The box's models (program data): the box and its light panel; null models
// are not drawn.
struct HintBoxModelSet {
    void* box;
    void* panel;
};
extern HintBoxModelSet HintBoxModels;

// States of the entity's mode byte.
enum : std::uint8_t { kHintBoxStart = 0, kHintBoxReady = 1, kHintBoxOpening = 2, kHintBoxShowing = 3 };
// The context action a hint box offers.
inline constexpr std::uint8_t kHintBoxAction = 50;

// The entry function of the "HINTBOX" row (task level 2, work flags 2); the
// placement's scale x is the hint number.
void ObjectHintBox(Task* task);
void ObjectHintBoxExec(Task* task);
void ObjectHintBoxDestructor(Task* task);
// The box at its ground raised by the bob, turned by the drawn heading; the
// panel in the grey level light x 255; both translucent with the work's alpha
// when that is below 1.
void ObjectHintBoxDisplay(Task* task);
// Shared with the search box: every fourth frame, while the box still stands
// at its stored ground height, the ground below is probed and stored.
void HintBoxGroundProbe(const EntityData* e, qzVector* ground);
// Turns a drawn heading by at most 512 toward player n (0 or 1).
void HintBoxFacePlayer(const EntityData* e, int n, std::int32_t* heading);
// Shown when the hint is missing (no table, a number out of range, a null text).
extern const char HintBoxMissingText[];
