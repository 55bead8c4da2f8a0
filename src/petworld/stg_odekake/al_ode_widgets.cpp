// The outing screens' widget tasks: background tiles "BGExecutor", the large
// title bar, the main menu bars, the farewell window with its text and the
// parameter window with a live model of the held creature.
#include "src/petworld/stg_odekake/al_ode_widgets.h"

#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_odekake/al_ode_master.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_warn.h"
#include "src/petworld/pet_activities.h"
#include "src/stage/pause_menu.h"

#include <algorithm>
#include <cmath>

// Builds and runs the outing screens' widgets as tasks that follow one shared menu record,
// AL_OdekakeMenu. A create function makes a task with a zeroed OdekakeWidget in work2 and fills in
// its place; after that the exec function moves the widget by one frame and the display function
// draws what the widget record holds. Bars and windows grow, then fade in their contents, and undo
// both in reverse once the menu's leave flag is set, holding the busy word meanwhile. Background
// tiles skip those states and go when the menu record is gone.
Task* AL_OdekakeFarewellWin;
Task* AL_OdekakeParamWin;

namespace {

constexpr const char* kSource = "Vobi/stg_odekake/al_ode_sayounara_window";
constexpr float kTwoPi = 6.2831855f;
// Where a creature's record keeps its name, in the name font's bytes.
constexpr int kRecordName = 18;

// --- The outing sprite table ---
// Rows 0 and 1 are the long bar pieces of texture 1; every other row (the
// caps, labels, icons, frames and patterns) is this program's own layout of
// the outing texture list.
struct SpriteRow {
    float width, height;
    // The cell's corners in the texture, set 0.5 inside its edges (a 16 wide cell at 0 runs from
    // 0.5 to 15.5) so that filtering does not pull in the neighbouring piece. The two bar rows use
    // 0.1 instead.
    float u0, v0, u1, v1;
    int texture;
};
// The order carries meaning: BarDisp, the form icon functions and ParamDisp reach rows by adding
// to a base, so a row put inside one of those runs shifts what they draw.
enum : int {
    kRowBarLong = 0,
    kRowBarShort = 1,
    kRowCapLeft,
    kRowCapMiddle,
    kRowCapRight,
    kRowLabelFarewell,
    kRowLabelFarewellOff,
    kRowLabelBack,
    kRowLabelBackOff,
    kRowIconFarewell,
    kRowIconBack,
    kRowTitleBody,
    kRowTitleEnd,
    kRowTitleWordMenu,
    kRowTitleWordFarewell,
    kRowTitleIcon,
    kRowFrameTop,
    kRowFrameRow,
    kRowFrameBottom,
    kRowHeadingFarewell,
    kRowHeadingParam,
    kRowWindowIcon,
    kRowPatternColour,
    kRowPatternPlain,
    // Three rows for FormIconA, three for FormIconB and the special one. SpriteTable fills the
    // seven in one loop from here, so they have to stay adjacent.
    kRowFormA,
    kRowFormB = kRowFormA + 3,
    kRowFormSpecial = kRowFormB + 3,
    kRowSkillLabel,
    // Ten rows in digit order: digit 7 is kRowDigit + 7.
    kRowDigit = kRowSkillLabel + 5,
    kSpriteRows = kRowDigit + 10,
};
constexpr SpriteRow Row(float w, float h, float u0, float v0, float u1, float v1, int tex) {
    return {w, h, u0, v0, u1, v1, tex};
}
// Fills the table on the first call and returns the same static rows afterwards. A new enum row
// needs its own line here, or it stays all zero and draws with no size.
const SpriteRow* SpriteTable() {
    static SpriteRow rows[kSpriteRows];
    static bool made = false;
    if (made) return rows;
    rows[kRowBarLong] = Row(256, 24, 0.1f, 0.1f, 254.9f, 22.9f, 1);
    rows[kRowBarShort] = Row(256, 24, 0.1f, 24.1f, 254.9f, 46.9f, 1);
    rows[kRowCapLeft] = Row(16, 32, 0.5f, 48.5f, 15.5f, 79.5f, 1);
    rows[kRowCapMiddle] = Row(16, 32, 16.5f, 48.5f, 31.5f, 79.5f, 1);
    rows[kRowCapRight] = Row(16, 32, 32.5f, 48.5f, 47.5f, 79.5f, 1);
    // Four labels, one below the other, in enum order: farewell, farewell off, back, back off. The
    // third starts at 80.5 + 48 = 128.5.
    for (int i = 0; i < 4; ++i)
        rows[kRowLabelFarewell + i] = Row(128, 24, 0.5f, 80.5f + 24.0f * i, 127.5f, 103.5f + 24.0f * i, 1);
    rows[kRowIconFarewell] = Row(24, 24, 128.5f, 80.5f, 151.5f, 103.5f, 1);
    rows[kRowIconBack] = Row(24, 24, 152.5f, 80.5f, 175.5f, 103.5f, 1);
    rows[kRowTitleBody] = Row(256, 40, 0.5f, 0.5f, 255.5f, 39.5f, 2);
    rows[kRowTitleEnd] = Row(32, 40, 0.5f, 40.5f, 31.5f, 79.5f, 2);
    rows[kRowTitleWordMenu] = Row(160, 32, 0.5f, 80.5f, 159.5f, 111.5f, 2);
    rows[kRowTitleWordFarewell] = Row(160, 32, 0.5f, 112.5f, 159.5f, 143.5f, 2);
    rows[kRowTitleIcon] = Row(32, 32, 160.5f, 80.5f, 191.5f, 111.5f, 2);
    rows[kRowFrameTop] = Row(16, 24, 0.5f, 0.5f, 15.5f, 23.5f, 3);
    rows[kRowFrameRow] = Row(16, 24, 0.5f, 24.5f, 15.5f, 47.5f, 3);
    rows[kRowFrameBottom] = Row(16, 24, 0.5f, 48.5f, 15.5f, 71.5f, 3);
    rows[kRowHeadingFarewell] = Row(128, 24, 16.5f, 0.5f, 143.5f, 23.5f, 3);
    rows[kRowHeadingParam] = Row(128, 24, 16.5f, 24.5f, 143.5f, 47.5f, 3);
    rows[kRowWindowIcon] = Row(32, 32, 144.5f, 0.5f, 175.5f, 31.5f, 3);
    rows[kRowPatternColour] = Row(230, 230, 0.5f, 0.5f, 255.5f, 255.5f, 4);
    rows[kRowPatternPlain] = Row(230, 230, 0.5f, 0.5f, 255.5f, 255.5f, 5);
    for (int i = 0; i < 7; ++i) rows[kRowFormA + i] = Row(16, 16, 0.5f + 16.0f * i, 72.5f, 15.5f + 16.0f * i, 87.5f, 3);
    for (int i = 0; i < 5; ++i) rows[kRowSkillLabel + i] = Row(32, 16, 0.5f, 88.5f + 16.0f * i, 31.5f, 103.5f + 16.0f * i, 3);
    for (int i = 0; i < 10; ++i)
        rows[kRowDigit + i] = Row(12, 14, 32.5f + 12.0f * i, 88.5f, 43.5f + 12.0f * i, 101.5f, 3);
    made = true;
    return rows;
}

// Turns a table row into a menu sprite. The texture list is looked up by name at each call, so a
// change of TextLanguage shows on the next draw; language 0 takes the Japanese list and the others
// share the English one.
AL_MenuSprite Sprite(int row) {
    const SpriteRow& r = SpriteTable()[row];
    AL_MenuSprite s{};
    s.coordKind = 0;
    s.width = r.width;
    s.height = r.height;
    s.u0 = r.u0;
    s.v0 = r.v0;
    s.u1 = r.u1;
    s.v1 = r.v1;
    s.texList = AL_FindTexList(TextLanguage == 0 ? "AL_TEX_ODEKAKE_MENU_JP" : "AL_TEX_ODEKAKE_MENU_EN");
    s.texture = r.texture;
    return s;
}
void Draw(int row, float x, float y, float priority, float xs = 1.0f, float ys = 1.0f, int xa = 0, int ya = 0) {
    const AL_MenuSprite s = Sprite(row);
    // While the texture list cannot be found the piece is simply left out, here and in DrawRect.
    if (s.texList) AL_MenuDrawSprite(&s, x, y, priority, xs, ys, xa, ya);
}
void DrawRect(int row, float x0, float y0, float x1, float y1, float priority) {
    const AL_MenuSprite s = Sprite(row);
    if (s.texList) AL_MenuDrawSpriteRect(&s, x0, y0, x1, y1, priority);
}

// Up and Down stop exactly on their limit. The steps below rely on it: tests such as alpha >= 1 or
// width > 0 would otherwise hang on rounding or overshoot.
float Up(float v, float step, float top) {
    return std::min(top, v + step);
}
float Down(float v, float step) {
    return std::max(0.0f, v - step);
}
// Takes an angle of 65536 units to the turn; the mask folds negative and larger angles into one
// turn. 0x4000 gives 1.
float Sin(std::int32_t angle) {
    return std::sin(static_cast<float>(angle & 0xFFFF) * (kTwoPi / 65536.0f));
}

// The parts every bar and window shares: the leave flag, the delay and the
// wait before leaving. True when the widget's own step should run.
bool Common(OdekakeWidget& w, AL_OdekakeMenuWork& menu, int leaveWait) {
    // The leave flag overrides whatever state the widget is in, even the delay. The state test
    // lets this happen once, so the counter can run on from zero.
    if (menu.leave && w.state != kOdeWidgetLeave) {
        w.state = kOdeWidgetLeave;
        w.counter = 0;
    }
    // With a delay of 20 the counter passes through 0 to 20 without effect, the 22nd call switches
    // to appearing, and the widget's own step first runs on the call after that.
    if (w.state == kOdeWidgetDelay) {
        menu.busy = 1;
        if (w.counter++ > w.delay) w.state = kOdeWidgetAppear;
        return false;
    }
    if (w.state == kOdeWidgetLeave) {
        menu.busy = 1;
        // False until the wait is over, then true on each call so that the caller can play its
        // closing motion. A wait of 5 holds back six calls.
        return w.counter++ > leaveWait;
    }
    // Appearing keeps the menu busy too; idle and selected widgets do not touch the word.
    if (w.state == kOdeWidgetAppear) menu.busy = 1;
    return true;
}

void DeleteWhenNoMenu(Task* task) {
    TaskSetDeleted(task);
}

// The zeroed record is the starting state: delay, no size, no alpha, null links and no text
// window. On failure the task is already deleted when null comes back, so the caller must not use
// it again.
OdekakeWidget* NewWidget(Task* task) {
    auto* w = static_cast<OdekakeWidget*>(MemCallocTagged(1, sizeof(OdekakeWidget), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    return w;
}

// Makes the task and its record together, or neither. The display and destructor go in last, once
// there is a record for them to read.
Task* MakeWidget(TaskFunc exec, TaskFunc display, TaskFunc destructor, const char* name) {
    Task* task = TaskCreateWithWork(0, 3, exec, name);
    if (!task) return nullptr;
    if (!NewWidget(task)) return nullptr;
    task->display = display;
    task->destructor = destructor;
    return task;
}

// For the title and menu bars, which hold no other task and no text window that would need
// releasing.
void NoDestructor(Task*) {}

// --- The title bar ---

void TitleExec(Task* task) {
    OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!AL_OdekakeMenu || !w) return DeleteWhenNoMenu(task);
    if (!AL_OdekakeTitleBarStep(*w, *AL_OdekakeMenu)) TaskSetDeleted(task);
}
// Two layers make the bar: a white plate, 40 * 0.875 = 35 high, and a tinted one, 40 * 0.74375 =
// 29.75 high, which leaves a white rim. Alpha affects just the icon and the words; the plates come
// and go by width.
void TitleDisp(Task* task) {
    const OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!w) return;
    // The end piece never shrinks below 0.8, so that a bar of width 0 still slides in as a visible
    // cap. Its offset of 18 * width pushes it outward as the body grows.
    const float endScale = 0.8f + 0.2f * w->width;
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    Draw(kRowTitleBody, w->x, w->y, -1.1f, w->width, 0.875f, -1, 0);
    Draw(kRowTitleEnd, w->x - 18.0f * w->width, w->y, -1.1f, endScale, endScale, 0, 0);
    if (w->kind == 0) AL_MenuSetColor(1.0f, 0.25f, 0.6f, 0.95f); // our own tint of the menu's title
    else AL_MenuSetColor(1.0f, 0.0f, 0.7265625f, 0.74609375f);
    Draw(kRowTitleBody, w->x, w->y, -1.05f, w->width, 0.74375f, -1, 0);
    Draw(kRowTitleEnd, w->x - 18.0f * w->width, w->y, -1.05f, endScale * 0.85f, endScale * 0.85f, 0, 0);
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 1.0f);
    if (w->kind == 0) Draw(kRowTitleIcon, w->x - 16.0f, w->y, -1.02f);
    Draw(w->kind == 0 ? kRowTitleWordMenu : kRowTitleWordFarewell, w->x + 32.0f, w->y, -1.02f, 1.0f, 1.0f, -1, 0);
    // The colour is shared drawing state; it goes back to white so that the next widget does not
    // inherit this one's tint or alpha.
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// --- The menu bars ---

void BarExec(Task* task) {
    OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!AL_OdekakeMenu || !w) return DeleteWhenNoMenu(task);
    if (!AL_OdekakeMenuBarStep(*w, *AL_OdekakeMenu)) TaskSetDeleted(task);
}
void BarDisp(Task* task) {
    const OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!w) return;
    // Read through the pointer on each frame, so the bar greys out or lights up as soon as the
    // option changes. A bar without a pointer counts as disabled.
    const bool enabled = w->enable && *w->enable;
    const bool selected = w->state == kOdeWidgetSelected;
    const bool chosen = w->state == kOdeWidgetChosen;
    const float half = w->width / 2.0f;
    // A selected bar gets a translucent copy behind it, 3 units lower and 3 wider on each side. At
    // the full width of 184 the bar spans x - 108 to x + 108 and the copy x - 111 to x + 111.
    if (selected) {
        AL_MenuSetColor(0.6f, 0.3f, 1.0f, 1.0f);
        DrawRect(kRowCapLeft, w->x - half - 19.0f, w->y - 13.0f, w->x - half - 3.0f, w->y + 19.0f, -1.12f);
        DrawRect(kRowCapMiddle, w->x - half - 3.0f, w->y - 13.0f, w->x + half + 3.0f, w->y + 19.0f, -1.12f);
        DrawRect(kRowCapRight, w->x + half + 3.0f, w->y - 13.0f, w->x + half + 19.0f, w->y + 19.0f, -1.12f);
    }
    // The five looks, as tints of the same pieces (ours).
    if (chosen) AL_MenuSetColor(1.0f, 0.4f, 0.9f, 1.0f);
    else if (selected) AL_MenuSetColor(1.0f, enabled ? 0.5f : 0.6f, enabled ? 1.0f : 0.6f, enabled ? 0.8f : 0.6f);
    else if (enabled) AL_MenuSetColor(1.0f, 1.0f, 0.8f, 0.6f);
    else AL_MenuSetColor(1.0f, 0.5f, 0.5f, 0.5f);
    DrawRect(kRowCapLeft, w->x - half - 16.0f, w->y - 16.0f, w->x - half, w->y + 16.0f, -1.1f);
    DrawRect(kRowCapMiddle, w->x - half, w->y - 16.0f, w->x + half, w->y + 16.0f, -1.1f);
    DrawRect(kRowCapRight, w->x + half, w->y - 16.0f, w->x + half + 16.0f, w->y + 16.0f, -1.1f);
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 1.0f);
    // Rows come in on/off pairs per bar: bar 1 disabled is kRowLabelFarewell + 2 + 1, which is
    // kRowLabelBackOff. The index must therefore be 0 or 1.
    const int label = kRowLabelFarewell + w->kind * 2 + (enabled ? 0 : 1);
    Draw(label, w->x - 44.0f, w->y - 5.0f, -1.05f, 1.0f, 1.0f, -1, 0);
    // Squash and stretch: the icon gets wider by as much as it gets lower. At full glow and the
    // top of the wave an enabled bar scales by 1.2 and 0.8, a disabled one by 1.05 and 0.95; with
    // no glow both factors are 1.
    const float k = enabled ? 0.2f : 0.05f;
    const float u = 1.0f + Sin(w->wave) * w->glow * k;
    Draw(w->kind == 0 ? kRowIconFarewell : kRowIconBack, w->x - 72.0f, w->y - 5.0f, -1.05f, u, 2.0f - u);
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// --- The windows ---

