// The message window: the one on-screen box that pages through a message
// (page headers with voice cues and page times), fades in and out, waits for
// the page button when asked to, and draws over the game in the last display
// pass.
//
// Header numbers are read as numbers and clamped, however many digits a text
// holds. The opener's owner slot is a full task pointer.
#include "src/text/ef_message.h"

#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "src/core/file_ctl.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Runs a single message window, held in MessageWindowTask, from opening to destruction.
// EfMsgWndOpen copies the text and PageSet lays out one page of the copy; WindowStep then fades
// the window in, times the page, turns to the next one or fades out and deletes the task. The sign
// of framesLeft is the state: positive while a page is showing, zero when it may turn, negative
// while closing. The alpha sits in the entity's command byte, shared by the step, display and
// destroy functions.
constexpr const char* kSource = "OBJECT/ef_message";

constexpr int kTextX = 70;
constexpr int kTextY = 352;
constexpr int kMinWidth = 500;
constexpr int kMinBoxHeight = 52;
constexpr std::uint32_t kBoxColour = 0x60003090u;
constexpr int kPadWaitFrames = 15;
constexpr std::uint32_t kPageButton = 0x4;

// The blinking mark's counter of the level-up variant (0 to 39).
int MarkCounter;

EfMsgWindow* Window(Task* task) { return static_cast<EfMsgWindow*>(task->work2); }
std::uint8_t& Alpha(Task* task) { return task->entity->command; }

// A decimal run at *p, clamped to INT_MAX; false when no digit follows.
bool ReadNumber(const unsigned char** p, int* out) {
    if (**p < '0' || **p > '9') return false;
    long long v = 0;
    // Clamping at each digit keeps the long long itself from overflowing: 3000000000 comes out as
    // 2147483647, and further digits leave it there. The pointer still moves past the whole run.
    for (; **p >= '0' && **p <= '9'; ++*p) v = std::min<long long>(v * 10 + (**p - '0'), INT_MAX);
    *out = static_cast<int>(v);
    return true;
}

// Lays the page (cut at its end) into the window's panel.
void PageLayout(EfMsgWindow* w, const char* page, int colour15) {
    EfMsgText* t = &w->text;
    // A first set-up without a work area, just to measure the page. The second uses the result: a
    // measured width of 430 is raised to 500, while 620 is kept.
    EfMsgTextInit(t, kTextX, kTextY, kMinWidth, kMinBoxHeight, kMsgWindowTextureId, nullptr, 0, w->letterSpacing,
                  w->lineSpacing, colour15);
    std::uint16_t mw = 0, mh = 0;
    EfMsgMeasureText(page, t, w->font, &mw, &mh);
    EfMsgTextInit(t, kTextX, kTextY, std::max<int>(kMinWidth, mw), mh, kMsgWindowTextureId, TextWorkArea(),
                  kTextWorkAreaSize, w->letterSpacing, w->lineSpacing, colour15);
    EfMsgTextLayout(page, w->font, t);
    EfMsgTextUpload(t);
}

void ColoursSet(EfMsgWindow* w) {
    w->text.colour = 0xFFFFFFFFu;
    w->text.shadowColour = 0xFF000000u;
    w->text.boxColour = kBoxColour;
}

// Type 2 grows to the minimum height and moves down by the difference, so a text 30 high shifts by
// 22. Types 3 and 4 keep the measured height, and the rest grow without moving.
void BoxRule(EfMsgWindow* w) {
    EfMsgText& t = w->text;
    switch (w->type) {
    case 2:
        if (t.frameHeight < kMinBoxHeight) {
            t.y = static_cast<std::uint16_t>(t.y + kMinBoxHeight - t.height);
            t.frameHeight = kMinBoxHeight;
        }
        break;
    case 3:
    case 4:
        break;
    default:
        if (t.frameHeight < kMinBoxHeight) t.frameHeight = kMinBoxHeight;
        break;
    }
}

