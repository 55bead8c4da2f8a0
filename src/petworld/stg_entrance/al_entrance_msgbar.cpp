// The entrance's message bar: a band along the bottom of the screen in which
// the messages a screen part set scroll from right to left, over and over;
// a new message fades the old text out first.
#include "src/petworld/stg_entrance/al_entrance_menu.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/text/pet_messages.h"
#include "src/stage/pause_menu.h"
#include "src/text/ef_message.h"

#include <cstring>

// Runs the scrolling message band as a child task of the menu manager. Setters write only into the
// bar's record; the step function moves the bar through its states and returns request bits, and
// the task's exec acts on them by marking the menu busy and freeing or building the text panel.
// That panel and its width are file-wide, so creation refuses a second bar while one is
// registered. A message set or appended with no bar present is dropped, so the bar must be created
// first.
float AL_EntranceMsgScroll;

namespace {

constexpr const char* kSource = "Vobi/stg_entrance/al_ent_msgbar";
constexpr float kScroll = 2.5f;

EfMsgText* g_text;
std::uint16_t g_textWidth;

EntranceMsgBar* BarOf(Task* task) {
    return task ? static_cast<EntranceMsgBar*>(task->work2) : nullptr;
}
EntranceMsgBar* CurrentBar() {
    return AL_EntranceMenu ? BarOf(AL_EntranceMenu->msgBar) : nullptr;
}

void FreeText() {
    if (g_text) EfMsgPanelFree(g_text);
    g_text = nullptr;
    g_textWidth = 0;
}

void MakeText(const EntranceMsgBar& bar) {
    FreeText();
    if (bar.slot < 0) return;
    char text[kMsgBarTextBytes];
    const auto& s = bar.slots[bar.slot];
    AL_EntranceMsgJoin(text, sizeof text, s.first, s.joined, AL_GetMessageText);
    std::uint16_t h = 0;
    g_text = AL_CreateTextPanel(text, &g_textWidth, &h);
}

// The screen's width in units where its height is 480: a 1920 by 1080 window gives about 853.3, a
// 4:3 one gives 640.
float RightEdge() {
    return 640.0f * (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f);
}

void BarExec(Task* task) {
    EntranceMsgBar* bar = BarOf(task);
    if (!bar) return;
    const unsigned act = AL_EntranceMsgBarStep(*bar, g_textWidth, RightEdge());
    if ((act & kMsgBarBusy) && AL_EntranceMenu) AL_EntranceMenu->busy = 1;
    if (act & kMsgBarFreeText) FreeText();
    if (act & kMsgBarMakeText) MakeText(*bar);
}

void BarDisp(Task* task) {
    const EntranceMsgBar* bar = BarOf(task);
    if (!bar) return;
    // The band spans the visible width: on a window wider than 4:3 the
    // screen's left edge lies left of x 0 by half the extra width.
    const float extra = RightEdge() - 640.0f;
    AL_MenuDrawRect(static_cast<std::uint32_t>(bar->alpha) << 24, -0.5f * extra, 413.0f, 640.0f + 0.5f * extra,
                    445.0f, -1.0f);
    if (g_text && bar->slot >= 0 && bar->hold == 0) {
        const std::uint32_t colour = static_cast<std::uint32_t>(bar->textAlpha) << 24 | 0xFFFFFFu;
        EfMsgTextDrawAt(g_text, &colour, bar->textX, 417.0f, 1.0f, 1.0f);
    }
    // The buttons' help under the band until the race has been chosen.
    if (!AL_EntranceDone) drawMenuHelpText(1, 1, 1, 0xFFFFFFFFu);
}

void BarDestructor(Task* task) {
    FreeText();
    if (AL_EntranceMenu && AL_EntranceMenu->msgBar == task) AL_EntranceMenu->msgBar = nullptr;
    StageMenuSwitch = 1;
}

} // namespace

EntranceMsgBar AL_EntranceMsgBarFresh() {
    EntranceMsgBar bar{};
    bar.delay = 150;
    bar.slot = -1;
    bar.count = 1;
    for (auto& s : bar.slots) s = {0xFF, 1};
    return bar;
}

void AL_EntranceMsgBarSetOn(EntranceMsgBar& bar, int message) {
    AL_EntranceMsgScroll = kScroll;
    // A negative message leaves no current slot, so the step frees the panel and waits in state 2.
    // The number is stored in one byte, so it has to fit there.
    bar.slot = message >= 0 ? 0 : -1;
    bar.restart = 1;
    bar.slots[0] = {static_cast<std::uint8_t>(message), 1};
    bar.count = 1;
}

