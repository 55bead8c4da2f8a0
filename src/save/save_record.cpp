// The story save record: its checksum, the new record, load and the three
// saves, collect and apply, the ranking rows of stages, courses and bosses,
// the emblem count, the reward checks and the achievements a save grants.
// A load reads into its own copy first, so a damaged file or a probe of
// another slot never reaches the live record.
#include "src/save/save_record.h"

#include "port/app_shell.h"
#include "port/sound/sound_system.h"
#include "port/store.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/object/o_levupdai.h"
#include "src/player/player.h"
#include "src/save/card.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>

// Holds the live record and moves it between the game state, the card and its copies. A save
// gathers globals into SaveRecordData, runs the reward check where that save has one, then
// SaveWrite adds the checksum, keeps the last committed copy in SaveRecordBackup and hands the
// record to the card. A load goes through SaveRecordRead and reaches SaveRecordData only once its
// checksum matches; the load flags then decide which globals follow. Finished stages, courses and
// bosses write straight into the rows of SaveRecordData, so their results wait there for the next
// save.
std::uint8_t SaveRecordData[kSaveRecordSize];
std::uint8_t SaveRecordCommitted[kSaveRecordSize];
std::uint8_t SaveRecordBackup[kSaveRecordSize];
std::uint8_t SaveRecordStaging[kSaveRecordSize];
std::uint8_t SaveRecordRead[kSaveRecordSize];
std::uint8_t SaveRecordState;
std::uint16_t EmblemCount;
std::uint8_t RowSelectIndex;
std::uint32_t TotalRings;
std::uint32_t SaveCount;
std::uint32_t CarriedWord;
std::int16_t TwoPlayerWins[2];
std::uint8_t EventFlags[kEventFlagCount];
std::int32_t SaveSlot = -1;
std::int32_t RewardList[4];
std::int32_t RewardPending;
std::int32_t SaveRestorePending;
std::uint8_t DebugGrantAllRanks;
char SaveFileNameDBuffer[64];

namespace {

constexpr std::size_t kEventBitBytes = 84;
constexpr std::size_t kStoryQuickBytes = 29;
constexpr int kUpgradeBits = 256;
constexpr int kUpgradeKeptBit = 111;
constexpr int kKartRowA = 60;   // the kart's row for every character but 5
constexpr int kKartRowB = 61;

char g_saveFileName[64] = "./resource/gd_PC/SAVEDATA/ZENTHRA__S01";

// The two-player marks of the battle grid's level-3 stages: a byte a battle
// kind, one bit for each of its two stages, set when a two-player battle on
// that stage is saved.
struct StageMark {
    int stage;
    std::size_t byte;
    std::uint8_t bit;
};
constexpr StageMark kStageMarks[] = {{30, 0, 0x01}, {40, 0, 0x10}, {59, 1, 0x01},
                                     {44, 1, 0x10}, {55, 2, 0x01}, {56, 2, 0x10}};
// Both bits of one battle kind. Stages 30 and 40 share byte 0: saving a two-player battle on 30
// gives 0x01, a later one on 40 makes it 0x11, and only then does the pair count as complete.
constexpr std::uint8_t kStageMarkPair = 0x11;

// The stage rows that carry emblems (29 rows, five grades each).
constexpr int kEmblemRows[] = {13, 10, 3, 28, 22, 30, 9, 17, 23, 24, 16, 5, 7, 25, 32,
                               14, 4, 6, 40, 11, 21, 27, 12, 43, 18, 26, 8, 44, 34};
// The 31 rows of the all-A achievements.
constexpr int kAchievementRows[] = {13, 10, 3, 28, 22, 30, 14, 4, 6, 40, 9, 17, 60, 23, 24, 11,
                                    21, 27, 12, 43, 16, 5, 7, 25, 32, 18, 26, 8, 61, 44, 34};

// The record is a plain byte array with no promised alignment for wider types, so the loads and
// stores go through memcpy. The bytes keep the machine's own order, which the file format fixes as
// little-endian.
std::uint32_t LoadU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void StoreU32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }
std::int32_t LoadS32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void StoreS32(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }
std::int16_t LoadS16(const std::uint8_t* p) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void StoreS16(std::uint8_t* p, std::int16_t v) { std::memcpy(p, &v, sizeof v); }

// The row helpers do no range check. A caller must keep a stage row within 0 to 61 and a boss or
// course row within 0 to 2, or the pointer lands in a neighbouring table.
std::uint8_t* StageRow(int row) { return SaveRecordData + kSaveRecordStageRows + kStageRowSize * row; }
std::uint8_t* BossRow(int row) { return SaveRecordData + kSaveRecordBossRows + kStageRowSize * row; }
std::uint8_t* CourseRow(int row) { return SaveRecordData + kSaveRecordCourseRows + kCourseRowSize * row; }
std::uint8_t* Unlock(int n) { return SaveRecordData + kSaveRecordUnlocks + n; }

