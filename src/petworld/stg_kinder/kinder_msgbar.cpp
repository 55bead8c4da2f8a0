// The kindergarten's message bar: its modes, its drawing across the whole
// width of the window, and the blinking button mark.
#include "src/petworld/stg_kinder/kinder_msgbar.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_messages.h"
#include "src/petworld/stg_kinder/kinder_window.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/text/ef_message.h"

#include <algorithm>

// Runs the message strip as a small state machine kept in the task's record. The exec advances the
// mode once per run and the display only reads the record. The owner steers by writing fields:
// `replace` fades a shown text out and brings the next one in, and mode 6 fades the strip and ends
// the task. The global task pointer admits one bar at a time, and the destructor clears it.
Task* AL_KinderMsgBarTask;

namespace {

void BarRelease(Task* task) {
    auto* bar = static_cast<KinderMsgBar*>(task->work4);
    if (bar) AL_KinderPanelFree(bar->panel);
    KinderDelete(bar);
    task->work4 = nullptr;
    if (AL_KinderMsgBarTask == task) AL_KinderMsgBarTask = nullptr;
}

// With `replace` set the index stays, so rewritten content appears in the same slot, except that
// the last slot goes back to 0. The initial index of 255 also lands on 0, whatever the count. When
// no panel results, mode 2 brings the next attempt two steps later; with `replace` clear each
// attempt moves on a slot, which passes over empty entries.
void NextText(KinderMsgBar* b) {
    b->alpha = 255;
    if (b->count == 0 || b->current >= b->count - 1) b->current = 0;
    else if (!b->replace) ++b->current;
    AL_KinderPanelFree(b->panel);
    b->panel = nullptr;
    if (b->customPending) {
        b->panel = AL_KinderMsgPanel(b->custom.c_str(), &b->panelWidth, &b->panelHeight);
        b->custom.clear();
        b->customPending = false;
    } else {
        const int i = std::min<int>(b->current, 3);
        b->panel = AL_KinderMsgCompose(b->entries[i], b->files[i], &b->panelWidth, &b->panelHeight);
    }
    if (!b->panel) {
        b->mode = 2;
        return;
    }
    b->replace = false;
    b->textX = 20.0f;
    b->textAlpha = 255;
    b->textDelay = 10;
    b->mode = 4;
}

} // namespace

Task* AL_KinderMsgBarCreate(Task* parent) {
    if (AL_KinderMsgBarTask || !parent) return nullptr;
    Task* task = TaskCreateChild(0, AL_KinderMsgBarExec, parent);
    if (!task) return nullptr;
    task->work4 = KinderNew<KinderMsgBar>();
    if (!task->work4) {
        TaskDelete(task);
        return nullptr;
    }
    task->displayAfterSorted = AL_KinderMsgBarDisp;
    task->destructor = BarRelease;
    AL_KinderMsgBarTask = task;
    return task;
}

KinderMsgBar* AL_KinderMsgBarOf(Task* task) {
    // The destructor's address marks the task as a bar, so another kind of task yields null
    // instead of a wrongly cast record.
    return task && task->destructor == BarRelease ? static_cast<KinderMsgBar*>(task->work4) : nullptr;
}

void AL_KinderMsgBarStep(KinderMsgBar* b) {
    switch (b->mode) {
    case 0:
        if (b->startDelay == 0) b->mode = 1;
        else --b->startDelay;
        break;
    case 1:
        if (b->alpha < 248) {
            // Below 248 the largest sum is 247 + 7 = 254, so the byte cannot wrap; from 0 the full
            // 255 comes on the 37th step.
            b->alpha = static_cast<std::uint8_t>(b->alpha + 7);
        } else {
            b->alpha = 255;
            b->mode = 2;
        }
        break;
    case 2:
        b->mode = 3;
        break;
    case 3:
        NextText(b);
        break;
    case 4:
        if (b->textDelay > 0) --b->textDelay;
        else if (b->replace) b->mode = 5;
        break;
    case 5:
        // Signed so that it can pass zero: 255 falls to 15 in twelve steps and the thirteenth ends
        // the fade.
        b->textAlpha = static_cast<std::int16_t>(b->textAlpha - 20);
        if (b->textAlpha < 0) {
            b->textAlpha = 0;
            b->mode = 3;
        }
        break;
    default:
        break;
    }
}

void AL_KinderMsgBarExec(Task* task) {
    KinderMsgBar* b = AL_KinderMsgBarOf(task);
    if (!b) return;
    if (b->mode == 6) {
        b->blink = false;
        // From 255 the strip reaches 7 in 31 runs; the next one makes TaskDelete the exec, so the
        // task goes when its exec is next called.
        if (b->alpha > 7) b->alpha = static_cast<std::uint8_t>(b->alpha - 8);
        else task->exec = TaskDelete;
        return;
    }
    AL_KinderMsgBarStep(b);
}

void AL_KinderMsgBarDisp(Task* task) {
    const KinderMsgBar* b = AL_KinderMsgBarOf(task);
    if (!b) return;
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    const float wide = h > 0.0f ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    // The bar reaches both edges of a wide window. It lies far back (depth
    // value 0.1) and writes no depth, so the text drawn over it stays in front.
    const float left = -320.0f * (wide - 1.0f);
    const std::uint32_t black = static_cast<std::uint32_t>(b->alpha) << 24;
    const qzScreenVertex strip[4] = {
        {left, 368.0f, 0.1f, black}, {w, 368.0f, 0.1f, black}, {left, 438.0f, 0.1f, black}, {w, 438.0f, 0.1f, black}};
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(1, 4, strip);
    if (b->panel && b->textDelay == 0) {
        const std::uint32_t colour = static_cast<std::uint32_t>(std::max<int>(b->textAlpha, 0)) << 24 | 0xFFFFFFu;
        // Narrow screens shift the text right: 4:3 (1.33) draws it at 50, 16:9 (1.78) at 20.
        const float x = b->textX + (h > 0.0f && w / h < 1.6f ? 30.0f : 0.0f);
        EfMsgTextDrawAt(b->panel, &colour, x, 373.0f, 1.0f, 1.0f);
    }
    if (b->textAlpha == 255 && b->blink && LogicFrameCounter % 30 < 15) AL_KinderDrawMark(580.0f, 404.0f, 0.1f, 0.4f);
}
