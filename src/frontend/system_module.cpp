// The common start of the system modules' loads.
#include "src/frontend/system_module.h"

#include "port/console_pad.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/stage/stage_frame.h"

// Resets the frame and task state at a module's start, prepares the menu music's fade-in, and runs
// a module's frame as pads, tasks, then drawing.
void SystemModuleStart() {
    LogicStepsThisFrame = 1;
    LogicStepsDone = 0;
    TaskListsReset();
    AdxTaskCreate();
}

void MenuMusicFadeInSetUp(int startVolume) {
    if (!AdxWork) return;
    if (MusicEnabled) MusicSetVolume(startVolume);
    AdxWork->request = kBgmFadingIn;
    AdxWork->targetVolume = SoundMono == 1 ? -55 : 0;
    if ((AdxWork->state == kBgmStartPending || AdxWork->state == kBgmPlaying) && MusicEnabled)
        MusicSetVolume(AdxWork->targetVolume);
}

void SystemModuleRunFrame(std::uint8_t* phase) {
    PadsUpdate();
    TaskRunAll();
    if (TimingMode == 2) {
        // In this timing `phase` runs 1, 2, 3, 4, then 5 becomes 0, so five drawn frames carry six
        // task passes; the extra pass comes at 2, before the drawing.
        if (++*phase == 2) {
            qzPadReadAll();
            PadsUpdate();
            TaskRunAll();
        }
        if (*phase >= 5) *phase = 0;
    }
    FrameDisplay();
}