// Parses the page at `at`, lays it out and returns the voice it names (-1).
int PageSet(Task* task, char* at, int* frames) {
    EfMsgWindow* w = Window(task);
    int voice = -1;
    const char* page = at;
    const char* next = nullptr;
    *frames = -1;
    // spare2 is the base added to 'A' voice numbers. EfMsgWndOpen clears it before the first page,
    // so a base stored afterwards can count from the second page on.
    EfMsgPageHeaderParse(at, task->spare2.i, &voice, &page, frames, &next);
    w->nextPage = const_cast<char*>(next);
    // Ends the string at this page for measuring and layout. The form feed is put back below
    // because the parser needs it to recognise the next page's header. This writes into the
    // window's own copy, not the caller's text.
    if (w->nextPage) *w->nextPage = 0;
    // The top bit marks a colour as given, so one whose 15 bits are all zero still differs from
    // none.
    const int colour15 = w->rgb != -1 ? (EfMsgRgbTo15(static_cast<std::uint32_t>(w->rgb)) | 0x8000) : 0;
    PageLayout(w, page, colour15);
    if (w->nextPage) *w->nextPage = 0x0C;
    ColoursSet(w);
    BoxRule(w);
    w->pageWord = 0;
    // A window waiting on a button holds each page for 15 frames first, whatever its header says.
    // Otherwise the header's time wins over the duration: 120 with W60 gives 60.
    w->framesLeft = w->duration < 0 ? kPadWaitFrames : (*frames != -1 ? *frames : w->duration);
    return voice;
}

void MarkDraw(const EfMsgWindow* w) {
    // Shown for 20 calls and hidden for 20. The counter moves only while a page is ready to turn,
    // and it is not reset between windows.
    const bool draw = MarkCounter < 20;
    MarkCounter = (MarkCounter + 1) % 40;
    if (!draw) return;
    const float h = static_cast<float>(w->text.frameHeight + 346);
    constexpr float z = 10.0f / 11.0f;
    constexpr std::uint32_t white = 0xFFFFFFFFu;
    if (w->nextPage) {
        const qzScreenVertex tri[3] = {{532, h + 2, z, white}, {548, h + 2, z, white}, {540, h + 10, z, white}};
        qzTexPolyListDrawEx(0, 3, tri);
    } else {
        const qzScreenVertex sq[4] = {
            {536, h + 2, z, white}, {544, h + 2, z, white}, {536, h + 10, z, white}, {544, h + 10, z, white}};
        qzTexPolyListDrawEx(0, 4, sq);
    }
}

void WindowStep(Task* task, bool levelUpMark) {
    EfMsgWindow* w = Window(task);
    std::uint8_t& alpha = Alpha(task);
    if (w->framesLeft != 0) {
        // Type 0 neither fades nor counts down: with a positive count it stays at full alpha until
        // something else closes or replaces it.
        if (w->type == 0) {
            if (w->framesLeft > 0) {
                alpha = 255;
            } else {
                alpha = 0;
                TaskDelete(task);
            }
        } else if (w->framesLeft > 0) {
            // The page time starts at full alpha. From 0 the fade-in takes seven steps (40, 80 and
            // so on to 240, then 255) before the first frame is counted.
            if (alpha == 255)
                --w->framesLeft;
            else
                alpha = static_cast<std::uint8_t>(std::min(255, alpha + 40));
        } else if (alpha < 24) {
            // Testing before subtracting keeps the byte from wrapping. From 255, ten steps of 24
            // reach 15 and the eleventh deletes the window. The zero also tells EfMsgWndDestroy to
            // let the voice play on.
            alpha = 0;
            TaskDelete(task);
        } else {
            alpha = static_cast<std::uint8_t>(alpha - 24);
        }
        return;
    }
    if (levelUpMark) MarkDraw(w);
    if (w->duration < 0) {
        // The console port's own record: a scene that waits on the window
        // (the level-up stand's) has taken the player's control, and with it
        // everything on the player's game pad.
        const int pad = -1 - w->duration;
        // Duration -1 means port 0, -2 port 1. The range test comes first so that PadSource is not
        // read past its ports; a port out of range keeps the page up.
        if (pad >= kConsolePadPorts || !(PadSource[pad]->pressed & kPageButton)) return;
    }
    if (!w->nextPage) {
        // Sends the following steps into the closing branch above.
        w->framesLeft = -1;
        return;
    }
    EfMsgTextRelease(&w->text);
    int frames = -1;
    const int voice = PageSet(task, w->nextPage, &frames);
    // A page that names no voice lets the previous page's voice carry on.
    if (voice != -1) {
        if (w->voice != -1) VoiceStop(w->voice);
        w->voice = VoicePlay(0, voice);
    }
}

} // namespace

