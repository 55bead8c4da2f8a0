// The pet world's message windows: the item queue, the reveal of texts a
// glyph a frame with the scroll, and the waits for a button.
#include "src/petworld/text/al_msg_win.h"

#include "graphics/draw/qz_immediate.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/pad.h"
#include "src/petworld/text/al_msg_str.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs message windows by stepping only the item at the front of each window's queue, at most one
// step a call. A text is laid out when it is queued, revealed while its item is in front, then
// handed to the shown list, which keeps it until it scrolls out, is pushed out or is cleared. The
// counter is shared by the reveal and the blink, so it goes back to 0 whenever an item finishes. A
// window must be initialised and given its size before texts are queued, and released before its
// memory is freed.
constexpr const char* kSource = "Vobi/al_msg_win";
constexpr int kBlinkFrames = 40;
constexpr float kScrollStep = 2.0f;

// Takes the pointer by reference so that the owner's copy becomes null and a second call does
// nothing.
void FreeText(AL_MsgText*& text) {
    if (!text) return;
    AL_MsgTextFree(text);
    MemFreeTagged(text, kSource, __LINE__);
    text = nullptr;
}

// Needs at least one shown text, or the size of the move would wrap round. The other texts keep
// their y, which counts from the top of the contents and not from the window, so nothing jumps on
// screen.
void DropFirstShown(AL_MsgWin* w) {
    FreeText(w->texts[0].text);
    std::memmove(w->texts, w->texts + 1, sizeof(AL_MsgWinText) * static_cast<std::size_t>(w->shownCount - 1));
    --w->shownCount;
    w->texts[w->shownCount] = {};
}

// The content height goes back to 0 along with the scroll, so the next text starts at the top.
// Queued items are left alone.
void ClearShown(AL_MsgWin* w) {
    for (int i = 0; i < w->shownCount; ++i)
        FreeText(w->texts[i].text);
    w->shownCount = 0;
    w->scroll = 0.0f;
    w->contentsHeight = 0.0f;
}

// The caller owns the result and must check its count, since a text without glyphs is returned as
// well.
AL_MsgText* Layout(const char* bytes, bool doubleByte, int wrap) {
    auto* text = static_cast<AL_MsgText*>(MemCallocTagged(1, sizeof(AL_MsgText), kSource, __LINE__));
    if (!text) return nullptr;
    AL_MsgTextCreateStr(bytes, doubleByte, text, wrap);
    return text;
}

// Returns true when the item is finished.
bool Step(AL_MsgWin* w, AL_MsgWinItem& item) {
    switch (item.type) {
    case kMsgWinNothing:
        return true;
    case kMsgWinShowItem:
        w->visible = 1;
        return true;
    case kMsgWinHideItem:
        w->visible = 0;
        return true;
    case kMsgWinClearItem:
        ClearShown(w);
        return true;
    case kMsgWinWaitArrow:
    case kMsgWinWaitSquare: {
        // The count runs from 0 to 39 and round again; the mark shows while it is below 20.
        if (++w->counter >= kBlinkFrames) w->counter = 0;
        // Player 1's own pad record, not the player's copy: a window waits
        // for its button also while the game input is switched off (a board
        // being read).
        const ConsolePadRecord* pad = PadSource[0];
        // Either mask can end the wait. The standard waits leave heldMask at 0, so a button merely
        // held does not end them. Without a pad record the wait goes on.
        if (!pad || (!(pad->pressed & item.pressedMask) && !(pad->held & item.heldMask))) return false;
        SePlay(item.type == kMsgWinWaitArrow ? 0x1007 : 0x102A);
        return true;
    }
    case kMsgWinTextItem: {
        const AL_MsgText* t = item.text;
        // Queuing refuses texts without glyphs; one that got here anyway ends.
        if (!t || t->count <= 0 || !t->glyphs) return true;
        const int g = std::min<int>(w->counter, t->count - 1);
        // The bottom of the line that holds the next glyph, measured from where this text starts.
        const float a = (t->glyphs[g].y + kMsgGlyphSide) * item.yScale + item.yOffset;
        // The line must fit before its glyph appears, so the reveal pauses while the window
        // scrolls. With 28 of contents, a line bottom of 48 and a height of 60, the scroll must
        // reach 16, which takes 8 frames from 0.
        if (w->contentsHeight + a - w->scroll > w->height) {
            w->scroll += kScrollStep;
            if (w->shownCount > 0 && w->texts[0].y + w->texts[0].height < w->scroll) DropFirstShown(w);
            return false;
        }
        // A text of 3 glyphs returns false at counts 1 and 2 and finishes at 3; frames spent
        // scrolling come on top.
        if (++w->counter < t->count) return false;
        // Room for the new text: the oldest goes when the list is full.
        if (w->shownCount >= kMsgWinTexts) DropFirstShown(w);
        w->texts[w->shownCount++] = {item.text,   item.xOffset, w->contentsHeight + item.yOffset,
                                     item.xScale, item.yScale,  item.flags, a};
        // The shown list owns the text now. Clearing the item's pointer keeps it to one owner.
        item.text = nullptr;
        // After a single unscaled line of 24 the next text starts at 28.
        w->contentsHeight += a + kMsgWinTextGap;
        return true;
    }
    // An unknown type never finishes and holds up everything behind it, so queue only the listed
    // types.
    default:
        return false;
    }
}

} // namespace

