// The karate menus: the title banner, the screen shade, the entry fade, the
// menu window behind the buttons, the button lists of the entry and course
// menus with their buttons, and the two-player ready prompt. They only show
// what the main task decided and report busy while they move.
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "src/core/task.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_ui.h"

#include <cmath>
#include <initializer_list>

namespace {

// Each menu element is a child task with a small record whose state number steps it through
// arriving, staying and leaving. The elements read the main task's decision and cursor but do not
// change them; what they hand back is KarateSetBusy while they move. The button list owns its
// buttons as child tasks, tells them when to leave and ends after the last one is gone. Pausing
// freezes all of them before any state or timer changes, and the fade-out decision deletes them
// whatever their state.
constexpr float kPi = 3.14159265358979f;

// With no main task the decision reads as 0, which leaves a window or prompt in its staying state.
int Decision() {
    return KarateMain ? KarateMain->decision : 0;
}

// The fade after a result takes every menu element away at once.
bool GoneAtFade(Task* task) {
    // True means the task has just been marked deleted, so the caller must return without touching
    // its state.
    if (Decision() != kKarateDecideFadedOut) return false;
    TaskSetDeleted(task);
    return true;
}

// A button is lit when the main task's cursor equals its row's id, and the last row of each table
// has id -1. The pieces are sized from the row's width, height and centre, while the label has a
// position of its own.
const KarateButtonRow kEntryRows[2] = {
    {15, 13, 0, 0, 288, 52, 194.0f, 158.0f, 320.0f, 178.0f},
    {21, 20, -1, 0, 120, 36, 278.0f, 346.0f, 320.0f, 358.0f},
};
const KarateButtonRow kCourseRows[5] = {
    {24, 27, 0, 0, 168, 44, 256.0f, 144.0f, 316.0f, 158.0f},
    {24, 28, 1, 0, 168, 44, 256.0f, 196.0f, 316.0f, 210.0f},
    {24, 29, 2, 0, 168, 44, 256.0f, 248.0f, 316.0f, 262.0f},
    {24, 30, 3, 0, 168, 44, 256.0f, 300.0f, 316.0f, 314.0f},
    {31, 34, -1, 0, 100, 32, 283.0f, 339.0f, 320.0f, 348.0f},
};

// --- Title banner: 0 slide in, 1 stay, 2 wait, 3 slide out ---

void BannerExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateSlide* b = KarateRecordOf<KarateSlide>(task);
    const bool stayed = b->state == 1;
    switch (b->state) {
    case 0:
        b->x -= KarateBannerStep(b->x);
        if (b->x <= 68) {
            b->x = 68;
            b->state = 1;
        }
        break;
    case 1:
        if (Decision() == kKarateDecideReady) {
            // The countdown starts on the next run, so the banner stands for 20 more frames before
            // state 3 begins to move it.
            b->timer = 20;
            b->state = 2;
        }
        break;
    case 2:
        if (--b->timer <= 0) b->state = 3;
        break;
    default:
        b->x += KarateBannerStep(b->x);
        if (b->x > 700) TaskSetDeleted(task);
        break;
    }
    // The state is compared before and after the switch, so the frame of arrival and the frame
    // that starts the leaving both count as busy. Testing the new state alone would report the
    // arrival frame as idle.
    if (!(stayed && b->state == 1)) KarateSetBusy();
}

void BannerDisplay(Task* task) {
    const KarateSlide* b = KarateRecordOf<KarateSlide>(task);
    // Starting the tiles back by the remainder keeps them on a fixed grid of 68 plus multiples of
    // 36 while the banner slides over them. At x = 676 the shift is 608 % 36 = 32, so the first
    // tile is at 644 = 68 + 16 * 36.
    const int shift = (b->x - 68) % 36;
    for (int tx = b->x - shift; tx < 853; tx += 36)
        KarateDrawPart(KarateMenuParts, tx >= b->x + 88 ? 2 : 0, static_cast<float>(tx), 40.0f, 1.0f, 1.0f,
                       -4.0f, nullptr);
    KarateDrawPart(KarateMenuParts, 1, static_cast<float>(b->x), 40.0f, 1.0f, 1.0f, -4.1f, nullptr);
}

// --- Menu window: 0 wait 10 frames, 1 slide in, 2 stay, 3 slide out ---

void WindowExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateSlide* w = KarateRecordOf<KarateSlide>(task);
    const bool stayed = w->state == 2;
    switch (w->state) {
    case 0:
        if (--w->timer <= 0) w->state = 1;
        break;
    case 1:
        w->x -= KarateWindowStep(w->x);
        if (w->x <= 384) {
            w->x = 384;
            w->state = 2;
        }
        break;
    case 2:
        // Any decision sends the window away, unlike the banner and shade, which wait for the
        // ready decision.
        if (Decision() != 0) w->state = 3;
        break;
    default:
        w->x += KarateWindowStep(w->x);
        if (w->x > 700) TaskSetDeleted(task);
        break;
    }
    if (!(stayed && w->state == 2)) KarateSetBusy();
}

void WindowDisplay(Task* task) {
    const KarateSlide* w = KarateRecordOf<KarateSlide>(task);
    static constexpr int kPattern[3] = {4, 6, 11};
    // A style outside 0 to 2 falls back to style 0, so the table is not read out of bounds.
    const int pattern = kPattern[w->style >= 0 && w->style < 3 ? w->style : 0];
    const float y = static_cast<float>(w->height);
    const int left = w->x - 384 + 48, right = w->x - 384 + 592;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    KarateDrawPart(KarateMenuParts, 3, static_cast<float>(left), y, 1.0f, 1.0f, -2.02f, white);
    // The remainder holds the 8-wide filler on a fixed grid while the caps move. At x = 389 the
    // left cap is at 53 and the first filler at 53 + 16 - 5 = 64, the same place as at rest, where
    // the filler runs from 64 up to the right cap at 576.
    for (int tx = left + 16 - (w->x - 384) % 8; tx < right - 16; tx += 8)
        KarateDrawPart(KarateMenuParts, pattern, static_cast<float>(tx), y, 1.0f, 1.0f, -2.02f, white);
    KarateDrawPart(KarateMenuParts, 5, static_cast<float>(right - 16), y, 1.0f, 1.0f, -2.02f, white);
}

// --- Screen shade: 0 darken, 1 stay, 2 wait 60 frames, 4 lighten ---

void ShadeExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateSlide* s = KarateRecordOf<KarateSlide>(task);
    const bool stayed = s->state == 1;
    switch (s->state) {
    case 0:
        // The steps give 15, 30, 45, 60 and then 75, which is cut to 72, so darkening takes five
        // frames. Lightening from 72 also takes five.
        s->value += 15.0f;
        if (s->value >= 72.0f) {
            s->value = 72.0f;
            s->state = 1;
        }
        break;
    case 1:
        if (Decision() == kKarateDecideReady) {
            s->timer = 60;
            s->state = 2;
        }
        break;
    case 2:
        if (--s->timer <= 0) s->state = 4;
        break;
    default:
        s->value -= 15.0f;
        if (s->value <= 0.0f) {
            s->value = 0.0f;
            TaskSetDeleted(task);
        }
        break;
    }
    if (!(stayed && s->state == 1)) KarateSetBusy();
}

void ShadeDisplay(Task* task) {
    const KarateSlide* s = KarateRecordOf<KarateSlide>(task);
    // The value becomes the top byte of the colour over black: 72 gives 0x48000000. ShadeExec
    // keeps it between 0 and 72 by the time it is drawn, so the conversion to unsigned stays in
    // range.
    const std::uint32_t c = static_cast<std::uint32_t>(s->value) << 24;
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    // The two bars are 56 high at the top and bottom of a 480-high screen. Running from -107 to
    // 747 makes them 854 wide, enough to cover a 16:9 picture beyond the 640-wide area.
    const qzScreenVertex top[4] = {{-107.0f, 0.0f, 0.1f, c},
                                   {747.0f, 0.0f, 0.1f, c},
                                   {-107.0f, 56.0f, 0.1f, c},
                                   {747.0f, 56.0f, 0.1f, c}};
    const qzScreenVertex bottom[4] = {{-107.0f, 424.0f, 0.1f, c},
                                      {747.0f, 424.0f, 0.1f, c},
                                      {-107.0f, 480.0f, 0.1f, c},
                                      {747.0f, 480.0f, 0.1f, c}};
    qzTexPolyListDrawEx(1, 4, top);
    qzTexPolyListDrawEx(1, 4, bottom);
}

