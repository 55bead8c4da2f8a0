// The stone head "STONEHEAD": a head that players push along a straight
// groove. The placed object owns the track and draws the groove; its child is
// the head, a piece of moving land with its scraping sound and dust. Where
// the head stands is kept in the placement entry's user byte, so that it
// stays where it was left.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;

struct StoneHeadTrack {
    qzVector end0;
    qzVector end1;
    qzVector span; // end 1 - end 0 (y 0)
    float spare;
};
static_assert(sizeof(StoneHeadTrack) == 40);

// The track of a groove at `p` turned by `angle` with size s (parameter 1 +
// 1) and length parameter p2: ends at p + u (12 s +- H), H = 20 s (p2 + 1) -
// 10 s, u = (sin angle, 0, cos angle).
StoneHeadTrack StoneHeadTrackOf(const qzVector& p, std::int32_t angle, float s, float p2);
// The point t / 255 of the way from end 0 to end 1 (t 0 to 255).
qzVector StoneHeadPlaceOnTrack(const StoneHeadTrack& track, int t);
// Holds `pos` on the segment: past an end it becomes that end (all three
// coordinates), between them x and z are projected onto it.
void StoneHeadClampToTrack(const StoneHeadTrack& track, qzVector* pos);
// The byte saved for `pos` (1 to 255): its share of the track by x, or by z
// when the ends share x; a track without length saves 1.
std::uint8_t StoneHeadSaveByte(const StoneHeadTrack& track, const qzVector& pos);
// The head's centre: 12 s behind the position along the groove.
qzVector StoneHeadCentre(const qzVector& pos, std::int32_t angle, float s);

// When the head's collision was touched by a player and player 1's (else
// player 2's) work names the head as held: that player faces along the groove
// (his entity and the turning of his move work) and is set against the head.
void StoneHeadPushPlayer(Task* head);

void StoneHeadInit(Task* task);
void StoneHeadExec(Task* task);
void StoneHeadDisplay(Task* task);
void StoneHeadTrackDisplay(Task* task);
void StoneHeadDestroy(Task* task);
// The exec shared by the placed objects that leave with their level: deleted
// while on the other level from the players, else clipped by distance.
void LevelClipExec(Task* task);
// The same test for an exec that goes on: 1 when the task was removed.
int LevelClip(Task* task);
// The shared scaled draw: the model's radius and the top matrix scaled by k
// for one cached draw, the radius restored.
void ModelDrawScaled(void* model, float k);
