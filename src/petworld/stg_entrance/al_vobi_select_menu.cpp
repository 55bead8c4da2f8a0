// The creature select menu's manager "VobiSelectMenuManager": opening, the
// input of its four modes over the garden pages, the picks written to the
// entrant table, and the close that waits for its windows.
#include "src/petworld/stg_entrance/al_vobi_select.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/stage/pause_menu.h"

#include <algorithm>
#include <iterator>

// Runs the creature selection from opening to result. VobiSelectMenuManagerCreate allocates the
// shared work and opens the windows; ManagerExec then fills the creature list, feeds pads to the
// input function of the mode, and closes. The input functions move the cursor and picks in the
// work, write the chosen records to AL_RaceEntrants, and return bits that become sounds and the
// signal to close. Windows and manager meet only through the work: the windows raise busy while
// they animate, and the manager raises closing to send them away.
VobiSelectMenuWork* VobiSelectMenu;
std::int32_t VobiSelectMenuState;
std::int32_t VobiSelectWindowOpen;

namespace {

constexpr const char* kSource = "Vobi/stg_entrance/al_vobi_select";
constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kLeft = 0x40, kRight = 0x80;
constexpr std::uint32_t kPageLeft = 0x10000, kPageRight = 0x20000;
// One-player input tests kConfirm and kCancel in the repeating menu bits; the other modes test the
// newly pressed buttons, where kCancelAny accepts 0x2 or 0x400.
constexpr std::uint32_t kConfirm = 0x4, kCancel = 0x2, kCancelAny = 0x402;
constexpr int kButtonRow = 2;
// A port with this link status cannot pick in the four-player mode, though its pad still moves the
// cursor and works the buttons.
constexpr int kLinkBusy = 3;

int& PageOf(VobiSelectMenuWork& w, bool right) {
    return right ? w.rightPage : w.leftPage;
}

// Page keys on the left (or right) page; true when the page changed.
bool PageKeys(VobiSelectMenuWork& w, std::uint32_t menu, bool rightWindow) {
    int& page = PageOf(w, rightWindow);
    int to = page;
    // The keys apply in turn, so both together can undo each other: from page 3, right goes to 1
    // and left goes back to 3 if that page is open. The page then counts as unchanged and nothing
    // reloads.
    if (menu & kPageRight) to = AL_VobiSelectPageAfter(to, true);
    if (menu & kPageLeft) to = AL_VobiSelectPageAfter(to, false);
    if (to == page) return false;
    page = to;
    (rightWindow ? w.rightChanged : w.leftChanged) = 1;
    return true;
}

// The list entry under the cursor of the two-copy modes.
VobiRecord* EntryUnderCursor(const VobiSelectMenuWork& w) {
    // Columns 4 to 7 are the second copy with its own page: column 5 means copy 1, rightPage,
    // column 1. On the button row AL_VobiSelectEntry returns null.
    const bool right = w.column >= 4;
    return AL_VobiSelectEntry(right ? 1 : 0, right ? w.rightPage : w.leftPage, w.row, w.column % 4);
}

// The port's own pick counts as held too, so confirming it again does nothing. The record must not
// be null, or any empty pick would match.
bool HeldByAnyPort(const VobiSelectMenuWork& w, const VobiRecord* r) {
    return std::any_of(std::begin(w.picks), std::end(w.picks), [r](const auto& p) { return p.record == r; });
}

// A drop passes null and raises changed as well.
void SetPick(VobiSelectMenuWork& w, int port, VobiRecord* r) {
    w.picks[port].record = r;
    w.picks[port].changed = 1;
}

void ClearEntrants() {
    std::fill(std::begin(AL_RaceEntrants), std::end(AL_RaceEntrants), nullptr);
}

// --- The manager task ---

void Go(Task* task, int state) {
    task->entity->action = static_cast<std::uint8_t>(state);
}
// Reads and clears in one go. A window that is still animating raises the flag again on its next
// frame, so a clear flag means that none has done so since the last call.
bool TakeBusy(VobiSelectMenuWork& w) {
    const bool busy = w.busy != 0;
    w.busy = 0;
    return busy;
}

// The race modes, 2 and 3, filter by category: 1 for dark, 2 for hero, 0 for the rest. The karate
// modes list with filter 0.
void FillList(const VobiSelectMenuWork& w) {
    int filter = 0;
    if (w.mode >= 2) {
        const int category = AL_RaceWorkBlock().selection.category;
        filter = category == kRaceDark ? 1 : category == kRaceHero ? 2 : 0;
    }
    AL_ListCreaturesByGarden(filter);
}

// Pad data is read for ports 0 and 1; the others get an empty pad, so the four-port input can
// treat all ports alike.
VobiSelectPad PadOf(int port) {
    if (port < 0 || port >= 2) return {};
    return {MenuPress[port], GamePads[port].pressed};
}

unsigned RunInput(VobiSelectMenuWork& w) {
    switch (w.mode) {
    case 1: {
        const VobiSelectPad pads[2] = {PadOf(0), PadOf(1)};
        return AL_VobiSelectTwoPlayers(w, pads);
    }
    case 3: {
        const VobiSelectPad pads[4] = {PadOf(0), PadOf(1), {}, {}};
        return AL_VobiSelectFourPlayers(w, pads);
    }
    default:
        return AL_VobiSelectOnePlayer(w, PadOf(0));
    }
}

// The bits are independent, so one frame can start several sounds.
void Sounds(Task* task, unsigned act) {
    if (act & kVobiSelCursor) SePlayTimed(0x8000, task, 0, 0, 50);
    if (act & kVobiSelCursorOnce) SePlay(0x8000, task);
    if (act & kVobiSelPicked) SePlay(0x100E, task);
    if (act & kVobiSelDropped) SePlay(0x8013, task);
}

// The action runs 0 (windows opening), 5 (fill the list), 6 (input), 12 (start closing), 13 (wait
// for the windows), 14 (finished, nothing more to do).
void ManagerExec(Task* task) {
    VobiSelectMenuWork* wp = VobiSelectMenu;
    if (!wp) return;
    VobiSelectMenuWork& w = *wp;
    switch (task->entity->action) {
    case 0:
        if (!TakeBusy(w)) Go(task, 5);
        break;
    case 5:
        // Marks both pages as changed, so that the select window builds its models from the list
        // filled here.
        w.leftChanged = w.rightChanged = 1;
        FillList(w);
        VobiSelectMenuState = 1;
        Go(task, 6);
        break;
    case 6: {
        const unsigned act = RunInput(w);
        Sounds(task, act);
        if (act & kVobiSelDone) Go(task, 12);
        break;
    }
    case 12:
        w.closing = 1;
        // Raised by hand so that the next step waits at least one frame, which gives the windows
        // time to see closing and raise busy themselves.
        w.busy = 1;
        VobiSelectMenuState = 2;
        Go(task, 13);
        break;
    case 13:
        if (TakeBusy(w)) break;
        // The result is published only after a frame in which no window reported busy, so whoever
        // watches this state does not move on during the animation.
        VobiSelectMenuState = w.result;
        TaskSetDeleted(task);
        Go(task, 14);
        break;
    default:
        break;
    }
}

void ManagerDestructor(Task* task) {
    // Mode 1 turned this switch off on creation, so it goes back on here. The mode comes from the
    // task's own work, not from the global.
    if (const auto* w = static_cast<const VobiSelectMenuWork*>(task->work2); w && w->mode == 1) StageMenuSwitch = 1;
    if (VobiSelectMenu && VobiSelectMenu->manager == task) VobiSelectMenu = nullptr;
}

// Modes 0 and 2 show the current copy beside the parameter window. The other modes start from copy
// 0 and open entry ports 0 and 1 instead.
void OpenWindows(int mode) {
    switch (mode) {
    case 0:
        VobiSelectWindowCreate(AL_GetGardenCopyIndex(), 184, 280);
        AL_VobiParamWindowCreate(464, 248);
        break;
    case 1:
        VobiSelectWindowCreate(0, 320, 286);
        EntryPortCreate(0, 140.0f, 114.0f);
        EntryPortCreate(1, 284.0f, 114.0f);
        break;
    case 2:
        VobiSelectWindowCreate(AL_GetGardenCopyIndex(), 184, 288);
        AL_VobiParamWindowCreate(464, 250);
        break;
    default:
        VobiSelectWindowCreate(0, 320, 282);
        EntryPortCreate(0, 104.0f, 136.0f);
        EntryPortCreate(1, 536.0f, 136.0f);
        break;
    }
}

} // namespace

