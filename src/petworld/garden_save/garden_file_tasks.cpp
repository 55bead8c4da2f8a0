// The garden file's load and save tasks. Writes go through the save layer's
// replacing write (temporary file, flush, rename), so a full disk or a kill
// mid-write leaves the earlier file standing. A file that fails its checksum
// or is too short to hold a garden is reported and set aside under a name of
// its own: the pet world then plays a new garden and saves it on leaving
// (one that cannot be set aside is left as it lies and not saved over). The
// story save is written on leaving whatever became of the garden's; a garden
// saved with it waits under a pending name until the story save has landed,
// and goes into place only then.
#include "src/petworld/garden_save/garden_file_tasks.h"

#include "engine/Base/Log.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_warn.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/always_tasks.h"
#include "src/save/card.h"
#include "src/save/save_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

std::int32_t GardenLoading;
std::int32_t GardenLoadOk;
GardenLoadReport GardenLoadResult;
std::int32_t GardenSaving;
std::int32_t GardenWritten;
std::int32_t GardenSaveOtherCopy;

namespace {

constexpr const char* kSource = "petworld/garden_file_tasks";

double NowMs() {
    return QXVTimer_GetInstance()->currentMs;
}

GardenTaskWork* Work(Task* task) {
    return static_cast<GardenTaskWork*>(task->work4);
}

GardenTaskWork* FirstCall(Task* task, TaskFunc destructor) {
    if (task->work4) return Work(task);
    auto* work = static_cast<GardenTaskWork*>(MemCallocTagged(1, sizeof(GardenTaskWork), kSource, __LINE__));
    if (!work) return nullptr;
    task->work4 = work;
    task->destructor = destructor;
    return work;
}

void FreeBuffer(GardenTaskWork* work) {
    if (!work || !work->buffer) return;
    MemFreeTagged(work->buffer, kSource, __LINE__);
    work->buffer = nullptr;
}

bool NewBuffer(GardenTaskWork* work, int size) {
    FreeBuffer(work);
    work->buffer =
        static_cast<std::uint8_t*>(MemCallocTagged(1, static_cast<std::size_t>(size), kSource, __LINE__));
    return work->buffer != nullptr;
}

// An error the player is told of: the window with its messages and a wait.
// The log line names the file: a file that does not load is a warning, a
// write that fails an error.
void Report(GardenTaskWork* work, int level, const char* logLine, int message, int secondMessage) {
    Magic::Base::Log(level, "garden", "%s: %s", kGardenFileName, logLine);
    AL_SaveMsgOpenFor(work, {AL_MsgWarnText(message), secondMessage >= 0 ? AL_MsgWarnText(secondMessage) : nullptr},
                      false);
    AL_MsgWarnOpen(message);
    if (secondMessage >= 0) AL_MsgWarnOpen(secondMessage);
    AL_SaveMsgWaitButton();
}

// A file that holds no good garden (its checksum fails, or it is too short):
// set aside under a name of its own, kept for the player and named in the
// log and the notice, and the new garden is saved on leaving. Where it
// cannot be set aside it is kept as it lies and not written over.
void SetAside(GardenTaskWork* work, const char* what) {
    std::string keptAs;
    if (QXVSaveFileSetAside(kGardenFileName, kGardenSetAsideSuffix, kGardenSetAsideNames, &keptAs) != 0) {
        GardenLoadResult = kGardenLoadDamaged;
        Report(work, Magic::Base::kLogWarning1, what, 59, 61);
        Magic::Base::Log(Magic::Base::kLogWarning1, "garden", "%s: could not be set aside; kept as it lies",
                         kGardenFileName);
        return;
    }
    GardenLoadResult = kGardenLoadSetAside;
    Magic::Base::Log(Magic::Base::kLogWarning1, "garden", "%s: %s; set aside as %s", kGardenFileName, what,
                     keptAs.c_str());
    const std::size_t slash = keptAs.rfind('/');
    AL_GardenSetAsideNotice(work, keptAs.c_str() + (slash == std::string::npos ? 0 : slash + 1));
}

// The window's last state: it waits for its queued items, then stays at
// least a second after it opened. 1 when the task may end.
bool WindowDone(GardenTaskWork* work) {
    if (!work->windowOpen) return true;
    if (AL_MsgWarnWinQueued() > 0) return false;
    if (NowMs() - work->shownMs <= kGardenWindowMs) return false;
    AL_SaveMsgClose(work);
    return true;
}

const std::string& PendingName() {
    static const std::string name = std::string(kGardenFileName) + kGardenPendingSuffix;
    return name;
}

// The count the player's save carries once the next save has written it.
std::uint32_t NextSaveCount() {
    std::uint32_t count = 0;
    std::memcpy(&count, SaveRecordData + kSaveRecordSaveCount, 4);
    return count + 1;
}

// The garden's image, stamped with the player's save it goes with when it
// waits for one, written to `path`.
bool WriteImage(GardenTaskWork* work, GardenSaveBlock* block, const char* path, const GardenPairStamp* stamp) {
    if (!NewBuffer(work, kGardenFileSize)) return false;
    AL_WriteGardenCrc(block);
    AL_BuildGardenFile(work->buffer, block);
    if (stamp) AL_WriteGardenPairStamp(work->buffer, *stamp);
    return QXVSaveFileWrite(path, work->buffer, kGardenFileSize) == 0;
}

const bool g_settleRegistered = (SaveRecordLoadedHook = AL_SettlePendingGarden, true);

} // namespace

