// The row of small icons along the bottom left of the pet stages, one for
// each item bought and waiting for the garden, and the item lookup of the
// shop's item table.
#pragma once
#include "src/petworld/garden_save/garden_block.h"

#include <cstdint>

struct AL_ItemInfo;
struct Task;

// The key's row of the item table; null for a category above 16 or without
// rows, or an index outside the category's rows.
const AL_ItemInfo* AL_GetItemInfo(AL_ItemKey key);

// Centre of the first icon (screen lines from the top), the step between
// icons, the half sizes and the depth.
struct AL_ItemIconLayout {
    float x, y;
    float stepX, stepY;
    float halfWidth, halfHeight;
    float depth;
};
extern AL_ItemIconLayout AL_ItemIconPlace;
// The row draws itself only while this is set: the pet stage change sets it,
// the kindergarten rooms clear it while their windows are open.
extern std::int32_t AL_ItemIconRowShown;

void AL_ItemIconLayoutReset();
// The texture of the pet common list an item of the category shows.
int AL_ItemIconTexture(int category);
// Whether a pet stage kind shows the row at all (not the race or stadium).
bool AL_ItemIconStageShows(int kind);
// The screen rectangle of icon i (640 x 480, y down).
struct AL_ItemIconRect {
    float x0, y0, x1, y1;
};
void AL_ItemIconQuad(int i, AL_ItemIconRect* out);
// Draws the row for the queued items.
void AL_ItemIconRowDraw();
// The display slot of "AlItemIconTaskExec".
void AL_ItemIconDisplay(Task* task);