// Anything out of range gives null, so callers may pass the button row as it is. For the copy that
// is not current, page 2, row 1, column 3 reads list 1 * 3 + 2 - 1 = 4, slot 7.
VobiRecord* AL_VobiSelectEntry(int copy, int page, int row, int column) {
    if (copy < 0 || copy > 1 || page < 1 || page > 3 || row < 0 || row > 1 || column < 0 || column > 3) return nullptr;
    // The list keeps the current copy's gardens first.
    const int half = copy == AL_GetGardenCopyIndex() ? 0 : 1;
    return AL_CreatureLists[half * 3 + page - 1][row * 4 + column];
}

// The pages lie in the order 3, 1, 2. Leaving page 1 needs a garden flag, 0x10 for page 2 and 0x40
// for page 3; the way back to page 1 is always open.
int AL_VobiSelectPageAfter(int page, bool right) {
    if (right) {
        if (page == 1) return AL_IsGardenFlagSet(0x10) ? 2 : 1;
        if (page == 3) return 1;
        return page;
    }
    if (page == 1) return AL_IsGardenFlagSet(0x40) ? 3 : 1;
    if (page == 2) return 1;
    return page;
}

unsigned AL_VobiSelectOnePlayer(VobiSelectMenuWork& w, const VobiSelectPad& pad) {
    if (!VobiSelectWindowOpen) return 0;
    unsigned act = 0;
    if (PageKeys(w, pad.menu, false)) act |= kVobiSelCursor;
    if (pad.menu & kUp) {
        w.row = std::max(w.row - 1, 0);
        act |= kVobiSelCursor;
    }
    if (pad.menu & kDown) {
        w.row = std::min(w.row + 1, kButtonRow);
        // The button row has a fixed column, and going up again continues from there.
        if (w.row == kButtonRow) w.column = 3;
        act |= kVobiSelCursor;
    }
    if (pad.menu & kLeft) {
        w.column = std::max(w.column - 1, 0);
        act |= kVobiSelCursor;
    }
    if (pad.menu & kRight) {
        w.column = std::min(w.column + 1, 3);
        act |= kVobiSelCursor;
    }
    if ((pad.menu & kConfirm) && w.row < kButtonRow) {
        VobiRecord* r = AL_VobiSelectEntry(AL_GetGardenCopyIndex(), w.leftPage, w.row, w.column);
        // Confirming an empty slot leaves the menu open, and a cancel in the same frame is not
        // looked at.
        if (!r) return act;
        AL_RaceEntrants[0] = r;
        w.result = 4;
        return act | kVobiSelPicked | kVobiSelDone;
    }
    // Confirm gets this far only on the button row, where it means leaving, just like cancel.
    if (pad.menu & (kConfirm | kCancel)) {
        w.result = 3;
        return act | kVobiSelDropped | kVobiSelDone;
    }
    return act;
}

