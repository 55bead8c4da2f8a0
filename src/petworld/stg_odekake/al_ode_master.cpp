// The outing menu master "AL_OdekakeMenuMaster": its work and accessors, the
// main menu and the farewell screen step by step, and the yes/no window
// task (also asked by the lobby's exit).
#include "src/petworld/stg_odekake/al_ode_master.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stg_odekake/al_ode_widgets.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_warn.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/petworld/text/pet_messages.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage/pause_menu.h"

#include <cstring>

// Drives the outing menu as a loop of sense, step and apply. On each run the master task gathers
// the input and the state of the windows, hands them to the step function of the current screen,
// and Apply carries out the bits it returns; the step functions themselves change only the work.
// Widgets report movement through busy, which the master reads and then clears, and leave when the
// work's leave is set. The yes/no window is a task of its own that shares only its slots with the
// master: the answer is the cursor left behind when open drops to 0.
AL_OdekakeMenuWork* AL_OdekakeMenu;
std::int32_t AL_OdekakeOptions[2];
// The task runs and draws all four slots, but the open, close and cursor functions below work on
// slot 0 only.
AL_OdekakeYesNoSlot AL_OdekakeYesNoSlots[kYesNoSlots];
Task* AL_OdekakeYesNoTask;

namespace {

constexpr const char* kSource = "Vobi/stg_odekake/al_ode_master";
constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kConfirm = 0x4, kCancel = 0x2;
constexpr int kSeCursor = 0x8000, kSeConfirm = 0x100E, kSeLeave = 0x8013, kSeAnswer = 0x1007;

// Every step change goes through here, so the timed steps that count frames start from zero.
void Step(AL_OdekakeMenuWork& w, int step) {
    w.step = step;
    w.frames = 0;
    w.spare = 0;
}

// Up and down between the two choices, without wrapping.
unsigned MoveClamped(std::int32_t& cursor, std::uint32_t menu) {
    if ((menu & kUp) && cursor == 1) {
        cursor = 0;
        return kOdeSeCursor;
    }
    if ((menu & kDown) && cursor == 0) {
        cursor = 1;
        return kOdeSeCursor;
    }
    return 0;
}

// The answer of an asked question: the second choice goes back to the
// choice, the first goes on to `next`.
unsigned Answered(AL_OdekakeMenuWork& w, const OdekakeScreenSense& s, int next, unsigned onYes) {
    // A confirm clears open but leaves the cursor, so once the window is closed the cursor is the
    // answer. Anything but 0 counts as no, closes the warning window and returns to step 2.
    if (s.yesNoOpen) return 0;
    if (s.yesNoCursor != 0) {
        Step(w, 2);
        return kOdeWarnClose;
    }
    Step(w, next);
    return onYes;
}

void Warning(float height) {
    AL_MsgWarnWinOpen(80.0f, 120.0f, 480.0f, height);
    AL_MsgWarnWinAdd(kMsgWinShowItem, nullptr, 0);
}
void Say(int n) {
    AL_MsgWarnWinAdd(0, AL_MsgWarnText(n), 0);
}
void SayAndWait(int n) {
    Say(n);
    AL_MsgWarnWinAdd(kMsgWinWaitSquare, nullptr, 0);
}

OdekakeScreenSense Sense() {
    OdekakeScreenSense s{};
    s.menu = MenuPress[0];
    // Player 1's own pad record: the menu answers also while the game input
    // is switched off (the machine turned it off on the way here).
    s.pressed = PadSource[0] ? PadSource[0]->pressed : 0;
    // Read once before the step, so a step decides on one fixed picture of the frame; what Apply
    // changes is seen on the next run.
    s.creatureHeld = AL_LinkGetPendingRecord() != nullptr;
    s.warningsQueued = AL_MsgWarnWinQueued() > 0;
    s.yesNoOpen = AL_OdekakeYesNoIsOpen() != 0;
    s.yesNoCursor = AL_OdekakeYesNoCursor();
    return s;
}

void OpenYesNo() {
    // Opening sets the cursor to 0, so the second choice must be set afterwards. A hasty confirm
    // then answers no.
    AL_OdekakeYesNoOpen(80.0f, 240.0f, 120.0f);
    AL_OdekakeYesNoSetCursor(1);
}

// Carries out what a step asked.
void Apply(unsigned act, Task* task) {
    // The bits are independent and handled in this fixed order, not in the order the step set
    // them. Where two belong together the order matters: the music is started before its fade-in,
    // and the record is released before the stage changes.
    if (act & kOdeSeCursor) SePlay(kSeCursor, task);
    if (act & kOdeSeConfirm) SePlay(kSeConfirm, task);
    if (act & kOdeSeLeave) SePlay(kSeLeave, task);
    if (act & kOdeMakeMainMenu) {
        // The first option is on only while a creature is held; going back is always possible.
        // Both flags are set before the bars receive their addresses.
        AL_OdekakeOptions[0] = AL_LinkGetPendingRecord() ? 1 : 0;
        AL_OdekakeOptions[1] = 1;
        AL_OdekakeTitleBarCreate(0, 650.0f, 66.0f);
        AL_OdekakeMenuBarCreate(0, 320.0f, 209.0f, 38, &AL_OdekakeOptions[0]);
        AL_OdekakeMenuBarCreate(1, 320.0f, 265.0f, 46, &AL_OdekakeOptions[1]);
    }
    if (act & kOdeWarnRefused) {
        Warning(94.0f);
        SayAndWait(7);
        SayAndWait(AL_LinkGetPendingRecord() ? 9 : 8);
    }
    if (act & kOdeMakeFarewell) {
        AL_OdekakeTitleBarCreate(1, 650.0f, 66.0f);
        AL_OdekakeParamWinCreate(160.0f, 248.0f);
        AL_OdekakeFarewellWinCreate(480.0f, 248.0f);
        BgmSetName("vobi_g_iede.adx");
        BgmPlay();
    }
    if (act & kOdeMusicBack) {
        BgmSetName("vobi_r_e.ADX");
        BgmPlay();
    }
    if (act & kOdeMusicFadeIn) BgmFadeIn(0);
    if (act & kOdeWarnAsk1) {
        Warning(96.0f);
        SayAndWait(40);
        Say(41);
    }
    if (act & kOdeYesNo) OpenYesNo();
    if (act & kOdeWarnClear) AL_MsgWarnClear();
    // Adds to the window opened for the first question, which kOdeWarnClear emptied after the
    // first yes, so no new window is opened here.
    if (act & kOdeWarnAsk2) {
        SayAndWait(42);
        Say(43);
    }
    if (act & kOdeWarnFarewell) {
        for (int n = 44; n <= 47; ++n) SayAndWait(n);
        SayAndWait(48);
    }
    if (act & kOdeWarnClose) AL_MsgWarnWinClose();
    if (act & kOdeRelease) {
        // The record is wiped through the pending pointer, so this has to happen before that
        // pointer is cleared.
        if (VobiRecord* held = AL_LinkGetPendingRecord()) std::memset(held, 0, kVobiRecordBytes);
        if (AL_LinkWork) AL_LinkWork->pending = nullptr;
    }
    if (act & kOdeReturn) AL_ChangeStage(AL_PreviousKind());
    if (act & kOdeNextScreen) AL_OdekakeNextScreen();
}


void DrawQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, float depth) {
    // Texture positions are given in pixels of a 256 by 256 sheet and scaled to 0 to 1, so 128
    // becomes 0.5.
    AL_MenuBillboard(x0, y0, x1, y1, u0 / 256.0f, v0 / 256.0f, u1 / 256.0f, v1 / 256.0f, depth);
}