// Bit n lives in byte n / 8 of the upgrade area, lowest bit first. Bit 111 is therefore bit 7 of
// the area's byte 13, which is byte 53 of the story block. This changes StoryBlock only; the
// record gets it when the block is next copied.
void UpgradeBitSet(int bit, bool on) {
    std::uint8_t& byte = StoryBlock[kStoryBlockUpgrades + (bit >> 3)];
    const auto mask = static_cast<std::uint8_t>(1u << (bit & 7));
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}
bool UpgradeBitGet(int bit) { return (StoryBlock[kStoryBlockUpgrades + (bit >> 3)] >> (bit & 7)) & 1; }

// Every upgrade bit set; bit 111 keeps its value.
void UpgradesAllButKept() {
    const bool kept = UpgradeBitGet(kUpgradeKeptBit);
    for (int bit = 0; bit < kUpgradeBits; ++bit) UpgradeBitSet(bit, true);
    UpgradeBitSet(kUpgradeKeptBit, kept);
}

// The 610 flags fill 77 of the 84 bytes, the last one partly. Clearing the area first is needed
// because the loop only sets bits: without it a flag that went back to 0 would stay set in the
// record.
void EventFlagsPack() {
    std::uint8_t* bits = SaveRecordData + kSaveRecordEventBits;
    std::memset(bits, 0, kEventBitBytes);
    for (int i = 0; i < kEventFlagCount; ++i) {
        if (EventFlags[i]) bits[i >> 3] = static_cast<std::uint8_t>(bits[i >> 3] | (1u << (i & 7)));
    }
}

void EventFlagsUnpack() {
    const std::uint8_t* bits = SaveRecordData + kSaveRecordEventBits;
    for (int i = 0; i < kEventFlagCount; ++i) EventFlags[i] = (bits[i >> 3] >> (i & 7)) & 1;
}

// The options and counters out of the record (text language is not taken).
void OptionsFromRecord() {
    const std::uint8_t* r = SaveRecordData;
    SoundMono = r[kSaveRecordSoundMono];
    VibrationEnabled = r[kSaveRecordVibration];
    VoiceLanguage = r[kSaveRecordVoiceLanguage];
    CarriedWord = LoadU32(r + kSaveRecordCarried);
    PlayerLives[0] = LoadS16(r + kSaveRecordLives);
    PlayerLives[1] = LoadS16(r + kSaveRecordLives + 2);
    RowSelectIndex = r[kSaveRecordRowSelect];
    TotalRings = LoadU32(r + kSaveRecordTotalRings);
    SaveCount = LoadU32(r + kSaveRecordSaveCount);
    TwoPlayerWins[0] = LoadS16(r + kSaveRecordWins);
    TwoPlayerWins[1] = LoadS16(r + kSaveRecordWins + 2);
}

// With carried false the record keeps the carried word it already has, and the global CarriedWord
// is left out. TextLanguage is stored here although OptionsFromRecord does not take it back;
// SaveRecordApply does that itself.
void FieldsIntoRecord(bool carried) {
    std::uint8_t* r = SaveRecordData;
    if (carried) StoreU32(r + kSaveRecordCarried, CarriedWord);
    r[kSaveRecordSoundMono] = SoundMono;
    r[kSaveRecordTextLanguage] = TextLanguage;
    r[kSaveRecordVoiceLanguage] = VoiceLanguage;
    r[kSaveRecordVibration] = VibrationEnabled;
    r[kSaveRecordRowSelect] = RowSelectIndex;
    StoreS16(r + kSaveRecordLives, PlayerLives[0]);
    StoreS16(r + kSaveRecordLives + 2, PlayerLives[1]);
    StoreS16(r + kSaveRecordWins, TwoPlayerWins[0]);
    StoreS16(r + kSaveRecordWins + 2, TwoPlayerWins[1]);
    StoreU32(r + kSaveRecordTotalRings, TotalRings);
    StoreU32(r + kSaveRecordSaveCount, SaveCount);
}

void Collect(bool carried) {
    std::memcpy(SaveRecordData + kSaveRecordStoryBlock, StoryBlock, kStoryBlockSize);
    EventFlagsPack();
    FieldsIntoRecord(carried);
    std::memcpy(SaveRecordStaging, SaveRecordData, kSaveRecordSize);
}

void Achievement(int index) { GameAchievementUnlock(index + 1, AchievementControllerWord()); }

int Grade(int row, int mission) { return StageRow(row)[mission]; }

