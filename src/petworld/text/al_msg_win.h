// The pet world's message windows: a queue of items (show, hide, clear,
// texts revealed a glyph a frame, waits for a button) stepped once a frame by
// the window's owner, with the texts already shown scrolled up as new ones
// arrive.
#pragma once
#include "src/petworld/text/al_msg_font.h"

#include <cstdint>

inline constexpr int kMsgWinItems = 32;
inline constexpr int kMsgWinTexts = 8;
// The buttons the standard waits take: confirm and the two cancels.
inline constexpr std::uint32_t kMsgWinButtons = 0x406;

enum : std::uint32_t {
    kMsgWinNothing = 0,
    kMsgWinShowItem = 1,
    kMsgWinHideItem = 2,
    kMsgWinClearItem = 3,
    kMsgWinWaitArrow = 4,
    kMsgWinWaitSquare = 5,
    kMsgWinTextItem = 6,
};
// Layout flags of a text item.
enum : std::uint32_t {
    kMsgWinCentre = 1,
    kMsgWinRight = 2,
    kMsgWinOneLine = 4,
    kMsgWinSquare = 8,
};

struct AL_MsgWinItem {
    std::uint32_t type;
    std::uint32_t pressedMask; // waits
    std::uint32_t heldMask;
    AL_MsgText* text; // texts: owned by the item
    float xOffset, yOffset, xScale, yScale;
    std::uint32_t flags;
};

struct AL_MsgWinText {
    AL_MsgText* text; // owned
    float xOffset, y, xScale, yScale;
    std::uint32_t flags;
    float height;
};

// The space between two texts of a window.
inline constexpr float kMsgWinTextGap = 4.0f;

struct AL_MsgWin {
    AL_MsgWinText* texts;
    AL_MsgWinItem* items;
    std::int16_t shownCount;
    std::int16_t queuedCount;
    float depth;
    float x, y, width, height;
    float scroll;
    float contentsHeight;
    std::int16_t counter;
    std::uint8_t visible;
    std::uint32_t markColour;
};

void AL_MsgWinInit(AL_MsgWin* win);
void AL_MsgWinRelease(AL_MsgWin* win);
// Queues an item; false (and nothing queued) when the queue is full.
bool AL_MsgWinQueue(AL_MsgWin* win, const AL_MsgWinItem& item);
bool AL_MsgWinShow(AL_MsgWin* win);
bool AL_MsgWinWaitNext(AL_MsgWin* win);
bool AL_MsgWinWaitEnd(AL_MsgWin* win);
// Lays a message string out and queues it; false (the text freed) when it
// has no glyphs or the queue is full.
bool AL_MsgWinPutStr(const char* bytes, AL_MsgWin* win, bool doubleByte);
bool AL_MsgWinPutStrEx(std::uint32_t flags, AL_MsgWin* win, const char* bytes, bool doubleByte, float xOffset,
                       float yOffset, float xScale, float yScale);
// One frame of the queue against player 1's pad; 1 while items remain.
int AL_MsgWinExec(AL_MsgWin* win);

// The mark under the window that asks for a button while a wait runs and its
// blink is in the shown half: a down arrow (3 vertices) or a square strip (4),
// screen points with the vertex depth of the 2D polygon drawer; 0 for none.
struct qzScreenVertex;
int AL_MsgWinMark(const AL_MsgWin* win, qzScreenVertex out[4]);
// Draws the shown texts, the text being revealed and the mark, while visible.
void AL_MsgWinDisp(const AL_MsgWin* win);
