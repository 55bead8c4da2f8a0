// The garden file's load and save tasks ("FExec"): the load reads and checks
// the file once when the pet world starts (a missing file is written with a
// new garden), the save writes it whole or not at all when the pet world is
// left, and the story save with it whatever became of the garden's; both
// report through the pet warning window.
#pragma once
#include <cstdint>
#include <initializer_list>

struct Task;

// What the last load found.
enum GardenLoadReport : std::int32_t {
    kGardenLoadNone = 0,
    kGardenLoadRead = 1,    // read and checked
    kGardenLoadCreated = 2, // no file: a new garden written to a new file
    kGardenLoadDamaged = 3, // damaged and not set aside: kept as it lies, not saved over
    kGardenLoadFailed = 4,  // could not be opened, read or written
    kGardenLoadSetAside = 6, // failing its checksum or too short: set aside, a new garden saved on leaving
};

// A garden file that fails its checksum or is too short to hold a garden is
// moved to a name of its own beside it, kept for the player: the file's name
// and this suffix, then with 2 to the last number after it when taken.
inline constexpr const char* kGardenSetAsideSuffix = ".damaged";
inline constexpr int kGardenSetAsideNames = 9;
// The notice that names it (a format with the kept file's name).
inline constexpr const char* kGardenSetAsideNotice = "The damaged file is kept as %s.";

// The notice of a failed garden write; a failed write of the player's save
// is told by warning message 58 ("The game could not be saved.").
inline constexpr const char* kGardenSaveFailedNotice = "The garden could not be saved.";

// 1 when the garden save writes the garden file: not over a file the last
// load kept as it lies (damaged and not set aside, or one it could not read).
int AL_GardenFileWritable();

struct GardenTaskWork {
    std::int32_t state;
    std::int32_t windowOpen;
    std::int32_t copy;
    std::int32_t status[2];
    std::uint8_t* buffer;
    std::int32_t sectorSize;
    // 1 while the garden written by this save waits under its pending name
    // for the player's save written with it.
    std::int32_t paired;
    // The engine timer when the window opened (or the story save began): the
    // window stays at least a second from then.
    double shownMs;
};

// 1 while the load task runs; 1 once the last load found or made a good
// garden (the pet world saves on leaving only then); what it found.
extern std::int32_t GardenLoading;
extern std::int32_t GardenLoadOk;
extern GardenLoadReport GardenLoadResult;
// 1 while the save task runs; 1 once it wrote the file; 1 to make the next
// save write the other copy and skip the story save.
extern std::int32_t GardenSaving;
extern std::int32_t GardenWritten;
extern std::int32_t GardenSaveOtherCopy;

inline constexpr double kGardenWindowMs = 1000.0;

inline int AL_GardenLoadRunning() {
    return GardenLoading;
}
inline int AL_GardenLoadSucceeded() {
    return GardenLoadOk;
}
inline int AL_GardenSaveRunning() {
    return GardenSaving;
}

void AL_StartGardenLoad();
Task* AL_StartGardenSave();
void AL_GardenLoadExec(Task* task);
void AL_GardenLoadDestructor(Task* task);
void AL_GardenSaveExec(Task* task);
void AL_GardenSaveDestructor(Task* task);
// A garden left under its pending name by a save that a kill (or a failed
// rename) cut short, settled when the player's file of `slot` is loaded with
// `saveCount`: put in place when that save landed (its count reached the
// stamp's), removed when it did not, so the garden before it stays with the
// player's save it was written with; left for later when it waits for another
// slot's save. Registered as the save layer's load hook.
void AL_SettlePendingGarden(std::int32_t slot, std::uint32_t saveCount);

// The tasks' messages, through the pet warning window.
void AL_SaveMsgOpen(GardenTaskWork* work);
void AL_SaveMsgOpenWide(GardenTaskWork* work);
void AL_MsgWarnOpen(int n);
void AL_SaveMsgShowText(const char* text);
void AL_SaveMsgWaitButton();
void AL_SaveMsgClose(GardenTaskWork* work);
// Opens the window (once, as AL_SaveMsgOpen or, wide, AL_SaveMsgOpenWide do)
// as tall as the given texts need to show whole, centred on the screen.
void AL_SaveMsgOpenFor(GardenTaskWork* work, std::initializer_list<const char*> texts, bool wide);
// The notice of a damaged garden file set aside as `keptName`: the window,
// warning messages 59, the name, 61 and a button wait.
void AL_GardenSetAsideNotice(GardenTaskWork* work, const char* keptName);