unsigned AL_VobiSelectTwoPlayers(VobiSelectMenuWork& w, const VobiSelectPad pads[2]) {
    // Both pads move one cursor, so its sound is decided once at the end by comparing with this
    // start; moves that cancel out stay silent.
    const int startColumn = w.column, startRow = w.row;
    unsigned act = 0;
    bool finish = false, cancel = false;
    for (int n = 0; n < 2 && !finish && !cancel; ++n) {
        const VobiSelectPad& pad = pads[n];
        if (w.row < kButtonRow && PageKeys(w, pad.menu, w.column >= 4)) act |= kVobiSelCursor;
        if (pad.menu & kUp) w.row = std::max(w.row - 1, 0);
        // A pad that presses down into the button row has its left and right ignored for this
        // frame, so the column stays at 1.
        bool moved = true;
        if (pad.menu & kDown) {
            w.row = std::min(w.row + 1, kButtonRow);
            if (w.row == kButtonRow) {
                w.column = 1;
                moved = false;
            }
        }
        if (moved && (pad.menu & kLeft)) w.column = std::max(w.column - 1, 0);
        if (moved && (pad.menu & kRight)) w.column = std::min(w.column + 1, 7);
        auto& mine = w.picks[n];
        const auto& other = w.picks[1 - n];
        if (pad.pressed & kConfirm) {
            if (w.row == kButtonRow) {
                cancel = true;
                break;
            }
            VobiRecord* r = EntryUnderCursor(w);
            // The creature must be new to both players. If the other player already holds one,
            // this pick completes the pair and ends the selection.
            if (r && r != mine.record && r != other.record) {
                SetPick(w, n, r);
                if (other.record) finish = true;
                else act |= kVobiSelPicked;
            }
        } else if (pad.pressed & kCancelAny) {
            // Cancel works in steps: first it gives up the player's own pick, then it moves the
            // cursor to the button row, and there it leaves the menu.
            if (mine.record) {
                SetPick(w, n, nullptr);
                act |= kVobiSelDropped;
            } else if (w.row == kButtonRow && w.column == 1) {
                cancel = true;
            } else {
                w.row = kButtonRow;
                w.column = 1;
                act |= kVobiSelCursor;
            }
        }
    }
    if (w.column != startColumn || w.row != startRow) act |= kVobiSelCursorOnce;
    if (!finish && !cancel) return act;
    ClearEntrants();
    if (finish) {
        AL_RaceEntrants[0] = w.picks[0].record;
        AL_RaceEntrants[1] = w.picks[1].record;
        w.result = 4;
        return act | kVobiSelPicked | kVobiSelDone;
    }
    w.result = 3;
    return act | kVobiSelDropped | kVobiSelDone;
}