void DrawFrame(const OdekakeWidget& w, int heading) {
    const float half = w.width / 2.0f;
    // Keeps the window centred on w.y while rows are added: with 9 rows it starts at y - 132 and
    // its 11 bands of 24 end at y + 132. With no rows the top and bottom bands alone make 48.
    const float top = w.y - 12.0f * static_cast<float>(w.rows) - 24.0f;
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // One band is a left edge, a stretched middle and a right edge, all cut from the same sprite
    // row; the edges stay 16 wide whatever the window's width.
    auto band = [&](int row, float y0) {
        DrawRect(row, w.x - half - 16.0f, y0, w.x - half, y0 + 24.0f, -1.3f);
        DrawRect(row, w.x - half, y0, w.x + half, y0 + 24.0f, -1.3f);
        DrawRect(row, w.x + half, y0, w.x + half + 16.0f, y0 + 24.0f, -1.3f);
    };
    band(kRowFrameTop, top);
    for (int i = 0; i < w.rows; ++i) band(kRowFrameRow, top + 24.0f * static_cast<float>(i + 1));
    band(kRowFrameBottom, top + 24.0f * static_cast<float>(w.rows + 1));
    // From here on things fade; the frame above is opaque and opens by its size alone.
    AL_MenuSetColor(w.alpha, 1.0f, 1.0f, 1.0f);
    Draw(heading, w.x - half + 8.0f, top + 12.0f, -1.25f, 1.0f, 1.0f, -1, 0);
    // Pulses between 0.75 and 0.95 with the wave. The parameter window never advances its wave, so
    // its icon rests at 0.85.
    const float s = 0.85f + 0.1f * Sin(w.wave);
    Draw(kRowWindowIcon, w.x - 156.0f, w.y, -1.25f, s, s);
}

