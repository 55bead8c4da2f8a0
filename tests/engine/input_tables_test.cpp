// The pads' dead zones and the keyboard's code tables: engine key codes, the
// keyboard codes they stand for and the SDL keys those come from.
#include "engine/Input/DeadZone.h"
#include "engine/Input/Keyboard.h"
#include "platform/input/key_codes.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Magic::Input;

// Outside the zone the result is (|value| - zone) / (1 - zone) with the sign put back: 0.55 with
// zone 0.1 gives 0.45 / 0.9 = 0.5, and 0.62 with zone 0.24 gives 0.38 / 0.76 = 0.5. A value
// exactly on the edge gives zero, so there is no jump there, and full deflection stays at 1.
TEST(InputDeadZone, AxisKeepsTheCentreStillAndStretchesTheRest) {
    struct Case {
        float value, zone, want;
    } cases[] = {
        {0.05f, 0.1f, 0.0f},  {0.55f, 0.1f, 0.5f},   {1.0f, 0.1f, 1.0f},    {0.1f, 0.1f, 0.0f},
        {-0.05f, 0.1f, 0.0f}, {-0.55f, 0.1f, -0.5f}, {-1.0f, 0.24f, -1.0f}, {0.2f, 0.24f, 0.0f},
        {0.62f, 0.24f, 0.5f}, {0.0f, 0.24f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " zone " << c.zone);
        EXPECT_NEAR(AxisDeadZone(c.value, c.zone), c.want, 1e-6f);
    }
}

TEST(InputDeadZone, RadialShortensAlongTheStick) {
    EXPECT_FLOAT_EQ(Length(RadialDeadZone({0.2f, 0.0f}, kStickDeadZone)), 0.0f);
    // 0.15 both ways makes a vector about 0.212 long, still inside the zone of 0.24.
    EXPECT_FLOAT_EQ(Length(RadialDeadZone({0.15f, 0.15f}, kStickDeadZone)), 0.0f);

    const StickVector full = RadialDeadZone({0.0f, -1.0f}, kStickDeadZone);
    EXPECT_NEAR(full.x, 0.0f, 1e-6f);
    EXPECT_NEAR(full.y, -1.0f, 1e-6f);

    // Direction kept, length (0.5 - 0.24) / 0.76.
    const StickVector diagonal = RadialDeadZone({0.3f, 0.4f}, kStickDeadZone);
    EXPECT_NEAR(Length(diagonal), 0.26f / 0.76f, 1e-6f);
    // The ratio of the axes is unchanged, so the dead zone does not bend the direction of the
    // stick.
    EXPECT_NEAR(diagonal.y / diagonal.x, 0.4f / 0.3f, 1e-5f);

    // A zone of the whole range leaves nothing.
    EXPECT_FLOAT_EQ(Length(RadialDeadZone({1.0f, 0.0f}, 1.0f)), 0.0f);
}

// Strictly ascending order also rules out duplicates, so no two engine keys share a keyboard code.
TEST(InputKeyCodes, EngineKeysAreAscendingKeyboardCodes) {
    for (int i = 1; i < kKeyCodeCount; ++i)
        EXPECT_LT(KeyCodeTable[i - 1], KeyCodeTable[i]) << "engine key " << i;
    // Order alone would not notice an entry missing and the rest shifted, so fixed positions are
    // checked as well. With 0x01 at index 0 and 0x53 at index 82, the ascending entries between
    // them must be the codes 1 to 83 without a gap.
    EXPECT_EQ(KeyCodeTable[0], 0x01);   // ESCAPE
    EXPECT_EQ(KeyCodeTable[82], 0x53);  // DECIMAL
    EXPECT_EQ(KeyCodeTable[83], 0x56);  // OEM_102
    EXPECT_EQ(KeyCodeTable[143], 0xED); // MEDIASELECT
}

// The numbers in the table, such as 122 for LEFT, are indexes into KeyCodeTable and not keyboard
// codes. Each is followed in both directions, from engine key to SDL key and from SDL key back to
// the code.
TEST(InputKeyCodes, NamedEngineKeysComeFromTheirSdlKeys) {
    struct Case {
        int engineKey;
        SDL_Scancode key;
    } cases[] = {
        {kKeyEscape, SDL_SCANCODE_ESCAPE},
        {kKeyReturn, SDL_SCANCODE_RETURN},
        {kKeySpace, SDL_SCANCODE_SPACE},
        {120, SDL_SCANCODE_UP},
        {122, SDL_SCANCODE_LEFT},
        {123, SDL_SCANCODE_RIGHT},
        {125, SDL_SCANCODE_DOWN},
        {44, SDL_SCANCODE_X},
        {43, SDL_SCANCODE_Z},
        {105, SDL_SCANCODE_KP_ENTER},
        {81, SDL_SCANCODE_KP_0},
        {115, SDL_SCANCODE_KP_DIVIDE},
        {54, SDL_SCANCODE_KP_MULTIPLY},
        {106, SDL_SCANCODE_RCTRL},
        {117, SDL_SCANCODE_RALT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "engine key " << c.engineKey);
        EXPECT_EQ(platform::input::ScancodeOfKeyCode(KeyCodeTable[c.engineKey]), c.key);
        EXPECT_EQ(platform::input::KeyCodeOfScancode(c.key), KeyCodeTable[c.engineKey]);
    }
}

TEST(InputKeyCodes, EverySdlKeyNamesOneKeyboardCodeAndBack) {
    std::set<int> seen;
    for (int code = 0; code < platform::input::kKeyCodeCount; ++code) {
        const int key = platform::input::ScancodeOfKeyCode(code);
        // Keyboard codes without an SDL key are passed over; otherwise they would all collide on
        // SDL_SCANCODE_UNKNOWN in the set.
        if (key == SDL_SCANCODE_UNKNOWN) continue;
        EXPECT_TRUE(seen.insert(key).second) << "two codes share SDL key " << key;
        EXPECT_EQ(platform::input::KeyCodeOfScancode(key), code);
    }
    // All of the engine's first 83 keys exist on an SDL keyboard.
    for (int i = 0; i < 83; ++i)
        EXPECT_NE(platform::input::ScancodeOfKeyCode(KeyCodeTable[i]), 0) << i;
    for (int bad : {-1, 256, 100000})
        EXPECT_EQ(platform::input::ScancodeOfKeyCode(bad), SDL_SCANCODE_UNKNOWN);
    // SDL_NUM_SCANCODES is one past the last valid scancode, and 0 is SDL's unknown key; both give
    // code 0, meaning no key.
    for (int bad : {-1, static_cast<int>(SDL_NUM_SCANCODES), 0})
        EXPECT_EQ(platform::input::KeyCodeOfScancode(bad), 0);
}

} // namespace
