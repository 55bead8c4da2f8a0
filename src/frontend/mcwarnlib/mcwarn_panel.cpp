// The warning panel tasks. A timed panel fades in over 60 frames, holds until
// a button after three seconds (or twenty seconds pass), and fades out; then
// it deletes itself, which is what the warning module waits for.
#include "src/frontend/mcwarnlib/mcwarn_panel.h"

#include "port/app_shell.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/mcwarnlib/mcwarn_text.h"
#include "src/save/card.h"
#include "src/text/ef_message.h"

#include <algorithm>

namespace {

// Runs the warning panels as tasks whose entity action is the current step and whose work holds
// the panel and three alphas. The creators fetch the text first, then make a task that shares one
// destructor and one drawing path. Each run of the exec function only moves the alphas and the
// step; the display function writes those alphas into the panel just before drawing it. Timed
// panels keep the text they were created with, while the live panel builds its own on its first
// run and again when the warning kind changes. Deleting the task is what frees the panel and
// releases the watcher.
constexpr int kTextMax = 512;
constexpr int kFadeInFrames = 60;
constexpr int kAlphaStep = 4;
constexpr int kHoldFrames = 1200;
constexpr int kHoldUntouchable = 180;
constexpr std::uint32_t kCloseButtons = 0x306FE;
constexpr std::uint32_t kLiveCloseButtons = 0x0E;

enum PanelStep : std::uint8_t { kFadeIn = 0, kHold = 1, kFadeOut = 2 };
enum LiveStep : std::uint8_t { kLiveBuild = 0, kLiveIn = 1, kLiveShow = 2, kLiveOut = 3 };

// Packs each alpha into the top byte over a fixed colour: text alpha 224 (0xE0) gives 0xE0B8C0C0.
// The alphas must stay within 0 to 255, which the clamps in Raise and Lower keep.
void Colour(EfMsgText* panel, const McWarnPanelWork& w) {
    if (!panel) return;
    panel->colour = static_cast<std::uint32_t>(w.textAlpha) << 24 | kPanelTextRgb;
    panel->shadowColour = static_cast<std::uint32_t>(w.frameAlpha) << 24 | kPanelFrameRgb;
    panel->boxColour = static_cast<std::uint32_t>(w.backAlpha) << 24 | kPanelBackRgb;
}

// From zero, the back reaches 160 after 40 calls and the text 224 after 56; the frame stands at
// 240 when the 60 fade-in frames end.
void Raise(McWarnPanelWork& w) {
    w.textAlpha = std::min(w.textAlpha + kAlphaStep, kPanelTextAlpha);
    w.frameAlpha = std::min(w.frameAlpha + kAlphaStep, kPanelFrameAlpha);
    w.backAlpha = std::min(w.backAlpha + kAlphaStep, kPanelBackAlpha);
}

void Lower(McWarnPanelWork& w) {
    w.textAlpha = std::max(w.textAlpha - kAlphaStep, 0);
    w.frameAlpha = std::max(w.frameAlpha - kAlphaStep, 0);
    w.backAlpha = std::max(w.backAlpha - kAlphaStep, 0);
}

void SetAlphas(McWarnPanelWork& w, bool full) {
    w.textAlpha = full ? kPanelTextAlpha : 0;
    w.frameAlpha = full ? kPanelFrameAlpha : 0;
    w.backAlpha = full ? kPanelBackAlpha : 0;
}

void PanelDestroy(Task* task) {
    // Clears the watch only if it points at this task, so the end of another panel does not
    // release the module early. It comes before the work check so that it happens even without
    // work.
    if (McWarnWatchedPanel == task) McWarnWatchedPanel = nullptr;
    McWarnPanelWork* w = McWarnPanelWorkOf(task);
    if (!w) return;
    McWarnPanelFree(w->panel);
    w->panel = nullptr;
}

void PanelDisplay(Task* task) {
    McWarnPanelWork* w = McWarnPanelWorkOf(task);
    // A panel that could not be built draws nothing, yet its task still runs through its steps and
    // ends, so a waiting module is not held up.
    if (!w || !w->panel) return;
    Colour(w->panel, *w);
    EfMsgTextBoxDraw(w->panel);
}

void LiveDisplay(Task* task) {
    if (task->entity->action == kLiveBuild) return;
    PanelDisplay(task);
}

void TimedExec(Task* task) {
    EntityData* e = task->entity;
    McWarnPanelWork& w = *McWarnPanelWorkOf(task);
    switch (e->action) {
    case kFadeIn:
        Raise(w);
        if (++e->counter >= kFadeInFrames) {
            // The hold counts from zero again, so its limits do not include the 60 fade-in frames.
            e->counter = 0;
            e->action = kHold;
        }
        break;
    case kHold: {
        ++e->counter;
        const std::uint32_t pressed = GamePads[0].pressed | GamePads[1].pressed;
        // Buttons on either of the first two pads count from hold frame 181 on; at frame 1200 the
        // panel closes without one.
        if (e->counter >= kHoldFrames || (e->counter > kHoldUntouchable && (pressed & kCloseButtons)))
            e->action = kFadeOut;
        break;
    }
    default:
        Lower(w);
        // The text alpha alone decides the end: from 224 it falls to 0 in 56 frames.
        if (w.textAlpha < 1) TaskDelete(task);
        break;
    }
}

Task* PanelTaskCreate(TaskFunc exec, TaskFunc display, const char* name) {
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork4, 1, exec, name);
    if (!task) return nullptr;
    task->display = display;
    task->destructor = PanelDestroy;
    return task;
}

