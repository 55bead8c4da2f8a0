// The ring total counter: each roll step changes every digit from the
// highest rolling position down to the ones by one, so the shown total
// approaches the target by at most nine tenths of the distance a step and
// never passes it; a step takes three frames.
#include "src/petworld/menu/ring_counter.h"

#include "src/petworld/menu/al_menu_draw.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/save/save_record.h"

#include <cstdlib>
#include <cstring>

// Keeps the displayed ring total moving toward the real one, a step at a time. Setting a total
// changes the game's value at once and gives the counter a new target; the task then rolls the
// shown number after it, and the display pass draws from two digit rows, before and after the
// current step. All of it works on one global record, which creation clears and the task's first
// run fills from the game's total.
RingCounter AL_RingCounter;
Task* AL_RingCounterTask;
qzTexList* AL_RingCounterTexList;

namespace {

// The owner key of the counter's sound.
const char kOwner[] = "wrla";
constexpr int kRingSound = 0x8004;

int DecimalDigits(int d) {
    int n = 1;
    while (d >= 10) {
        d /= 10;
        ++n;
    }
    return n;
}

void RollStep(RingCounter& c) {
    AL_RingSplit(c.shown, c.shownDigits);
    std::memcpy(c.rollingDigits, c.shownDigits, kRingDigits);
    const int d = std::abs(c.target - c.shown) * 9 / 10;
    // From 100 toward 150, d is 45, so k is 1 and tens and ones both roll, giving 111.
    int k = d == 0 ? 0 : DecimalDigits(d) - 1;
    if (c.shown < c.target) {
        // A 9 at the starting place has to carry, so the roll begins at the next place that is not
        // 9: 149 becomes 150 by rolling tens and ones.
        while (k < kRingDigits - 1 && c.rollingDigits[k] == 9)
            ++k;
        for (int p = k; p >= 0; --p) {
            std::int8_t& v = c.rollingDigits[p];
            v = v == kRingBlank ? 1 : v == 9 ? 0 : static_cast<std::int8_t>(v + 1);
        }
        c.shown = AL_RingJoin(c.rollingDigits);
        // Rising, shownDigits holds the number before the step and rollingDigits the one after;
        // phase counts 1, 2, 3. Falling swaps the rows and counts 2, 1, 0.
        c.phase = 1;
        c.phaseStep = 1;
    } else {
        while (k < kRingDigits - 1 && c.rollingDigits[k] == 0)
            ++k;
        for (int p = k; p >= 0; --p) {
            std::int8_t& v = c.shownDigits[p];
            if (v == 0 || v == kRingBlank) {
                v = 9;
            } else if (v == 1) {
                // Going from high to low settles the place above first, so a leading 1 turns blank
                // instead of 0: 100 falls to 99, not 099.
                const bool aboveBlank = p < kRingDigits - 1 && c.shownDigits[p + 1] == kRingBlank;
                v = p != 0 && (p == kRingDigits - 1 || aboveBlank) ? kRingBlank : 0;
            } else {
                v = static_cast<std::int8_t>(v - 1);
            }
        }
        c.shown = AL_RingJoin(c.shownDigits);
        c.phase = 2;
        c.phaseStep = -1;
    }
}

void Quad(float x0, float x1, float y0, float y1, float u0, float u1, float v0, float v1, float depth) {
    AL_MenuBillboard(x0, y0, x1, y1, u0, v0, u1, v1, depth);
}

struct Glyph {
    float u0, u1, v0, v1;
};
// Takes 0 to 9 only. 0 to 7 lie in the first row from column 330, while 8 and 9 start the next row
// at columns 0 and 22.
Glyph GlyphOf(int n) {
    const int c = n <= 7 ? 22 * n + 330 : 22 * n - 176;
    const int r = n <= 7 ? 0 : 22;
    return {(2.0f * c + 3.0f) / 1024.0f, (2.0f * c + 41.0f) / 1024.0f, (2.0f * r + 1.0f) / 512.0f,
            (2.0f * r + 43.0f) / 512.0f};
}

} // namespace

void AL_RingSplit(std::int32_t value, std::int8_t digits[kRingDigits]) {
    std::int32_t v = value < 0 ? 0 : value > kRingTotalMax ? kRingTotalMax : value;
    for (int p = 0; p < kRingDigits; ++p) {
        if (v != 0) {
            digits[p] = static_cast<std::int8_t>(v % 10);
            v /= 10;
        } else {
            digits[p] = kRingBlank;
        }
    }
    // Zero would otherwise be all blanks. 305 gives 5, 0, 3 and four blanks, its inner zero kept.
    if (digits[0] == kRingBlank) digits[0] = 0;
}

std::int32_t AL_RingJoin(const std::int8_t digits[kRingDigits]) {
    std::int32_t total = 0;
    for (int p = kRingDigits - 1; p >= 0; --p)
        if (digits[p] != kRingBlank) total = total * 10 + digits[p];
    return total;
}

