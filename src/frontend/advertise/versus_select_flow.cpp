// Front-end mode 4, the two-player versus select: both pads move the cursors
// of the versus select screen (a press on either counts, left and right of
// the alternate characters go to the player on that pad's side), choose a
// side, a game type and a random stage of it or a stage of the list, and
// leave for the stage with return route 1 or 2. A stage this program holds no
// module for is refused where it is chosen, so the menu never leaves for a
// stage that cannot load.
#include "port/app_shell.h"
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage_module/stage_module.h"

const VersusStage VersusRandomStages[kVersusStages] = {
    {3, 0, 1, 1},  {14, 0, 1, 1}, {6, 0, 1, 1},  // type 0
    {15, 6, 7, 0}, {45, 6, 7, 0}, {39, 6, 7, 0}, // type 1
    {41, 4, 5, 1}, {5, 4, 5, 1},  {32, 4, 5, 1}, // type 2
};
const VersusStage VersusListStages[kVersusStages] = {
    {3, 0, 1, 1},  {14, 0, 1, 1}, {6, 0, 1, 1},  {41, 4, 5, 1}, {5, 4, 5, 1},
    {32, 4, 5, 1}, {39, 6, 7, 0}, {45, 6, 7, 0}, {15, 6, 7, 0},
};

namespace {

constexpr int kAllEmblems = 180;
constexpr int kReturnPause = 60;
// The menu passes the versus select leaves out when player 2's pad is gone:
// once a visit.
bool g_missingPadShown;

void StageSet(int stage) {
    PreviousStage = StageNumber;
    if (StagePendingMarker == 1) StagePendingMarker = 0;
    StageNumberSet(stage);
}

void Leave() {
    TwoPlayerMode = 1;
    DemoMode = 0;
    NextGameMode = kModeStageEntry;
}

void StoryStepBytesSet() {
    StoryStepBytes[0] = 0;
    StoryStepBytes[1] = 0;
    StoryStepBytes[2] = 0;
    StoryStepBytes[3] = 1;
}

void TitleClosed() {
    AlphaTitle.shown = 0;
    AlphaTitle.pressStartVisible = 0;
}

void Close(int step) {
    TwoPVS.header.active = 0;
    TwoPVS.header.open = 0;
    FrontEndStep = step;
    SePlay(kSeMenuBack);
    FrontEndHelpShown = 0;
}

// The random entry of a type (3: any) at this frame; -1 when no entry of the
// type has a module, else the first with one from the drawn entry on.
int RandomEntry(int type) {
    const int first = type == 3 ? 0 : 3 * type;
    const int count = type == 3 ? kVersusStages : 3;
    const int drawn = static_cast<int>(FrameCounter % static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k) {
        const int i = first + (drawn + k) % count;
        if (StageModuleAvailable(VersusRandomStages[i].stage)) return i;
    }
    return -1;
}

// Left and right on either pad: the alternate character of the player on
// that pad's side.
// Each player takes the two-player alternate of his character when his side's
// choice is made (the characters here have one alternate each, so either
// choice plays it); the pad's side is the other one while the sides are
// swapped.
void AlternatesTaken() {
    for (int player = 0; player < 2; ++player) {
        const int side = TwoPVS.swapped ? 1 - player : player;
        PlayerAlternate[player] = TwoPVS.alternate[side] != 0 ? 1 : 0;
    }
}

void AlternateKeys() {
    for (int pad = 0; pad < 2; ++pad) {
        if (!(MenuPress[pad] & (kMenuLeft | kMenuRight))) continue;
        const int player = TwoPVS.swapped ? 1 - pad : pad;
        VersusAltStep(player);
    }
}

} // namespace

void VersusRandomStart(int type, int swapped) {
    int index = RandomEntry(type);
    if (index < 0) index = type == 3 ? 0 : 3 * type;
    const VersusStage& e = VersusRandomStages[index];
    StageSet(e.stage);
    Player1Character = swapped ? e.character2 : e.character1;
    Player2Character = swapped ? e.character1 : e.character2;
    NotWalkerPair = e.walkerPair;
    AlternatesTaken();
    PlayKind = 1;
    Leave();
}

void VersusListStart(int index, int character1, int character2) {
    if (index < 0 || index >= kVersusStages) index = 0;
    const VersusStage& e = VersusListStages[index];
    // Setting the stage clears the override's marker: read it first.
    const bool overridePending = SelectedCharacter.valid == 1 && SelectedCharacter.value != -2;
    StageSet(e.stage);
    const auto played = [](int c) { return c == 2 ? 6 : c == 3 ? 7 : c; };
    Player1Character = played(character1);
    if (overridePending) {
        Player1Character = SelectedCharacter.value;
        SelectedCharacter.value = -2;
    }
    Player2Character = played(character2);
    NotWalkerPair = e.walkerPair;
    AlternatesTaken();
    PlayKind = 2;
    Leave();
}

// "Availability bit 2" and "bit 1" are read as the byte's values 2 and 1 (its
// two low bits): the choices 1 and 2 each have one of them.
void VersusAltStep(int player) {
    if (player < 0 || player > 1) return;
    std::int8_t& choice = TwoPVS.alternate[player];
    const int bits = TwoPVS.alternateBits[player];
    int next = choice;
    switch (choice) {
    case 0: next = (bits & 2) ? 1 : (bits & 1) ? 2 : 0; break;
    case 1: next = (bits & 1) ? 2 : 0; break;
    default: next = 0; break;
    }
    if (next == choice) return;
    choice = static_cast<std::int8_t>(next);
    SePlay(kSeMenuCursor);
}

