// Stage 43's own objects: the entries of its object list's rows 64 to 76
// (stage 53 places them too), the path carts with their drill and the
// villain's jump.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct PathRecord;
struct Task;

// --- Path walking (kind-1 paths: two angles, a length and a position) ---

// Point i of a path with its two angles: inside the path the point itself;
// before the start point 0 moved 100 units an index back along the chord
// from point 2 (or the last point) to point 0; past the end the last point
// moved on along the chord from point count-3 (or point 0) to it. A chord of
// zero length adds nothing; a path without points gives the origin. 1 for
// an extrapolated point, else 0.
int PathPointExtended(const PathRecord* path, int i, qzVector* point, std::int32_t* a, std::int32_t* b);
// Walks `step` (negative backwards) from (segment, fraction), skipping
// segments of zero length; the position, the two angles interpolated over
// their 16-bit difference and the segment vector. 1 when a point beyond the
// path was used.
int PathWalk(const PathRecord* path, std::int32_t* segment, float* fraction, float step, qzVector* position,
             std::int32_t* a, std::int32_t* b, qzVector* segmentVector);

// --- Path carts ---

// The cart (and drill) work, typed.
struct PathCartWork {
    std::uint8_t land[56]; // the moving-land object (a qzObject node and a spare word)
    float fraction;        // in the current segment
    std::int32_t segment;
    float speed;          // path units per frame
    std::int32_t reboard; // frames before the player may board again
    std::int32_t counter; // boarding frames; for the drill the destroyed count
    float flash;          // for the drill the stun counter (as an integer)
};

inline constexpr int kPathCartReboardDelay = 120;
inline constexpr float kPathCartMinSpeed = 3.5f;
inline constexpr float kPathCartMaxSpeed = 13.0f;

// 1 while cart n runs or carries the player.
extern std::int32_t PathCartBusy[2];
// The object-set manager's slot.
extern Task* Stage43ObjSetMan;
// The stage hook: starts "ObjSetManExec" when its slot is empty.
void Stage43ObjSetManStart(Task* task);
void Stage43ObjSetManExec(Task* task);
void Stage43ObjSetManDestroy(Task* task);
// The stage's two rails (data symbols "stg43_cartpath0" and "stg43_cartpath1").
const PathRecord* PathCartPath(int cart);
void PathCartInit(Task* task);
void PathCartExec(Task* task);
void PathCartDisp(Task* task);
void PathCartDestruct(Task* task);
// Moves a cart or drill along its path by `step`; its position, angles (set
// at step 0, else eased 0.3 of the way) and the direction when asked. 1 when
// the walk ran past either end of the path.
int PathCartPlace(Task* task, float step, qzVector* dir);
// The cart's new speed from its speed, the direction of travel and a speed
// zone's target (null: none).
float PathCartSpeedStep(float speed, const qzVector& dir, const float* zoneTarget);

// The zone marker "DRILLCOL" and the lookup of the first zone containing a
// point (null when none).
void DrillColEntry(Task* task);
Task* DrillColFind(const qzVector* position);

// --- The drill ---

int PathDrillCreate(std::int32_t segment, Task* task, float fraction, float speed);
void PathDrillExec(Task* task);
void PathDrillDisp(Task* task);
// A node direction scaled to where a ray meets the hexagon of inradius 140
// turned by `spin`.
qzVector HexagonPoint(const qzVector& node, std::int32_t spin);
// One frame of the drill's speed after its walk: its destroyed count, stun
// counter, the slope term already added.
float PathDrillSpeedClamp(float speed, int destroyed, std::int32_t* stun);

// --- The villain's jump ---

inline constexpr qzVector kGorvakJumpLanding = {3550.0f, -1570.0f, 29690.0f};
struct GorvakJumpWork {
    std::int32_t spare0;
    std::int32_t yaw;
    qzVector velocity;
    std::int32_t rise;
    std::int32_t fall;
    std::int32_t total;
    std::int32_t spare1;
    std::int32_t player;
    std::int32_t t;
};
Task* GorvakJumpStart(const qzVector* start);
void ObjectGorvakJump(Task* task);
void GorvakJumpFlight(Task* task);
void GorvakJumpDestruct(Task* task);
// The flight from S to E under gravity G: apex, times and velocity.
struct GorvakFlight {
    float apex;
    float t1, t2, total;
    qzVector velocity;
};
GorvakFlight GorvakJumpPlan(const qzVector& start, const qzVector& end, float gravity);

// --- Shot at from the cart ---

void VulcanInit(Task* task);
void VulcanExec(Task* task);
void VulcanDisplay(Task* task);
void VulcanFree(Task* task);
struct VulcanWork {
    std::uint8_t land[56];
    float flash;
    qzVector velocity;
    qzVector offset;
};
void LockonInit(Task* task);
void LockonExec(Task* task);
void LockonDisplay(Task* task);
void IndctrInit(Task* task);
void IndctrDisplay(Task* task);

// --- Platforms, signs, gate, cannons, meteors ---

void StagePlatformInit(Task* task);
void StagePlatformDisplay(Task* task);
void StagePlatformFree(Task* task);
void SignEndInit(Task* task);
void SignEndDisplay(Task* task);
void GateInit(Task* task);
void GateExec(Task* task);
void GateDisplay(Task* task);
void GateFree(Task* task);
void LazerCwInit(Task* task);
void LazerCwExec(Task* task);
void LazerCwDisplay(Task* task);
void MeteoBulletInit(Task* task);
void MeteoBullet2Init(Task* task);
void MeteoBulletExec(Task* task);
void MeteoBullet2Exec(Task* task);
void MeteoBulletDisplay(Task* task);
void MeteoBullet2Display(Task* task);
void ArrowCwInit(Task* task);
void ArrowCwDisplay(Task* task);
