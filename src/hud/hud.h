// The stage HUD: numbers drawn from a small descriptor by one routine, the
// score, clock, rings and lives of stage play, and the two score pop-ups (the
// technique score and the enemy chain that decides it).
#pragma once
#include "src/core/number_sprite.h"

#include <cstdint>

struct qzTexList;
struct Task;

// NumberSprite, the descriptor: src/core/number_sprite.h.

// One digit cell as drawn: the glyph (0-9, 10 the separator), its top-left
// corner on the virtual screen (HUD origin included), size and depth.
struct NumberCell {
    int glyph;
    float x, y;
    float size;
    float depth;
};
inline constexpr int kNumberCellsMax = 10;
// One picture of a texture list as a w x h quad with its top-left corner at
// (x, y), blended and tinted by an ARGB colour; depth runs from 0 (the
// farthest) to 1 (the nearest).
void HudPictureDraw(qzTexList* list, int picture, float x, float y, float w, float h, float depth,
                    std::uint32_t colour);
// The same with texture coordinates in 1/256 units (0 to 255 the whole).
void HudPicturePartDraw(qzTexList* list, int picture, float x, float y, float w, float h, int s0, int t0, int s1,
                        int t1, float depth, std::uint32_t colour);
// A whole picture as a w x h quad centred on (cx, cy) and turned by a 16-bit
// angle (0x10000 a turn) about its centre.
void HudPictureTurnedDraw(qzTexList* list, int picture, float cx, float cy, float w, float h, std::int32_t angle,
                          float depth, std::uint32_t colour);
// The cells DrawNumberSprite draws, rightmost first; their count.
int NumberSpriteLayout(const NumberSprite* sprite, NumberCell* cells);
void DrawNumberSprite(const NumberSprite* sprite);

// The HUD origin: x follows the window's widening (set every frame by the
// ring counter); y is 7 unless a result or two-player layout sets it.
extern float HudOriginX;
extern float HudOriginY;
// The HUD's pictures, the list "CONSOLE": the digits 0 to 9 and the
// separator, the life icons by physics kind (the last one the pair of super
// forms), the ring, the win mark, the pet key, the second part of a wide life
// icon and the ten technique ratings.
inline constexpr int kConsoleSeparator = 10;
inline constexpr int kConsoleLifeIcons = 11;
inline constexpr int kConsoleLifeKinds = 10;
inline constexpr int kConsoleSuperPair = kConsoleLifeIcons + kConsoleLifeKinds;
inline constexpr int kConsoleRing = kConsoleSuperPair + 1;
inline constexpr int kConsoleWinMark = kConsoleRing + 1;
inline constexpr int kConsolePetKey = kConsoleWinMark + 1;
inline constexpr int kConsoleLifeSecondPart = kConsolePetKey + 1;
inline constexpr int kConsoleRatings = kConsoleLifeSecondPart + 1; // ratings 1 to 10
inline constexpr int kConsolePictures = kConsoleRatings + 10;
// The "CONSOLE" list itself, filled on stage entry, and the list the number
// sprites and the HUD draw with (the "CONSOLE" list; null draws the quads
// without a texture).
extern qzTexList HudConsoleTexList;
extern qzTexList* HudTexList;
// Set by the final battle's second phase; cleared by the stage set-up's reset.
extern std::uint8_t SuperPairHud;

// Parts of the HUD (also used by the result screens and the kart).
void HudScoreDraw();
void HudTimeDraw(int upperRow);
void HudTimeFieldsDraw(float x, float y, int minutes, int seconds, int hundredths);
void HudRingsDraw(int kind, std::uint32_t blink, int player);
void HudLivesDraw();
// Player n's ring counter, its icon's top at y and its number 24 lower, the
// number in `pulse` while the count is 0; recomputes the wide-screen offset.
void DrawRingCounter(int player, float y, std::uint32_t pulse);
// The number record DrawRingCounter draws for player n at icon top y.
NumberSprite RingCounterNumber(int player, float y, std::uint32_t pulse);
// Player 1's lives beside the icon of that index of the lives-icon table (the
// character kind's own icon; HudLivesDraw passes player 1's kind).
void DrawLivesCounter(int icon);
// The red-to-white sweep of the counters at zero.
std::uint32_t HudBlinkColour();
// The dim zeros' limit before a score: the score always fills eight cells.
std::uint32_t HudScoreFillerLimit(std::uint32_t score);

// Technique pop-ups: alive count; the picture for a number of points.
extern std::int32_t TechniquePopupCount;
int TechniquePicture(int points);
void DispTechniqueScore(int points);
// The running enemy chain; null when none.
extern Task* EnemyChainTask;
// The bonus of a chain of n enemies after the first.
int EnemyChainBonus(int count);
void CounterOfDestructedEnemy(int points);
// Installed by the item boxes while their effect runs: no chain then.
extern void (*ItemBoxEffectHook)(Task*);
