// The action window: the action text tables, the Y switch through the
// player's context actions, which text shows when, and the reveal of the
// text from the right.
#include "src/hud/action_window.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/text/Text.h"
#include "src/text/ef_message.h"

// Two kinds of window task share one panel builder, one drawing routine and the same reveal
// timing. For a player window, ActionWindowExec moves currentAction in the player's work, and
// ActionWindowDisplay turns the action into a text kind, builds the panel when needed and counts
// the reveal. A kart window counts in KartWindowExec, and its display only draws. Both keep their
// state in the task's work2 record, which must be set before the task runs, and their destructors
// free the panel held there.
int (*PetActionWindowHook)(int player);

namespace {

// Maps an action to the number of its string in the loaded text file. The search stops at action
// -1, so each table must end with kEnd.
struct ActionText {
    std::int32_t action, kind;
};
constexpr ActionText kEnd = {-1, -1};
constexpr ActionText kCommon[] = {{19, 5}, {22, 6}, {23, 7}, {26, 8}, {33, 9}, {44, 10}, {20, 12}, {24, 13},
                                  {42, 14}, {41, 5}, {50, 15}, {45, 16}, {46, 16}, {48, 15}, {49, 17}, {43, 11}, kEnd};
// From here on the tables serve actions above 58, where one number can name different texts:
// action 85 gives 21 here, 47 in kKind1 and 31 in kKind4.
constexpr ActionText kKind0[] = {{60, 18}, {59, 19}, {71, 42}, {74, 40}, {84, 20}, {85, 21}, {86, 22}, {78, 34}, {83, 43}, kEnd};
constexpr ActionText kKind8[] = {{60, 18}, {59, 19}, {71, 42}, {84, 20}, {85, 53}, {86, 54}, {78, 34}, {83, 43}, kEnd};
constexpr ActionText kKind1[] = {{60, 18}, {59, 19}, {71, 42}, {84, 20}, {85, 47}, {86, 23}, {78, 34}, kEnd};
constexpr ActionText kKind4[] = {{78, 24}, {71, 25}, {77, 26}, {61, 27}, {64, 27}, {65, 27},
                                 {68, 27}, {82, 28}, {83, 29}, {84, 30}, {85, 31}, kEnd};
constexpr ActionText kKind15[] = {{78, 24}, {71, 25}, {77, 67}, {61, 27}, {64, 27}, {65, 27},
                                  {68, 27}, {83, 55}, {84, 56}, {85, 57}, kEnd};
constexpr ActionText kKind5[] = {{78, 48}, {71, 49}, {77, 50}, {61, 27}, {64, 27}, {65, 27}, {68, 27},
                                 {82, 71}, {83, 45}, {84, 46}, {85, 44}, {86, 38}, {87, 39}, kEnd};
constexpr ActionText kKind16[] = {{78, 48}, {71, 25}, {77, 68}, {61, 27}, {64, 27}, {65, 27},
                                  {68, 27}, {83, 58}, {84, 59}, {85, 60}, kEnd};
constexpr ActionText kKind7[] = {{66, 32}, {61, 25}, {63, 35}, {64, 36}, {65, 37}, kEnd};
constexpr ActionText kKind14[] = {{66, 32}, {62, 69}, {63, 64}, {64, 65}, {65, 66}, kEnd};
constexpr ActionText kKind6[] = {{66, 32}, {62, 33}, {63, 35}, {64, 36}, {65, 37}, kEnd};
constexpr ActionText kKind13[] = {{66, 32}, {62, 52}, {63, 61}, {64, 62}, {65, 63}, kEnd};
constexpr ActionText kKind2[] = {{60, 41}, kEnd};

// A physics kind with no case yields null, which ActionTextKind treats as an empty table.
const ActionText* KindTable(int kind) {
    switch (kind) {
    case 0: return kKind0;
    case 8: return kKind8;
    case 1: case 12: return kKind1;
    case 4: return kKind4;
    case 15: return kKind15;
    case 5: return kKind5;
    case 16: return kKind16;
    case 7: return kKind7;
    case 14: return kKind14;
    case 6: return kKind6;
    case 13: return kKind13;
    case 2: case 3: return kKind2;
    default: return nullptr;
    }
}

constexpr std::uint32_t kSwitchButton = kPadY;
constexpr std::uint32_t kHoldButtons = kPadX | kPadB;
// The reveal starts once the counter passes this, on count 41, and adds kRevealStep units a step.
// A panel 101 wide scales to 70.7, cut to 70, and is fully out after nine steps: 8, 16 and so on
// to 64, then 70.
constexpr int kRevealAfter = 40;
constexpr int kRevealStep = 8;
constexpr float kTextScale = 0.7f;

constexpr std::uint32_t kTextFace = 0xFF000000u;
constexpr std::uint32_t kTextShade = 0x00404000u;

bool InList(const PlayerWork& w, int action) {
    for (int i = 0; i < w.contextActionCount && i < 8; ++i) {
        if (w.contextActions[i] == action) return true;
    }
    return false;
}

// Other stages pass without asking the hook. While the gate is shut, ActionSwitchStep leaves
// currentAction untouched instead of clearing it.
bool PetGate(int player) {
    if (StageNumber != 90) return true;
    const int r = PetActionWindowHook ? PetActionWindowHook(player) : 0;
    return r >= 1 && r <= 3;
}

} // namespace

