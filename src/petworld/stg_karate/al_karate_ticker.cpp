// The karate message ticker: a dark band near the bottom of the screen in
// which the help texts of the karate message file scroll from right to left,
// built chunk by chunk through the chain table, with the button help below.
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "port/app_shell.h"
#include "port/render_device.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_ui.h"
#include "src/petworld/text/pet_messages.h"
#include "src/text/ef_message.h"

#include <algorithm>
#include <string>


// Runs the karate help texts through a state machine kept in the KarateTicker record of one task.
// Show, Queue and Idle only change the id queue and its flags; the task's exec then calls
// KarateTickerStep, which waits, fades the band in, fetches a queue entry, scrolls it and fades it
// out when interrupted. An id is an index into this table, not a message number.
// KarateTickerBuildChunk turns it into panels in three reused slots, which the display draws
// relative to one shared scrollX. Until KarateTickerCreate has made the task, Show, Queue and Idle
// do nothing.
const KarateTickerChain KarateTickerChainTable[kKarateTickerEntries] = {
    {7, -1},   {8, 127},  {9, -1},   {10, -1},  {11, 127}, {12, -1},  {13, -1},  {24, 127},
    {25, 127}, {26, 127}, {27, 127}, {28, -1},  {19, 127}, {20, 127}, {21, 127}, {22, -1},
    {23, -1},  {17, -1},  {18, -1},  {19, -1},  {20, -1},  {24, 127}, {25, 127}, {26, 127},
    {27, 127}, {28, 127}, {29, -1},  {30, 127}, {31, 127}, {32, -1},
};