// The slot a failed card operation left; -1 counts as slot 0, and the word
// is used once.
int TakePendingSlot() {
    const int slot = CardPendingSlot < 0 ? 0 : CardPendingSlot;
    CardPendingSlot = -1;
    return slot;
}

// With fullAlphas the panel appears at full strength at once, and the fade-in step merely passes
// its 60 frames because Raise is already at its limits.
Task* TimedPanel(const char* name, const char* text, bool fullAlphas) {
    ManTxtStart();
    Task* task = PanelTaskCreate(TimedExec, PanelDisplay, name);
    if (!task) return nullptr;
    McWarnPanelWork& w = *McWarnPanelWorkOf(task);
    SetAlphas(w, fullAlphas);
    w.panel = McWarnPanelBuild(text, w.textAlpha, w.frameAlpha, w.backAlpha);
    return task;
}

void LiveExec(Task* task) {
    EntityData* e = task->entity;
    McWarnPanelWork& w = *McWarnPanelWorkOf(task);
    switch (e->action) {
    case kLiveBuild: {
        const int kind = CardWarningKind;
        // Remembers the kind this panel was built for; the show step compares it with the current
        // kind to notice a change.
        e->command = static_cast<std::uint8_t>(kind);
        char text[kTextMax];
        if (kind == 2 || kind == 5) WarningTextWithLetter(text, sizeof text, kind, CardCurrentSlot);
        else if (kind == 6) WarningTextWithNumber(text, sizeof text, kind, 3);
        else WarningTextPlain(text, sizeof text, kind);
        SetAlphas(w, false);
        // Must come before the pointer is overwritten, or a panel still held here would be lost.
        McWarnPanelFree(w.panel);
        w.panel = McWarnPanelBuild(text, 0, 0, 0);
        // The fade-in step leaves its count standing, so a rebuilt panel needs this reset to get
        // its full 60 frames.
        e->counter = 0;
        e->action = kLiveIn;
        if (kind != 2 && kind != 5 && kind != 6 && kind != 7) TaskSetDeleted(task);
        break;
    }
    case kLiveIn:
        Raise(w);
        if (++e->counter >= kFadeInFrames) e->action = kLiveShow;
        break;
    case kLiveShow:
        // Kind 0 withdraws the warning, and is tested before the pad so that it works with no pad
        // in the first port.
        if (CardWarningKind == 0) {
            e->action = kLiveOut;
            break;
        }
        // Without a pad in the first port, neither a button nor a change to another nonzero kind
        // has an effect; the panel stays as it is.
        if (PadPresent[0]) {
            // Kinds 0 and 4 cannot be closed by button. The button is tested before the kind
            // change, so if both fall in one frame the panel closes instead of being rebuilt.
            if (e->command != 0 && e->command != 4 && (GamePads[0].pressed & kLiveCloseButtons)) {
                e->action = kLiveOut;
            } else if (CardWarningKind != e->command) {
                McWarnPanelFree(w.panel);
                w.panel = nullptr;
                // If kind 2 is shown and the current kind becomes 5, the next run builds the text
                // of kind 5 and fades it in from zero.
                e->action = kLiveBuild;
            }
        }
        break;
    default:
        Lower(w);
        if (w.textAlpha < 1) TaskDelete(task);
        break;
    }
}

} // namespace