// The sizes returned are the panel's own, before kTextScale, so callers scale them when they work
// out the reveal and the height.
EfMsgText* ActionTextPanel(const char* text, std::uint16_t* width, std::uint16_t* height) {
    EfMsgText* panel = EfMsgPanelCreate(text, TextLanguage, -1, -1);
    *width = panel ? panel->width : 0;
    *height = panel ? panel->height : 0;
    if (!panel) return nullptr;
    panel->scaleX = panel->scaleY = kTextScale;
    panel->colour = kTextFace;
    panel->shadowColour = kTextShade;
    return panel;
}

void ActionTextDraw(const EfMsgText* text, float x, float y, float revealed, float height) {
    EfMsgTextQuadDraw(text, x + 2, y + 2, revealed, height, 0.908f, kTextShade);
    EfMsgTextQuadDraw(text, x, y, revealed, height, 0.908f, kTextFace);
}

int ActionTextKind(int action, int physicsKind) {
    const ActionText* table = action <= 58 ? kCommon : KindTable(physicsKind);
    for (const ActionText* row = table; row && row->action != -1; ++row) {
        if (row->action == action) return row->kind;
    }
    return -1;
}

void ActionSwitchStep(int player, ActionWindowWork* work) {
    if (!PetGate(player)) return;
    PlayerWork* w = PlayerWorks[player];
    if (!w) return;
    if (w->contextActionCount == 0 || !PlayerEntities[player]) {
        w->currentAction = 0;
        return;
    }
    // Y counts only when newly pressed with neither X nor B held. Action 3 is left without a
    // press, on the next step that finds actions in the list.
    const bool pressed = (GamePads[player].pressed & kSwitchButton) && !(GamePads[player].held & kHoldButtons);
    if (!pressed && w->currentAction != 3) return;
    const int count = w->contextActionCount < 8 ? w->contextActionCount : 8;
    // An action missing from the list leads to its first entry, and the last entry wraps round to
    // it. With 60, 71, 84 in the list, 71 goes to 84, 84 to 60, and 0 to 60.
    int next = 0;
    for (int i = 0; i < count; ++i) {
        if (w->contextActions[i] == w->currentAction) {
            next = i + 1 < count ? i + 1 : 0;
            break;
        }
    }
    w->currentAction = w->contextActions[next];
    // The automatic step away from action 3 does not set this, so its new text waits the full
    // count.
    if (pressed && work) work->reshow = 1;
}

