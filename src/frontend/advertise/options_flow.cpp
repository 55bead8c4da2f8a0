// Front-end mode 6, the options: turns the options screen's item ring, opens
// each setting's panel, changes the setting and, on leaving, writes the save
// record when something changed. The same entry, close and handler serve the
// options over a stage's pause menu (PauseOptionsOpen set), where the record
// reset, the save data, the language and the menu character are not offered
// and the music is left alone.
#include "port/app_shell.h"
#include "port/controller.h"
#include "port/input_way.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/sound_system.h"
#include "src/core/adx_task.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/vibration.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/mcwarnlib/mcwarn_panel.h"
#include "src/frontend/screen_effect.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"

#include <cstring>

// Runs the options as a state machine over FrontEndStep: OptionsFlowEnter resets it and
// OptionsModeHandler carries out one step per call. A setting goes through an opening step, which
// waits for the slide and stores the old value, and then a panel step, which edits the live
// setting; both back and confirm return to the step that shows the ring. Confirming also sets the
// changed mark, which Leave uses to decide on saving and LeaveStep to decide on waiting. Most
// steps hold while the screen reports busy, so presses during a slide have no effect there.
OptionsFlowState OptionsFlow;
// The theme in force when the menu character panel opened; back restores it, and confirming the
// same theme counts as no change.
std::uint8_t MenuThemeRemembered;
std::uint8_t MenuThemeUnlock[4];

