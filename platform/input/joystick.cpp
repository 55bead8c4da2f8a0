// Joysticks that are not game controllers, over SDL's joystick calls: the
// handle table, reading their axes, hats and buttons, and rumble as force.
#include "platform/input/joystick.h"

#include "platform/input/input_internal.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace platform::input {

namespace {

// Hands out joysticks by handle, a handle being the index of an Entry in g_entries.
// JoystickEnumerate opens joysticks and appends entries, while RefreshJoysticks drops the SDL
// joystick of an unplugged one and later reattaches a joystick with the same GUID, so the caller's
// handle survives the gap. An entry thus has three states: released, in use but unplugged, and in
// use with an open joystick. Reading and rumble work only in the last.
struct Entry {
    bool inUse = false;
    SDL_Joystick* joystick = nullptr; // null while unplugged
    SDL_JoystickGUID guid = {};
};

// Entries are never erased one by one, as that would shift the handles behind them. Appending can
// move the storage, so a pointer from Find must not be kept across JoystickEnumerate.
std::vector<Entry> g_entries;

Entry* Find(int handle) {
    if (handle < 0 || handle >= static_cast<int>(g_entries.size())) return nullptr;
    Entry& e = g_entries[handle];
    return e.inUse ? &e : nullptr;
}

bool IsOpen(SDL_JoystickID id) {
    for (const Entry& e : g_entries) {
        if (e.joystick && SDL_JoystickInstanceID(e.joystick) == id) return true;
    }
    return false;
}

// Device indexes of attached joysticks that are neither game controllers
// nor open already.
template <typename Visit> void ForEachFreeJoystick(Visit visit) {
    // The visitor returns true to go on and false to stop. Open joysticks are checked on every
    // walk, so one that RefreshJoysticks has just given to an entry is not offered to the next
    // entry.
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0 || IsOpen(id)) continue;
        if (!visit(i)) return;
    }
}

// Shifts SDL's signed range up: -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535. An axis
// the joystick lacks reads as centred.
std::int32_t AxisValue(SDL_Joystick* j, int axis) {
    if (axis >= SDL_JoystickNumAxes(j)) return 0x8000;
    return SDL_JoystickGetAxis(j, axis) + 0x8000;
}

std::uint32_t PovOfHat(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return kPovCentred;
    }
}

Uint16 MotorOfForce(int force) {
    if (force <= 0) return 0;
    if (force >= kJoystickMaxForce) return 0xFFFF;
    // Rounds down: 5000 gives 32767. The product stays below 2^31 because forces of
    // kJoystickMaxForce and more have already returned.
    return static_cast<Uint16>(force * 0xFFFF / kJoystickMaxForce);
}

} // namespace

namespace detail {

void RefreshJoysticks() {
    for (Entry& e : g_entries) {
        if (e.joystick && !SDL_JoystickGetAttached(e.joystick)) {
            SDL_JoystickClose(e.joystick);
            e.joystick = nullptr;
        }
    }
    // Runs after every unplugged joystick has been let go. Joysticks of the same model share a
    // GUID, so two identical ones may come back in each other's entries.
    for (Entry& e : g_entries) {
        if (!e.inUse || e.joystick) continue;
        ForEachFreeJoystick([&e](int index) {
            const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
            if (SDL_memcmp(&e.guid, &guid, sizeof guid) != 0) return true;
            e.joystick = SDL_JoystickOpen(index);
            // A failed open keeps the walk going, so another joystick with the same GUID can still
            // be tried.
            return e.joystick == nullptr;
        });
    }
}

void CloseJoysticks() {
    for (Entry& e : g_entries) {
        if (e.joystick) SDL_JoystickClose(e.joystick);
    }
    g_entries.clear();
}

} // namespace detail

int JoystickEnumerate(int* handles, int max) {
    int found = 0;
    ForEachFreeJoystick([&](int index) {
        // Tested before opening, so no joystick is opened without its handle being returned.
        if (found >= max) return false;
        SDL_Joystick* j = SDL_JoystickOpen(index);
        if (!j) return true;
        g_entries.push_back({true, j, SDL_JoystickGetGUID(j)});
        handles[found++] = static_cast<int>(g_entries.size()) - 1;
        return true;
    });
    return found;
}

bool JoystickRead(int handle, JoystickState* state) {
    const Entry* e = Find(handle);
    if (!e || !e->joystick || !state || !SDL_JoystickGetAttached(e->joystick)) return false;
    SDL_Joystick* j = e->joystick;
    std::memset(state, 0, sizeof *state);
    std::int32_t* axes[] = {&state->x,  &state->y,  &state->z,         &state->rx,
                            &state->ry, &state->rz, &state->slider[0], &state->slider[1]};
    for (int a = 0; a < 8; ++a)
        *axes[a] = AxisValue(j, a);
    const int hats = SDL_JoystickNumHats(j);
    // A missing hat must read as centred rather than keep the zero from the memset, because 0
    // means up.
    for (int h = 0; h < 4; ++h)
        state->pov[h] = h < hats ? PovOfHat(SDL_JoystickGetHat(j, h)) : kPovCentred;
    const int buttons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < 32 && b < buttons; ++b)
        state->buttons[b] = SDL_JoystickGetButton(j, b) ? 0x80 : 0;
    return true;
}

bool JoystickSetForce(int handle, int left, int right) {
    const Entry* e = Find(handle);
    return e && e->joystick &&
           SDL_JoystickRumble(e->joystick, MotorOfForce(left), MotorOfForce(right), 0xFFFF) == 0;
}

void JoystickRelease(int handle) {
    Entry* e = Find(handle);
    if (!e) return;
    // An unplugged entry has nothing to close. Once cleared, the entry is skipped by
    // RefreshJoysticks, and a joystick still attached can be enumerated again under a new handle.
    if (e->joystick) SDL_JoystickClose(e->joystick);
    *e = {};
}

} // namespace platform::input
