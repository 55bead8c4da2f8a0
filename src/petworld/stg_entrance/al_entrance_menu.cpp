// The entrance menu manager "AL_EntranceMenuManagerExecutor": the race
// select, the creature select and the course select in turn, then the race;
// the opening rules of the race categories and the entered courses.
#include "src/petworld/stg_entrance/al_entrance_menu.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_race/al_race.h"

#include <algorithm>

// Runs the entrance menu as a state machine whose state is the manager entity's action, while the
// cursor, page, busy flag and close request live in the shared AL_EntranceMenu. States 1 to 4
// cover the race select, 5 to 13 the creature select, 15 to 21 the course select, and 22 waits for
// the button that starts the race. The input functions move the cursor, fill in the race selection
// and return flags, which the manager turns into sounds and state changes. Confirming or going
// back sets a close request; moving children raise the busy flag, and the manager goes on once a
// frame passes without it.
AL_EntranceMenuWork* AL_EntranceMenu;
std::uint8_t AL_EntranceDone;

namespace {

constexpr const char* kSource = "Vobi/stg_entrance/al_ent_menu";
constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kLeft = 0x40, kRight = 0x80;
constexpr std::uint32_t kConfirm = 0x4, kCancel = 0x2;
constexpr int kSeCursor = 0x8000, kSeConfirm = 0x100E, kSeBack = 0x8013;

// The save's entrance bytes hold one state per category, followed by one entered course per group.
// Both accessors return references into the save, so assigning to them changes it. Read as signed,
// a byte of 0xFF counts as -1.
std::int8_t& CategoryState(RaceSaveState& s, int category) {
    return reinterpret_cast<std::int8_t&>(s.entrance[category]);
}
std::int8_t& Entered(RaceSaveState& s, int group) {
    return reinterpret_cast<std::int8_t&>(s.entrance[kRaceCategories + group]);
}

// Close request 1 means forward and 2 means back; the info windows close on either. Busy is raised
// here so that the next waiting state holds for at least one frame, even before a child has
// reported.
unsigned Forward(AL_EntranceMenuWork& w) {
    w.busy = 1;
    w.closeRequest = 1;
    return kEntMenuConfirm;
}
unsigned Back(AL_EntranceMenuWork& w) {
    w.busy = 1;
    w.closeRequest = 2;
    return kEntMenuCancel;
}
unsigned ConfirmOrCancel(AL_EntranceMenuWork& w, const EntranceMenuInput& in) {
    if (in.pressed & kConfirm) return Forward(w);
    if (in.pressed & kCancel) return Back(w);
    return 0;
}

// --- The manager task ---

EntityData* StateOf(Task* task) {
    return task->entity;
}
// The new state takes effect on the manager's next call, since the switch has already chosen its
// case.
void Go(Task* task, int state) {
    StateOf(task)->action = static_cast<std::uint8_t>(state);
    StateOf(task)->command = 0;
}
// The busy flag of the last frame: true when a child was still moving. It is
// cleared for the next frame either way.
bool TakeBusy(AL_EntranceMenuWork& w) {
    const bool busy = w.busy != 0;
    w.busy = 0;
    return busy;
}

// The second pad is merged in when the caller allows it and two-player mode is on. The creature's
// own course lists (states 18 and 19) read the first pad alone.
EntranceMenuInput PadInput(bool bothPads) {
    EntranceMenuInput in{MenuPress[0], GamePads[0].pressed};
    if (bothPads && TwoPlayerMode) {
        in.menu |= MenuPress[1];
        in.pressed |= GamePads[1].pressed;
    }
    return in;
}

void Sounds(Task* task, unsigned act, int cursorFrames) {
    if (act & kEntMenuMoved) SePlayTimed(kSeCursor, task, 0, 0, (act & kEntMenuShort) ? 5 : cursorFrames);
    if (act & kEntMenuConfirm) SePlay(kSeConfirm, task);
    if (act & kEntMenuCancel) SePlay(kSeBack, task);
}

void LeaveEntrance(Task* task) {
    // The task is not deleted on the spot: ManagerExec still uses the work block after this
    // returns, and the destructor frees that block. Replacing the executor puts the deletion off
    // to the task's next run.
    task->exec = TaskDelete;
    if (PetEntry == 1) {
        EndReason = kEndCleared;
        return;
    }
    AL_ChangeStage(1);
    SePlay(kSeBack, task);
}

void OpenCourseSelect(Task* task, AL_EntranceMenuWork& w) {
    RaceWorkBlock& race = AL_RaceWorkBlock();
    w.page = 2;
    w.column = w.row = 0;
    AL_EntranceSubTitleCreate(task, 30);
    race.selection.course = 0;
    // Keep this ahead of the switch, which reads the row and column counts from the work block to
    // set the last row.
    AL_EntranceCourseSelectCreate(task, race.selection.category);
    switch (race.selection.category) {
    case kRaceBeginner:
        w.coursesPerGroup = 3;
        race.selection.group = 0;
        w.lastRow = w.groupRows;
        break;
    case kRaceJewel:
        w.coursesPerGroup = 5;
        race.selection.group = 4;
        w.lastRow = w.groupRows;
        break;
    case kRaceChallenge:
        race.selection.group = 10;
        // Progress 7 opens course 8, the first of the third row of four, so the wrap row becomes 3
        // instead of 2.
        w.lastRow = race.save.progress[10] >= 7 ? 3 : 2;
        break;
    case kRaceDark:
        race.selection.group = 11;
        w.lastRow = 1;
        break;
    case kRaceHero:
        race.selection.group = 12;
        w.lastRow = 1;
        break;
    default:
        w.lastRow = std::max(w.leftCount, w.rightCount);
        race.selection.group = 0;
        break;
    }
    // Comes last because the windows compare the cursor's row with lastRow to tell whether it is
    // on a course.
    AL_EntranceInfoWindowsCreate(task);
    w.busy = 1;
}

void ManagerExec(Task* task) {
    AL_EntranceMenuWork* wp = AL_EntranceMenu;
    if (!wp) return;
    AL_EntranceMenuWork& w = *wp;
    RaceWorkBlock& race = AL_RaceWorkBlock();
    const int category = race.selection.category;
    // Saved before any input is handled, so the info windows can see that the cursor moved and
    // change their model.
    w.prevColumn = w.column;
    w.prevRow = w.row;
    switch (StateOf(task)->action) {
    case 0:
        AL_EntranceMsgBarCreate(task);
        AL_EntranceShadeCreate(task);
        Go(task, 1);
        break;
    case 1:
        w.page = 0;
        w.column = w.row = 0;
        AL_EntranceTitlePlateCreate(task);
        AL_EntranceRacePlatesCreate(task);
        AL_VobiSelectFill(0);
        w.busy = 1;
        Go(task, 2);
        break;
    case 2:
    // Both states wait for the opening animations. After the course select opens, the category
    // picks the input state: 18 for the lists, 17 for the two columns, 19 for the grids.
    case 16:
        if (TakeBusy(w)) break;
        if (StateOf(task)->action == 2) Go(task, 3);
        else if (category == kRaceBeginner || category == kRaceJewel) Go(task, 18);
        else if (category == kRaceMulti) Go(task, 17);
        else Go(task, 19);
        break;
    case 3: {
        const unsigned act = AL_EntranceRaceSelectInput(w, PadInput(true));
        Sounds(task, act, 50);
        if (act & kEntMenuLeave) LeaveEntrance(task);
        else if (act & kEntMenuConfirm) Go(task, 4);
        break;
    }
    case 4:
        if (TakeBusy(w)) break;
        // Must be cleared before the next page is built: a fresh info window that finds a close
        // request starts closing at once.
        w.closeRequest = 0;
        Go(task, 5);
        break;
    case 5:
        w.page = 1;
        AL_EntranceTitlePlateCreate(task);
        AL_EntranceSubTitleCreate(task, 20);
        AL_VobiSelectOpen(category == kRaceMulti ? 3 : 2);
        AL_VobiSelectFill(category == kRaceDark ? 1 : category == kRaceHero ? 2 : 0);
        AL_EntranceMsgBarSet(27);
        Go(task, 12);
        break;
    case 12:
        // The creature select handles its own input and is polled here. Result 3 leads back to the
        // race select and 4 on to the course select; with another result state 13 does not
        // advance.
        if (AL_VobiSelectState() != 2) break;
        w.busy = 1;
        w.closeRequest = AL_VobiSelectResult() == 3 ? 2 : 1;
        Go(task, 13);
        break;
    case 13:
        if (TakeBusy(w)) break;
        if (AL_VobiSelectResult() == 3) {
            w.closeRequest = 0;
            Go(task, 1);
        } else if (AL_VobiSelectResult() == 4) {
            w.closeRequest = 0;
            Go(task, 15);
        }
        break;
    case 15:
        OpenCourseSelect(task, w);
        Go(task, 16);
        break;
    case 17:
    case 18:
    case 19: {
        const int state = StateOf(task)->action;
        const EntranceMenuInput in = PadInput(state == 17);
        unsigned act = 0;
        if (state == 17) act = AL_EntranceCourseColumnsInput(w, in, race.selection);
        else if (state == 18)
            act = AL_EntranceCourseListInput(w, in, category == kRaceJewel, race.save.progress, race.selection);
        else act = AL_EntranceCourseGridInput(w, in, 10 + category - kRaceChallenge,
                                              race.save.progress[10 + category - kRaceChallenge], race.selection);
        Sounds(task, act, 50);
        // Noted on confirm alone, and not for the two-column select, which chooses a group and
        // leaves the course at 0.
        if ((act & kEntMenuConfirm) && state != 17) AL_RaceEnteredRaise(race.selection.course, race.selection.group);
        if (act & (kEntMenuConfirm | kEntMenuCancel)) Go(task, 20);
        break;
    }
    case 20:
        w.busy = 1;
        // Reached by confirm and by cancel alike, so opening a category's course select and
        // leaving it either way marks it 3.
        if (category >= 0 && category < kRaceCategories) CategoryState(race.save, category) = 3;
        Go(task, 21);
        break;
    case 21:
        if (TakeBusy(w)) break;
        // The close request still tells which way the player went, so it is read before being
        // replaced. The value 4 is neither forward nor back and does not close info windows.
        if (w.closeRequest == 1) {
            AL_EntranceDone = 1;
            // The entrants are filled in before the elevator starts to rise.
            ALO_EntranceElevatorFill();
            AL_EntranceElevatorStart();
            AL_EntranceMsgBarSet(53);
            AL_EntranceMsgBarAppend(54);
            w.closeRequest = 4;
            StateOf(task)->counter = 0;
            Go(task, 22);
        } else if (w.closeRequest == 2) {
            w.closeRequest = 0;
            w.busy = 0;
            Go(task, 5);
        }
        break;
    case 22:
        // The counter stops at 0xFFFF instead of wrapping, which would block the button again. It
        // is raised before the test, so the first 31 frames ignore confirm and the 32nd accepts
        // it.
        if (StateOf(task)->counter < 0xFFFF) ++StateOf(task)->counter;
        if (StateOf(task)->counter > 31 && (PadInput(true).pressed & kConfirm)) {
            AL_EntranceLeaveForRace();
            Go(task, 23);
        }
        break;
    default:
        break;
    }
    AL_EntranceMenuShowPage(w.page, race.selection.category);
}

void ManagerDestructor(Task* task) {
    // Children go first: an info window's cleanup clears its model pointers in the shared work
    // block, which is freed below.
    TaskDeleteChildren(task);
    AL_EntranceMenuShowPage(0, 0);
    // The owner check keeps a manager from freeing a block that belongs to another one.
    if (AL_EntranceMenu && AL_EntranceMenu->manager == task) {
        MemFreeTagged(AL_EntranceMenu, kSource, __LINE__);
        AL_EntranceMenu = nullptr;
    }
}

} // namespace

