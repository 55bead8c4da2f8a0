// The save-file select: the directory of story save files found in the save
// folder, the file select screen's work block (menu row 12) through which the
// flow of front-end modes 9 and 24 drives the screen, and the flow's entries.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

inline constexpr int kFileSelectFiles = 11;  // file numbers 0 to 10
inline constexpr int kFileSelectRows = 3;    // rows the screen shows at once

// One file found by a scan. A damaged file keeps only its file number.
struct FileDirEntry {
    std::uint8_t lastStage;
    std::uint8_t lastCharacter;
    std::uint8_t emblems;
    std::uint8_t fileNumber;
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
    std::uint8_t damaged;
    std::uint8_t pad[3];
    std::int32_t checksum;
};
static_assert(sizeof(FileDirEntry) == 24);

struct FileDirectory {
    std::int32_t totalBlocks;  // always 299
    std::int32_t freeBlocks;   // always 225
    std::int32_t count;        // files found, damaged ones included
    std::int32_t allUsed;      // exactly ten valid files
    std::int32_t status;       // -1 before a scan, 1 after
    std::int32_t deviceKind;   // always 9
    FileDirEntry entries[kFileSelectFiles];
};
extern FileDirectory FileSelectDirectory;

// Row 12's work block. The flow writes the requests; the screen writes the
// busy words and draws from the rest.
struct FileSelectWork {
    MenuWorkHeader header;
    std::int32_t cardPanelOpen;
    std::int32_t cardPanelWord;
    std::int32_t cardSlideBusy;
    std::int32_t listValid;   // a scan succeeded: the list is shown
    std::int32_t listActive;  // the cursor row is lit
    std::int32_t listSlideBusy;
    FileDirEntry entries[kFileSelectFiles];
    std::int32_t count;
    std::uint16_t freeBlocks;
    std::uint16_t totalBlocks;
    std::int8_t cursor;          // index into the entries
    std::uint8_t canCreate;
    std::uint8_t onNewRow;       // the cursor stands on the new-file row
    std::uint8_t allUsed;
    std::uint8_t validCount;
    std::uint8_t pad0[3];
    std::int32_t windowOpen;
    std::int32_t windowWord;
    std::int32_t windowFadeBusy;
    std::uint8_t windowKind;     // 0 load (yes, no, delete), 1 delete (yes, no)
    std::uint8_t windowCursor;
    std::uint8_t pad1[2];
    std::int32_t cardModelsShown;
    std::int32_t fadeBusy;
    std::uint8_t slotPresent[2];
    std::int8_t selectedSlot;
    std::uint8_t pad2;
    std::int32_t messageId;      // menu message at the bottom, -1 none
};
extern FileSelectWork FileSelect;

// The screen's animation: the list's x (sliding toward 480 for slot 0, else
// 160), the first visible file row, the cursor's row inside the window, the
// bars' scroll offset, and the two fades (brightness and card).
struct FileSelectMotion {
    std::int32_t listX;
    std::int32_t scrollTop;
    std::int32_t windowRow;
    float scrollOffset;
    float brightness;
    float card;
};
extern FileSelectMotion FileSelectAnim;

// The flow's steps (FrontEndStep).
enum FileSelectStep : int {
    kFileStepStart = 0,
    kFileStepReset = 1,
    kFileStepScan = 2,
    kFileStepList = 3,
    kFileStepLoadWindow = 5,
    kFileStepDeleteWindow = 6,
    kFileStepAfterDelete = 9,
    kFileStepLeave = 10,
    kFileStepCreate = 12,
    kFileStepLoad = 13,
    kFileStepError = 14,
    kFileStepDelete = 15,
    kFileStepChanged = 16,
};

// Menu messages of the flow.
inline constexpr int kFileMessageSelectCard = 23;
inline constexpr int kFileMessageSelectFile = 25;
inline constexpr int kFileMessageLoad = 27;
inline constexpr int kFileMessageDelete = 28;
inline constexpr int kFileMessageTooMany = 705;
inline constexpr int kFileMessageDefective = 707;

// Frames of the wait before a create, load or delete (one second), and of
// the pause after a failure.
inline constexpr int kFileSelectWaitFrames = 60;
inline constexpr int kFileSelectErrorFrames = 60;

// The flow's entry: step 0, no message, the help pictures on. The caller
// code (SaveDataWords[0]: 0 the title, 6 the options) says where it returns.
void fileSelectFlowReset();
// Modes 9 and 24, every frame; always 0 (the flow leaves by changing the mode).
int fileSelectFlow();
// Fills the directory from the files of `slot`; 1.
int fileSelectScan(int slot);
// A scan copied into the work block; 1.
int fileSelectRefresh();
// 1 when the files on disk differ from the list shown (checked every tenth call).
int fileSelectDiskCheck();
// 1 when a new file was written under the lowest free number from 1 to 10.
int fileSelectNewFile();
void fileSelectLeave();
void fileSelectStoryReturn();
// The card requests the flow has made since the program started (one per wait).
int fileSelectCardRequests();

// The screen: row load and free, and the task.
void FileSelectLoad();
void FileSelectFree();
void FileSelectTaskCreate();
// The sprite of the last stage's icon (stage, last character, text language),
// -1 for none.
int FileSelectStageIcon(int stage, int character, int language);
// The play time as the screen shows it: 1000 hours or more as 999:59:59.
void FileSelectShownTime(const FileDirEntry& entry, std::int32_t out[3]);
// Where the window's cursor frame stands: three options 100 apart from x 175
// at y 240 in the load window, two at x 210 and 333 at y 230 in the delete one.
void FileSelectWindowCursor(int kind, int cursor, float out[2]);
// 1 when the new-file row falls within the visible rows.
int FileSelectNewRowVisible(int count, int scrollTop);
