// The ending module. The load starts the music task, sets the staff roll up
// for the story and starts it with the story's theme; the hook runs the tasks
// and answers done once the roll has ended, moving the story script on.
#include "src/frontend/ending.h"

#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/frontend/staff_roll.h"
#include "src/frontend/system_module.h"
#include "src/save/card.h"
#include "src/stage/story.h"

ModuleDescriptor EndingDescriptor = {
    {'E', 'N', 'D', 'I', 'N', 'G', ' ', ' '}, kModuleKindEnding, EndingLoad, EndingFree, {EndingHook}};

std::uint8_t EndingFramePhase;

namespace {

constexpr int kExtraPassEvery = 5;

int StoryRollType() { return StoryKind == 1 ? kStaffRollFirst : kStaffRollSecond; }

} // namespace

void EndingProlog() { ModuleDescriptorSet(&EndingDescriptor); }

const char* EndingTheme(int story) { return story == 1 ? kEndingThemeFirst : kEndingThemeSecond; }

void EndingLoad() {
    SystemModuleStart();
    EndingFramePhase = 0;
    CardFlag = 0;
    StaffRollSetup(StoryRollType());
    starffRollExec();
    BgmPlayNow(EndingTheme(StoryKind));
}

void EndingFree() {
    SeStopAll();
    VoiceStopAll();
    AdxTaskEnd();
    SoundPaused = 0;
    CardFlag = 1;
    StaffRollFree();
    TaskDeleteAll();
}

int EndingHook() {
    FadeColour = 0;
    CardFlag = 0;
    PadsUpdate();
    TaskRunAll();
    if (TimingMode == 2 && ++EndingFramePhase >= kExtraPassEvery) {
        EndingFramePhase = 0;
        TaskRunAll();
    }
    FrameDisplay();
    if (!StaffRollRunning) {
        ++StoryStep;
        StoryAdvance = 1;
        return 1;
    }
    return SoftResetCheck() ? -2 : 0;
}
