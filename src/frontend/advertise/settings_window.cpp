// The options over a stage's pause menu (the pause menu's settings window):
// the options screen and its flow run without their task, stepped and drawn
// by the stage flow through SettingsWindowHooks, with the menu background
// behind them. The options are left when the flow reaches its leaving step;
// the save record has been written by then when something changed.
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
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

// The options' rings set the menu camera to place their items; the stage's
// view and projection are put back when the window closes.
struct StageView {
    qzMatrix view;
    qzProjectionState projection;
    qzScreen screen;
    std::int32_t fov;
};
StageView g_stageView;

void StageViewSave() {
    g_stageView = {qzViewMatrix, qzProjection, qzCurrentScreen, qzProjectionFov};
}

void StageViewRestore() {
    qzViewMatrix = g_stageView.view;
    if (qzMatrixStack.base) {
        *qzMatrixStack.base = g_stageView.view;
        qzMatrixStack.top = qzMatrixStack.base;
    }
    qzProjection = g_stageView.projection;
    qzCurrentScreen = g_stageView.screen;
    qzProjectionFov = g_stageView.fov;
    QXVProjMatrixLoad(qzProjection.device);
}

} // namespace

void OptionsOverlayOpen() {
    PauseOptionsOpen = 1;
    InStageOptions = 1;
    MusicKeepFlag = 1;
    StageViewSave();
    g_modeBefore = FrontEndMode;
    FrontEndMode = kOptionsMode;
    OptionsTaskCreate();
    OptionsFlowEnter();
    FrontEndStep = 0;
}

int OptionsOverlayStep() {
    PadsUpdateLight();
    screenEffectFade(nullptr);
    OptionsExec();
    OptionsModeHandler();
    MenuMessageInStageRelease(false);
    return FrontEndStep == kLeaveStep ? 1 : 0;
}

void OptionsOverlayDraw() {
    screenEffectDraw(nullptr);
    OptionsDisplay();
    MenuQueueDisplay();
    if (FrontEndHelpShown) drawMenuHelpText(1, 1, 1, 0xFFFFFFFFu);
}

void OptionsOverlayClose() {
    OptionsFlowClose();
    QXVControllerVibrate(0, 0, 0, 0);
    MenuMessageInStageRelease(true);
    for (int row : {kRowOptions, kRowAdvShareData, kRowScreenEffect}) {
        MenuTable[row].enabled = 0;
        if (MenuTable[row].free) MenuTable[row].free();
    }
    MenuWorkTable[kRowOptions] = nullptr;
    MusicKeepFlag = 0;
    StageViewRestore();
    FrontEndMode = g_modeBefore;
    InStageOptions = 0;
    PauseOptionsOpen = 0;
}
