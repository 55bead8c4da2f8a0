// The karate main task's states before the bouts: the set-up, the entry menu,
// the one- and two-player creature selects, the course menu, the ready step
// and the start of play; and the cursor rules of the two menus.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "port/console_pad.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_entrance/al_vobi_select.h"
#include "src/petworld/stg_race/al_race.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kSeCursor = 0x8000, kSeConfirm = 0x100E, kSeBack = 0x8013;
// Progress is course * 5 + wins, so 15 is reached by the fifth win of course 2, the one before
// course 3.
constexpr int kCourse3Progress = 15;
// The menu window's styles and the button lists.
constexpr int kWindowEntry = 0, kWindowSelect = 1, kWindowCourse = 2;
constexpr int kListEntry = 0, kListCourse = 1;

std::uint32_t MenuPressOf(bool bothPads) {
    // The second pad counts when the caller asks for both and two-player mode is on.
    return MenuPress[0] | (bothPads && TwoPlayerMode ? MenuPress[1] : 0u);
}
std::uint32_t PressedOfPad0() {
    return PadSource[0] ? PadSource[0]->pressed : 0u;
}

// Runs again whenever play returns to the set-up, not just on arrival, so the shade, banner, fade
// and music are all started anew. From the front end the entry menu is skipped and two players are
// fixed.
void SetUp(Task* task, KarateMainWork& w) {
    w.shade = KarateScreenShadeCreate(task);
    KarateTitleBannerCreate(task);
    KarateEntryFadeCreate(task);
    if (task->entity->flags & kKarateFlagFrontEnd) {
        w.twoPlayer = 1;
        KarateGo(task, kKarateSelectTwo);
    } else {
        // Next tests this flag to choose between the set-up and another bout; left set, it would
        // send a later ladder win back to the menus.
        task->entity->flags &= ~kKarateFlagToSetUp;
        KarateGo(task, kKarateEntryMenu);
    }
    if (AdxWork) AdxWork->targetVolume = SoundMono == 1 ? -55 : 0;
    BgmSetName("c_btl_sl.adx");
    BgmPlay();
}

void EntryMenu(Task* task, KarateMainWork& w) {
    std::uint8_t& step = KarateStepOf(task);
    // The main step clears the event after it has run a state, so a busy signal holds the menu for
    // one frame and must be raised again to hold it longer.
    if (KarateBusy(w)) return;
    if (step == 0) {
        KarateMenuWindowCreate(task, kWindowEntry, 81);
        KarateButtonListCreate(task, kListEntry);
        w.ticker = KarateTickerCreate(task);
        w.cursor = 0;
        step = 1;
        // Returning here means input is first read on the next frame, when the window and buttons
        // exist.
        return;
    }
    KarateTickerQueue(0);
    const KarateMenuStep s = KarateEntryMenuInput(w.cursor, MenuPressOf(true));
    w.cursor = s.cursor;
    switch (s.act) {
    case KarateMenuAct::Moved:
        KarateTickerShow(w.cursor == 0 ? 1 : 4);
        SePlay(kSeCursor, task);
        break;
    case KarateMenuAct::ToBackRow:
        KarateTickerShow(4);
        break;
    case KarateMenuAct::Leave:
        // The leaving itself is done by the exit state, which KarateMainExec hands to the play
        // states.
        KarateGo(task, kKarateExit);
        break;
    case KarateMenuAct::Confirm:
        w.twoPlayer = static_cast<std::uint8_t>(w.cursor);
        KarateGo(task, w.cursor == 0 ? kKarateSelectOne : kKarateSelectTwo);
        w.decision = kKarateDecideConfirm;
        KarateTickerIdle();
        SePlay(kSeConfirm, task);
        break;
    default:
        break;
    }
}

int ChosenCount() {
    // With no select menu there are no picks, so the count is 0 and the all-chosen flag gets
    // cleared.
    if (!VobiSelectMenu) return 0;
    const auto& picks = VobiSelectMenu->picks;
    return static_cast<int>(
        std::count_if(std::begin(picks), std::end(picks), [](const auto& p) { return p.record != nullptr; }));
}

