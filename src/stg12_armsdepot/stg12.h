// Stage 12, the weapons yard by the sea: its module (descriptor, load and
// release), its object list, the background task with the sky and the
// scrolling sea, and the stage motion row.
#pragma once
#include <cstddef>
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct SeBankTable;
struct StageMotionRow;
struct Task;
struct qzTexList;

// The stage's object textures ("objtex_stg12"), loaded by the stage's load.
extern qzTexList Stage12ObjTex;

extern ModuleDescriptor Stage12Descriptor;
extern const ObjectList Stage12ObjectList;
inline constexpr int kStage12ObjectRows = 86;

// The module table's prolog of "stg12": installs the descriptor, nothing else.
void Stage12Prolog();
void Stage12Load();
void Stage12Free();

// The steps of the load and of the release, in their order.
struct Stage12Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage12LoadSteps = 17;
inline constexpr int kStage12FreeSteps = 8;
extern const Stage12Step Stage12LoadOrder[kStage12LoadSteps];
extern const Stage12Step Stage12FreeOrder[kStage12FreeSteps];

// The weapons-yard sound table, shared with the stages that place the yard.
inline constexpr int kStage12SoundRows = 16;
extern const SeBankTable Stage12SoundTable;

// The stage motion rows: one walker motion (id 86, 33 nodes) from the
// stage's data ("wb_motion_086"); without it nothing is lent.
inline constexpr std::int16_t kStage12MotionId = 86;
inline constexpr std::int16_t kStage12MotionNodes = 33;
void Stage12MotionsRegister();

// --- Background "BgExec": the sky and the sea about the camera ---

Task* Stage12BgStart();
// The same task with another stage's sky object and sea model (by name).
Task* Stage12BgStartWith(const char* skyName, const char* seaName);
void Stage12BgExec(Task* task);
void Stage12SkyDisplay(Task* task);
// The sea pass of the two-player yard, which this stage uses as its
// depth-sorted background pass: fog off, the sea about the camera, fog back.
void Stage20SeaPass(Task* task);
void Stage12SeaDraw();
// Releases the sea's vertex buffer (the release of every stage that draws
// the sea).
void Stage12SeaFree();
// The sky's and the sea's texture lists: parts of the background list.
extern qzTexList Stage12SkyTex, Stage12SeaTex;

// One vertex of the sea's vertex chunk: position and packed ARGB colour.
struct Stage12SeaVertex {
    float x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(Stage12SeaVertex) == 16);

// Where the colour pattern stands at frame `frame` on a grid of side h > 0:
// the starting row and the blend toward the next row.
struct Stage12SeaScroll {
    int row;
    float blend;
};
Stage12SeaScroll Stage12SeaScrollAt(std::uint32_t frame, int side);
// The sea texture of frame `frame` (a new one every 2 frames, 20 textures).
int Stage12SeaTextureAt(std::uint32_t frame);
// The grid side of a vertex chunk whose second header word is `header1`
// (the vertex count in its high half): 0 unless the count is a square of a
// side above 0.
int Stage12SeaSide(std::uint32_t header1);
// Writes the scrolled copy of the n = side x side vertices `in` into `out`
// (room for `capacity` vertices); false, and nothing written, when the
// count does not fit or the chunk is no square grid.
bool Stage12SeaRewrite(std::uint32_t header1, const Stage12SeaVertex* in, Stage12SeaVertex* out,
                       std::size_t capacity, std::uint32_t frame);
