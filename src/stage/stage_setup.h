// Stage set-up and tear-down for the stage game machine: stage entry and exit,
// the start of a stage after its module is switched in, the per-run start, the
// resets after a miss or a restart, the next-stage choice after a clear, the
// players' characters and start positions, the stage clear and the placement of
// the players for the result screens.
#pragma once
#include "src/core/game_state.h"
#include <cstdint>

struct qzVector;
struct qzAngle3;
struct qzTexList;

// The "PRESSSTART" texture list shown over demo play in languages 0 and 1
// (loaded by the stage set-up; null otherwise).
extern qzTexList* PressStartTexList;

// Rows of the start-position tables (one table per character kind). A table
// ends with a row whose stage is kStartTableEnd. Variant 0 serves one-player
// play, 1 player 1 and 2 player 2 in two-player play and on the rival stages.
inline constexpr std::int16_t kStartTableEnd = 91;
struct StartPositionRow {
    std::int16_t stage;
    std::int16_t angle[3];
    float pos[3][3];
};
// Two-player end positions: player 1's and player 2's places.
struct TwoPlayerEndRow {
    std::int16_t stage;
    std::int16_t angle[2];
    float pos[2][3];
};
// Result positions (one table per character kind).
struct ResultPositionRow {
    std::int16_t stage;
    std::int16_t angle;
    float pos[3];
};
inline constexpr int kCharacterKinds = 17;
// The stage data: installed by the stage data, null = no rows. Kinds 0 and 9
// share a table; kinds 3 and 8 have none.
extern const StartPositionRow* StartPositionTables[kCharacterKinds];
extern const StartPositionRow* MissionStartTables[kCharacterKinds];
extern const ResultPositionRow* ResultPositionTables[kCharacterKinds];
extern const TwoPlayerEndRow* TwoPlayerEndTable;
// The versus stages a two-player match moves on to, by list (0: the two-entry
// lists of kind 1, 1: the three-entry lists of the other kinds) and character
// pair (0: characters 0 and 1, 1: characters 4 and 5); null = no list.
extern const std::int16_t* TwoPlayerStageLists[2][2];
// Result placement: the turn added to the result angle and the second
// player's offset from the first, per character kind.
extern std::int32_t ResultAngleOffsets[kCharacterKinds];
extern float ResultSecondOffsets[kCharacterKinds][3];

// Stage entry and exit of the game-mode machine. StagePlayBegin returns 1.
int StagePlayBegin();
void StagePlayEnd();
void StageStart();
void StageRunStart();
void StageModuleUnload();
void StageSessionResets();
void StageFrameResets();
void StageResetsAfterMiss();
void StageEndReset();
void StageStopForEnd();
void StageRestartPrepare();
void StageReloadInPlace();
void StageNextOrRestart();
void StageClearNext();

// Players.
void PlayersLoad();
void PlayersToStartPositions();
void Player1CharacterSet(int character);
int PlayerCharacterGet(int n);
void StageNumberSet(int stage);
// 1 when the player exists; the position and rotation of its start (zeros
// when the stage has no row).
int PlayerStartPositionGet(int player, qzVector* position, qzAngle3* rotation);
void PlayerPlaceAtStart(int player);
// The player at its character's two-player start position and yaw, still.
void PlayerPlaceAtTwoPlayerStart(int player);
void PlayerPlaceAtStartKeepClock(int player);

// Stage end from game code. A clear shows the results (winner, result camera)
// except in the final stages 35 to 38, where only the ring mission with at
// least 100 rings shows them and every other clear ends play at once.
void StageClear(int player);
// Ends the stage with the mission-goal reason (the goal ring in the missions
// that end there instead of clearing).
void StageEndMissionGoal(int player);
void StageAdvance(int player);
// Whether a clear of the current stage shows the results (see StageClear).
bool StageClearShowsResults();

// Result placements.
void ResultPlacePlayers();
void ResultPlaceSecond(int kind, const qzVector* first, int angle);
void MissionStartPlace(int player);
void TwoPlayerEndPlace(int player, int beside);
void ResultPoseStart(int player);
// The voice a result pose plays for player n (class 2), -1 for none.
int ResultPoseVoice(int player);