// The two choices' labels, centred across the window.
void DrawChoiceText(int message, const AL_OdekakeYesNoSlot& s, float y) {
    const char* text = AL_GetMessageText(message);
    if (!text || !*text) return;
    AL_MsgText laid{};
    AL_MsgColorTable[0] = 0xFFFFFFFFu;
    // When the layout fails there is nothing to draw or free. Otherwise the text is centred by its
    // measured width: 40 wide in a window at x 80 and 120 wide, it starts at 80 + (120 - 40) / 2 =
    // 120.
    if (!AL_MsgTextCreateStr(text, TextLanguage == 0, &laid, 999)) return;
    AL_MsgTextDraw(&laid, s.x + (s.width - laid.width) / 2.0f, y, -1.0f);
    AL_MsgTextFree(&laid);
}

} // namespace

// Steps 0 to 2 wait for the fade, ask for the widgets and let them settle; step 3 takes the
// choice. From there 5 shows the refusal and returns to 3, while 4, 6 and 7 let the widgets leave
// and switch to the farewell.
unsigned AL_OdekakeMainStep(AL_OdekakeMenuWork& w, const OdekakeScreenSense& s) {
    unsigned act = 0;
    switch (w.step) {
    case 0:
        if (s.fadeDone) Step(w, 1);
        break;
    case 1:
        act |= kOdeMakeMainMenu;
        Step(w, 2);
        break;
    case 2:
        if (w.busy == 0) Step(w, 3);
        break;
    case 3:
        // With two entries, up and down both wrap, unlike the farewell screen, where MoveClamped
        // stops at the ends.
        if (s.menu & kUp) {
            w.cursor = w.cursor == 0 ? 1 : w.cursor - 1;
            act |= kOdeSeCursor;
        } else if (s.menu & kDown) {
            w.cursor = w.cursor == 1 ? 0 : w.cursor + 1;
            act |= kOdeSeCursor;
        }
        if (s.pressed & kConfirm) {
            if (w.cursor == 1) {
                act |= kOdeReturn | kOdeSeLeave;
            } else if (s.creatureHeld) {
                // Sends the widgets away and fixes the target now; AL_OdekakeNextScreen picks it
                // up in step 7.
                w.leave = 1;
                w.nextScreen = 1;
                act |= kOdeSeConfirm;
                Step(w, 4);
            } else {
                act |= kOdeWarnRefused;
                Step(w, 5);
            }
        }
        // Skipped when a confirm in the same run already left step 3 or asked for the return, so
        // confirm wins over cancel. A cancel on the first entry only moves to the second; there it
        // returns.
        if ((s.pressed & kCancel) && w.step == 3 && !(act & kOdeReturn)) {
            if (w.cursor == 1) {
                act |= kOdeReturn | kOdeSeLeave;
            } else {
                w.cursor = 1;
                act |= kOdeSeCursor;
            }
        }
        break;
    case 4:
        // The old value is compared, so the values 0 to 60 keep waiting and the 62nd run moves on.
        if (w.frames++ > 60) Step(w, 6);
        break;
    case 5:
        if (!s.warningsQueued) {
            act |= kOdeWarnClose;
            Step(w, 3);
        }
        break;
    case 6:
        if (w.busy == 0) Step(w, 7);
        break;
    case 7:
        act |= kOdeNextScreen;
        break;
    default:
        break;
    }
    return act;
}