// The panels' mode is the page the manager shows (0 the race select, 1 the
// creature select, 2 the course select), their theme the chosen race's
// category: the race select keeps the first theme, the two pages of a race
// take that race's colour.
void AL_EntranceMenuShowPage(int page, int category) {
    AL_EntranceMenuMode = page;
    AL_EntranceMenuTheme = static_cast<std::uint8_t>(category >= 0 && category < kRaceCategories ? category : 0);
}

// The spans match the starting groups in OpenCourseSelect: beginner from 0, jewel from 4, then one
// group each for challenge, dark and hero. An unknown group has no courses.
int AL_RaceCourseCount(int group) {
    if (group < 0 || group > 12) return 0;
    if (group <= 3) return 3;
    if (group <= 9) return 5;
    return group == 10 ? 12 : 4;
}

void AL_RaceEnteredRaise(int course, int group) {
    if (group < 0 || group >= kRaceGroups) return;
    std::int8_t& entered = Entered(AL_RaceWorkBlock().save, group);
    // The stored course can only grow. With 2 stored, course 1 changes nothing; course 3 is stored
    // in a group of five but refused in a group of three.
    if (course > entered && course < AL_RaceCourseCount(group)) entered = static_cast<std::int8_t>(course);
}

void AL_EntranceOpeningRules(RaceSaveState& save, bool darkMask, bool heroMask) {
    // Course 2 is the last of three in each of these groups, so one group short of it keeps the
    // later categories shut, dark and hero included.
    for (int g = 0; g < 4; ++g)
        if (save.progress[g] < 2) return;
    for (int c : {kRaceJewel, kRaceChallenge})
        if (CategoryState(save, c) == 0) CategoryState(save, c) = 2;
    // Dark and hero open together, and need both masks.
    if (!darkMask || !heroMask) return;
    for (int c : {kRaceDark, kRaceHero})
        if (CategoryState(save, c) == 0) CategoryState(save, c) = 2;
}

