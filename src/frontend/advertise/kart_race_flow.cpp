// Front-end mode 10, the kart race menu: drivers for one or two players, then
// the course, and the start of stage 71 (return route 4 reopens the menu at
// step 12 after a 60-frame pause).
#include "src/frontend/advertise/kart_race.h"

#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"

namespace {

constexpr int kMenuVoice = 20;
// Loaded into the signed 8-bit pause field, so it must not exceed 127.
constexpr std::int32_t kPausedFrames = 60;

void ScreenEffectActive(int active) {
    if (MenuWorkHeader* effect = MenuWorkTable[kRowScreenEffect]) effect->active = active;
}

// Clearing the header's active word makes the screen drop its panels, and their fades then hold
// the busy word that steps 10 and 11 wait on. A visit from the emblem results (source 1) leaves
// the screen effect on.
void Close() {
    KartRace.header.active = 0;
    KartRace.header.open = 0;
    FrontEndHelpShown = 0;
    if (KartRace.source == 0 || KartRace.source == 2) ScreenEffectActive(0);
}

// Only starts the way out: step 10 changes the mode once the fades have ended.
void Back() {
    Close();
    FrontEndStep = 10;
    SePlay(kSeMenuBack);
}

int Other(int player) { return player == 0 ? KartRace.cursor[1] : KartRace.cursor[0]; }

} // namespace

KartRaceWork KartRace;
const std::int8_t KartDriverCharacters[kKartDrivers] = {0, 1, 2, 3, 4, 5};

// A driver outside 0-5 counts as locked, so the -1 of an absent player 2 can be passed in.
int KartAlternateUnlocked(int driver) {
    return driver >= 0 && driver < kKartDrivers ? (StoryBlock[90] >> driver) & 1 : 0;
}

int KartDriverChoose(std::uint32_t press, int player) {
    std::int8_t& cursor = KartRace.cursor[player];
    const int other = Other(player);
    if (press & (kMenuLeft | kMenuRight)) {
        const int step = (press & kMenuLeft) ? -1 : 1;
        int next = cursor + step;
        // With the other player on 3, a press right from 2 gives 3 and then 4. With the other on
        // 5, a press right from 4 gives 6, which the range test rejects, so the cursor stays on 4.
        if (next == other) next += step;
        if (next < 0 || next >= kKartDrivers) return 0;
        cursor = static_cast<std::int8_t>(next);
        // The unlock belongs to one driver, so a move drops the special kart and looks up the new
        // driver's bit.
        KartRace.alternate[player] = 0;
        KartRace.available[player] = static_cast<std::int8_t>(KartAlternateUnlocked(next));
        SePlay(kSeMenuCursor);
        return 0;
    }
    if (press & kMenuUp) {
        if (KartRace.available[player]) {
            KartRace.alternate[player] = static_cast<std::int8_t>(!KartRace.alternate[player]);
            SePlay(kSeMenuCursor);
        }
        return 0;
    }
    if (press & kMenuConfirm) {
        SePlay(kSeMenuDecide);
        return 1;
    }
    // No sound here: the caller plays it, as back may either withdraw a ready mark or leave the
    // menu.
    if (press & kMenuBack) return -1;
    return 0;
}

int KartCourseChoose(std::uint32_t press) {
    std::int32_t& course = KartRace.course;
    // The limits are part of the conditions, so up on course 0 is silent and a confirm in the same
    // frame still counts.
    if ((press & kMenuUp) && course > 0) {
        --course;
        SePlay(kSeMenuCursor);
    } else if ((press & kMenuDown) && course < kKartCourses - 1) {
        ++course;
        SePlay(kSeMenuCursor);
    } else if (press & kMenuConfirm) {
        return 1;
    } else if (press & kMenuBack) {
        return -1;
    }
    return 0;
}

void KartMenuPlayers(int players) { KartRace.twoPlayers = players == 2 ? 1 : 0; }

void KartMenuFromEmblem() {
    KartRace.source = 1;
    KartRace.twoPlayers = 0;
}

void KartMenuEnter() {
    static const int kRows[] = {kRowKartRace, 11, kRowScreenEffect};
    MenuRowsSwitch(kRows, 3, "advsng_4.adx");
    FrontEndStep = 0;
    KartRace.padChecked = 0;
    KartRace.pause = static_cast<std::int8_t>(kPausedFrames);
    ScreenEffectActive(1);
}