// The save windows show their text: a window of the warning service shows
// its queued text only after a show item, which the card's windows never
// queued, so a failed save or a damaged file showed an empty frame (or
// nothing) and waited for a button the player had no reason to press.
void AL_SaveMsgOpen(GardenTaskWork* work) {
    if (work->windowOpen) return;
    AL_MsgWarnWinOpen(218.0f, 160.0f, 204.0f, 120.0f);
    AL_MsgWarnShow();
    work->windowOpen = 1;
    work->shownMs = NowMs();
}

void AL_SaveMsgOpenWide(GardenTaskWork* work) {
    if (work->windowOpen) return;
    AL_MsgWarnWinOpen(220.0f, 160.0f, 200.0f, 120.0f);
    AL_MsgWarnWinAdd(3, nullptr, 0);
    AL_MsgWarnShow();
    work->windowOpen = 1;
    work->shownMs = NowMs();
}

// The window as tall as the texts it will show need (its width and its
// centre kept): texts taller than the window scroll their first lines away
// as the last ones type in, and nobody reads the whole message.
void AL_SaveMsgOpenFor(GardenTaskWork* work, std::initializer_list<const char*> texts, bool wide) {
    if (work->windowOpen) return;
    const float width = wide ? 200.0f : 204.0f;
    float needed = 0.0f;
    int count = 0;
    for (const char* text : texts) {
        if (!text || !*text) continue;
        AL_MsgText layout{};
        if (AL_MsgTextCreateStr(text, TextLanguage == 0, &layout, static_cast<int>(width - 32.0f)) && layout.count > 0) {
            needed += layout.height;
            ++count;
        }
        AL_MsgTextFree(&layout);
    }
    if (count > 1) needed += kMsgWinTextGap * static_cast<float>(count - 1);
    const float height = std::min(std::max(120.0f, needed + 40.0f + 1.0f), 460.0f);
    AL_MsgWarnWinOpen(320.0f - width / 2.0f, 240.0f - height / 2.0f, width, height);
    if (wide) AL_MsgWarnWinAdd(3, nullptr, 0);
    AL_MsgWarnShow();
    work->windowOpen = 1;
    work->shownMs = NowMs();
}

void AL_GardenSetAsideNotice(GardenTaskWork* work, const char* keptName) {
    char notice[128];
    std::snprintf(notice, sizeof notice, kGardenSetAsideNotice, keptName);
    AL_SaveMsgOpenFor(work, {AL_MsgWarnText(59), notice, AL_MsgWarnText(61)}, false);
    AL_MsgWarnOpen(59);
    AL_SaveMsgShowText(notice);
    AL_MsgWarnOpen(61);
    AL_SaveMsgWaitButton();
}

