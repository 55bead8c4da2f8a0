// Player motion control: one motion record per character plays the rows of
// the character's motion table, switching and blending between them and
// chaining a once-played row to its successor.
#pragma once
#include <cstdint>

struct PlayerMotionRecord;
struct PlayerMotionEntry;

// Record flags.
inline constexpr std::uint16_t kMotionFlagEnd = 0x1;     // end reached (or held)
inline constexpr std::uint16_t kMotionFlagNearEnd = 0x2; // the next frame reaches the end
inline constexpr std::uint16_t kMotionFlagNoBlend = 0x4; // set by a caller: switch at once

// Record modes besides the play modes 3-13 of the entries.
inline constexpr std::int16_t kMotionModeInit = 0;
inline constexpr std::int16_t kMotionModeSwitch = 1;
inline constexpr std::int16_t kMotionModeBlend = 2;
inline constexpr std::int16_t kMotionModeRelease = 15;

// Nodes a blend pose holds; longer skeletons blend only their first nodes.
inline constexpr int kBlendPoseNodes = 111;

void PlayerMotionControl(PlayerMotionRecord* record);
void PlayerMotionResetFrame(PlayerMotionRecord* record);
void PlayerMotionEndBlend(PlayerMotionRecord* record);
// 1 when the current pose was captured for blending into the requested
// entry; 0 when there is nothing to blend from (no pose storage).
int PlayerMotionCapture(PlayerMotionRecord* record);
void PlayerMotionFreeBlend(PlayerMotionRecord* record);

// The frame count of a row's motion (0 when its motion is not loaded).
float PlayerMotionFrames(const PlayerMotionEntry* entry);

// The walking flag of a record's motion word: set while the current row is a
// walking motion, a loop paced by the character's speed (play mode 10 or 11),
// also while a blend runs into such a row.
inline constexpr std::uint32_t kMotionWalking = 0x800;
std::uint32_t PlayerMotionStyle(const PlayerMotionRecord* record);