// States 1 to 3 count as open; the multi category is left out of the count. Entry mode 1 gives 1
// whatever the save holds.
int AL_EntranceRaceCount(const RaceSaveState& save, int entryMode) {
    if (entryMode == 1) return 1;
    int n = 0;
    for (int c = 0; c < kRaceMulti; ++c) {
        const auto s = static_cast<std::int8_t>(save.entrance[c]);
        if (s >= 1 && s <= 3) ++n;
    }
    return n;
}

// Rows 0 to raceCount - 1 are races and row raceCount is the way out. With three races, up from
// row 0 goes to row 3. Cancel first moves the cursor to the way out, and leaves only when it is
// already there.
unsigned AL_EntranceRaceSelectInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in) {
    unsigned act = 0;
    if (in.menu & kUp) {
        w.row = w.row == 0 ? w.raceCount : w.row - 1;
        act |= kEntMenuMoved;
    }
    if (in.menu & kDown) {
        w.row = w.row >= w.raceCount ? 0 : w.row + 1;
        act |= kEntMenuMoved;
    }
    if (in.pressed & kConfirm) {
        if (w.row == w.raceCount) return act | kEntMenuLeave;
        return act | Forward(w);
    }
    if (in.pressed & kCancel) {
        if (w.row == w.raceCount) return act | kEntMenuLeave;
        w.row = w.raceCount;
        act |= kEntMenuMoved;
    }
    return act;
}