// True while the three best times still have the 60, 70 and 80 minutes that SaveRecordNew writes.
// One ranked time shifts them: after a run of 5 minutes the list begins 5, 60, 70, so the row no
// longer counts as default.
bool BossRowDefault(int row) {
    const std::uint8_t* block = BossRow(row) + kStageRowRanking;
    return block[8] == 60 && block[kRankingEntrySize + 8] == 70 && block[2 * kRankingEntrySize + 8] == 80;
}

// Reads the record alone, not the live globals, so whatever should count must be stored there
// before the call. The emblem total in particular is the one the last completed UnlockRewardsCheck
// stored. Conditions that still hold queue their achievement again at each call.
void SaveAchievements(bool twoPlayer) {
    const int emblems = SaveRecordData[kSaveRecordEmblemCount];
    if (Grade(13, 0)) Achievement(0);
    if (Grade(11, 0)) Achievement(0);
    if (*Unlock(6)) Achievement(3);
    if (*Unlock(7)) Achievement(4);
    if (!BossRowDefault(0) && !BossRowDefault(1) && !BossRowDefault(2)) Achievement(5);
    if (*Unlock(8)) Achievement(8);
    const auto allA = [](int row) { return StageAllRankA(row) != 0; };
    if (std::any_of(std::begin(kAchievementRows), std::end(kAchievementRows), allA)) Achievement(6);
    if (emblems >= 90) Achievement(10);
    if (std::all_of(std::begin(kAchievementRows), std::end(kAchievementRows), allA)) Achievement(11);
    if (twoPlayer) {
        const std::uint8_t* marks = SaveRecordData + kSaveRecordStageMarks;
        if (marks[0] == 0x11 && marks[1] == 0x11 && marks[2] == 0x11) Achievement(12);
        if (Grade(1, 0) == 1) Achievement(13);
    }
    if (emblems == kEmblemsAll) Achievement(14);
}

// Steps 5 to 9 of a save: the write through the card, undone on failure.
int SaveWrite(bool petKeyStep, bool waiting) {
    // Without a slot the save counts as done, so callers do not report a failure. The changes they
    // made to SaveRecordData stay in memory.
    if (SaveSlot < 0) return 1;
    CardSlotReset(SaveSlot);
    // The pet key goes in before the checksum, as the last change to the record; set any later,
    // the file would fail its own check on load. The test against 8 keeps the index inside the
    // eight key bytes.
    if (petKeyStep && PetKeyFound && PlayerWorks[0] && PlayerWorks[0]->characterId < 8) {
        SaveRecordData[kSaveRecordPetKeys + PlayerWorks[0]->characterId] = 1;
    }
    StoreU32(SaveRecordData + kSaveRecordChecksum, SaveRecordChecksum(SaveRecordData));
    // The backup must be taken before the committed copy is overwritten, since it is what a failed
    // write puts back.
    std::memcpy(SaveRecordBackup, SaveRecordCommitted, kSaveRecordSize);
    std::memcpy(SaveRecordCommitted, SaveRecordData, kSaveRecordSize);
    std::memcpy(SaveRecordStaging, SaveRecordData, kSaveRecordSize);
    int result;
    if (waiting) {
        // For a waiting write a result of 0 means only that it was queued. The failure can come
        // frames later, after this function has returned, so the flag is raised beforehand to mark
        // that the backup may still be needed.
        SaveRestorePending = 1;
        result = CardWriteWaiting(SaveSlot, SaveFileName, SaveRecordData);
    } else {
        result = CardWriteNow(SaveSlot, SaveFileName, SaveRecordData);
    }
    if (result == -1) {
        std::memcpy(SaveRecordCommitted, SaveRecordBackup, kSaveRecordSize);
        return 0;
    }
    return 1;
}

// Counts up from the record's value, not from the global, and then sets both alike.
// SaveRecordUpdate relies on that: its Collect stores SaveCount into the record and would
// otherwise write the old number back.
void SaveCountRaise() {
    const std::uint32_t count = LoadU32(SaveRecordData + kSaveRecordSaveCount) + 1;
    StoreU32(SaveRecordData + kSaveRecordSaveCount, count);
    SaveCount = count;
}

// Inserts into a three-entry list kept best first; `better` compares a new
// value with an entry. Equal values do not move up.
template <typename Get, typename Set, typename Better>
void RankInsert(std::uint8_t* entries, std::size_t stride, Get get, Set set, Better better) {
    // Entries move from the bottom up, so each is copied before it is overwritten. With scores
    // 500, 300, 100 a new 400 gives 500, 400, 300. A new 300 is not better than the second entry
    // and replaces the third, giving 500, 300, 300. The setter needs two forms: with a value it
    // moves an old entry down, without one it writes the new result.
    std::uint8_t* e0 = entries;
    std::uint8_t* e1 = entries + stride;
    std::uint8_t* e2 = entries + 2 * stride;
    if (better(e0)) {
        set(e2, get(e1));
        set(e1, get(e0));
        set(e0);
    } else if (better(e1)) {
        set(e2, get(e1));
        set(e1);
    } else if (better(e2)) {
        set(e2);
    }
}

