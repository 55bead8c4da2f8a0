// The front end's depth-ordered list of PC pictures: pictures that must sit
// between the menu sprites are kept sorted by depth and drawn interleaved
// while the sprite queue is flushed.
#pragma once

struct QXVTexBinding;

// Records the list holds at once; an add beyond them is refused (the list is
// emptied by every frame's final flush, and the file select queues a handful).
inline constexpr int kPictureListCapacity = 64;

// Inserts a white picture after every picture of equal or smaller depth.
// 1, or 0 when the list is full.
int PictureListAdd(float x, float y, float width, float height, float depth, QXVTexBinding* picture,
                   float u0, float v0, float u1, float v1);
// Draws and removes, from the front, every picture whose depth lies below the
// console sprite depth `spriteDepth` on the picture scale: 10000 for -1.0,
// else -1 / (spriteDepth + 1).
void PictureListFlushBelow(float spriteDepth);
// Drops every waiting picture undrawn.
void PictureListClear();
// The pictures waiting.
int PictureListCount();