void ShadeRelease(Task* task) {
    // The pointer is cleared only if it still names this task, so a late release cannot wipe out a
    // newer shade. This function takes the place of the task's destructor, so it must also free
    // the record.
    if (KarateMain && KarateMain->shade == task) KarateMain->shade = nullptr;
    KarateRecordFree(task);
}

// --- Entry fade: 0 rise, 1 stay, 2 fall ---

void FadeExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateSlide* f = KarateRecordOf<KarateSlide>(task);
    // Nothing is drawn from this value, so the fade acts as a delay: about 20 busy frames on the
    // way in and about 20 more once the ready decision comes.
    if (f->state == 0) {
        f->value += 0.05f;
        KarateSetBusy();
        if (f->value >= 1.0f) {
            f->value = 1.0f;
            f->state = 1;
        }
    } else if (f->state == 1) {
        if (Decision() == kKarateDecideReady) f->state = 2;
    } else {
        f->value -= 0.05f;
        KarateSetBusy();
        if (f->value <= 0.0f) TaskSetDeleted(task);
    }
}

void NoDisplay(Task*) {}

// --- Buttons: 0 wait, 1 slide in, 2 stay, 3 told to leave, 4 wait, 5 slide out ---

void ButtonExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateButton* b = KarateRecordOf<KarateButton>(task);
    const bool stayed = b->state == 2;
    switch (b->state) {
    case 0:
        if (--b->timer <= 0) b->state = 1;
        break;
    case 1:
        b->offset += KarateButtonStep(b->offset);
        if (b->offset >= 0) {
            b->offset = 0;
            b->state = 2;
        }
        break;
    case 2:
        if (KarateMain && KarateMain->cursor == b->row->id) {
            b->phase += 1536;
            b->scale = KaratePulseScale(b->phase);
        } else {
            b->scale = 1.0f;
        }
        break;
    case 3:
        // Buttons leave one after another in row order: index 0 waits 1 frame, index 1 waits 11
        // and index 2 waits 21.
        b->timer = static_cast<std::int16_t>(b->index * 10 + 1);
        b->state = 4;
        break;
    case 4:
        if (--b->timer <= 0) b->state = 5;
        break;
    default:
        b->offset -= KarateButtonStep(b->offset);
        if (b->offset <= b->start) {
            b->offset = b->start;
            TaskSetDeleted(task);
        }
        break;
    }
    if (!(stayed && b->state == 2)) KarateSetBusy();
}

void ButtonDisplay(Task* task) {
    const KarateButton* b = KarateRecordOf<KarateButton>(task);
    const KarateButtonRow& r = *b->row;
    // The light needs state 2 as well as the cursor, so a button that is still sliding is drawn at
    // the dimmer 0.7 level even if the cursor is on it.
    const bool lit = b->state == 2 && KarateMain && KarateMain->cursor == r.id;
    const float level = lit ? 1.0f : 0.7f;
    const float colour[4] = {level, level, level, level};
    // The left edge is worked back from the centre so the pulse grows to both sides. For width 168
    // at centre 316 and scale 1.04 it is 316 - 87.36 = 228.64.
    float x = static_cast<float>(b->offset) + r.centreX - r.width * b->scale / 2.0f;
    const float y = r.centreY - 0.96f * r.height * b->scale / 2.0f;
    int pieces[15];
    int n = 0;
    if (r.framePart == 15) {
        // The wide frame is one left piece, 13 middle pieces cycling through parts 16, 17 and 18,
        // and one right piece. That makes 15, the full size of the array, so more middle pieces
        // need a larger array.
        pieces[n++] = 15;
        for (int i = 0; i < 13; ++i)
            pieces[n++] = 16 + i % 3;
        pieces[n++] = 19;
    } else {
        for (int i = 0; i < 3; ++i)
            pieces[n++] = r.framePart + i;
    }
    for (int i = 0; i < n; ++i) {
        KarateDrawPart(KarateMenuParts, pieces[i], x, y, b->scale, b->scale, -5.02f, colour);
        x += KarateMenuParts[pieces[i]].width * b->scale;
    }
    const float nudge = r.labelPart == 27 || r.labelPart == 29 ? 4.0f : 0.0f;
    // The label follows the slide through offset but is drawn at scale 1, so it stays still while
    // the frame pulses around it.
    KarateDrawPart(KarateMenuParts, r.labelPart, static_cast<float>(b->offset) + r.labelX - nudge, r.labelY,
                   1.0f, 1.0f, -5.0f, nullptr);
}

