// Demo input: recorded pad frames of both players, one per logic step, kept in
// the last part of the module area. Demo files hold them high byte first; in
// memory they are in the machine's order.
#pragma once
#include <cstddef>
#include <cstdint>

// One logic step of both players' pads (44 bytes, the two players side by side).
struct DemoPadFrame {
    std::uint32_t held[2];
    std::uint32_t pressed[2];
    std::int16_t stickX[2];
    std::int16_t stickY[2];
    std::uint8_t stickPushed[2];
    std::uint8_t pad[2];  // bytes 24 to 27 are single bytes: never byte-swapped
    std::int32_t angle1;  // stick angle of player 1
    float magnitude1;     // stick magnitude of player 1
    std::int32_t angle2;
    float magnitude2;
};
static_assert(sizeof(DemoPadFrame) == 44);

// The demo area: the last 917,504 bytes of the module area, room for 20,852 frames.
inline constexpr std::size_t kDemoAreaSize = 917504;
inline constexpr std::uint32_t kDemoFrameCount = 20852;

// The first frame of the demo area; null only when the arena is exhausted.
DemoPadFrame* DemoFrames();
// The frame that playback feeds to the pads at logic step `index` (the stage
// frame counter); null once playback has run past the last frame.
const DemoPadFrame* DemoPlaybackFrame(std::uint32_t index);
// The frame that recording fills at step `index`; null past the last frame
// (recording stops there).
DemoPadFrame* DemoRecordFrame(std::uint32_t index);
// True when playback has used every frame of the area at step `index`.
bool DemoPlaybackOver(std::uint32_t index);
// True while a recorded demo plays back (DemoMode 1, or 3 before the stage
// loads). Nothing of such a play is the player's: it is neither counted,
// ranked nor saved.
bool DemoPlayback();

// Reads the demo input of a stage into the demo area: "demo%02d%s.bin" (suffix
// "_2p" when twoPlayer), else the PRS file "demo%02d%s.prs", then converts every
// frame to the machine's order. Frames beyond the file's end are cleared (no
// input). 0, or -1 when neither file can be read (the area is then cleared).
int DemoFramesLoad(int stage, int twoPlayer);
// True when DemoFramesLoad would find a file for the stage (nothing is read).
bool DemoFramesPresent(int stage, int twoPlayer);
// Converts every frame of the area from high-byte-first order in place, each
// field once per conversion scope; bytes 24 to 27 are left as they are.
void DemoFramesConvert();

// Writes the recorded frames (the stage frame counter + 1, at most the whole
// area) high byte first to `path`, a game path under the resource folder, so
// that the file plays back as recorded. 0, or -1 when the file cannot be
// written (nothing is written then).
int DemoRecordWrite(const char* path);