// Overwrites the whole struct without freeing anything, so use it on a new or released window. If
// the item array cannot be allocated, its null pointer makes queuing fail and stepping do nothing.
void AL_MsgWinInit(AL_MsgWin* win) {
    std::memset(win, 0, sizeof *win);
    win->texts = static_cast<AL_MsgWinText*>(MemCallocTagged(kMsgWinTexts, sizeof(AL_MsgWinText), kSource, __LINE__));
    win->items = static_cast<AL_MsgWinItem*>(MemCallocTagged(kMsgWinItems, sizeof(AL_MsgWinItem), kSource, __LINE__));
    win->markColour = 0xFFFFFFFFu;
}

// Frees what the window owns but not the struct itself, which stays with the caller. Texts still
// waiting in the queue must be freed before the item array that points to them.
void AL_MsgWinRelease(AL_MsgWin* win) {
    if (win->texts) {
        ClearShown(win);
        MemFreeTagged(win->texts, kSource, __LINE__);
    }
    if (win->items) {
        for (int i = 0; i < win->queuedCount; ++i)
            if (win->items[i].type == kMsgWinTextItem) FreeText(win->items[i].text);
        MemFreeTagged(win->items, kSource, __LINE__);
    }
    win->texts = nullptr;
    win->items = nullptr;
    win->shownCount = win->queuedCount = 0;
}

bool AL_MsgWinQueue(AL_MsgWin* win, const AL_MsgWinItem& item) {
    if (!win->items || win->queuedCount >= kMsgWinItems) return false;
    // The item is copied, and with it the ownership of its text; on failure the text stays with
    // the caller.
    win->items[win->queuedCount++] = item;
    return true;
}

bool AL_MsgWinShow(AL_MsgWin* win) {
    return AL_MsgWinQueue(win, {kMsgWinShowItem, 0, 0, nullptr, 0, 0, 0, 0, 0});
}
bool AL_MsgWinWaitNext(AL_MsgWin* win) {
    return AL_MsgWinQueue(win, {kMsgWinWaitArrow, kMsgWinButtons, 0, nullptr, 0, 0, 0, 0, 0});
}
bool AL_MsgWinWaitEnd(AL_MsgWin* win) {
    return AL_MsgWinQueue(win, {kMsgWinWaitSquare, kMsgWinButtons, 0, nullptr, 0, 0, 0, 0, 0});
}