void AL_MsgWarnOpen(int n) {
    AL_MsgWarnWinAdd(0, AL_MsgWarnText(n), 0);
}
void AL_SaveMsgShowText(const char* text) {
    AL_MsgWarnWinAdd(0, text, 0);
}
void AL_SaveMsgWaitButton() {
    AL_MsgWarnWinAdd(5, nullptr, 1030);
}

void AL_SaveMsgClose(GardenTaskWork* work) {
    if (!work->windowOpen) return;
    AL_MsgWarnWinClose();
    work->windowOpen = 0;
}

void AL_StartGardenLoad() {
    if (GardenLoading) return;
    GardenLoading = 1;
    GardenLoadOk = 0;
    GardenLoadResult = kGardenLoadNone;
    if (!TaskCreate(2, AL_GardenLoadExec, "FExec")) GardenLoading = 0;
}

Task* AL_StartGardenSave() {
    if (GardenSaving) return nullptr;
    GardenSaveOtherCopy = 0;
    GardenSaving = 1;
    GardenWritten = 0;
    Task* task = TaskCreate(2, AL_GardenSaveExec, "FExec");
    if (!task) {
        GardenSaving = 0;
        return nullptr;
    }
    AL_AddAlwaysTask(task);
    return task;
}

void AL_GardenLoadExec(Task* task) {
    const bool first = task->work4 == nullptr;
    GardenTaskWork* work = FirstCall(task, AL_GardenLoadDestructor);
    if (!work) {
        TaskDelete(task);
        return;
    }
    if (first) {
        AL_MsgSystemInit();
        AL_MsgWarnInit();
    }
    for (;;) {
        switch (work->state) {
        case 0:
            AL_NewGardenSave();
            work->copy = GardenCopyFlag;
            work->state = (GardenCopyFlag == 0 || GardenCopyFlag == 1) ? 1 : 15;
            break;
        case 1:
            work->sectorSize = kGardenSectorSize;
            work->state = 4;
            break;
        case 4:
            work->state = QXVSaveFileExists(kGardenFileName) == 0 ? 5 : 7;
            break;
        case 5: {
            // A file too short to hold the block is damaged, not missing: it
            // is set aside.
            const int size = QXVSaveFileSize(kGardenFileName);
            if (size >= 0 && size < kGardenFileBlockAt + kGardenBlockSize) {
                SetAside(work, "load error : size");
                work->state = 15;
                break;
            }
            if (!work->buffer && !NewBuffer(work, kGardenFileReadSize)) {
                GardenLoadResult = kGardenLoadFailed;
                Report(work, Magic::Base::kLogWarning1, "load error : load 0", 59, 61);
                work->state = 15;
                break;
            }
            if (QXVSaveFileRead(kGardenFileName, work->buffer, kGardenFileReadSize) != 0) {
                GardenLoadResult = kGardenLoadFailed;
                Report(work, Magic::Base::kLogWarning1, "load error : load 0", 59, 61);
                work->state = 15;
                break;
            }
            work->state = 6;
            break;
        }
        case 6: {
            GardenSaveBlock* block = AL_GetGardenBlock();
            std::memcpy(block, work->buffer + kGardenFileBlockAt, sizeof *block);
            if (AL_CheckGardenCrc(block)) {
                GardenLoadOk = 1;
                GardenLoadResult = kGardenLoadRead;
            } else {
                SetAside(work, "load error : crc");
            }
            work->state = 15;
            break;
        }
        case 7:
            // No file: the new garden's file is made by its replacing write
            // in the next step, never created empty first (a program ended
            // in between would leave an empty file that every later visit
            // refuses).
            CardStatus = 1;
            // Tall enough for the failed write's notice after it.
            AL_SaveMsgOpenFor(work, {AL_MsgWarnText(54), AL_MsgWarnText(58)}, false);
            AL_MsgWarnOpen(54);
            work->state = 13;
            break;
        case 13:
            CardStatus = 1;
            if (WriteImage(work, AL_GetGardenBlock(), kGardenFileName, nullptr)) {
                work->state = 14;
            } else {
                CardStatus = 0;
                GardenLoadResult = kGardenLoadFailed;
                Report(work, Magic::Base::kLogError, "save error : save 0", 58, -1);
                work->state = 15;
            }
            break;
        case 14:
            CardStatus = 0;
            GardenLoadOk = 1;
            GardenLoadResult = kGardenLoadCreated;
            work->state = 15;
            break;
        case 15:
            if (!WindowDone(work)) return;
            work->state = 16;
            TaskDelete(task);
            return;
        default:
            return;
        }
    }
}