// Text scale by language index, 0 being Japanese.
constexpr float kTextScale[6] = {0.8f, 0.7f, 0.6f, 0.7f, 0.7f, 0.7f};

// Opens the message window and writes the farewell text into it. FarewellExec calls this once,
// when the frame has reached its full size and alpha, since the text is placed from the window's
// final position.
void SetUpFarewellText(OdekakeWidget& w) {
    AL_MsgWinInit(&w.win);
    const bool japanese = TextLanguage == 0;
    w.win.x = japanese ? w.x - 96.0f : w.x - 106.0f;
    w.win.y = japanese ? w.y + 35.0f : w.y + 38.0f;
    w.win.width = japanese ? 198.0f : 228.0f;
    w.win.height = japanese ? 88.0f : 90.0f;
    w.win.depth = -1.0f;
    AL_MsgWinShow(&w.win);
    // This table is shared by the message windows, so the entry stays changed after this window
    // closes.
    AL_MsgColorTable[0] = 0x000000FFu;
    // The clamp keeps an unexpected language value inside the six scales.
    const int language = std::clamp<int>(TextLanguage, 0, 5);
    const float s = kTextScale[language];
    AL_MsgWinPutStrEx(0, &w.win, AL_MsgWarnText(39), japanese, 0.0f, 0.0f, s, s);
    // Guards the run, draw and release of win; without it the destructor would release a message
    // window that was never set up, as when the menu leaves during the delay.
    w.winReady = 1;
}

