// The creature select window "VobiSelectWindowExecutor": a frame that grows
// open, one garden page of up to eight creature models behind the cursor
// grid, the page arrows, and the close it animates when the menu closes. The
// motion the parameter window shares.
#include "src/petworld/stg_entrance/al_vobi_select.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/menu/al_menu_draw.h"

#include <algorithm>
#include <iterator>

namespace {

// Shows one garden page as a grid of creature models in a frame that opens and closes, and
// supplies the motion that the parameter window uses too. WindowExec steps the motion, passes busy
// and open on to the menu, and has RefreshPage rebuild the models when the menu marks the page as
// changed. WindowDisp draws frame, arrows and cursor from the resulting sizes and alphas. On
// closing the models go once the fade has ended, before the frame shrinks.
constexpr const char* kSource = "Vobi/stg_entrance/al_vobi_select_win";
constexpr int kSlots = 8;
// Slots are 56 units apart, the same step the cursor frame uses.
constexpr float kSlotDx[4] = {-84.0f, -28.0f, 28.0f, 84.0f};
constexpr float kSlotDy[2] = {-8.0f, 68.0f};

struct SelectWindow {
    VobiWindowMotion motion;
    std::int32_t x, y;
    std::int32_t copy;
    Task* models[kSlots];
    float arrows[2];
    float leftTab, rightTab;
    std::uint8_t awayBits;
};

SelectWindow* WindowOf(Task* task) {
    return static_cast<SelectWindow*>(task->work2);
}

void DropModels(SelectWindow& win) {
    for (Task*& m : win.models) AL_VobiSelectDropModel(m);
    win.awayBits = 0;
}

// The page's models: the old ones go first, and the new ones come a frame later.
void RefreshPage(SelectWindow& win, VobiSelectMenuWork& menu) {
    // The changed flag stays set on this path, so the next frame comes back with empty slots and
    // builds the new page.
    if (std::any_of(std::begin(win.models), std::end(win.models), [](Task* m) { return m != nullptr; })) {
        DropModels(win);
        return;
    }
    const float lower = AL_VobiSelectInKarate() ? 32.0f : 0.0f;
    // Slot 6 is row 1, column 2, placed at 28 across and 68 down from the window's centre.
    for (int i = 0; i < kSlots; ++i) {
        VobiRecord* r = AL_VobiSelectEntry(win.copy, menu.leftPage, i / 4, i % 4);
        if (!r) continue;
        const float sx = static_cast<float>(win.x) + kSlotDx[i % 4];
        const float sy = static_cast<float>(win.y) + kSlotDy[i / 4] + lower;
        win.models[i] = AL_VobiSelectMakeModel(r, sx, sy, -31.0f, -910);
        if (vobi::Get<std::int8_t>(r, vobi::kStatus) >= 0) win.awayBits |= static_cast<std::uint8_t>(1u << i);
    }
    // Cleared only after the build, which ends the refresh.
    menu.leftChanged = 0;
}

float Fade(float v, bool in) {
    return std::clamp(v + (in ? 0.1f : -0.1f), 0.0f, 1.0f);
}

void Arrows(SelectWindow& win, const VobiSelectMenuWork& menu) {
    const int s = win.motion.state;
    // The arrows grow by 1 a frame up to 16 in states 2 to 7 and shrink after that; before state 2
    // they keep their size.
    for (float& a : win.arrows) a = s >= 2 && s <= 7 ? std::min(a + 1.0f, 16.0f) : s > 7 ? std::max(a - 1.0f, 0.0f) : a;
    switch (menu.leftPage) {
    case 1:
        win.leftTab = Fade(win.leftTab, AL_IsGardenFlagSet(0x10) != 0);
        win.rightTab = Fade(win.rightTab, AL_IsGardenFlagSet(0x40) != 0);
        break;
    case 2:
        win.leftTab = Fade(win.leftTab, false);
        win.rightTab = Fade(win.rightTab, true);
        break;
    default:
        win.leftTab = Fade(win.leftTab, true);
        win.rightTab = Fade(win.rightTab, false);
        break;
    }
}

void WindowExec(Task* task) {
    SelectWindow* win = WindowOf(task);
    VobiSelectMenuWork* menu = VobiSelectMenu;
    if (!win || !menu) {
        TaskSetDeleted(task);
        return;
    }
    const unsigned act = AL_VobiWindowStep(win->motion, 6, 208.0f, menu->closing != 0);
    if (act & kVobiWinBusy) menu->busy = 1;
    // One-player input ignores its pad until this is set.
    if (act & kVobiWinOpened) VobiSelectWindowOpen = 1;
    if (act & kVobiWinDropModels) DropModels(*win);
    Arrows(*win, *menu);
    // Models are built only in the open state. Closing has already moved the state to 6 in the
    // step above, so a late page change brings nothing back.
    if (win->motion.state == 4 && menu->leftChanged) RefreshPage(*win, *menu);
    if (act & kVobiWinGone) TaskSetDeleted(task);
}

// Alpha 0-1 into the top byte of a colour.
std::uint32_t WithAlpha(std::uint32_t rgb, float alpha) {
    // The colour must leave its top byte clear, since the alpha is merged in with an or. An alpha
    // of 0.5 becomes 127, as the fraction is cut off.
    return static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24 | rgb;
}

// A flat frame, the page arrows, the cursor frame, and the dark cover of a
// copy other than the current one.
void WindowDisp(Task* task) {
    const SelectWindow* win = WindowOf(task);
    const VobiSelectMenuWork* menu = VobiSelectMenu;
    if (!win || !menu) return;
    const float x = static_cast<float>(win->x), y = static_cast<float>(win->y);
    // Six rows of 24 units give a half height of 72, and the frame adds 20 above and below.
    const float halfW = win->motion.width * 0.5f, halfH = win->motion.rows * 12.0f;
    const float a = win->motion.alpha;
    AL_MenuDrawRect(WithAlpha(0x603010u, 0.8f), x - halfW, y - halfH - 20.0f, x + halfW, y + halfH + 20.0f, 0.2f);
    AL_MenuDrawTexlistPicture(AL_MenuTexlist.selectPicture, x - halfW, y - halfH - 20.0f, x + halfW, y + halfH + 20.0f,
                              a, 0.25f);
    for (int side = 0; side < 2; ++side) {
        const float ax = side == 0 ? x - 91.0f : x + 91.0f;
        const float tab = side == 0 ? win->leftTab : win->rightTab;
        const float e = win->arrows[side] * 0.5f;
        AL_MenuDrawRect(WithAlpha(0x40E0FFu, tab * a), ax - e, y - e - 96.0f, ax + e, y + e - 96.0f, 0.3f);
    }
    // Columns 4 to 7 belong to the second copy and get no cursor here, nor does the button row.
    if (menu->cursorShown && menu->row < 2 && menu->column < 4 && a > 0.0f) {
        const float cx = x - 84.0f + 56.0f * static_cast<float>(menu->column);
        const float cy = y - 28.0f + 56.0f * static_cast<float>(menu->row);
        AL_MenuDrawRect(WithAlpha(0x30C0FFu, a * 0.5f), cx - 26.0f, cy - 26.0f, cx + 26.0f, cy + 26.0f, 0.3f);
    }
    if ((menu->mode == 1 || menu->mode == 3) && win->copy != AL_GetGardenCopyIndex())
        AL_MenuDrawRect(WithAlpha(0x000000u, 0.6f * a), x - halfW, y - halfH, x + halfW, y + halfH, 0.4f);
}

void WindowDestructor(Task* task) {
    // Covers a task that ends before its closing motion has dropped the models.
    if (SelectWindow* win = WindowOf(task)) DropModels(*win);
}

} // namespace

