// The descriptor of a number the HUD draws with its one routine, and the
// call through which the layers below the HUD draw one (the breath countdown
// of a player under water).
#pragma once
#include <cstdint>

// Flags: 0x01 use the scale, 0x08 clamp to the limit and take the digit count
// from it, 0x10 exactly two digits, 0x20 every digit the separator glyph,
// 0x40 leading zeros, 0x80 depth 1.0. Layout: bits 0-2 a depth layer; 0x10 no
// upward shift, 0x20 up by 32 x scale, neither up by 16 x scale; 0x80 x is the
// number's left edge, 0x40 one cell right of x, neither centred on x.
struct NumberSprite {
    std::uint8_t flags;
    std::uint8_t layout;
    std::uint32_t limit;
    std::uint32_t value;
    float x, y;
    float scale;
    std::uint32_t colour;
    float cell = 0.0f; // a digit's size before the scale; 0 is the HUD's 32
};

// Extra room between the digits of a number, in virtual-screen units on top
// of the digits' own pitch (32 x scale): 0 but while a caller sets it for its
// numbers and puts it back.
extern std::int16_t NumberSpacing;

// The HUD registers its DrawNumberSprite here (src/hud/hud.cpp); the layers
// below it may not include it. Null: nothing is drawn.
extern void (*DrawNumberSpriteHook)(const NumberSprite* sprite);
