// The ending module "ENDING": the staff roll of the story just finished, with
// its pictures and the story's theme. When the roll has ended the module
// answers done and the story script goes on with its next step.
#pragma once
#include <cstdint>

struct ModuleDescriptor;

// The module table row's prolog: installs the descriptor "ENDING  ".
void EndingProlog();
extern ModuleDescriptor EndingDescriptor;

void EndingLoad();
void EndingFree();
// 0 stay, 1 done, -2 abort after a soft reset.
int EndingHook();

// The story's theme: the first story's (story byte 1) or the second's.
const char* EndingTheme(int story);
inline constexpr const char* kEndingThemeFirst = "t1_vexon.adx";
inline constexpr const char* kEndingThemeSecond = "t1_umbri.adx";

// The hook's count of frames toward the extra task pass of the six-in-five
// timing (every fifth frame).
extern std::uint8_t EndingFramePhase;