void FarewellExec(Task* task) {
    OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!AL_OdekakeMenu || !w) return DeleteWhenNoMenu(task);
    AL_OdekakeMenuWork& menu = *AL_OdekakeMenu;
    // The icon pulses while the cursor is on entry 0, the farewell bar, at about 51 frames a turn.
    // On any other entry the wave eases back to 0 and the icon comes to rest instead of stopping
    // mid-pulse.
    if (menu.cursor != 0) w->wave = AngleApproach(0, 1280, w->wave);
    else w->wave = (w->wave + 1280) & 0xFFFF;
    // Kept from before the step, to catch the single frame on which appearing turns into idle.
    const std::uint8_t before = w->state;
    if (!AL_OdekakeWindowStep(*w, menu)) return TaskSetDeleted(task);
    if (before == kOdeWidgetAppear && w->state == kOdeWidgetIdle && !w->winReady) SetUpFarewellText(*w);
    else if (w->state == kOdeWidgetIdle && w->winReady) AL_MsgWinExec(&w->win);
}
void FarewellDisp(Task* task) {
    const OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!w) return;
    DrawFrame(*w, kRowHeadingFarewell);
    // Drawn in the idle state alone, so the text vanishes at once when the window starts to leave,
    // while the frame still fades.
    if (w->state == kOdeWidgetIdle && w->winReady) AL_MsgWinDisp(&w->win);
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
void FarewellDestroy(Task* task) {
    if (OdekakeWidget* w = AL_OdekakeWidgetOf(task))
        if (w->winReady) AL_MsgWinRelease(&w->win);
    // Frees the single-instance slot so that the window can be created again.
    if (AL_OdekakeFarewellWin == task) AL_OdekakeFarewellWin = nullptr;
}

