// The story select (front-end mode 2) and the synopsis (mode 5): the work
// blocks of their two screens, storyMain (row 3) and arasuji (row 6), the
// episode and synopsis tables, and the story-step requests they end with.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

inline constexpr int kStoryCount = 3;
// Entries in each story's episode list.
inline constexpr int kStoryEpisodeCounts[kStoryCount] = {15, 15, 4};
inline constexpr int kStoryEpisodesMax = 15;

// --- The story select screen (row 3) ---

// A column's card or list: the common panel header as this screen reads it.
struct StoryMainPanel {
    std::int32_t shown;    // request: fade in (card, list)
    std::int32_t selected; // card: slide to the selected place; list: not read
    std::int32_t moving;   // written by the screen
    std::int32_t word;     // not read by the screen
};
struct StoryMainColumn {
    StoryMainPanel card;
    StoryMainPanel list;
    std::int8_t entryCursor;
    std::int8_t cursorShown; // the row highlight and the list's hint
    std::int8_t entryCount;
    std::int8_t captionShown;
};
static_assert(sizeof(StoryMainColumn) == 36);

struct StoryMainWork {
    MenuWorkHeader header;
    std::int32_t titleShown;
    std::int32_t spare0;
    std::int32_t titleMoving; // written by the screen
    std::int32_t spare1;
    std::int8_t columnCursor;
    std::int8_t pad[3];
    StoryMainColumn columns[kStoryCount];
    // Set by the emblem results when they open the story select: back then
    // returns there. Not read by the screen.
    std::int8_t fromEmblem;
    // Set when the chosen story or episode would start a stage that is not
    // built: the hint line says so until the cursor moves. Not read by the
    // screen's own motion.
    std::int8_t noModule;
    std::int8_t pad2[2];
};
extern StoryMainWork StoryMain;

struct StoryMainColumnMotion {
    float cardFade, listFade;
    float x, y, z;
    std::int32_t top;    // entry in the first visible row
    float scroll;        // pixels, toward 80 x top
    std::int32_t row;    // visible row of the entry cursor, 0 to 2
    std::int32_t moreAbove;
    std::int32_t moreBelow;
};
struct StoryMainMotion {
    float titleFade;
    StoryMainColumnMotion columns[kStoryCount];
};
extern StoryMainMotion StoryMainAnim;

// The number of parts in the "storyMain" part table.
inline constexpr int kStoryMainParts = 45;

// --- The story synopsis screen (row 6) ---

inline constexpr int kArasujiPictures = 11;
inline constexpr int kArasujiPanelSlots = 10;

struct ArasujiWork {
    std::int32_t shown;    // request: the picture fades in
    std::int32_t rolling;  // 1 while the text rolls; 0 stops and rewinds it
    std::int32_t moving;   // written: the picture fade changed this frame
    std::int32_t loaded;
    std::int32_t picture;  // row of the picture table
    std::int32_t synopsis; // row of the synopsis table
    std::int32_t finished; // written: the last block has left the top
};
extern ArasujiWork Arasuji;

struct ArasujiMotion {
    float pictureFade;
    float roll;           // pixels, falling by 1 a frame while rolling
    std::int32_t skipped; // the chosen story has no progress: no synopsis
};
extern ArasujiMotion ArasujiAnim;

// The picture file name of picture-table row n; null outside the table.
const char* ArasujiPictureName(int row);
// Picture slots the screen holds (one per distinct picture).
inline constexpr int kArasujiPictureSlots = 7;
// The slot of picture-table row n; -1 outside the table.
int ArasujiPictureSlot(int row);

// One block of synopsis text: a menu message rolled as one panel, its
// narration clip, and its y offset below the roll for voice languages 0 and 1.
struct SynopsisBlock {
    std::int32_t message;
    std::int32_t voice;
    std::int32_t offset[2];
};
struct SynopsisRow {
    std::int32_t story;       // a negative story ends the table
    std::int32_t minProgress; // the row applies from this story progress on
    std::int32_t picture;     // row of the picture table
    const SynopsisBlock* blocks;
    std::int32_t blockCount;
};
// The first row of each story in the synopsis table.
inline constexpr int kSynopsisFirstRow[kStoryCount] = {0, 24, 46};
// The first row of the last story always shows this picture.
inline constexpr int kSynopsisLastStoryPicture = 8;
// The synopsis table in use and its rows (the terminating row not counted).
const SynopsisRow* SynopsisTable();
int SynopsisTableRows();
// Puts another table in use (null: the game's own); `rows` excludes the
// terminating row.
void SynopsisTableUse(const SynopsisRow* table, int rows);
// Row n of the table in use; null outside it.
const SynopsisRow* SynopsisTableRow(int row);

// The story step that episode `episode` of story `story` starts at; -1
// outside the tables.
int StoryEpisodeStep(int story, int episode);

// --- Story-step requests and the flows ---

// Sets up a story step from `episode` (step index A, the step before it B)
// of script `kind`, remembering the A it replaces; the caller sets the next
// game mode.
void StoryStepSelect(int episode, int kind);
// Chooses the synopsis row and picture of `story` at `progress`, or marks
// the synopsis skipped when the story has no progress.
void SynopsisLookup(int story, int progress);
// Front-end modes 2 (story select) and 5 (synopsis).
int StorySelectHandler();
int SynopsisHandler();

// The story's progress byte (the step to resume at) and whether the story
// has been cleared (its episodes can then be chosen); 0 outside 0 to 2.
int StoryProgress(int story);
int StoryCleared(int story);
// The last story is open once both earlier stories have been cleared.
int LastStoryOpen();

// The clip that theme-voice line `line` plays with menu theme `theme`; -1
// for none (a line without a voice, or a line outside the table).
int ThemeVoiceClip(int line, int theme);

// The screens' task operations (the tasks "storyMainExec" and "arasujiExec").
struct Task;
void StoryMainExec(Task* task);
void StoryMainDisplay(Task* task);
void ArasujiExec(Task* task);
void ArasujiDisplay(Task* task);
// The synopsis text panels held now.
int ArasujiPanelCount();
// The synopsis screen's work and motion back to zero (its loaded word kept).
void ArasujiReset();

// Row loads, frees and task creations of the two screens.
void StoryMainLoad();
void StoryMainFree();
void StoryMainTaskCreate();
void ArasujiLoad();
void ArasujiFree();
void ArasujiTaskCreate();