struct TimeValue {
    std::uint8_t m, s, h;
};

void TimeInsert(std::uint8_t* entries, std::size_t stride, std::size_t field, int weightMinutes, TimeValue t) {
    // Packs a time into one number to compare. With a weight of 10000, 1:05.50 becomes 10550, and
    // the order is right as long as seconds stay below 100. Only the three time bytes at the given
    // field move; rings and score in the same entry stay where they are.
    const auto key = [&](const TimeValue& v) { return v.m * weightMinutes + v.s * 100 + v.h; };
    const auto get = [&](const std::uint8_t* e) { return TimeValue{e[field], e[field + 1], e[field + 2]}; };
    const auto put = [&](std::uint8_t* e, const TimeValue& v) {
        e[field] = v.m, e[field + 1] = v.s, e[field + 2] = v.h;
    };
    struct Setter {
        decltype(put)& p;
        TimeValue t;
        void operator()(std::uint8_t* e, const TimeValue& v) const { p(e, v); }
        void operator()(std::uint8_t* e) const { p(e, t); }
    };
    RankInsert(entries, stride, get, Setter{put, t}, [&](const std::uint8_t* e) { return key(t) < key(get(e)); });
}

// The record's stage row of the current stage and player 1; -1 when none.
int ResultRow(int stage) {
    // Stages 33 to 38 share row 34, so this test must come before the general one, which would
    // give stage 36 a row of its own. Stage numbers 60 and 61 give -1: the kart rows are reached
    // only through stage 70 and the character.
    if (stage >= 33 && stage <= 38) return 34;
    if (stage >= 0 && stage <= 59) return stage;
    if (stage == 70) return Player1Character == kCharSorla ? kKartRowB : kKartRowA;
    return -1;
}

} // namespace

const char* SaveFileName = g_saveFileName;

// Starts at byte 4 so that the stored sum is not part of itself. The largest possible total, 13472
// bytes of 255, is 3435360, so the 32-bit sum cannot overflow.
std::uint32_t SaveRecordChecksum(const std::uint8_t* record) {
    std::uint32_t sum = 0;
    for (std::size_t i = 4; i < kSaveRecordSize; ++i) sum += record[i];
    return sum;
}

// SaveFileName points at this buffer, so the next load or save uses the new name at once; n = 3
// ends it in S03. SaveFileNameD fills a separate buffer and leaves SaveFileName alone.
void SaveFileNameS(int n) {
    std::snprintf(g_saveFileName, sizeof g_saveFileName, "./resource/gd_PC/SAVEDATA/ZENTHRA__S%02d", n);
}

void SaveFileNameD(int n) {
    std::snprintf(SaveFileNameDBuffer, sizeof SaveFileNameDBuffer, "./resource/gd_PC/SAVEDATA/ZENTHRA__D%02d", n);
}

// Makes the new record in memory only: nothing is written to the card, and the committed, backup
// and staging copies keep their contents. The starting upgrade bits go into StoryBlock and enter
// the record with the next Collect.
void SaveRecordNew() {
    std::uint8_t* r = SaveRecordData;
    std::memset(r, 0, kSaveRecordSize);
    StoreU32(r + kSaveRecordCarried, StageFrameCounter);
    CarriedWord = StageFrameCounter;
    SaveCount = 0;
    StageCountersReset();
    std::memset(StoryBlock, 0, sizeof StoryBlock);
    std::memset(EventFlags, 0, sizeof EventFlags);
    r[18] = 0;
    for (int bit : {27, 59, 60, 61, 67, 34, 66, 134, 147, 146, 133, 145, 148, 144}) UpgradeBitSet(bit, true);
    // Times rank lowest first, so a zeroed entry would be a time of 0:00.00 that no run could
    // beat. Placeholder minutes of 30, 40 and 50 leave room for real results. Scores and rings
    // rank highest first and can start at zero.
    for (int row = 0; row < kStageRowCount; ++row) {
        for (std::size_t m = 0; m < 5; ++m) {
            std::uint8_t* block = StageRow(row) + kStageRowRanking + kRankingMissionSize * m;
            for (std::size_t e = 0; e < 3; ++e) block[kRankingEntrySize * e + 8] = static_cast<std::uint8_t>(30 + 10 * e);
        }
    }
    for (int row = 0; row < 3; ++row) {
        std::uint8_t* block = BossRow(row) + kStageRowRanking;
        std::uint8_t* course = CourseRow(row);
        for (std::size_t e = 0; e < 3; ++e) {
            block[kRankingEntrySize * e + 8] = static_cast<std::uint8_t>(60 + 10 * e);
            course[4 * e] = static_cast<std::uint8_t>(30 + 10 * e);
        }
    }
    StoreU32(r + kSaveRecordOwner, StoreAccountNumber);
    EmblemCount = r[kSaveRecordEmblemCount];
    RowSelectIndex = 0;
    TotalRings = 0;
    PlayerLives[0] = PlayerLives[1] = 4;
    // The new record is the game's state: no two-player wins carry over from
    // a record loaded before. The player's options (sound output, vibration,
    // voice language) stay as set: a new record holds no choice of theirs.
    TwoPlayerWins[0] = LoadS16(r + kSaveRecordWins);
    TwoPlayerWins[1] = LoadS16(r + kSaveRecordWins + 2);
}