Task* ButtonCreate(Task* list, const KarateButtonRow* row, int index) {
    Task* t = KarateChildCreate(list, ButtonExec, ButtonDisplay, sizeof(KarateButton));
    if (!t) return nullptr;
    KarateButton* b = KarateRecordOf<KarateButton>(t);
    b->row = row;
    b->index = static_cast<std::uint8_t>(index);
    b->timer = static_cast<std::int16_t>(index * 10 + 15);
    // The start lies a full width plus 100 beyond the left edge. For width 168 and centre 316 it
    // is -168 - 316 - 100 = -584, and the button returns there before it is deleted.
    b->start = -row->width - static_cast<int>(row->centreX) - 100;
    b->offset = b->start;
    b->scale = 1.0f;
    return t;
}

// --- Button list: 0 wait 2 frames, 1 wait until not busy, 2 watch, 3 wait 12, 4 leave, 5 end ---

void ListExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateButtonList* l = KarateRecordOf<KarateButtonList>(task);
    switch (l->state) {
    case 0:
        // The two frames give the new buttons a run in which to report busy before state 1 looks
        // for an idle main task.
        if (--l->timer <= 0) l->state = 1;
        break;
    case 1:
        if (KarateMain && KarateMain->event == 0) l->state = 2;
        break;
    case 2: {
        const int d = Decision();
        // A confirm leaves the buttons in place for 12 more frames, while a cancel or ready lets
        // them go on the next run.
        if (d == kKarateDecideConfirm) {
            l->timer = 12;
            l->state = 3;
        } else if (d == kKarateDecideCancel || d == kKarateDecideReady) {
            l->state = 4;
        }
        break;
    }
    case 3:
        if (--l->timer <= 0) l->state = 4;
        break;
    case 4:
        // Buttons still waiting or sliding in are told to leave too, while those already leaving
        // keep their state. The walk ends on a null link or on coming back to the first child, so
        // it suits both a straight and a ring list.
        for (Task* c = task->firstChild; c;) {
            if (KarateButton* b = KarateRecordOf<KarateButton>(c); b && b->state < 3) b->state = 3;
            c = c->next;
            if (c == task->firstChild) break;
        }
        l->state = 5;
        break;
    default:
        // The list must outlive its buttons, because they are its children and still have their
        // slide to finish.
        if (!task->firstChild) TaskSetDeleted(task);
        break;
    }
}

} // namespace

// The step shrinks towards the resting place: 24 at x = 700 and 6 at x = 68. The constant 6 keeps
// it above zero, so the banner reaches 68 and is clamped there. On the way out the same formula
// makes it speed up.
int KarateBannerStep(int x) {
    return static_cast<int>((x - 68) / 632.0f * 18.0f + 6.0f);
}

int KarateWindowStep(int x) {
    return static_cast<int>((x - 384) / 316.0f * 13.0f + 5.0f);
}

// Beyond -100 the step is held at 11; from there it falls to 4 at offset 0. At -50 it is 3.5 + 4 =
// 7.5, cut to 7.
int KarateButtonStep(int offset) {
    const int m = offset < -100 ? -100 : offset;
    return static_cast<int>(m / -100.0f * 7.0f + 4.0f);
}

float KaratePulseScale(int phase) {
    return 1.0f + 0.02f * (std::sin(static_cast<float>(phase) * (2.0f * kPi / 65536.0f)) + 1.0f);
}

const KarateButtonRow* KarateButtonRowOf(int list, int row) {
    if (list == 0) return row >= 0 && row < 2 ? &kEntryRows[row] : nullptr;
    if (list == 1) return row >= 0 && row < 5 ? &kCourseRows[row] : nullptr;
    return nullptr;
}

// The count must not exceed the table behind KarateButtonRowOf, whose null for a missing row would
// be followed by ButtonCreate.
int KarateButtonRowCount(int list, bool course3) {
    if (list == 0) return 2;
    if (list == 1) return course3 ? 5 : 3;
    return 0;
}