namespace {

constexpr int kChunkLimit = 1024;
constexpr int kFirstOffset = 670;
constexpr float kScrollSpeed = 2.5f;
// The band the texts scroll in, and where a text panel's top goes in it.
constexpr float kBandTop = 415.0f;
constexpr float kBandBottom = 447.0f;
constexpr float kTextTop = 419.0f;

KarateTicker* TickerWork() {
    return KarateMain ? KarateRecordOf<KarateTicker>(KarateMain->ticker) : nullptr;
}

void FreeSlots(KarateTicker* t) {
    for (KarateTickerSlot& s : t->slot) {
        if (s.panel) EfMsgPanelFree(s.panel);
        s = {};
    }
}

int MeasureWidth(const std::string& text) {
    EfMsgText record{};
    record.letterSpacing = -1; // as the panel is made
    std::uint16_t w = 0, h = 0;
    EfMsgMeasureText(text.c_str(), &record, TextLanguage, &w, &h);
    return w;
}

// Scales the 640 by 480 layout to the screen's shape: 1280x720 gives 640 * 2 / 1.5 = 853.3, any
// 4:3 size gives 640. A size not yet known falls back to 640 and so avoids dividing by zero.
float ScreenRightEdge() {
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    if (w <= 0.0f || h <= 0.0f) return 640.0f;
    return 640.0f * (w / 640.0f) / (h / 480.0f);
}

int NewestRightEnd(const KarateTicker* t) {
    const KarateTickerSlot& s = t->slot[t->newest];
    return static_cast<int>(t->scrollX) + s.offset + s.width;
}

// Replaces the whole queue with one id. The hold flag makes a text already scrolling fade out
// first, and keeps Advance from stepping past ids[0]. A negative id leaves the ticker idle.
void Start(KarateTicker* t, int id) {
    t->cursor = static_cast<std::int8_t>(id < 0 ? -1 : 0);
    t->ids[0] = static_cast<std::int16_t>(id);
    t->ids[1] = t->ids[2] = t->ids[3] = -1;
    t->hold = 1;
    t->count = 1;
    t->step = 0;
}

// State 3: the next entry of the queue.
void Advance(KarateTicker* t) {
    if (t->cursor < 0) {
        FreeSlots(t);
        t->state = 2;
        return;
    }
    // On the last entry the cursor stays put, so that text repeats until the queue changes. With
    // count 2 and cursor 0, a set hold shows ids[0] and a clear one moves on to ids[1].
    if (t->cursor >= t->count - 1)
        t->cursor = static_cast<std::int8_t>(std::max(t->count - 1, 0));
    else if (!t->hold)
        ++t->cursor;
    const int id = t->ids[t->cursor];
    if (id < 0) {
        t->state = 2;
        return;
    }
    FreeSlots(t);
    t->runningWidth = 0;
    // On failure the cursor stays set, so state 2 leads back here and the build is tried again.
    if (!KarateTickerBuildChunk(t, 0, id, kFirstOffset)) {
        t->state = 2;
        return;
    }
    t->textAlpha = 255;
    t->startDelay = 10;
    t->hold = 0;
    t->state = 4;
    t->scrollX = ScreenRightEdge();
}

// State 4: scroll, build the next chunks, drop the passed ones.
void Scroll(KarateTicker* t) {
    if (t->startDelay > 0)
        --t->startDelay;
    else
        t->scrollX -= kScrollSpeed;
    const int limit = TextLanguage == 3 ? 800 : 900;
    // The next chunk begins where the newest one ends, so it must exist before that point reaches
    // the screen. At limit 900 and a right edge of 640 there are 260 units left, or 104 steps at
    // 2.5 each.
    if (t->chain >= 0 && t->slot[t->newest].panel && NewestRightEnd(t) < limit) {
        const int next = (t->newest + 1) % 3;
        if (!t->slot[next].panel) KarateTickerBuildChunk(t, next, t->chain, kFirstOffset);
    }
    for (KarateTickerSlot& s : t->slot)
        if (s.panel && static_cast<int>(t->scrollX) + s.offset + s.width < -140) {
            EfMsgPanelFree(s.panel);
            // A null panel marks the slot as free, which lets the build above reuse it.
            s.panel = nullptr;
        }
    if (t->scrollX < static_cast<float>(-t->runningWidth - 140)) {
        const bool lastShown = t->cursor >= t->count - 1;
        if (lastShown) t->step = 1;
        if (!(KarateMainState() > kKarateReady && !lastShown)) t->state = 3;
    }
    // Advance cleared hold when this text began, so finding it set means Show or Idle was called
    // since. This comes last to override a state 3 chosen above.
    if (t->hold) t->state = 5;
}

void TickerExec(Task* task) {
    if (KaratePaused()) return;
    KarateTicker* t = KarateRecordOf<KarateTicker>(task);
    if (t) KarateTickerStep(t, task);
}

void TickerDisplay(Task* task) {
    const KarateTicker* t = KarateRecordOf<KarateTicker>(task);
    if (!t) return;
    const float right = ScreenRightEdge();
    const float left = 640.0f - right;
    const std::uint32_t band = static_cast<std::uint32_t>(t->bandAlpha) << 24;
    const qzScreenVertex strip[4] = {{left, kBandTop, 0.1f, band},
                                     {right, kBandTop, 0.1f, band},
                                     {left, kBandBottom, 0.1f, band},
                                     {right, kBandBottom, 0.1f, band}};
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzTexPolyListDrawEx(1, 4, strip);
    const std::uint32_t colour =
        static_cast<std::uint32_t>(std::clamp<int>(t->textAlpha, 0, 255)) << 24 | 0xFFFFFFu;
    // The texts keep to the band: a panel taller than the band (a second
    // line, a letter's tail) is cut at the band's edges rather than drawn
    // over the button help below it.
    float scissor[4];
    QXVDevice::GetScissor(scissor);
    QXVScissorSet(0.0f, kBandTop, 640.0f, kBandBottom - kBandTop);
    for (const KarateTickerSlot& s : t->slot)
        if (s.panel) EfMsgTextDrawAt(s.panel, &colour, t->scrollX + s.offset, kTextTop, 1.0f, 1.0f);
    QXVDevice::SetScissor(scissor);
    if (AL_EntranceDone == 0) drawMenuHelpText(-1, 1, 1, 0xFFFFFFFFu);
}

void TickerRelease(Task* task) {
    KarateTicker* t = KarateRecordOf<KarateTicker>(task);
    if (t) FreeSlots(t);
    // This destructor replaces the one KarateChildCreate set, so it has to free the record itself,
    // and only after the panels the record points to.
    KarateRecordFree(task);
    if (KarateMain && KarateMain->ticker == task) KarateMain->ticker = nullptr;
    HudVisible = 1;
}

} // namespace

int KarateTickerGap(int language) {
    static constexpr int kGaps[6] = {-25, -60, -80, -60, -60, -75};
    return language >= 0 && language < 6 ? kGaps[language] : -50;
}