void (*SaveRecordLoadedHook)(std::int32_t slot, std::uint32_t saveCount);

// The checks run on the separate read buffer, so results 0 and 2 leave the live record and the
// game state as they were. The flags name what to keep: 0 takes everything from the file, while
// all three bits together stop after the check.
int SaveRecordLoad(int flags) {
    const int read = CardRead(SaveSlot, SaveFileName, SaveRecordRead);
    if (read == kCardReadDamaged) return 2;
    if (read != 0) return 0;
    if (SaveRecordChecksum(SaveRecordRead) != LoadU32(SaveRecordRead + kSaveRecordChecksum)) return 2;
    // A probe verifies only: the live record stays the game's own.
    if ((flags & kSaveLoadProbe) == kSaveLoadProbe) return 1;
    std::memcpy(SaveRecordData, SaveRecordRead, kSaveRecordSize);
    // The hook runs when SaveRecordData is already replaced but before StoryBlock, the event flags
    // and the options follow, so a hook that reads those globals sees the earlier state.
    if (SaveRecordLoadedHook) SaveRecordLoadedHook(SaveSlot, LoadU32(SaveRecordRead + kSaveRecordSaveCount));
    if (!(flags & kSaveLoadKeepStory)) {
        std::memcpy(StoryBlock, SaveRecordData + kSaveRecordStoryBlock, kStoryBlockSize);
        // Once unlock 8 is earned, a load fills in every upgrade bit again, whatever the saved
        // block holds, except bit 111, which keeps its saved value.
        if (*Unlock(8)) UpgradesAllButKept();
    }
    if (!(flags & kSaveLoadKeepFlags)) EventFlagsUnpack();
    if (!(flags & kSaveLoadKeepOptions)) {
        OptionsFromRecord();
        std::memcpy(SaveRecordCommitted, SaveRecordData, kSaveRecordSize);
    }
    // The game's copy of the count is left alone while StageOver is set or stage 90 is being
    // played, so there it can differ from the count in the record just loaded.
    if (!StageOver && !(GameMode == kModeStagePlay && StageNumber == 90)) {
        EmblemCount = SaveRecordData[kSaveRecordEmblemCount];
    }
    return 1;
}

void SaveRecordCollect() { Collect(true); }

// The way back from Collect: the staging copy replaces the whole record, then the globals are set
// from it. Anything written to SaveRecordData since the staging copy was made is lost, rankings
// included.
void SaveRecordApply() {
    std::memcpy(SaveRecordData, SaveRecordStaging, kSaveRecordSize);
    std::memcpy(StoryBlock, SaveRecordData + kSaveRecordStoryBlock, kStoryBlockSize);
    EventFlagsUnpack();
    OptionsFromRecord();
    EmblemCount = SaveRecordData[kSaveRecordEmblemCount];
    TextLanguage = SaveRecordData[kSaveRecordTextLanguage];
}

int SaveRecordUpdate() {
    if (DemoPlayback()) return 1;
    if (StoryKind >= 1 && StoryKind <= 3 && !PauseOptionsOpen) {
        std::uint8_t& progress = SaveRecordData[kSaveRecordStoryProgress + StoryKind - 1];
        // Progress is the step after the furthest one finished and never goes down. With 4 stored,
        // finishing step 6 stores 7, while replaying step 2 changes nothing.
        if (StoryStep >= progress) progress = static_cast<std::uint8_t>(StoryStep + 1);
    }
    SaveCountRaise();
    Collect(false);
    // The check comes before the achievements because it refreshes the emblem count and the unlock
    // bytes that they read.
    UnlockRewardsCheck();
    SaveAchievements(false);
    const bool waiting = GameMode == kModeStagePlay && !PauseOptionsOpen;
    return SaveWrite(true, waiting);
}

