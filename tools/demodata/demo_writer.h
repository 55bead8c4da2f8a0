// Demo input files ("demo%02d%s.bin"): one 44-byte pad frame of both players
// per logic step, high byte first; the four single bytes at 24 to 27 as they are.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

struct DemoFrame {
    std::uint32_t held[2] = {};
    std::uint32_t pressed[2] = {};
    std::int16_t stickX[2] = {};
    std::int16_t stickY[2] = {};
    std::uint8_t stickPushed[2] = {};
    std::uint8_t padding[2] = {};
    std::int32_t angle1 = 0;
    float magnitude1 = 0.0f;
    std::int32_t angle2 = 0;
    float magnitude2 = 0.0f;
};

inline constexpr std::size_t kDemoFrameBytes = 44;

// The file of `frames`, in order.
Bytes DemoInputFile(const std::vector<DemoFrame>& frames);

// The demo stage's run, as player 1 plays it: a wait through the start, a run
// along the course, a jump from the ramp's top over the gap onto the ledge,
// a stop short of the end wall, and Start on the last frame, which ends the
// demo.
// The console pad's A (jump) and Start bits as demo files hold them.
inline constexpr std::uint32_t kDemoPadA = 0x4;
inline constexpr std::uint32_t kDemoPadStart = 0x8;
inline constexpr int kDemoStageFrames = 600;
inline constexpr int kDemoStageJumpFrame = 228;
inline constexpr int kDemoStageStopFrame = 420;
std::vector<DemoFrame> DemoStageRun();
// "demo%02d.bin" of the demo stage under gd_PC.
bool WriteDemoStageInput(const std::string& gdRoot, int stage);

} // namespace demodata
