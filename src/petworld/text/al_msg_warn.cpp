// The pet world's warning service: counted start and end, the "MsgAlWarn"
// texts, the framed windows opened, queued and closed by the saves, the
// lobby exit and the outing, their step and their frame.
#include "src/petworld/text/al_msg_warn.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/core/viewport.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/world/always_tasks.h"
#include "src/stage/pause_menu.h"

#include <cstring>

AL_MsgWarnSlot AL_MsgWarnSlots[kMsgWarnSlots];
AL_MsgFile AL_MsgWarnFile = {nullptr, 0};
Task* AL_MsgWarnTask = nullptr;

namespace {

constexpr const char* kSource = "Vobi/al_msg_warn";
int g_users = 0;
bool g_systemMode = false;

bool OnAlwaysList(const Task* task) {
    for (int i = 0; i < AL_AlwaysTaskCount; ++i)
        if (AL_AlwaysTasks[i] == task) return true;
    return false;
}

void CloseSlot(AL_MsgWarnSlot& s) {
    if (!s.open) return;
    if (s.win) {
        AL_MsgWinRelease(s.win);
        MemFreeTagged(s.win, kSource, __LINE__);
    }
    s.win = nullptr;
    s.open = 0;
    StageMenuSwitch = 1;
}

// The task may die with its level (a stage's end deletes every task) before
// the last release: the service then forgets it rather than touch it later.
void ForgetTask(Task* task) {
    AL_RemoveAlwaysTask(task);
    if (AL_MsgWarnTask == task) AL_MsgWarnTask = nullptr;
}

AL_MsgWin* Window0() {
    AL_MsgWarnSlot& s = AL_MsgWarnSlots[0];
    return s.open ? s.win : nullptr;
}

} // namespace

int AL_MsgWarnUsers() {
    return g_users;
}

// The system-message mode: the notices of a save, which must be stepped and
// shown while the pet world holds its stage. The warning task is on the
// always-run list from its start; the mode makes sure of it for the save that
// switches to it (whoever started the service first), and lasts until the
// service's last user releases it.
void AL_MsgSetSystemMode() {
    g_systemMode = true;
    if (AL_MsgWarnTask && !OnAlwaysList(AL_MsgWarnTask)) AL_AddAlwaysTask(AL_MsgWarnTask);
}

bool AL_MsgSystemMode() {
    return g_systemMode;
}

void AL_MsgWarnInit() {
    if (g_users++ > 0) return;
    AL_MsgWarnTask = TaskCreate(2, AL_MsgWarnExec, "FExec");
    if (AL_MsgWarnTask) {
        AL_MsgWarnTask->destructor = ForgetTask;
        // While the pet world saves and leaves, its level tasks stand still
        // and only the always-run list steps: a save waiting for its window
        // to empty needs the windows stepped there too.
        AL_AddAlwaysTask(AL_MsgWarnTask);
    }
    // A missing or broken file leaves the service without texts: every
    // message number then reads as empty and queues nothing.
    AL_MsgWarnFile = AL_MsgFileLoad("MsgAlWarn", TextLanguage);
    for (AL_MsgWarnSlot& s : AL_MsgWarnSlots)
        s = {};
}

void AL_MsgWarnRelease() {
    if (g_users <= 0) return;
    if (--g_users > 0) return;
    g_systemMode = false;
    for (AL_MsgWarnSlot& s : AL_MsgWarnSlots)
        CloseSlot(s);
    AL_MsgFileFree(&AL_MsgWarnFile);
    if (Task* task = AL_MsgWarnTask) {
        ForgetTask(task);
        task->exec = TaskSetDeleted;
    }
}

void AL_MsgWarnWinOpen(float x, float y, float width, float height) {
    AL_MsgWarnSlot& s = AL_MsgWarnSlots[0];
    if (s.open || g_users <= 0) return;
    auto* win = static_cast<AL_MsgWin*>(MemCallocTagged(1, sizeof(AL_MsgWin), kSource, __LINE__));
    if (!win) return;
    AL_MsgWinInit(win);
    win->x = x + 16.0f;
    win->y = y + 16.0f;
    win->width = width - 32.0f;
    win->height = height - 40.0f;
    win->depth = -1.0f;
    s.x = x;
    s.y = y;
    s.width = width;
    s.height = height;
    s.win = win;
    s.open = 1;
    StageMenuSwitch = 0;
}

void AL_MsgWarnWinClose() {
    CloseSlot(AL_MsgWarnSlots[0]);
}

void AL_MsgWarnShow() {
    AL_MsgWin* win = Window0();
    if (!win) return;
    AL_MsgWinShow(win);
    AL_MsgWarnSlots[0].shown = 1;
}

void AL_MsgWarnClear() {
    if (AL_MsgWin* win = Window0()) AL_MsgWinQueue(win, {kMsgWinClearItem, 0, 0, nullptr, 0, 0, 0, 0, 0});
}

