// The pause menu of stage play: navigation (cursor, Yes/No boxes, the hint
// hold, the hide buttons), the decisions of the paused stage state, and the
// card message window's texts (drawn by pause_menu_draw). Rows of the warning
// text are data: the slot letter goes into its one "%s" by hand, never
// through printf.
#include "src/stage/pause_menu.h"

#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "src/core/fade.h"
#include "src/core/format_text.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/vibration.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/save/achievements.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "src/text/Text.h"

#include <cstring>

// Runs the paused stage as a small state machine over shared globals. PauseStateStep is the entry:
// it lets PauseFrame move the cursor or box answer and draw, then turns the same frame's presses
// into a new StageState, a box or a submenu. An open box takes the input before the menu does. The
// card message functions set their own stage states and use PausedBy to remember whether play or a
// pause lies beneath, which CardMessageFinish reads to choose where to return.
std::int32_t PauseMenuLevel = 1;
std::int8_t PauseCursor;
std::int8_t PauseItemCount = 6;
std::int32_t QuitBoxOpen;
std::int32_t RestartBoxOpen;
std::int32_t BoxAnswer;
std::int16_t PauseHintTimer;
std::int32_t StageMenuSwitch = 1;
std::int32_t StageMenuSwitchSaved = 1;
char CardMessageText[512];

namespace {

constexpr int kSoundMove = 0x8000;
constexpr int kSoundSelect = 0x8002;
constexpr std::uint32_t kSelectButtons = kPadA | kPadStart;
constexpr std::uint32_t kHintButtons = 0xF0;
constexpr int kHintFrames = 240;

// The items of each menu as label rows.
enum PauseItem { kResume = 0, kRestart, kLeaderboards, kAchievements, kHelp, kExit };
// Maps a cursor row to its item when restart is withheld: row 1 is kLeaderboards here, not
// kRestart. PauseMenuDraw leaves out label 1 for the same count, so the two must change together.
constexpr int kItemsOf5[5] = {kResume, kLeaderboards, kAchievements, kHelp, kExit};

// Whose input counts: both players in two-player play or with a second
// player; else player 1 only, and only when player 1 paused.
bool PlayerCounts(int player) {
    if (TwoPlayerMode || SecondPlayer) return player == 0 || player == 1;
    // With one player and PausedBy at anything but 1, nobody's presses count.
    return player == 0 && PausedBy == 1;
}

std::uint32_t Pressed() {
    std::uint32_t bits = 0;
    for (int p = 0; p < 2; ++p) {
        if (PlayerCounts(p)) bits |= GamePads[p].pressed;
    }
    return bits;
}

int ItemCountForLevel1() {
    // Player 2's lives matter only when a second player takes part; otherwise that entry is
    // ignored. Anyone out of lives removes the restart row.
    const bool someoneOut = PlayerLives[0] <= 0 || ((TwoPlayerMode || SecondPlayer) && PlayerLives[1] <= 0);
    return (StageNumber == 90 || someoneOut) ? 5 : 6;
}

int ItemAtCursor() {
    // A negative cursor reads as row 0. With five items a cursor past the end reads as the last,
    // so 5 gives kExit.
    const int cursor = PauseCursor < 0 ? 0 : PauseCursor;
    if (PauseItemCount == 5) return kItemsOf5[cursor < 5 ? cursor : 4];
    return cursor;
}

void Resume() {
    SePlay(kSoundSelect);
    StageState = kStagePlay;
    qzFog.colour = SavedBackgroundColour;
    StageMenuSwitch = StageMenuSwitchSaved;
    PausedBy = 0;
    PauseMenuLevel = 1;
    SoundResumeAll();
}

// Keeps the alpha byte and clears the rest: 0xFF336699 becomes 0xFF000000.
void FogBlack() { qzFog.colour &= 0xFF000000u; }

void QuitYes() {
    if (StageNumber == 90) {
        // Without a quit hook the result is 0, which takes the kStagePetGarden path.
        const int result = StageHooks.quit ? StageHooks.quit() : 0;
        if (result != 4) {
            StageState = kStagePetGarden;
            return;
        }
        // In the race the quit goes back to the entrance: the pet world's
        // stage change with kind 5, not its card save (the pet world's own
        // hook table names that slot for this call; a save here would write
        // the garden while a race is running).
        if (StageHooks.changeStage) StageHooks.changeStage(5);
        StageState = kStageRestartPointOut;
        return;
    }
    StageStopForEnd();
    FadeColour = kFadeOpaqueBlack;
    FogBlack();
    StageNumber = 0;
    SelectedCharacter.value = -2;
    NextStage = 0;
    StageState = kStageLeaveToMenu;
    MusicStop(0);
    MusicStop(1);
    VoiceStopAll();
}

void RestartYes() {
    if (StageNumber == 16) FogBlack();
    StageRestartOrChainStart();
    MusicStop(0);
    MusicStop(1);
    VoiceStopAll();
    StageMenuSwitch = StageMenuSwitchSaved;
}

// A box: select closes it (Yes acts), back closes it.
bool BoxStep(std::int32_t& open, void (*yes)(), std::uint32_t pressed) {
    if (!open) return false;
    if (pressed & kSelectButtons) {
        // The box closes before its action runs, so no box is left open in the state that yes()
        // sets.
        open = 0;
        if (BoxAnswer == 1) yes();
    } else if (pressed & kPadB) {
        open = 0;
    }
    // True for as long as the box was open on entry, even with nothing pressed. The caller then
    // stops, so Start cannot resume the game beneath a box.
    return true;
}

void Level1Select() {
    switch (ItemAtCursor()) {
    case kResume:
        Resume();
        break;
    case kRestart:
        RestartBoxOpen = 1;
        BoxAnswer = 0;
        break;
    case kLeaderboards:
        StageState = kStageLeaderboard;
        MusicOpen("advsng_1.adx", 1);
        MusicPlay(1);
        break;
    case kAchievements:
        AchievementsOverlayOpen();
        break;
    case kHelp:
        PauseCursor = 0;
        PauseMenuLevel = 2;
        // The count must change with the level, because PauseFrame wraps the cursor by it.
        PauseItemCount = 4;
        break;
    case kExit:
        QuitBoxOpen = 1;
        BoxAnswer = 0;
        break;
    default:
        break;
    }
}

} // namespace