Task* MessageWindowTask;

// Outputs for voice and frames are written only when the header gives them, so callers preset
// both. A form feed followed by "A12W90 Hello" with base 100 gives voice 112, 90 frames and the
// page "Hello". Text without a leading form feed is all page.
void EfMsgPageHeaderParse(const char* text, int voiceBase, int* voice, const char** pageText, int* frames,
                          const char** nextPage) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == 0x0C) {
        ++p;
        for (;;) {
            const unsigned char c = *p;
            if (c == 0) break; // no end of header: an empty page
            ++p;
            if (c == ' ' || c == ':') break;
            int n = 0;
            switch (c) {
            case 'A':
            case 'a':
                // Adding 0LL widens the sum, so a clamped number plus the base cannot overflow
                // before it is clamped again.
                if (ReadNumber(&p, &n)) *voice = static_cast<int>(std::min<long long>(n + 0LL + voiceBase, INT_MAX));
                break;
            case 'S':
            case 's':
                if (ReadNumber(&p, &n)) *voice = n;
                break;
            case 'W':
            case 'w':
                if (ReadNumber(&p, &n)) *frames = n;
                break;
            default:
                break;
            }
        }
    }
    *pageText = reinterpret_cast<const char*>(p);
    *nextPage = std::strchr(*pageText, 0x0C);
}

int EfMsgHeaderHasD(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p != 0x0C) return 0;
    // Stops at the header's end, so a D in the page text itself does not count.
    for (++p; *p && *p != ' ' && *p != ':'; ++p)
        if (*p == 'D' || *p == 'd') return 1;
    return 0;
}