unsigned AL_VobiSelectFourPlayers(VobiSelectMenuWork& w, const VobiSelectPad pads[4]) {
    const int startColumn = w.column, startRow = w.row;
    unsigned act = 0;
    for (int n = 0; n < 4; ++n) {
        const VobiSelectPad& pad = pads[n];
        if (w.row < kButtonRow && PageKeys(w, pad.menu, w.column >= 4)) act |= kVobiSelCursor;
        if (pad.menu & kUp) w.row = std::max(w.row - 1, 0);
        if ((pad.menu & kDown) && w.row < kButtonRow) {
            ++w.row;
            // Keeps to the side the cursor came from: columns 0 to 3 land on 3, the cancel button,
            // and 4 to 7 on 4, the go button.
            if (w.row == kButtonRow) w.column = w.column <= 3 ? 3 : 4;
        }
        if (pad.menu & kLeft) w.column = w.row == kButtonRow ? 3 : std::max(w.column - 1, 0);
        if (pad.menu & kRight) w.column = w.row == kButtonRow ? 4 : std::min(w.column + 1, 7);
        auto& mine = w.picks[n];
        if (pad.pressed & kConfirm) {
            // With two picks counted, a confirm from any port asks to go. The count is reset here,
            // and the code below restores it if the press turns out to be a swap.
            if (w.pickCount == 2) {
                w.pickCount = 0;
                w.finishMark = 1;
            }
            if (w.row == kButtonRow) {
                if (w.column == 4) w.finishMark = 1;
                else w.cancelMark = 1;
            } else if (AL_LinkPortStatus[n] != kLinkBusy) {
                VobiRecord* r = EntryUnderCursor(w);
                if (r && !HeldByAnyPort(w, r)) {
                    if (!mine.record) {
                        ++w.pickCount;
                    } else if (w.pickCount == 0 && w.finishMark) {
                        // The port already holds a creature and confirmed another free one. With
                        // two picks this turns the go just raised back into a swap: the count
                        // returns to 2 and the mark is cleared.
                        w.pickCount = 2;
                        w.finishMark = 0;
                    }
                    SetPick(w, n, r);
                    act |= kVobiSelPicked;
                }
            }
        }
        if (pad.pressed & kCancelAny) {
            // Tested before the pick is dropped, so giving up the last pick does not leave the
            // menu in the same press.
            if (w.pickCount == 0) w.cancelMark = 1;
            if (mine.record) {
                SetPick(w, n, nullptr);
                --w.pickCount;
                act |= kVobiSelDropped;
            }
        }
    }
    if (w.column != startColumn || w.row != startRow) act |= kVobiSelCursorOnce;
    // Cancel is tested first and wins if both marks were set in one frame.
    if (w.cancelMark) {
        ClearEntrants();
        w.result = 3;
        return act | kVobiSelDropped | kVobiSelDone;
    }
    if (!w.finishMark) return act;
    // A go with fewer than two creatures is dropped; the next needs a new press.
    w.finishMark = 0;
    act |= kVobiSelPicked;
    // Counts the picks themselves, because pickCount was reset when the go was raised.
    const int held = static_cast<int>(std::count_if(std::begin(w.picks), std::end(w.picks),
                                                    [](const auto& p) { return p.record != nullptr; }));
    if (held < 2) return act;
    ClearEntrants();
    // The ports fill entrants 2 to 5, and a port without a pick leaves null in its place.
    for (int n = 0; n < 4; ++n) AL_RaceEntrants[2 + n] = w.picks[n].record;
    w.result = 4;
    return act | kVobiSelDone;
}

// If a menu exists already, it keeps its own mode and the argument is ignored, but the windows are
// opened and the state goes back to 0.
void VobiSelectMenuManagerCreate(int mode) {
    if (!VobiSelectMenu) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, ManagerExec, "VobiSelectMenuManager");
        if (!task) return;
        auto* w = static_cast<VobiSelectMenuWork*>(MemCallocTagged(1, sizeof(VobiSelectMenuWork), kSource, __LINE__));
        if (!w) {
            TaskDelete(task);
            return;
        }
        task->work2 = w;
        task->destructor = ManagerDestructor;
        w->manager = task;
        // Pages count from 1; the zero left by the allocation would find no entries.
        w->leftPage = w->rightPage = 1;
        w->cursorShown = 1;
        w->mode = mode;
        VobiSelectMenu = w;
        if (mode == 1) StageMenuSwitch = 0;
    }
    OpenWindows(VobiSelectMenu->mode);
    VobiSelectMenuState = 0;
}
