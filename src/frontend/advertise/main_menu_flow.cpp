// Front-end mode 1, the main menu: moves the cursors of the newMenu screen's
// list and panels, opens and closes the panels, plays the menu sounds, and
// starts the other modes, the PC pages, the leaderboards, the achievements
// overlay, the staff roll, the pet world and quitting.
#include "platform/window/window.h"
#include "port/leaderboard.h"
#include "port/sound.h"
#include "port/store.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/pc_credits.h"
#include "src/save/achievements.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_setup.h"
#include "src/stage/story.h"

namespace {

// Runs the main menu as a state machine on FrontEndStep, one case of MainMenuHandler per call.
// Panels use two steps, one that waits for movement to end and opens the panel, and the next that
// reads the pad. Starting something usually closes the screen first, then a later step waits until
// it is no longer busy and switches FrontEndMode. The panel cursors keep their values through that
// wait, and the later step reads them to decide what to start.
constexpr int kMainItems = 7;
// The cursor jumps over this item: down from 4 gives 6 and up from 6 gives 4.
constexpr int kMainSkipped = 5;
constexpr int kAchievementsItem = 3;
constexpr int kHelpItems = 6;
// 5 x 3600 x 60, so play time is compared in sixtieths of a second.
constexpr std::uint32_t kFiveHours = 1080000;
// The handler has no case for this step, so once it is reached nothing more happens and the quit
// message is not posted again.
constexpr int kStepQuitPosted = 28;
constexpr float kDescription[3] = {0.0f, 400.0f, -12.0f};

// Which single-player and games panel choice is being started.
bool g_boardsAsked;
// Set when ACHIEVEMENTS is chosen, until the cursor leaves it or the list
// closes: the store's overlay, where the account's achievements would be
// listed, has no counterpart here, so the list's description line says how
// many are earned instead.
bool g_achievementsShown;

NewMenuGroup& Group(int g) { return NewMenu.groups[g]; }

void Describe(int message) { MenuMessageDrawCached(message, kDescription, 1.0f); }

int EnabledCount(int g) {
    int n = 0;
    for (int i = 0; i < kNewMenuGroupItems[g]; ++i) n += Group(g).disabled[i] ? 0 : 1;
    return n;
}

// Right (+1) or left (-1) to the next enabled item; the ends hold silently.
void PanelStep(int g, int direction) {
    // The cursor is written only when an enabled item is found. With item 1 disabled, right from 0
    // lands on 2; if no enabled item lies that way, the cursor stays and no sound plays.
    NewMenuGroup& group = Group(g);
    for (int i = group.cursor + direction; i >= 0 && i < kNewMenuGroupItems[g]; i += direction) {
        if (group.disabled[i]) continue;
        group.cursor = static_cast<std::int8_t>(i);
        SePlay(kSeMenuCursor);
        return;
    }
}

void PanelMove(int g, std::uint32_t press) {
    // Right wins when both directions arrive in the same frame.
    if (press & kMenuRight) PanelStep(g, 1);
    else if (press & kMenuLeft) PanelStep(g, -1);
}

// Does not set active; the steps leading here do that themselves. PanelClose clears all three
// flags but leaves the cursor, which later steps still need.
void PanelOpen(int g) {
    Group(g).shown = 1;
    Group(g).highlight = 1;
}

void PanelClose(int g) {
    Group(g).active = 0;
    Group(g).shown = 0;
    Group(g).highlight = 0;
}

void MainListShow(int shown) {
    Group(kGroupMainList).shown = shown;
    // Showing the list does not light the cursor; step 1 does that once the screen has stopped
    // being busy.
    if (!shown) Group(kGroupMainList).highlight = 0;
}

int SecondPadConnected() { return PadPresent[1] != 0; }

void AchievementsDescribe() {
    const std::string line = MainMenuAchievementsLine(MenuMessageText(kMenuMessageAchievements));
    // The line is empty when the message text is missing, and the item's ordinary description is
    // drawn instead.
    if (line.empty()) Describe(kAchievementsItem);
    else MenuTextDrawOnce(line.c_str(), kDescription, 1.0f);
}

// Handles one kind of press per frame, in the order up, down, confirm, back. The description is
// drawn before the press is looked at, so a cursor move shows in the text one frame later.
void MainList(std::uint32_t press) {
    NewMenuGroup& list = Group(kGroupMainList);
    MenuActive = 1;
    if (list.cursor != kAchievementsItem) g_achievementsShown = false;
    if (g_achievementsShown) AchievementsDescribe();
    else Describe(list.cursor);
    if (press & (kMenuUp | kMenuDown | kMenuBack)) g_achievementsShown = false;
    if (press & kMenuUp) {
        if (list.cursor > 0) {
            list.cursor = static_cast<std::int8_t>(list.cursor - 1 == kMainSkipped ? list.cursor - 2 : list.cursor - 1);
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuDown) {
        if (list.cursor < kMainItems - 1) {
            list.cursor = static_cast<std::int8_t>(list.cursor + 1 == kMainSkipped ? list.cursor + 2 : list.cursor + 1);
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuConfirm) {
        switch (list.cursor) {
        case 0:
            SePlay(kSeMenuDecide);
            MainListShow(0);
            // A panel with a single enabled item would offer no choice, so it is skipped: the
            // cursor is put on item 0 and step 5 starts it directly.
            if (EnabledCount(kGroupSingle) >= 2) {
                Group(kGroupSingle).active = 1;
                FrontEndStep = 3;
            } else {
                Group(kGroupSingle).cursor = 0;
                FrontEndStep = 5;
            }
            break;
        case 1:
            // Without a second pad the choice is refused and the menu stays in step 2.
            if (!SecondPadConnected()) {
                SePlay(kSeMenuRefused);
                break;
            }
            SePlay(kSeMenuDecide);
            MainMenuClose();
            AlphaTitle.shown = 0;
            AlphaTitle.pressStartVisible = 0;
            FrontEndStep = 14;
            break;
        case 2:
            SePlay(kSeMenuDecide);
            MainListShow(0);
            FrontEndStep = 23;
            break;
        case kAchievementsItem:
            AchievementsOverlayOpen();
            // The step does not change, so the list stays open and the count replaces the
            // description from the next frame on.
            g_achievementsShown = true;
            SePlay(kSeMenuDecide);
            break;
        case 4:
            SePlay(kSeMenuDecide);
            MainListShow(0);
            Group(kGroupHelp).active = 1;
            FrontEndStep = 15;
            break;
        case 6:
            SePlay(kSeMenuDecide);
            // The box is made once (the save-file select makes it too; the
            // front end's free releases it). It starts on No; should it not
            // be made (no picture), the player could never see a choice to
            // move to, so confirming means Yes.
            EndGameMessageBoxOpen();
            FrontEndQuitChoice = EndGameConfirmShown() ? 0 : 1;
            FrontEndStep = 17;
            break;
        default:
            break;
        }
        return;
    }
    if (press & kMenuBack) {
        SePlay(kSeMenuBack);
        MainMenuClose();
        FrontEndEnterMenu(0);
        FrontEndMode = 0;
        if (FirstMenuMarker == 1) FirstMenuMarker = 0;
    }
}

void TitleClose() { AlphaTitle.pressStartVisible = 0; }

void SingleConfirm(int item) {
    // Item 0 is accepted whatever its disabled flag says. A refusal leaves the step at 4, so the
    // panel stays open.
    if (item != 0 && Group(kGroupSingle).disabled[item]) {
        SePlay(kSeMenuRefused);
        return;
    }
    SePlay(kSeMenuDecide);
    MainMenuClose();
    if (item != 0) TitleClose();
    FrontEndStep = 5;
}

void SingleStart() {
    // The panel may already be closed here, but its cursor still holds the choice.
    switch (Group(kGroupSingle).cursor) {
    case 0:
        MainMenuClose();
        TitleClose();
        StorySelectEnter();
        FrontEndMode = 2;
        break;
    case 1:
        StageSelectEnter();
        FrontEndMode = 3;
        break;
    case 2:
        KartMenuPlayers(1);
        KartMenuEnter();
        FrontEndMode = 10;
        break;
    default:
        BossAttackEnter();
        FrontEndMode = 12;
        break;
    }
}

// Step 8's pet-world leave.
int PetWorldLeave() {
    // Taken before the stage number is set to 90, so it keeps the stage being left.
    PreviousStage = StageNumber;
    if (StagePendingMarker == 1) StagePendingMarker = 0;
    StageNumberSet(90);
    Player1Character = 0;
    StoryKind = 0;
    NextGameMode = kModeStageEntry;
    PetEntry = 1;
    StoryStepBytes[0] = 0;
    StoryStepBytes[1] = 0;
    StoryStepBytes[2] = 0;
    StoryStepBytes[3] = 1;
    // Passed on by MainMenuHandler, which returns 0 in its other cases.
    return 1;
}

void HelpPanel(std::uint32_t press) {
    NewMenuGroup& help = Group(kGroupHelp);
    Describe(7 + help.cursor);
    // Item 1 is passed over until five hours have been played: down from 0 then gives 2, and up
    // from 2 gives 0. As item 1 is not at either end, the extra step cannot leave the list.
    const bool bonusHidden = MenuPlayTime() < kFiveHours;
    if (press & (kMenuUp | kMenuDown)) {
        const int direction = (press & kMenuUp) ? -1 : 1;
        int next = help.cursor + direction;
        if (next == 1 && bonusHidden) next += direction;
        if (next >= 0 && next < kHelpItems) {
            help.cursor = static_cast<std::int8_t>(next);
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuConfirm) {
        SePlay(kSeMenuDecide);
        // The extras panel belongs to the same screen, so only the help panel closes. The other
        // items close the whole screen and wait for it in their own steps.
        if (help.cursor == 0) {
            PanelClose(kGroupHelp);
            Group(kGroupExtras).active = 1;
            FrontEndStep = 9;
            return;
        }
        PanelClose(kGroupHelp);
        MainMenuClose();
        // Item 4, for instance, leads to step 12, which opens the options, and item 5 to step 20,
        // which starts the credits.
        static const int kSteps[kHelpItems] = {9, 26, 27, 19, 12, 20};
        if (help.cursor == 5) FrontEndHelpShown = 0;
        FrontEndStep = kSteps[help.cursor];
        return;
    }
    if (press & kMenuBack) {
        PanelClose(kGroupHelp);
        MainListShow(1);
        FrontEndStep = 1;
    }
}

} // namespace

// Takes 0 to 4 for single, games, extras, main list and help; another number means the main list.
// The single and games panels also fall back to the list with fewer than two enabled items, so
// their disabled flags must be up to date before this call.
void MainMenuReopen(int panel) {
    static const int kGroups[5] = {kGroupSingle, kGroupGames, kGroupExtras, kGroupMainList, kGroupHelp};
    static const int kSteps[5] = {3, 6, 9, 1, 15};
    int k = panel < 0 || panel > 4 ? 3 : panel;
    if ((k == 0 || k == 1) && EnabledCount(kGroups[k]) < 2) k = 3;
    if (k == 3) MainListShow(1);
    else Group(kGroups[k]).active = 1;
    NewMenu.header.active = 1;
    FrontEndStep = kSteps[k];
}

std::string MainMenuAchievementsLine(const char* format) {
    if (!g_achievementsShown || !format) return {};
    std::string line = format;
    const int counts[2] = {AchievementsEarnedCount(), QXVWAchievement::kCount};
    // The search resumes behind each inserted number. With counts of 12 and 30, "%d of %d" becomes
    // "12 of 30". A format with fewer places simply ends the loop, and other percent signs are
    // copied unchanged because no formatting function is involved.
    std::size_t at = 0;
    for (const int count : counts) {
        at = line.find("%d", at);
        if (at == std::string::npos) break;
        const std::string number = std::to_string(count);
        line.replace(at, 2, number);
        at += number.size();
    }
    return line;
}

// Leaves the groups and their cursors untouched; steps 5, 8 and 11 read a cursor after this call.
void MainMenuClose() {
    NewMenu.header.active = 0;
    NewMenu.header.open = 0;
    FrontEndHelpShown = 0;
}

// Turns saved progress into the disabled flags that PanelStep, EnabledCount and the confirm checks
// read. The first item of the single and games panels needs no progress. Only the first two extras
// flags are written here; the others keep what they hold.
void NewMenuFeaturesSet() {
    NewMenuGroup& single = Group(kGroupSingle);
    single.disabled[0] = 0;
    single.disabled[1] = MenuProgressFlag(kProgressStageSelect) ? 0 : 1;
    single.disabled[2] = MenuProgressFlag(kProgressKart) ? 0 : 1;
    single.disabled[3] = MenuProgressFlag(kProgressBossAttack) ? 0 : 1;
    NewMenuGroup& games = Group(kGroupGames);
    games.disabled[0] = 0;
    games.disabled[1] = MenuProgressFlag(kProgressKartBoth) ? 0 : 1;
    games.disabled[2] = MenuProgressFlag(kProgressGarden) ? 0 : 1;
    NewMenuGroup& extras = Group(kGroupExtras);
    extras.disabled[0] = 1;
    extras.disabled[1] = 1;
}

int MainMenuHandler() {
    const std::uint32_t press = MenuPress[0];
    NewMenu.secondPadMissing = SecondPadConnected() ? 0 : 1;
    // Worked out before the switch, so when a case moves to step 17 the flag follows on the next
    // call.
    NewMenu.confirmShown = FrontEndStep == 17 ? 1 : 0;
    switch (FrontEndStep) {
    case 0:
        g_achievementsShown = false;
        // The flag is not cleared again, so FindNext is asked for once however often the menu
        // starts.
        if (!g_boardsAsked) {
            QXVLB_GetInstance()->FindNext();
            g_boardsAsked = true;
        }
        // Every time the menu starts, the save's best results go to the
        // boards (only for the save's own account): a clear shows on the
        // leaderboards the next time the main menu is reached.
        QXVLB_GetInstance()->UploadForOwner();
        NewMenu.header.active = 1;
        NewMenu.header.open = 1;
        MainListShow(1);
        FrontEndStep = 1;
        break;
    case 1:
        // The list takes no input until the screen has finished moving.
        if (NewMenu.header.busy) break;
        Group(kGroupMainList).highlight = 1;
        FrontEndStep = 2;
        break;
    case 2:
        MainList(press);
        break;
    case 3:
    case 6:
    case 9: {
        const int g = FrontEndStep == 3 ? kGroupSingle : FrontEndStep == 6 ? kGroupGames : kGroupExtras;
        // Waits for this panel to come to rest before it is shown again.
        if (Group(g).moving) break;
        Group(g).active = 1;
        PanelOpen(g);
        // Each opening step is followed by its input step: 3 to 4, 6 to 7, 9 to 10.
        FrontEndStep += 1;
        break;
    }
    case 4: {
        NewMenuGroup& single = Group(kGroupSingle);
        static const int kDescriptions[4] = {13, 15, 17, 79};
        // The mask keeps the index within the four entries.
        Describe(kDescriptions[single.cursor & 3]);
        PanelMove(kGroupSingle, press);
        if (press & kMenuBack) {
            PanelClose(kGroupSingle);
            MainListShow(1);
            FrontEndStep = 1;
        } else if (press & kMenuConfirm) {
            SingleConfirm(single.cursor);
        }
        break;
    }
    case 5:
        // Waits for the title as well as the menu; the step is unchanged, so the test repeats next
        // frame.
        if (NewMenu.header.busy || AlphaTitle.ready) break;
        SingleStart();
        break;
    case 7: {
        NewMenuGroup& games = Group(kGroupGames);
        Describe(16 + (games.cursor % 3));
        PanelMove(kGroupGames, press);
        // Losing the second pad closes the panel by itself, and does so even if confirm is pressed
        // in the same frame.
        if ((press & kMenuBack) || !SecondPadConnected()) {
            PanelClose(kGroupGames);
            MainListShow(1);
            FrontEndStep = 1;
        } else if (press & kMenuConfirm) {
            if (games.cursor == 1 && games.disabled[1]) {
                SePlay(kSeMenuRefused);
                break;
            }
            SePlay(kSeMenuDecide);
            if (games.cursor == 2) {
                MenuWorkSave();
                FrontEndReturnRoute = 7;
            }
            MainMenuClose();
            FrontEndStep = 8;
        }
        break;
    }
    case 8:
        if (NewMenu.header.busy) break;
        if (Group(kGroupGames).cursor == 0) {
            VersusSelectEnter();
            FrontEndMode = 4;
        } else if (Group(kGroupGames).cursor == 1) {
            // Only the kart choice also waits for the title; the step stays at 8 until it is no
            // longer ready.
            if (AlphaTitle.ready) break;
            KartMenuPlayers(2);
            KartMenuEnter();
            FrontEndMode = 10;
        } else {
            return PetWorldLeave();
        }
        break;
    case 10: {
        NewMenuGroup& extras = Group(kGroupExtras);
        static const int kDescriptions[4] = {19, 20, 21, 30};
        Describe(kDescriptions[extras.cursor & 3]);
        PanelMove(kGroupExtras, press);
        if (press & kMenuBack) {
            PanelClose(kGroupExtras);
            // Extras is opened from the help panel, so back leads there and not to the main list.
            Group(kGroupHelp).active = 1;
            FrontEndStep = 15;
        } else if ((press & kMenuConfirm) && !extras.disabled[extras.cursor]) {
            MainMenuClose();
            TitleClose();
            FrontEndStep = 11;
            SePlay(kSeMenuDecide);
        }
        break;
    }
    case 11:
        if (NewMenu.header.busy) break;
        switch (Group(kGroupExtras).cursor) {
        case 1:
            TutorialEnter();
            FrontEndMode = 13;
            break;
        case 2:
            EmblemResultsEnter();
            FrontEndMode = 15;
            break;
        case 3:
            SoundTestEnter();
            FrontEndMode = 8;
            break;
        default:
            break;
        }
        break;
    case 12:
        if (NewMenu.header.busy) break;
        OptionsFlowEnter();
        FrontEndMode = 6;
        break;
    case 14:
        if (NewMenu.header.busy) break;
        BattleEnter();
        FrontEndMode = 16;
        break;
    case 15:
        // Also reached when the player comes back from extras or from the credits.
        if (NewMenu.header.busy) break;
        Group(kGroupHelp).active = 1;
        PanelOpen(kGroupHelp);
        FrontEndStep = 16;
        break;
    case 16:
        HelpPanel(press);
        break;
    case 17:
        EndGameConfirmDraw(FrontEndQuitChoice);
        if (press & kMenuLeft) {
            FrontEndQuitChoice = 1;
            SePlay(kSeMenuCursor);
        } else if (press & kMenuRight) {
            FrontEndQuitChoice = 0;
            // Yes is tested first, so the next branch takes confirm on No together with back. Both
            // return to step 2 and not 1, because the list was left open behind the box.
            SePlay(kSeMenuCursor);
        } else if ((press & kMenuConfirm) && FrontEndQuitChoice == 1) {
            SePlay(kSeMenuDecide);
            FrontEndStep = 18;
        } else if (press & (kMenuConfirm | kMenuBack)) {
            SePlay(kSeMenuBack);
            FrontEndStep = 2;
        }
        break;
    case 18:
        // Posted once: the program ends when the shell takes the message.
        platform::window::PostQuitMessage(0);
        FrontEndStep = kStepQuitPosted;
        break;
    case 19:
    case 26:
    case 27:
        if (NewMenu.header.busy) break;
        // 19, 26 and 27 lead to modes 21, 22 and 23.
        FrontEndMode = FrontEndStep == 19 ? 21 : FrontEndStep == 26 ? 22 : 23;
        break;
    case 20:
        PcCreditsStart(0);
        FrontEndStep = 21;
        break;
    case 21: {
        // The display call follows even when the credits report their end, so the last frame is
        // still drawn; they are ended on the next call.
        const int done = PcCreditsStep();
        PcCreditsDisplay();
        if (done) FrontEndStep = 22;
        break;
    }
    case 22:
        PcCreditsEnd();
        FrontEndEnterMenu(0);
        FrontEndStart();
        // Written after the two front-end calls, so that whatever those set, the player returns to
        // the help panel.
        Group(kGroupHelp).active = 1;
        NewMenu.header.active = 1;
        FrontEndStep = 15;
        break;
    case 23:
        if (NewMenu.header.busy) break;
        // A result of 1 means the leaderboard screen was left; it is drawn only while it goes on,
        // and the list then comes back.
        if (QXVLB_GetInstance()->ScreenUpdate() == 1) {
            MainListShow(1);
            Group(kGroupMainList).highlight = 1;
            FrontEndStep = 1;
        } else {
            QXVLB_GetInstance()->ScreenDraw();
        }
        break;
    default:
        break;
    }
    return 0;
}