Task* McWarnWatchedPanel;

McWarnPanelWork* McWarnPanelWorkOf(Task* task) { return static_cast<McWarnPanelWork*>(task->work4); }

EfMsgText* McWarnPanelBuild(const char* text, int textAlpha, int frameAlpha, int backAlpha) {
    EfMsgText* panel = EfMsgPanelCreate(text, TextLanguage, -1, -1);
    if (!panel) return nullptr;
    // A panel without a texture is given back at once, so callers get either a complete panel or
    // null.
    if (!panel->texture) {
        McWarnPanelFree(panel);
        return nullptr;
    }
    // Centres on a 640 by 480 screen: a width of 200 gives x = 220. The panel must not exceed that
    // size, since x and y are stored unsigned.
    panel->x = static_cast<std::uint16_t>(320 - panel->width / 2);
    panel->y = static_cast<std::uint16_t>(240 - panel->height / 2);
    Colour(panel, {panel, textAlpha, frameAlpha, backAlpha});
    return panel;
}

void McWarnPanelFree(EfMsgText* panel) { EfMsgPanelFree(panel); }

// ManTxtStart must run before the text is fetched, or the lookup yields the load-error text. This
// panel names slot A whatever slot is pending, and is the one timed panel that fades in from zero.
Task* DisplayMCWarnNoCardExecutor() {
    ManTxtStart();
    char text[kTextMax];
    WarningTextWithLetter(text, sizeof text, 2, 0);
    return TimedPanel("DisplayMCWarnNoCardExecutor", text, false);
}

Task* DisplayMCWarnNoCapacityExecutor() {
    ManTxtStart();
    char text[kTextMax];
    const int kind = CardWarningKind;
    // Kind 3 takes a number and leaves the pending slot untouched; the other kinds use it up for
    // their letter.
    if (kind == 3) WarningTextWithNumber(text, sizeof text, 3, 3);
    else WarningTextWithLetter(text, sizeof text, kind, TakePendingSlot());
    return TimedPanel("DisplayMCWarnNoCapacityExecutor", text, true);
}

Task* DisplayMCWarnNoFileNumCapacityExecutor() {
    ManTxtStart();
    char text[kTextMax];
    WarningTextWithLetter(text, sizeof text, 14, TakePendingSlot());
    return TimedPanel("DisplayMCWarnNoFileNumCapacityExecutor", text, true);
}

Task* DisplayMCWarnWrongSectorSizeExecutor() {
    ManTxtStart();
    char text[kTextMax];
    WarningTextWithLetter(text, sizeof text, 18, TakePendingSlot());
    return TimedPanel("DisplayMCWarnWrongSectorSizeExecutor", text, true);
}

// No text is fetched here: the first run of LiveExec reads the kind, which relies on a new
// entity's action being 0, the build step.
Task* DisplayMCWarnMultiExecutor() {
    ManTxtStart();
    return PanelTaskCreate(LiveExec, LiveDisplay, "DisplayMCWarnMultiExecutor");
}