// Puts a live model of the pending record into the window. Without a record, creature stays null
// and ParamExec tries again on the next frame.
void PlaceCreature(OdekakeWidget& w) {
    VobiRecord* record = AL_LinkGetPendingRecord();
    if (!record) return;
    // The spot is given relative to the window on the screen and then turned into view space,
    // since the creature is a 3D task and not a menu sprite. The facing of -1820 units is a turn
    // of about 10 degrees.
    const qzVector screen = {w.x + 76.0f, w.y - 56.0f, -30.0f};
    qzVector at{};
    AL_MenuScreenToView(&screen, &at);
    w.creature = CreateVobi(record, 1, nullptr, &at, -1820);
    // The window's creature is only shown: it neither moves, collides nor
    // runs behaviours (the creature work's switches, not the entity's).
    if (VobiWork* work = AL_GetVobiWork(w.creature))
        work->flags &= ~(kVobiFlagMove | kVobiFlagCollide | kVobiFlagBehave);
}

void ParamExec(Task* task) {
    OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!AL_OdekakeMenu || !w) return DeleteWhenNoMenu(task);
    // Taken before the step, so that the test further down fires just on the frame where the fade
    // reaches zero.
    const bool fading = w->state == kOdeWidgetLeave && w->alpha <= 0.0f;
    if (!AL_OdekakeWindowStep(*w, *AL_OdekakeMenu)) return TaskSetDeleted(task);
    // The creature is placed as soon as the frame is full size, before the text and icons have
    // faded in; earlier it would stand outside a half-open frame.
    const bool shown = w->state == kOdeWidgetIdle || (w->state == kOdeWidgetAppear && w->rows >= kWindowRows &&
                                                      w->width >= kWindowWidth);
    if (shown && !w->creature) PlaceCreature(*w);
    // The creature goes as soon as the contents have faded, ahead of the collapse of the frame
    // around it. Leaving is not a shown state, so it is not made again.
    if (!fading && w->state == kOdeWidgetLeave && w->alpha <= 0.0f && w->creature) {
        TaskSetDeleted(w->creature);
        w->creature = nullptr;
    }
}

