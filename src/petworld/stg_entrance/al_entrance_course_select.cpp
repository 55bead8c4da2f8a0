// The course select pages: the Beginner and Jewel tables of groups and course
// boxes, the Challenge, Dark and Hero grids of rival portraits with the rival
// name header, and the multiplayer page's two columns of groups; the plates'
// motion and which groups and courses they show as open.
#include "src/petworld/stg_entrance/al_entrance_plates.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/text/pet_messages.h"
#include "src/text/ef_message.h"

namespace {

// Builds the course select page for a race category as a set of child tasks under the menu
// manager, each owning an EntranceCoursePlate record in work2. AL_EntranceCourseSelectCreate picks
// the page, and the page's function makes headers, labels, boxes or portraits through MakePlate.
// Exec functions slide the plates in and out, and display functions draw them from the record, the
// shared AL_EntranceMenu cursor and the race save data. A close request in the menu work sends the
// plates out again, after which they delete themselves.
constexpr const char* kSource = "Vobi/stg_entrance/al_ent_course";
// Offsets that a closing plate must pass before its task is deleted.
constexpr float kPlateOut = -380.0f, kHeaderOut = -400.0f;

// The order matters: both waits move on by incrementing the state, and a close request applies to
// states below kCloseWait.
enum : std::uint8_t { kWait, kSlideIn, kActive, kCloseWait, kSlideOut };
// The sub-state of the multiplayer page's plates, which the manager's choice
// finds again by column and row.
constexpr std::uint8_t kMultiPlate = 1;

std::int8_t Signed(std::uint8_t b) {
    // The save's entrance bytes are stored unsigned but compared as signed, so 0xFF reads as -1,
    // below every valid index.
    return static_cast<std::int8_t>(b);
}

EntranceCoursePlate* RecordOf(Task* task) {
    return task ? static_cast<EntranceCoursePlate*>(task->work2) : nullptr;
}

// The plate's frame; true when the task has been deleted.
bool Move(Task* task, EntranceCoursePlate& p, float outTo) {
    const unsigned act = AL_EntranceCoursePlateStep(p, AL_EntranceMenu->closeRequest, outTo);
    // This only raises the flag, so a single plate still waiting or sliding is enough to mark the
    // whole page busy.
    if (act & kPlateBusy) AL_EntranceMenu->busy = 1;
    if (act & kPlateGone) {
        TaskDelete(task);
        return true;
    }
    return false;
}

void PlateExec(Task* task) {
    if (EntranceCoursePlate* p = RecordOf(task); p && AL_EntranceMenu) Move(task, *p, kPlateOut);
}
void HeaderExec(Task* task) {
    if (EntranceCoursePlate* p = RecordOf(task); p && AL_EntranceMenu) Move(task, *p, kHeaderOut);
}
// A group label: the group's message when the cursor reaches its row.
void LabelExec(Task* task) {
    EntranceCoursePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const unsigned act = AL_EntranceGroupLabelStep(*p, AL_EntranceMenu->closeRequest, AL_EntranceMenu->row);
    if (act & kPlateBusy) AL_EntranceMenu->busy = 1;
    if (act & kPlateMessage) {
        // Group 4 gives message 35 + 4 = 39, the one the Jewel page appends when it opens.
        AL_EntranceMsgBarSet(35 + p->group);
        AL_EntranceMsgBarAppend(33);
    }
    if (act & kPlateGone) TaskDelete(task);
}

void Destructor(Task* task) {
    // MakePlate installs this only after work2 holds a record, so there is a block to free.
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// --- The rival name header: its text panel, rebuilt the frame after the
// cursor moves to another course ---

EfMsgText* g_nameText;
// One text panel and its size are shared by the whole page, so this code supports one name header
// at a time.
std::uint16_t g_nameWidth, g_nameHeight;

void FreeNameText() {
    if (g_nameText) EfMsgPanelFree(g_nameText);
    g_nameText = nullptr;
    g_nameWidth = g_nameHeight = 0;
}

// Drops the old panel first. A message of -1, or one without text, leaves no panel, and the header
// is then drawn without a name.
void MakeNameText(int message) {
    FreeNameText();
    const char* text = message >= 0 ? AL_GetMessageText(message) : nullptr;
    if (text) g_nameText = AL_CreateTextPanel(text, &g_nameWidth, &g_nameHeight);
}

// The header's record: `group` the message shown, `reset` a rebuild asked
// for the next frame, `subState` set once the first text is made.
void NameHeaderExec(Task* task) {
    EntranceCoursePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const AL_EntranceMenuWork& w = *AL_EntranceMenu;
    if (!p->subState || p->reset) {
        // The first pass shows course 0 wherever the cursor is. Later the grid is read four to a
        // row: row 2, column 1 is course 9, message 65 on the Challenge page.
        const int course = p->subState ? w.row * 4 + w.column : 0;
        p->group = static_cast<std::int16_t>(
            AL_EntranceRivalNameMessage(AL_RaceWorkBlock().selection.category, course));
        MakeNameText(p->group);
        p->subState = 1;
        p->reset = 0;
    }
    // Moving onto lastRow leaves the current name in place. Other moves ask for a rebuild, which
    // the test above picks up on the next frame.
    if ((w.column != w.prevColumn || w.row != w.prevRow) && w.row != w.lastRow) p->reset = 1;
    Move(task, *p, kHeaderOut);
}

void NameHeaderDestructor(Task* task) {
    // The panel is not part of the record, so it needs freeing before the common destructor runs.
    FreeNameText();
    Destructor(task);
}

// --- Drawing ---

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// Components run alpha, red, green, blue, so the leading 1.0 in these tables is opacity.
constexpr float kLitTint[4] = {1.0f, 0.97f, 0.79f, 0.23f};
constexpr float kPlainTint[4] = {1.0f, 0.30f, 0.36f, 0.52f};

void Sprite(int table, int row, float x, float y, const float* argb, float scale = 1.0f) {
    AL_EntranceDrawSprite({table, row, x, y, scale, scale, 0, argb});
}

int ManagerState() {
    const AL_EntranceMenuWork* w = AL_EntranceMenu;
    // Gives 0 while any link to the manager's entity is missing, which keeps label and box plates
    // unlit until the manager is running.
    return w && w->manager && w->manager->entity ? w->manager->entity->action : 0;
}

// A plate of three pieces from `first` and, when lit, its frame of three
// from `frame`.
void Pieces(int first, int frame, float x, float y, bool lit) {
    for (int i = 0; i < 3; ++i) Sprite(kEntrancePanelTable, first + i, x, y, lit ? kLitTint : kPlainTint);
    if (lit)
        for (int i = 0; i < 3; ++i) Sprite(kEntrancePanelTable, frame + i, x, y, kWhite);
}

void HeaderDisp(Task* task) {
    if (const EntranceCoursePlate* p = RecordOf(task))
        Sprite(kEntrancePanelTable, p->sprite, p->x + p->offset, p->y, kWhite);
}

void NameHeaderDisp(Task* task) {
    const EntranceCoursePlate* p = RecordOf(task);
    if (!p) return;
    const float x = p->x + p->offset;
    for (int i = 0; i < 3; ++i) Sprite(kEntrancePanelTable, p->sprite + i, x, p->y, kWhite);
    if (!g_nameText) return;
    const float sx = AL_EntranceRivalNameScale(g_nameWidth), sy = 0.88f;
    // Centres the text on the plate using its scaled size: a text 340 wide is scaled by 0.8 to 272
    // and starts 136 left of x.
    const float left = x - g_nameWidth * sx * 0.5f, top = p->y - g_nameHeight * sy * 0.5f;
    const std::uint32_t shadow = 0xFF1050B0u, white = 0xFFFFFFFFu;
    // The shadow goes first, two pixels right and down, so that the white text covers it.
    EfMsgTextDrawAt(g_nameText, &shadow, left + 2.0f, top + 2.0f, sx, sy);
    EfMsgTextDrawAt(g_nameText, &white, left, top, sx, sy);
}

// A group's label plate (the Beginner and Jewel pages, the multiplayer
// columns): lit on the cursor's row (and column on the multiplayer page).
void LabelDisp(Task* task) {
    const EntranceCoursePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const AL_EntranceMenuWork& w = *AL_EntranceMenu;
    const bool multi = p->subState == kMultiPlate;
    // Both multiplayer columns number their rows from 0, so the row alone would light two labels.
    // In either case nothing lights before the manager reaches state 17.
    const bool lit = multi ? p->row == w.row && p->column == w.column && ManagerState() > 16
                           : p->row == w.row && ManagerState() >= 17;
    const float x = p->x + p->offset;
    Pieces(79, 82, x, p->y, lit);
    if (lit && !multi) Sprite(kEntrancePanelTable, 59, x, p->y, kWhite);
    // A label is two neighbouring sprites, and the record stores the first.
    Sprite(kEntranceLabelTable, p->sprite, x, p->y, kWhite);
    Sprite(kEntranceLabelTable, p->sprite + 1, x, p->y, kWhite);
}

// A group's course boxes: won (red number), next (blue number), locked
// (a smaller grey box); the column cursor's box on the lit row.
void BoxesDisp(Task* task) {
    const EntranceCoursePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const AL_EntranceMenuWork& w = *AL_EntranceMenu;
    const bool lit = p->row == w.row && ManagerState() >= 17;
    const float x = p->x + p->offset;
    Pieces(60, 63, x, p->y, lit);
    // A group outside 0 to 12 is treated as having no progress, so its first box shows as next and
    // the rest as locked.
    const int progress = p->group >= 0 && p->group < 13 ? AL_RaceWorkBlock().save.progress[p->group] : -1;
    const int boxes = p->group >= 4 ? 5 : 3;
    static constexpr float kRed[4] = {1.0f, 0.9f, 0.12f, 0.12f};
    static constexpr float kBlue[4] = {1.0f, 0.09f, 0.67f, 0.92f};
    static constexpr float kGrey[4] = {1.0f, 0.71f, 0.71f, 0.71f};
    for (int i = 0; i < boxes; ++i) {
        // Box centres lie 29 apart starting 22 right of the plate, so box 2 is at x + 80. The
        // cursor box below uses the same formula and must change with it.
        const float bx = x + 22.0f + 29.0f * static_cast<float>(i);
        const int style = AL_EntranceCourseBoxStyle(i, progress);
        Sprite(kEntrancePanelTable, 46, bx, p->y, style == 2 ? kGrey : kWhite, style == 2 ? 0.8f : 1.0f);
        Sprite(kEntrancePanelTable, 41 + i, bx, p->y, style == 0 ? kRed : kBlue, style == 2 ? 0.8f : 1.0f);
    }
    if (lit) Sprite(kEntrancePanelTable, 40, x + 22.0f + 29.0f * static_cast<float>(w.column), p->y, kWhite);
}

// A rival's portrait by its style: won, entered before (greyed), never
// entered (the silhouette and a white question mark), locked (smaller,
// a grey question mark).
void PortraitDisp(Task* task) {
    const EntranceCoursePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const AL_EntranceMenuWork& w = *AL_EntranceMenu;
    // Unlike the labels, the portrait under the cursor is marked whatever state the manager is in.
    const bool under = p->row == w.row && p->column == w.column;
    const float x = p->x + p->offset;
    Sprite(kEntrancePanelTable, under ? 90 : 89, x, p->y, kWhite);
    static constexpr float kGreyed[4] = {1.0f, 0.39f, 0.39f, 0.39f};
    static constexpr float kGrey[4] = {1.0f, 0.5f, 0.5f, 0.5f};
    // On portrait plates `group` holds the style from AL_EntranceRivalStyle, not a course group.
    switch (p->group) {
    case 0:
        Sprite(kEntranceRivalTable, p->sprite, x, p->y, kWhite);
        break;
    case 1:
        Sprite(kEntranceRivalTable, p->sprite, x, p->y, kGreyed);
        break;
    case 2:
        Sprite(kEntrancePanelTable, 91, x, p->y, kWhite);
        Sprite(kEntrancePanelTable, 92, x, p->y, kWhite);
        break;
    default:
        Sprite(kEntrancePanelTable, 91, x, p->y, kWhite, 0.8f);
        Sprite(kEntrancePanelTable, 92, x, p->y, kGrey, 0.8f);
        break;
    }
}

// Creates the child task and copies `fresh` into a new record, so callers may pass a temporary.
// Returns null if there is no manager or if either the task or the record cannot be made; a task
// left without a record is deleted before its destructor is set.
Task* MakePlate(Task* manager, TaskFunc exec, const EntranceCoursePlate& fresh, TaskFunc display) {
    if (!manager) return nullptr;
    Task* task = TaskCreateChild(0, exec, manager);
    if (!task) return nullptr;
    auto* p = static_cast<EntranceCoursePlate*>(MemCallocTagged(1, sizeof(EntranceCoursePlate), kSource, __LINE__));
    if (!p) {
        TaskDelete(task);
        return nullptr;
    }
    *p = fresh;
    task->work2 = p;
    task->destructor = Destructor;
    task->displayAfterSorted = display;
    return task;
}

EntranceCoursePlate Plate(float x, float y, float offset, int delay, int sprite) {
    // Zeroing matters: state 0 is kWait, and column, row, group and subState stay 0 unless the
    // caller sets them.
    EntranceCoursePlate p{};
    p.x = x;
    p.y = y;
    p.offset = offset;
    p.delay = static_cast<std::int16_t>(delay);
    p.sprite = sprite;
    return p;
}

void Header(Task* manager, int sprite, float x, int delay) {
    MakePlate(manager, HeaderExec, Plate(x, 140.0f, -450.0f, delay, sprite), HeaderDisp);
}

// The group label and course-box plates of one row of the Beginner or Jewel page.
void GroupRow(Task* manager, int group, float boxX) {
    // The running row count gives the plate's row number, height and delay. Row 2 sits at y 248,
    // with its boxes waiting 49 frames and its label 53.
    const int n = AL_EntranceMenu->groupRows;
    const float y = 168.0f + 40.0f * static_cast<float>(n);
    EntranceCoursePlate label = Plate(112.0f, y, -450.0f, 45 + 4 * n, AL_EntrancePlateLabel(TextLanguage, 11 + group));
    label.group = static_cast<std::int16_t>(group);
    label.row = static_cast<std::int16_t>(n);
    MakePlate(manager, LabelExec, label, LabelDisp);
    // Sprite -1 is a placeholder, since BoxesDisp picks its own sprites and does not read the
    // field.
    EntranceCoursePlate boxes = Plate(boxX, y, -480.0f, 41 + 4 * n, -1);
    boxes.group = static_cast<std::int16_t>(group);
    boxes.row = static_cast<std::int16_t>(n);
    MakePlate(manager, PlateExec, boxes, BoxesDisp);
    AL_EntranceMenu->groupRows = n + 1;
}

} // namespace

// Advances one plate by a frame and returns its busy or gone bit. It touches nothing but the
// record, so the calling exec must raise the busy flag and delete the task.
unsigned AL_EntranceCoursePlateStep(EntranceCoursePlate& p, int closeRequest, float outTo) {
    // Reacts once per plate, because the state is then no longer below kCloseWait. The new delay
    // staggers the exit: column 3, row 1 waits 5 * 3 + 2 * 1 + 5 = 22 frames.
    if (p.state < kCloseWait && (closeRequest == 1 || closeRequest == 2)) {
        p.delay = static_cast<std::int16_t>(5 * p.column + 2 * p.row + 5);
        p.counter = 0;
        p.state = kCloseWait;
    }
    // Taken before the motion, so the frame on which a plate arrives still counts as busy.
    const unsigned busy = p.state == kActive ? 0u : kPlateBusy;
    switch (p.state) {
    case kWait:
    case kCloseWait:
        if (p.counter >= p.delay) {
            p.counter = 0;
            ++p.state;
        } else {
            ++p.counter;
        }
        break;
    case kSlideIn:
        // Each step covers a tenth of the way toward +10, not 0, so the plate really crosses 0 and
        // can be pinned there. From -450 this takes 37 frames.
        p.offset = p.offset * 0.9f + 1.0f;
        if (p.offset > 0.0f) {
            p.offset = 0.0f;
            p.state = kActive;
        }
        break;
    case kSlideOut:
        // The -1 gets a plate at rest moving, as 0 * 1.1 would stay 0; after that the speed grows.
        // From 0 it passes -380 in 38 frames, while a plate closed before it slid in is already
        // beyond the limit and goes on its first step.
        p.offset = (p.offset - 1.0f) * 1.1f;
        if (p.offset < outTo) return kPlateGone;
        break;
    default:
        break;
    }
    return busy;
}

// Runs the common motion and adds a message bit when the cursor comes onto this label's row. Here
// `reset` means the message for the current stay has been dealt with: it is set on arrival,
// cleared while the cursor is elsewhere and set again as the message is sent, so staying on the
// row does not repeat it.
unsigned AL_EntranceGroupLabelStep(EntranceCoursePlate& p, int closeRequest, int row) {
    const bool wasActive = p.state == kActive;
    unsigned act = AL_EntranceCoursePlateStep(p, closeRequest, kPlateOut);
    if (act & kPlateGone || p.state != kActive) return act;
    if (!wasActive) {
        p.reset = 1; // arrived: the page's opening message stays
    } else if (row != p.row) {
        p.reset = 0;
    } else if (!p.reset) {
        p.reset = 1;
        act |= kPlateMessage;
    }
    return act;
}

// Groups 4 to 7 are listed in any case; 8 and 9 join together once all four have progress of at
// least 0. The result is therefore 4 or 6, and `out` needs room for six.
int AL_EntranceJewelGroupsOpen(const std::int8_t* progress, int out[6]) {
    int n = 0;
    for (int g = 4; g <= 7; ++g) out[n++] = g;
    for (int g = 4; g <= 7; ++g)
        if (progress[g] < 0) return n;
    out[n++] = 8;
    out[n++] = 9;
    return n;
}

// `p` is the index of the last course won, -1 for none. With p = 1, boxes 0 and 1 are won, box 2
// is next and later ones are locked.
int AL_EntranceCourseBoxStyle(int box, int p) {
    if (box <= p) return 0;
    return box == p + 1 ? 1 : 2;
}

int AL_EntranceRivalPlateCount(int group, int p) {
    // The third row of portraits appears once progress reaches 7, that is, when the first eight
    // courses are won.
    if (group == 10) return p < 7 ? 8 : 12;
    return 4;
}

// `p` is the last course won and `e` the last one entered. With p = 2, course 3 is a silhouette
// (2) while e is 2 and a greyed portrait (1) once e is 3; courses from 4 on are locked (3).
int AL_EntranceRivalStyle(int i, int p, int e) {
    if (i <= p) return 0;
    if (i == p + 1) return i == e + 1 ? 2 : 1;
    return 3;
}

// The three categories share one sprite table, so Dark and Hero ids are shifted: Dark id 2 uses
// sprite 14 and Hero id 2 uses sprite 18.
int AL_EntranceRivalPortrait(int category, int id) {
    switch (category) {
    case kRaceChallenge:
        return id;
    case kRaceDark:
        return id + 12;
    case kRaceHero:
        return id + 16;
    default:
        return -1;
    }
}

// Challenge names come from a table because their messages are not in course order; Dark and Hero
// count up from 76 and 80. A cursor position with no course, such as course 4 on the Dark page,
// gives -1 and so no name.
int AL_EntranceRivalNameMessage(int category, int course) {
    static constexpr int kChallenge[12] = {75, 64, 63, 69, 68, 67, 61, 60, 62, 65, 66, 72};
    if (category == kRaceChallenge && course >= 0 && course < 12) return kChallenge[course];
    if ((category == kRaceDark || category == kRaceHero) && course >= 0 && course < 4)
        return (category == kRaceDark ? 76 : 80) + course;
    return -1;
}

int AL_EntranceMultiRightGroups(const std::uint8_t* entrance, int out[6]) {
    // The right column stays empty until the Jewel category's own entry is exactly 3. The
    // per-group entries follow the category entries in the same array, hence the kRaceCategories
    // shift below.
    if (Signed(entrance[kRaceJewel]) != 3) return 0;
    int n = 0;
    for (int g = 4; g <= 9; ++g)
        if (Signed(entrance[kRaceCategories + g]) >= 0) out[n++] = g;
    return n;
}

float AL_EntranceRivalNameScale(float textWidth) {
    // Shrinks names wider than 272 to fit the header and leaves shorter ones at full size.
    return textWidth > 272.0f ? 272.0f / textWidth : 1.0f;
}

void AL_CourseSelectBeginnerCreate(Task* manager) {
    Header(manager, 109, 112.0f, 39);
    Header(manager, 110, 266.0f, 37);
    AL_EntranceMsgBarSet(33);
    AL_EntranceMsgBarAppend(35);
    for (int g = 0; g < 4; ++g) GroupRow(manager, g, 208.0f);
}

void AL_CourseSelectJewelCreate(Task* manager) {
    Header(manager, 109, 112.0f, 39);
    Header(manager, 108, 272.0f, 37);
    AL_EntranceMsgBarSet(33);
    AL_EntranceMsgBarAppend(39);
    int groups[6];
    const int n = AL_EntranceJewelGroupsOpen(AL_RaceWorkBlock().save.progress, groups);
    // Rows are numbered by GroupRow in list order, so the row a group gets is its place in this
    // list and not its group number.
    for (int i = 0; i < n; ++i) GroupRow(manager, groups[i], 192.0f);
}

void AL_CourseSelectChallengeCreate(Task* manager) {
    const RaceWorkBlock& race = AL_RaceWorkBlock();
    const int category = race.selection.category;
    // Relies on Challenge, Dark and Hero having consecutive values, which map to groups 10, 11 and
    // 12; the check below turns away anything else.
    const int group = 10 + category - kRaceChallenge;
    if (group < 10 || group > 12) return;
    const int p = race.save.progress[group];
    const int e = Signed(race.save.entrance[kRaceCategories + group]);
    AL_EntranceMsgBarSet(32);
    EntranceCoursePlate header = Plate(200.0f, 146.0f, -510.0f, 39, category == kRaceChallenge ? 130 : 127);
    header.group = static_cast<std::int16_t>(AL_EntranceRivalNameMessage(category, 0));
    // Replaces the destructor MakePlate installed, so that the shared text panel is released along
    // with the record.
    if (Task* t = MakePlate(manager, NameHeaderExec, header, NameHeaderDisp)) t->destructor = NameHeaderDestructor;
    const int count = AL_EntranceRivalPlateCount(group, p);
    for (int i = 0; i < count; ++i) {
        const int c = i % 4, r = i / 4;
        const RaceCourse* course = AL_RaceCourseAt(category, group, i);
        // The delay falls to the right and grows downward: in the top row column 3 waits 48 frames
        // and column 0 waits 60, while row 2, column 0 waits 68.
        EntranceCoursePlate plate = Plate(68.0f + 88.0f * static_cast<float>(c), 197.0f + 72.0f * static_cast<float>(r),
                                          -450.0f, (r - c) * 4 + 60,
                                          course ? AL_EntranceRivalPortrait(category, course->id) : -1);
        plate.group = static_cast<std::int16_t>(AL_EntranceRivalStyle(i, p, e));
        plate.column = static_cast<std::int16_t>(c);
        plate.row = static_cast<std::int16_t>(r);
        MakePlate(manager, PlateExec, plate, PortraitDisp);
    }
}

void AL_CourseSelectMultiCreate(Task* manager) {
    // Builds two columns of labels that use PlateExec instead of LabelExec, so moving the cursor
    // over them sends no group message. AL_EntranceCoursePlateGroup depends on that exec and on
    // kMultiPlate to find them again.
    AL_EntranceMenuWork& w = *AL_EntranceMenu;
    AL_EntranceMsgBarSet(32);
    w.leftCount = w.rightCount = 0;
    for (int g = 0; g < 4; ++g) {
        const int n = w.leftCount;
        EntranceCoursePlate p = Plate(112.0f, 150.0f + 40.0f * static_cast<float>(n), -510.0f, 55 + 4 * n,
                                      AL_EntrancePlateLabel(TextLanguage, 11 + g));
        p.group = static_cast<std::int16_t>(g);
        p.row = static_cast<std::int16_t>(n);
        p.subState = kMultiPlate;
        // Counts only plates that were really made, so a failed one leaves no gap: the next group
        // takes the same row and height.
        if (MakePlate(manager, PlateExec, p, LabelDisp)) ++w.leftCount;
    }
    int groups[6];
    const int right = AL_EntranceMultiRightGroups(AL_RaceWorkBlock().save.entrance, groups);
    for (int i = 0; i < right; ++i) {
        const int n = w.rightCount;
        EntranceCoursePlate p = Plate(288.0f, 150.0f + 40.0f * static_cast<float>(n), -510.0f, 45 + 4 * n,
                                      AL_EntrancePlateLabel(TextLanguage, 11 + groups[i]));
        p.group = static_cast<std::int16_t>(groups[i]);
        p.column = 1;
        p.row = static_cast<std::int16_t>(n);
        p.subState = kMultiPlate;
        if (MakePlate(manager, PlateExec, p, LabelDisp)) ++w.rightCount;
    }
}

void AL_EntranceCourseSelectCreate(Task* manager, int category) {
    if (!AL_EntranceMenu || !manager) return;
    // Has to come before the page is built, because GroupRow numbers and places its rows from this
    // count.
    AL_EntranceMenu->groupRows = 0;
    switch (category) {
    case kRaceBeginner:
        AL_CourseSelectBeginnerCreate(manager);
        break;
    case kRaceJewel:
        AL_CourseSelectJewelCreate(manager);
        break;
    case kRaceChallenge:
    case kRaceDark:
    case kRaceHero:
        AL_CourseSelectChallengeCreate(manager);
        break;
    case kRaceMulti:
        AL_CourseSelectMultiCreate(manager);
        break;
    default:
        break;
    }
}

// Turns a cursor position on the multiplayer page into its course group by searching the manager's
// children. It returns 0 when nothing matches, which is also a real group number, so callers
// cannot tell the two apart.
int AL_EntranceCoursePlateGroup(int column, int row) {
    if (!AL_EntranceMenu || !AL_EntranceMenu->manager) return 0;
    Task* first = AL_EntranceMenu->manager->firstChild;
    Task* t = first;
    if (!t) return 0;
    do {
        // Checks the exec first, so work2 is read as a plate record only for tasks known to hold
        // one.
        const EntranceCoursePlate* p = t->exec == PlateExec ? RecordOf(t) : nullptr;
        if (p && p->subState == kMultiPlate && p->column == column && p->row == row) return p->group;
        t = t->next;
    } while (t && t != first);
    // Reached when the sibling links come back to the first child or end in null; the loop accepts
    // both.
    return 0;
}
