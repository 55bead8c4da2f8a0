// Restart points: one per player, taken by the restart-point objects and used
// when the player is placed after a miss. A point only counts in the stage it
// was taken in, and a point never replaces one with a higher number.
#include "src/player/restart.h"

#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/player/player.h"

#include <cstring>

static_assert(sizeof(RestartPoint) == 44);

RestartPoint RestartPoints[2];

namespace {

bool IsPlayerIndex(int player) { return player == 0 || player == 1; }

// Stage 22's gravity switch: a point taken inside its box is restored with
// gravity straight down, whatever the gravity was when it was taken.
bool InStage22GravityBox(const qzVector& p) {
    return p.x > -10685.0f && p.x < -10674.0f && p.y > -1021.0f && p.y < -1005.0f && p.z > -2915.0f &&
           p.z < -2896.0f;
}

} // namespace

void RestartPointReset(int player) {
    if (!IsPlayerIndex(player)) return;
    RestartPoint& point = RestartPoints[player];
    std::memset(&point, 0, sizeof point);
    point.number = -1;
    if (ReloadInPlace) {
        point.minutes = StageTime.minutes;
        point.seconds = StageTime.seconds;
        point.frames = StageTime.frames;
    }
}

void RestartPointSet(const qzVector* position, const qzAngle3* rotation, int player, int number) {
    if (!IsPlayerIndex(player)) return;
    RestartPoint& point = RestartPoints[player];
    if (point.stage != StageNumber) RestartPointReset(player);
    if (point.number > number) return;

    point.minutes = StageTime.minutes;
    point.seconds = StageTime.seconds;
    point.frames = StageTime.frames;
    point.position = *position;
    point.rotation = *rotation;
    point.stage = StageNumber;
    point.number = static_cast<std::int16_t>(number);
    point.gravityX = GravityAngleX;
    point.gravityZ = GravityAngleZ;
    point.landQueryMode = LandQueryMode;

    // The speed characters race each other: whoever passes a point first
    // brings the other back there too.
    if (TwoPlayerMode && (Player1Character == kCharVexon || Player1Character == kCharUmbrix))
        RestartPoints[player ^ 1] = point;
}

void RestartPointRestore(qzAngle3* rotation, int player, qzVector* position) {
    if (!IsPlayerIndex(player)) return;
    const RestartPoint& point = RestartPoints[player];
    *position = point.position;
    *rotation = point.rotation;
    if (!ReloadInPlace && !TwoPlayerMode) {
        StageTimeSet(point.minutes, point.seconds, point.frames);
        RestartRingsRestore();
    }
    if (StageNumber == 22 && InStage22GravityBox(point.position)) {
        GravitySetByAngles(0, 0);
        LandQueryMode = 3;
    } else {
        GravitySetByAngles(point.gravityX, point.gravityZ);
        LandQueryMode = point.landQueryMode;
    }
}
