// The memory card on files: the save-file image (title, icon area, record),
// immediate and waiting writes through the port file layer's replacing write,
// reads that refuse anything but a whole save, the slot records and the card
// status byte, the exit flush of queued writes and the "Saving..." indicator.
#include "src/save/card.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/qxv_file.h"
#include "src/core/format_text.h"
#include "src/core/task.h"
#include "src/save/save_record.h"
#include "src/text/ef_message.h"

#include <cstring>

CardSlot CardSlots[2];
std::uint8_t CardWarningKind;
std::uint8_t CardCurrentSlot;
std::int32_t CardPendingSlot = -1;
std::uint8_t CardFlag;
Task* CardWriteTask;
Task* CardIndicatorTask;
std::uint8_t CardIndicatorShowing;
double CardIndicatorStart;

namespace {

constexpr const char* kTag = "card";
constexpr int kWaitFrames = 60;  // the write runs once the old count passes this
constexpr double kIndicatorMs = 1000.0;
constexpr std::uint8_t kStageMarkBoth = 0x11;

bool SlotValid(int slot) { return slot == 0 || slot == 1; }

std::uint8_t* ImageAlloc() {
    auto* image = static_cast<std::uint8_t*>(MemCallocTagged(1, kCardImageSize, kTag, __LINE__));
    return image;
}

void ImageFree(std::uint8_t*& image) {
    MemFreeTagged(image, kTag, __LINE__);
    image = nullptr;
}

void SlotBufferFree(int slot) { ImageFree(CardSlots[slot].buffer); }

// The title: a Western template with the emblem count printed at byte 39, or
// a Shift-JIS one with the count and its counter character at byte 48.
void TitleWrite(std::uint8_t* title, int emblems) {
    std::memset(title, ' ', kCardTitleSize);
    if (AssetRegion != 0) {
        std::memcpy(title, "ZENTHRA", 7);
        std::memcpy(title + 32, "EMBLEM:", 7);
        // At most 255: three digits and " Emblems" fit the 25 bytes from 39.
        char text[kCardTitleSize - 39 + 1];
        FormatText(text, emblems <= 1 ? "%3d Emblem" : "%3d Emblems", emblems);
        std::memcpy(title + 39, text, std::strlen(text) + 1);
        return;
    }
    // Full-width capitals are 0x82 0x60 + letter; 0x81 0x40 is the full-width
    // blank and 0x81 0x46 the full-width colon.
    const auto wide = [&](int at, const char* letters) {
        for (int i = 0; letters[i]; ++i) {
            title[at + 2 * i] = 0x82;
            title[at + 2 * i + 1] = static_cast<std::uint8_t>(0x60 + (letters[i] - 'A'));
        }
    };
    for (int at = 0; at < 48; at += 2) title[at] = 0x81, title[at + 1] = 0x40;
    wide(0, "ZENTHRA");
    wide(34, "EMBLEM");
    title[46] = 0x81, title[47] = 0x46;
    char text[8];
    FormatText(text, "%3d", emblems % 1000);
    const std::size_t n = std::strlen(text);
    std::memcpy(title + 48, text, n);
    title[48 + n] = 0x96;
    title[48 + n + 1] = 0x87;
    title[48 + n + 2] = 0; // the counter text ends as the Western one does
}

void ImageBuild(std::uint8_t* image, const std::uint8_t* record) {
    TitleWrite(image, record[kSaveRecordEmblemCount]);
    std::memset(image + kCardTitleSize, 0, kCardIconSize);
    std::memcpy(image + kCardRecordOffset, record, kSaveRecordSize);
}

// The common start of a write: the image. A card makes an absent file before
// writing it; here an absent file is only checked to be makeable, and the
// replacing write makes it whole at its rename, since a file made empty first
// reads as a damaged save should the program be ended before the write (the
// file select then offers to format it).
std::uint8_t* WriteStart(int slot, const char* name, const std::uint8_t* record) {
    if (!name || !record || !SlotValid(slot)) return nullptr;
    QXVSaveLastStatus = 0;
    if (QXVSaveFileExists(name) != 0 && QXVSaveFileCreatable(name) != 0) return nullptr;
    QXVSaveLastStatus = 0;
    std::uint8_t* image = ImageAlloc();
    if (!image) {
        CardStatus = kCardWriteFailed;
        return nullptr;
    }
    ImageBuild(image, record);
    return image;
}

// The work of one waiting write: the frame count and its own image.
struct WaitingWrite {
    std::int32_t counter;
    std::int32_t slot;
    std::int32_t size;
    std::uint8_t* image;
};

bool IsWaitingWrite(const Task* task) { return task->exec == WriteTaskWithWaiting && task->work2; }

// The next waiting write still queued after `after` (level 0, in the order asked).
Task* NextWaitingWrite(const Task* after) {
    Task* head = TaskLevelHeads[0];
    if (!head) return nullptr;
    Task* task = head;
    do {
        if (task != after && IsWaitingWrite(task)) return task;
        task = task->next;
    } while (task != head);
    return nullptr;
}

// The three two-player stage-mark bytes of an image's record each with both marks.
bool StageMarksAll(const std::uint8_t* image) {
    const std::uint8_t* marks = image + kCardRecordOffset + kSaveRecordStageMarks;
    return (marks[0] & kStageMarkBoth) == kStageMarkBoth && (marks[1] & kStageMarkBoth) == kStageMarkBoth &&
           (marks[2] & kStageMarkBoth) == kStageMarkBoth;
}

// A waiting write deleted from outside (the module's tasks cleared before its
// frame came) is written now rather than dropped: the save was asked for, and
// the record's copies already count it as handed to the card. Writes still
// queued go in the order they were asked for, as the level's tasks are
// deleted from its head.
void WaitingWriteDestroy(Task* task) {
    auto* work = static_cast<WaitingWrite*>(task->work2);
    if (work && work->image) {
        const bool ok = QXVSaveFileWrite(SaveFileName, work->image, work->size) == 0;
        if (StageMarksAll(work->image)) GameAchievementUnlock(13, 0);
        CardSlot& s = CardSlots[work->slot];
        s.progress1 = s.progress2 = 0;
        s.operation = ok ? 1 : 0;
        if (!ok && SaveRestorePending) std::memcpy(SaveRecordCommitted, SaveRecordBackup, kSaveRecordSize);
        SaveRestorePending = 0;
        ImageFree(work->image);
        CardStatus = ok ? 0 : kCardWriteFailed;
    } else {
        CardStatus = 0;
    }
    if (CardWriteTask == task) CardWriteTask = NextWaitingWrite(task);
}

void CloseOperation(int slot, bool failed, std::uint8_t*& image) {
    CardSlot& s = CardSlots[slot];
    s.progress1 = s.progress2 = 0;
    ImageFree(image);
    if (failed) {
        CardStatus = kCardWriteFailed;
        if (SaveRestorePending) std::memcpy(SaveRecordCommitted, SaveRecordBackup, kSaveRecordSize);
    } else {
        CardStatus = 0;
    }
    SaveRestorePending = 0;
    s.operation = 0;
    TaskCreate(0, CardCloseOperationExec, "CardCloseOperationExec");
}

// The write of a waiting-write task, now.
void WaitingWriteRun(Task* task) {
    auto* work = static_cast<WaitingWrite*>(task->work2);
    const int slot = work->slot;
    const bool ok = QXVSaveFileWrite(SaveFileName, work->image, work->size) == 0;
    const bool marksAll = StageMarksAll(work->image);
    CloseOperation(slot, !ok, work->image);
    if (ok) {
        CardSlots[slot].operation = 1;
    } else {
        CardStatus = kCardWriteFailed;
        CardSlots[slot].operation = 0;
    }
    if (marksAll) GameAchievementUnlock(13, AchievementControllerWord());
    if (CardWriteTask == task) CardWriteTask = NextWaitingWrite(task);
    task->destructor = nullptr;
    TaskSetDeleted(task);
}

} // namespace

