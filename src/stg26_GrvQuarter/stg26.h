// Stage 26, the villain's quarters: its module (descriptor, load, release and
// the first-frame hook that starts the robot warning and the robots in
// one-player play), its object list, the zone classifier "BgClip" that picks
// the drawn land by the camera's zone, the water levels of its basins, the
// background task "BgExec" (bobbing pieces, beacons, the animated water, the
// ambient hum) and the fog switch "FogExec" for views under water.
#pragma once
#include <cstdint>

struct EntityData;
struct ModuleDescriptor;
struct ObjectList;
struct PlayerWork;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage26Descriptor;
extern const ObjectList Stage26ObjectList;
inline constexpr int kStage26ObjectRows = 94;

void Stage26Prolog();
void Stage26Load();
void Stage26Free();
// The descriptor's per-frame hook: on its first run (one-player play only)
// the robot warning and the two robots; then it turns itself off.
void Stage26FrameHook(Task* task);

// Player 1's footstep sound, both feet.
inline constexpr int kStage26StepSound = 1;

// --- Zones and water ---

// The zone code of a point (y is not used): exactly one bit.
std::uint32_t Stage26ZoneOfPoint(float x, float y, float z);
// The water height under a camera at (x, z); -20000.0 outside the basins.
float Stage26WaterLevelAt(float x, float z);
inline constexpr float kStage26NoWater = -20000.0f;
// The water height under the current screen's camera.
float Stage26WaterLevel();
// The exec of "BgClip": each screen's land-view word takes its camera's zone
// (screen 1 only in two-player play).
void Stage26BgClip(Task* task);

// --- The background ---

// The four bobbing offsets (0.0 to 30.0) and their directions (0 rising,
// 1 falling).
extern float Stage26Bob[4];
extern std::int32_t Stage26BobFalling[4];
// One frame of the bobbing offsets at frame counter t.
void Stage26BobStep(std::uint32_t t);
// Whether player 1 at (x, y, z) is inside a box of the hum's lower band (0)
// or upper band (1), and the hum's volume there.
bool Stage26HumBand(int band, float x, float y, float z, int* volume);
// The beacons' pulse colour at frame counter t.
std::uint32_t Stage26PulseColour(std::uint32_t t);
void Stage26BgExec(Task* task);
void Stage26BgDisplay(Task* task);
void Stage26WaterDisplay(Task* task);
void Stage26FogDisplay(Task* task);

// --- The water debris ---

// The debris task (made by the load when absent, forgotten by its end).
extern Task* Stage26DebrisTask;
// The cloud of stage 18 with this stage's slot; null without player 1.
Task* MizugomiCreate26();

// --- Motions ---

inline constexpr int kStage26MotionRows = 14;
extern StageMotionRow Stage26Motions[kStage26MotionRows + 1];
void Stage26MotionsRegister();
void Stage26PlayersRelease();
// The player layer's standing-motion answer: player 1's dark latch.
int Stage26StandingMotionHook(EntityData* entity, PlayerWork* work);