unsigned AL_EntranceCourseListInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in, bool jewel,
                                    const std::int8_t* progress, RaceSelection& sel) {
    unsigned act = 0;
    // At least one row, so that wrapping upwards cannot give row -1.
    const int rows = std::max(w.groupRows, 1);
    if (in.menu & kLeft) {
        w.column = std::max(w.column - 1, 0);
        act |= kEntMenuMoved;
    }
    if (in.menu & kRight) {
        w.column = std::min(w.column + 1, w.coursesPerGroup - 1);
        act |= kEntMenuMoved;
    }
    if (in.menu & kUp) {
        w.row = w.row == 0 ? rows - 1 : w.row - 1;
        act |= kEntMenuMoved;
    }
    if (in.menu & kDown) {
        w.row = w.row >= rows - 1 ? 0 : w.row + 1;
        act |= kEntMenuMoved;
    }
    const int group = w.row + (jewel ? 4 : 0);
    sel.group = static_cast<std::int8_t>(group);
    // The cursor may go one course past the group's progress. Moving from column 2 to a group with
    // progress 0 pulls it back to column 1. The selection is written after this limit, so a
    // confirm in the same frame takes the corrected course.
    if (group < kRaceGroups) w.column = std::min(w.column, progress[group] + 1);
    sel.course = static_cast<std::int8_t>(w.column);
    return act | ConfirmOrCancel(w, in);
}