// Step 2 takes the choice, 3 to 5 ask the first question, 6 to 8 the second, and 9 and 10 say
// goodbye. Steps 14 to 16 are the way back to the main menu. A no to either question returns to
// step 2.
unsigned AL_OdekakeFarewellStep(AL_OdekakeMenuWork& w, const OdekakeScreenSense& s) {
    unsigned act = 0;
    switch (w.step) {
    case 0:
        act |= kOdeMakeFarewell;
        Step(w, 1);
        [[fallthrough]];
    case 1:
        if (w.busy == 0) Step(w, 2);
        break;
    case 2:
        act |= MoveClamped(w.cursor, s.menu);
        if ((s.pressed & kConfirm) && w.cursor == 0) {
            act |= kOdeSeConfirm;
            // Only confirm on the first choice goes on to the questions. Confirm on the second
            // choice or a cancel leaves, and the fade-in is added only for a cancel without
            // confirm.
            Step(w, 3);
        } else if ((s.pressed & kConfirm) || (s.pressed & kCancel)) {
            w.leave = 1;
            act |= kOdeMusicBack | kOdeSeLeave;
            if (!(s.pressed & kConfirm)) act |= kOdeMusicFadeIn;
            Step(w, 14);
        }
        break;
    case 3:
        act |= kOdeWarnAsk1;
        Step(w, 4);
        break;
    case 4:
    case 7:
        if (!s.warningsQueued) {
            act |= kOdeYesNo;
            // Shared by both questions: 4 goes to 5 and 7 goes to 8, where the answer is awaited.
            Step(w, w.step + 1);
        }
        break;
    case 5:
        act |= Answered(w, s, 6, kOdeWarnClear);
        break;
    case 6:
        act |= kOdeWarnAsk2;
        Step(w, 7);
        break;
    case 8:
        act |= Answered(w, s, 9, 0);
        break;
    case 9:
        act |= kOdeWarnFarewell;
        Step(w, 10);
        break;
    case 10:
        if (!s.warningsQueued) {
            act |= kOdeWarnClose | kOdeReturn;
            if (s.creatureHeld) act |= kOdeRelease;
            // No case handles 18, so the return and the release are asked for once and the screen
            // then rests.
            Step(w, 18);
        }
        break;
    case 14:
        if (w.frames++ > 30) Step(w, 15);
        break;
    case 15:
        if (w.busy == 0) Step(w, 16);
        break;
    case 16:
        w.nextScreen = 0;
        act |= kOdeNextScreen;
        break;
    default:
        break;
    }
    return act;
}

