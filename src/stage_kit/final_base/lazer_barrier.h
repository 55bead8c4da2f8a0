// The laser barrier "LAZER" that stages 22, 24, 27 and 55 place, and its body
// shared by every base that places one: what a base changes is a
// `LazerStyle` row (its models and texture list, the touch sound's volume,
// whether only the first tracker sounds, whether the beams have a pass of
// their own).
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"

struct qzTexList;

void ObjectLazer(Task* task); // "LAZER": the laser barrier with stage 22's looks
// Its own three pictures ("miu128_cg007", "miu64_cg021", "miu64_ee001"),
// bound by name at the load of each stage that places it; null-ended.
extern qzTexList LazerTexList;
extern qzTexList* const LazerTexLists[];

// A float truncated as the processor does: out of range or NaN gives INT_MIN.
std::int32_t TruncX86(float x);
// The barrier's rows: trunc(p3), at least 1 and at most kLazerRowsMax (p3
// comes unchecked from the placement file: a huge value would otherwise
// keep the draw loop and the box's height growing without bound).
inline constexpr int kLazerRowsMax = 64;
int LazerRowCount(float p3);
// A player's point in the barrier's frame brought onto the barrier's
// rectangle (z 0; y within the rows' half height, 2.5 for one row; x within
// the posts' half width p1 + 4).
qzVector LazerClampLocal(float p1, float p2, float p3, qzVector local);
// The lit segment of a row at counter k for half gap g: its ends along x.
void LazerSegment(float g, int k, bool stopped, float* top, float* bottom);

struct LazerStyle {
    qzTexList** textures;   // made current while drawing (when set)
    const char* models;     // the template whose children are the right post, left post and beam
    int touchVolume;        // of sound 0x0F when a player touches a tracker
    bool firstTrackerOnly;  // only the first tracker's touch sounds
    bool additiveBeams;     // a beams-only pass draws with render flag 0x8000
};

// The slots, then the box variant's box or one tracker a present player.
void LazerSetup(Task* task, TaskFunc exec, TaskFunc display, TaskFunc destructor);
// One frame: trackers gone while time stands, else following their players.
void LazerStep(Task* task, const LazerStyle& style);
// The rows of posts and/or beams at the barrier's frame, fog off.
void LazerDraw(Task* task, const LazerStyle& style, bool posts, bool beams);
