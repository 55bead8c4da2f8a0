// Game start and the PC frame: the game's entry points for the application
// shell, and the graphics defaults restored after every module.
#pragma once
#include <cstdint>

// 0 at start; set to 1 the first time the frame reports quit and by the front
// end. While it is 1 a mode-machine result of 1 no longer quits.
extern std::int32_t QuitLatch;

// Restores the screen, camera, texture tables, colours, fog and clip range that
// stages and modules may change, and reseeds the random generator.
void GraphicsDefaultsSet();

// The step counters of the stage frame: logic steps to run this frame, steps
// done, and the step wait (1 on the PC, so the frame never waits).
extern std::int32_t LogicStepsThisFrame;
extern std::int32_t LogicStepsDone;
extern std::int32_t LogicStepWait;
// Raised each frame by the logic steps that frame ran.
extern std::uint32_t LogicFrameCounter;