int ActionWindowShownKind(int player) {
    // Another player's half of a split screen: this window is drawn (and
    // counted) only in its own player's view.
    if (CameraCount > 1 && CameraViewIndex != player) return kActionWindowHidden;
    if (!HudVisible || CardStatus != 0 || !PetGate(player)) return kActionWindowHidden;
    PlayerWork* w = PlayerWorks[player];
    if (!w || w->contextActionCount == 0 || !PlayerEntities[player]) return kActionWindowHidden;
    int action = w->currentAction;
    const int id = w->characterId;
    // With a current action outside the list, the window shows the first entry without storing it
    // as current.
    if (!InList(*w, action)) {
        const int first = w->contextActions[0];
        // For these characters such a first entry stays hidden until it is really current.
        // Character 4 with current action 0 and 71 first shows nothing; a Y press makes 71
        // current, and its text can then show.
        if ((id == 4 || id == 5) && (first == 71 || (StageNumber == 90 && first == 77))) return kActionWindowHidden;
        if ((id == 2 || id == 3) && first == 60) return kActionWindowHidden;
        action = first;
    }
    // Tested after the fallback above, so the two exceptions apply to the action about to be
    // shown, even if it is not the current one.
    const bool holding = (GamePads[player].held & kHoldButtons) != 0;
    if (holding && !((id == 0 || id == 1) && action == 60) && !((id == 6 || id == 7) && action == 66))
        return kActionWindowHidden;
    return ActionTextKind(action, w->physicsKind);
}

// The kart stages (70 to 79) have no player window: the kart race runs no
// players of its own and shows its kart windows (cartAWindowExec) instead, each
// at its kart record's y.
float ActionWindowTop() {
    float top = TwoPlayerMode ? 47.0f : 55.0f;
    const int s = StageNumber;
    const bool lower = s == 19 || s == 20 || s == 29 || s == 33 || s == 42 || (s >= 60 && s <= 68) ||
                       MissionNumber == 3 ||
                       (MissionNumber == 0 && (s == 4 || s == 8 || (s == 3 && !TwoPlayerMode)));
    // For example, stage 19 gives 79 with two players, and stage 3 with mission 0 gives 87 with
    // one player but 47 with two.
    if (lower) top += 32.0f;
    return top;
}

void ActionWindowExec(Task* task) {
    auto* work = static_cast<ActionWindowWork*>(task->work2);
    ActionSwitchStep(work->player, work);
}

void ActionWindowDisplay(Task* task) {
    auto* work = static_cast<ActionWindowWork*>(task->work2);
    const int kind = ActionWindowShownKind(work->player);
    // Hidden for the frame: the text, its counter and its reveal stay as they
    // are, so it comes back as it was (after X or B is let go, say).
    if (kind == kActionWindowHidden) return;
    // Only the timing is reset. The panel and kindShown stay, so if the same kind returns its text
    // is reused, after a new wait.
    if (kind < 0) {
        work->counter = 0;
        work->revealed = 0;
        return;
    }
    // A new kind drops the old panel and ends this call; the next call that still finds this kind
    // builds the new one.
    if (kind != work->kindShown) {
        EfMsgPanelFree(work->text);
        work->text = nullptr;
        work->kindShown = kind;
        work->counter = 0;
        work->revealed = 0;
        return;
    }
    if (!work->text) {
        const char* string = TextLoaded ? TextFileString(TextLoaded, TextSize, kind) : nullptr;
        work->text = ActionTextPanel(string ? string : "", &work->textWidth, &work->textHeight);
        // The flag is used up only when a panel is built. Starting at 40, the increment below
        // gives 41, so the reveal begins in this same call.
        if (work->reshow) {
            work->counter = kRevealAfter;
            work->reshow = 0;
        }
    }
    ++work->counter;
    if (work->counter > kRevealAfter) {
        const int full = static_cast<int>(work->textWidth * kTextScale);
        // The reveal advances even when the test below stops the drawing.
        work->revealed = static_cast<std::int16_t>(work->revealed + kRevealStep > full ? full : work->revealed + kRevealStep);
        // Nothing is drawn in demo play or while the stage's pause display
        // runs (the stage machine's pause state).
        if (work->text && DemoMode == 0 && StageState != kStagePause) {
            // The right edge is 634, or 314 for player 0 with two players. It stays fixed while
            // the left edge moves out: with 8 revealed in one-player play, the text starts at 626.
            const float right = (TwoPlayerMode && work->player == 1 ? 640.0f : TwoPlayerMode ? 320.0f : 640.0f) - 6.0f;
            const float h = work->textHeight * kTextScale;
            ActionTextDraw(work->text, right - work->revealed, ActionWindowTop(), work->revealed, h);
        }
    }
}

void ActionWindowDestroy(Task* task) {
    auto* work = static_cast<ActionWindowWork*>(task->work2);
    if (!work) return;
    EfMsgPanelFree(work->text);
    work->text = nullptr;
}

