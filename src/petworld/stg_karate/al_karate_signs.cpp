// The karate bout signs: the bout banner whose halves meet in the middle, the
// fight-start sign, the knock-out or time-up sign, the result labels and the
// champion banner. Each keeps the scene busy while the main task waits on it.
#include "graphics/screen/qxv_screen.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_ui.h"

#include <initializer_list>

namespace {

// Float steps land a hair off their target; this much counts as reached.
constexpr float kNear = 1e-4f;

int Decision() {
    return KarateMain ? KarateMain->decision : 0;
}

// One value fills all four channels, so brightness and alpha fade together. The floor at 0 covers
// a last step that overshoots.
void Colour(float a, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = a < 0.0f ? 0.0f : a;
}

// --- Bout banner: 0 set up, 1 halves slide in, 2 hold 48, 3 fade, 4 wait out the life ---

qzSpritePart g_half[2]; // the halves of the part being drawn (static: sprite records hold 32-bit pointers)

// The banner reports busy on each unpaused run, even after it has faded from view. Set-up, slide,
// hold and fade take about 90 frames, and state 4 waits out what is left of the 150-frame life, so
// the main task is held for about the same time for every bout.
void BoutBannerExec(Task* task) {
    if (KaratePaused()) return;
    KarateHudElement* b = KarateRecordOf<KarateHudElement>(task);
    KarateSetBusy();
    if (Decision() == kKarateDecideFadedOut) {
        TaskSetDeleted(task);
        return;
    }
    int parts[3], count = 0;
    const float w = KarateBoutBannerParts(b->bout, TextLanguage, parts, &count);
    --b->life;
    switch (b->state) {
    case 0:
        // Both values are centres of the whole banner, placed so each half starts just outside the
        // 640-wide screen. At width 264 left is -132 and right is 772, and the step is 452 / 20 =
        // 22.6, which covers the way to 320 in 20 steps.
        b->left = -w / 2.0f;
        b->right = w / 2.0f + 640.0f;
        b->stepX = (w / 2.0f + 320.0f) / 20.0f;
        b->state = 1;
        break;
    case 1:
        b->left += b->stepX;
        b->right -= b->stepX;
        // The test is strict, so landing exactly on 320 costs one more step. Setting both sides to
        // 320 then removes the overshoot and any rounding, and the halves line up exactly.
        if (b->left > 320.0f) {
            b->left = b->right = 320.0f;
            b->timer = 48;
            b->state = 2;
        }
        break;
    case 2:
        if (--b->timer <= 0) b->state = 3;
        break;
    case 3:
        b->alpha -= 0.05f;
        if (b->alpha <= kNear) {
            b->alpha = 0.0f;
            // Whatever is left of the life becomes the last wait; the floor keeps a negative rest
            // from missing the timer == 0 test below.
            b->timer = static_cast<std::int16_t>(b->life > 0 ? b->life : 0);
            b->state = 4;
        }
        break;
    default:
        if (b->timer == 0)
            TaskSetDeleted(task);
        else
            --b->timer;
        break;
    }
}

void BoutBannerDisplay(Task* task) {
    const KarateHudElement* b = KarateRecordOf<KarateHudElement>(task);
    // Until state 0 has run, left and right hold no positions to draw from.
    if (b->state == 0) return;
    int parts[3], count = 0;
    const float w = KarateBoutBannerParts(b->bout, TextLanguage, parts, &count);
    float colour[4];
    Colour(b->alpha, colour);
    // Centres become left edges here. With width 264 the top half starts at -132 - 132 = -264 and
    // the bottom half at 772 - 132 = 640; when they meet both start at 188.
    float top = b->left - w / 2.0f, bottom = b->right - w / 2.0f;
    for (int i = 0; i < count; ++i) {
        const qzSpritePart& p = KarateHudParts[parts[i]];
        const int h = p.height;
        // The texture range is cut at its middle and the height likewise, the lower half taking
        // the odd row: a height of 33 gives 16 and 17. Both entries of g_half are written afresh
        // for each part.
        const std::int16_t mid = static_cast<std::int16_t>(p.t0 + (p.t1 - p.t0) / 2);
        g_half[0] = p;
        g_half[0].height = static_cast<std::int16_t>(h / 2);
        g_half[0].t1 = mid;
        g_half[1] = p;
        g_half[1].height = static_cast<std::int16_t>(h - h / 2);
        g_half[1].t0 = mid;
        KarateDrawPart(g_half, 0, top, 240.0f - h / 2.0f, 1.0f, 1.0f, -3.0f, colour);
        KarateDrawPart(g_half, 1, bottom, 240.0f, 1.0f, 1.0f, -3.0f, colour);
        top += p.width;
        bottom += p.width;
    }
}

// --- Fight-start sign: 0 set up, 1 wait 13 frames, 2 grow and fade ---

void FightSignExec(Task* task) {
    if (KaratePaused()) return;
    KarateHudElement* s = KarateRecordOf<KarateHudElement>(task);
    // This sign does not call KarateSetBusy, so unlike the bout banner it does not hold up the
    // main task.
    if (Decision() == kKarateDecideFadedOut) {
        TaskSetDeleted(task);
        return;
    }
    if (s->state == 0) {
        s->timer = 12;
        s->state = 1;
    } else if (s->state == 1) {
        // The test comes before the decrement, so a timer of 12 takes 12 runs to count down and a
        // 13th to change state.
        if (s->timer == 0)
            s->state = 2;
        else
            --s->timer;
    } else {
        // The fade lasts about 20 frames, in which the sign grows from 1.0 to about 1.4.
        s->scale += 0.02f;
        s->alpha -= 0.05f;
        if (s->alpha <= kNear) TaskSetDeleted(task);
    }
}

void FightSignDisplay(Task* task) {
    const KarateHudElement* s = KarateRecordOf<KarateHudElement>(task);
    float colour[4];
    Colour(s->alpha, colour);
    KarateDrawPart(KarateHudParts, 28, 320.0f, 240.0f, s->scale, s->scale, -3.0f, colour);
}

// --- End sign: 1 settle, 2 hold 61 frames, 3 fade ---

void EndSignExec(Task* task) {
    if (KaratePaused()) return;
    KarateHudElement* s = KarateRecordOf<KarateHudElement>(task);
    KarateSetBusy();
    if (Decision() == kKarateDecideFadedOut) {
        TaskSetDeleted(task);
        return;
    }
    if (s->state == 1) {
        if (s->scale > 1.0f) {
            s->scale -= 0.02f;
            if (s->scale <= 1.0f + kNear) s->scale = 1.0f;
        }
        if (s->alpha < 1.0f) {
            s->alpha += 0.1f;
            if (s->alpha >= 1.0f - kNear) s->alpha = 1.0f;
        }
        // Comparing floats with == works here because both values are set to exactly 1.0 once they
        // come within kNear. Each needs ten steps: 0.2 by 0.02 for the scale and 1.0 by 0.1 for
        // alpha.
        if (s->scale == 1.0f && s->alpha == 1.0f) {
            s->timer = 60;
            s->state = 2;
        }
    } else if (s->state == 2) {
        if (s->timer == 0)
            s->state = 3;
        else
            --s->timer;
    } else {
        s->alpha -= 0.1f;
        if (s->alpha <= kNear) TaskSetDeleted(task);
    }
}

void EndSignDisplay(Task* task) {
    const KarateHudElement* s = KarateRecordOf<KarateHudElement>(task);
    float colour[4];
    Colour(s->alpha, colour);
    // The sign is made of two neighbouring parts drawn at the same point, so the creator's
    // firstPart must have its partner right after it in KarateHudParts.
    for (int part : {s->part, s->part + 1})
        KarateDrawPart(KarateHudParts, part, 320.0f, 240.0f, s->scale, s->scale, -3.0f, colour);
}

// --- Result labels and the champion banner ---

void LabelExec(Task* task) {
    if (KaratePaused()) return;
    KarateSetBusy();
    const int d = Decision();
    // Labels have no timer of their own: they stay, and keep reporting busy, until the main task
    // decides.
    if (d == kKarateDecideFadedOut || d == kKarateDecideResultsDone) TaskSetDeleted(task);
}

void LabelDisplay(Task* task) {
    const KarateHudElement* l = KarateRecordOf<KarateHudElement>(task);
    float colour[4];
    Colour(l->alpha, colour);
    KarateDrawPart(KarateHudParts, l->part, l->x, l->y, l->scale, l->scale, -10.0f, colour);
}

void ChampionExec(Task* task) {
    if (KaratePaused()) return;
    KarateHudElement* c = KarateRecordOf<KarateHudElement>(task);
    KarateSetBusy();
    const int d = Decision();
    if (d == kKarateDecideFadedOut || d == kKarateDecideEmblem) {
        TaskSetDeleted(task);
        return;
    }
    // Width and height grow at different rates: from 0 the width reaches 1.2 after 24 frames and
    // the height after 27. Both then stay there until the emblem or fade-out decision.
    if (c->scale < 1.2f) {
        c->scale += 0.05f;
        if (c->scale >= 1.2f - kNear) c->scale = 1.2f;
    }
    if (c->scaleY < 1.2f) {
        c->scaleY += 0.045f;
        if (c->scaleY >= 1.2f - kNear) c->scaleY = 1.2f;
    }
}

void ChampionDisplay(Task* task) {
    const KarateHudElement* c = KarateRecordOf<KarateHudElement>(task);
    float colour[4];
    Colour(c->alpha, colour);
    KarateDrawPart(KarateHudParts, 44, 320.0f, 180.0f, c->scale, c->scaleY, 0.0f, colour);
}

// The task comes back through out and its record as the return value. A null record means nothing
// usable was made, and that is what the creators test.
KarateHudElement* SignCreate(Task* main, void (*exec)(Task*), void (*display)(Task*), Task** out) {
    *out = KarateChildCreate(main, exec, display, sizeof(KarateHudElement));
    return KarateRecordOf<KarateHudElement>(*out);
}

} // namespace