void UpgradeAchievementsCheck() {
    // The taken upgrades reach the record that the save-time checks read,
    // which then queue what the record has earned.
    std::memcpy(SaveRecordData + kSaveRecordStoryBlock, StoryBlock, kStoryQuickBytes);
    SaveAchievements(false);
}

// Refreshes only the first 29 bytes of the story block and the save count. Event flags, options
// and other counters go to the card as the record last held them, and no reward check runs. The
// write is a waiting one.
int SaveRecordUpdateQuick() {
    if (DemoPlayback()) return 1;
    std::memcpy(SaveRecordData + kSaveRecordStoryBlock, StoryBlock, kStoryQuickBytes);
    SaveCountRaise();
    SaveAchievements(false);
    return SaveWrite(false, true);
}

// Stores only what a two-player match changes: total rings, wins and one word of the story block.
// The stage marks must be set before SaveAchievements, or the battle that completes the last pair
// would not count until a later save.
int SaveRecordUpdate2P(int waiting) {
    if (DemoPlayback()) return 1;
    std::uint8_t* r = SaveRecordData;
    StoreU32(r + kSaveRecordTotalRings, TotalRings);
    StoreS16(r + kSaveRecordWins, TwoPlayerWins[0]);
    StoreS16(r + kSaveRecordWins + 2, TwoPlayerWins[1]);
    std::memcpy(r + kSaveRecordStoryBlock + kStoryBlockTwoPlayerWord, StoryBlock + kStoryBlockTwoPlayerWord, 4);
    UnlockRewardsCheck();
    if (TwoPlayerMode) {
        for (const StageMark& mark : kStageMarks) {
            if (StageNumber == mark.stage) r[kSaveRecordStageMarks + mark.byte] |= mark.bit;
        }
    }
    SaveAchievements(true);
    SaveCountRaise();
    return SaveWrite(false, waiting != 0);
}

int StageResultRecord(int score) {
    const int row = ResultRow(StageNumber);
    if (row < 0 || DemoPlayback()) return 0;
    // Each row has five mission blocks, so a higher mission number falls into the last one. Score,
    // rings and time are then ranked independently: one entry can hold the score of one run and
    // the time of another.
    const int m = MissionNumber <= 4 ? MissionNumber : 4;
    std::uint8_t* entries = StageRow(row) + kStageRowRanking + kRankingMissionSize * m;

    const auto getScore = [](const std::uint8_t* e) { return LoadS32(e + 4); };
    struct ScoreSet {
        std::int32_t value;
        void operator()(std::uint8_t* e, std::int32_t v) const { StoreS32(e + 4, v); }
        void operator()(std::uint8_t* e) const { StoreS32(e + 4, value); }
    };
    RankInsert(entries, kRankingEntrySize, getScore, ScoreSet{score},
               [&](const std::uint8_t* e) { return score > getScore(e); });

    const std::int16_t rings = PlayerRings[0];
    const auto getRings = [](const std::uint8_t* e) { return LoadS16(e); };
    struct RingSet {
        std::int16_t value;
        void operator()(std::uint8_t* e, std::int16_t v) const { StoreS16(e, v); }
        void operator()(std::uint8_t* e) const { StoreS16(e, value); }
    };
    RankInsert(entries, kRankingEntrySize, getRings, RingSet{rings},
               [&](const std::uint8_t* e) { return rings > getRings(e); });

    // Turns the frames of the last second into hundredths, rounding down: 30 frames give 49 and 59
    // give 98. The factor lies just under 1/60, so even 60 frames would stay at 99 and keep to two
    // digits.
    const auto hundredths = static_cast<std::uint8_t>(static_cast<int>(StageTime.frames * 100 * 0.01666));
    TimeInsert(entries, kRankingEntrySize, 8, 10000, {StageTime.minutes, StageTime.seconds, hundredths});

    // Row 31 takes no grade from play; UnlockRewardsCheck sets its first grade when all emblems
    // are counted.
    if (StageNumber != 31) {
        std::uint8_t& grade = StageRow(row)[m];
        // Adding 1 keeps 0 free for a mission not yet cleared, so letter 4 is stored as 5, the A
        // that StageAllRankA looks for. A worse result leaves the old grade: with 3 stored, letter
        // 1 gives 2 and 3 stays.
        grade = std::max<std::uint8_t>(grade, static_cast<std::uint8_t>(HudCounters.rankLetter + 1));
    }
    UnlockRewardsCheck();
    SaveRecordData[kSaveRecordLastStage] = static_cast<std::uint8_t>(StageNumber);
    SaveRecordData[kSaveRecordLastCharacter] = static_cast<std::uint8_t>(Player1Character);
    return 1;
}

