// Stage 28's door puzzle: the keys "KEY", the key holes "KEYHOLE" and the
// key doors "KEYDOOR", paired by trunc(|placement parameter 3|) mod 2. Each
// writes itself into its slot of the pair every frame and clears it when
// deleted; they find each other only through the slots.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "src/stage_kit/sand/keydoor_quake.h"

struct EntityData;
struct Task;
struct qzObject;

inline constexpr int kKeyPairs = 2;
extern Task* KeySlots[kKeyPairs];
extern Task* KeyholeSlots[kKeyPairs];
extern Task* KeydoorSlots[kKeyPairs];

int KeyPairIndex(const EntityData* entity);

// Key states.
enum : std::int32_t { kKeyLoose = 0, kKeySinking = 1, kKeySettling = 2, kKeyLocked = 3, kKeyReturning = 4 };

struct KeyWork {
    std::int32_t state;
    std::int32_t next; // -1: none
    std::int32_t frames;
    qzVector velocity;
    qzVector home;
    float alpha;
    std::int32_t flagsCopy;
};
// Held in the key task's first spare word.
KeyWork* KeyWorkOf(Task* key);

// Key-hole states.
enum : std::int32_t { kKeyholeWaiting = 0, kKeyholeSinking = 1, kKeyholeSunk = 2 };

struct KeyholeWork {
    std::int32_t state;
    std::int32_t next;
    std::int32_t frames;
    float depth; // 0.0 down to -7.5
    qzObject* land;
};
KeyholeWork* KeyholeWorkOf(Task* hole);
inline constexpr float kKeyholeDepth = -7.5f;

// Whether the loose key sits on its pair's key hole: horizontally closer
// than 23.3556 to its centre and within 2.0 of 10 above it.
bool KeyInHoleCheck(Task* key);
// One step of the key's and the key hole's state machines.
void KeyStep(Task* key);
void KeyholeStep(Task* hole);
// Whether a lost key should go back home (see the key's exec).
bool KeyShouldReturnHome(Task* key);

void KeyExec(Task* task);
void KeyDisplay(Task* task);
void KeyDestroy(Task* task);
void KeyCarryChildExec(Task* task);
void KeyholeExec(Task* task);
void KeyholeDisplay(Task* task);
void KeyholeDestroy(Task* task);

// The key's pulse at frame counter t: 0.4 + 0.6 p.
float KeyPulse(std::uint32_t t);
// The key hole's lamp and glow colours at frame counter t in a state.
std::uint32_t KeyholeLampColour(std::int32_t state, int lamp, std::uint32_t t);
std::uint32_t KeyholeGlowColour(std::int32_t state, std::uint32_t t);

// --- Key doors ---

enum : std::int32_t { kDoorClosed = 0, kDoorRising = 1, kDoorOpen = 2, kDoorClosing = 3, kDoorShut = 4 };

struct KeydoorWork {
    std::int32_t state;
    std::int32_t next;
    std::int32_t counter;
    qzObject* land;
    Task* trigger;
    qzVector rest; // the leaf's resting position
    float lift;    // 0 to 50
};
// Held in the door task's first spare word.
KeydoorWork* KeydoorWorkOf(Task* door);
inline constexpr float kDoorLift = 50.0f;

// One step of the door's states; `crossed` says a player crossed the trigger
// box this frame.
void KeydoorStep(Task* door, bool crossed);
// Whether the leaf stands between the current camera and its player.
bool KeydoorBlocksView(Task* door, const qzVector& camera, const qzVector& player);

void KeydoorExec(Task* task);
void KeydoorDisplay(Task* task);
void KeydoorDisplayTranslucent(Task* task);
void KeydoorDestroy(Task* task);
void KeydoorWallExec(Task* task);
