// The emblem result screen (menu row 18, "emblemResult") and the emblem
// results flow (front-end mode 15) that drives it: the category lists built
// from the save record, the marks of each row, the totals, and the answer to
// "what can be played next" for the selected row.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

// A source of emblems: a definition row, or a copy built from the save record.
struct EmblemRowDef {
    std::int32_t stage;      // a story stage, 70 kart, 71 kart records, 90 pet garden, 60 boss attack; -1 ends
    std::int32_t character;  // 0 to 7, or -1
    std::int32_t label;      // label sprite, text language 0
    std::int32_t labelOther; // label sprite, the other languages
    std::int32_t kind;       // an EmblemRowKind
    std::int32_t markCount;  // 1 to 5
    std::uint8_t marks[12];  // built copies only: the first markCount bytes
};
static_assert(sizeof(EmblemRowDef) == 36);

enum EmblemRowKind : std::int32_t {
    kEmblemStage = 0,         // a stage's five missions
    kEmblemRankFirst = 1,     // 1 to 6: one character's rank result
    kEmblemRankLast = 6,
    kEmblemStoryFirst = 7,    // 7, 8, 9: progress of the three story parts
    kEmblemStoryLast = 9,
    kEmblemPetRaces = 10,
    kEmblemPetKarate = 11,
    kEmblemKartRecords = 12,
    kEmblemBossAttack = 13,
    kEmblemLastStoryRank = 14,
};

inline constexpr int kEmblemCategories = 8;
inline constexpr int kEmblemCategoryRows = 32;
// The grid's columns: the first story, the second, the last, the extras.
inline constexpr int kEmblemColumns = 4;
inline constexpr int kEmblemLastStoryColumn = 2;
inline constexpr int kEmblemLockedSprite = 171;
inline constexpr int kEmblemSpriteCount = 259;
inline constexpr int kEmblemVisibleRows = 6;

// What emblemResultNextPlay answers.
enum EmblemNextPlay : std::int32_t {
    kEmblemPlayStage = 0,    // a stage was set up to play
    kEmblemPlayStory = 1,    // a story part is still open
    kEmblemPlayPetRace = 2,
    kEmblemPlayPetKarate = 3,
    kEmblemPlayKart = 4,
    kEmblemPlayBossAttack = 5,
    kEmblemPlayNothing = 6,
};

// One panel's words.
struct EmblemPanel {
    std::int32_t open; // set by the flow
    std::int32_t word;
    std::int32_t busy; // set by the screen while the panel fades
    std::int32_t spare;
};

// Row 18's work block, through which the flow drives the screen.
struct EmblemResultWork {
    MenuWorkHeader header;
    EmblemPanel title;
    std::uint8_t rankingDisplay; // the flow always sets 0
    std::uint8_t titleMarker;    // always 0
    std::uint8_t pad0[2];
    EmblemPanel categoryHeader;
    std::int8_t category; // the grid's column, 0 to 7
    std::uint8_t pad1[3];
    EmblemPanel totals; // no flow opens it
    std::int32_t totalsWord;
    EmblemPanel summary;
    EmblemPanel list;
    std::int8_t listCursor; // the selected row of the category
    std::int8_t listCount;  // the built rows of the category, kept by the screen
    std::uint8_t pad2[2];
    EmblemPanel marks;
    // Two panel groups and a text window that no flow opens.
    EmblemPanel unused[3];
    // The menu message of the selected row; -1 none (the flow's "selected cell").
    std::int32_t message;
};
static_assert(sizeof(EmblemResultWork) <= 256, "the front end's state copy holds 256 bytes a row");
extern EmblemResultWork EmblemResult;

inline constexpr int kEmblemPanels = 8;
struct EmblemResultMotion {
    // title, category header, totals, summary, list, marks, and two unused
    float alpha[kEmblemPanels];
    std::int32_t scrollTop;   // the first visible row
    std::int32_t scrollState; // the cursor's place among the visible rows
    // Per category {label when not selected, label when selected}: tables 0
    // to 7 for text language 0, 8 to 15 for the others.
    std::int32_t sprites[2 * kEmblemCategories][kEmblemCategoryRows][2];
};
static_assert(sizeof(EmblemResultMotion) == 4136);
extern EmblemResultMotion EmblemResultAnim;

// The definition tables: 8 categories of rows ending with a row of stage -1.
const EmblemRowDef* EmblemCategoryDefinition(int category);
// The built lists.
int EmblemCategoryCount(int category);
const EmblemRowDef* EmblemCategoryRow(int category, int row);

// Builds the category lists and their sprite pairs from the save record.
void emblemResultBuild();
// What can be played for the selected row; sets up a stage for answer 0.
int emblemResultNextPlay();
// The message id of the selected row.
void emblemResultSetMessage();
// The motion record back to its start and the lists rebuilt (the front end's
// whole-menu reset).
void EmblemResultReset();

// The record's play time for the screen: hours, minutes and seconds of a frame
// count, "h:mm:ss" below 100 hours, three hour digits from there, and
// "999:59:59" from 1000 hours on. `text` holds at least 10 bytes.
void EmblemPlayTimeText(std::uint32_t frames, char* text);

// What the summary panel shows of the record: the emblem count and the play
// time (the frames counted until all emblems were won) as EmblemPlayTimeText
// writes it.
void EmblemResultTotals(int* emblems, char* timeText);

// Save-record progress the grid reads.
int EmblemLastStoryUnlocked();
int EmblemKartUnlocked();

// Front-end mode 15.
int EmblemResultsHandler();
