// The race course's scenery: the spinning scenery pieces (with sparkles on
// some), the logs and the walking crabs. Their models and textures are the
// course land's.
#pragma once

struct Task;

// Scenery models a land has (neutral 14, hero 11, dark 7); the model of a
// placement's angle X is that angle modulo the count (never negative).
int AL_RaceSceneryModelCount(int land);
int AL_RaceSceneryModel(int land, int angleX);
// Whether a land's scenery model sparkles (the first of each set of 14 or 11).
bool AL_RaceScenerySparkles(int land, int model);

// Object-list entries ("OBJ ETC", "TUTVOBI"; "OBJ LOG"; "OBJ KANI").
void AL_RaceSceneryCreate(Task* task);
void AL_RaceLogCreate(Task* task);
void AL_RaceCrabCreate(Task* task);

// The crab's walk: offset along its X axis within -scale X and +scale Y.
enum : int { kRaceCrabIdle = 0, kRaceCrabRight = 1, kRaceCrabLeft = 2 };
struct RaceCrabWork {
    int state;
    int counter;
    int motion; // 0 standing, 1 walking
    float offset;
};
void AL_RaceCrabExec(Task* task);
RaceCrabWork* AL_RaceCrabWork(Task* crab);
