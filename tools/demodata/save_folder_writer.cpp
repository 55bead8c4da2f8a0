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
// The bat's story race row.
constexpr int kBatKartRow = 61;
// The second story's kart race's results row (Sorla's) is the same row.
constexpr int kKartSecondStoryRow = kBatKartRow;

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

// Each of the rows' stages played once, its first mission at rank A.
void PlayedOnceAtRankA(Bytes& r, std::initializer_list<int> rows) {
    for (const int row : rows) {
        const int at = kStageRows + kStageRowSize * row;
        r[at + 0] = 5;       // mission 1: rank A
        Put16(r, at + 6, 1); // played once
    }
}

// The record with the second story at `step`, after `lastStage` played with
// `lastCharacter`; sealed.
Bytes SecondStoryAt(Bytes r, int step, int lastStage, int lastCharacter) {
    r[kStoryProgress + 1] = static_cast<unsigned char>(step);
    r[kLastStage] = static_cast<unsigned char>(lastStage);
    r[kLastCharacter] = static_cast<unsigned char>(lastCharacter);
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

Bytes SaveRecordFirstBossAhead() {
    Bytes r = SaveRecordNewGame();
    constexpr int kCityStage = 13;
    const int row = kStageRows + kStageRowSize * kCityStage;
    r[row + 0] = 5;       // mission 1: rank A
    Put16(r, row + 6, 1); // played once
    r[kStoryProgress] = kSaveBossStoryStep;
    r[kLastStage] = kCityStage;
    r[kLastCharacter] = 0;
    SaveRecordSeal(r);
    return r;
}

Bytes SaveRecordSecondBossAhead() {
    Bytes r = SaveRecordNewGame();
    constexpr int kPrisonStage = 11;
    PlayedOnceAtRankA(r, {kPrisonStage});
    return SecondStoryAt(r, kSaveBlazerStoryStep, kPrisonStage, 7);
}

Bytes SaveRecordSecondHuntAhead() {
    return SecondStoryAt(SaveRecordSecondBossAhead(), kSaveLagoonStoryStep, 61, 1);
}

Bytes SaveRecordSecondYardAhead() {
    Bytes r = SaveRecordSecondHuntAhead();
    // Each stage played once on the way, mission 1 at rank A, with its
    // character: the lagoon (Sorla), the desert (the walker), the highway
    // (Umbrix), the quarters (Sorla) and the colony (the walker).
    PlayedOnceAtRankA(r, {18, 21, 14, 26, 27});
    return SecondStoryAt(r, kSaveYardStoryStep, 27, 7);
}

Bytes SaveRecordSecondDuelAhead() {
    Bytes r = SaveRecordSecondYardAhead();
    // The weapons yard played too (Gorvak's walker), its scene behind.
    PlayedOnceAtRankA(r, {12});
    return SecondStoryAt(r, kSaveDuelStoryStep, 12, 7);
}

Bytes SaveRecordSecondKartAhead() {
    Bytes r = SaveRecordSecondDuelAhead();
    // Each stage played once on the way, mission 1 at rank A: the duel, the
    // vault hall, the fog jungle and the rival fight on stage 19 (Blazer's
    // second fight has no stage row).
    PlayedOnceAtRankA(r, {20, 8, 4, 19});
    return SecondStoryAt(r, kSaveSecondKartStoryStep, 19, 1);
}

Bytes SaveRecordSecondSpaceHuntAhead() {
    Bytes r = SaveRecordSecondKartAhead();
    // The bat's story race won at rank A and the mountain played once
    // (Umbrix); the golem's fight has no stage row.
    r[kStageRows + kStageRowSize * kBatKartRow] = 5;
    PlayedOnceAtRankA(r, {6});
    return SecondStoryAt(r, kSaveSpaceHuntStoryStep, 67, 7);
}

Bytes SaveRecordSecondHuntersBattleAhead() {
    Bytes r = SaveRecordSecondSpaceHuntAhead();
    // The space hunt won once (Sorla), mission 1 at rank A.
    PlayedOnceAtRankA(r, {44});
    return SecondStoryAt(r, kSaveHuntersBattleStoryStep, 44, 5);
}

Bytes SaveRecordSecondVaultAhead() {
    Bytes r = SaveRecordSecondDuelAhead();
    // The duel played too (Gorvak's walker against the fox's).
    PlayedOnceAtRankA(r, {20});
    return SecondStoryAt(r, kSaveVaultStoryStep, 20, 7);
}

Bytes SaveRecordSecondFogJungleAhead() {
    Bytes r = SaveRecordSecondVaultAhead();
    // The vault hall played too (Sorla), and SkyHound's fight.
    PlayedOnceAtRankA(r, {8});
    return SecondStoryAt(r, kSaveFogJungleStoryStep, 62, 5);
}

Bytes SaveRecordSecondSpaceAhead() {
    Bytes r = SaveRecordSecondDuelAhead();
    // Each stage on the way played once, mission 1 at rank A: the duel (20),
    // the vault hall (8), the fog jungle (4), the heroes' fight (19), the
    // mountain (6), the space hunt (44) and the hunters' fight (33, whose
    // results go to row 34); and the story's kart race (its row 61, Sorla's)
    // cleared, so the main menu's kart race is open.
    PlayedOnceAtRankA(r, {20, 8, 4, 19, 6, 44, 34, kKartSecondStoryRow});
    return SecondStoryAt(r, kSaveSpaceStoryStep, 33, 5);
}

Bytes SaveRecordSecondRaceAhead() {
    Bytes r = SaveRecordSecondSpaceAhead();
    // The space stage and the duel (Gorvak's walker) and the space race
    // (Umbrix) played once each, mission 1 at rank A.
    PlayedOnceAtRankA(r, {43, 29, 40});
    return SecondStoryAt(r, kSaveRivalRaceStoryStep, 40, 1);
}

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

Bytes SaveRecordFirstStoryFinale() {
    Bytes r = SaveRecordStage03Ranked();
    r[kStoryProgress] = kSaveFinaleStep;
    SaveRecordSeal(r);
    return r;
}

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
