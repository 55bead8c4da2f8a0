// Stage 43, the villain's walker in space: its module record, load and free,
// and the background task "BgExec" (UV scroll and colour pulse of the
// animated land, bombs on a player who fell out, the space sky about the
// camera). Its object list, motion row and sky, which stage 53 shares, are in
// stage_kit/space/.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct Task;

extern ModuleDescriptor Stage43Descriptor;

void Stage43Prolog();
void Stage43Load();
void Stage43Free();

// The background task while it lives.
extern Task* Stage43BgTask;

// "BgExec": level 1, entity data. Null when it cannot be made.
Task* Stage43BgStart();
void Stage43BgExec(Task* task);
void Stage43BgDisplay(Task* task);
void Stage43SkyDraw(Task* task);
void Stage43BgDestroy(Task* task);
// One frame of the rows of "uvcinfo_stg43" (kind 0 scrolls the UVs by
// (rate x t) AND 0x1FF with t = (frame x 35) AND 0xFFFF, any other kind
// pulses the first vertex chunk's colour); a data set without the rows or
// their count skips it.
void Stage43UvAnimate(std::uint32_t frame);
// The pulse colour of the animated land at `frame`.
std::uint32_t Stage43PulseColour(std::uint32_t frame);