// Exec and display both call this with the same bout and language, so they agree on the width. The
// widths are fixed numbers, while the display advances by each part's own width, so the banner is
// centred only if the two match. Bout 1 gives parts 21, 23 and 25 at 304 wide in language 0, and
// 36 and 34 at 264 otherwise.
float KarateBoutBannerParts(int bout, int language, int parts[3], int* count) {
    if (bout > 4) bout = 4;
    if (bout < 0) bout = 0;
    if (language == 0) {
        static constexpr float kWidths[5] = {304.0f, 304.0f, 304.0f, 224.0f, 144.0f};
        if (bout <= 2) {
            parts[0] = 21, parts[1] = 22 + bout, parts[2] = 25, *count = 3;
        } else if (bout == 3) {
            parts[0] = 26, parts[1] = 27, *count = 2;
        } else {
            parts[0] = 27, *count = 1;
        }
        return kWidths[bout];
    }
    static constexpr float kWidths[5] = {264.0f, 264.0f, 264.0f, 216.0f, 128.0f};
    if (bout <= 2) {
        parts[0] = 36, parts[1] = 33 + bout, *count = 2;
    } else if (bout == 3) {
        parts[0] = 39, parts[1] = 40, *count = 2;
    } else {
        parts[0] = 40, *count = 1;
    }
    return kWidths[bout];
}