Task* KarateTitleBannerCreate(Task* main) {
    Task* t = KarateChildCreate(main, BannerExec, BannerDisplay, sizeof(KarateSlide));
    if (t) KarateRecordOf<KarateSlide>(t)->x = 700;
    return t;
}

// The height is used as the window's y position on the screen, not as its size.
Task* KarateMenuWindowCreate(Task* main, int style, int height) {
    Task* t = KarateChildCreate(main, WindowExec, WindowDisplay, sizeof(KarateSlide));
    if (!t) return nullptr;
    KarateSlide* w = KarateRecordOf<KarateSlide>(t);
    w->x = 700;
    w->timer = 10;
    w->style = style;
    w->height = height;
    return t;
}

Task* KarateScreenShadeCreate(Task* main) {
    Task* t = KarateChildCreate(main, ShadeExec, ShadeDisplay, sizeof(KarateSlide));
    if (!t) return nullptr;
    t->destructor = ShadeRelease;
    if (KarateMain) KarateMain->shade = t;
    return t;
}

// Going straight to state 4 skips the 60-frame wait, and lightening starts from whatever darkness
// has been reached.
void KarateScreenShadeLeave(Task* shade) {
    if (KarateSlide* s = KarateRecordOf<KarateSlide>(shade)) s->state = 4;
}

Task* KarateEntryFadeCreate(Task* main) {
    return KarateChildCreate(main, FadeExec, NoDisplay, sizeof(KarateSlide));
}

Task* KarateButtonListCreate(Task* main, int list) {
    Task* t = KarateChildCreate(main, ListExec, NoDisplay, sizeof(KarateButtonList));
    if (!t) return nullptr;
    KarateButtonList* l = KarateRecordOf<KarateButtonList>(t);
    l->list = static_cast<std::uint8_t>(list);
    l->timer = 2;
    const int rows = KarateButtonRowCount(list, (KarateMainFlags() & kKarateFlagCourse3) != 0);
    for (int i = 0; i < rows; ++i)
        ButtonCreate(t, KarateButtonRowOf(list, i), i);
    return t;
}

// --- Two-player ready prompt: 0 appear, 1 wait, 2 fade out ---

namespace {

void PromptExec(Task* task) {
    if (KaratePaused() || GoneAtFade(task)) return;
    KarateSlide* p = KarateRecordOf<KarateSlide>(task);
    const bool stayed = p->state == 1;
    if (p->state == 0) {
        p->value += 0.05f;
        if (p->value >= 1.0f) {
            p->value = 1.0f;
            p->state = 1;
        }
    } else if (p->state == 1) {
        // The pulse shows that everyone has chosen; until then the prompt is held at its plain
        // size.
        if (KarateMainFlags() & kKarateFlagAllChosen) {
            p->phase += 1536;
            p->scale = KaratePulseScale(p->phase);
        } else {
            p->scale = 1.0f;
        }
        if (Decision() != 0) p->state = 2;
    } else {
        p->value -= 0.05f;
        if (p->value <= 0.0f) TaskSetDeleted(task);
    }
    if (!(stayed && p->state == 1)) KarateSetBusy();
}

void PromptDisplay(Task* task) {
    const KarateSlide* p = KarateRecordOf<KarateSlide>(task);
    // The last fading step can take the value a little below zero, and the prompt may still be
    // drawn once after that.
    const float a = p->value < 0.0f ? 0.0f : p->value;
    const float colour[4] = {a, a, a, a};
    const float s = p->scale;
    float x = 320.0f - 120.0f * s;
    const float y = 300.0f - 32.0f * s;
    for (int part : {7, 8, 9}) {
        KarateDrawPart(KarateMenuParts, part, x, y, s, s, -5.1f, colour);
        x += KarateMenuParts[part].width * s;
    }
    // This part gets no colour, so it does not follow the fade of the three pieces behind it.
    KarateDrawPart(KarateMenuParts, 10, 320.0f - 80.0f * s, 300.0f - 16.0f * s, s, s, -5.2f, nullptr);
}

} // namespace

Task* KarateReadyPromptCreate(Task* main) {
    Task* t = KarateChildCreate(main, PromptExec, PromptDisplay, sizeof(KarateSlide));
    // PromptExec does not set the scale while the prompt appears, so it needs a usable value from
    // the start.
    if (t) KarateRecordOf<KarateSlide>(t)->scale = 1.0f;
    return t;
}