namespace {

constexpr const char* kOptionsMusic = "advsng_3.adx";
constexpr int kVibrationTestFrames = 10;
// Full turns that one machine must count before the theme unlocks: 20 turns of four pushes, 80
// pushes in one direction.
constexpr int kGestureSequences = 20;
constexpr int kStickReach = 120;
constexpr int kSeUnlock = 0x8002;
constexpr float kPanelDescription[3] = {0.0f, 400.0f, -12.0f};

enum Step : int {
    kStepOpen = 0,
    kStepRingShow = 1,
    kStepRingBright = 2,
    kStepItems = 3,
    kStepSoundOpen = 4,
    kStepSound = 5,
    kStepVibrationOpen = 6,
    kStepVibration = 7,
    kStepVoiceOpen = 10,
    kStepVoice = 11,
    kStepMenuOpen = 12,
    kStepMenu = 13,
    kStepLeave = 18,
    kStepRecordOpen = 21,
    kStepRecord = 22,
    kStepBackground = 23,
};

bool InStage() { return PauseOptionsOpen != 0; }
bool Busy() { return Options.header.busy != 0; }

// The menu press bits: with `both`, in two-player play port 1 counts too.
std::uint32_t Press(bool both) {
    std::uint32_t press = MenuPress[0];
    if (both && TwoPlayerMode) press |= MenuPress[1];
    return press;
}

// The message is a one-shot draw, so a panel step calls this in each frame that the text should
// stay visible.
void Describe(int message, float scale = 1.0f) { MenuMessageDrawOnce(message, kPanelDescription, scale); }

// Leaves the ring dim or hidden; the caller sets kStepRingShow, and that step and the next bring
// the ring and title back.
void PanelClose(OptionsPanel& p) {
    p.shown = 0;
    p.bright = 0;
}

// A panel opens over the ring: the ring and the title step back.
void PanelOpen(OptionsPanel& p) {
    Options.ring.bright = 0;
    p.shown = 1;
    Options.title.bright = 0;
    SePlay(kSeMenuDecide);
}

// Leave calls this after SoundApplyOutputMode, so the new task and the music start under the new
// output mode.
void MusicRestart() {
    AdxTaskEnd();
    AdxTaskCreate();
    BgmChange(kOptionsMusic);
}

// Two machines watch player 1's stick, each for its own turn of four
// pushes: a clockwise and a counter-clockwise one, both starting upward.
bool StickHolds(int machine, int state) {
    const int x = GamePads[0].stickX;
    const int y = GamePads[0].stickY; // positive down
    static const int kTurns[2][4] = {{0, 1, 2, 3}, {0, 3, 2, 1}}; // up, right, down, left
    // Tells whether the stick now points where this machine's next push should go: machine 1 in
    // state 1 looks up direction 3 and so needs x below -120.
    switch (kTurns[machine][state]) {
    case 0: return y < -kStickReach;
    case 1: return x > kStickReach;
    case 2: return y > kStickReach;
    default: return x < -kStickReach;
    }
}

// Both machines watch the same stick, and each advances by at most one push per call. A wrong push
// or a pause does not reset a machine, which simply waits for its next direction. The counts last
// until OptionsFlowEnter clears them.
void GestureCheck() {
    if (MenuThemeUnlock[2]) return;
    for (int machine = 0; machine < 2; ++machine) {
        std::int32_t& state = OptionsFlow.gestureState[machine];
        if (!StickHolds(machine, state)) continue;
        if (++state < 4) continue;
        state = 0;
        if (++OptionsFlow.gestureCount[machine] < kGestureSequences) continue;
        MenuThemeUnlock[2] = 1;
        SePlay(kSeUnlock);
        // Refreshes the list at once, so the new entry is available without leaving the options.
        OptionsMenuCharaAvailability();
        return;
    }
}

// Ends the test rumble that was started over a stage. From a counter of 1 and a limit of 10, nine
// calls let it run and the tenth stops the motor; the counter is then set back to 1 for the next
// test.
void VibrationTestStep() {
    if (!OptionsFlow.vibrationArmed) return;
    if (++OptionsFlow.vibrationCounter <= OptionsFlow.vibrationLimit) return;
    QXVControllerVibrate(0, 0, 0, 0);
    OptionsFlow.vibrationArmed = 0;
    OptionsFlow.vibrationLimit = 0;
    OptionsFlow.vibrationCounter = 1;
}

void MoveCursor(int direction) {
    int cursor = Options.cursor + direction;
    if (InStage()) {
        // The test looks at the item the move would land on: going right, Language is passed over
        // to Vibration, and going left, Save Data is passed over to Sound Output.
        if (direction > 0 && cursor == kOptionsLanguage) cursor = kOptionsVibration;
        if (direction < 0 && cursor == kOptionsSaveData) cursor = kOptionsSoundOutput;
    }
    // The ring is closed: a step past the last item goes to 0, and a step below 0 goes to the last
    // item.
    if (cursor > kOptionsMenuCharacter) cursor = 0;
    if (cursor < 0) cursor = kOptionsMenuCharacter;
    Options.cursor = static_cast<std::int8_t>(cursor);
    SePlay(kSeMenuCursor);
}

// Starts the way out: the screen closes first, then a changed setting is saved here once, while
// LeaveStep waits for the slide in later frames. Without a change it returns early, leaving
// record, output mode and music untouched.
void Leave() {
    OptionsFlowClose();
    screenEffectWork.active = 0;
    SePlay(kSeMenuBack);
    FrontEndStep = kStepLeave;
    OptionsFlow.written = 0;
    if (!OptionsFlow.changed) return;
    CardWarningKind = 0;
    // With no slot in use there is nothing to write. Clearing the mark also spares LeaveStep its
    // saving wait, but the output mode is still applied below.
    if (SaveSlot < 0) {
        OptionsFlow.changed = 0;
    } else if (SaveRecordUpdate()) {
        OptionsFlow.written = 1;
    } else {
        // After a failed write the slot becomes negative, so later leaves take the branch without
        // a slot instead of trying to write again. The changed mark stays set, so LeaveStep still
        // waits but shows no indicator.
        SaveSlot = -2;
        CardWarningKind = 8;
        CardStatus = 0xFE;
        DisplayMCWarnMultiExecutor();
    }
    SoundApplyOutputMode();
    if (!InStage()) MusicRestart();
}

void ItemConfirm() {
    switch (Options.cursor) {
    case kOptionsRecordReset:
        if (InStage()) return;
        // Starts on 1, the choice that keeps the records; the player has to move to 0 before
        // confirming erases anything.
        Options.recordChoice = 1;
        PanelOpen(Options.record);
        FrontEndStep = kStepRecordOpen;
        return;
    case kOptionsSaveData:
        if (InStage()) return;
        Options.ring.shown = 0;
        Options.title.bright = 0;
        SePlay(kSeMenuDecide);
        SaveDataEnter();
        FrontEndMode = 24;
        return;
    case kOptionsVibration:
        // Vibration is refused when player 1's input way is 0, before any panel opens.
        if (InputWay[0] == 0) {
            SePlay(kSeMenuRefused);
            return;
        }
        PanelOpen(Options.vibration);
        FrontEndStep = kStepVibrationOpen;
        return;
    case kOptionsSoundOutput:
        PanelOpen(Options.sound);
        FrontEndStep = kStepSoundOpen;
        return;
    case kOptionsLanguage:
        if (InStage()) {
            SePlay(kSeMenuDecide);
            return;
        }
        // The panel works on a copy of the text language, which reaches TextLanguage only on
        // confirm, so back needs no restoring of it.
        Options.textLanguageChoice = TextLanguage;
        PanelOpen(Options.voice);
        FrontEndStep = kStepVoiceOpen;
        return;
    // The menu character hides the ring completely and keeps the title bright, unlike the panels
    // that PanelOpen lays over a dimmed ring.
    default:
        if (InStage()) {
            SePlay(kSeMenuRefused);
            return;
        }
        FrontEndStep = kStepMenuOpen;
        Options.ring.shown = 0;
        Options.ring.bright = 0;
        Options.menu.shown = 1;
        Options.title.bright = 1;
        SePlay(kSeMenuDecide);
        RowTableLookup(22);
        return;
    }
}

void ItemSelection() {
    if (Busy()) return;
    // Over a stage the motor is stopped in each frame that the ring takes input, which also cuts
    // short a test rumble still running after its panel closed.
    if (InStage()) QXVControllerVibrate(0, 0, 0, 0);
    const std::uint32_t press = Press(true);
    // One press is handled per frame, in the order right, left, back, confirm, so a move wins over
    // a confirm pressed in the same frame.
    if (press & kMenuRight) MoveCursor(1);
    else if (press & kMenuLeft) MoveCursor(-1);
    else if (press & kMenuBack) Leave();
    else if (press & kMenuConfirm) ItemConfirm();
}

// A two-choice panel: back restores the value it had when it opened, confirm
// keeps the value and marks the change; `step` moves the value.
template <typename Apply>
void TwoChoicePanel(OptionsPanel& panel, std::uint8_t& value, std::uint32_t press, int downTo, Apply confirmed) {
    // downTo is the value that Down selects, and Up selects the other one. The sound panel passes
    // 1, so Down turns 0 into 1; vibration passes 0, so Down turns 1 into 0. Since value is edited
    // in place, savedValue must have been stored before the first press arrives, or back would
    // write an old number.
    if (press & kMenuBack) {
        PanelClose(panel);
        FrontEndStep = kStepRingShow;
        value = static_cast<std::uint8_t>(OptionsFlow.savedValue);
    } else if (press & kMenuConfirm) {
        PanelClose(panel);
        FrontEndStep = kStepRingShow;
        OptionsFlow.changed = 1;
        confirmed();
    } else if ((press & kMenuDown) && value == 1 - downTo) {
        value = static_cast<std::uint8_t>(downTo);
        SePlay(kSeMenuCursor);
    } else if ((press & kMenuUp) && value == downTo) {
        value = static_cast<std::uint8_t>(1 - downTo);
        SePlay(kSeMenuCursor);
    }
}

// menuPosition is a rank among the available entries, not an entry number, so OptionsMenuCharaNth
// translates it. With five entries, left from 0 wraps to 4. MenuTheme changes at once, before the
// player confirms.
void MenuStep(int direction) {
    const int count = Options.menuCount;
    if (count < 2) return;
    int position = Options.menuPosition + direction;
    if (position < 0) position = count - 1;
    if (position > count - 1) position = 0;
    Options.menuPosition = position;
    MenuTheme = static_cast<std::uint8_t>(OptionsMenuCharaNth());
}

void MenuPanel() {
    if (Busy()) return;
    const std::uint32_t press = Press(false);
    if (press & kMenuBack) {
        PanelClose(Options.menu);
        MenuTheme = MenuThemeRemembered;
        FrontEndStep = kStepRingShow;
    } else if (press & kMenuConfirm) {
        const int entry = OptionsMenuCharaNth();
        PanelClose(Options.menu);
        FrontEndStep = kStepRingShow;
        // The same theme again needs no save and no new background. A different one turns the
        // screen effect off here, and kStepBackground reloads it once the effect is no longer
        // busy.
        if (entry == MenuThemeRemembered) return;
        screenEffectWork.active = 0;
        OptionsFlow.changed = 1;
        MenuTheme = static_cast<std::uint8_t>(entry);
        FrontEndStep = kStepBackground;
    } else if (press & kMenuLeft) {
        MenuStep(-1);
    } else if (press & kMenuRight) {
        MenuStep(1);
    }
}

// Finishes in three stages over several frames: the slide out, the saving wait if something
// changed, and the return to the main menu.
void LeaveStep() {
    if (Busy()) {
        // The wait is armed while the slide is running, and its count is held at 0 so that it
        // begins when the slide ends.
        if (OptionsFlow.changed) {
            OptionsFlow.waitFrames = 0;
            OptionsFlow.waitArmed = 1;
        }
        return;
    }
    if (OptionsFlow.waitArmed && OptionsFlow.waitFrames < kOptionsSaveWaitFrames) {
        // The record was written once on leaving; the wait only shows that.
        if (OptionsFlow.waitFrames == 0) {
            BgmStop();
            if (OptionsFlow.written) CardIndicatorShow(1);
        } else if (OptionsFlow.written) {
            CardIndicatorDraw();
        }
        ++OptionsFlow.waitFrames;
        return;
    }
    // Takes the indicator down if the record was written and the card status is still 1; another
    // status, such as that of a failed write, is left alone.
    if (OptionsFlow.waitArmed && OptionsFlow.written && CardStatus == 1) {
        CardStatus = 0;
        CardIndicatorShowing = 0;
    }
    OptionsFlow.waitArmed = 0;
    OptionsFlow.changed = 0;
    SettingRequest = 0;
    FrontEndStart();
    MainMenuReopen(3);
    FrontEndMode = 1;
    FrontEndNoFadeIn = 0;
}

// The stage flow may not include the front end: its settings window reaches
// the options through its hooks, set wherever the options are linked.
const bool g_settingsHooksSet = [] {
    SettingsWindowHooks = {OptionsOverlayOpen, OptionsOverlayStep, OptionsOverlayDraw, OptionsOverlayClose};
    return true;
}();

} // namespace

