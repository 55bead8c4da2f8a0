// Stage 18, the lagoon: its module (descriptor, load, release and the
// per-frame hook that starts the far background), its object list, the
// stage-wide tasks ("BgClip", "BgExec", "Bg2Exec") and the region and
// water-level system that chooses which land, water surfaces and fog the
// current view gets. The region of a camera is one of seven single-bit
// codes that are also land view-mask bits.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage18Descriptor;
extern const ObjectList Stage18ObjectList;
inline constexpr int kStage18ObjectRows = 98;

void Stage18Prolog();
void Stage18Load();
void Stage18Free();
// The descriptor's per-frame hook: creates "Bg2Exec" once, then hands over to
// the default fog starter.
void Stage18StartBackground(Task* task);

// --- Regions and water levels ---

inline constexpr std::uint32_t kStage18RegionBeach = 0x2;
inline constexpr std::uint32_t kStage18RegionPier = 0x400;
inline constexpr std::uint32_t kStage18RegionWest = 0x800;
inline constexpr std::uint32_t kStage18RegionEast = 0x1000;
inline constexpr std::uint32_t kStage18RegionShore = 0x100000;
inline constexpr std::uint32_t kStage18RegionLagoon = 0x200000;
inline constexpr std::uint32_t kStage18RegionPool = 0x400000;

// The region of a position (the first rule that holds gives the code).
std::uint32_t Stage18RegionAt(float x, float y, float z);
// The region of camera `camera` (0 when the camera does not exist).
std::uint32_t Stage18RegionOfCamera(int camera);
// The water height of a region; 0.0 for a code outside the seven.
float Stage18RegionWaterLevel(std::uint32_t region);
float Stage18WaterLevel(int camera);
// Writes the camera's region into camera 0's view mask (index 0), camera
// 1's (index 1) or `mask` (any other index; nothing when null).
void Stage18ViewMaskUpdate(int camera, std::uint32_t* mask);
// The exec of "BgClip": camera 0's view mask follows its region each frame.
void Stage18ViewMaskExec(Task* task);

// Draws a chunk model at the current matrix, uniformly scaled.
void ChunkModelDrawScaled(void* model, float scale);

// The player motions the stage's objects set (riding the turtle among them).
inline constexpr int kStage18MotionRows = 10;
extern StageMotionRow Stage18Motions[kStage18MotionRows + 1];
void Stage18MotionsRegister();
void Stage18MotionsRelease();

// The pool box of player 1 that hides the debris under water.
bool Stage18InPoolBox(float x, float y, float z);
// The box in which the ambient sound is the surf cue instead of the wind.
bool Stage18InSurfBox(float x, float z);

// Task execs and displays.
void Stage18AmbienceExec(Task* task);
void Stage18WaterDisplay(Task* task);
void Stage18Bg2Display(Task* task);