// Steps 0 to 2 build the window and the select menu and wait a while; from step 3 on the select
// menu's own state is polled, where 4 means chosen and 3 means cancelled.
void CreatureSelect(Task* task, KarateMainWork& w) {
    const bool one = KarateStateOf(task) == kKarateSelectOne;
    std::uint8_t& step = KarateStepOf(task);
    std::uint16_t& flags = task->entity->flags;
    switch (step) {
    case 0:
        if (KarateBusy(w)) return;
        KarateMenuWindowCreate(task, kWindowSelect, 81);
        // Picks from an earlier pass are dropped first. In a one-player game record[1] then stays
        // null, because the opponent comes from the ladder.
        w.record[0] = w.record[1] = nullptr;
        w.cursor = 0;
        flags &= ~kKarateFlagAllChosen;
        step = 1;
        return;
    case 1:
        if (KarateBusy(w)) return;
        if (one) VobiSelectWindowOpen = 0;
        VobiSelectMenuManagerCreate(one ? 0 : 1);
        if (!one && (flags & kKarateFlagFrontEnd)) KarateReadyPromptCreate(task);
        KarateTimerOf(task) = 20;
        step = 2;
        return;
    case 2:
        // Holds back the polling for 20 frames after the menu is created; step 3 first looks at
        // its state on the frame after the count runs out.
        if (KarateTimerOf(task) > 0) --KarateTimerOf(task);
        if (KarateTimerOf(task) == 0) step = 3;
        return;
    default:
        break;
    }
    KarateTickerQueue(one ? 21 : 12);
    // Needs two picks while the menu is still open; once its state reaches 4 the flag is cleared
    // again.
    if (ChosenCount() >= 2 && VobiSelectMenuState < 4)
        flags |= kKarateFlagAllChosen;
    else
        flags &= ~kKarateFlagAllChosen;
    if (VobiSelectMenuState == 4) {
        w.record[0] = AL_RaceEntrants[0];
        if (!one) w.record[1] = AL_RaceEntrants[1];
        if (one && w.record[0]) {
            // Kept for the whole course, because KarateRecordOnePlayer compares the course with
            // this level and not with one raised by a win on the way.
            w.levelAtSelection = w.record[0]->bytes[karate_record::kLevel];
            // Set or cleared for the creature just picked, so choosing a less advanced one after a
            // strong one closes course 3 again.
            if (w.record[0]->bytes[karate_record::kProgress] >= kCourse3Progress)
                flags |= kKarateFlagCourse3;
            else
                flags &= ~kKarateFlagCourse3;
        }
        w.decision = kKarateDecideConfirm;
        KarateTickerIdle();
        SePlay(kSeConfirm, task);
        KarateGo(task, one ? kKarateCourseMenu : kKarateReady);
    } else if (VobiSelectMenuState == 3) {
        // The front end came straight to this select without an entry menu, so cancelling there
        // ends the visit.
        if (!one && (flags & kKarateFlagFrontEnd)) {
            KarateGo(task, kKarateExit);
        } else {
            w.decision = kKarateDecideCancel;
            KarateGo(task, kKarateEntryMenu);
        }
        SePlay(kSeBack, task);
    }
}

void CourseMenu(Task* task, KarateMainWork& w) {
    std::uint8_t& step = KarateStepOf(task);
    if (step == 0) {
        if (KarateBusy(w)) return;
        KarateMenuWindowCreate(task, kWindowCourse, 90);
        KarateButtonListCreate(task, kListCourse);
        w.cursor = 0;
        step = 1;
        return;
    }
    KarateTickerQueue(16);
    const bool course3 = (task->entity->flags & kKarateFlagCourse3) != 0;
    // Movement and cancel come from the menu word of pad 0, but confirm comes from its raw pressed
    // keys.
    const KarateMenuStep s = KarateCourseMenuInput(w.cursor, MenuPress[0], PressedOfPad0(), course3);
    w.cursor = s.cursor;
    switch (s.act) {
    case KarateMenuAct::Moved:
        SePlay(kSeCursor, task);
        break;
    case KarateMenuAct::Leave:
    case KarateMenuAct::Confirm:
        // Both cases share the ticker reset and the confirm sound below; they differ in decision
        // and next state.
        if (s.act == KarateMenuAct::Leave) {
            w.decision = kKarateDecideCancel;
            KarateGo(task, kKarateEntryMenu);
        } else {
            w.course = w.cursor;
            w.decision = kKarateDecideConfirm;
            KarateGo(task, kKarateReady);
            // Stays set through the ready step until StartOfPlay clears it.
            AL_EntranceDone = 1;
        }
        KarateTickerIdle();
        SePlay(kSeConfirm, task);
        break;
    case KarateMenuAct::Back:
        w.decision = kKarateDecideCancel;
        KarateGo(task, kKarateSelectOne);
        KarateTickerIdle();
        SePlay(kSeBack, task);
        break;
    default:
        break;
    }
}