void PauseFrame() {
    GameDisplayPaused();
    const std::uint32_t held1 = GamePads[0].held;
    // Hiding needs both buttons held and skips only the drawing; navigation below still runs.
    PauseMenuHidden = (held1 & kPadY) && (held1 & kPadX) ? 1 : 0;
    const std::uint32_t hint = PadSource[0] ? PadSource[0]->held : 0;
    if (!(hint & kHintButtons)) {
        PauseHintTimer = 0;
    } else if (PauseHintTimer > 0 && ++PauseHintTimer >= kHintFrames) {
        PauseHintTimer = 0;
    }
    if (PauseHintTimer == 0) {
        const std::uint32_t directions = Pressed();
        if (QuitBoxOpen || RestartBoxOpen) {
            const std::int32_t before = BoxAnswer;
            if (directions & kPadLeft) BoxAnswer = 1;
            // Tested after left, so pressing both in one frame ends on No.
            if (directions & kPadRight) BoxAnswer = 0;
            if (BoxAnswer != before) SePlay(kSoundMove);
        } else if (PauseItemCount > 0) {
            if (directions & kPadUp) {
                SePlay(kSoundMove);
                // Wraps to the last row: with six items, up from 0 gives 5, and down from 5 gives
                // 0.
                if (--PauseCursor < 0) PauseCursor = static_cast<std::int8_t>(PauseItemCount - 1);
            }
            if (directions & kPadDown) {
                SePlay(kSoundMove);
                if (++PauseCursor >= PauseItemCount) PauseCursor = 0;
            }
        }
    }
    if (!PauseMenuHidden) PauseMenuDraw();
}