bool KarateTickerBuildChunk(KarateTicker* t, int s, int entry, int offset) {
    if (!t || s < 0 || s > 2 || entry < 0 || entry >= kKarateTickerEntries) return false;
    const char* first = AL_GetMessageText(KarateTickerChainTable[entry].message);
    if (!first) return false;
    std::string joined = first;
    int e = entry;
    // Joins entries while they are marked 127 and the sum stays within 1024. Id 12 can thus gather
    // messages 19, 20, 21 and 22. Only joined text is measured against the limit, so a first
    // message that is wider still goes in whole.
    while (KarateTickerChainTable[e].next == 127 && e + 1 < kKarateTickerEntries) {
        const char* more = AL_GetMessageText(KarateTickerChainTable[e + 1].message);
        if (!more) break;
        const std::string longer = joined + more;
        if (MeasureWidth(longer) > kChunkLimit) break;
        joined = longer;
        ++e;
    }
    // If joining stopped early, the next chunk resumes at the first entry left out; -1 tells
    // Scroll that nothing remains.
    t->chain = KarateTickerChainTable[e].next == 127 && e + 1 < kKarateTickerEntries ? e + 1 : -1;
    KarateTickerSlot& slot = t->slot[s];
    if (slot.panel) EfMsgPanelFree(slot.panel);
    slot.panel = EfMsgPanelCreate(joined.c_str(), TextLanguage, -1, -1);
    if (!slot.panel) return false;
    // The gaps are negative, so a chunk takes less room than it measures: 300 wide in language 0
    // counts as 275.
    const int width = MeasureWidth(joined) + KarateTickerGap(TextLanguage);
    // The first chunk of a text starts at the offset, each later one where the
    // chunks before it end.
    slot.offset = static_cast<std::int16_t>(offset + t->runningWidth);
    slot.width = static_cast<std::int16_t>(width);
    t->runningWidth += width;
    t->newest = s;
    return true;
}

void KarateTickerStep(KarateTicker* t, Task* self) {
    switch (t->state) {
    case 0:
        if (--t->wait <= 0) t->state = 1;
        break;
    case 1:
        // Jumping to 255 from 245 keeps the eight-bit alpha from wrapping; the fade takes 36
        // steps.
        if (t->bandAlpha + 7 > 247) {
            t->bandAlpha = 255;
            t->state = 2;
        } else {
            t->bandAlpha = static_cast<std::uint8_t>(t->bandAlpha + 7);
        }
        break;
    case 2:
        if (t->cursor >= 0) t->state = 3;
        break;
    case 3:
        Advance(t);
        break;
    case 4:
        Scroll(t);
        break;
    case 5:
        t->textAlpha = static_cast<std::int16_t>(t->textAlpha - 20);
        t->scrollX -= kScrollSpeed;
        // The alpha is signed so that it can fall below zero: from 255 it reaches -5 after 13
        // steps, and Advance then picks the new text or goes idle.
        if (t->textAlpha < 0) {
            t->textAlpha = 0;
            t->state = 3;
        }
        break;
    case 6:
        t->textAlpha = static_cast<std::int16_t>(std::max(t->textAlpha - 20, 0));
        // Stopping below 16 keeps the subtraction from wrapping. From 255 the band reaches 15 in
        // 30 steps, and the next one clears it and deletes the task.
        if (t->bandAlpha < 8 + 8) {
            t->bandAlpha = 0;
            if (self) TaskSetDeleted(self);
        } else {
            t->bandAlpha = static_cast<std::uint8_t>(t->bandAlpha - 8);
        }
        break;
    default:
        break;
    }
    if (KarateMainState() > kKarateReady && t->state >= 4) KarateSetBusy();
    // Tested after the switch, so the closing state wins over whatever state this step chose.
    if (KarateMain && KarateMain->decision == kKarateDecideReady) t->state = 6;
}

Task* KarateTickerCreate(Task* main) {
    if (!main || !KarateMain || KarateMain->ticker) return KarateMain ? KarateMain->ticker : nullptr;
    Task* t = KarateChildCreate(main, TickerExec, TickerDisplay, sizeof(KarateTicker));
    if (!t) return nullptr;
    t->destructor = TickerRelease;
    KarateTicker* k = KarateRecordOf<KarateTicker>(t);
    k->wait = 30;
    k->cursor = -1;
    k->chain = -1;
    // The record starts zeroed, but 0 is a valid entry, so empty places need -1.
    for (std::int16_t& id : k->ids)
        id = -1;
    KarateMain->ticker = t;
    HudVisible = 0;
    return t;
}

void KarateTickerShow(int id) {
    if (KarateTicker* t = TickerWork()) Start(t, id);
}

void KarateTickerQueue(int id) {
    KarateTicker* t = TickerWork();
    if (!t) return;
    if (t->cursor < 0) {
        Start(t, id);
    } else if (t->count < 4) {
        t->ids[t->count++] = static_cast<std::int16_t>(id);
        // Clears the finished mark, so KarateTickerDone waits for the added text too.
        t->step = 0;
    }
}

void KarateTickerIdle() {
    KarateTicker* t = TickerWork();
    if (!t) return;
    t->cursor = -1;
    for (std::int16_t& id : t->ids)
        id = -1;
    // Makes a scrolling text fade out; Advance then sees the negative cursor, frees the panels and
    // returns to state 2.
    t->hold = 1;
    t->count = 1;
}

bool KarateTickerDone() {
    const KarateTicker* t = TickerWork();
    // step is set once the last queued text has run through, and stays set while that text
    // repeats. A missing or idle ticker also counts as done, so a caller waiting on it is not held
    // up.
    return !t || t->cursor < 0 || t->step != 0;
}
