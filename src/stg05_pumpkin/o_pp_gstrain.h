// The ghost train "GSTRAIN": a car of moving land that runs back and forth
// along a straight track or one of the stage's five path tracks, leans and
// sways, brakes, throws sparks, and carries players and a treasure piece.
// Trains are listed in a stage-wide table through which the terminal finds
// them by id and the gate finds the nearest.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct EntityData;
struct PathRecord;
struct Task;

// A bogie on its track: the point index (or, on a straight track, the
// segment counter) and the fraction (on a straight track, the distance along
// the segment).
struct TrainBogie {
    std::int32_t index;
    float fraction;
};

// Where an advance along the track ends.
struct TrainTrackPoint {
    TrainBogie bogie;
    qzVector point;
    std::int32_t heading; // 16-bit angle
    bool wrapped;
};

struct TrainWork {
    qzObject land;
    std::uint8_t landAdded;
    std::int32_t yaw;   // the car's, 16-bit angle
    std::int32_t lean;
    TrainBogie bogie;
    std::int32_t sway1, pitchSway, sway2, rollSway;
    float bob;
    float speed;
    std::int32_t midYaw;
    qzVector mid;
    float opacity;      // 0..1
    qzVector front;     // the front point of the last frame
    Task* children[2];  // the collision children
    Task* piece;        // the treasure piece, when it carries one
};

// Modes (the entity's mode byte).
inline constexpr std::uint8_t kTrainRunning = 0;
inline constexpr std::uint8_t kTrainFadingOut = 1;
inline constexpr std::uint8_t kTrainFadingIn = 2;
inline constexpr std::uint8_t kTrainHidden = 3;

// The stage's five path tracks (kind 0: three floats a point), read from the
// stage data by name; a missing track is null.
inline constexpr int kTrainTracks = 5;
extern const PathRecord* TrainTracks[kTrainTracks];
void TrainTracksLoad();
void TrainTracksForget();

// The train table: ten slots; a train enters the first free one.
inline constexpr int kTrainTableSlots = 10;
extern Task* TrainTable[kTrainTableSlots];
// The train with this id (the low five bits of rotation z), null when none.
Task* TrainFind(int id);

// One advance of distance d from `bogie` along the path (kind 0 only; any
// other kind, or a path of fewer than two points, leaves the bogie where it
// is and returns false), in the path's own coordinates.
bool TrainPathAdvance(const PathRecord* path, TrainBogie bogie, float distance, TrainTrackPoint* out);
// One advance on a straight track of segment length c, in the placement's frame.
TrainTrackPoint TrainStraightAdvance(TrainBogie bogie, float distance, float length);
// The advance of a train entity along its own track, placed in the world.
bool TrainAdvance(const EntityData* entity, TrainBogie bogie, float distance, TrainTrackPoint* out);

void ObjectGsTrain(Task* task);
void GsTrainExec(Task* task);
void GsTrainDisplay(Task* task);
// How opaque the car is drawn at a fade opacity: 1 at 1 (and above), 0.7 x
// opacity + 0.3 between, not drawn (0) at 0 and below.
float GsTrainDrawOpacity(float opacity);
void GsTrainDestructor(Task* task);
// The turn of the car's spinning part about its Z axis: 512 units a frame.
std::int32_t GsTrainSpinAngle(std::uint32_t frame);
// What the car does to a player standing on it at its front point this
// frame: the front point's travel along the track plus the shift that the
// change of pitch sway (oldPitch to newPitch, about the body's pivot 4.5 up
// and 41 back from the middle, in a car turned by midYaw) gives that point.
qzVector TrainCarryShift(const qzVector& oldFront, const qzVector& newFront, const qzVector& mid,
                         std::int32_t midYaw, std::int32_t oldPitch, std::int32_t newPitch);
// The progress in percent along a path track, capped at 100.
float TrainProgress(const PathRecord* path, TrainBogie bogie);