// One player can skip the message with confirm or let the ticker run out. Two players pass as soon
// as nothing is busy, without waiting for the message.
void Ready(Task* task, KarateMainWork& w) {
    std::uint8_t& step = KarateStepOf(task);
    if (step == 0) {
        KarateTickerShow(27);
        step = 1;
        return;
    }
    if (KarateBusy(w)) return;
    if ((PressedOfPad0() & kKarateKeyConfirm) || w.twoPlayer) {
        w.decision = kKarateDecideReady;
        KarateGo(task, kKarateStartOfPlay);
        SePlay(kSeConfirm, task);
        KarateTickerIdle();
    } else if (KarateTickerDone()) {
        w.decision = kKarateDecideReady;
        KarateGo(task, kKarateStartOfPlay);
    }
}

void StartOfPlay(Task* task, KarateMainWork& w) {
    std::uint8_t& step = KarateStepOf(task);
    // Step 0 falls into step 1 within the same frame, so the shade can start leaving at once if
    // nothing is busy.
    if (step == 0) step = 1;
    if (step == 1) {
        if (KarateBusy(w)) return;
        KarateScreenShadeLeave(w.shade);
        KarateTimerOf(task) = 2;
        step = 2;
        return;
    }
    // From 2 the timer reaches 1 on the next frame and 0 on the one after, so play starts two
    // frames later at the earliest, or when the busy signal ends.
    if (KarateTimerOf(task) > 0) --KarateTimerOf(task);
    if (KarateTimerOf(task) > 0 || KarateBusy(w)) return;
    // The ladder's count starts here and not in the fight set-up, which runs again for every bout
    // and would lose the wins so far.
    w.bout = 0;
    if (AdxWork) AdxWork->request = kBgmFadingOut;
    AL_EntranceDone = 0;
    KarateGo(task, kKarateFightSetUp);
}

} // namespace

// Works on its arguments alone and gives one act per call; up wins over down, down over confirm,
// confirm over cancel. Cancel on row 0 moves to the back row, -1, and a second cancel there
// leaves.
KarateMenuStep KarateEntryMenuInput(int cursor, std::uint32_t menu) {
    const auto row = static_cast<std::int8_t>(cursor);
    if (menu & kKarateKeyUp) return {0, KarateMenuAct::Moved};
    if (menu & kKarateKeyDown) return {-1, KarateMenuAct::Moved};
    if (menu & kKarateKeyConfirm) return {row, row < 0 ? KarateMenuAct::Leave : KarateMenuAct::Confirm};
    if (menu & kKarateKeyCancel) return {-1, row < 0 ? KarateMenuAct::Leave : KarateMenuAct::ToBackRow};
    return {row, KarateMenuAct::None};
}

// Up from -1 goes to the last open course, 3 or 2, and up on 0 stays. Down stops at the last open
// course: from 2 it goes to 3 with course3 set and stays on 2 without it. Moved is returned even
// when the row didn't change, so the cursor sound still plays.
KarateMenuStep KarateCourseMenuInput(int cursor, std::uint32_t menu, std::uint32_t pressed, bool course3) {
    auto row = static_cast<std::int8_t>(cursor);
    if (menu & kKarateKeyUp) {
        if (row < 0)
            row = course3 ? 3 : 2;
        else if (row > 0)
            --row;
        return {row, KarateMenuAct::Moved};
    }
    if (menu & kKarateKeyDown) {
        if (row >= 0 && row < 2)
            ++row;
        else if (row == 2 && course3)
            row = 3;
        return {row, KarateMenuAct::Moved};
    }
    if (pressed & kKarateKeyConfirm) return {row, row < 0 ? KarateMenuAct::Leave : KarateMenuAct::Confirm};
    if (menu & kKarateKeyCancel) return {row, KarateMenuAct::Back};
    return {row, KarateMenuAct::None};
}

// The state is read once per call, so a KarateGo inside a handler takes effect on the next frame.
void KarateRunMenuStates(Task* task, KarateMainWork& w) {
    switch (KarateStateOf(task)) {
    case kKarateStart:
        KarateGo(task, kKarateSetUp);
        break;
    case kKarateSetUp:
        SetUp(task, w);
        break;
    case kKarateEntryMenu:
        EntryMenu(task, w);
        break;
    case kKarateSelectOne:
    case kKarateSelectTwo:
        CreatureSelect(task, w);
        break;
    case kKarateCourseMenu:
        CourseMenu(task, w);
        break;
    case kKarateReady:
        Ready(task, w);
        break;
    case kKarateStartOfPlay:
        StartOfPlay(task, w);
        break;
    default:
        break;
    }
}
