// Stage 36, the fox's walker run through the final base: its module record,
// object list, load and release, the zone word that follows player 1, the
// zone-bound moving land, the hums and the two messages.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage36Descriptor;
extern const ObjectList Stage36ObjectList;
inline constexpr int kStage36ObjectRows = 84;

// The module table's prolog of "stg36": installs the descriptor.
void Stage36Prolog();
void Stage36Load();
void Stage36Free();

// The zone bit of a point of the base (player 1's position).
std::uint32_t Stage36ZoneBits(float x, float y, float z);
// The exec of "BgClip": keeps last frame's view bits, then writes player 1's
// zone into the land view bits.
void Stage36ZoneExec(Task* task);
extern std::uint32_t Stage36PreviousViewBits;

// The first hook frame: the zone land, the message flags, the start voice;
// then the ambience.
void Stage36Hook(Task* task);
// Every frame while time flows: the machinery hum (zones 0x80 and 0x800) or
// the swelling base hum, and the start hum for the first 150 such frames.
void Stage36Ambience(Task* task);
inline constexpr int kStage36StartHumFrames = 150;
inline constexpr int kStage36StartVoice = 1757;
extern int Stage36StartHumCounter;

// The zone land: one moving-land record at (-1991, -1229, -2500), solid only
// in zone 0x200 while time flows. A pool without a free record leaves the
// task waiting: it tries again each frame.
Task* Stage36ZoneLandCreate();
void Stage36ZoneLandExec(Task* task);
inline constexpr std::uint32_t kStage36ZoneLandZone = 0x200;

// The two message flags: [0] message 21 (zone 0x4 to 0x8), [1] message 22
// (zone 0x100 to 0x200).
extern std::uint8_t Stage36MessageShown[2];
inline constexpr int kStage36FirstMessage = 21;
inline constexpr int kStage36SecondMessage = 22;

// The background task "BgExec": the light spot's probe in zones 0x4, 0x10
// and 0x40 (where it is drawn too), and the two messages.
inline constexpr std::uint32_t kStage36SpotZones = 0x54;
void Stage36BgExec(Task* task);
void Stage36BgDisplay(Task* task);
void Stage36BgDestroy(Task* task);
