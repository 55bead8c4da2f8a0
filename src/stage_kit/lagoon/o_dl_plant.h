// The lagoon's plants: the palm "PALM" whose trunk is solid near players,
// the shaking plants "SASA", "FLOWER" and "LEAF" that a running player shakes
// once, and the swaying water plants "PLANT2" and "PLANT3".
#pragma once
#include <cstdint>

struct Task;

inline constexpr int kShakeFrames = 20;
inline constexpr int kSwayFrames = 19;

// The shake volume of a plant kind (0 SASA, 1 FLOWER, 2 LEAF) at scale s.
struct ShakeVolume {
    float height;
    float radius;
};
ShakeVolume ShakePlantVolume(int kind, float s);
// Whether player 1 starts a shake: inside the volume from y0 - 15.0, on the
// ground and faster than 0.2.
bool ShakePlantStarts(const ShakeVolume& v, float y0, float dy, float d, bool onGround, float speed);
// The variant of a shaking plant: |parameter 3| mod 2.
int ShakePlantVariant(float p3);
// One sway step: frame + |speed parameter + 1|, wrapping at 19 (to 0 when
// still past it).
float SwayStep(float frame, float speedParameter);
// The reach within which a solid piece is land: scale (1 + p1) times the
// piece's factor, plus 10.0. Entity byte 2 names the piece.
enum SolidPiece : std::uint8_t { kSolidPalm, kSolidCanoe, kSolidChin, kSolidChin2, kSolidChin3, kSolidShelf };
float SolidPieceFactor(int piece);
float SolidReach(int piece, float p1);
inline float PalmReach(float p1) { return SolidReach(kSolidPalm, p1); }

void LandObjectSolidNearPlayer(Task* task);
void PalmDisplay(Task* task);
void ShakePlantExec(Task* task);
void ShakePlantDisplay(Task* task);
void SwayExec(Task* task);
void SwayDisplay(Task* task);
