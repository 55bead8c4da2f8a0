// The karate fight HUD: the fighter banner across the top, the name plates,
// the bout marks of the ladder, the health and spirit bars, the fight clock
// that counts the seconds down and the clock face that shows them.
#include "graphics/draw/qz_immediate.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_ui.h"

#include <cstring>

namespace {

// Builds the fight screen out of small child tasks, each drawing one element from its own record.
// HudExec runs them all but the fight clock, and deletes them once the main task's decision says
// the screen has faded out. Bars keep a pointer to a fighter's value and read it on each draw, so
// health and spirit need no messages. The fight clock draws nothing: it counts down the seconds in
// KarateMain, which the separate clock display reads.
constexpr int kNameOffset = 18; // the record's name field
constexpr int kNameLength = 7;

bool FadedOut() {
    return KarateMain && KarateMain->decision == kKarateDecideFadedOut;
}

// Every HUD element goes at decision 7 (the fight clock excepted).
void HudExec(Task* task) {
    // A pause holds back the deletion as well as the update.
    if (KaratePaused()) return;
    KarateHudElement* e = KarateRecordOf<KarateHudElement>(task);
    // Only elements that have no value pointer and a bout of 0 or more follow the main task's
    // bout. HudCreate sets -1 to opt out, and the bout marks overwrite it.
    if (KarateMain && e->value == nullptr && e->bout >= 0) e->bout = KarateMain->bout;
    if (FadedOut()) TaskSetDeleted(task);
}

Task* HudCreate(Task* main, void (*display)(Task*)) {
    Task* t = KarateChildCreate(main, HudExec, display, sizeof(KarateHudElement));
    if (t) KarateRecordOf<KarateHudElement>(t)->bout = -1;
    return t;
}

// --- Fighter banner ---

void BannerDisplay(Task*) {
    static constexpr float kX[6] = {12.0f, 24.0f, 268.0f, 320.0f, 372.0f, 616.0f};
    for (int i = 0; i < 6; ++i)
        KarateDrawPart(KarateHudParts, 1 + i, kX[i], 24.0f, 1.0f, 0.9f, -4.5f, nullptr);
}

// --- Name plates (the name is kept in the record's spare words) ---

struct NamePlate {
    // Must stay the first member, because HudExec reads the same record as a plain
    // KarateHudElement.
    KarateHudElement base;
    std::uint8_t name[kNameLength + 1];
};

void NameDisplay(Task* task) {
    const NamePlate* p = KarateRecordOf<NamePlate>(task);
    if (p->base.side == 0)
        AL_MenuDrawNameEx(-1, p->name, 33.0f, 60.0f, 19.2f, 19.2f, 0xFFFFFFFFu, false);
    else
        AL_MenuDrawNameEx(1, p->name, 608.0f, 60.0f, 19.2f, 19.2f, 0xFFFFFFFFu, false);
}

// --- Bout marks ---

void MarksDisplay(Task* task) {
    const KarateHudElement* e = KarateRecordOf<KarateHudElement>(task);
    int parts[5];
    KarateBoutMarkParts(e->bout, parts);
    for (int i = 0; i < 5; ++i)
        KarateDrawPart(KarateHudParts, parts[i], 31.0f + 28.0f * i, 83.0f, 1.0f, 1.0f, -4.5f, nullptr);
}

// --- Bars ---

float RatioOf(const KarateHudElement* e) {
    // Covers a bar made without a value, whose full amount is 0, and avoids dividing by zero.
    if (!e->value || e->full == 0.0f) return 0.0f;
    return *e->value / e->full;
}

int BarTexture() {
    return TextLanguage == 0 ? kKarateBarTexJ : kKarateBarTexE;
}

void Quad(float x0, float x1, float y0, float y1, float z, float u0, float u1, float v0, float v1) {
    const qzScreenVertexTex v[4] = {{x0, y0, z, u0, v0, 0xFFFFFFFFu},
                                    {x1, y0, z, u1, v0, 0xFFFFFFFFu},
                                    {x0, y1, z, u0, v1, 0xFFFFFFFFu},
                                    {x1, y1, z, u1, v1, 0xFFFFFFFFu}};
    qzTexPolyListDraw(4, BarTexture(), v, 1);
}

void HealthDisplay(Task* task) {
    const KarateHudElement* e = KarateRecordOf<KarateHudElement>(task);
    const int s = e->side;
    // Side 0 passes its right edge as x0 and its left edge as x1, which mirrors the texture so
    // that both bars run outwards from the middle.
    Quad(s == 0 ? 261.0f : 379.0f, s == 0 ? 36.0f : 604.0f, 41.0f, 57.0f, 0.25f, 0.84375f, 0.875f, 0.15625f,
         0.21875f);
    float inner, outer;
    KarateHealthFill(s, RatioOf(e), &inner, &outer);
    Quad(inner, outer, 41.0f, 57.0f, 2.0f / 7.0f, 0.3515625f, 0.3671875f, 0.8203125f, 0.875f);
    const float x = s == 0 ? 25.0f : 368.0f;
    KarateDrawPart(KarateHudParts, 7, x, 36.0f, 1.0f, 1.0f, -3.0f, nullptr);
    KarateDrawPart(KarateHudParts, 8, x + 16.0f, 36.0f, 1.0f, 1.0f, -3.0f, nullptr);
    KarateDrawPart(KarateHudParts, 9, x + 16.0f + 215.0f, 36.0f, 1.0f, 1.0f, -3.0f, nullptr);
}

void SpiritDisplay(Task* task) {
    const KarateHudElement* e = KarateRecordOf<KarateHudElement>(task);
    const int s = e->side;
    KarateDrawPart(KarateHudParts, 17, s == 0 ? 31.0f : 374.0f, 414.0f, 1.0f, 1.0f, -2.7f, nullptr);
    float inner, outer;
    KarateSpiritFill(s, RatioOf(e), &inner, &outer);
    Quad(inner, outer, 414.0f, 430.0f, 0.4f, 0.2890625f, 0.3046875f, 0.8125f, 0.875f);
    // The bar of side 1 draws the frames of both spirit bars, so the left frame too depends on
    // that bar existing.
    if (s != 1) return;
    KarateDrawPart(KarateHudParts, 10, 20.0f, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    // 17 tiles of 14 cover 238, from 29 to 267, where the end part begins; the right frame runs
    // from 373 to 611 in the same way.
    for (int i = 0; i < 17; ++i)
        KarateDrawPart(KarateHudParts, 11, 29.0f + 14.0f * i, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    KarateDrawPart(KarateHudParts, 12, 267.0f, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    KarateDrawPart(KarateHudParts, 13, 288.0f, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    KarateDrawPart(KarateHudParts, 14, 352.0f, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    for (int i = 0; i < 17; ++i)
        KarateDrawPart(KarateHudParts, 15, 373.0f + 14.0f * i, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    KarateDrawPart(KarateHudParts, 16, 611.0f, 410.0f, 1.0f, 1.0f, -2.4f, nullptr);
    KarateDrawPart(KarateHudParts, 18, 284.0f, 409.0f, 1.0f, 1.0f, -2.0f, nullptr);
}

Task* BarCreate(Task* main, int side, const float* value, void (*display)(Task*)) {
    Task* t = HudCreate(main, display);
    if (!t) return nullptr;
    KarateHudElement* e = KarateRecordOf<KarateHudElement>(t);
    e->side = side;
    e->value = value;
    // The value at creation becomes the full amount, so the bar must be made while the fighter is
    // at full. The pointer is read later, so the value must outlive the bar.
    e->full = value ? *value : 0.0f;
    return t;
}

// --- Fight clock: 0 start, 1 wait for the fight, 2 count, 3 stopped ---

void ClockExec(Task* task) {
    if (KaratePaused() || !KarateMain) return;
    KarateHudElement* c = KarateRecordOf<KarateHudElement>(task);
    switch (c->state) {
    case 0:
        c->state = 1;
        break;
    case 1:
        if (KarateMain->decision == kKarateDecideFightStart) c->state = 2;
        break;
    case 2:
        // Tested before counting, so a knock-out freezes the seconds where they are and no time-up
        // follows.
        if (KarateMain->fightPhase == kKaratePhaseKnockOut) {
            c->state = 3;
            break;
        }
        // One second is 60 unpaused frames, so the 90 seconds last 5400 of them.
        if (++c->frames >= 60) {
            c->frames = 0;
            --KarateMain->secondsLeft;
        }
        if (KarateMain->secondsLeft <= 0) {
            // The clock stops at zero in any phase, but reports time up only while the fight is
            // still on.
            if (KarateMain->fightPhase == kKaratePhaseFighting) KarateMain->event = kKarateEventTimeUp;
            c->state = 3;
        }
        break;
    default:
        break;
    }
}

void NoDisplay(Task*) {}

void ClockRelease(Task* task) {
    // The pointer is cleared only if it still names this task, so a clock made since then keeps
    // its place.
    if (KarateMain && KarateMain->fightClock == task) KarateMain->fightClock = nullptr;
    KarateRecordFree(task);
}

// --- Clock display ---

void ClockDisplay(Task*) {
    if (!KarateMain) return;
    const int s = KarateMain->secondsLeft;
    KarateDrawPart(KarateHudParts, 0, 276.0f, 29.0f, 1.0f, 1.0f, -4.4f, nullptr);
    // Comes after the face is drawn, so only the digits blink.
    if (!KarateClockDigitsShown(s, KarateMain->fightPhase, LogicFrameCounter)) return;
    int tens, units;
    KarateClockDigits(s, &tens, &units);
    KarateDrawPart(KarateDigitParts, tens, 296.0f, 65.0f, 1.0f, 1.0f, -3.4f, nullptr);
    KarateDrawPart(KarateDigitParts, units, 317.0f, 65.0f, 1.0f, 1.0f, -3.4f, nullptr);
}

} // namespace

// The inner end stays fixed and the outer end moves in as the ratio falls: at 0.4 side 0 runs from
// 261 to 171 and side 1 from 379 to 469.
void KarateHealthFill(int side, float ratio, float* inner, float* outer) {
    *inner = side == 0 ? 261.0f : 379.0f;
    *outer = side == 0 ? 261.0f - 225.0f * ratio : 379.0f + 225.0f * ratio;
}

// Works like the health fill over a length of 238, with slight extra width: at 0.5 side 0 runs
// from 267 to 147 and side 1 from 373 to 494.
void KarateSpiritFill(int side, float ratio, float* inner, float* outer) {
    *inner = side == 0 ? 267.0f : 373.0f;
    *outer = side == 0 ? 267.0f - 238.0f * ratio - 1.0f : 374.0f + 238.0f * ratio + 1.0f;
}

// In the last five seconds of fighting the digits are hidden for 10 frames and shown for 10, three
// times in 60 frames. In other phases they stay on.
bool KarateClockDigitsShown(int seconds, int phase, std::uint32_t frame) {
    const bool blinking = phase == kKaratePhaseFighting && seconds <= 5;
    return !(blinking && frame % 20 < 10);
}

// 47 gives 4 and 7. Negative seconds show as 00, and hundreds are dropped, so 123 gives 2 and 3.
void KarateClockDigits(int seconds, int* tens, int* units) {
    const int s = seconds < 0 ? 0 : seconds;
    *tens = ((s - s % 10) / 10) % 10;
    *units = s % 10;
}

// With bout 2 the first two marks take part 20 and the other three part 19.
void KarateBoutMarkParts(int bout, int parts[5]) {
    for (int i = 0; i < 5; ++i)
        parts[i] = i < bout ? 20 : 19;
}

Task* KarateFighterBannerCreate(Task* main) {
    return HudCreate(main, BannerDisplay);
}

Task* KarateNamePlateCreate(Task* main, Task* creature, int side) {
    const VobiWork* w = AL_GetVobiWork(creature);
    // A creature with an empty name gets no plate, so callers must accept null.
    if (!main || !w || !w->record || w->record->bytes[kNameOffset] == 0) return nullptr;
    Task* t = KarateChildCreate(main, HudExec, NameDisplay, sizeof(NamePlate));
    if (!t) return nullptr;
    NamePlate* p = KarateRecordOf<NamePlate>(t);
    p->base.bout = -1;
    p->base.side = side;
    p->base.creature = creature;
    // The name is copied, so later changes to the record do not show on the plate.
    std::memcpy(p->name, &w->record->bytes[kNameOffset], kNameLength);
    return t;
}

Task* KarateBoutMarksCreate(Task* main) {
    if (!KarateMain || KarateMain->twoPlayer) return nullptr;
    Task* t = HudCreate(main, MarksDisplay);
    if (t) KarateRecordOf<KarateHudElement>(t)->bout = KarateMain->bout;
    return t;
}

Task* KarateHealthBarCreate(Task* main, int side, const float* value) {
    return BarCreate(main, side, value, HealthDisplay);
}

Task* KarateSpiritBarCreate(Task* main, int side, const float* value) {
    return BarCreate(main, side, value, SpiritDisplay);
}

Task* KarateFightClockCreate(Task* main) {
    if (!KarateMain) return nullptr;
    // Set before the task is made, so the clock display has its starting value even if the
    // creation fails.
    KarateMain->secondsLeft = 90;
    Task* t = KarateChildCreate(main, ClockExec, NoDisplay, sizeof(KarateHudElement));
    if (!t) return nullptr;
    t->destructor = ClockRelease;
    KarateMain->fightClock = t;
    return t;
}

Task* KarateClockDisplayCreate(Task* main) {
    return HudCreate(main, ClockDisplay);
}