bool AL_MsgWinPutStrEx(std::uint32_t flags, AL_MsgWin* win, const char* bytes, bool doubleByte, float xOffset,
                       float yOffset, float xScale, float yScale) {
    // Tested before the layout, so the text made below is sure of a place in the queue.
    if (!win->items || win->queuedCount >= kMsgWinItems) return false;
    // Wrapping works in unscaled units: a width of 200 at scale 0.5 leaves room for 400.
    const int wrap = (flags & kMsgWinOneLine) ? 9999 : static_cast<int>(win->width / xScale);
    AL_MsgText* text = Layout(bytes, doubleByte, wrap);
    if (!text) return false;
    if (text->count <= 0) {
        FreeText(text);
        return false;
    }
    // Only ever shrinks: a line of 400 in a window of 200 gets at most scale 0.5. This must come
    // before the alignment below, which uses the final scale.
    if ((flags & kMsgWinOneLine) && text->width > 0) xScale = std::min(xScale, win->width / text->width);
    if (flags & kMsgWinSquare) yScale = xScale;
    // Centring wins when both alignment flags are set. A text 100 wide in a window of 200 moves
    // right by 50.
    if (flags & kMsgWinCentre) xOffset += (win->width - text->width * xScale) / 2.0f;
    else if (flags & kMsgWinRight) xOffset += win->width - text->width * xScale;
    return AL_MsgWinQueue(win, {kMsgWinTextItem, 0, 0, text, xOffset, yOffset, xScale, yScale, flags});
}

bool AL_MsgWinPutStr(const char* bytes, AL_MsgWin* win, bool doubleByte) {
    return AL_MsgWinPutStrEx(0, win, bytes, doubleByte, 0.0f, 0.0f, 1.0f, 1.0f);
}

int AL_MsgWinExec(AL_MsgWin* win) {
    if (win->queuedCount <= 0 || !win->items) {
        win->counter = 0;
        return 0;
    }
    if (Step(win, win->items[0])) {
        // Items move up by plain copy, so the vacated last place is zeroed to leave no second
        // pointer to a text.
        std::memmove(win->items, win->items + 1,
                     sizeof(AL_MsgWinItem) * static_cast<std::size_t>(win->queuedCount - 1));
        --win->queuedCount;
        win->items[win->queuedCount] = {};
        win->counter = 0;
    }
    return win->queuedCount > 0 ? 1 : 0;
}

int AL_MsgWinMark(const AL_MsgWin* win, qzScreenVertex out[4]) {
    if (!win || win->queuedCount <= 0 || !win->items) return 0;
    const std::uint32_t type = win->items[0].type;
    if ((type != kMsgWinWaitArrow && type != kMsgWinWaitSquare) || win->counter >= kBlinkFrames / 2) return 0;
    const float cx = win->x + win->width / 2.0f, by = win->y + win->height;
    // A depth of -1 gives 1, and the zero test avoids a division by zero.
    const float z = win->depth != 0.0f ? -1.0f / win->depth : 1.0f;
    const std::uint32_t c = win->markColour;
    if (type == kMsgWinWaitArrow) {
        out[0] = {cx - 8.0f, by + 2.0f, z, c};
        out[1] = {cx + 8.0f, by + 2.0f, z, c};
        out[2] = {cx, by + 10.0f, z, c};
        return 3;
    }
    // Strip order: the two upper corners, then the two lower ones.
    out[0] = {cx - 4.0f, by + 2.0f, z, c};
    out[1] = {cx + 4.0f, by + 2.0f, z, c};
    out[2] = {cx - 4.0f, by + 10.0f, z, c};
    out[3] = {cx + 4.0f, by + 10.0f, z, c};
    return 4;
}

void AL_MsgWinDisp(const AL_MsgWin* win) {
    if (!win || !win->visible) return;
    for (int i = 0; i < win->shownCount && win->texts; ++i) {
        const AL_MsgWinText& t = win->texts[i];
        // The last offset is how far the text moves up. With a scroll of 16 and a y of 28 it is
        // -12, so the text starts 12 below the window's top.
        AL_MsgTextDrawPart(-1, t.text, win->x + t.xOffset, win->y, win->depth, win->height, win->scroll - t.y,
                           t.xScale, t.yScale);
    }
    if (win->queuedCount <= 0 || !win->items) return;
    const AL_MsgWinItem& item = win->items[0];
    if (item.type == kMsgWinTextItem) {
        // Only the glyphs counted so far are drawn. The offset uses the same sum that becomes the
        // text's y once it is shown, so it does not jump when it changes lists.
        AL_MsgTextDrawPart(win->counter, item.text, win->x + item.xOffset, win->y, win->depth, win->height,
                           win->scroll - win->contentsHeight - item.yOffset, item.xScale, item.yScale);
        return;
    }
    qzScreenVertex mark[4];
    if (const int n = AL_MsgWinMark(win, mark)) qzTexPolyListDrawEx(1, n, mark);
}
