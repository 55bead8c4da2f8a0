// Stage 03, the jungle: its module (descriptor, load, release), its object
// list, the wind boxes and the small routines its objects and stage 04 share.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzTexList;
struct qzVector;

extern ModuleDescriptor Stage03Descriptor;
extern const ObjectList Stage03ObjectList;
inline constexpr int kStage03ObjectRows = 89;

// The module table's prolog of "stg03": installs the descriptor, nothing else.
void Stage03Prolog();
void Stage03Load();
void Stage03Free();

// The stage's texture lists its objects draw with: the objects' own
// ("objtex_stg03"), the test set ("testtex03") and the water surface's
// ("texlist_landtx03_suimen" while the stage is loaded, else null).
qzTexList* Stage03ObjectTextures();
qzTexList* Stage03TestTextures();
qzTexList* Stage03WaterTextures();

// The wind boxes ("WIND" pushes below its top, "WIND2" within its height).
void ObjectWind(Task* task);
void ObjectWind2(Task* task);
void WindExec(Task* task);

// The midpoint of player n and camera n (the player alone without a camera).
void CameraPlayerMidpointN(int n, qzVector* out);
// The sum of three sines of the 16-bit angle `a` at the sway table's rates.
float Stage03Sway(std::uint16_t a);
// A point drawn evenly from the ball of radius r about the origin.
void RandomPointInBall(qzVector* out, float r);
