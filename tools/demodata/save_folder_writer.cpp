// Story save files and save folders for the save-file select.
#include "tools/demodata/save_folder_writer.h"

#include "tools/demodata/pet_garden_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace demodata {

namespace {

constexpr int kStageRows = 56;
constexpr int kStageRowSize = 196;
constexpr int kStageRowCount = 62;
constexpr int kRanking = 16;
constexpr int kMissionSize = 36;
constexpr int kEntrySize = 12;
constexpr int kCourseRows = 12208;
constexpr int kCourseRowSize = 13;
constexpr int kBossRows = 12248;
constexpr int kStoryBlock = 12855;
constexpr int kUpgrades = 40;
// The story block's step, story and request bytes, and its kart rewards.
constexpr int kStoryStepByte = 30;
constexpr int kStoryKindByte = 32;
constexpr int kStoryRequestByte = 33;
constexpr int kKartRewards = 90;
// The event flags, a bit each.
constexpr int kEventBits = 13367;
// The pet world's race emblems.
constexpr int kRaceEmblems1 = 12836;
constexpr int kRaceEmblems2 = 12849;
constexpr int kEmblemCount = 14;
constexpr int kStoryProgress = 11;
// The unlock bytes; a story's cleared byte is the sixth and on.
constexpr int kSaveRecordUnlocksAt = 13453;
constexpr int kFirstStoryClearedByte = 6;
constexpr int kLastCharacter = 16;
constexpr int kLastStage = 17;
constexpr int kLives = 28;
constexpr int kPlayTime = 40;
constexpr int kPlayTimeTotal = 44;
constexpr int kTotalRings = 48;
// The pet keys, a byte by character id.
constexpr int kPetKeys = 12841;
// The story kart race's results row (the fox mechanic's).
constexpr int kKartStoryRow = 60;
// The bat's story race row, which is Sorla's in the second story.
constexpr int kBatKartRow = 61;

void Put32(Bytes& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(Bytes& b, int at, std::uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

} // namespace

void SaveRecordSeal(Bytes& record) {
    std::uint32_t sum = 0;
    for (std::size_t i = 4; i < record.size(); ++i) sum += record[i];
    Put32(record, 0, sum);
}

namespace {

// A step of a story's script as the builder replays it: the stage it plays
// with its character, or (stage -1) the events it plays, -1 for none.
struct PlayedStep {
    int stage;
    int character;
    int events[4];
};
constexpr PlayedStep Stage(int stage, int character) {
    return {stage, character, {-1, -1, -1, -1}};
}
constexpr PlayedStep Events(int a, int b = -1, int c = -1, int d = -1) {
    return {-1, 0, {a, b, c, d}};
}

// The first story's steps up to its last stage, and the second story's up to
// its race against the rival.
constexpr PlayedStep kFirstStory[] = {
    Events(0),    Stage(13, 0),    Stage(60, 0), Events(2, 3),        Stage(16, 4),   Events(4),
    Stage(20, 6), Events(5),       Stage(9, 6),  Events(6),           Stage(10, 0),   Stage(19, 0),
    Stage(3, 0),  Events(409, 50), Stage(5, 4),  Events(51, 411, 11), Stage(17, 6),   Events(52),
    Stage(7, 4),  Events(14),      Stage(70, 6), Events(15, 16),      Stage(23, 6),   Stage(28, 0),
    Events(17),   Stage(25, 4),    Stage(63, 4), Events(19),          Stage(64, 0),   Events(420, 21),
    Stage(24, 6), Events(22, 53),  Stage(32, 4), Stage(33, 4),        Events(24, 54), Stage(22, 0),
    Events(25),   Stage(29, 6),    Events(26),   Stage(30, 0),        Events(27),     Stage(42, 0),
};
constexpr PlayedStep kSecondStory[] = {
    Events(100),      Stage(11, 7), Events(101),      Stage(61, 1),          Events(102, 103),
    Stage(18, 5),     Events(150),  Stage(21, 7),     Events(105, 106),      Stage(14, 1),
    Events(107, 151), Stage(26, 5), Events(109, 152), Stage(27, 7),          Events(111, 112),
    Stage(12, 7),     Events(113),  Stage(20, 7),     Stage(8, 5),           Stage(62, 5),
    Events(116),      Stage(4, 1),  Stage(19, 1),     Events(118, 409, 119), Events(153, 411, 120, 154),
    Stage(70, 5),     Stage(6, 1),  Events(122, 123), Stage(67, 7),          Events(524, 124),
    Stage(44, 5),     Stage(33, 5), Events(126, 127), Stage(43, 7),          Events(128),
    Stage(29, 7),     Events(129),  Stage(40, 1),     Events(130),           Stage(42, 1),
};

// The kart's row: the bat's (character 5) or everyone else's.
int KartRow(int character) {
    return character == 5 ? kBatKartRow : kKartStoryRow;
}

// The row a stage's play is counted in: stages below 60 and the kart.
int PlayRow(int stage, int character) {
    if (stage >= 0 && stage < 60) return stage;
    return stage == 70 ? KartRow(character) : -1;
}

// The row a won stage's result goes to; -1 for the battles and the bosses,
// which end without a result board and leave no grade.
int ResultRow(int stage, int character) {
    for (int battle : {19, 20, 29, 33, 42})
        if (stage == battle) return -1;
    if (stage >= 33 && stage <= 38) return 34;
    return PlayRow(stage, character);
}

// The emblems of a record: a grade a byte of the counted rows and the kart's,
// the pet world's races, the course emblems and the unlock bytes.
int EmblemsOf(const Bytes& r) {
    int count = 0;
    const auto bytes = [&](int at, int n) {
        for (int i = 0; i < n; ++i)
            count += r[at + i] != 0;
    };
    for (int row : {13,         10, 3, 28, 22, 30, 9,  17, 23, 24, 16, 5, 7,  25, 32,
                    14,         4,  6, 40, 11, 21, 27, 12, 43, 18, 26, 8, 44, 34, kKartStoryRow,
                    kBatKartRow})
        bytes(kStageRows + kStageRowSize * row, 5);
    bytes(kRaceEmblems1, 5);
    bytes(kRaceEmblems2, 4);
    for (int row = 0; row < 3; ++row)
        bytes(kCourseRows + kCourseRowSize * row + 12, 1);
    bytes(kSaveRecordUnlocksAt, 13);
    return count;
}

// A new game's record with the story `kind` played from its start up to
// step `next`, as the game leaves it: each event seen, each stage played
// once on its first mission, each result at rank A, the last result's stage
// and character, the story's progress and step bytes, the kart's reward and
// the emblem count; sealed. What play alone decides (times, scores, rings,
// lives, the music heard, the save count) stays as in a new game.
template <std::size_t N> Bytes StoryPlayedTo(const PlayedStep (&steps)[N], int kind, int next) {
    Bytes r = SaveRecordNewGame();
    for (int i = 0; i < next && i < static_cast<int>(N); ++i) {
        const PlayedStep& s = steps[i];
        for (int e : s.events)
            if (e >= 0) r[kEventBits + (e >> 3)] |= static_cast<unsigned char>(1u << (e & 7));
        if (s.stage < 0) continue;
        const int played = PlayRow(s.stage, s.character);
        if (played >= 0) {
            const int at = kStageRows + kStageRowSize * played + 6;
            Put16(r, at, static_cast<std::uint16_t>(r[at] + 1));
        }
        const int row = ResultRow(s.stage, s.character);
        if (row < 0) continue;
        r[kStageRows + kStageRowSize * row] = 5; // mission 1: rank A
        r[kLastStage] = static_cast<unsigned char>(s.stage);
        r[kLastCharacter] = static_cast<unsigned char>(s.character);
    }
    r[kStoryProgress + kind - 1] = static_cast<unsigned char>(next);
    // The story bytes of the last save: its step, the story, the request.
    r[kStoryBlock + kStoryStepByte] = static_cast<unsigned char>(next - 1);
    r[kStoryBlock + kStoryKindByte] = static_cast<unsigned char>(kind);
    r[kStoryBlock + kStoryRequestByte] = 1;
    // The kart's rewards: one once either row's first mission is cleared, the
    // other once both are.
    const bool kartA = r[kStageRows + kStageRowSize * kKartStoryRow] != 0;
    const bool kartB = r[kStageRows + kStageRowSize * kBatKartRow] != 0;
    r[kStoryBlock + kKartRewards] = kartA || kartB ? 1 : 0;
    r[kStoryBlock + kKartRewards + 1] = kartA && kartB ? 1 : 0;
    r[kEmblemCount] = static_cast<unsigned char>(EmblemsOf(r));
    SaveRecordSeal(r);
    return r;
}

} // namespace

Bytes SaveRecordNewGame() {
    Bytes r(kSaveRecordBytes, 0);
    for (int row = 0; row < kStageRowCount; ++row)
        for (int m = 0; m < 5; ++m)
            for (int e = 0; e < 3; ++e)
                r[kStageRows + kStageRowSize * row + kRanking + kMissionSize * m + kEntrySize * e + 8] =
                    static_cast<unsigned char>(30 + 10 * e);
    for (int row = 0; row < 3; ++row)
        for (int e = 0; e < 3; ++e) {
            r[kBossRows + kStageRowSize * row + kRanking + kEntrySize * e + 8] = static_cast<unsigned char>(60 + 10 * e);
            r[kCourseRows + kCourseRowSize * row + 4 * e] = static_cast<unsigned char>(30 + 10 * e);
        }
    for (int bit : {27, 59, 60, 61, 67, 34, 66, 134, 147, 146, 133, 145, 148, 144})
        r[kStoryBlock + kUpgrades + (bit >> 3)] |= static_cast<unsigned char>(1u << (bit & 7));
    Put16(r, kLives, 4);
    Put16(r, kLives + 2, 4);
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordStage03Ranked() {
    Bytes r = SaveRecordNewGame();
    const int row = kStageRows + kStageRowSize * 3;
    r[row + 0] = 5;         // mission 1: rank A
    Put16(r, row + 6, 1);   // played once
    // The new best moves the default times down one place.
    unsigned char* entries = &r[row + kRanking];
    std::memmove(entries + kEntrySize, entries, 2 * kEntrySize);
    std::memset(entries, 0, kEntrySize);
    Put16(r, row + kRanking, 150);          // rings
    Put32(r, row + kRanking + 4, 20000);    // score
    entries[8] = 2;                          // 2:34.56
    entries[9] = 34;
    entries[10] = 56;
    r[kEmblemCount] = kSaveStage03Emblems;
    r[kStoryProgress] = 1; // the first story's first step played: stage select opens
    r[kLastStage] = 3;
    r[kLastCharacter] = 0;
    Put32(r, kPlayTime, kSaveStage03PlayFrames);
    Put32(r, kPlayTimeTotal, kSaveStage03PlayFrames);
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordFirstBossAhead() { return StoryPlayedTo(kFirstStory, 1, kSaveBossStoryStep); }

Bytes SaveRecordSecondBossAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveBlazerStoryStep); }
Bytes SaveRecordSecondHuntAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveLagoonStoryStep); }
Bytes SaveRecordSecondYardAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveYardStoryStep); }
Bytes SaveRecordSecondDuelAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveDuelStoryStep); }
Bytes SaveRecordSecondVaultAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveVaultStoryStep); }
Bytes SaveRecordSecondFogJungleAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveFogJungleStoryStep); }
Bytes SaveRecordSecondKartAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveSecondKartStoryStep); }
Bytes SaveRecordSecondSpaceHuntAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveSpaceHuntStoryStep); }
Bytes SaveRecordSecondHuntersBattleAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveHuntersBattleStoryStep); }
Bytes SaveRecordSecondSpaceAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveSpaceStoryStep); }
Bytes SaveRecordSecondRaceAhead() { return StoryPlayedTo(kSecondStory, 2, kSaveRivalRaceStoryStep); }