void AL_CreateRingCounter(float x, float y) {
    std::memset(&AL_RingCounter, 0, sizeof AL_RingCounter);
    AL_RingCounterTask = TaskCreate(2, AL_RingCounterExec, "FTaskExec");
    AL_RingCounter.x = x;
    AL_RingCounter.y = y;
}

void AL_DeleteRingCounter() {
    if (!AL_RingCounterTask) return;
    // The task is removed when it next runs, not here; clearing the pointer makes a second call do
    // nothing.
    AL_RingCounterTask->exec = TaskSetDeleted;
    AL_RingCounterTask = nullptr;
}

void AL_SetRingTotal(std::int32_t total) {
    if (total < 0) total = 0;
    if (total > kRingTotalMax) total = kRingTotalMax;
    AL_RingCounter.target = total;
    AL_RingSplit(total, AL_RingCounter.targetDigits);
    // The game's total is final at once, and only the display lags behind it.
    TotalRings = static_cast<std::uint32_t>(total);
    SePlayTimed(kRingSound, kOwner, 1, 0, 120);
    SeSetVolumeOwned(kOwner, kRingSound, 127);
}

void AL_RingCounterExec(Task* task) {
    RingCounter& c = AL_RingCounter;
    if (c.state == 0) {
        task->destructor = NullTaskFunc;
        task->displayAfterSorted = AL_RingCounterDisplay;
        // TotalRings is read only on this first run; later changes reach the counter through
        // AL_SetRingTotal alone.
        c.target = c.shown = static_cast<std::int32_t>(TotalRings);
        c.phase = 0;
        c.state = 1;
        AL_RingSplit(c.target, c.targetDigits);
        return;
    }
    // A step under way finishes before the target is looked at again, so a new total never turns
    // the digits halfway.
    if (c.phase != 0 && c.phase != 3) {
        c.phase = static_cast<std::uint8_t>(c.phase + c.phaseStep);
        return;
    }
    if (c.shown == c.target) {
        // Making both rows equal stops the digits being drawn split, whichever resting phase, 0 or
        // 3, was left.
        std::memcpy(c.shownDigits, c.targetDigits, kRingDigits);
        std::memcpy(c.rollingDigits, c.targetDigits, kRingDigits);
        return;
    }
    RollStep(c);
}

void AL_RingCounterDisplay(Task*) {
    const RingCounter& c = AL_RingCounter;
    if (AL_RingCounterTexList) qzTexListSetCurrent(AL_RingCounterTexList);
    qzScreenMatrixSet(1);
    qzBillboardColor = 0xFFFFFFFFu;
    qzTextureSelect(0, 1, 1, 0);
    constexpr float kV0 = 0.44140625f, kV1 = 0.74609375f;
    Quad(c.x, c.x + 32.0f, c.y, c.y + 40.0f, 0.56640625f, 0.80859375f, kV0, kV1, 0.99f);
    Quad(c.x + 32.0f, c.x + 172.0f, c.y, c.y + 40.0f, 0.81640625f, 0.87109375f, kV0, kV1, 0.99f);
    Quad(c.x + 172.0f, c.x + 188.0f, c.y, c.y + 40.0f, 0.87890625f, 0.99609375f, kV0, kV1, 0.99f);
    qzBillboardColor = 0xFFFFFFFFu;
    qzTextureSelect(1, 1, 1, 0);
    for (int e = 0; e < kRingDigits; ++e) {
        // Seven places of 20 fill the frame's middle piece exactly, from the ones at 152 down to
        // the highest at 32.
        const float x0 = c.x + 152.0f - 20.0f * e, x1 = c.x + 172.0f - 20.0f * e;
        const int a = c.shownDigits[e], b = c.rollingDigits[e];
        if (a == b) {
            if (a != kRingBlank) {
                const Glyph g = GlyphOf(a);
                Quad(x0, x1, c.y + 9.0f, c.y + 31.0f, g.u0, g.u1, g.v0, g.v1, 1.0f);
            }
            continue;
        }
        // Splits the 22-high digit window between the rows: phase 1 gives shownDigits about 7.3
        // and rollingDigits 14.7. Each glyph is cropped to match, so it slides without being
        // squeezed.
        const float s = static_cast<float>(c.phase) * 22.0f / 3.0f;
        if (a != kRingBlank) {
            const Glyph g = GlyphOf(a);
            Quad(x0, x1, c.y + 9.0f, c.y + 9.0f + s, g.u0, g.u1, g.v1 - (s - 1.0f) / 256.0f, g.v1, 1.0f);
        }
        const float s2 = 22.0f - s;
        if (b != kRingBlank) {
            const Glyph g = GlyphOf(b);
            Quad(x0, x1, c.y + 31.0f - s2, c.y + 31.0f, g.u0, g.u1, g.v0, g.v0 + (s2 - 1.0f) / 256.0f, 1.0f);
        }
    }
}