int AL_GardenFileWritable() {
    return GardenLoadResult != kGardenLoadDamaged && GardenLoadResult != kGardenLoadFailed;
}

void AL_GardenLoadDestructor(Task* task) {
    AL_MsgWarnRelease();
    AL_MsgSystemRelease();
    FreeBuffer(Work(task));
    if (!GardenLoadOk) AL_NewGardenSave();
    CardStatus = 0;
    GardenLoading = 0;
}

void AL_GardenSaveExec(Task* task) {
    const bool first = task->work4 == nullptr;
    GardenTaskWork* work = FirstCall(task, AL_GardenSaveDestructor);
    if (!work) {
        TaskDelete(task);
        return;
    }
    if (first) {
        AL_MsgSetSystemMode();
        AL_MsgSystemInit();
        AL_MsgWarnInit();
    }
    for (;;) {
        switch (work->state) {
        case 0:
            work->copy = AL_GetGardenCopyIndex() ^ (GardenSaveOtherCopy ? 1 : 0);
            work->status[1] = 0; // the story save not started
            // With a story save to follow (not in the other-copy mode, with a
            // slot, not in a demo's play) the garden waits for it.
            work->paired = !GardenSaveOtherCopy && SaveSlot >= 0 && !DemoPlayback();
            // A file the load kept as it lies is not written over; the story
            // save still is.
            work->state = AL_GardenFileWritable() ? 1 : (GardenSaveOtherCopy ? 15 : 16);
            break;
        case 1:
            work->sectorSize = kGardenSectorSize;
            work->state = 12;
            break;
        case 12: {
            CardStatus = 1;
            GardenSaveBlock* block = &GardenSaveCopies[work->copy];
            const GardenPairStamp stamp{SaveSlot, NextSaveCount()};
            if (WriteImage(work, block, work->paired ? PendingName().c_str() : kGardenFileName,
                           work->paired ? &stamp : nullptr)) {
                // Tall enough for the player's save's failure after it (and
                // the garden's that comes with it).
                if (work->paired)
                    AL_SaveMsgOpenFor(work, {AL_MsgWarnText(54), kGardenSaveFailedNotice, AL_MsgWarnText(58)}, true);
                else
                    AL_SaveMsgOpenFor(work, {AL_MsgWarnText(54), AL_MsgWarnText(58)}, true);
                AL_MsgWarnOpen(54);
                work->shownMs = NowMs();
                work->state = 14;
            } else {
                // The garden is not saved; the story save (what the shops
                // took, the rings) is written all the same.
                CardStatus = 0;
                work->paired = 0; // nothing waits
                QXVLog("save error : save 0 (%s)\n", kGardenFileName);
                AL_SaveMsgOpenFor(work, {kGardenSaveFailedNotice, AL_MsgWarnText(58)}, true);
                AL_SaveMsgShowText(kGardenSaveFailedNotice);
                // One button for both notices: the wait comes after the story
                // save's, when there is one.
                if (GardenSaveOtherCopy) AL_SaveMsgWaitButton();
                else work->status[0] = 1;
                work->state = GardenSaveOtherCopy ? 15 : 16;
            }
            break;
        }
        case 14:
            if (!work->paired) GardenWritten = 1;
            work->state = GardenSaveOtherCopy ? 15 : 16;
            break;
        case 16:
            CardStatus = 1;
            work->state = 23;
            break;
        case 23:
            work->shownMs = NowMs();
            work->status[1] = 1;
            // The story save is written before the save goes on: in play a
            // write is left waiting for a task of its own, which ends with the
            // pet world's tasks before it has run, and the rings paid in the
            // shops would be given back by the next load.
            if (!SaveRecordUpdate() || (CardWriteFlush(), CardStatus == kCardWriteFailed)) {
                QXVLog("save error : save main save 1 (%s)\n", SaveFileName);
                // Told whatever became of the garden's: each notice says
                // which save failed. A garden waiting for this save is not
                // put in place: it would hold what the shops sold against a
                // player's save that never paid for it.
                if (work->paired) {
                    QXVSaveFileDelete(PendingName().c_str());
                    Magic::Base::Log(Magic::Base::kLogError, "garden",
                                     "%s: not put in place: the player's save written with it failed",
                                     kGardenFileName);
                    AL_SaveMsgOpenFor(work, {kGardenSaveFailedNotice, AL_MsgWarnText(58)}, true);
                    AL_SaveMsgShowText(kGardenSaveFailedNotice);
                    work->paired = 0;
                } else {
                    AL_SaveMsgOpenFor(work, {AL_MsgWarnText(58)}, true);
                }
                AL_MsgWarnOpen(58);
                work->status[0] = 1;
            } else if (work->paired) {
                // Both saved: the garden goes into place. Should the rename
                // fail, the next load of this file puts it there.
                work->paired = 0;
                if (QXVSaveFileRename(PendingName().c_str(), kGardenFileName) == 0) {
                    GardenWritten = 1;
                } else {
                    AL_SaveMsgOpenFor(work, {kGardenSaveFailedNotice}, true);
                    AL_SaveMsgShowText(kGardenSaveFailedNotice);
                    work->status[0] = 1;
                }
            }
            if (work->status[0]) AL_SaveMsgWaitButton();
            CardStatus = 0;
            work->state = 15;
            break;
        case 15:
            work->status[0] = 0;
            work->state = 25;
            break;
        case 25:
            if (!WindowDone(work)) return;
            work->state = 26;
            TaskDelete(task);
            return;
        default:
            return;
        }
    }
}