// Appending neither picks a slot nor restarts the scroll. After a set it extends the rotation; on
// a bar without a current slot nothing shows until a message is set. A fifth message is ignored.
void AL_EntranceMsgBarAppendOn(EntranceMsgBar& bar, int message) {
    if (bar.count >= kMsgBarSlots) return;
    bar.slots[bar.count] = {static_cast<std::uint8_t>(message), 1};
    ++bar.count;
}

unsigned AL_EntranceMsgBarStep(EntranceMsgBar& bar, float textWidth, float rightEdge) {
    unsigned act = 0;
    switch (bar.state) {
    case 0:
        if (bar.delay > 0) --bar.delay;
        if (bar.delay <= 0) bar.state = 1;
        break;
    case 1:
        act |= kMsgBarBusy;
        // Alpha climbs 7 a frame to 252 after 36 frames, and the 37th sets 255 exactly. The test
        // before the addition keeps the byte from wrapping.
        if (bar.alpha > 247) {
            bar.alpha = 255;
            bar.state = 2;
        } else {
            bar.alpha = static_cast<std::uint8_t>(bar.alpha + 7);
        }
        break;
    case 2:
        if (bar.slot >= 0) bar.state = 3;
        break;
    case 3:
        if (bar.slot < 0) {
            act |= kMsgBarFreeText;
            bar.state = 2;
            break;
        }
        // A fresh set leaves slot 0 current with restart raised, so slot 0 plays first instead of
        // being skipped. Later passes advance and wrap: with three slots the order is 0, 1, 2, 0.
        if (bar.slot >= bar.count - 1) bar.slot = 0;
        else if (!bar.restart) ++bar.slot;
        act |= kMsgBarMakeText;
        bar.textAlpha = 255;
        bar.hold = 10;
        bar.restart = 0;
        bar.textX = rightEdge;
        bar.state = 4;
        break;
    case 4:
        if (bar.hold > 0) --bar.hold;
        else if (bar.textX < -textWidth - 30.0f) bar.state = 3;
        if (bar.restart) bar.state = 5;
        break;
    case 5:
        bar.textAlpha = static_cast<std::int16_t>(bar.textAlpha - 20);
        if (bar.textAlpha < 0) bar.state = 3;
        break;
    default:
        break;
    }
    // This runs in every state, so the text already moves during its 10 hidden frames. At speed
    // 2.5 it has gone 27.5 pixels left of the right edge when the hold reaches 0, counting the
    // frame that placed it.
    bar.textX -= AL_EntranceMsgScroll;
    return act;
}

bool AL_EntranceMsgJoin(char* out, std::size_t size, int first, int count, const char* (*text)(int n)) {
    if (size == 0) return count <= 0;
    std::size_t used = 0;
    out[0] = '\0';
    bool whole = true;
    for (int n = first; n < first + count; ++n) {
        const char* t = text ? text(n) : nullptr;
        if (!t) continue;
        const std::size_t len = std::strlen(t);
        // Equality counts as too long because the terminator needs a byte. With size 8, "abc" and
        // "defg" use 7 bytes and fit, while "abc" and "defgh" stop after "abc". Joining ends at
        // the first message that does not fit, even if a later one would.
        if (len >= size - used) {
            whole = false;
            break;
        }
        std::memcpy(out + used, t, len + 1);
        used += len;
    }
    return whole;
}

void AL_EntranceMsgBarCreate(Task* parent) {
    if (!AL_EntranceMenu || AL_EntranceMenu->msgBar || !parent) return;
    Task* task = TaskCreateChild(0, BarExec, parent);
    if (!task) return;
    auto* bar = static_cast<EntranceMsgBar*>(MemCallocTagged(1, sizeof(EntranceMsgBar), kSource, __LINE__));
    if (!bar) {
        TaskDelete(task);
        return;
    }
    *bar = AL_EntranceMsgBarFresh();
    task->work2 = bar;
    task->displayAfterSorted = BarDisp;
    task->destructor = BarDestructor;
    AL_EntranceMenu->msgBar = task;
    StageMenuSwitch = 0;
    // The bar shows the buttons' help from its first frame: a pet world
    // entered before the front end's attract loop came round has no help
    // picture yet, so the bar loads it (once; it stays for the run).
    MenuButtonPictureLoad();
}

void AL_EntranceMsgBarSet(int message) {
    if (EntranceMsgBar* bar = CurrentBar()) AL_EntranceMsgBarSetOn(*bar, message);
}

void AL_EntranceMsgBarAppend(int message) {
    if (EntranceMsgBar* bar = CurrentBar()) AL_EntranceMsgBarAppendOn(*bar, message);
}