void AL_OdekakeMenuMasterCreate() {
    if (AL_OdekakeMenu) return;
    AL_OdekakeMenu =
        static_cast<AL_OdekakeMenuWork*>(MemCallocTagged(1, sizeof(AL_OdekakeMenuWork), kSource, __LINE__));
    // The work is zeroed, which starts the menu at screen 0, step 0. If the task cannot be made,
    // the work is freed and the pointer cleared, so a later call can try again.
    if (!AL_OdekakeMenu) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_OdekakeMenuMaster, "AL_OdekakeMenuMaster");
    if (!task) {
        MemFreeTagged(AL_OdekakeMenu, kSource, __LINE__);
        AL_OdekakeMenu = nullptr;
        return;
    }
    task->display = NullTaskFunc;
    task->destructor = AL_OdekakeMenuMasterDestroy;
    AL_OdekakeMenu->task = task;
    AL_OdekakeBGCreate();
    AL_LinkResetPorts();
}

// Both calls return early when their task or work exists, so calling this again makes nothing
// twice.
void AL_CreateOdekakeMenuMaster(void*) {
    AL_OdekakeYesNoCreate();
    AL_OdekakeMenuMasterCreate();
}

void AL_OdekakeMenuMaster(Task* task) {
    AL_OdekakeMenuWork* w = AL_OdekakeMenu;
    if (!w) return;
    OdekakeScreenSense s = Sense();
    if (w->screen == 0) {
        // The fade is polled only while step 0 waits for it; in other steps fadeDone stays false.
        if (w->step == 0) s.fadeDone = ScreenFadeToColor(0, 255, 255, 255) != 0;
        const unsigned act = AL_OdekakeMainStep(*w, s);
        Apply(act, task);
        if (act & kOdeWarnClose) StageMenuSwitch = 0;
    } else {
        Apply(AL_OdekakeFarewellStep(*w, s), task);
        StageMenuSwitch = 0;
    }
    // Cleared after the step has read it, so a widget still moving must set it again before the
    // next run. The global is tested again because the work may have been freed since w was read.
    if (AL_OdekakeMenu) AL_OdekakeMenu->busy = 0;
}

void AL_OdekakeMenuMasterDestroy(Task*) {
    if (AL_OdekakeMenu) MemFreeTagged(AL_OdekakeMenu, kSource, __LINE__);
    AL_OdekakeMenu = nullptr;
    AL_LinkClearResetFlag();
}

void AL_OdekakeNextScreen() {
    AL_OdekakeMenuWork* w = AL_OdekakeMenu;
    if (!w) return;
    w->previousScreen = w->screen;
    w->screen = w->nextScreen;
    // leave must drop back to 0 here, or the new screen's widgets would leave at once. nextScreen
    // keeps its value.
    w->step = w->frames = w->spare = w->busy = w->scratch = w->cursor = w->leave = 0;
}

int AL_OdekakeGetStep() {
    return AL_OdekakeMenu ? AL_OdekakeMenu->step : -1;
}
void AL_OdekakeSetStep(int step) {
    if (AL_OdekakeMenu) Step(*AL_OdekakeMenu, step);
}
void AL_OdekakeLeave() {
    if (AL_OdekakeMenu) AL_OdekakeMenu->leave = 1;
}
int AL_OdekakeGetBusy() {
    return AL_OdekakeMenu ? AL_OdekakeMenu->busy : -1;
}

// --- The yes/no window ---