Bytes SaveRecordFirstStoryCleared() {
    Bytes r = SaveRecordStage03Ranked();
    r[kSaveRecordUnlocksAt + kFirstStoryClearedByte] = 1;
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordEmblemBehind() {
    Bytes r = SaveRecordStage03Ranked();
    r[kEmblemCount] = 0;
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordVeteran() {
    Bytes r = SaveRecordStage03Ranked();
    Put32(r, kPlayTime, kSaveVeteranPlayFrames);
    Put32(r, kPlayTimeTotal, kSaveVeteranPlayFrames);
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordTrapStagesRanked() {
    Bytes r = SaveRecordStage03Ranked();
    for (int stage : {25, 26}) r[kStageRows + kStageRowSize * stage] = 3; // mission 1: rank C
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordGardenKey() {
    Bytes r = SaveRecordStage03Ranked();
    r[kPetKeys] = 1; // character 0's key: the stage map's garden entry opens
    SaveRecordSeal(r);
    return r;
}

// The school visit's record: the garden key and rings to spend in the shop.
Bytes SaveRecordSchool() {
    Bytes r = SaveRecordGardenKey();
    Put32(r, kTotalRings, kSaveSchoolRings);
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordKartCleared() {
    Bytes r = SaveRecordStage03Ranked();
    r[kStageRows + kStageRowSize * kKartStoryRow] = 5; // the story race's first mission: rank A
    // Course 0 won in 0:28.15 with the special kart of character 4, then
    // 0:30.00 and 0:40.00 of the new game's times by character 1 and 2.
    const unsigned char times[3][4] = {{0, 28, 15, 0x84}, {0, 30, 0, 1}, {0, 40, 0, 2}};
    for (int e = 0; e < 3; ++e) std::memcpy(&r[kCourseRows + 4 * e], times[e], 4);
    r[kCourseRows + 12] = 1; // its emblem
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordFirstStoryFinale() { return StoryPlayedTo(kFirstStory, 1, kSaveFinaleStep); }

Bytes SaveFileImage(const Bytes& record) {
    Bytes file(kSaveFileBytes, 0);
    std::memset(file.data(), ' ', 64);
    std::memcpy(file.data(), "ZENTHRA", 7);
    std::memcpy(file.data() + kSaveFileRecordAt, record.data(), record.size());
    return file;
}

Bytes SaveFileDamaged() {
    Bytes r = SaveRecordStage03Ranked();
    r[100] ^= 0x5A; // after the checksum was taken
    return SaveFileImage(r);
}

std::string SaveFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "ZENTHRA__S%02d", number);
    return name;
}

bool WriteSaveFolder(const std::string& folder, SaveFolder kind) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    const std::string file = folder + "/" + SaveFileName(1);
    switch (kind) {
    case SaveFolder::kEmpty: return true;
    case SaveFolder::kStage03Ranked: return WriteFile(file, SaveFileImage(SaveRecordStage03Ranked()));
    case SaveFolder::kFirstStoryCleared: return WriteFile(file, SaveFileImage(SaveRecordFirstStoryCleared()));
    case SaveFolder::kDamaged: return WriteFile(file, SaveFileDamaged());
    case SaveFolder::kEmblemBehind: return WriteFile(file, SaveFileImage(SaveRecordEmblemBehind()));
    case SaveFolder::kVeteran: return WriteFile(file, SaveFileImage(SaveRecordVeteran()));
    case SaveFolder::kTrapStagesRanked: return WriteFile(file, SaveFileImage(SaveRecordTrapStagesRanked()));
    case SaveFolder::kKart: return WriteFile(file, SaveFileImage(SaveRecordKartCleared()));
    case SaveFolder::kFirstStoryFinale: return WriteFile(file, SaveFileImage(SaveRecordFirstStoryFinale()));
    case SaveFolder::kFirstBossAhead: return WriteFile(file, SaveFileImage(SaveRecordFirstBossAhead()));
    case SaveFolder::kSecondBossAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondBossAhead()));
    case SaveFolder::kSecondHuntAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondHuntAhead()));
    case SaveFolder::kSecondYardAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondYardAhead()));
    case SaveFolder::kSecondDuelAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondDuelAhead()));
    case SaveFolder::kSecondKartAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondKartAhead()));
    case SaveFolder::kSecondSpaceHuntAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondSpaceHuntAhead()));
    case SaveFolder::kSecondVaultAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondVaultAhead()));
    case SaveFolder::kSecondFogJungleAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondFogJungleAhead()));
    case SaveFolder::kSecondSpaceAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondSpaceAhead()));
    case SaveFolder::kSecondRaceAhead: return WriteFile(file, SaveFileImage(SaveRecordSecondRaceAhead()));
    case SaveFolder::kSecondHuntersBattleAhead:
        return WriteFile(file, SaveFileImage(SaveRecordSecondHuntersBattleAhead()));
    case SaveFolder::kGarden:
        return WriteFile(file, SaveFileImage(SaveRecordGardenKey())) &&
               WriteFile(folder + "/" + kGardenFileName, GardenFileImage(GardenBlockDemo()));
    case SaveFolder::kGardenSchool:
        return WriteFile(file, SaveFileImage(SaveRecordSchool())) &&
               WriteFile(folder + "/" + kGardenFileName, GardenFileImage(GardenBlockSchoolOpen()));
    }
    return false;
}

} // namespace demodata