void VersusSelectEnter() {
    static const int kRows[] = {kRowAlphaTitle, kRowTwoPVS};
    MenuRowsSwitch(kRows, 2, "advsng_2.adx");
    FrontEndStep = 0;
    TwoPVS.languageBank = TextLanguage != 0 ? 1 : 0;
    TwoPVS.allRowsOpen = EmblemCount == kAllEmblems ? 1 : 0;
    g_missingPadShown = false;
    TwoPVS.pause = kReturnPause;
    // Every character of the versus tables (0, 1, 4, 5, 6 and 7) has its
    // two-player alternate, as the battle menus mark all six extra characters
    // available at their entry: the first alternate choice is offered.
    TwoPVS.alternateBits[0] = TwoPVS.alternateBits[1] = 2;
}

int VersusSelectHandler() {
    TwoPVSWork& w = TwoPVS;
    if (!PadPresent[1] && !g_missingPadShown) {
        g_missingPadShown = true;
        w.header.active = 0;
        w.header.open = 0;
        FrontEndStep = 5;
        SePlay(kSeMenuBack);
        FrontEndHelpShown = 0;
    }
    const std::uint32_t press = MenuPress[0] | MenuPress[1];
    switch (FrontEndStep) {
    case 0:
        w.header.active = 1;
        w.header.open = 1;
        w.backgroundShown = 1;
        w.barsShown = 1;
        RowTableLookup(6);
        FrontEndStep = 1;
        break;
    case 1:
        if (w.header.busy) break;
        w.promptsShown = 1;
        w.message80 = 1;
        FrontEndStep = 2;
        break;
    case 2:
        if (press & (kMenuLeft | kMenuRight)) {
            w.swapped ^= 1;
            SePlay(kSeMenuCursor);
            FrontEndHelpShown = 0;
        } else if (press & kMenuConfirm) {
            w.promptsShown = 0;
            w.message80 = 0;
            w.tableShown = 1;
            FrontEndStep = 3;
            SePlay(kSeMenuDecide);
            FrontEndHelpShown = 0;
        } else if (press & kMenuBack) {
            Close(5);
        }
        break;
    case 3:
        if (w.header.busy) break;
        w.message81 = 1;
        RowTableLookup(7);
        FrontEndStep = 4;
        break;
    case 4:
        if (press & kMenuUp) {
            if (w.tableCursor > 0) {
                --w.tableCursor;
                SePlay(kSeMenuCursor);
            }
        } else if (press & kMenuDown) {
            if (w.tableCursor < kVersusTableRows - 1) {
                ++w.tableCursor;
                SePlay(kSeMenuCursor);
            }
        } else if (press & kMenuConfirm) {
            if (w.tableCursor == 4) {
                w.message81 = 0;
                w.listShown = 1;
                FrontEndStep = 8;
                SePlay(kSeMenuDecide);
            } else if (RandomEntry(w.tableCursor) < 0) {
                SePlay(kSeMenuRefused);
            } else {
                MenuWorkSave();
                FrontEndReturnRoute = 1;
                TitleClosed();
                w.header.active = 0;
                w.tableShown = 0;
                w.message81 = 0;
                FrontEndStep = 7;
                SePlay(kSeMenuDecide);
            }
        } else if (press & kMenuBack) {
            w.tableShown = 0;
            w.message81 = 0;
            FrontEndStep = 6;
            SePlay(kSeMenuBack);
        } else {
            AlternateKeys();
        }
        break;
    case 5:
        if (w.header.busy) break;
        FrontEndStart();
        MainMenuReopen(1);
        FrontEndMode = 1;
        SePlay(kSeMenuBack);
        break;
    case 6:
        if (w.header.busy) break;
        w.promptsShown = 1;
        w.message80 = 1;
        FrontEndStep = 1;
        break;
    case 7:
        if (w.header.busy) break;
        VersusRandomStart(w.tableCursor, w.swapped);
        StoryStepBytesSet();
        return 1;
    case 8:
        if (w.header.busy) break;
        w.message84 = 1;
        RowTableLookup(3);
        FrontEndStep = 9;
        break;
    case 9:
        if (press & kMenuBack) {
            w.listShown = 0;
            w.message84 = 0;
            FrontEndStep = 3;
            SePlay(kSeMenuBack);
        } else if (press & kMenuUp) {
            if (w.listCursor > 0) {
                --w.listCursor;
                SePlay(kSeMenuCursor);
            }
        } else if (press & kMenuDown) {
            if (w.listCursor < kVersusStages - 1) {
                ++w.listCursor;
                SePlay(kSeMenuCursor);
            }
        } else if (press & kMenuConfirm) {
            if (!StageModuleAvailable(VersusListStages[w.listCursor].stage)) {
                SePlay(kSeMenuRefused);
                break;
            }
            MenuWorkSave();
            FrontEndReturnRoute = 2;
            fadeManagerWork.active = 1;
            TitleClosed();
            FrontEndStep = 10;
            SePlay(kSeMenuDecide);
        } else {
            AlternateKeys();
        }
        break;
    case 10: {
        if (fadeManagerWork.busy) break;
        const std::int8_t* pair = w.listPairs[w.listCursor];
        VersusListStart(w.listCursor, w.swapped ? pair[1] : pair[0], w.swapped ? pair[0] : pair[1]);
        StoryStepBytesSet();
        return 1;
    }
    case 11:
    case 12:
        // Back from a stage: the screen shows again where it was left, the
        // type table or the list, and takes input after the pause.
        w.header.active = 1;
        w.header.open = 1;
        w.backgroundShown = 1;
        w.barsShown = 1;
        w.tableShown = 1;
        if (FrontEndStep == 12) w.listShown = 1;
        if (--w.pause >= 0) break;
        if (FrontEndStep == 11) {
            w.message81 = 1;
            FrontEndStep = 4;
        } else {
            FrontEndStep = 8;
        }
        break;
    default:
        break;
    }
    return 0;
}
