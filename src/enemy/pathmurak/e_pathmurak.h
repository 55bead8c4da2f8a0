// The path-following creature "E PATHMURAK": a floating creature that lies in
// wait unseen until a player enters its trigger sphere, then flies one of
// twelve built-in paths placed at its own position, bobbing and facing the
// nearest player, firing pairs of eye lasers every 41 frames inside a stretch
// of the path. At the path's end it hovers and keeps firing, or flies straight
// on until the distance clip takes it.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PathRecord;
struct EnemyTexSlot;
struct qzObject;

enum PathMurakState : std::uint8_t {
    kPathMurakCreate = 0,
    kPathMurakWait = 1,
    kPathMurakFly = 2,
    kPathMurakFlyOn = 3,
    kPathMurakHover = 4,
    kPathMurakDying = 5,
    kPathMurakRetire = 6,
};

// The entity's index byte keeps the placement's rotation x bits 4-11.
inline constexpr std::uint8_t kPathMurakHoverAtEnd = 0x01;
inline constexpr std::uint8_t kPathMurakMirror = 0x10;

inline constexpr int kPathMurakScore = 200;
inline constexpr int kPathMurakPaths = 12;
inline constexpr int kPathMurakLevelPath = 4; // flown without tilt
inline constexpr std::int16_t kPathMurakShotGap = 40;

// The built-in paths "e_pathmurak_route_<n>" of the data library; null where
// it has none. Tests may set entries directly.
extern const PathRecord* PathMurakPaths[kPathMurakPaths];
void PathMurakPathsLoad();

// The task's fourth work area: the flown path. Sized by sizeof (a native
// pointer).
struct PathMurakRecord {
    const PathRecord* path;
};

// The one-entry motion table on the floating creature's model.
extern EnemyMotionEntry PathMurakMotionTable[1];
// The floating creature's model, the creature enemy's own (its motion is
// "motion_e_pathmurak_0"); the texture archive "E_MURAKTEX" and its owner are
// the creature enemy's too.
const qzObject* PathMurakFloatingModel();
// The entry of the creature enemy's table whose shape motion (the floating
// creature's morph) the drawing applies.
inline constexpr int kPathMurakShapeEntry = 5;
extern const qzObject* PathMurakModel; // tests may set it

// Creature-frame muzzles of the two eye lasers.
inline constexpr float kPathMurakEyeX = 4.0f, kPathMurakEyeY = 24.0f, kPathMurakEyeZ = 1.5f;

// The entry of the row "E PATHMURAK" (the exec) and its drawing.
void EnemyPathMurak(Task* task);
void PathMurakDisplay(Task* task);
// The creature's per-frame parts, shared with the path-following ghost.
// Path number, options, start distance, trigger sphere, speed and yaw from
// the placement; the flown path goes to the record. Clears rotation x and z.
void PathMurakPathSetup(EntityData* entity, EnemyWork* work, PathMurakRecord* record, const PathRecord* const* paths);
// True when a player is inside the trigger sphere: the state becomes 2 and
// the placement entry is retired (the caller then makes the first move).
bool PathMurakWait(Task* task, EntityData* entity, EnemyWork* work);
void PathMurakMove(EntityData* entity, EnemyWork* work, const PathRecord* path);
void PathMurakHover(EntityData* entity, EnemyWork* work);
void PathMurakFace(EntityData* entity, EnemyWork* work);
void PathMurakFire(Task* task, EntityData* entity, EnemyWork* work);
