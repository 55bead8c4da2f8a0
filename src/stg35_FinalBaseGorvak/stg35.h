// Stage 35, the villain's walker run through the final base: its module
// record, object list, load and release, the zone word that follows player
// 1, the seven wall frames, the base's hum and the start message.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage35Descriptor;
extern const ObjectList Stage35ObjectList;
inline constexpr int kStage35ObjectRows = 82;

// The module table's prolog of "stg35": installs the descriptor.
void Stage35Prolog();
void Stage35Load();
void Stage35Free();

// The zone bit of a point of the base (player 1's position).
std::uint32_t Stage35ZoneBits(float x, float y, float z);
// The exec of "BgClip": keeps last frame's view bits, then writes player 1's
// zone into the land view bits.
void Stage35ZoneExec(Task* task);
// Last frame's view bits.
extern std::uint32_t Stage35PreviousViewBits;

// The first hook frame: the wall frames, the message flags, the start
// message when player 1 starts in zone 0x2; then the ambience.
void Stage35Hook(Task* task);
// Every frame while time flows: the hum, swelling once every 480 frames.
void Stage35Ambience(Task* task);
// The hum's volume at game frame `frame`: int(10 + 20 sin(frame turns / 480)).
int Stage35HumVolume(std::uint32_t frame);

inline constexpr int kStage35WallFrames = 7;
inline constexpr int kStage35StartMessage = 21;
inline constexpr int kStage35EndMessage = 22;
inline constexpr std::uint32_t kStage35StartZone = 0x2;
// The two message flags: [0] the start message, [1] message 22.
extern std::uint8_t Stage35MessageShown[2];
// The wall frames made at the first hook frame (null where one could not be
// made with its entity data and collision).
extern Task* Stage35WallFrameTasks[kStage35WallFrames];
// The exec of a wall frame: enters its collision each frame.
void Stage35WallFrameExec(Task* task);

// The background task "BgExec": the light spot's probe in zones 0x2, 0x100
// and 0x400; message 22 once, on the step from zone 0x40000 to 0x80000.
inline constexpr std::uint32_t kStage35SpotProbeZones = 0x502;
void Stage35BgExec(Task* task);
void Stage35BgDisplay(Task* task);
void Stage35BgDestroy(Task* task);