void CourseTimeRecord(int minutes, int seconds, int hundredths) {
    if (KartCourse > 2 || DemoPlayback()) return;
    std::uint8_t* row = CourseRow(KartCourse);
    const TimeValue t{static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(seconds),
                      static_cast<std::uint8_t>(hundredths)};
    // Here a minute counts as its 6000 hundredths, so 1:05.50 becomes 6550. The fourth byte of an
    // entry is the kart used; it moves down together with its time but takes no part in the
    // comparison.
    const auto key = [](const std::uint8_t* e) { return e[0] * 6000 + e[1] * 100 + e[2]; };
    const int value = t.m * 6000 + t.s * 100 + t.h;
    const auto get = [](const std::uint8_t* e) {
        return std::array<std::uint8_t, 4>{e[0], e[1], e[2], e[3]};
    };
    struct Set {
        std::array<std::uint8_t, 4> value;
        void operator()(std::uint8_t* e, const std::array<std::uint8_t, 4>& v) const { std::memcpy(e, v.data(), 4); }
        void operator()(std::uint8_t* e) const { std::memcpy(e, value.data(), 4); }
    };
    RankInsert(row, 4, get, Set{{t.m, t.s, t.h, KartSelection}},
               [&](const std::uint8_t* e) { return value < key(e); });
}

void BossTimeRecord(int row, int minutes, int seconds, int hundredths) {
    if (row < 0 || row > 2 || DemoPlayback()) return;
    TimeInsert(BossRow(row) + kStageRowRanking, kRankingEntrySize, 8, 10000,
               {static_cast<std::uint8_t>(minutes), static_cast<std::uint8_t>(seconds),
                static_cast<std::uint8_t>(hundredths)});
    // Set even when the time was too slow to rank: it marks that a time was handed in, not that it
    // entered the list.
    BossRow(row)[0] = 1;
}

int StageAllRankA(int n) {
    if (n < 0 || n >= kStageRowCount) return 0;
    const std::uint8_t* row = StageRow(n);
    return std::all_of(row, row + 5, [](std::uint8_t g) { return g == 5; }) ? 1 : 0;
}

int StageAllCleared(int n) {
    if (n < 0 || n >= kStageRowCount) return 0;
    const std::uint8_t* row = StageRow(n);
    return std::all_of(row, row + 5, [](std::uint8_t g) { return g != 0; }) ? 1 : 0;
}

int SaveRecordVersusUnlocked() {
    for (const StageMark& mark : kStageMarks) {
        if (mark.stage != StageNumber) continue;
        const std::uint8_t byte = SaveRecordData[kSaveRecordStageMarks + mark.byte];
        return (byte & kStageMarkPair) == kStageMarkPair ? 1 : 0;
    }
    return 0;
}

int KartAllRankA(int which) { return StageAllRankA(which == 5 ? kKartRowB : kKartRowA); }

void RanksAllSetA() {
    for (int row : kEmblemRows) std::memset(StageRow(row), 5, 5);
    std::memset(StageRow(kKartRowA), 5, 5);
    std::memset(StageRow(kKartRowB), 5, 5);
}

namespace {

// Each non-zero byte is one emblem. The 29 rows give 145, the two kart rows 10, the race bytes 5
// and 4, the courses 3 and the unlocks 13: 180 together, equal to kEmblemsAll. A change to any of
// these lists must keep that sum, or the reward for all emblems is missed or comes early.
int EmblemsCount() {
    int count = 0;
    const auto bytes = [&](const std::uint8_t* p, int n) {
        for (int i = 0; i < n; ++i) count += p[i] != 0;
    };
    for (int row : kEmblemRows) bytes(StageRow(row), 5);
    bytes(StageRow(kKartRowA), 5);
    bytes(StageRow(kKartRowB), 5);
    bytes(SaveRecordData + kSaveRecordRaceEmblems1, 5);
    bytes(SaveRecordData + kSaveRecordRaceEmblems2, 4);
    for (int row = 0; row < 3; ++row) bytes(CourseRow(row) + 12, 1);
    bytes(SaveRecordData + kSaveRecordUnlocks, 13);
    return count;
}

template <std::size_t N>
bool AllCleared(const int (&rows)[N]) {
    return std::all_of(std::begin(rows), std::end(rows), [](int row) { return StageAllCleared(row) != 0; });
}
template <std::size_t N>
bool AllRankA(const int (&rows)[N]) {
    return std::all_of(std::begin(rows), std::end(rows), [](int row) { return StageAllRankA(row) != 0; });
}

int g_rewardCount;

void RewardAppend(int kind) {
    if (g_rewardCount < static_cast<int>(std::size(RewardList))) RewardList[g_rewardCount++] = kind;
    RewardPending = 1;
}

// Appends the kinds once over the record's life: the flag remembers.
void RewardOnce(bool condition, std::uint8_t& flag, std::initializer_list<int> kinds) {
    // The flag is taken by reference and set in the same call that lists the kinds, so a later
    // check passes over it even though the condition still holds. One flag can bring two kinds, as
    // unlock 6 does with 1 and 19.
    if (!condition || flag) return;
    flag = 1;
    for (int kind : kinds) RewardAppend(kind);
}

} // namespace