void AL_SettlePendingGarden(std::int32_t slot, std::uint32_t saveCount) {
    const char* pending = PendingName().c_str();
    if (QXVSaveFileExists(pending) != 0) return;
    std::uint8_t* image =
        static_cast<std::uint8_t*>(MemCallocTagged(1, static_cast<std::size_t>(kGardenFileSize), kSource, __LINE__));
    if (!image) return;
    GardenPairStamp stamp{};
    const bool whole = QXVSaveFileSize(pending) == kGardenFileSize &&
                       QXVSaveFileRead(pending, image, kGardenFileSize) == 0 &&
                       AL_ReadGardenPairStamp(image, &stamp);
    bool good = false;
    if (whole) {
        GardenSaveBlock block;
        std::memcpy(&block, image + kGardenFileBlockAt, sizeof block);
        good = AL_CheckGardenCrc(&block) != 0;
    }
    MemFreeTagged(image, kSource, __LINE__);
    if (!good) {
        QXVSaveFileDelete(pending);
        Magic::Base::Log(Magic::Base::kLogWarning1, "garden", "%s: not a whole garden waiting for a save; removed",
                         pending);
        return;
    }
    if (stamp.slot != slot) return; // another file's: settled when that one is loaded
    if (saveCount >= stamp.saveCount) {
        if (QXVSaveFileRename(pending, kGardenFileName) == 0)
            Magic::Base::Log(Magic::Base::kLogWarning1, "garden",
                             "%s: the garden saved with save %u of this file put in place", kGardenFileName,
                             stamp.saveCount);
        return;
    }
    QXVSaveFileDelete(pending);
    Magic::Base::Log(Magic::Base::kLogWarning1, "garden",
                     "%s: the garden saved with save %u of this file removed: that save did not land (the file "
                     "holds save %u); the garden before it is kept",
                     kGardenFileName, stamp.saveCount, saveCount);
}

void AL_GardenSaveDestructor(Task* task) {
    QXVLog("AL_GardenSaveDestructor\n");
    AL_RemoveAlwaysTask(task);
    AL_MsgWarnRelease();
    AL_MsgSystemRelease();
    FreeBuffer(Work(task));
    CardStatus = 0;
    GardenSaving = 0;
}
