// The options over a stage's pause menu (the pause menu's settings window):
// the options screen and its flow run without their task, stepped and drawn
// by the stage flow through SettingsWindowHooks, with the menu background
// behind them. The options are left when the flow reaches its leaving step;
// the save record has been written by then when something changed.
#include "port/controller.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"
#include "src/stage/pause_menu.h"

#include <initializer_list>

namespace {

constexpr int kLeaveStep = 18;
constexpr int kOptionsMode = 6;
std::int32_t g_modeBefore;

void Open() {
    PauseOptionsOpen = 1;
    InStageOptions = 1;
    MusicKeepFlag = 1;
    g_modeBefore = FrontEndMode;
    FrontEndMode = kOptionsMode;
    OptionsTaskCreate();
    OptionsFlowEnter();
    FrontEndStep = 0;
}

int Step() {
    PadsUpdateLight();
    screenEffectFade(nullptr);
    OptionsExec();
    OptionsModeHandler();
    MenuMessageInStageRelease(false);
    return FrontEndStep == kLeaveStep ? 1 : 0;
}

void Draw() {
    screenEffectDraw(nullptr);
    OptionsDisplay();
    MenuQueueDisplay();
    if (FrontEndHelpShown) drawMenuHelpText(1, 1, 1, 0xFFFFFFFFu);
}

void Close() {
    OptionsFlowClose();
    QXVControllerVibrate(0, 0, 0, 0);
    MenuMessageInStageRelease(true);
    for (int row : {kRowOptions, kRowAdvShareData, kRowScreenEffect}) {
        MenuTable[row].enabled = 0;
        if (MenuTable[row].free) MenuTable[row].free();
    }
    MenuWorkTable[kRowOptions] = nullptr;
    MusicKeepFlag = 0;
    FrontEndMode = g_modeBefore;
    InStageOptions = 0;
    PauseOptionsOpen = 0;
}

// The stage flow may not include the front end: it reaches the options
// through its hooks, set here wherever the options are linked.
const bool g_settingsHooksSet = [] {
    SettingsWindowHooks = {Open, Step, Draw, Close};
    return true;
}();

} // namespace