int UnlockRewardsCheck() {
    // While an earlier list is pending it must not be cleared, so the stored count is returned and
    // nothing is evaluated. Grades earned meanwhile are not lost: they stay in the record and are
    // seen by the first check after the flag is cleared.
    if (RewardPending) return SaveRecordData[kSaveRecordEmblemCount];
    if (DebugGrantAllRanks) RanksAllSetA();
    std::fill(std::begin(RewardList), std::end(RewardList), 0);
    g_rewardCount = 0;

    constexpr int kGroup0[] = {13, 10, 3, 28, 22, 30};
    constexpr int kGroup3[] = {14, 4, 6, 40};
    constexpr int kGroup1[] = {9, 17, 60, 23, 24};
    constexpr int kGroup2[] = {16, 5, 7, 25, 32};
    constexpr int kGroup4[] = {11, 21, 27, 12, 43};
    constexpr int kGroup5[] = {18, 26, 8, 61, 44};
    // The group and kart flags live in StoryBlock and reach the record only when that block is
    // copied, whereas the unlock flags used below lie in the record itself. The order of the calls
    // is also the order of the kinds in RewardList.
    std::uint8_t* group = StoryBlock + kStoryBlockGroupRewards;
    std::uint8_t* kart = StoryBlock + kStoryBlockKartRewards;

    RewardOnce(AllCleared(kGroup0), group[0], {6});
    RewardOnce(AllCleared(kGroup3), group[3], {9});
    RewardOnce(AllCleared(kGroup1), group[1], {7});
    RewardOnce(AllCleared(kGroup2), group[2], {8});
    RewardOnce(AllCleared(kGroup4), group[4], {10});
    RewardOnce(AllCleared(kGroup5), group[5], {11});
    RewardOnce(Grade(kKartRowA, 0) || Grade(kKartRowB, 0), kart[0], {4});
    RewardOnce(Grade(kKartRowA, 0) && Grade(kKartRowB, 0), kart[1], {5});
    RewardOnce(AllRankA(kGroup0), *Unlock(0), {12});
    RewardOnce(AllRankA(kGroup3), *Unlock(1), {15});
    RewardOnce(AllRankA(kGroup1), *Unlock(2), {13});
    RewardOnce(AllRankA(kGroup4), *Unlock(3), {16});
    RewardOnce(AllRankA(kGroup2), *Unlock(4), {14});
    RewardOnce(AllRankA(kGroup5), *Unlock(5), {17});
    RewardOnce(EventFlags[28] != 0, *Unlock(6), {1, 19});
    RewardOnce(EventFlags[131] != 0, *Unlock(7), {2, 19});
    // The outer test reads the unlock before RewardOnce sets it, so the upgrades are granted just
    // once here. Bit 111 is then cleared on purpose, after UpgradesAllButKept has preserved it.
    if (EventFlags[210] && !*Unlock(8)) {
        RewardOnce(true, *Unlock(8), {3});
        UpgradesAllButKept();
        UpgradeBitSet(kUpgradeKeptBit, false);
    }
    if (EventFlags[28]) Achievement(3);
    if (EventFlags[131]) Achievement(4);
    if (EventFlags[210]) Achievement(8);
    // Must come before the count: this unlock byte is itself one of the 180 emblems, so setting it
    // later would leave the total one short in this check.
    if (StageAllRankA(34)) *Unlock(12) = 1;
    if (EmblemsCount() >= kEmblemsAll && !group[6]) {
        RewardOnce(true, group[6], {18});
        StageRow(31)[0] = 1;
    }
    const int count = EmblemsCount();
    SaveRecordData[kSaveRecordEmblemCount] = static_cast<std::uint8_t>(count);
    return count;
}

void EventFlagsClear() {
    // Clears the live state only; SaveRecordData keeps its copies until the next Collect. The
    // upgrade bits and the group and kart reward flags are part of StoryBlock and go to zero with
    // it.
    std::memset(EventFlags, 0, sizeof EventFlags);
    std::memset(StoryBlock, 0, sizeof StoryBlock);
}