void AL_MsgWarnWaitNext() {
    if (AL_MsgWin* win = Window0()) AL_MsgWinWaitNext(win);
}

int AL_MsgWarnWinAdd(int type, const char* text, int parameter) {
    AL_MsgWin* win = Window0();
    if (!win) return 0;
    switch (type) {
    case 0:
        if (!text || !*text) return 0;
        AL_MsgColorTable[0] = 0xFFFFFFFFu;
        return AL_MsgWinPutStr(text, win, TextLanguage == 0) ? 1 : 0;
    case kMsgWinShowItem:
        AL_MsgWarnShow();
        return 1;
    case kMsgWinHideItem:
    case kMsgWinClearItem:
        return AL_MsgWinQueue(win, {static_cast<std::uint32_t>(type), 0, 0, nullptr, 0, 0, 0, 0, 0}) ? 1 : 0;
    case kMsgWinWaitArrow:
    case kMsgWinWaitSquare: {
        const auto mask = parameter ? static_cast<std::uint32_t>(parameter) : kMsgWinButtons;
        return AL_MsgWinQueue(win, {static_cast<std::uint32_t>(type), mask, 0, nullptr, 0, 0, 0, 0, 0}) ? 1 : 0;
    }
    default:
        return 0;
    }
}

int AL_MsgWarnWinQueued() {
    const AL_MsgWin* win = Window0();
    return win ? win->queuedCount : 0;
}

const char* AL_MsgWarnText(int n) {
    const char* text = AL_MsgFileText(&AL_MsgWarnFile, n);
    return text ? text : "";
}

void AL_MsgWarnExec(Task* task) {
    if (task && !task->displayAfterSorted) task->displayAfterSorted = AL_MsgWarnDisp;
    for (AL_MsgWarnSlot& s : AL_MsgWarnSlots)
        if (s.open && s.win) AL_MsgWinExec(s.win);
}

void AL_MsgWarnFrame(float x, float y, float width, float height, AL_MsgWarnPiece pieces[9]) {
    const float L = x, L8 = x + 8.0f, R8 = x + width - 8.0f, R = x + width;
    const float T = y, T8 = y + 8.0f, B8 = y + height - 8.0f, B = y + height;
    struct Cell {
        float x0, x1, y0, y1;
        int u0, u1, v0, v1;
    };
    const Cell cells[9] = {
        {L, L8, T, T8, 209, 223, 1, 15},    {R8, R, T, T8, 241, 255, 1, 15},    {R8, R, B8, B, 241, 255, 33, 47},
        {L, L8, B8, B, 209, 223, 33, 47},   {L8, R8, T, T8, 225, 239, 1, 15},   {L8, R8, B8, B, 225, 239, 33, 47},
        {L8, R8, T8, B8, 225, 239, 17, 31}, {L, L8, T8, B8, 209, 223, 17, 31}, {R8, R, T8, B8, 241, 255, 17, 31},
    };
    for (int i = 0; i < 9; ++i) {
        const Cell& c = cells[i];
        pieces[i] = {c.x0, c.y0, c.x1, c.y1, c.u0 / 256.0f, c.v0 / 256.0f, c.u1 / 256.0f, c.v1 / 256.0f};
    }
}

void AL_MsgWarnFrameDraw(float x, float y, float width, float height, float depth) {
    qzScreenMatrixSet(1);
    qzBillboardColor = 0xFFFFFFFFu;
    if (AL_RingCounterTexList) qzTexListSetCurrent(AL_RingCounterTexList);
    qzTextureSelect(0, 1, 1, 0);
    AL_MsgWarnPiece pieces[9];
    AL_MsgWarnFrame(x, y, width, height, pieces);
    for (const AL_MsgWarnPiece& p : pieces)
        AL_MenuBillboard(p.x0, p.y0, p.x1, p.y1, p.u0, p.v0, p.u1, p.v1, depth);
}

// The windows are placed on the whole 640 x 480 screen and drawn over it
// once a frame. A frame of two views runs the display passes once in each
// view's half of the screen: there the frame (placed from the viewport's
// height) and the words (squeezed into the half) landed apart, twice.
void AL_MsgWarnDisp(Task*) {
    if (CameraViewIndex != 0) return;
    bool any = false;
    for (const AL_MsgWarnSlot& s : AL_MsgWarnSlots) any = any || (s.open && s.shown);
    if (!any) return;
    ViewportSave();
    ViewportReset();
    for (const AL_MsgWarnSlot& s : AL_MsgWarnSlots) {
        if (!s.open || !s.shown) continue;
        AL_MsgWarnFrameDraw(s.x, s.y, s.width, s.height, 1.0f);
        AL_MsgWinDisp(s.win);
    }
    ViewportRestore();
}
