// The 32 numbered switch states that stage objects drive each other with, the
// pushers that press switches like a heavy player, and the soft push-button
// "SWITCH" whose springy tip is shoved aside by players and pushers.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzTexList;

inline constexpr int kSwitchCount = 32;
inline constexpr std::uint8_t kSwitchOn = 0x1;
inline constexpr std::uint8_t kSwitchChanged = 0x2;
extern std::uint8_t SwitchStates[kSwitchCount];

inline constexpr int kSwitchPusherSlots = 16;
extern const qzVector* SwitchPushers[kSwitchPusherSlots];

// Every switch off and unchanged, every pusher slot free (at stage set-up).
void SwitchStatesReset();
// Bit 0 of a switch state. Any number is masked to the table, so a reader
// never reads past it whatever mask its own caller used.
int SwitchIsOn(int number);
void SwitchTurnOn(int number);
void SwitchTurnOff(int number);
// Turns a switch off without the sound (the rocket missile's reset).
void SwitchTurnOffQuiet(int number);

// A switch's own work (work area 4).
struct SwitchWork {
    std::uint8_t counted; // a toggle switch toggles once per press
    std::uint8_t glow;    // 0..255
    std::uint16_t blink;  // blink countdown of a timed switch
    std::uint16_t kind;   // 0 and 4 toggle, 1 hold, 2 timed, 3 latch
    std::uint16_t number;
    std::int32_t tiltX;
    std::int32_t tiltZ;
    qzVector tip;         // tip offset from the rest point
    qzVector velocity;
};

// The switch's models, from the stage's common data; null draws nothing.
struct SwitchModelSet {
    qzChunkModel* base;
    qzChunkModel* lamp;
    qzChunkModel* tip;
    qzTexList* texList;
};
extern SwitchModelSet SwitchModels;

void ObjectSwitch(Task* task);
// The lamp and the tip take their glow colours as their material colours
// (whatever colours their models carry), in the material mode of the draw
// word (bright while the glow is above one half, with fog off).
void SwitchDraw(Task* task);
inline constexpr std::uint32_t kSwitchMaterialModeMask = 0x300u;
inline constexpr std::uint32_t kSwitchMaterialMode = 0x200u;
inline constexpr std::uint32_t kSwitchMaterialModeBright = 0x300u;
// One frame of the spring tip; public for the pressing tests.
void SwitchTipStep(Task* task);
