// Front-end mode 7, the display rate: the player chooses 60 Hz or 50 Hz, or
// runs the five-second test picture. Entered when the game-mode machine asks
// for the setting before the front end starts; done, it goes back to the
// game-mode machine when it asked, else to the options.
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"

// Steps the TV setting screen through FrontEndStep, one case a call: a step sets requests in
// TvSetting, and the next waits until the screen reports no movement. Choose turns a press into a
// new selection, or closes the screen and names the step that follows. The handler returns 1 only
// when SettingRequest is set as it leaves; otherwise leaving switches to front-end mode 6.
std::uint8_t DisplayRate = 2;

namespace {

constexpr int kTestFrames = 300;
constexpr int kTickFrames = 60;

enum Step : int {
    kStepOpen = 0,
    kStepList = 1,
    kStepInput = 2,
    kStepChoose = 3,
    kStepTestOpen = 4,
    kStepTest = 5,
    kStepTestDone = 6,
    kStepBack = 7,
    kStepChosen = 8,
};

bool Busy() { return TvSetting.header.busy != 0; }

void Close() {
    TvSetting.header.active = 0;
    TvSetting.header.open = 0;
    TvSetting.choice.live = 0;
}

void Choose(std::uint32_t press) {
    TvSettingWork& w = TvSetting;
    // One press acts a call: up before down, confirm, then back. The selection stops at 0 and 2
    // without wrapping, and a press against either end is silent.
    if (press & kMenuUp) {
        if (w.selection > 0) {
            --w.selection;
            SePlay(kSeMenuCursor);
        }
    } else if (press & kMenuDown) {
        if (w.selection < 2) {
            ++w.selection;
            SePlay(kSeMenuCursor);
        }
    } else if (press & kMenuConfirm) {
        Close();
        if (w.selection == 0) {
            SePlay(kSeMenuDecide);
            FrontEndStep = kStepTestOpen;
            return;
        }
        // Selection 1 stores 2 and selection 2 stores 1; kStepOpen uses the same pairing to turn
        // the rate back into a selection.
        DisplayRate = w.selection == 1 ? 2 : 1;
        FrontEndStep = kStepChosen;
    } else if (press & kMenuBack) {
        Close();
        FrontEndStep = kStepBack;
        SePlay(kSeMenuBack);
    }
}

} // namespace

void TvSettingEnter() {
    static const int kRows[] = {kRowOptions, kRowTvSetting};
    MenuRowsSwitch(kRows, 2, nullptr);
    FrontEndStep = 0;
    screenEffectWork.active = 1;
    FrontEndHelpShown = 1;
}

int TvSettingModeHandler() {
    TvSettingWork& w = TvSetting;
    switch (FrontEndStep) {
    case kStepOpen:
        w.header.active = 1;
        w.background.open = 1;
        // The test also returns through this step, so the cursor then stands on the current rate
        // and not on the test.
        w.selection = DisplayRate == 2 ? 1 : 2;
        FrontEndStep = kStepList;
        break;
    case kStepList:
        if (Busy()) break;
        w.choice.open = 1;
        FrontEndStep = kStepInput;
        break;
    case kStepInput:
        if (Busy()) break;
        w.choice.live = 1;
        w.messageShown = 1;
        FrontEndStep = kStepChoose;
        break;
    case kStepChoose:
        Choose(MenuPress[0]);
        break;
    case kStepTestOpen:
        if (Busy()) break;
        w.header.active = 1;
        w.test.open = 1;
        w.countdown = kTestFrames;
        FrontEndStep = kStepTest;
        break;
    case kStepTest:
        // The count stays at 300 until the test picture has faded in.
        if (Busy()) break;
        --w.countdown;
        // The remainder is 59 at 299, 239, 179, 119 and 59, so five ticks sound, one as each
        // second begins.
        if (w.countdown % kTickFrames == kTickFrames - 1) SePlay(kSeMenuBack);
        if (w.countdown <= 0) {
            w.header.active = 0;
            FrontEndStep = kStepTestDone;
        }
        break;
    case kStepTestDone:
        if (Busy()) break;
        FrontEndStep = kStepOpen;
        break;
    case kStepBack:
    case kStepChosen:
        if (Busy()) break;
        if (SettingRequest) return 1;
        OptionsFlowEnter();
        FrontEndMode = 6;
        break;
    default:
        break;
    }
    return 0;
}
