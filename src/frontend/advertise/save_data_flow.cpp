// Front-end modes 9 and 24: the save-file select. Lists the story save files
// of the save folder, creates a new file, loads one or deletes one, and
// returns to the title (caller 0) or to the options (caller 6).
//
// The one-second waits before a create, load or delete make a single card
// request when they start: the request shows the card-access indicator for
// the wait, and asking again every frame would let the card rewrite the file
// in use, even the one about to be deleted. The waits count frames, so the
// flow never reads the clock.
#include "src/frontend/advertise/file_select.h"

#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/adx_task.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/front_end.h"
#include "src/frontend/screen_effect.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/text/Text.h"
#include "src/world/stage_light.h"

#include <cstring>

// Drives the save-file select as a step machine: fileSelectFlow runs the handler of FrontEndStep,
// and each handler picks the next step. A scan fills FileSelectDirectory from the disk, and
// fileSelectRefresh copies it to FileSelect, which the list and windows work on; the two are
// compared later to notice files that changed. SaveSlot and the file name buffer are shared with
// the rest of the game, so code that borrows them for another file must put them back.
// fileSelectFlowReset starts the steps, and fileSelectLeave ends them by changing the front-end
// mode.
FileDirectory FileSelectDirectory = {299, 225, 0, 0, -1, 9, {}};

