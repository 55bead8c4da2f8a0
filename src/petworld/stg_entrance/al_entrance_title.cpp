// The entrance's title plate (the page's or the race category's title) and
// sub-title plate: they slide in, grow, fade in, and leave on the manager's
// close request; the plates' label numbers.
#include "src/petworld/stg_entrance/al_entrance_plates.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_race/al_race.h"

#include <algorithm>

namespace {

// Runs the two title plates as child tasks of the entrance manager, each with an
// EntranceTitlePlate record in work2. Every frame an exec function passes the menu's close request
// to its plate's step function, which may start the closing and then advances the shared motion in
// Step. The step's flags come back to the exec function, which marks the menu busy or deletes the
// task. Drawing only reads the record, in a back and a front pass. The menu holds one pointer per
// plate, which the destructor clears.
constexpr const char* kSource = "Vobi/stg_entrance/al_ent_title";
constexpr float kOffX = 700.0f;

// The order matters: the step functions compare states with < and >=, and everything from
// kCloseWait on counts as closing.
enum : std::uint8_t { kWait, kSlide, kGrow, kFadeIn, kRest, kCloseWait, kFadeOut, kShrink, kSlideOut };

// Our own label numbers: two sprites a label, language 0 and the others.
constexpr int kLabelEntries = 21;

// Counts up to the delay and resets the counter for the next wait. A delay of 0 passes on the
// first call; a delay of 10 passes on the eleventh.
bool Waited(EntranceTitlePlate& p) {
    if (p.counter >= p.delay) {
        p.counter = 0;
        return true;
    }
    ++p.counter;
    return false;
}

// The shared motion; `dir` +1 for the title (in from the right), -1 for the
// sub-title (in from the left).
bool Step(EntranceTitlePlate& p, float dir) {
    switch (p.state) {
    case kWait:
        if (Waited(p)) p.state = kSlide;
        break;
    case kSlide:
        // The constant 2 carries the plate past zero, which the 0.95 factor alone would only
        // approach. From 700 the offset goes to 663, then 627.85, and crosses zero on the 57th
        // step.
        p.xOffset = p.xOffset * 0.95f - 2.0f * dir;
        // Multiplying by dir makes one test serve both sides: the sub-title's offset starts at
        // -700 and rises.
        if (p.xOffset * dir < 0.0f) {
            p.xOffset = 0.0f;
            p.state = kGrow;
        }
        break;
    case kGrow:
        p.scale += 0.015f;
        if (p.scale >= 1.0f) {
            p.scale = 1.0f;
            p.state = kFadeIn;
        }
        break;
    case kFadeIn:
        p.alpha += 0.04f;
        if (p.alpha >= 1.0f) {
            p.alpha = 1.0f;
            p.state = kRest;
        }
        break;
    case kCloseWait:
        // Closing waits the same delay as opening, so a plate that came in late also leaves late.
        if (Waited(p)) p.state = kFadeOut;
        break;
    case kFadeOut:
        p.alpha -= 0.08f;
        // A plate closed before it had faded in or grown passes this state and the next in one
        // step each, since both clamp at their starting values.
        if (p.alpha <= 0.0f) {
            p.alpha = 0.0f;
            p.state = kShrink;
        }
        break;
    case kShrink:
        p.scale -= 0.02f;
        if (p.scale <= 0.75f) {
            p.scale = 0.75f;
            p.state = kSlideOut;
        }
        break;
    case kSlideOut:
        // The constant 5 gets the plate moving from offset 0, where the 5% growth alone would give
        // nothing. From rest it passes 700 on the 43rd step.
        p.xOffset = p.xOffset + p.xOffset * 0.05f + 5.0f * dir;
        if (p.xOffset * dir > kOffX) return true;
        break;
    default:
        break;
    }
    return false;
}

// The counter is cleared because the plate may still be partway through its opening wait.
void Close(EntranceTitlePlate& p) {
    p.state = kCloseWait;
    p.counter = 0;
}

EntranceTitlePlate* RecordOf(Task* task) {
    return task ? static_cast<EntranceTitlePlate*>(task->work2) : nullptr;
}

void TitleExec(Task* task) {
    EntranceTitlePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const unsigned act = AL_EntranceTitlePlateStep(*p, AL_EntranceMenu->page, AL_EntranceMenu->closeRequest);
    // Only ever sets the flag; clearing it is left to others.
    if (act & kPlateBusy) AL_EntranceMenu->busy = 1;
    // The destructor frees the record, so nothing may touch p after this.
    if (act & kPlateGone) TaskDelete(task);
}
void SubTitleExec(Task* task) {
    EntranceTitlePlate* p = RecordOf(task);
    if (!p || !AL_EntranceMenu) return;
    const unsigned act = AL_EntranceSubTitlePlateStep(*p, AL_EntranceMenu->closeRequest);
    if (act & kPlateBusy) AL_EntranceMenu->busy = 1;
    if (act & kPlateGone) TaskDelete(task);
}
void TitleDestructor(Task* task) {
    // Clears the menu's pointer only if it still names this task, so a newer plate's pointer is
    // kept. Once it is null, a new plate can be created.
    if (AL_EntranceMenu && AL_EntranceMenu->titlePlate == task) AL_EntranceMenu->titlePlate = nullptr;
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}
void SubTitleDestructor(Task* task) {
    if (AL_EntranceMenu && AL_EntranceMenu->subTitlePlate == task) AL_EntranceMenu->subTitlePlate = nullptr;
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// The plates' place and tint: the title at (slid x + 60, 64) in the race
// category's colour (page 0 the Beginner colour), the sub-title at (base x +
// slid x, 104) in the page's colour; our pieces hang right of a point the
// sub-title keeps 200 pixels left of its own, at 0.72 of its scale.
struct Look {
    float x, y, scale;
    // Alpha first, then red, green and blue.
    float tint[4];
};
Look LookOf(const Task* task, const EntranceTitlePlate& p) {
    Look l{};
    const int page = AL_EntranceMenu ? AL_EntranceMenu->page : 0;
    // The exec function is what tells a title from a sub-title, so a plate given another exec
    // function would be drawn as a sub-title.
    if (task->exec == TitleExec) {
        const int c = page == 0 ? 0 : std::clamp<int>(AL_RaceWorkBlock().selection.category, 0, kRaceCategories - 1);
        l = {p.xOffset + 60.0f, 64.0f, p.scale,
             {1.0f, kEntranceCategoryTint[c][0], kEntranceCategoryTint[c][1], kEntranceCategoryTint[c][2]}};
    } else {
        static constexpr float kPageTint[3][3] = {{0.75f, 0.38f, 1.0f}, {0.71f, 0.89f, 0.45f}, {0.97f, 0.79f, 0.23f}};
        const int g = std::clamp(page, 0, 2);
        // At rest the sub-title's point is at x 384 on most pages (584 - 200) and 145 on page 2
        // (345 - 200).
        l = {p.baseX + p.xOffset - 200.0f, 104.0f, p.scale * 0.72f,
             {1.0f, kPageTint[g][0], kPageTint[g][1], kPageTint[g][2]}};
    }
    return l;
}

// The offset dx is scaled along with the sprite, so the icon keeps its place on the plate's disc
// while the plate grows and shrinks.
void Piece(int table, int row, const Look& l, float dx, const float* argb) {
    AL_EntranceDrawSprite({table, row, l.x + dx * l.scale, l.y, l.scale, l.scale, 0, argb});
}

// First pass: the shadow and the tinted band.
void PlateBackDisp(Task* task) {
    const EntranceTitlePlate* p = RecordOf(task);
    if (!p) return;
    const Look l = LookOf(task, *p);
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Piece(kEntrancePanelTable, 2, l, 0.0f, kWhite);
    Piece(kEntrancePanelTable, 4, l, 0.0f, l.tint);
}
// Second pass: the inner strip, the icon's disc, the edge, then the icon and
// the title fading in.
void PlateFrontDisp(Task* task) {
    const EntranceTitlePlate* p = RecordOf(task);
    if (!p) return;
    const Look l = LookOf(task, *p);
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Piece(kEntrancePanelTable, 0, l, 0.0f, kWhite);
    Piece(kEntrancePanelTable, 3, l, 0.0f, l.tint);
    Piece(kEntrancePanelTable, 1, l, 0.0f, kWhite);
    // Only the alpha follows the fade; the plate itself is drawn at full alpha throughout.
    const float shown[4] = {p->alpha, 1.0f, 1.0f, 1.0f};
    Piece(kEntranceTitleTable, p->icon, l, 14.0f, shown);
    Piece(kEntranceTitleTable, p->title, l, 0.0f, shown);
}

Task* MakePlate(Task* manager, TaskFunc exec, TaskFunc destructor, const EntranceTitlePlate& fresh) {
    Task* task = TaskCreateChild(0, exec, manager);
    if (!task) return nullptr;
    auto* p = static_cast<EntranceTitlePlate*>(MemCallocTagged(1, sizeof(EntranceTitlePlate), kSource, __LINE__));
    if (!p) {
        // The destructor isn't set yet, so this delete does not run it on a task without a record.
        TaskDelete(task);
        return nullptr;
    }
    *p = fresh;
    task->work2 = p;
    task->destructor = destructor;
    task->display = PlateBackDisp;
    task->displayAfterSorted = PlateFrontDisp;
    return task;
}

} // namespace

// Labels take two rows each, so entry 5 gives 170 for language 0 and 220 for the others. An entry
// outside 0-20 gives -1.
int AL_EntrancePlateLabel(int language, int entry) {
    if (entry < 0 || entry >= kLabelEntries) return -1;
    return (language == 0 ? 160 : 210) + 2 * entry;
}

// Page 0 has its own title but borrows the first category's icon; elsewhere the clamped category
// picks both, so category 2 gives title 53 and icon 8. The delay stays 0, so the title starts to
// move without waiting.
EntranceTitlePlate AL_EntranceTitlePlateFresh(int page, int category) {
    static constexpr int kTitles[kRaceCategories] = {47, 48, 53, 49, 50, 51};
    static constexpr int kIcons[kRaceCategories] = {3, 6, 8, 11, 12, 14};
    EntranceTitlePlate p{};
    const int c = std::clamp(category, 0, kRaceCategories - 1);
    p.title = page == 0 ? 46 : kTitles[c];
    p.icon = page == 0 ? kIcons[0] : kIcons[c];
    p.xOffset = kOffX;
    p.scale = 0.75f;
    return p;
}

EntranceTitlePlate AL_EntranceSubTitlePlateFresh(int page, int delay) {
    EntranceTitlePlate p{};
    p.title = page == 1 ? 54 : 52;
    p.icon = page == 1 ? 1 : 2;
    p.baseX = page == 2 ? 345.0f : 584.0f;
    p.delay = static_cast<std::int16_t>(delay);
    p.xOffset = -kOffX;
    p.scale = 0.75f;
    return p;
}

unsigned AL_EntranceTitlePlateStep(EntranceTitlePlate& p, int page, int closeRequest) {
    // Request 1 closes the title on page 0 only, request 2 on page 1 only, and request 4 on any
    // page.
    const bool close = (closeRequest == 1 && page == 0) || (closeRequest == 2 && page == 1) || closeRequest == 4;
    // The request may stand for many frames; the state test keeps it from restarting a closing
    // already under way.
    if (close && p.state < kCloseWait) Close(p);
    // Taken before the step, so it describes the state the frame began in. Waiting, fading in and
    // resting don't hold the menu busy.
    const bool busy = p.state != kWait && p.state != kFadeIn && p.state != kRest;
    if (Step(p, 1.0f)) return kPlateGone;
    return busy ? kPlateBusy : 0u;
}

unsigned AL_EntranceSubTitlePlateStep(EntranceTitlePlate& p, int closeRequest) {
    if ((closeRequest == 1 || closeRequest == 2) && p.state < kCloseWait) Close(p);
    // Unlike the title, the sub-title is busy in every state but kRest, including its opening wait
    // and fade-in.
    const bool busy = p.state < kRest || p.state >= kCloseWait;
    if (Step(p, -1.0f)) return kPlateGone;
    return busy ? kPlateBusy : 0u;
}

void AL_EntranceTitlePlateCreate(Task* manager) {
    // A plate that still exists, even one on its way out, blocks a new one.
    if (!AL_EntranceMenu || AL_EntranceMenu->titlePlate || !manager) return;
    AL_EntranceMenu->titlePlate = MakePlate(manager, TitleExec, TitleDestructor,
                                            AL_EntranceTitlePlateFresh(AL_EntranceMenu->page,
                                                                       AL_RaceWorkBlock().selection.category));
}

void AL_EntranceSubTitlePlateCreate(Task* manager, int delay) {
    if (!AL_EntranceMenu || AL_EntranceMenu->subTitlePlate || !manager) return;
    AL_EntranceMenu->subTitlePlate = MakePlate(manager, SubTitleExec, SubTitleDestructor,
                                               AL_EntranceSubTitlePlateFresh(AL_EntranceMenu->page, delay));
}

void AL_EntranceSubTitleCreate(Task* manager, int delay) {
    AL_EntranceSubTitlePlateCreate(manager, delay);
}
