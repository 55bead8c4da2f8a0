// The entrance pages' plates: the title and sub-title plates, the race select's
// race plates with their pointer, and the course selects' plates; each a child
// task of the menu manager whose frame is a step function over its record.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;
struct qzSpritePart;

// What a frame of a plate asks of its task and the manager.
enum : unsigned {
    kPlateBusy = 0x1,     // still moving: the manager waits
    kPlateGone = 0x2,     // the plate has left: delete the task
    kPlateChoose = 0x4,   // write the plate's type into the race category
    kPlateMessage = 0x8,  // show the frame's messages on the bar
    kPlateMsgClear = 0x10, // clear the bar (message -1)
};

// The label sprite numbers of the plates (entries 4-9 races 0-5, 10 the exit,
// 11-14 the Beginner groups, 15-20 the Jewel groups) of language 0 or another.
int AL_EntrancePlateLabel(int language, int entry);

// --- Title and sub-title plates ---

struct EntranceTitlePlate {
    std::uint8_t state; // 0 wait, 1 slide, 2 grow, 3 fade in, 4 rest, 5-8 closing
    std::uint8_t subState;
    std::uint8_t counter;
    std::int16_t delay;
    std::int32_t icon;
    std::int32_t title;
    float xOffset;
    float baseX; // the sub-title's
    float scale;
    float alpha;
};
EntranceTitlePlate AL_EntranceTitlePlateFresh(int page, int category);
EntranceTitlePlate AL_EntranceSubTitlePlateFresh(int page, int delay);
// One frame with the manager's page and close request; kPlateBusy, kPlateGone.
unsigned AL_EntranceTitlePlateStep(EntranceTitlePlate& p, int page, int closeRequest);
unsigned AL_EntranceSubTitlePlateStep(EntranceTitlePlate& p, int closeRequest);
void AL_EntranceSubTitlePlateCreate(Task* manager, int delay);

// --- Race plates ---

inline constexpr int kRacePlateExit = 7;

struct EntranceRacePointer {
    std::int32_t ax, ay, az; // 16-bit angles
    float x, y;
    float vx, vy;
};
struct EntranceRacePlate {
    std::uint8_t state;
    std::uint8_t subState;
    std::uint8_t delay;
    std::uint16_t flags; // 0x100 the highlight message has been shown
    std::uint16_t frames;
    std::int32_t index;
    std::int32_t label;
    std::int32_t type; // race category 0-5, 7 the exit
    float x, y, scale;
    float targetX;
    float scaleSpeed;
    EntranceRacePointer pointer;
};
inline constexpr std::uint16_t kRacePlateShown = 0x100;

// The left edge the plates start from and leave to on a window of `aspect`
// (width / 640 over height / 480).
float AL_EntranceRacePlateStartX(float aspect);
EntranceRacePlate AL_EntranceRacePlateFresh(int type, int index, float aspect, int language);

// What a race plate sees of the manager in a frame.
struct RacePlateSense {
    int managerState;
    int row;
    int closeRequest;
    int entryMode;
    bool confirm; // newly pressed on pad 1
};
struct RacePlateFrame {
    unsigned act;
    int messages[2]; // with kPlateMessage: the message set, then the one appended (-1 none)
};
RacePlateFrame AL_EntranceRacePlateStep(EntranceRacePlate& p, const RacePlateSense& s, float startX);
// The pointer's frame: spins and springs to the plate while highlighted.
void AL_EntranceRacePointerStep(EntranceRacePlate& p, bool highlighted);

// The entrance pages' sprite tables: the panel pieces, the language's plate
// labels, the titles and icons, the rival portraits, the course maps.
enum : int {
    kEntrancePanelTable,
    kEntranceLabelTable,
    kEntranceTitleTable,
    kEntranceRivalTable,
    kEntranceMapTable,
};
struct EntranceSpriteTable {
    qzTexList* list;
    const qzSpritePart* rows;
    int count;
};
// Binds the tables to the entrance texture lists of the game's language (the
// stage's set-up, after loading them).
void AL_EntranceSpriteTablesSet();
// Unbinds them (the lists are released with the stage).
void AL_EntranceSpriteTablesClear();
EntranceSpriteTable AL_EntranceSpriteTable(int table);

// One sprite of a table, scaled, turned (0x10000 a turn) and tinted (alpha,
// red, green, blue); rows outside their table or without a size are not drawn.
// The plates lie in front of the hall (its floor comes near the camera at the
// bottom of the screen); the info windows behind the creature models they
// show (made 31 deep).
inline constexpr float kEntrancePlateDepth = -2.0f;
inline constexpr float kEntranceWindowDepth = -33.0f;
struct EntranceSpriteDraw {
    int table, row;
    float x, y, scaleX, scaleY;
    std::int32_t angle;
    const float* argb;
    float depth = kEntrancePlateDepth;
};
void AL_EntranceDrawSprite(const EntranceSpriteDraw& d);
// The colours of the race categories 0-5 (red, green, blue): the title plate
// and the course map window take them.
extern const float kEntranceCategoryTint[6][3];
void AL_EntranceRacePlateDisp(Task* task);

void AL_RaceSelectCreate(Task* manager);
void AL_RacePlateCreate(Task* manager, int type, int index);

// --- Course selects ---

struct EntranceCoursePlate {
    std::uint8_t state; // 0 wait, 1 slide in, 2 active, 3 closing wait, 4 slide out
    std::uint8_t subState;
    std::uint8_t counter;
    std::int16_t delay;
    std::int32_t reset; // group label plates: set on arrival
    std::int16_t group; // the group, or the portrait's style
    std::int16_t column;
    std::int16_t row;
    float x, y;
    float offset; // negative while off screen
    std::int32_t sprite;
};
// One frame of a course plate or header (`outTo` -380 plates, -400 headers).
unsigned AL_EntranceCoursePlateStep(EntranceCoursePlate& p, int closeRequest, float outTo);
// A group label plate's frame: kPlateMessage when the cursor's row reaches it
// (message 35 + group, then 33); not for the plate under the cursor as it
// arrives, until the cursor has left its row once.
unsigned AL_EntranceGroupLabelStep(EntranceCoursePlate& p, int closeRequest, int row);

// The Jewel groups the Jewel page lists (4-7, and 8 and 9 once 4-7 are all
// won at least once), into `out`; their count.
int AL_EntranceJewelGroupsOpen(const std::int8_t* progress, int out[6]);
// A course box of a group with progress `p`: 0 won, 1 next, 2 locked.
int AL_EntranceCourseBoxStyle(int box, int p);
// The rival grid of group 10-12 with progress `p`: its plate count, and a
// portrait's style (0 won, 1 next but entered before, 2 never entered, 3 locked).
int AL_EntranceRivalPlateCount(int group, int p);
int AL_EntranceRivalStyle(int i, int p, int e);
// The portrait sprite of a Challenge, Dark or Hero course id; the rival's name
// message by category and course index (-1 outside the tables).
int AL_EntranceRivalPortrait(int category, int id);
int AL_EntranceRivalNameMessage(int category, int course);
// The multiplayer page's right column: the Jewel groups entered at least once
// (only when the Jewel category has been entered); their count.
int AL_EntranceMultiRightGroups(const std::uint8_t* entrance, int out[6]);
// The horizontal scale that squeezes a text into the header's 272 pixels.
float AL_EntranceRivalNameScale(float textWidth);

void AL_CourseSelectBeginnerCreate(Task* manager);
void AL_CourseSelectJewelCreate(Task* manager);
void AL_CourseSelectChallengeCreate(Task* manager);
void AL_CourseSelectMultiCreate(Task* manager);