void WriteTaskWithWaiting(Task* task) {
    auto* work = static_cast<WaitingWrite*>(task->work2);
    if (work->counter++ > kWaitFrames) WaitingWriteRun(task);
}

void CardCloseOperationExec(Task* task) { TaskSetDeleted(task); }

int CardWriteWaiting(int slot, const char* name, const std::uint8_t* record) {
    std::uint8_t* image = WriteStart(slot, name, record);
    if (!image) return -1;
    Task* task = TaskCreate(0, WriteTaskWithWaiting, "WriteTaskWithWaiting");
    auto* work = task ? static_cast<WaitingWrite*>(MemCallocTagged(1, sizeof(WaitingWrite), kTag, __LINE__)) : nullptr;
    if (!work) {
        if (task) TaskDelete(task);
        ImageFree(image);
        CardSlots[slot].operation = 0;
        CardStatus = kCardWriteFailed;
        return -1;
    }
    *work = {0, slot, kCardFileSize, image};
    task->work2 = work;
    task->destructor = WaitingWriteDestroy;
    if (!CardWriteTask) CardWriteTask = task;
    CardSlots[slot].progress1 = CardSlots[slot].progress2 = 0;
    CardStatus = 1;
    CardSlots[slot].operation = 4;
    // The indicator's second starts with this write. One shown before (a
    // request whose write was immediate, with no draw after it to end it)
    // would otherwise end this write's status at its first draw, 60 frames
    // before the file is touched: a result waiting on the status then left
    // the stage, and the stage's tasks took the unwritten save with them.
    CardIndicatorShowing = 0;
    return 0;
}