ActionWindowWork* PlayerWindowCreate(int player) {
    if (player < 0 || player > 1 || !PlayerTasks[player]) return nullptr;
    const int s = StageNumber;
    if (player == 1 && (s == 19 || s == 20 || s == 29 || s == 33 || s == 42)) return nullptr;
    Task* task = TaskCreateChild(0, ActionWindowExec, PlayerTasks[player]);
    if (!task) return nullptr;
    // The zeroed record matters: text, counter, revealed and reshow are not set here.
    auto* work = static_cast<ActionWindowWork*>(MemCallocTagged(1, sizeof(ActionWindowWork), "a_window", __LINE__));
    if (!work) {
        TaskDelete(task);
        return nullptr;
    }
    work->player = static_cast<std::uint8_t>(player);
    // No kind from the tables equals -1, so the first text always counts as a change in
    // ActionWindowDisplay.
    work->kindShown = -1;
    task->work2 = work;
    task->display = ActionWindowDisplay;
    task->destructor = ActionWindowDestroy;
    return work;
}

// --- The kart window ---

namespace {

// Marks a finished reveal: KartWindowExec stops counting here, and the value is still above
// kRevealAfter, so the text keeps being drawn. Counts 41 to 100 allow 60 steps of 8, so at most
// 480 units are revealed.
constexpr int kKartHoldCounter = 100;

void KartWindowDestroy(Task* task) {
    auto* work = static_cast<KartWindowWork*>(task->work2);
    if (!work) return;
    EfMsgPanelFree(work->window.text);
    work->window.text = nullptr;
}

} // namespace

void KartWindowExec(Task* task) {
    auto* work = static_cast<KartWindowWork*>(task->work2);
    ActionWindowWork& w = work->window;
    // The text kind is read on the first run, not at creation, and later changes to it in the
    // record have no effect.
    if (!work->started) {
        work->started = 1;
        w.counter = 0;
        work->x = 580.0f;
        const char* string = TextLoaded ? TextFileString(TextLoaded, TextSize, work->kart->textKind) : nullptr;
        w.text = ActionTextPanel(string ? string : "", &w.textWidth, &w.textHeight);
    }
    // Zeroing the counter also stops KartWindowDisplay, which does not read this flag itself.
    // Showing the window again repeats the wait and the reveal.
    if (!work->kart->shown) {
        w.counter = 0;
        w.revealed = 0;
        return;
    }
    if (w.counter >= kKartHoldCounter) return;
    ++w.counter;
    if (w.counter > kRevealAfter) {
        const int full = static_cast<int>(w.textWidth * kTextScale);
        w.revealed = static_cast<std::int16_t>(w.revealed + kRevealStep > full ? full : w.revealed + kRevealStep);
        if (w.revealed >= full) w.counter = kKartHoldCounter;
    }
}

void KartWindowDisplay(Task* task) {
    const auto* work = static_cast<const KartWindowWork*>(task->work2);
    const ActionWindowWork& w = work->window;
    if (w.counter <= kRevealAfter || !w.text || DemoMode != 0) return;
    // The kart window's text ends at its own x (580), revealed leftwards.
    const float right = work->x;
    ActionTextDraw(w.text, right - w.revealed, work->kart->y, w.revealed, w.textHeight * kTextScale);
}

Task* cartAWindowExec(KartWindowRecord* kart, int type) {
    if (!kart) return nullptr;
    // Written before the task is made, so the record's y changes even when creation fails.
    kart->y = type == 1 ? 200.0f : 400.0f;
    Task* task = TaskCreate(2, KartWindowExec, "cartAWindowExec");
    if (!task) return nullptr;
    auto* work = static_cast<KartWindowWork*>(MemCallocTagged(1, sizeof(KartWindowWork), "a_window", __LINE__));
    if (!work) {
        TaskDelete(task);
        return nullptr;
    }
    // The record is kept by pointer and read on later steps and draws, so it must outlive the
    // task.
    work->kart = kart;
    work->window.kindShown = -1;
    task->work2 = work;
    task->display = KartWindowDisplay;
    task->destructor = KartWindowDestroy;
    return task;
}
