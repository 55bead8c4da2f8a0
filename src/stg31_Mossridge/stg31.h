// Stage 31, the retro hillside: its module record, object list, load and
// release, the per-frame hook that keeps the tube manager alive, the
// background task "BgExec" (turning sky, scrolling water, animated and
// scrolling land) and the looks its objects share.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzObject;
struct qzTexList;

extern ModuleDescriptor Stage31Descriptor;
extern const ObjectList Stage31ObjectList;
inline constexpr int kStage31ObjectRows = 76;
inline constexpr int kStage31OwnRowFirst = 65;

// The module table's prolog of "stg31": installs the descriptor.
void Stage31Prolog();
void Stage31Load();
void Stage31Free();
// The descriptor's hook, each frame: makes the tube manager when its slot
// is empty.
void Stage31Hook(Task* task);

// The stage objects' texture list while the stage is loaded.
extern qzTexList* Stage31ObjectTextures;
// A data-library object or texture list of the stage; null when missing.
const qzObject* Stage31Object(const char* name);
qzTexList* Stage31TexList(const char* name);

// --- Background ---

// "BgExec" while it lives.
extern Task* Stage31BgTask;
// Level 1, entity data, empty exec; null when it cannot be made.
Task* Stage31BgStart();
void Stage31BgDisplay(Task* task);
void Stage31BgDestroy(Task* task);
// The frame's animated-land texture (0 to 4, ten frames each), the sky's
// turn and the v offsets of the water and of the scrolling land.
int Stage31LandFrame(std::uint32_t frame);
std::int32_t Stage31SkyAngle(std::uint32_t frame);
std::int16_t Stage31WaterV(std::uint32_t frame);
std::int16_t Stage31LandV(std::uint32_t frame);

// --- Tube manager ---

// The module slot of "ObjSetManExec", cleared by its destructor.
extern Task* Stage31ObjSetMan;