// Opening runs through states 0 to 3 (delay, rows, width, alpha) to 4, open; closing runs through
// 6 to 9 in the opposite order to 10, gone. Call it once a frame on a zeroed motion with its delay
// set.
unsigned AL_VobiWindowStep(VobiWindowMotion& m, int maxRows, float maxWidth, bool closing) {
    // A close can interrupt the opening. Rows, width and alpha keep the values they have reached,
    // and the closing steps shrink from there.
    if (closing && m.state < 6) {
        m.state = 6;
        m.counter = 0;
    }
    // Taken before the switch, so the frame that reaches state 4 or 10 still reports busy and the
    // next one does not.
    const unsigned busy = m.state == 4 || m.state == 5 || m.state == 10 ? 0u : kVobiWinBusy;
    switch (m.state) {
    case 0:
        // With a delay of 10 this passes on the eleventh frame.
        if (++m.counter > m.delay) {
            m.counter = 0;
            m.state = 1;
        }
        break;
    case 1:
        if (++m.rows >= maxRows) {
            m.rows = static_cast<std::int8_t>(maxRows);
            m.state = 2;
        }
        break;
    case 2:
        // For 208 the width reaches 200 after ten steps; the eleventh gives 220 and is cut to 208.
        m.width += 20.0f;
        if (m.width > maxWidth) {
            m.width = maxWidth;
            m.state = 3;
        }
        break;
    case 3:
        m.alpha += 0.05f;
        if (m.alpha > 1.0f) {
            m.alpha = 1.0f;
            m.state = 4;
        }
        break;
    case 4:
        // Reported on every frame spent in this state, not just the first.
        return busy | kVobiWinOpened;
    case 6:
        // The closing wait is the rest of 80: a delay of 10 leaves 70, passed on the seventy-first
        // frame.
        if (++m.counter > 80 - m.delay) m.state = 7;
        break;
    case 7:
        m.alpha -= 0.08f;
        if (m.alpha < 0.0f) {
            m.alpha = 0.0f;
            m.state = 8;
            // Sent once, when the fade ends, so that no models stand in the shrinking frame.
            return busy | kVobiWinDropModels;
        }
        break;
    case 8:
        m.width -= 20.0f;
        if (m.width < 0.0f) {
            m.width = 0.0f;
            m.state = 9;
        }
        break;
    case 9:
        if (--m.rows <= 0) {
            m.rows = 0;
            m.state = 10;
        }
        break;
    case 10:
        return kVobiWinGone;
    default:
        break;
    }
    return busy;
}

// The zeroed work starts the motion in state 0 with no models. If the work cannot be allocated,
// the new task is deleted and null returned.
Task* VobiSelectWindowCreate(int copy, int x, int y) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, WindowExec, "VobiSelectWindowExecutor");
    if (!task) return nullptr;
    auto* win = static_cast<SelectWindow*>(MemCallocTagged(1, sizeof(SelectWindow), kSource, __LINE__));
    if (!win) {
        TaskDelete(task);
        return nullptr;
    }
    win->motion.delay = 10;
    win->copy = copy;
    win->x = x;
    win->y = y;
    task->work2 = win;
    task->destructor = WindowDestructor;
    task->displayAfterSorted = WindowDisp;
    return task;
}
