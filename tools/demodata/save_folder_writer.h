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

// The story files below each hold a new game's record with a story played
// from its start up to a step, as the game leaves it after that step's save:
// every event of the steps before seen, every stage played once on its first
// mission, every result board at rank A (the battles and the bosses end
// without one and leave no grade), the last result's stage and character,
// the story's progress and its step bytes, the kart's reward flags and the
// emblem count. What only play decides (the ranking entries' times, scores
// and rings, the rings in all, lives, play time, the music heard, the save
// count, the options and the owner) stays as in a new game.

// The first story's step of its last stage, the race against the rival
// (stage 42): the story select resumes the story there; it plays stage 42,
// its last events and its ending.
inline constexpr int kSaveFinaleStep = 41;
Bytes SaveRecordFirstStoryFinale();

// The first story after its first stage, stage 13: it goes on with its third
// step, the guard robot ZovOzez's fight.
inline constexpr int kSaveBossStoryStep = 2;
Bytes SaveRecordFirstBossAhead();

// The second story after its first stage, stage 11: it goes on with its
// fourth step, the guard robot Blazer's fight (stage 61).
inline constexpr int kSaveBlazerStoryStep = 3;
Bytes SaveRecordSecondBossAhead();

// The second story past Blazer's fight and the events after it: its sixth
// step, the lagoon's treasure hunt (stage 18, Sorla).
inline constexpr int kSaveLagoonStoryStep = 5;
Bytes SaveRecordSecondHuntAhead();

// The second story played on through the sand desert, the highway, the
// villain's quarters and the dark colony: its sixteenth step, the weapons
// yard (stage 12, Gorvak's walker).
inline constexpr int kSaveYardStoryStep = 15;
Bytes SaveRecordSecondYardAhead();

// The weapons yard and the scene after it behind: the eighteenth step, the
// walkers' duel (stage 20, Gorvak's walker against the fox's).
inline constexpr int kSaveDuelStoryStep = 17;
Bytes SaveRecordSecondDuelAhead();

// The duel behind: the nineteenth step, the vault hall (stage 8, Sorla).
inline constexpr int kSaveVaultStoryStep = 18;
Bytes SaveRecordSecondVaultAhead();

// The vault hall, SkyHound's fight and the scene after it behind: the
// twenty-second step, the fog jungle (stage 4, Umbrix).
inline constexpr int kSaveFogJungleStoryStep = 21;
Bytes SaveRecordSecondFogJungleAhead();

// The fog jungle, the rival fight on stage 19 and the events after it
// behind: the twenty-sixth step, the kart race (stage 70, Sorla).
inline constexpr int kSaveSecondKartStoryStep = 25;
Bytes SaveRecordSecondKartAhead();

// The kart race, the mountain, the golem and the events between them behind:
// the thirty-first step, the space hunt (stage 44, Sorla).
inline constexpr int kSaveSpaceHuntStoryStep = 30;
Bytes SaveRecordSecondSpaceHuntAhead();

// The space hunt won: the thirty-second step, the hunters' battle (stage 33,
// Sorla against Brawlkin).
inline constexpr int kSaveHuntersBattleStoryStep = 31;
Bytes SaveRecordSecondHuntersBattleAhead();

// The hunters' battle and the scenes after it behind: the thirty-fourth
// step, the walker's space stage (stage 43), then the walkers' second duel
// (29), the space race (40), the race against the rival (42) and its ending.
inline constexpr int kSaveSpaceStoryStep = 33;
Bytes SaveRecordSecondSpaceAhead();

// The space stage, the walkers' second duel and the space race played and
// the scenes after them behind: the fortieth step, the race against the
// rival (stage 42, Umbrix), its closing scene and its ending.
inline constexpr int kSaveRivalRaceStoryStep = 39;
Bytes SaveRecordSecondRaceAhead();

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
