// The pet world's warning service: a counted task that owns the "MsgAlWarn"
// texts and four framed warning windows (only the first is opened by the
// callers), steps their queues and draws their frames over the scene. The
// callers' entries are in pet_activities.h.
#pragma once
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"

#include <cstdint>

struct Task;

inline constexpr int kMsgWarnSlots = 4;

struct AL_MsgWarnSlot {
    std::uint8_t open;
    std::uint8_t shown; // set by a show item, never cleared
    float x, y, width, height;
    AL_MsgWin* win; // owned while open
};
extern AL_MsgWarnSlot AL_MsgWarnSlots[kMsgWarnSlots];
extern AL_MsgFile AL_MsgWarnFile;
extern Task* AL_MsgWarnTask;

int AL_MsgWarnUsers();
// Whether the service runs in the system-message mode (set by
// AL_MsgSetSystemMode, pet_activities.h; cleared by the last release).
bool AL_MsgSystemMode();
void AL_MsgWarnShow();
void AL_MsgWarnClear();
void AL_MsgWarnWaitNext();

void AL_MsgWarnExec(Task* task);
void AL_MsgWarnDisp(Task* task);

// The nine pieces of a frame: screen rectangle and texels of the common
// texture (corners first, then the edges and the centre).
struct AL_MsgWarnPiece {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};
void AL_MsgWarnFrame(float x, float y, float width, float height, AL_MsgWarnPiece pieces[9]);
// Draws a frame of the common texture's pieces over the screen rectangle, at
// the billboard depth given (the warning window's 1.0).
void AL_MsgWarnFrameDraw(float x, float y, float width, float height, float depth);