void OptionsMenuCharaAvailability() {
    // Entries 0 to 3 are available from the start. Unlock flags 0, 1, 2 and 3 govern entries 7, 4,
    // 5 and 6 in that order, so the stick gesture's flag 2 opens entry 5.
    for (std::int32_t& a : Options.menuAvailable) a = 1;
    if (!MenuThemeUnlock[0]) Options.menuAvailable[7] = 0;
    if (!MenuThemeUnlock[1]) Options.menuAvailable[4] = 0;
    if (!MenuThemeUnlock[2]) Options.menuAvailable[5] = 0;
    if (!MenuThemeUnlock[3]) Options.menuAvailable[6] = 0;
}

// Counts through the available entries until the count equals menuPosition: with 0 to 3 and 5
// available, position 4 gives entry 5. A position beyond the available entries gives 0.
int OptionsMenuCharaNth() {
    int rank = 0;
    for (int entry = 0; entry < kOptionsMenuEntries; ++entry) {
        if (!Options.menuAvailable[entry]) continue;
        if (rank == Options.menuPosition) return entry;
        ++rank;
    }
    return 0;
}

// The save-data flow hands back to step 1 with the item ring shown.
void OptionsFileReturnSet() {
    Options.header.active = 1;
    Options.title.shown = 1;
    Options.ring.shown = 1;
}