// Returns 1 only from step 11, when the stage has been set up; every other path returns 0.
int KartMenuHandler() {
    KartRaceWork& k = KartRace;
    // Tested once per visit, since KartMenuEnter clears the mark; without a second pad the
    // two-player menu closes at once.
    if (k.twoPlayers && !k.padChecked) {
        k.padChecked = 1;
        if (!PadPresent[1]) {
            Back();
            return 0;
        }
    }
    switch (FrontEndStep) {
    case 0:
        k.header.active = 1;
        k.background = 1;
        FrontEndStep = 1;
        break;
    case 1:
        // KartRaceExec keeps busy set while a panel fades, so each such test holds the flow until
        // the picture has settled.
        if (k.header.busy) break;
        k.driverPanel = 1;
        k.player2Panel = k.twoPlayers;
        k.cursor[0] = 0;
        k.cursor[1] = static_cast<std::int8_t>(k.twoPlayers ? 3 : -1);
        for (int p = 0; p < 2; ++p) {
            k.available[p] = static_cast<std::int8_t>(KartAlternateUnlocked(k.cursor[p]));
            // A special kart chosen on an earlier visit survives only if the starting driver's is
            // unlocked.
            if (!k.available[p]) k.alternate[p] = 0;
        }
        RowTableLookup(kMenuVoice);
        FrontEndStep = 2;
        break;
    case 2:
        if (k.header.busy) break;
        // Backing out of the course panel also lands here: both players must confirm again, but
        // their cursors stay, as step 1 is skipped.
        k.ready[0] = k.ready[1] = 0;
        k.inputActive = 1;
        FrontEndStep = 3;
        break;
    case 3:
        for (int p = 0; p < (k.twoPlayers ? 2 : 1); ++p) {
            const int r = KartDriverChoose(MenuPress[p], p);
            // Back first withdraws the player's own ready mark; from a player who is not ready it
            // closes the menu for both.
            if (k.ready[p] && r == -1) {
                k.ready[p] = 0;
                SePlay(kSeMenuBack);
            } else if (!k.ready[p] && r == 1) {
                k.ready[p] = 1;
            } else if (!k.ready[p] && r == -1) {
                Back();
                return 0;
            }
        }
        if (k.ready[0] && (k.ready[1] || !k.twoPlayers)) {
            k.inputActive = 0;
            k.driverPanel = 0;
            k.coursePanel = 1;
            FrontEndStep = 4;
        }
        break;
    case 4:
        if (k.header.busy) break;
        k.inputActive = 1;
        FrontEndStep = 5;
        break;
    case 5: {
        // In a two-player race either pad can move and confirm the course.
        const std::uint32_t press = MenuPress[0] | (k.twoPlayers ? MenuPress[1] : 0u);
        const int r = KartCourseChoose(press);
        if (r == 1) {
            k.inputActive = 0;
            SePlay(6);
            MenuWorkSave();
            FrontEndReturnRoute = 4;
            Close();
            // Close skips the effect for source 1, so it is switched off here for every source.
            ScreenEffectActive(0);
            FrontEndStep = 11;
        } else if (r == -1) {
            k.coursePanel = 0;
            k.driverPanel = 1;
            FrontEndStep = 2;
            SePlay(kSeMenuBack);
        }
        break;
    }
    case 10:
        if (k.header.busy) break;
        if (k.source == 1) {
            // Cleared so that the next visit counts as coming from the main menu unless its entry
            // sets the source again.
            k.source = 0;
            EmblemResultsEnter();
            FrontEndMode = 15;
        } else if (k.source == 2) {
            k.source = 0;
            BattleEnter();
            FrontEndMode = 16;
        } else {
            FrontEndStart();
            FrontEndMode = 1;
            MainMenuReopen(k.twoPlayers ? 1 : 0);
        }
        break;
    case 11:
        if (k.header.busy) break;
        // Must come before StageNumber is overwritten below.
        PreviousStage = StageNumber;
        if (StagePendingMarker == 1) StagePendingMarker = 0;
        StageNumber = 71;
        Player1Character = KartDriverCharacters[k.cursor[0]];
        // Bit 7 marks the special kart: driver 3 gives 3, or 0x83 with the special kart.
        KartChoice[0] = static_cast<std::uint8_t>(Player1Character | (k.alternate[0] ? 0x80 : 0));
        if (k.twoPlayers) {
            Player2Character = KartDriverCharacters[k.cursor[1]];
            KartChoice[1] = static_cast<std::uint8_t>(Player2Character | (k.alternate[1] ? 0x80 : 0));
            PlayKind = 1;
            TwoPlayerMode = 1;
        } else {
            PlayKind = 0;
            TwoPlayerMode = 0;
        }
        DemoMode = 0;
        NextGameMode = kModeStageEntry;
        KartCourse = static_cast<std::uint8_t>(k.course);
        StoryStepBytes[0] = StoryStepBytes[1] = StoryStepBytes[2] = 0;
        StoryStepBytes[3] = 1;
        return 1;
    case 12:
        // From 60, the 60th call leaves 0 and the 61st goes below it; step 4 then leads to the
        // course choice, past the driver steps.
        if (--k.pause < 0) FrontEndStep = 4;
        break;
    default:
        break;
    }
    return 0;
}
