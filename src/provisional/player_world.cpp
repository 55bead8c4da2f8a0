// Provisional bodies of the player, camera and collision world, standing in
// until that subsystem is built.
#include "src/c_colli.h"
#include "src/camera.h"
#include "src/task.h"

// --- Collision ---

// No collision info is created yet, so there is nothing to free but the link.
void CollisionFree(EntityData* entity) { entity->colli = nullptr; }

// --- Camera ---

int CameraCount = 1;
int CameraViewIndex;
std::uint8_t PoseDisplayMode;
std::uint8_t PoseOneView;

// --- Player layer and camera records (read by the camera file loader) ---
#include "src/player.h"

// No player exists yet.
int PlayerGetCharacter(int) { return -1; }
// No camera record is interpreted yet, so none needs clearing.
void CameraRecordsCleanup() {}