// FormIconA takes the remainder and FormIconB the group of three, counted from type 5. Type 10
// gives 5 % 3 = 2 and 5 / 3 = 1: the third A icon and the second B icon.
int FormIconA(int type) {
    return kRowFormA + (type - 5) % 3;
}
int FormIconB(int type) {
    return kRowFormB + ((type - 5) / 3) % 3;
}

} // namespace

// Points into the record itself, so the result is valid only as long as the record is.
const std::uint8_t* AL_OdekakeParamName(const VobiRecord* record) {
    return record ? record->bytes + kRecordName : nullptr;
}

namespace {

void ParamDisp(Task* task) {
    const OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!w) return;
    DrawFrame(*w, kRowHeadingParam);
    const VobiRecord* r = AL_LinkGetPendingRecord();
    // With no creature or no record the window is an empty frame. This also takes the values away
    // on the frame ParamExec removes the creature.
    if (!w->creature || !r) return;
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 0.0f);
    // The type picks the icons: type 2 has one fixed icon, 20 to 22 an A icon with the special
    // one, 23 to 25 none, and the rest one from each set.
    const int type = vobi::Get<std::uint8_t>(r, vobi::kType);
    if (type == 2) {
        Draw(kRowFormA, w->x - 96.0f, w->y - 89.0f, -1.2f);
    } else if (type >= 20 && type <= 22) {
        Draw(FormIconA(type), w->x - 96.0f, w->y - 89.0f, -1.2f);
        Draw(kRowFormSpecial, w->x - 96.0f, w->y - 72.0f, -1.2f);
    } else if (type < 23 || type > 25) {
        Draw(FormIconA(type), w->x - 96.0f, w->y - 89.0f, -1.2f);
        Draw(FormIconB(type), w->x - 96.0f, w->y - 72.0f, -1.2f);
    }
    for (int i = 0; i < 5; ++i) {
        const float y = w->y - 50.0f + 33.0f * static_cast<float>(i);
        // Two digits are drawn, so the level is cut to 0 to 99 and each digit row stays within the
        // ten. Level 47 draws digits 4 and 7, level 5 draws 05.
        const int level = vobi::Get<std::uint8_t>(r, vobi::kLevels + i) % 100;
        // The points are 16-bit values, hence the step of two bytes per skill where the levels
        // step by one.
        const int points = vobi::Get<std::uint16_t>(r, vobi::kPoints + 2 * i);
        Draw(kRowSkillLabel + i, w->x - 100.0f, y, -1.2f, 1.0f, 1.0f, -1, 0);
        Draw(kRowDigit + level / 10, w->x - 72.0f, y, -1.2f, 1.0f, 1.0f, -1, 0);
        Draw(kRowDigit + level % 10, w->x - 60.0f, y, -1.2f, 1.0f, 1.0f, -1, 0);
        AL_MenuDrawNumber4(points, w->x + 50.0f, y, w->alpha);
        AL_MenuDrawLevelBar(static_cast<std::uint32_t>(points), w->x - 46.0f, y + 16.0f, 92.0f, 8.0f, w->alpha);
    }
    // The name has a fixed colour and does not take the window's alpha: it shows and disappears
    // together with the creature.
    AL_MenuDrawNameEx(-1, AL_OdekakeParamName(r), w->x - 100.0f, w->y - 114.0f, 22.0f, 22.0f,
                      0xFF00FFFFu, false);
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
}
void ParamDestroy(Task* task) {
    if (OdekakeWidget* w = AL_OdekakeWidgetOf(task)) {
        // Covers a window deleted before its own fade could remove the creature, for instance when
        // the menu record disappears first.
        if (w->creature) TaskSetDeleted(w->creature);
        w->creature = nullptr;
    }
    if (AL_OdekakeParamWin == task) AL_OdekakeParamWin = nullptr;
}

// --- The background ---

void TileExec(Task* task) {
    OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!AL_OdekakeMenu || !w) return DeleteWhenNoMenu(task);
    // How much wider than 4:3 the screen is. At 1280 by 720 it is 1.333, which puts the left edge
    // at about -107 in the 640 wide menu space; at 4:3 the edge is 0.
    const float aspect = (static_cast<float>(ScreenWidth) / 640.0f) / (static_cast<float>(ScreenHeight) / 480.0f);
    AL_OdekakeTileStep(*w, AL_OdekakeMenu->screen, -320.0f * (aspect - 1.0f), static_cast<float>(ScreenHeight));
}
void TileDisp(Task* task) {
    const OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (!w) return;
    const OdekakeWidget* left = w->left ? AL_OdekakeWidgetOf(w->left) : nullptr;
    // x is the tile's right edge. The left edge is borrowed from the neighbour, so no gap opens
    // when one of the two has moved this frame and the other has not. The leftmost tile's
    // neighbour sits at the far right after a wrap, fails the test, and the plain width is used.
    const float x0 = (left && left->x < w->x) ? left->x : w->x - kTileSize;
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The plain pattern goes down opaque first and the coloured one blends over it at the same
    // depth, so fading alpha turns the background plain without uncovering what is behind.
    DrawRect(kRowPatternPlain, x0, w->y, w->x, w->y + kTileSize, -299.0f);
    AL_MenuSetColor(w->alpha, 1.0f, 1.0f, 1.0f);
    DrawRect(kRowPatternColour, x0, w->y, w->x, w->y + kTileSize, -299.0f);
    AL_MenuSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawMenuHelpText(-1, 1, 1, 0xFFFFFFFFu);
}
// Takes the tile out of its row's ring, so that tiles outliving it do not read a deleted task for
// their left edge.
void TileDestroy(Task* task) {
    OdekakeWidget* w = AL_OdekakeWidgetOf(task);
    if (w) {
        if (OdekakeWidget* l = w->left ? AL_OdekakeWidgetOf(w->left) : nullptr)
            if (l->right == task) l->right = w->right;
        if (OdekakeWidget* r = w->right ? AL_OdekakeWidgetOf(w->right) : nullptr)
            if (r->left == task) r->left = w->left;
    }
    // Undoes the 0 that AL_OdekakeBGCreate sets.
    StageMenuSwitch = 1;
}

} // namespace

