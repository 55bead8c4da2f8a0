// The sound-effect manager: 43 voices shared by every caller, ids resolved
// through eight bank-table slots to cues, voices chosen by priority, and once
// a frame each voice's requests turned into volume, pan, pitch, start and
// stop orders for the voice layer. SeState is read and written directly by
// game code of other subsystems, so its voice layout is an interface.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct Task;

// A bank-table entry, laid out as in the stage modules' data.
struct SeBankEntry {
    std::uint8_t bank;
    std::int8_t cue;       // negative: plays nothing
    std::int8_t priority;  // above 0 replaces the caller's
    std::uint8_t flags;
    std::uint16_t zero;
    std::uint16_t distance; // 0: SeDefaultDistance
};
static_assert(sizeof(SeBankEntry) == 8);

struct SeBankTable {
    std::uint8_t count;
    std::uint8_t pad[3];
    Ptr32<const SeBankEntry> entries;
};
static_assert(sizeof(SeBankTable) == 8);

// Entry flags.
constexpr std::uint8_t kSeEntryReserved = 0x01;
constexpr std::uint8_t kSeEntryGeneral = 0x02;
constexpr std::uint8_t kSeEntryStageOver = 0x04;
constexpr std::uint8_t kSeEntryCulled = 0x08;

// Voice flags.
constexpr std::uint16_t kSeStart = 0x0001;
constexpr std::uint16_t kSeRefreshOnce = 0x0002;
constexpr std::uint16_t kSeStopAtTimeout = 0x0004;
constexpr std::uint16_t kSePositional = 0x0008;
constexpr std::uint16_t kSeDistanceVolume = 0x0010;
constexpr std::uint16_t kSeVolumeChanged = 0x0020;
constexpr std::uint16_t kSeAutoPan = 0x0040;
constexpr std::uint16_t kSePanChanged = 0x0080;
constexpr std::uint16_t kSeDoppler = 0x0100;
constexpr std::uint16_t kSePitchChanged = 0x0200;
constexpr std::uint16_t kSeWaitKitEnd = 0x0400;
constexpr std::uint16_t kSeTaskBound = 0x1000;
constexpr std::uint16_t kSeRepeat = 0x4000;

// Field order is the interface; owner and positionSource are full 64-bit
// pointers here, so a voice (and SeState) is larger than the 48-byte record
// of a 32-bit build.
struct SeVoice {
    std::uint8_t bank;
    std::int8_t cue;
    std::int8_t priority;
    std::int8_t pan;
    std::int8_t appliedVolume;
    std::int8_t volume;
    std::int8_t volumeCeiling;
    std::uint8_t startMarks;
    std::uint16_t flags;
    std::int16_t pitch;
    std::int16_t timer;
    std::int16_t repeatFrames;
    const void* owner;
    std::int32_t id;
    const float* positionSource;
    float x, y, z;
    float distance;
    float lastDistance;
};

constexpr int kSeVoices = 43;
constexpr int kSeTableSlots = 8;

struct SeStateRecord {
    std::uint8_t levelFlags;  // bit 0 level control in use, bit 1 applied on pause and resume
    std::uint8_t resumeLevel;
    std::uint8_t pauseLevel;
    std::uint8_t generalCursor;
    std::uint8_t reservedCursor;
    std::uint8_t spare[3];
    std::int32_t bankLoadMark;
    std::uint8_t spare2[4];
    SeVoice voices[kSeVoices];
    const SeBankTable* tables[kSeTableSlots];
};

// Allocated by the sound start-up; null before it and after shutdown.
extern SeStateRecord* SeState;
extern const float SeDefaultDistance;

// Built-in tables.
extern const SeBankTable SeSystemTable;  // slot 0
extern const SeBankTable SeCommonTable;  // slot 1
extern const SeBankTable SeBank4Table;   // slot 4
extern const SeBankTable SeBank7Table;   // slot 7
extern const SeBankTable SeEventTable;   // slot 5 of event banks
extern const SeBankTable SeMenuTable;    // slot 5 of the menu

// Plays: the voice index or -1.
int SePlay(int id, const void* owner = nullptr, int priority = 0, int volume = 0);
int SePlayAt(int id, const float* position, const void* owner, int priority, int volume);
int SePlayLoop(int id, const void* owner, int volume);
int SePlayLoopAt(int id, const void* owner, const float* position, int volume);
int SePlayTimed(int id, const void* owner, int priority, int volume, int frames);
int SePlayTimedAt(int id, const void* owner, const float* position, int priority, int volume, int frames);
int SePlayRepeat19(const void* owner, int frames);
int SePlayRepeatAt(int id, const void* owner, const float* position, int priority, int volume, int frames);
int SePlayForPlayer(int player);
int SePlayUntilEnd(int id);
int SePlayLoopOnTask(Task* task, int id, int volume);
int SePlayOnTask(Task* task, int id, int volume);
int SePlayTimedOnTask(Task* task, int id, int volume, int frames);
int SePlayOwnedIfIdle(int id, const void* owner, int frames);
int SePlayOwnedIfIdleAt(int id, const float* position, const void* owner, int volume, int frames);

void SeStopById(int id);
void SeStopByOwner(const void* owner);
void SeStopOwned(const void* owner, int id);
void SeStopAll();
void SeSetVolumeOwned(const void* owner, int id, int volume);
void SeSetPanOwned(const void* owner, int id, int pan);
void SeSetPitchOwned(const void* owner, int id, int pitch);
void SeSetAutoPanOwned(const void* owner, int id);
void SeSetPositionOwned(const void* owner, int id, const float* position);

const SeBankEntry* SeEntryLookup(int id);
bool SeIsPlayable(int id);
int SeFindVoice(const void* owner, int id);

// Every voice freed, table slots untouched (voices reset) / and the slots
// cleared with the load mark -1 (banks reset).
void SeVoicesReset();
void SeBanksReset();

// Camera geometry and the per-voice computations of the frame update.
float SeCameraDistance(int camera, const float* position);
int SeNearestCamera(const float* position, float* distance);
int SeDistanceVolume(const SeVoice* voice);
int SePositionPan(const float* position);
int SeDopplerPitch(SeVoice* voice);
