// Game pads over SDL's game controllers: the slot table, the state read from
// SDL's button and axis names, capabilities and rumble.
#include "platform/input/game_pad.h"

#include "platform/input/input_internal.h"

#include <SDL.h>

#include <cstring>

namespace platform::input {

namespace {

// Keeps a table of kPadSlots controllers that every function here shares. RefreshPadSlots fills
// and empties it, and ClosePads empties it for good before SDL is shut down. The public calls
// reach a pad through Controller, which turns a bad slot number, an empty slot and an unplugged
// pad into the same null, so each of them simply answers false. PadGetState also writes to the
// slot: it stores what it reported, to tell on the next read whether anything changed.
struct Slot {
    SDL_GameController* controller = nullptr;
    // SDL's instance id, which stays the same while the controller is attached. A device index
    // would not do, since indexes shift as devices come and go.
    SDL_JoystickID id = -1;
    // The state last handed out, packet number included. CloseSlot clears it, so the next
    // controller in this slot counts from 0 again.
    PadState last = {};
};

Slot g_slots[kPadSlots];

struct ButtonBit {
    SDL_GameControllerButton button;
    std::uint16_t bit;
};

constexpr ButtonBit kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
};

// SDL's rumble runs for a given time, at most about a minute; the pad's
// motors run until they are set again, which the game always does sooner.
constexpr Uint32 kRumbleMs = 0xFFFF;

SDL_GameController* Controller(int slot) {
    if (slot < 0 || slot >= kPadSlots) return nullptr;
    SDL_GameController* c = g_slots[slot].controller;
    return c && SDL_GameControllerGetAttached(c) ? c : nullptr;
}

// Scales 0..32767 to 0..255, rounding down: 32767 gives 255 and 16384 gives 127. Negative readings
// count as released.
std::uint8_t TriggerByte(Sint16 v) {
    return static_cast<std::uint8_t>(v <= 0 ? 0 : v * 255 / 32767);
}

// SDL's sticks point down for positive y; the pad's point up.
std::int16_t UpAxis(Sint16 v) {
    // Negating -32768 gives 32768, which does not fit in 16 bits and would wrap back to -32768, so
    // full up is held at 32767.
    return static_cast<std::int16_t>(v == -32768 ? 32767 : -v);
}

void CloseSlot(Slot& s) {
    if (s.controller) SDL_GameControllerClose(s.controller);
    s = {};
}

bool HoldsJoystick(SDL_JoystickID id) {
    for (const Slot& s : g_slots) {
        if (s.controller && s.id == id) return true;
    }
    return false;
}

} // namespace

namespace detail {

void RefreshPadSlots() {
    // Unplugged pads are dropped before new ones are placed, so a pad that was pulled and plugged
    // in again between two calls can get its old slot back.
    for (Slot& s : g_slots) {
        if (s.controller && !SDL_GameControllerGetAttached(s.controller)) CloseSlot(s);
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || HoldsJoystick(id)) continue;
        Slot* free = nullptr;
        for (Slot& s : g_slots) {
            if (!s.controller) {
                free = &s;
                break;
            }
        }
        // With all slots taken, the remaining controllers stay unopened; a later refresh picks
        // them up once a slot is free.
        if (!free) return;
        // If opening fails the slot stays empty for the next controller in the list, and this one
        // is tried again on the next refresh.
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) {
            free->controller = c;
            free->id = id;
        }
    }
}

void ClosePads() {
    for (Slot& s : g_slots)
        CloseSlot(s);
}

} // namespace detail

bool PadGetCapabilities(int slot, PadCapabilities* caps) {
    SDL_GameController* c = Controller(slot);
    if (!c || !caps) return false;
    std::memset(caps, 0, sizeof *caps);
    caps->type = 1;
    caps->subType = 1;
    for (const ButtonBit& b : kButtons) {
        if (SDL_GameControllerHasButton(c, b.button)) caps->parts.buttons |= b.bit;
    }
    const auto has = [c](SDL_GameControllerAxis axis) {
        return SDL_GameControllerHasAxis(c, axis) == SDL_TRUE;
    };
    caps->parts.leftTrigger = has(SDL_CONTROLLER_AXIS_TRIGGERLEFT) ? 0xFF : 0;
    caps->parts.rightTrigger = has(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) ? 0xFF : 0;
    caps->parts.leftX = has(SDL_CONTROLLER_AXIS_LEFTX) ? -64 : 0;
    caps->parts.leftY = has(SDL_CONTROLLER_AXIS_LEFTY) ? -64 : 0;
    caps->parts.rightX = has(SDL_CONTROLLER_AXIS_RIGHTX) ? -64 : 0;
    caps->parts.rightY = has(SDL_CONTROLLER_AXIS_RIGHTY) ? -64 : 0;
    if (SDL_GameControllerHasRumble(c)) caps->leftMotor = caps->rightMotor = 0xFFFF;
    return true;
}

bool PadGetState(int slot, PadState* state) {
    SDL_GameController* c = Controller(slot);
    if (!c || !state) return false;
    PadState now = {};
    for (const ButtonBit& b : kButtons) {
        if (SDL_GameControllerGetButton(c, b.button)) now.buttons |= b.bit;
    }
    now.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    now.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    now.leftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    now.leftY = UpAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    now.rightX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    now.rightY = UpAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));

    PadState& last = g_slots[slot].last;
    // The old packet number is copied in first, so the comparison below sees only differences in
    // the inputs. PadState has no padding bytes, which lets memcmp compare it. With packet 7,
    // pressing A reports 8, and an unchanged read after that reports 8 again.
    now.packet = last.packet;
    if (std::memcmp(&now, &last, sizeof now) != 0) ++now.packet;
    last = now;
    *state = now;
    return true;
}

bool PadSetVibration(int slot, std::uint16_t left, std::uint16_t right) {
    SDL_GameController* c = Controller(slot);
    return c && SDL_GameControllerRumble(c, left, right, kRumbleMs) == 0;
}

} // namespace platform::input