Task* KarateBoutBannerCreate(Task* main, int bout) {
    Task* t = nullptr;
    KarateHudElement* b = SignCreate(main, BoutBannerExec, BoutBannerDisplay, &t);
    if (!b) return nullptr;
    b->bout = bout > 4 ? 4 : bout;
    b->life = 150;
    b->alpha = 1.0f;
    // Reporting busy already at creation covers the time before the banner's first run.
    KarateSetBusy();
    return t;
}

Task* KarateFightSignCreate(Task* main) {
    Task* t = nullptr;
    KarateHudElement* s = SignCreate(main, FightSignExec, FightSignDisplay, &t);
    if (!s) return nullptr;
    s->scale = 1.0f;
    s->alpha = 1.0f;
    return t;
}

Task* KarateEndSignCreate(Task* main, int firstPart) {
    Task* t = nullptr;
    KarateHudElement* s = SignCreate(main, EndSignExec, EndSignDisplay, &t);
    if (!s) return nullptr;
    s->part = firstPart;
    s->scale = 1.2f;
    s->alpha = 0.0f;
    // State 1 is set here because EndSignExec treats 0 as fading, which would delete a sign that
    // starts at alpha 0.
    s->state = 1;
    KarateSetBusy();
    return t;
}

Task* KarateResultLabelCreate(Task* main, int kind, float x, float y, float scale) {
    Task* t = nullptr;
    KarateHudElement* l = SignCreate(main, LabelExec, LabelDisplay, &t);
    if (!l) return nullptr;
    static constexpr int kParts[3] = {41, 42, 43};
    l->part = kParts[kind >= 0 && kind <= 2 ? kind : 2];
    // Kind 2 has a fixed place and ignores the x and y passed in.
    l->x = kind == 2 ? 320.0f : x;
    l->y = kind == 2 ? 200.0f : y;
    l->scale = scale;
    l->alpha = 1.0f;
    return t;
}

Task* KarateChampionBannerCreate(Task* main) {
    Task* t = nullptr;
    KarateHudElement* c = SignCreate(main, ChampionExec, ChampionDisplay, &t);
    // Both scales are left alone so that ChampionExec can grow the banner from nothing.
    if (c) c->alpha = 1.0f;
    return t;
}