namespace {

constexpr int kTotalBlocks = 299;
constexpr int kFreeBlocks = 225;
constexpr int kDeviceKind = 9;
constexpr int kCallerTitle = 0;
constexpr int kCallerOptions = 6;
// Counted in calls of the check, not in frames: a scan reads through the save files and would be
// costly on each call.
constexpr int kDiskCheckEvery = 10;
// Play time is counted at 60 frames a second, so an hour is 60 * 60 * 60 frames.
constexpr std::uint32_t kFramesPerHour = 216000;
constexpr std::uint32_t kFramesPerMinute = 3600;
constexpr std::uint32_t kFramesPerSecond = 60;

// Zero means the player has backed out of the list: the next StepScan then leaves instead of
// scanning, and sets this back to 1.
std::int32_t g_stay = 1;
std::int32_t g_waitFrames;
std::int32_t g_errorCountdown;
std::int32_t g_diskCheckCounter;
// Counts the requests made by WaitStart, so that fileSelectCardRequests can show that a wait makes
// just one.
std::int32_t g_cardRequests;

std::int32_t Caller() { return SaveDataWords[0]; }

// Copies the bytes because the record is a plain byte array and the word in it need not be
// aligned.
std::uint32_t LoadWord(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The current slot word and file name, put back after a scan or a failed load.
struct FileInUse {
    std::int32_t slot;
    char name[64];
};
FileInUse FileInUseSave() {
    FileInUse in{SaveSlot, {}};
    // At most 63 characters are copied over a zeroed buffer, so the copy always ends in a zero.
    std::strncpy(in.name, SaveFileName, sizeof in.name - 1);
    return in;
}
// SaveFileNameS writes the only name buffer; its number is the name's last two digits.
void FileInUseRestore(const FileInUse& in) {
    SaveSlot = in.slot;
    const std::size_t n = std::strlen(in.name);
    // A name ending in 12 gives 1 * 10 + 2 = 12. A character that is no digit counts as 0, and so
    // does a name shorter than two characters.
    const auto digit = [&](std::size_t i) { return in.name[i] >= '0' && in.name[i] <= '9' ? in.name[i] - '0' : 0; };
    SaveFileNameS(n >= 2 ? digit(n - 2) * 10 + digit(n - 1) : 0);
}

// The card request of a wait, made once as the wait starts.
void WaitStart(int kind) {
    g_waitFrames = 0;
    ++g_cardRequests;
    CardRequest(kind);
}
// True while the one-second wait lasts.
bool Waiting() { return ++g_waitFrames <= kFileSelectWaitFrames; }

// Used when the flow is thrown back to its start, so that no window or active list is left over
// from the interrupted step.
void WindowAndListClear() {
    FileSelect.cardPanelOpen = 0;
    FileSelect.cardPanelWord = 0;
    FileSelect.listActive = 0;
    FileSelect.windowOpen = 0;
    FileSelect.windowWord = 0;
}

// Keeps the entries and the cursor, so the list comes back on the same row without a new scan. It
// plays no sound; that is left to the caller.
void BackToList() {
    FileSelect.messageId = -1;
    FileSelect.listActive = 1;
    FileSelect.windowOpen = 0;
    FrontEndStep = kFileStepList;
}

const FileDirEntry& CursorEntry() {
    int cursor = FileSelect.cursor;
    // Falls back to the first entry so that the index stays inside the array.
    if (cursor < 0 || cursor >= kFileSelectFiles) cursor = 0;
    return FileSelect.entries[cursor];
}

// Serves both ways through the card step: with g_stay at 0 it leaves the flow, otherwise it scans
// and opens the list.
void StepScan() {
    QXVSaveLastStatus = 0;
    FileSelect.slotPresent[0] = 1;
    FileSelect.slotPresent[1] = 1;
    if (g_stay == 0) {
        g_stay = 1;
        FileSelect.messageId = -1;
        if (Caller() == kCallerTitle) {
            // A negative slot means the game has no file, so there is no slot to reset.
            if (SaveSlot >= 0) CardSlotReset(SaveSlot);
            SaveSlot = -2;
            SaveRecordNew();
        }
        SePlay(kSeMenuBack);
        fileSelectLeave();
        return;
    }
    CardSlotReset(FileSelect.selectedSlot);
    fileSelectRefresh();
    if (FileSelectDirectory.status != 1) {
        SePlay(kSeMenuRefused);
        return;
    }
    FileSelect.listValid = 1;
    FileSelect.listActive = 1;
    if (FileSelect.canCreate == 1 || FileSelect.count != 0) {
        SePlay(kSeMenuDecide);
        RowTableLookup(12);
        FileSelect.listActive = 1;
        FileSelect.cursor = 0;
        // An empty list has no file row for the cursor to stand on, so it starts on the new-file
        // row.
        FileSelect.onNewRow = FileSelect.count == 0 ? 1 : 0;
        FrontEndStep = kFileStepList;
    } else {
        SePlay(kSeMenuRefused);
    }
}

// The new-file row lies below the last file and is held in onNewRow, not in the cursor. The cursor
// does not wrap at either end.
void StepList(std::uint32_t press) {
    // The too-many message stays up until the cursor is moved; without this test it would be
    // replaced on the next frame.
    if (FileSelect.messageId != kFileMessageTooMany) FileSelect.messageId = kFileMessageSelectFile;
    // Checked before the buttons, so a press made on a frame that finds a change is dropped and
    // does not act on an outdated row.
    if (fileSelectDiskCheck()) {
        FrontEndStep = kFileStepChanged;
        return;
    }
    if (press & kMenuBack) {
        // Back works only when the options opened the list; for the title the press is ignored.
        if (Caller() != kCallerOptions) return;
        FileSelect.listActive = 0;
        SePlay(kSeMenuBack);
        // The way out goes through the reset step, which hides the list and calls StepScan in the
        // same frame; that sees the 0 and leaves.
        g_stay = 0;
        FrontEndStep = kFileStepReset;
        FileSelect.messageId = kFileMessageSelectCard;
    } else if (press & kMenuUp) {
        if (FileSelect.onNewRow && FileSelect.count >= 1) {
            FileSelect.onNewRow = 0;
            // Going up from the new-file row lands on the last file: with 3 files the cursor
            // becomes 2. With no files the press does nothing.
            FileSelect.cursor = static_cast<std::int8_t>(FileSelect.count - 1);
            SePlay(kSeMenuCursor);
        } else if (!FileSelect.onNewRow && FileSelect.cursor > 0) {
            --FileSelect.cursor;
            SePlay(kSeMenuCursor);
        }
        FileSelect.messageId = kFileMessageSelectFile;
    } else if (press & kMenuDown) {
        if (!FileSelect.onNewRow) {
            // Moving past the last file selects the new-file row even when no file can be created;
            // the refusal comes on confirm.
            if (FileSelect.cursor >= FileSelect.count - 1) FileSelect.onNewRow = 1;
            else ++FileSelect.cursor;
            SePlay(kSeMenuCursor);
        }
        FileSelect.messageId = kFileMessageSelectFile;
    } else if (press & kMenuConfirm) {
        if (!FileSelect.onNewRow) {
            const bool damaged = CursorEntry().damaged != 0;
            FileSelect.listActive = 0;
            FileSelect.windowOpen = 1;
            // A damaged file cannot be loaded, so its row goes straight to the delete window.
            FileSelect.windowKind = damaged ? 1 : 0;
            FrontEndStep = damaged ? kFileStepDeleteWindow : kFileStepLoadWindow;
            // Option 1 goes back to the list in both windows, so pressing confirm twice neither
            // loads nor deletes.
            FileSelect.windowCursor = 1;
            SePlay(kSeMenuDecide);
            FileSelect.messageId = -1;
            RowTableLookup(16);
            return;
        }
        g_stay = 1;
        if (FileSelect.canCreate == 1) {
            WaitStart(1);
            // A new file starts with Japanese voices for text language 0 and English voices for
            // the others.
            VoiceLanguage = TextLanguage > 0 ? 1 : 0;
            FrontEndStep = kFileStepCreate;
            FileSelect.messageId = -1;
        } else {
            // The message is given only when the valid files are at their limit; another cause
            // gets the refusal sound alone.
            if (FileSelectDirectory.allUsed) FileSelect.messageId = kFileMessageTooMany;
            SePlay(kSeMenuRefused);
        }
    }
}

// Left and right over a window's options 0 to `last`.
void WindowCursorMove(std::uint32_t press, int last) {
    // Stops at both ends without a sound. The caller's last option is 2 in the load window and 1
    // in the delete window.
    if ((press & kMenuLeft) && FileSelect.windowCursor > 0) {
        --FileSelect.windowCursor;
        SePlay(kSeMenuCursor);
    } else if ((press & kMenuRight) && FileSelect.windowCursor < last) {
        ++FileSelect.windowCursor;
        SePlay(kSeMenuCursor);
    }
}

// Options are 0 load, 1 back to the list and 2 delete. A change found on disk closes the window
// through the changed step, as the chosen row may no longer be the same file.
void StepLoadWindow(std::uint32_t press) {
    FileSelect.messageId = kFileMessageLoad;
    if (fileSelectDiskCheck()) {
        FrontEndStep = kFileStepChanged;
        return;
    }
    WindowCursorMove(press, 2);
    if (press & kMenuConfirm) {
        FileSelect.messageId = -1;
        switch (FileSelect.windowCursor) {
        case 0:
            SePlay(kSeMenuDecide);
            WaitStart(2);
            FrontEndStep = kFileStepLoad;
            break;
        case 1:
            BackToList();
            SePlay(kSeMenuBack);
            break;
        default:
            FrontEndStep = kFileStepDeleteWindow;
            FileSelect.windowKind = 1;
            // Set again because the cursor stands on 2, which the two-option delete window does
            // not have.
            FileSelect.windowCursor = 1;
            break;
        }
    } else if (press & kMenuBack) {
        BackToList();
    }
}

// Only option 0 deletes. The question differs for a damaged file, which arrives here straight from
// the list.
void StepDeleteWindow(std::uint32_t press) {
    FileSelect.messageId = CursorEntry().damaged ? kFileMessageDefective : kFileMessageDelete;
    WindowCursorMove(press, 1);
    if (press & kMenuConfirm) {
        FileSelect.messageId = -1;
        if (FileSelect.windowCursor == 0) {
            SePlay(kSeMenuDecide);
            WaitStart(1);
            FrontEndStep = kFileStepDelete;
        } else {
            BackToList();
            SePlay(kSeMenuBack);
        }
    } else if (press & kMenuBack) {
        BackToList();
    }
}

// Holds the flow for a fixed number of frames after a failure; the error step then restarts it
// with a new scan.
void ErrorPause() {
    g_errorCountdown = kFileSelectErrorFrames;
    FrontEndStep = kFileStepError;
}

void StepCreate() {
    if (Waiting()) return;
    // fileSelectNewFile picks a number but no slot, so the slot has to be in place before it is
    // called.
    SaveSlot = FileSelect.selectedSlot;
    SePlay(kSeMenuDecide);
    if (!fileSelectNewFile()) {
        ErrorPause();
        return;
    }
    FrontEndStep = kFileStepLeave;
    // The step is already set to leave, but the mode changes only on the next frame, when
    // fileSelectLeave runs.
    MenuWorkReset();
    fileSelectStoryReturn();
    if (Caller() != kCallerTitle) {
        FileSelect.listValid = 0;
        FileSelect.windowOpen = 0;
    }
}

// A file that no longer reads as valid (changed on disk during the wait) is
// not taken: the game keeps the file it had, and the list is scanned again.
void StepLoad() {
    if (Waiting()) return;
    // The slot and name must be copied before the next two lines overwrite them with the chosen
    // file's.
    const FileInUse before = FileInUseSave();
    SaveSlot = FileSelect.selectedSlot;
    SaveFileNameS(CursorEntry().fileNumber);
    if (SaveRecordLoad(0) != 1) {
        FileInUseRestore(before);
        ErrorPause();
        return;
    }
    FrontEndStep = kFileStepLeave;
    if (Caller() != kCallerTitle) {
        FileSelect.listValid = 0;
        FileSelect.windowOpen = 0;
    }
    // These resets come after the load has succeeded, so a failed load leaves the item stock and
    // menu work as they were.
    ItemStockReset();
    MenuWorkReset();
    fileSelectStoryReturn();
}

// Deleting the file in use (or any file while the game has none) leaves the
// game with no file and a new record; deleting another file keeps the
// game's file and its progress.
void StepDelete() {
    if (Waiting()) return;
    const FileInUse before = FileInUseSave();
    SaveSlot = FileSelect.selectedSlot;
    SaveFileNameS(CursorEntry().fileNumber);
    // Decided before the delete, by comparing the saved name with the one just written for the
    // chosen row. Comparing after a restore would match the game's file with itself.
    const bool inUse = before.slot < 0 || (before.slot == SaveSlot && std::strcmp(before.name, SaveFileName) == 0);
    if (QXVSaveFileDelete(SaveFileName) != 0) {
        FileInUseRestore(before);
        ErrorPause();
        return;
    }
    CardStatus = 0;
    FrontEndStep = kFileStepAfterDelete;
    if (inUse) {
        SaveRecordNew();
        SaveSlot = -2;
        // Number 0 goes with having no file: fileSelectNewFile gives out numbers from 1 up.
        SaveFileNameS(0);
    } else {
        FileInUseRestore(before);
    }
    ItemStockReset();
    MenuWorkReset();
    fileSelectStoryReturn();
    // Takes the screen down; the start step, reached by way of the after-delete step, makes it
    // active again.
    FileSelect.header.active = 0;
}

} // namespace

int fileSelectCardRequests() { return g_cardRequests; }

// Restarts the steps without touching the list or the game's file. It serves both as the entry of
// the mode and as the recovery after an error or a card change.
void fileSelectFlowReset() {
    FrontEndStep = kFileStepStart;
    FileSelect.messageId = -1;
    FrontEndHelpShown = 1;
    EndGameMessageBoxOpen();
}

void SaveDataEnter() { fileSelectFlowReset(); }

// Tries each file number and packs those found: with only files 0 and 3 on disk, entries 0 and 1
// hold the numbers 0 and 3. The game's slot and name are borrowed for the probes and restored at
// the end.
int fileSelectScan(int slot) {
    const FileInUse before = FileInUseSave();
    FileDirectory& d = FileSelectDirectory;
    // Clears the old entries too. fileSelectDiskCheck compares the whole array, so leftovers
    // behind the last file would look like a change.
    d = {kTotalBlocks, kFreeBlocks, 0, 0, 1, kDeviceKind, {}};
    QXVSaveLastStatus = 0;
    SaveSlot = slot;
    int valid = 0;
    for (int j = 0; j < kFileSelectFiles; ++j) {
        SaveFileNameS(j);
        // A probe reads into SaveRecordRead and leaves the game's record alone.
        const int result = SaveRecordLoad(kSaveLoadProbe);
        // A result of 0 means there is no such file, 1 a valid one, and anything else is listed as
        // damaged with its other fields left at zero.
        if (result == 0) continue;
        FileDirEntry& e = d.entries[d.count++];
        e.fileNumber = static_cast<std::uint8_t>(j);
        if (result != 1) {
            e.damaged = 1;
            continue;
        }
        const std::uint8_t* r = SaveRecordRead;
        e.lastStage = r[kSaveRecordLastStage];
        e.lastCharacter = r[kSaveRecordLastCharacter];
        e.emblems = r[kSaveRecordEmblemCount];
        // For example, 400000 frames give 1 hour, then 184000 / 3600 = 51 minutes, then 400 / 60 =
        // 6 seconds.
        const std::uint32_t t = LoadWord(r + kSaveRecordPlayTimeTotal);
        e.hours = static_cast<std::int32_t>(t / kFramesPerHour);
        e.minutes = static_cast<std::int32_t>(t % kFramesPerHour / kFramesPerMinute);
        e.seconds = static_cast<std::int32_t>(t % kFramesPerMinute / kFramesPerSecond);
        // Kept so that a later scan can tell whether the file was rewritten under the same number.
        e.checksum = static_cast<std::int32_t>(LoadWord(r + kSaveRecordChecksum));
        ++valid;
    }
    FileSelect.validCount = static_cast<std::uint8_t>(valid);
    // Counts valid files only, so damaged ones take up rows without adding to this limit.
    if (valid == 10) d.allUsed = 1;
    FileInUseRestore(before);
    return 1;
}

// Scans and copies the result to what the screen shows. The cursor goes back to the first row,
// since the old row may now be another file.
int fileSelectRefresh() {
    fileSelectScan(FileSelect.selectedSlot);
    const FileDirectory& d = FileSelectDirectory;
    FileSelect.cursor = 0;
    FileSelect.count = d.count;
    FileSelect.freeBlocks = static_cast<std::uint16_t>(d.freeBlocks);
    FileSelect.totalBlocks = static_cast<std::uint16_t>(d.totalBlocks);
    // The cases are tried in order, and a list with no row left comes first. FileSelect.allUsed is
    // set only when rows remain but the limit of valid files is reached.
    if (d.count == kFileSelectFiles) {
        FileSelect.canCreate = 0;
        FileSelect.allUsed = 0;
    } else if (d.freeBlocks < 3) {
        FileSelect.canCreate = 0;
    } else if (d.allUsed) {
        FileSelect.canCreate = 0;
        FileSelect.allUsed = 1;
    } else {
        FileSelect.canCreate = 1;
        FileSelect.allUsed = 0;
    }
    std::memcpy(FileSelect.entries, d.entries, sizeof FileSelect.entries);
    FileSelect.listValid = 1;
    return 1;
}

// Returns 1 when the disk no longer matches the list. FileSelect keeps its old entries; the caller
// starts a new scan through the changed step.
int fileSelectDiskCheck() {
    // Nine calls in ten return here. The list and the load window share the counter.
    if (++g_diskCheckCounter < kDiskCheckEvery) return 0;
    g_diskCheckCounter = 0;
    // The probes read the save files directly: no loading job, so no loading
    // screen comes up for them.
    fileSelectScan(FileSelect.selectedSlot);
    const FileDirectory& d = FileSelectDirectory;
    if (d.count != FileSelect.count) return 1;
    for (int i = 0; i < kFileSelectFiles; ++i) {
        const FileDirEntry& now = d.entries[i];
        const FileDirEntry& shown = FileSelect.entries[i];
        // The checksum stands in for the stage, time and emblem fields. The damaged flag is
        // compared as well because a damaged entry has a checksum of 0.
        if (now.damaged != shown.damaged || now.checksum != shown.checksum || now.fileNumber != shown.fileNumber)
            return 1;
    }
    return 0;
}

int fileSelectNewFile() {
    int number = 0;
    // Takes the lowest free number from 1 up: with files 1 and 2 present the new one is 3. A
    // damaged file gives a nonzero result, so its number is not reused.
    for (int j = 1; j < kFileSelectFiles && number == 0; ++j) {
        SaveFileNameS(j);
        if (SaveRecordLoad(kSaveLoadProbe) == 0) number = j;
    }
    if (number == 0) {
        // With no number free the game ends up without a file and with a new record; the file it
        // had before is not brought back.
        SaveSlot = -2;
        SaveFileNameS(0);
        SaveRecordNew();
        return 0;
    }
    SaveFileNameS(number);
    // The record is made new before SaveRecordUpdate, so the file does not start with the progress
    // of the previous game.
    SaveRecordNew();
    ItemStockReset();
    if (SaveRecordUpdate() == 1) return 1;
    // Nothing was written: the game keeps no file.
    SaveSlot = -2;
    SaveFileNameS(0);
    return 0;
}

// Stops the music, renews the sound task and hands over to the caller's mode. Clearing active and
// open retires the screen. Only the return to the options starts music here.
void fileSelectLeave() {
    if (BgmGetStatus() != 0) BgmStop();
    AdxTaskEnd();
    AdxTaskCreate();
    switch (Caller()) {
    case kCallerOptions:
        FileSelect.header.active = 0;
        FileSelect.header.open = 0;
        TextFilesLoad();
        OptionsFileReturnSet();
        FrontEndMode = 6;
        FrontEndStep = 1;
        BgmSetName("advsng_3.adx");
        BgmPlay();
        break;
    case kCallerTitle:
        FileSelect.header.active = 0;
        FileSelect.header.open = 0;
        TextFilesLoad();
        screenEffectLoad(2);
        FrontEndMode = 0;
        FrontEndStep = 4;
        break;
    default:
        break;
    }
}

// Called after a successful create, load or delete, and does nothing for the title.
void fileSelectStoryReturn() {
    if (Caller() != kCallerOptions) return;
    OptionsFileReopen();
    screenEffectLoad(2);
    screenEffectWork.active = 1;
}

// Runs one step a frame and always returns 0; the flow ends when fileSelectLeave changes
// FrontEndMode.
int fileSelectFlow() {
    const std::uint32_t press = MenuPress[0];
    // The status call stands first in the test, so it is made on each frame whatever the step. The
    // start step needs no restart, and the error step is exempt so that its pause is not cut
    // short.
    if (CardStatusResetAll() && FrontEndStep != kFileStepStart && FrontEndStep != kFileStepError) {
        WindowAndListClear();
        fileSelectFlowReset();
        fileSelectRefresh();
    }
    switch (FrontEndStep) {
    case kFileStepStart:
        FileSelect.cardPanelOpen = 0;
        FileSelect.cardPanelWord = 0;
        FileSelect.header.active = 1;
        FileSelect.cardModelsShown = 1;
        FrontEndStep = kFileStepReset;
        break;
    case kFileStepReset:
        FileSelect.windowOpen = 0;
        FileSelect.windowWord = 0;
        FileSelect.listValid = 0;
        FileSelect.listActive = 0;
        FileSelectDirectory.status = -1;
        // Set before StepScan runs, because StepScan may itself move on to the list; the other
        // order would undo that. Calling it here scans in the same frame.
        FrontEndStep = kFileStepScan;
        StepScan();
        break;
    case kFileStepScan: StepScan(); break;
    case kFileStepList: StepList(press); break;
    case kFileStepLoadWindow: StepLoadWindow(press); break;
    case kFileStepDeleteWindow: StepDeleteWindow(press); break;
    case kFileStepAfterDelete:
        FileSelect.listValid = 0;
        FileSelect.listActive = 0;
        FileSelect.windowOpen = 0;
        FrontEndStep = kFileStepStart;
        fileSelectRefresh();
        // The start step sets this again on the next frame, so the screen closes and reopens with
        // the new list.
        FileSelect.header.active = 0;
        break;
    case kFileStepLeave: fileSelectLeave(); break;
    case kFileStepCreate: StepCreate(); break;
    case kFileStepLoad: StepLoad(); break;
    case kFileStepError:
        // The countdown drops first, so a pause of 60 would hold 59 calls and restart the flow on
        // the 60th.
        if (--g_errorCountdown > 0) break;
        // Clears the failed operation's status before the flow starts over.
        CardStatus = 0;
        WindowAndListClear();
        fileSelectFlowReset();
        fileSelectRefresh();
        break;
    case kFileStepDelete: StepDelete(); break;
    // Goes back through start and reset, which hide the list before the new scan fills it.
    case kFileStepChanged:
        FileSelect.messageId = -1;
        FrontEndStep = kFileStepStart;
        break;
    default: break;
    }
    return 0;
}
