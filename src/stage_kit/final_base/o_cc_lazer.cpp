// The final base's laser barrier.
#include "src/stage_kit/final_base/o_cc_lazer.h"

#include "graphics/draw/qz_render_state.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/set.h"

namespace {

// Hooks the shared laser barrier code up with this base's style and splits its drawing into two
// passes. Setup stores a zeroed work block and hands over the callbacks; the display and the
// sorted display then call the same draw with opposite switches.
constexpr const char* kFile = "o_cc_lazer";
constexpr int kWorkBytes = 64;

// The texture list goes in by address, so the style follows whatever the pointer holds when it is
// read.
const LazerStyle kFinalBaseLazer = {&CcObjectTextures, "draw_cc_lazer", 125, true, true};

void LazerExec(Task* task) { LazerStep(task, kFinalBaseLazer); }
void LazerDisplay(Task* task) { LazerDraw(task, kFinalBaseLazer, true, false); }
// The beams with the glow's blend word; afterwards the state is put back as
// the base's additive draws leave it.
void LazerBeamDisplay(Task* task) {
    const AdditiveDrawState saved{qzControlFlags, {RenderStateWords[1], RenderStateWords[2]}};
    RenderStateWords[0] = 0x900u;
    LazerDraw(task, kFinalBaseLazer, false, true);
    AdditiveDrawEnd(saved);
}

} // namespace

void LazerInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    void* work = MemCallocTagged(1, kWorkBytes, kFile, 129);
    if (!work) return;
    // Stored before the setup call, which gets only the task and the callbacks.
    task->work2 = work;
    LazerSetup(task, LazerExec, LazerDisplay, LazerFree);
    task->displaySorted = LazerBeamDisplay;
}

void LazerFree(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 235);
    task->work2 = nullptr;
}