Task* AL_OdekakeYesNoCreate() {
    if (AL_OdekakeYesNoTask) return AL_OdekakeYesNoTask;
    // Old slots are wiped only when a new task is made; the destructor clears the task pointer,
    // which allows that.
    std::memset(AL_OdekakeYesNoSlots, 0, sizeof AL_OdekakeYesNoSlots);
    AL_OdekakeYesNoTask = TaskCreateWithWork(0, 2, AL_OdekakeYesNoExec, "FExec");
    if (AL_OdekakeYesNoTask) AL_OdekakeYesNoTask->destructor = [](Task*) { AL_OdekakeYesNoTask = nullptr; };
    return AL_OdekakeYesNoTask;
}

void AL_OdekakeYesNoExec(Task* task) {
    if (task->display != AL_OdekakeYesNoDisp) task->display = AL_OdekakeYesNoDisp;
    for (AL_OdekakeYesNoSlot& s : AL_OdekakeYesNoSlots) {
        if (!s.open || !s.active) continue;
        const std::uint32_t menu = MenuPress[0];
        if ((menu & kUp) && s.cursor == 1) {
            s.cursor = 0;
            SePlay(kSeCursor, task);
        } else if ((menu & kDown) && s.cursor == 0) {
            s.cursor = 1;
            SePlay(kSeCursor, task);
        }
        if (menu & kConfirm) {
            // The cursor was moved first, so up and confirm in one frame answer with the first
            // choice.
            s.open = 0;
            SePlay(kSeAnswer, task);
        }
    }
}

void AL_OdekakeYesNoDisp(Task*) {
    for (const AL_OdekakeYesNoSlot& s : AL_OdekakeYesNoSlots) {
        if (!s.open || !s.shown) continue;
        AL_MsgWarnFrameDraw(s.x, s.y, s.width, kYesNoHeight, 0.98f);
        for (int box = 0; box < 2; ++box) {
            // Two boxes 32 high with gaps of 16 fill the height: 16 + 32 + 16 + 32 + 16 = 112. In
            // a window at y 240 they start at 256 and 304.
            const float top = s.y + 16.0f + 48.0f * box, bottom = top + 32.0f;
            const bool chosen = s.cursor == box;
            // Each box has two looks 64 rows apart on the sheet: the first starts at 1 when chosen
            // and 65 when not, the second at 129 and 193.
            const float v0 = 128.0f * box + (chosen ? 1.0f : 65.0f), v1 = v0 + 62.0f;
            // Two end pieces 16 wide keep their size and the middle one stretches. At x 80 and
            // width 120 they cover 96 to 112, 112 to 168 and 168 to 184.
            DrawQuad(s.x + 16.0f, top, s.x + 32.0f, bottom, 1.0f, v0, 31.0f, v1, 0.99f);
            DrawQuad(s.x + 32.0f, top, s.x + s.width - 32.0f, bottom, 33.0f, v0, 47.0f, v1, 0.99f);
            DrawQuad(s.x + s.width - 32.0f, top, s.x + s.width - 16.0f, bottom, 49.0f, v0, 79.0f, v1, 0.99f);
        }
        DrawChoiceText(1, s, s.y + 20.0f);
        DrawChoiceText(2, s, s.y + 68.0f);
    }
}

void AL_OdekakeYesNoOpen(float x, float y, float width) {
    // Must come before the slot is filled, since making the task wipes all slots.
    AL_OdekakeYesNoCreate();
    AL_OdekakeYesNoSlot& s = AL_OdekakeYesNoSlots[0];
    s.open = s.shown = s.active = 1;
    s.cursor = 0;
    s.x = x;
    s.y = y;
    s.width = width;
}
void AL_OdekakeYesNoSetCursor(int cursor) {
    AL_OdekakeYesNoSlots[0].cursor = static_cast<std::int8_t>(cursor);
}
int AL_OdekakeYesNoIsOpen() {
    return AL_OdekakeYesNoSlots[0].open;
}
int AL_OdekakeYesNoCursor() {
    return AL_OdekakeYesNoSlots[0].cursor;
}
void AL_OdekakeYesNoClose() {
    // The cursor stays as it was, so a caller waiting in Answered would take its position as the
    // answer.
    AL_OdekakeYesNoSlots[0].open = 0;
}
