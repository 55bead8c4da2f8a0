// The stage title card shown when a stage is entered: two bands with the
// stage's title picture slide in, the mission message opens, and the card
// tells the stage machine (end reason 6) when the stage may start.
#pragma once
#include "src/core/stage_hold.h"

#include <cstdint>

struct qzTexList;
struct Task;

// StageHold (core/stage_hold.h) is set every frame while the card runs;
// stage objects hold still meanwhile.

// 1 for the stages that show a card.
int StageHasTitleCard(int stage);
// The title picture list's name ("stg_title%02d"; the kart's by player 1).
void StageTitleListName(char* out, int size, int stage, int characterId);
// The two-letter code of the mission texture lists ("MISSIONTEX_%s").
const char* MissionTexCode(int twoPlayer, int characterId, int stage);

// The first mission texture list of the card running (null when none).
qzTexList* MissionTexList();
// The second mission list (null once released, on the hold's frame 91).
qzTexList* MissionTexList2();
// The card's decorations as its children: the title strip, and in one-player
// play the ring, mission strip, band and the two emblems.
void StageNameDecorationsCreate(Task* card, int onePlayer);

// Starts the card: 1 when one was started, 0 when the stage has none or a
// list failed (the stage then starts at once).
int StageNameDisplayExecutor();
// The card's task over a title list (null draws no picture); null when the
// task cannot be made.
Task* StageNameCardCreate(qzTexList* title);
void StageNameExec(Task* task);
// The two bands with the title picture.
void StageNameDisplay(Task* task);

// The card's work: state, frame counter and the bands' edges.
struct StageNameWork {
    std::uint8_t state;
    std::uint16_t frames;
    float bandA[2];  // left, right
    float bandB[2];
    qzTexList* title;
};
