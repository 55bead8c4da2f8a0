// The kart race's own HUD, in place of the stage HUD: the race clock, the
// splits or lap times, the story race's time left, the place, the lap
// counter, the ring and lives counters, the time-extension banner of the
// checkpoint gates and the boost-ready text. Drawn in 2D on the 640 x 480
// virtual screen from the sprite parts of the "course" list (picture 18).
#pragma once
#include "src/core/number_sprite.h"

#include <cstdint>

struct Task;
struct CartTime;
struct qzSpritePart;

inline constexpr int kCartHudParts = 34;
extern qzSpritePart CartHudParts[kCartHudParts];
// Part numbers.
inline constexpr int kCartHudClockLabel = 0;
inline constexpr int kCartHudBestLabel = 1;
inline constexpr int kCartHudLapLabel = 2;
inline constexpr int kCartHudTimeLeftLabel = 3;
inline constexpr int kCartHudTimeLeftUnit = 4;
inline constexpr int kCartHudBarA = 5;
inline constexpr int kCartHudBarB = 6;
inline constexpr int kCartHudDigit0 = 7;
inline constexpr int kCartHudLapSlash = 17;
inline constexpr int kCartHudUnderline = 29;

// One sprite part placed on the virtual screen (before the wide-screen offset).
struct CartHudDraw {
    int part;
    float x, y;
};

// The three numbers and two separators of a time: numbers at x, x + 37 and
// x + 74, separators at x + 16 and x + 53; an empty time (negative minutes)
// takes the blank record for each number. Returns 5.
int CartHudTimeLayout(float x, float y, const CartTime& time, NumberSprite out[5]);
// Drawn with NumberSpacing at CartHudNumberSpacing() (put back after): 0 in
// the two-player race, 5 otherwise.
void CartHudTime(float x, float y, const CartTime& time);
std::int16_t CartHudNumberSpacing();
// Seconds 0..99: the label, the tens digit when not 0, the ones, the unit.
int CartHudSecondsLayout(float x, float y, int seconds, CartHudDraw out[4]);
// The place: the underline, the numeral, the suffix (places 4-6 share one).
int CartHudPlaceLayout(float x, float y, int place, CartHudDraw out[3]);
// The lap counter "lap a / 3" (a kept within 0..2 before the +1), its x
// corrected for the screen's shape.
int CartHudLapsLayout(float x, float y, int highestLap, float screenW, float screenH, CartHudDraw out[4]);
float CartHudLapsX(float x, float screenW, float screenH, float wideOffset);
// (time left + 59) / 60.
int CartTimeLeftSeconds(std::int32_t frames);

void CartHudSprite(float x, float y, int part, float depth = -1.0f);
// The best time the one-player open race shows, copied at the HUD's creation.
CartTime CartHudBestTime();
// The one-player open race shows its best time but on the extra course's
// variant 1.
bool CartHudShowsBestTime();
// The top of player n's ring-counter icon for the race kind: the story race 48,
// the one-player race 32, the two-player race 16 for player 1 and 262 (in
// player 2's half) for player 2.
float CartHudRingTop(int player);
void CartLayoutCreate();
void CartLayoutDisplay(Task* task);

// The time-extension banner: slides in from the right for 20 frames, stays
// 120, slides out for 40 (x in the entity's position).
void CartTimeExtCreate();
void CartTimeExtExec(Task* task);
// The two bars' x for the banner's x and the screen shape k (screen aspect - 1).
float CartTimeExtBarAX(float x, float k, bool wide);
float CartTimeExtBarBX(float x, float k, bool wide);

// The hooks of the common hook table's stage words 4 and 5 (installed by the
// race's load): the parts 28 and 30, whose texture rectangles they give.
const qzSpritePart* CartSpriteRectA();
const qzSpritePart* CartSpriteRectB();