void PauseStateStep() {
    PauseFrame();
    // Comes before the button decisions, so a card error wins over any press made in the same
    // frame.
    if (CardErrorShown || CardErrorLevel >= 4) {
        CardPauseMessageOpen();
        return;
    }
    if (PauseHintTimer != 0) return;
    const std::uint32_t pressed = Pressed();
    if (BoxStep(QuitBoxOpen, QuitYes, pressed)) return;
    if (BoxStep(RestartBoxOpen, RestartYes, pressed)) return;
    // kSelectButtons also contains Start, so this test must come first: in the menu Start resumes
    // from either level, while in a box it confirms.
    if (pressed & kPadStart) {
        Resume();
        return;
    }
    if (pressed & kSelectButtons) {
        if (PauseMenuLevel == 2) {
            SePlay(kSoundSelect);
            // The order matches labels 6 to 9, which PauseMenuDraw puts on rows 0 to 3.
            constexpr std::int16_t kHelpStates[4] = {kStageHowToPlayOpen, kStageControlsOpen, kStageSettingsOpen,
                                                     kStageCreditsOpen};
            StageState = kHelpStates[PauseCursor >= 0 && PauseCursor < 4 ? PauseCursor : 0];
        } else {
            Level1Select();
        }
        return;
    }
    if ((pressed & kPadB) && PauseMenuLevel == 2) {
        SePlay(kSoundSelect);
        PauseCursor = 0;
        PauseMenuLevel = 1;
        // Opening the submenu overwrote the count with 4, so it is worked out again from the stage
        // and the lives.
        PauseItemCount = static_cast<std::int8_t>(ItemCountForLevel1());
    }
}

// --- The card message window ---

namespace {

void CardMessageSet(int row, bool withSlot) {
    // With no warning text loaded the row is null; without a slot letter that becomes an empty
    // string, for which no panel is made.
    const char* text = WarningTextLoaded ? TextFileString(WarningTextLoaded, WarningTextSize, row) : nullptr;
    if (withSlot) {
        // Only the lowest bit of SaveSlot picks the letter: 0 and 2 give "A", 1 and 3 give "B".
        TextFormatOne(CardMessageText, sizeof CardMessageText, text, (SaveSlot & 1) == 0 ? "A" : "B");
    } else {
        std::strncpy(CardMessageText, text ? text : "", sizeof CardMessageText - 1);
        // strncpy writes no terminator when the text fills the buffer, so the last byte is set by
        // hand.
        CardMessageText[sizeof CardMessageText - 1] = '\0';
    }
    CardMessagePanelSet(CardMessageText);
}

void SoundPausedForMessage() {
    SoundPauseAll();
    SePauseAll();
    VibrationStopAll();
}

} // namespace

void CardStatusMessageOpen() {
    StageState = kStageCardStatusShown;
    PauseCursor = 0;
    // Sound stops only if nothing was paused yet. The value 3 marks a pause made by the message
    // itself, so the finish returns to play; an earlier value is kept.
    if (PausedBy == 0) {
        SePlay(kSoundSelect);
        SoundPausedForMessage();
        PausedBy = 3;
    }
    CardMessageTimer = 300;
    CardMessageSet(CardStatus == 255 ? 6 : CardStatus == 254 ? 7 : 4, false);
}

void CardErrorMessageOpen() {
    SePlay(kSoundSelect);
    PauseCursor = 0;
    StageState = kStageCardError;
    SoundPausedForMessage();
    if (PausedBy == 0) PausedBy = 3;
    CardMessageTimer = 300;
    if (CardErrorLevel == 7) CardMessageSet(4, false);
    else CardMessageSet(3, true);
}

// Reached from the paused stage, so it leaves PausedBy, the cursor and the sound as they are.
void CardPauseMessageOpen() {
    CardMessageTimer = 300;
    if (CardErrorLevel == 7) {
        CardMessageSet(4, false);
        StageState = kStageCardCheckAtPause;
    } else {
        CardMessageSet(3, true);
        StageState = kStageCardCheckAtPauseSlot;
    }
}

void CardMessageFinish() {
    CardMessageSet(3, false);
    SePlay(kSoundSelect);
    // A player's pause lies beneath the message: go back to it, with PausedBy kept and the sound
    // not resumed.
    if (PausedBy == 1 || PausedBy == 2) {
        StageState = kStagePause;
        return;
    }
    StageState = kStagePlay;
    PausedBy = 0;
    if (!PauseCursor) SoundResumeAll();
}