OdekakeWidget* AL_OdekakeWidgetOf(Task* task) {
    // Null when the task is null or has no record; callers lean on this to test a creation in one
    // step.
    return task ? static_cast<OdekakeWidget*>(task->work2) : nullptr;
}

bool AL_OdekakeTitleBarStep(OdekakeWidget& w, AL_OdekakeMenuWork& menu) {
    if (!Common(w, menu, 5)) return true;
    if (w.state == kOdeWidgetAppear) {
        // Slides in by a tenth of the remaining way plus 2. From 650 the first step is -58.2;
        // without the extra 2 the bar would creep towards 88 and not get past it, and the width
        // would never start to grow.
        if (w.x >= kTitleStop) w.x += (kTitleStop - w.x) * 0.1f - 2.0f;
        else if (w.width < 1.0f) w.width = Up(w.width, 0.1f, 1.0f);
        else if ((w.alpha = Up(w.alpha, 0.05f, 1.0f)) >= 1.0f) w.state = kOdeWidgetIdle;
    } else if (w.state == kOdeWidgetLeave) {
        // The entrance backwards: words, width, then a slide to the right that speeds up with
        // distance, by 3 units at the stop position. Past kTitleOff the bar is out of view and
        // asks for deletion.
        if (w.alpha > 0.0f) w.alpha = Down(w.alpha, 0.08f);
        else if (w.width > 0.0f) w.width = Down(w.width, 0.1f);
        else if (w.x <= kTitleOff) w.x += 3.0f - (kTitleStop - w.x) * 0.08f;
        else return false;
    }
    return true;
}

bool AL_OdekakeMenuBarStep(OdekakeWidget& w, AL_OdekakeMenuWork& menu) {
    w.wave = (w.wave + 1792) & 0xFFFF;
    const bool lit = w.state == kOdeWidgetSelected || w.state == kOdeWidgetChosen;
    // Runs ahead of Common, so the icon's glow dies down smoothly during the wait before leaving
    // as well.
    w.glow = lit ? Up(w.glow, 0.05f, 1.0f) : Down(w.glow, 0.05f);
    // The wait shrinks as the delay grows, so a bar that came in later starts to leave earlier: a
    // delay of 20 waits 60, one of 30 waits 50.
    if (!Common(w, menu, 80 - w.delay)) return true;
    switch (w.state) {
    case kOdeWidgetAppear:
        if (w.width < kBarWidth) w.width = Up(w.width, 20.0f, kBarWidth);
        else if ((w.alpha = Up(w.alpha, 0.05f, 1.0f)) >= 1.0f) w.state = kOdeWidgetIdle;
        break;
    case kOdeWidgetIdle:
        if (menu.cursor == w.kind) w.state = kOdeWidgetSelected;
        break;
    case kOdeWidgetSelected:
        // A moved cursor wins over a confirmation in the same frame, so a bar that has just lost
        // the cursor cannot become the chosen one.
        if (menu.cursor != w.kind) w.state = kOdeWidgetIdle;
        else if (menu.step == 4) w.state = kOdeWidgetChosen;
        break;
    case kOdeWidgetChosen:
        // No way back from here except the leave flag; until then the chosen bar keeps the menu
        // busy.
        menu.busy = 1;
        break;
    case kOdeWidgetLeave:
        if (w.alpha > 0.0f) w.alpha = Down(w.alpha, 0.08f);
        else if (w.width > 0.0f) w.width = Down(w.width, 20.0f);
        else return false;
        break;
    default:
        break;
    }
    return true;
}