unsigned AL_EntranceCourseGridInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in, int group, int progress,
                                    RaceSelection& sel) {
    unsigned act = 0;
    // The index of the furthest course that may be chosen, on a grid four wide. Progress 5 gives
    // 6, so full is 1 and rest is 2: row 0 allows columns 0 to 3 and row 1 columns 0 to 2.
    const int n = progress + 1;
    const int full = n / 4, rest = n % 4;
    if (in.menu & kLeft) {
        w.column = std::max(w.column - 1, 0);
        act |= kEntMenuMoved;
    }
    if (in.menu & kRight) {
        w.column = std::min(w.column + 1, w.row < full ? 3 : rest);
        act |= kEntMenuMoved;
    }
    if (in.menu & kUp) {
        w.row = std::max(w.row - 1, 0);
        act |= kEntMenuMoved;
    }
    if (in.menu & kDown) {
        int row = w.row;
        // Moves down only if the course below is open. Reaching lastRow wraps to the top: in a
        // four-course group with progress 3, down from column 0 gives row 1, which is lastRow, and
        // so row 0.
        if (row < full - 1 || (row == full - 1 && w.column <= rest)) ++row;
        w.row = row == w.lastRow ? 0 : row;
        act |= kEntMenuMoved;
    }
    sel.course = static_cast<std::int8_t>(w.row * 4 + w.column);
    sel.group = static_cast<std::int8_t>(group);
    return act | ConfirmOrCancel(w, in);
}

unsigned AL_EntranceCourseColumnsInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in, RaceSelection& sel) {
    unsigned act = 0;
    if (in.menu & kLeft) {
        // The cursor changes column only if the other column has a plate in this row. With 2
        // plates on the left and 4 on the right, left from row 3 stays on the right. An empty
        // column is never kept.
        if (w.row < w.leftCount || w.row >= w.rightCount) w.column = 0;
        if (w.leftCount == 0) w.column = 1;
        act |= kEntMenuMoved | kEntMenuShort;
    }
    if (in.menu & kRight) {
        if (w.row < w.rightCount || w.row >= w.leftCount) w.column = 1;
        if (w.rightCount == 0) w.column = 0;
        act |= kEntMenuMoved | kEntMenuShort;
    }
    const int count = w.column == 0 ? w.leftCount : w.rightCount;
    if (in.menu & (kUp | kDown)) {
        const int row = w.row + ((in.menu & kUp) ? -1 : 1);
        // Rows stop at the ends instead of wrapping, and the outer max keeps an empty column at
        // row 0.
        w.row = std::max(0, std::min(row, count - 1));
        act = (act & ~kEntMenuShort) | kEntMenuMoved | (w.column == 0 ? kEntMenuShort : 0u);
    }
    sel.group = static_cast<std::int8_t>(AL_EntranceCoursePlateGroup(w.column, w.row));
    return act | ConfirmOrCancel(w, in);
}

void AL_EntranceMenuManagerCreate() {
    // One manager at a time: a second call while the work block exists does nothing.
    if (AL_EntranceMenu) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ManagerExec, "AL_EntranceMenuManagerExecutor");
    if (!task) return;
    auto* w = static_cast<AL_EntranceMenuWork*>(MemCallocTagged(1, sizeof(AL_EntranceMenuWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return;
    }
    w->manager = task;
    AL_EntranceMenu = w;
    // Set after the block is stored, so the failure path above deletes a task that has no
    // destructor of this file yet.
    task->destructor = ManagerDestructor;
    RaceSaveState& save = AL_RaceWorkBlock().save;
    AL_EntranceOpeningRules(save, AL_IsGardenFlagSet(0x30) != 0, AL_IsGardenFlagSet(0xC0) != 0);
    // Counted after the opening rules, so categories they have just opened are in the list.
    w->raceCount = AL_EntranceRaceCount(save, PetEntry);
}