// After a load, create or delete the front end's work was reset: the options
// screen stands again for the return.
void OptionsFileReopen() {
    Options.header.active = 1;
    Options.title.shown = 1;
}

void OptionsFlowEnter() {
    if (!InStage()) {
        if (BgmGetStatus() != 0) BgmStop();
        VoiceStopAll();
        AdxTaskEnd();
    }
    // Over a stage only the options screen runs: the title and the file
    // select have nothing to show there.
    static const int kRows[] = {kRowAlphaTitle, kRowOptions, kRowFileSelect};
    static const int kStageRows[] = {kRowOptions};
    if (InStage()) MenuRowsSwitch(kStageRows, 1, nullptr);
    else MenuRowsSwitch(kRows, 3, nullptr);
    FrontEndStep = 0;
    if (!InStage()) BgmChange(kOptionsMusic);
    Options.languageMarker = TextLanguage > 0 ? 1 : 0;
    Options.textLanguageChoice = TextLanguage > 0 ? 1 : 0;
    OptionsFlow.changed = 0;
    // Turns counted in an earlier visit do not carry over; the whole gesture must be made within
    // one stay in the options.
    for (int i = 0; i < 2; ++i) {
        OptionsFlow.gestureState[i] = 0;
        OptionsFlow.gestureCount[i] = 0;
    }
    screenEffectWork.active = 1;
    CardWarningKind = 0;
    OptionsMenuCharaAvailability();
    FrontEndHelpShown = 1;
    if (InStage()) screenEffectWork.spare[1] = 0;
}