int CardWriteNow(int slot, const char* name, const std::uint8_t* record) {
    std::uint8_t* image = WriteStart(slot, name, record);
    if (!image) return -1;
    CardSlot& s = CardSlots[slot];
    SlotBufferFree(slot);
    s.buffer = image;
    if (QXVSaveFileWrite(name, image, kCardFileSize) != 0) {
        SlotBufferFree(slot);
        s.operation = 0;
        CardStatus = kCardWriteFailed;
        return -1;
    }
    CardStatus = 1;
    s.operation = 1;
    s.progress1 = s.progress2 = 0;
    SlotBufferFree(slot);
    CardStatus = 0;
    s.operation = 0;
    return 0;
}

int CardRead(int slot, const char* name, std::uint8_t* destination) {
    if (!name || !destination || !SlotValid(slot)) return -1;
    QXVSaveLastStatus = 0;
    if (QXVSaveFileExists(name) != 0) return -1;
    CardSlot& s = CardSlots[slot];
    SlotBufferFree(slot);
    s.buffer = ImageAlloc();
    const int size = QXVSaveFileSize(name);
    if (!s.buffer || size < 0 || QXVSaveFileRead(name, s.buffer, kCardFileSize) != 0) {
        SlotBufferFree(slot);
        CardStatus = kCardReadFailed;
        return -1;
    }
    // Only a whole save is a save: a cut-off file would read as an all-zero
    // record whose checksum matches.
    if (size != kCardFileSize) {
        SlotBufferFree(slot);
        return kCardReadDamaged;
    }
    s.operation = 2;
    CardStatus = 0;
    std::memcpy(destination, s.buffer + kCardRecordOffset, kSaveRecordSize);
    s.operation = 0;
    SlotBufferFree(slot);
    return 0;
}

void CardWriteFlush() {
    while (Task* task = NextWaitingWrite(nullptr)) WaitingWriteRun(task);
    // The deleted tasks and the close tasks go with the task lists; nothing
    // they hold is needed any more.
}

int CardSlotReset(int) { return kCardSlotResetDone; }

void CardSlotClose(int slot) {
    if (!SlotValid(slot)) return;
    CardSlot& s = CardSlots[slot];
    s.progress1 = s.progress2 = 0;
    SlotBufferFree(slot);
    if (slot == SaveSlot) {
        switch (CardStatus) {
        case 1: case 255: CardStatus = 255; break;
        case 2: case 254: CardStatus = 254; break;
        case 3: case 253: CardStatus = 253; break;
        default: CardStatus = 0; break;
        }
    }
    s.present = 0;
    s.operation = 0;
}

void CardSystemClose() {
    if (CardIndicatorTask) TaskDelete(CardIndicatorTask);
    CardIndicatorTask = nullptr;
    CardSlots[0].present = CardSlots[1].present = 0;
}

int CardSlotStatusGet(CardSlotStatus* out, int slot) {
    if (!SlotValid(slot)) return -1;
    const CardSlot& s = CardSlots[slot];
    *out = {0, 0, s.progress1, s.progress2, s.present};
    QXVSaveLastStatus = 0;
    return 0;
}

int CardStatusResetAll() {
    const int changed = CardSlots[0].present != 1 || CardSlots[1].present != 1;
    CardSlots[0].present = CardSlots[1].present = 1;
    QXVSaveLastStatus = 0;
    return changed;
}

int AL_SaveFileExists(int slot) {
    if (slot < 0) return 0;
    QXVSaveLastStatus = 0;
    return QXVFileExists("./resource/gd_PC/SAVEDATA/ZENTHRA__ALF") ? 1 : 0;
}

// --- The "Saving..." indicator ---