Task* EfMsgWndOpen(int type, const char* text, int duration, int font, Task** ownerSlot, int variant) {
    bool replaced = false;
    if (MessageWindowTask) {
        // The old window's destructor runs here and clears its owner slot, so opening again with
        // the same slot is fine: the slot is filled with the new task further down.
        TaskDelete(MessageWindowTask);
        MessageWindowTask = nullptr;
        replaced = true;
    }
    if (!text) text = "";
    const bool levelUp = variant == 1;
    // Level 3 belongs to the stage group, so TaskDeleteStageLevels removes the window and a
    // victory pose can hide it.
    Task* task = TaskCreate(3, levelUp ? EfMsgWnd0Exec_LevelUpDai : EfMsgWnd0Exec,
                            levelUp ? "EfMsgWnd0Exec_LevelUpDai" : "EfMsgWnd0Exec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    const std::size_t length = std::strlen(text);
    auto* w = static_cast<EfMsgWindow*>(GAME_ALLOC(sizeof(EfMsgWindow), kSource));
    if (w) {
        std::memset(w, 0, sizeof *w);
        task->work2 = w;
        w->textCopy = static_cast<char*>(GAME_ALLOC(length + 1, kSource));
    }
    if (!task->entity || !w || !w->textCopy) {
        TaskDelete(task);
        MessageWindowTask = nullptr;
        return nullptr;
    }
    MessageWindowTask = task;
    std::memcpy(w->textCopy, text, length + 1);
    task->destructor = EfMsgWndDestroy;
    task->displayLast = EfMsgWndDisplay;
    task->spare2.p = nullptr;
    w->font = font;
    w->duration = duration;
    w->type = type;
    w->rgb = -1;
    w->letterSpacing = w->lineSpacing = -1;
    w->voice = -1;
    w->ownerSlot = ownerSlot;

    int frames = -1;
    const int voice = PageSet(task, w->textCopy, &frames);
    // A window taking the place of another skips the fade-in, so the box does not blink between
    // messages.
    if (replaced) Alpha(task) = 255;
    if (type == 0) Alpha(task) = 255;
    if (ownerSlot) *ownerSlot = task;
    if (voice != -1) w->voice = VoicePlay(0, voice);
    return task;
}

Task* EfMsgWndOpenSimple(int type, const char* text, int duration, int font) {
    return EfMsgWndOpen(type, text, duration, font, nullptr, 0);
}

void EfMsgWndRelease(Task** ownerSlot) {
    Task* window = *ownerSlot;
    if (!window) return;
    // Cut before the deferred deletion, so the destructor will not write to a slot whose owner may
    // be gone by then. The window goes without a fade on the next walk.
    if (auto* w = static_cast<EfMsgWindow*>(window->work2)) w->ownerSlot = nullptr;
    TaskSetDeleted(window);
    *ownerSlot = nullptr;
}

Task* EfMsgWndOpenHook(int type, const char* text, int duration, int font) {
    return EfMsgWndOpenSimple(type, text, duration, font);
}

void EfMsgWnd0Exec(Task* task) { WindowStep(task, false); }
void EfMsgWnd0Exec_LevelUpDai(Task* task) { WindowStep(task, true); }

void EfMsgWndDisplay(Task* task) {
    const EfMsgWindow* w = Window(task);
    // Type 5 is not drawn, yet it is still stepped, so its pages and voices run as usual.
    if (w->type == 5) return;
    const std::uint8_t savedFog = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();
    const int alpha = Alpha(task);
    if (alpha == 255) {
        EfMsgTextBoxDraw(&w->text);
    } else {
        // Fading works on a copy, as scaling the stored colours would build up from frame to
        // frame. Alpha 128 gives a fade colour of 0x80FFFFFF.
        EfMsgText copy = w->text;
        const std::uint32_t fade = static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu;
        copy.colour = ColorModulate(copy.colour, fade);
        copy.shadowColour = ColorModulate(copy.shadowColour, fade);
        copy.boxColour = ColorModulate(copy.boxColour, fade);
        if (w->type == 4) {
            const float t = alpha / 255.0f;
            constexpr float kUnitsPerDegree = 182.04444f;
            // Type 4 unfolds with the alpha: first the width opens at a tenth of the height, then
            // the height follows. A quarter of full alpha gives sin 45°, about 0.71 of the width;
            // three quarters give about 0.74 of the height. Closing plays it backwards.
            if (t <= 0.5f) {
                copy.scaleX *= qzSinAng(static_cast<std::int32_t>(t * 180.0f * kUnitsPerDegree));
                copy.scaleY *= 0.1f;
            } else {
                copy.scaleY *= 0.9f * qzSinAng(static_cast<std::int32_t>((t - 0.5f) * 180.0f * kUnitsPerDegree)) + 0.1f;
            }
        }
        EfMsgTextBoxDraw(&copy);
    }
    FogOnFlag = savedFog;
    qzFogApply();
}

// The window record itself (work area 2) goes with the task.
void EfMsgWndDestroy(Task* task) {
    EfMsgWindow* w = Window(task);
    if (!w) return;
    EfMsgTextRelease(&w->text);
    // Alpha is zero after a finished fade-out, and the voice may then end by itself. A window
    // removed while still visible takes its voice with it.
    if (w->voice != -1 && task->entity && Alpha(task) != 0) VoiceStop(w->voice);
    // Cleared only if it still names this task, since the owner may have stored another window
    // there.
    if (w->ownerSlot && *w->ownerSlot == task) *w->ownerSlot = nullptr;
    GAME_FREE(w->textCopy, kSource);
    w->textCopy = nullptr;
    if (MessageWindowTask == task) MessageWindowTask = nullptr;
}
