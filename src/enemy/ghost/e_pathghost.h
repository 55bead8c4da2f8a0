// The path-following ghost "E PATHGHOST": a wobbling ghost that waits unseen
// until a player enters its trigger sphere, then flies one of twelve built-in
// paths the way the path-following creature does, hovering at the end or
// flying on; it does not shoot. Hit, it fades out stretching upward and is
// removed for good.
#pragma once
#include <cstdint>

struct Task;
struct PathRecord;
struct GhostWork;

// States (those of the path-following creature, then the fade).
enum PathGhostState : std::uint8_t {
    kPathGhostCreate = 0,
    kPathGhostWait = 1,
    kPathGhostFly = 2,
    kPathGhostFlyOn = 3,
    kPathGhostHover = 4,
    kPathGhostFading = 5,
    kPathGhostRetire = 6,
};

inline constexpr int kPathGhostScore = 200;
inline constexpr int kPathGhostPaths = 12;
// "e_pathghost_route_<n>" of the data library; tests may set entries.
extern const PathRecord* PathGhostPaths[kPathGhostPaths];
void PathGhostPathsLoad();

// The ghost's parts: a GhostWork in the task's spare1 word (a native
// pointer), freed by the destructor.
GhostWork* PathGhostParts(const Task* task);

void EnemyPathGhost(Task* task);
void PathGhostDisplay(Task* task);
void PathGhostDestroy(Task* task);