namespace {

struct IndicatorWork {
    std::uint16_t size[3][2];
    EfMsgText* text[3];
};

constexpr int kLanguages = 6;
const char* const kSavingTexts[kLanguages] = {
    "\x83\x5A\x81\x5B\x83\x75\x92\x86...", "Saving...", "Sauvegarde en cours...", "Guardando...",
    "Speichern...", "Salvataggio...",
};
const char* const kLoadingTexts[kLanguages] = {
    "\x83\x8D\x81\x5B\x83\x68\x92\x86", "NOW LOADING", "NOW LOADING", "NOW LOADING", "NOW LOADING", "NOW LOADING",
};
const char* const kFailedTexts[kLanguages] = {
    "-\x8E\xB8\x94\x73-", "-FAILED!-", "-FAILED!-", "-FAILED!-", "-FAILED!-", "-FAILED!-",
};
constexpr unsigned int kFace[3] = {0xFFB0B0FFu, 0xFFE0E080u, 0xFFAF4080u};
constexpr unsigned int kShade[3] = {0xFF204F60u, 0xFF604020u, 0xFF401050u};

void TextsDestroy(IndicatorWork* work) {
    for (EfMsgText*& text : work->text) {
        EfMsgPanelFree(text);
        text = nullptr;
    }
}

double NowMs() { return QXVTimer_GetInstance()->currentMs; }

} // namespace

void CardIndicatorExec(Task* task) {
    if (task->displayLast) return;
    task->displayLast = CardIndicatorStep;
    auto* work = static_cast<IndicatorWork*>(task->work4);
    if (!work) {
        work = static_cast<IndicatorWork*>(MemCallocTagged(1, sizeof(IndicatorWork), kTag, __LINE__));
        if (!work) return;
        task->work4 = work;
    } else {
        TextsDestroy(work);
    }
    const int language = TextLanguage < kLanguages ? TextLanguage : 1;
    const char* const* tables[3] = {kSavingTexts, kLoadingTexts, kFailedTexts};
    for (int i = 0; i < 3; ++i) {
        EfMsgText* text = EfMsgPanelCreate(tables[i][language], language, -1, -1);
        work->text[i] = text;
        if (!text) continue;
        work->size[i][0] = text->width;
        work->size[i][1] = text->height;
        text->scaleX = text->scaleY = 0.7f;
        text->colour = kFace[i];
        text->shadowColour = kShade[i];
    }
}

void CardIndicatorDestroy(Task* task) {
    if (auto* work = static_cast<IndicatorWork*>(task->work4)) TextsDestroy(work);
    if (CardIndicatorTask == task) {
        CardIndicatorTask = nullptr;
        CardIndicatorShowing = 0;  // what it showed goes with it
    }
}

void CardIndicatorStep(Task*) {
    for (CardSlot& s : CardSlots) {
        if (s.operation == 0) s.progress1 = 1;
    }
    if (static_cast<std::int8_t>(CardStatus) < 0) return;
    const auto busy = [](const CardSlot& s) { return s.operation >= 1 && s.operation <= 4; };
    if (busy(CardSlots[0]) || busy(CardSlots[1])) CardIndicatorDraw();
}

void CardIndicatorDraw() {
    bool draw;
    if (CardStatus == 1 && !CardIndicatorShowing) {
        CardIndicatorShowing = 1;
        CardIndicatorStart = NowMs();
        draw = true;
    } else if (NowMs() - CardIndicatorStart >= kIndicatorMs) {
        CardStatus = 0;
        CardIndicatorShowing = 0;
        draw = false;
    } else {
        draw = CardIndicatorShowing != 0;
    }
    if (!draw || !CardIndicatorTask) return;
    const auto* work = static_cast<const IndicatorWork*>(CardIndicatorTask->work4);
    if (!work || !work->text[0]) return;
    constexpr float kScale = 0.7f;
    const float w = work->size[0][0] * kScale, h = work->size[0][1] * kScale;
    EfMsgTextQuadDraw(work->text[0], 610.0f - w, 50.0f, w, h, 0.9998f, kShade[0]);
    EfMsgTextQuadDraw(work->text[0], 608.0f - w, 48.0f, w, h, 0.9999f, kFace[0]);
}

void CardIndicatorShow(int status) {
    if (!CardIndicatorTask) return;
    CardStatus = static_cast<std::uint8_t>(status);
    CardIndicatorTask->displayLast = nullptr;
    CardIndicatorDraw();
}

// A request is the indicator's status: the files are read and written when
// asked, so the request only shows that the card is in use.
void CardRequest(int kind) { CardIndicatorShow(kind); }
