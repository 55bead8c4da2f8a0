// Provisional bodies of the game runtime core, standing in until their Parts
// of the core are built.
#include "src/fade.h"

// --- Screen fades ---

// No fade is ever set yet, so there is nothing to draw.
void ScreenFadeDraw() {}

// --- Game-state words and the module table (read by the file loaders) ---
#include "platform/arena/low_arena.h"
#include "src/game_state.h"
#include "src/module.h"

std::int16_t StageNumber;
std::uint8_t DemoMode;
std::uint8_t TwoPlayerMode;

namespace {
void ModuleStepNothing() {}
} // namespace

// Only the pet world's row exists yet, and its prolog is not built.
const ModuleEntry ModuleTable[] = {{"VOBIMAIN", ModuleStepNothing, ModuleStepNothing}};
const int ModuleTableCount = 1;
const ModuleEntry* CurrentModuleEntry;
void* ModuleFilePointer;
void* ModuleWorkPointer;

unsigned char* ModuleArea() {
    static auto* const area = static_cast<unsigned char*>(platform::LowAllocAligned(kModuleAreaSize, 32));
    return area;
}
