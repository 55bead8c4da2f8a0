// Story save files for the save-file select: a record laid out as a new
// game's, with its checksum, inside the card's 0x6000-byte file image; and
// the save folders the tests and the demo set use: empty, one file with stage
// 03's first mission ranked, the same with the first story cleared, one
// damaged file, the ranked file whose emblem count lags behind its ranks, and
// the ranked file that reaches stages 25 and 26 on the map, the ranked
// file with the demo garden, and the file whose first story stands before
// its last stage.
#pragma once
#include "tools/demodata/demo_files.h"

#include <string>

namespace demodata {

inline constexpr int kSaveRecordBytes = 13476;
inline constexpr int kSaveFileBytes = 0x6000;
inline constexpr int kSaveFileRecordAt = 10304;

// Where the stage-03 record stands: its last stage and character, emblems,
// and its play time (3:25:07 in frames).
inline constexpr int kSaveStage03Emblems = 1;
inline constexpr int kSaveSchoolRings = 3000;
inline constexpr std::uint32_t kSaveStage03PlayFrames = 3u * 216000u + 25u * 3600u + 7u * 60u;

// A new game's record (default ranking times, the starting upgrades) with
// its checksum word.
Bytes SaveRecordNewGame();
// A new game's record that has cleared stage 03's first mission with rank A.
Bytes SaveRecordStage03Ranked();
// The word 0 of a record made right again after its bytes were changed.
void SaveRecordSeal(Bytes& record);
// The file the card writes for a record.
Bytes SaveFileImage(const Bytes& record);
// A whole-size file whose record fails its checksum.
Bytes SaveFileDamaged();
// "ZENTHRA__S%02d".
std::string SaveFileName(int number);

// A record that has also cleared the first story: its episodes can be chosen.
Bytes SaveRecordFirstStoryCleared();

// The stage-03 record with an emblem count of 0: the next reward check
// counts its emblem, so the emblem screen shows after the next clear.
Bytes SaveRecordEmblemBehind();

// The stage-03 record played for more than five hours: the help panel's
// bonus video can be chosen.
inline constexpr std::uint32_t kSaveVeteranPlayFrames = 5u * 216000u + 12u * 3600u;
Bytes SaveRecordVeteran();

// The stage-03 record that has also ranked the first missions of stages 25
// and 26: the stage select map offers both.
Bytes SaveRecordTrapStagesRanked();
// As SaveRecordStage03Ranked, with character 0's pet key: the stage map's
// garden entry is open.
Bytes SaveRecordGardenKey();
// As SaveRecordStage03Ranked, with the story kart race's first mission
// cleared (the main menu's kart race opens) and course 0 won: its best time
// by a special kart, two more times and its emblem.
Bytes SaveRecordKartCleared();

// The first story's step of its last stage, the race against the rival
// (stage 42): the story select resumes the story there.
inline constexpr int kSaveFinaleStep = 41;
// As SaveRecordStage03Ranked, with the first story played up to its last
// stage: resumed, it plays stage 42, its last events and its ending.
Bytes SaveRecordFirstStoryFinale();

// A new game's record whose first story has cleared its first stage, stage
// 13 (mission 1 at rank A, played once): the story goes on with its third
// step, the guard robot ZovOzez's fight.
inline constexpr int kSaveBossStoryStep = 2;
Bytes SaveRecordFirstBossAhead();

// A new game's record whose second story has cleared its first stage, stage
// 11 (mission 1 at rank A, played once): the story goes on with its fourth
// step, the guard robot Blazer's fight (stage 61).
inline constexpr int kSaveBlazerStoryStep = 3;
Bytes SaveRecordSecondBossAhead();

// As SaveRecordSecondBossAhead, with Blazer's fight and the events after it
// behind: the second story goes on with its sixth step, the lagoon's
// treasure hunt (stage 18, Sorla).
inline constexpr int kSaveLagoonStoryStep = 5;
Bytes SaveRecordSecondHuntAhead();

// As SaveRecordSecondHuntAhead, with the story played on through the sand
// desert, the highway, the villain's quarters and the dark colony: the second
// story goes on with its sixteenth step, the weapons yard (stage 12,
// Gorvak's walker).
inline constexpr int kSaveYardStoryStep = 15;
Bytes SaveRecordSecondYardAhead();

// As SaveRecordSecondYardAhead, with the weapons yard and the scene after it
// behind: the second story goes on with its eighteenth step, the walkers'
// duel (stage 20, Gorvak's walker against the fox's).
inline constexpr int kSaveDuelStoryStep = 17;
Bytes SaveRecordSecondDuelAhead();

// As SaveRecordSecondDuelAhead, with the story played on through the duel,
// the vault hall, Blazer's second fight, the fog jungle, the rival fight on
// stage 19 and the events after it: the second story goes on with its
// twenty-sixth step, the kart race (stage 70, Sorla).
inline constexpr int kSaveSecondKartStoryStep = 25;
Bytes SaveRecordSecondKartAhead();

// As SaveRecordSecondKartAhead, with the kart race, the mountain, the golem
// and the events between them behind: the second story goes on with its
// thirty-first step, the space hunt (stage 44, Sorla).
inline constexpr int kSaveSpaceHuntStoryStep = 30;
Bytes SaveRecordSecondSpaceHuntAhead();

// As SaveRecordSecondDuelAhead, with the walkers' duel behind: the second
// story goes on with its nineteenth step, the vault hall (stage 8, Sorla).
inline constexpr int kSaveVaultStoryStep = 18;
Bytes SaveRecordSecondVaultAhead();

// As SaveRecordSecondVaultAhead, with the vault hall, SkyHound's fight and
// the scene after it behind: the second story goes on with its twenty-second
// step, the fog jungle (stage 4, Umbrix).
inline constexpr int kSaveFogJungleStoryStep = 21;
Bytes SaveRecordSecondFogJungleAhead();

// As SaveRecordSecondDuelAhead, with the story played on through the duel,
// the vault hall, the fog jungle, the heroes' fight, the kart race, the
// mountain, the space hunt, the hunters' fight and the fights and scenes
// between them: the second story goes on with its thirty-fourth step, the
// walker's space stage (stage 43), then the walkers' second duel (29), the
// space race (40), the race against the rival (42) and its ending.
inline constexpr int kSaveSpaceStoryStep = 33;
Bytes SaveRecordSecondSpaceAhead();

// As SaveRecordSecondSpaceAhead, with the space stage, the walkers' second
// duel and the space race played and the scenes after them behind: the
// second story goes on with its fortieth step, the race against the rival
// (stage 42, Umbrix), its closing scene and its ending.
inline constexpr int kSaveRivalRaceStoryStep = 39;
Bytes SaveRecordSecondRaceAhead();

// As SaveRecordSecondSpaceHuntAhead, with the space hunt won: the second
// story goes on with its thirty-second step, the hunters' battle (stage 33,
// Sorla against Brawlkin).
inline constexpr int kSaveHuntersBattleStoryStep = 31;
Bytes SaveRecordSecondHuntersBattleAhead();

// kGarden: the garden-key file with the demo garden's save file beside it;
// kGardenSchool: the same with the lobby's school gate open and
// kSaveSchoolRings rings to spend in the kindergarten's shop.
enum class SaveFolder {
    kEmpty,
    kStage03Ranked,
    kFirstStoryCleared,
    kDamaged,
    kEmblemBehind,
    kVeteran,
    kTrapStagesRanked,
    kGarden,
    kGardenSchool,
    kKart,
    kFirstStoryFinale,
    kFirstBossAhead,
    kSecondBossAhead,
    kSecondHuntAhead,
    kSecondYardAhead,
    kSecondDuelAhead,
    kSecondKartAhead,
    kSecondSpaceHuntAhead,
    kSecondVaultAhead,
    kSecondFogJungleAhead,
    kSecondSpaceAhead,
    kSecondRaceAhead,
    kSecondHuntersBattleAhead
};
// Fills `folder` (the SAVEDATA folder) with the folder's files: file 01 for
// every folder but the empty one. False on failure.
bool WriteSaveFolder(const std::string& folder, SaveFolder kind);

} // namespace demodata
