// The running race's 2D displays: the entrant's rank, its stamina gauge with
// its name, the race clock with the course record, and the course map with a
// dot per entrant; and the sums they draw from.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// "AL_RACE_ADV_TEX" while a race runs (the signs and the HUD draw from it).
extern qzTexList* AL_RaceAdvTex;
// Part n of the race's sprites, centred at a screen point, scaled, tinted (ARGB).
void AL_RaceDrawPart(int part, float x, float y, float depth, float sx, float sy, std::uint32_t argb);

void AL_RaceCreateRankDisplay();
void AL_RaceCreateRankDisplayFor(int slot);
void AL_RaceCreateStamina();
void AL_RaceCreateStaminaFor(int slot);
void AL_RaceCreateTimeDisplay();
void AL_RaceMapLoad();
void AL_RaceMapRelease();
void AL_RaceCreateMap();

// The stamina gauge's bars: level (0 orange, 1 yellow over orange, 2 green
// over yellow, 3 and above none), the fill of the top bar and the floor's
// fill (0-159 pixels each).
struct RaceGauge {
    int width;
    int level;
    int fill;
    int floorFill;
};
RaceGauge AL_RaceGaugeOf(std::int32_t stamina, std::int32_t floor);
// The clock's six digits (minutes, seconds, hundredths: tens then units).
void AL_RaceClockDigits(std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames, int digits[6]);
// Whether the single-race rank display shows its second part (not in
// Challenge courses 10 and 11 nor in Dark and Hero course 3).
bool AL_RaceRankShowsSuffix(int category, int course);
// A creature's dot on the course map.
struct RaceMapDot {
    float x, y;
};
RaceMapDot AL_RaceMapDotOf(float x, float z);
// The map's texture name by course kind ("" outside 0-9).
const char* AL_RaceMapName(int kind);
