// The lamp "RLIGHT" and fan "FUN" of the highway and of the city streets:
// one family, with a row of differences per stage.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

struct RhLampStage {
    qzTexList* textures;
    const char* lamp; // the lamp's model in the data library
    const char* fan;  // the fan's object (base, its child the blade)
    int fanSound;
    int fanPriority;
    int fanFrames;    // the hum is kept playing this long, refreshed each frame
    // The lamp's and the fan's own texture lists, made current while the
    // streets' load has them bound (null, or not bound: textures, which the
    // lamp's glow always draws with).
    const char* lampTexList = nullptr;
    const char* fanTexList = nullptr;
};
void RhLampStart(Task* task);
void RhFanStart(Task* task);
void RhLampDraw(Task* task, const RhLampStage& s);
void RhLampGlowDraw(Task* task, const RhLampStage& s);
void RhFanFrame(Task* task, const RhLampStage& s);
void RhFanDraw(Task* task, const RhLampStage& s);

// The lamps' glow phase and the fan's blade advance by this a frame.
inline constexpr std::uint16_t kRhSpinStep = 384;
// Advances an animation count by one step, unless the game is frozen.
void RhAnimationStep(std::uint16_t* count);
// The lamp's glow: white at the top of the pulse, faint at the bottom.
std::uint32_t RhLampGlowColour(std::uint16_t phase);

// The lamp's frame, which RhLampStart gives every lamp.
void RhRlightExec(Task* task);