bool AL_OdekakeWindowStep(OdekakeWidget& w, AL_OdekakeMenuWork& menu) {
    if (!Common(w, menu, 80 - w.delay)) return true;
    if (w.state == kOdeWidgetAppear) {
        // Rows first, then width, then alpha: 9 frames, 11 frames (204 in steps of 20) and about
        // 20. ParamExec reads rows and width to find the moment between the last two.
        if (w.rows < kWindowRows) ++w.rows;
        else if (w.width < kWindowWidth) w.width = Up(w.width, 20.0f, kWindowWidth);
        else if ((w.alpha = Up(w.alpha, 0.05f, 1.0f)) >= 1.0f) w.state = kOdeWidgetIdle;
    } else if (w.state == kOdeWidgetLeave) {
        // The same three stages in reverse; false comes back once nothing of the window is left.
        if (w.alpha > 0.0f) w.alpha = Down(w.alpha, 0.08f);
        else if (w.width > 0.0f) w.width = Down(w.width, 20.0f);
        else if (w.rows > 0) --w.rows;
        else return false;
    }
    return true;
}

void AL_OdekakeTileStep(OdekakeWidget& w, int screen, float left, float bottom) {
    w.x -= 0.4f;
    w.y += 0.5f;
    // Five tiles of 230 make 1150, so a tile whose right edge has left the screen rejoins its row
    // exactly behind the last one. The vertical wrap works the same way for the columns.
    if (w.x < left) w.x += kTileWrap;
    if (w.y > bottom) w.y -= kTileWrap;
    // Screen 0 has the coloured pattern; on other screens it fades out over about 20 frames.
    w.alpha = screen == 0 ? Up(w.alpha, 0.05f, 1.0f) : Down(w.alpha, 0.05f);
}

void AL_OdekakeBGCreate() {
    for (int i = 0; i < 5; ++i) {
        Task* row[5] = {};
        for (int j = 0; j < 5; ++j) {
            row[j] = MakeWidget(TileExec, TileDisp, TileDestroy, "BGExecutor");
            if (OdekakeWidget* w = AL_OdekakeWidgetOf(row[j])) {
                // Right edges at 0, 230 and so on to 920, so the first tile starts just off the
                // screen.
                w->x = kTileSize * static_cast<float>(j);
                w->y = 480.0f - kTileSize * static_cast<float>(i);
                w->alpha = 1.0f;
            }
        }
        // A second pass, since a tile can be linked only when its whole row exists. The links form
        // a ring: tile 0 has tile 4 on its left. A tile that could not be made leaves a null link,
        // which TileDisp accepts.
        for (int j = 0; j < 5; ++j)
            if (OdekakeWidget* w = AL_OdekakeWidgetOf(row[j])) {
                w->left = row[(j + 4) % 5];
                w->right = row[(j + 1) % 5];
            }
    }
    StageMenuSwitch = 0;
}

Task* AL_OdekakeTitleBarCreate(int kind, float x, float y) {
    Task* task = MakeWidget(TitleExec, TitleDisp, NoDestructor, "LargeTitleBarExecutor");
    if (OdekakeWidget* w = AL_OdekakeWidgetOf(task)) {
        w->kind = static_cast<std::uint8_t>(kind);
        w->x = x;
        w->y = y;
    }
    return task;
}

Task* AL_OdekakeMenuBarCreate(int index, float x, float y, int delay, std::int32_t* enable) {
    Task* task = MakeWidget(BarExec, BarDisp, NoDestructor, "MainMenuBarExecutor");
    if (OdekakeWidget* w = AL_OdekakeWidgetOf(task)) {
        w->kind = static_cast<std::uint8_t>(index);
        w->x = x;
        w->y = y;
        w->delay = delay;
        // Kept as a pointer and read on each draw, so the flag has to outlive the bar.
        w->enable = enable;
    }
    return task;
}

Task* AL_OdekakeFarewellWinCreate(float x, float y) {
    // Null means that the window is already open, as well as that it could not be made.
    if (AL_OdekakeFarewellWin) return nullptr;
    Task* task = MakeWidget(FarewellExec, FarewellDisp, FarewellDestroy, "SayounaraWindowExecutor");
    if (OdekakeWidget* w = AL_OdekakeWidgetOf(task)) {
        w->x = x;
        w->y = y;
        w->delay = kWindowDelay;
        // Set only when the record exists, so a failed creation does not block the next attempt.
        AL_OdekakeFarewellWin = task;
    }
    return task;
}

Task* AL_OdekakeParamWinCreate(float x, float y) {
    if (AL_OdekakeParamWin) return nullptr;
    Task* task = MakeWidget(ParamExec, ParamDisp, ParamDestroy, "VobiParamWindowExecutor");
    if (OdekakeWidget* w = AL_OdekakeWidgetOf(task)) {
        w->x = x;
        w->y = y;
        w->delay = kWindowDelay;
        // ParamDestroy clears this again; until then further calls create nothing.
        AL_OdekakeParamWin = task;
    }
    return task;
}
