// The full-screen fade over everything the game draws: one colour whose alpha
// the stage flow steps toward black, clear or a target colour, drawn last by
// the frame's display passes.
#pragma once
#include <cstdint>

// Bytes from low to high: blue, green, red, alpha. Alpha 0 draws nothing; 255
// covers the screen. The flow writes it directly for an immediate cut.
extern std::uint32_t FadeColour;
inline constexpr std::uint32_t kFadeOpaqueBlack = 0xFF000000u;

// The alpha byte of FadeColour.
std::uint8_t FadeAlpha();
// The step of one call: 6 in timing mode 2 outside the task walkers (so a
// fade lasts as long on the 50-frame display), else 5.
int ScreenFadeStep();

// Each steps once and returns 1 when the fade had already arrived, else 0.
int ScreenFadeIn();              // alpha toward 0
int ScreenFadeOut();             // alpha toward 255
int ScreenFadeTo(int alpha);     // alpha toward a target
// All four bytes toward their targets; 1 when this call leaves every byte on
// its target (so the call that lands on them already returns 1).
int ScreenFadeToColor(int alpha, int red, int green, int blue);

struct qzScreenVertex;
// The fade quad for the current window: FadeColour at depth 0.999, from
// x = -320 × (aspect - 1) to the window's width and from 0 to its height, so
// it covers windows wider than 4:3 too.
void ScreenFadeQuad(qzScreenVertex out[4]);
// Draws the fade when its alpha is not 0: blended, or opaque at alpha 255.
void ScreenFadeDraw();