void OptionsFlowClose() {
    FrontEndHelpShown = 0;
    if (InStage()) screenEffectWork.spare[1] = 0;
    Options.header.active = 0;
    Options.header.open = 0;
}

int OptionsModeHandler() {
    VibrationTestStep();
    Options.vibration.bright = 1;
    GestureCheck();
    switch (FrontEndStep) {
    case kStepOpen:
        AlphaTitle.shown = 0;
        AlphaTitle.pressStartVisible = 0;
        Options.header.active = 1;
        Options.title.shown = 1;
        Options.title.bright = 1;
        FrontEndStep = kStepRingShow;
        if (!InStage()) RowTableLookup(9);
        break;
    // Closed panels come back to this step. It waits for their slide and shows the ring again,
    // which the menu character panel had hidden; the next step brightens it after the ring's own
    // slide.
    case kStepRingShow:
        if (Busy()) break;
        Options.ring.shown = 1;
        Options.title.bright = 1;
        FrontEndStep = kStepRingBright;
        break;
    case kStepRingBright:
        if (Busy()) break;
        Options.ring.bright = 1;
        Options.descriptions = 1;
        FrontEndStep = kStepItems;
        break;
    case kStepItems:
        ItemSelection();
        break;
    case kStepSoundOpen:
        if (Busy()) break;
        Options.sound.bright = 1;
        // Stored in the opening step, once per opening, so that back in the panel step finds the
        // value from before any edit.
        OptionsFlow.savedValue = SoundMono;
        FrontEndStep = kStepSound;
        break;
    case kStepSound:
        Describe(SoundMono == 0 ? 37 : 38);
        TwoChoicePanel(Options.sound, SoundMono, Press(true), 1, [] {
            if (InStage()) {
                SoundApplyOutputMode();
            } else {
                // Outside a stage the stream task is ended before the output mode changes and
                // created again after it, which stops the music, so it is started anew. Over a
                // stage the mode is applied alone.
                AdxTaskEnd();
                SoundApplyOutputMode();
                AdxTaskCreate();
                BgmChange(kOptionsMusic);
            }
        });
        break;
    case kStepVibrationOpen:
        if (Busy()) break;
        Options.vibration.bright = 1;
        OptionsFlow.savedValue = VibrationEnabled;
        FrontEndStep = kStepVibration;
        break;
    case kStepVibration:
        Describe(VibrationEnabled ? 39 : 40);
        TwoChoicePanel(Options.vibration, VibrationEnabled, Press(true), 0, [] {
            // Confirming "on" gives a short rumble as a sample, and confirming "off" gives none.
            // Over a stage the motor is driven directly, so VibrationTestStep has to stop it.
            if (!VibrationEnabled) return;
            if (InStage()) {
                QXVControllerVibrate(0, 1, 0x7FFF, 0x7FFF);
                OptionsFlow.vibrationArmed = 1;
                OptionsFlow.vibrationLimit = kVibrationTestFrames;
            } else {
                VibrationStart(0, 7, 59, 1);
            }
        });
        break;
    case kStepVoiceOpen:
        if (Busy()) break;
        Options.voice.bright = 1;
        OptionsFlow.savedValue = VoiceLanguage;
        FrontEndStep = kStepVoice;
        break;
    case kStepVoice:
        Describe(VoiceLanguage != 0 ? 41 : 42);
        TwoChoicePanel(Options.voice, VoiceLanguage, Press(false), 1, [] {
            // The panel itself edits VoiceLanguage; the text language chosen beside it takes
            // effect here, and back leaves it as it was.
            TextLanguage = static_cast<std::uint8_t>(Options.textLanguageChoice);
            Options.languageMarker = static_cast<std::int8_t>(Options.textLanguageChoice);
            BgmStop();
            MusicRestart();
        });
        break;
    case kStepMenuOpen:
        if (Busy()) break;
        Options.menu.bright = 1;
        MenuThemeRemembered = MenuTheme;
        FrontEndStep = kStepMenu;
        break;
    case kStepMenu:
        Describe(51);
        MenuPanel();
        break;
    case kStepLeave:
        LeaveStep();
        break;
    case kStepRecordOpen:
        if (Busy()) break;
        Options.record.bright = 1;
        FrontEndStep = kStepRecord;
        break;
    case kStepRecord: {
        Describe(674, TextLanguage > 1 ? 0.85f : 1.0f);
        std::uint8_t choice = static_cast<std::uint8_t>(Options.recordChoice);
        // The choice is a copy made in each frame, so back restores the value it already has. It
        // is written to recordChoice after the panel ran, and the confirm action sees it through
        // the reference.
        OptionsFlow.savedValue = choice;
        TwoChoicePanel(Options.record, choice, Press(false), 1, [&choice] {
            // Choice 0 clears both players' wins and four bytes of the story block. Choice 1
            // clears nothing, though confirming it still marks a change and so leads to a save on
            // leaving.
            if (choice != 0) return;
            TwoPlayerWins[0] = 0;
            TwoPlayerWins[1] = 0;
            std::memset(StoryBlock + kStoryBlockTwoPlayerWord, 0, 4);
        });
        Options.recordChoice = static_cast<std::int8_t>(choice);
        break;
    }
    case kStepBackground:
        // The old effect, switched off by MenuPanel, must finish before the background is loaded
        // again for the new theme.
        if (screenEffectWork.busy) break;
        screenEffectLoad(0);
        screenEffectWork.active = 1;
        FrontEndStep = kStepRingShow;
        break;
    default:
        break;
    }
    return 0;
}
