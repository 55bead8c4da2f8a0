// The trap chamber's rooms and water, which stage 25 and its two-player twin
// 59 share: the room classifier "BgClip" that picks the drawn land by the
// camera's room, the water levels of its pools, the background task "BgExec"
// (the hall's pulsing pieces, turning glow sprites and sounds, the sand-pit
// hiss, the animated water), the fog switch for views under water, the
// glowing floor tiles "ObjectFloorExec" and the glow draws of its objects.
#pragma once
#include <cstdint>

struct Task;
struct qzChunkModel;
struct qzVector;

// --- Rooms and water ---

// The room code of a camera at (x, y, z): exactly one bit; 0x20 and 0x1000
// are the central hall.
std::uint32_t Stage25RoomOfPoint(float x, float y, float z);
inline constexpr bool Stage25IsHall(std::uint32_t code) { return code == 0x20u || code == 0x1000u; }
// The water height under a camera at (x, z); -20000.0 outside the pools.
float Stage25WaterLevelAt(float x, float z);
inline constexpr float kStage25NoWater = -20000.0f;
// The water height under the current screen's camera.
float WaterLevelAtCamera();
// The exec of "BgClip": each screen's land-view word takes its camera's room
// (screen 1 only in two-player play).
void Stage25BgClip(Task* task);

// --- The background ---

// The hall's pulse colour at frame counter t.
std::uint32_t Stage25PulseColour(std::uint32_t t);
// The volume of the sand-pit hiss for a player at (x, y, z), or false when the
// player is outside every pit.
bool Stage25PitHiss(float x, float y, float z, int* volume);
// The k-th corner (0..3) of the square of glow sprites turning about the hall's
// centre at frame counter t.
qzVector Stage25HallCorner(std::uint32_t t, int k, float y);
// The hall's beat at frame counter t: its tree's motion frame (of 60), whose
// frames 20 and 50 thump.
std::uint32_t Stage25HallFrame(std::uint32_t t);
void Stage25BgExec(Task* task);
// The background of the screen being drawn; the two-player twin also shows the
// hall from room 0x8000.
void TrapChamberBgDraw(bool twin);
// Fog only while the view is under water: the record's fog then, else none.
struct FogRecord;
void TrapChamberFogSwitch(FogRecord* fog);

// --- Floor tiles ---

// The 3 x 8 phase bytes, row by row.
extern const std::uint8_t kStage25FloorPhase[24];
// A tile's brightness (0.2 to 1.0) for phase p at frame counter t.
float Stage25FloorBrightness(int phase, std::uint32_t t);
// The tile colour of brightness f.
std::uint32_t FloorPulseColour(float f);
// One tile in its colour: tinted when its model leads with a material
// (full alpha included), else drawn plainly.
void Stage25FloorTileDraw(std::uint32_t colour, qzChunkModel* model);
void Stage25FloorDisplay(Task* task);

// --- Drawing ---

// A chunk model drawn in the glow mode; colour 0xFFFFFFFF draws it untinted.
void ModelDrawGlow(std::uint32_t colour, qzChunkModel* model);
// A camera-facing glow sprite at a point, on frame (frame counter & 63).
void GlowSpriteDraw(const qzVector* position);
// out.x = cos(angle) a + sin(angle) b; out.z = cos(angle) b - sin(angle) a;
// out.y untouched.
void RotateOffsetXZ(qzVector* out, std::int16_t angle, float a, float b);
