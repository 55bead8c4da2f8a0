// Stage 22's background task "BgExec": its frame counter, the down code of
// the gravity vector and the glow level of the spot under player 1; its
// display draws the stage's special land without fog and always leaves the
// fog switched on again.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;
struct qzTexList;

// The data-library lists the load binds for the background.
struct Stage22BgListSet {
    qzTexList* uv;
    qzTexList* x;
};
extern Stage22BgListSet Stage22BgLists;
// The background's own lists, bound by name to the background table at the
// load: the strip lights ("miu128_cg016"), the space backdrop ("spacenbg128",
// "spacenbg64"), the light-group land ("miu32_cg005") and the 13 poison
// pictures ("tx_poison001" ..); null-ended.
extern qzTexList Stage22StripTexList;
extern qzTexList Stage22BackdropTexList;
extern qzTexList Stage22LightGroupTexList;
extern qzTexList Stage22PoisonSurfaceTexList;
extern qzTexList* const Stage22BgTexLists[];

// The work the first exec allocates.
struct Stage22BgWork {
    float spot[3];
    std::int32_t downCode;
    std::int32_t angleX;
    std::int32_t angleZ;
    float floor;
};

// The direction index of the six-way land probe along gravity: 0 -x, 1 +x,
// 2 -y, 3 +y, 4 -z, 5 +z, later tests replacing earlier ones; normal gravity 2.
int Stage22DownCode(const qzVector* g);
// The UV offset step of the animated meshes: (c / 53) mod 4.
int Stage22UvStep(int counter);

// The kill boxes: a point inside box b's frame (translate, rotate Z, Y, X,
// scale (scale x, 1, scale z)) with -0.5 < x < 0.5, -30 < y < 0 and
// -0.5 < z < 0.5; box 5 counts only while gravity is turned (g.y above
// -0.9). The first box holding the point, or -1.
struct qzObject;
inline constexpr int kStage22KillBoxes = 38;
int Stage22KillBoxHit(const qzObject* boxes, int count, const qzVector* point, const qzVector* g);

// The glow spot's floor from the four six-way probes about player 1 (at +9
// and -9 along the two axes across gravity): 1 with the floor coordinate
// and the spot's angles, 0 when there is no spot (a floor of attribute
// 0x800, two probes without a floor, one without a floor that no surface
// close beside it and its two neighbours make up for, or a step of more
// than 18.9 across the player).
struct LandSixAxisQuery;
int Stage22FloorSample(const qzVector* p, int downCode, const LandSixAxisQuery probes[4], float* floor,
                       std::int32_t* angleX, std::int32_t* angleZ);

// A strip of moving lights from p0 to p1: its length L (|p1 - p0|, 0 below a
// square of 0.025, plus 400) and the first light's place along it at a frame;
// the lights stand 200 apart while within L and crawl 200 every 300 frames
// along the strip: toward its local -x when its y angle is not 0 (the half
// turns of the stage's strips), else toward local +x.
float Stage22StripStart(const qzVector* p0, const qzVector* p1, std::int32_t angleY, std::uint32_t frame,
                        float* length);

// The level of light group node i at a frame: the groups light in the order
// 3, 2, 1, 0, 38 frames each, fading in over 5 frames while the one before
// fades out over 10.
float Stage22LightGroupLevel(std::uint32_t frame, int i);

// The pulsing pieces' colour: from 0xFF202020 to white by 0.5 + 0.5 sin(800 c
// - trunc(-15 S)), S the sum of the sizes of the piece's centre coordinates,
// c the task's frame counter, so the pulse runs across the stage in a wave.
std::uint32_t Stage22PulseColour(std::uint16_t counter, const qzVector* centre);

// The poison surfaces: 22, each shown to the views whose land-map bits share
// a bit with its mask; their picture (frame / 2) mod 13 of the 13 poison
// pictures.
inline constexpr int kStage22PoisonSurfaces = 22;
extern const std::uint32_t Stage22PoisonMasks[kStage22PoisonSurfaces];
int Stage22PoisonPicture(std::uint32_t frame);

// The glow spot: the fan's colour for a glow level (alpha trunc(level x 255)
// in 0..255 over white), and its picture: the second one inside the box
// -3960 < x < -3700, -17 < y < 587, -1485 < z < -1225 (strict), else the first.
std::uint32_t Stage22GlowColour(float level);
bool Stage22GlowSecondPicture(const qzVector* spot);
// The fan: 32 segments of 0x800; rim point i at (8.1 sin t, 0, 9 cos t),
// t = 0x800 i, its texture coordinates 0.2 x (point + (u, v)) in the plane.
inline constexpr int kStage22GlowSegments = 32;
struct Stage22FanVertex {
    qzVector pos;
    std::uint32_t colour;
    float s, t;
};
// The centre (index 0) and the rim points 1 .. 33 (the last closing the fan).
Stage22FanVertex Stage22GlowFanVertex(int index, float u, float v, std::uint32_t colour);

// Creates "BgExec" (level 1, entity data); null when it cannot be made.
Task* Stage22BgStart();
void Stage22BgExec(Task* task);
void Stage22BgDisplay(Task* task);
void Stage22BgDisplay2(Task* task);
void Stage22BgDestroy(Task* task);
