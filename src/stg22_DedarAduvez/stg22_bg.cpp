// Stage 22's background task: the UV steps of the animated meshes, the down
// code of the gravity vector and the glow level; its displays switch fog off
// for the special land and back on at their ends.
#include "src/stg22_DedarAduvez/stg22_bg.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "graphics/model/qz_chunk_model.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/texture.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/collision/c_colli.h"
#include "src/stage_kit/final_base/land_uv_picture.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/land.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFile = "stg22";
// At 53 frames a step, the four steps of Stage22UvStep repeat after 212 frames.
constexpr int kUvStepFrames = 53;
// The U and V tables are read with the same step, so the steps visit (0,0), (128,0), (0,128) and
// (128,128) in that order.
constexpr int kUvOffsetU[4] = {0, 128, 0, 128};
constexpr int kUvOffsetV[4] = {0, 0, 128, 128};
constexpr float kGlowDecay = 0.98f;
constexpr int kStage22Strips = 4;
// The land zones from which the space backdrop is seen.
constexpr std::uint32_t kBackdropZones = 0x36C30u;

// One record of "uvcd_stg22" in the data's 32-bit layout: {mesh holder
// (its second word is the mesh), animation record, offset mode}.
struct UvHolder {
    std::uint32_t first;
    platform::Ptr32<qzChunkModel> mesh;
};
struct UvRecord {
    platform::Ptr32<const UvHolder> holder;
    platform::Ptr32<const MeshFrameAnim> anim;
    std::int32_t offsetMode;
};
// The records are indexed straight out of library data, so each must stay 12 bytes; native 64-bit
// pointers here would shift every record after the first.
static_assert(sizeof(UvRecord) == 12);

// Gives null until the first exec has allocated the work, so callers check the result.
Stage22BgWork* WorkOf(Task* task) { return static_cast<Stage22BgWork*>(task->spare1.p); }

// The wanted state is recorded in FogOnFlag even while fog is suppressed; only applying it is held
// back.
void FogOff() {
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}

// Looks both symbols up on every call and does nothing if either is missing. Records with an
// offset mode step through the four offsets by the task's own counter, while the others run their
// frame animation from the global FrameCounter.
void UvAnimate(int counter) {
    const auto* records = static_cast<const UvRecord*>(DataLibGetSymbol("uvcd_stg22"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcdCount_stg22"));
    if (!records || !count) return;
    const int step = Stage22UvStep(counter);
    for (int i = 0; i < *count; ++i) {
        const UvRecord& r = records[i];
        if (!r.holder || !r.anim) continue;
        qzChunkModel* mesh = r.holder->mesh;
        if (!mesh) continue;
        if (r.offsetMode) MeshFrameOffsetsApply(r.anim, mesh, kUvOffsetU[step], kUvOffsetV[step]);
        else MeshFrameAnimApply(mesh, static_cast<int>(FrameCounter * 4), r.anim);
    }
}

// Player 1's test point: the centre of its first shape, else its position.
qzVector BodyCentre() {
    const EntityData* p1 = PlayerEntities[0];
    if (p1->colli && p1->colli->shapes && p1->colli->shapeCount) {
        qzVector c;
        CollisionShapeWorldCenter(p1, &p1->colli->shapes[0], &c);
        return c;
    }
    return p1->pos;
}

// Tests player 1 against the kill boxes and reports a miss on the first hit. It needs a kill-zone
// task with no child, and makes its own null check on the player because exec calls it before
// checking.
void KillBoxes() {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1 || !KillZoneTask || KillZoneTask->firstChild) return;
    // A player already marked as missed is not reported again while still inside the box.
    if (PlayerWorks[0] && (PlayerWorks[0]->powerUpFlags & kPowerMissed)) return;
    const auto* boxes = static_cast<const qzObject*>(DataLibGetSymbol("stg22_killboxes"));
    const qzVector p = BodyCentre();
    if (Stage22KillBoxHit(boxes, kStage22KillBoxes, &p, &GravityDirection) >= 0) PlayerMissedByZone(0);
}

} // namespace

// Both lists start null, and the display skips the block belonging to a list that is still null.
Stage22BgListSet Stage22BgLists = {};

namespace {

qzTexName g_stripNames[1] = {{"miu128_cg016", 0, nullptr}};
qzTexName g_backdropNames[2] = {{"spacenbg128", 0, nullptr}, {"spacenbg64", 0, nullptr}};
qzTexName g_lightGroupNames[1] = {{"miu32_cg005", 0, nullptr}};
// The order matters: Stage22PoisonPicture returns 0 to 12, and that number is written into the
// meshes as an index into this list.
qzTexName g_poisonNames[13] = {
    {"tx_poison001", 0, nullptr}, {"tx_poison002", 0, nullptr}, {"tx_poison003", 0, nullptr},
    {"tx_poison004", 0, nullptr}, {"tx_poison005", 0, nullptr}, {"tx_poison006", 0, nullptr},
    {"tx_poison007", 0, nullptr}, {"tx_poison008", 0, nullptr}, {"tx_poison009", 0, nullptr},
    {"tx_poison010", 0, nullptr}, {"tx_poison011", 0, nullptr}, {"tx_poison012", 0, nullptr},
    {"tx_poison013", 0, nullptr}};

} // namespace

qzTexList Stage22StripTexList = {g_stripNames, 1};
qzTexList Stage22BackdropTexList = {g_backdropNames, 2};
qzTexList Stage22LightGroupTexList = {g_lightGroupNames, 1};
qzTexList Stage22PoisonSurfaceTexList = {g_poisonNames, 13};
qzTexList* const Stage22BgTexLists[] = {&Stage22StripTexList, &Stage22BackdropTexList, &Stage22LightGroupTexList,
                                        &Stage22PoisonSurfaceTexList, nullptr};

// Dividing the code by 2 gives the axis, and an odd code means the positive direction. Straight
// down (0,-1,0) gives 2, where GravityAxisCodeOf gives 3, so the two codes must not be mixed. An
// oblique vector such as (0.7,-0.7,0) passes no test and yields 0, the same as -x.
int Stage22DownCode(const qzVector* g) {
    int code = 0;
    if (g->x > 0.9f) code = 1;
    if (g->x < -0.9f) code = 0;
    if (g->y > 0.9f) code = 3;
    if (g->y < -0.9f) code = 2;
    if (g->z > 0.9f) code = 5;
    if (g->z < -0.9f) code = 4;
    return code;
}

// The result indexes the four-entry offset tables, so the counter must not be negative. Counter 52
// gives 0, 53 gives 1 and 212 gives 0 again.
int Stage22UvStep(int counter) { return (counter / kUvStepFrames) % 4; }

// Only hooks up the callbacks; the work block is left to the first exec, so displays must cope
// with a task that has none yet.
Task* Stage22BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage22BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage22BgDisplay;
    task->displaySorted = Stage22BgDisplay2;
    task->destructor = Stage22BgDestroy;
    return task;
}

// Advances the counter, animates the meshes and tests the kill boxes, then looks for the floor
// under player 1. The result goes to the work block and the glow level to the entity's scale.x,
// from which Stage22BgDisplay2 draws the spot.
void Stage22BgExec(Task* task) {
    EntityData* e = task->entity;
    ++e->counter;
    // Allocated zeroed on the first frame; if that fails, the check below ends the exec early and
    // the next frame tries again.
    if (!task->spare1.p) task->spare1.p = MemCallocTagged(1, sizeof(Stage22BgWork), kFile, 1019);
    UvAnimate(e->counter);
    KillBoxes();
    const int down = Stage22DownCode(&GravityDirection);
    Stage22BgWork* work = WorkOf(task);
    const EntityData* p1 = PlayerEntities[0];
    if (!work || !p1) return;
    work->downCode = down;
    const qzVector p = BodyCentre();
    LandSixAxisQuery probes[4] = {};
    // Picks the two axes across gravity. Down code 2 gives axis 1, so a is x and b is z; gravity
    // along x leaves y and z, and gravity along z leaves x and y.
    const int axis = down / 2;
    const int a = axis == 0 ? 1 : 0;
    const int b = axis == 2 ? 1 : 2;
    // The order +a, -a, +b, -b is a contract with Stage22FloorSample, which derives the direction
    // back to the player from the probe's number.
    const float offsets[4][2] = {{9.0f, 0.0f}, {-9.0f, 0.0f}, {0.0f, 9.0f}, {0.0f, -9.0f}};
    for (int k = 0; k < 4; ++k) {
        probes[k].point = p;
        (&probes[k].point.x)[a] += offsets[k][0];
        (&probes[k].point.x)[b] += offsets[k][1];
        LandProbeSixWays(&probes[k]);
    }
    float floor;
    std::int32_t ax, az;
    // The spot is rewritten only when a floor is found. Otherwise its last place and angles stay,
    // and the glow fades out there instead of vanishing.
    if (Stage22FloorSample(&p, down, probes, &floor, &ax, &az)) {
        work->spot[0] = p.x;
        work->spot[1] = p.y;
        work->spot[2] = p.z;
        work->angleX = ax;
        work->angleZ = az;
        work->floor = floor;
        // Swings between 0.8 and 1.0. At 640 units a frame, a full turn of 65536 units takes about
        // 102 frames.
        const float target = ((qzSinAng(static_cast<std::int32_t>(FrameCounter * 640u)) + 1.0f) * 0.5f) * 0.2f + 0.8f;
        e->scale.y = target;
        // Closes a fifth of the gap each frame, so the glow fades in smoothly: a level of 0.5 with
        // target 1.0 becomes 0.6.
        e->scale.x += (target - e->scale.x) * 0.2f;
    } else {
        e->scale.x *= kGlowDecay;
    }
}

// Brings the point into each box's own frame through the inverse of the box's matrix, so that one
// fixed set of limits serves every box. The x and z scales must not be 0, or the matrix has no
// inverse.
int Stage22KillBoxHit(const qzObject* boxes, int count, const qzVector* point, const qzVector* g) {
    if (!boxes) return -1;
    for (int i = 0; i < count; ++i) {
        // Under normal gravity g->y is about -1, so box 5 is passed over; its number is its fixed
        // place in the data.
        if (i == 5 && g->y <= -0.9f) continue;
        const qzObject& o = boxes[i];
        qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxTranslate(&m, o.pos[0], o.pos[1], o.pos[2]);
        if (o.ang[2]) qzMtxRotZ(&m, o.ang[2]);
        if (o.ang[1]) qzMtxRotY(&m, o.ang[1]);
        if (o.ang[0]) qzMtxRotX(&m, o.ang[0]);
        // The y scale is kept at 1, so the depth of 30 is in world units while x and z shrink to a
        // unit square: a box with x scale 40 reaches 20 to either side of its origin.
        qzMtxScaleV(&m, o.scl[0], 1.0f, o.scl[2]);
        qzMatrix inverse;
        qzMtxInvert(&inverse, &m);
        qzVector l;
        qzPointTransform(&inverse, point, &l, 0);
        // The limits are strict, so a point exactly on a face is outside. The box hangs below its
        // origin along its local y axis.
        if (l.x > -0.5f && l.x < 0.5f && l.y > -30.0f && l.y < 0.0f && l.z > -0.5f && l.z < 0.5f) return i;
    }
    return -1;
}

// Collects four floor coordinates, fills in at most one missing value, rejects large steps, then
// takes height and tilt from the steeper opposite pair. The outputs are written only when it
// returns 1.
int Stage22FloorSample(const qzVector* p, int downCode, const LandSixAxisQuery probes[4], float* floor,
                       std::int32_t* angleX, std::int32_t* angleZ) {
    const int axis = downCode / 2;
    const int a = axis == 0 ? 1 : 0;
    const int b = axis == 2 ? 1 : 2;
    // Each probe's direction toward p: -A, +A, -B, +B.
    const int inward[4] = {2 * a, 2 * a + 1, 2 * b, 2 * b + 1};
    const int inwardAxis[4] = {a, a, b, b};
    float f[4];
    bool has[4];
    for (int k = 0; k < 4; ++k) {
        const LandSurfaceHit& h = probes[k].hits[downCode];
        has[k] = h.found != 0;
        f[k] = h.coordinate;
        // One found floor with this attribute rejects the whole spot, even if the other three
        // probes are fine.
        if (has[k] && (h.flags & 0x800)) return 0;
    }
    int missing = 0;
    for (int k = 0; k < 4; ++k) {
        if (has[k]) continue;
        ++missing;
        // Looks from the probe back toward the player: a surface within 30 units of the player's
        // coordinate on that axis allows the missing floor to be estimated.
        const LandSurfaceHit& side = probes[k].hits[inward[k]];
        const float pc = (&p->x)[inwardAxis[k]];
        const int n1 = (k + 1) % 4, n3 = (k + 3) % 4;
        // The count has already been raised, so only the first missing probe can be filled; a
        // second one returns 0. Since has[k] stays false, a filled value never serves to fill
        // another.
        if (missing == 1 && side.found && std::fabs(side.coordinate - pc) < 30.0f && has[n1] && has[n3]) {
            // With neighbours at 10 and 12, the missing floor becomes 11.
            f[k] = (f[n1] + f[n3]) * 0.5f;
            continue;
        }
        return 0;
    }
    const float dA = f[0] - f[1], dB = f[2] - f[3];
    // The probes of a pair stand 18 apart, so a difference of 18.9 is a slope of roughly 46
    // degrees; steeper ground gets no spot.
    if (std::fabs(dA) > 18.9f || std::fabs(dB) > 18.9f) return 0;
    // Converts radians to 16-bit angle units: 65536 divided by two pi.
    constexpr float kUnits = 10430.378f;
    // The steeper pair supplies both height and tilt, and the other pair's slope is dropped. A
    // tie, including flat ground, goes to pair B.
    const bool pairA = std::fabs(dA) > std::fabs(dB);
    std::int32_t slope;
    if (pairA) {
        *floor = (f[0] + f[1]) * 0.5f;
        // A rise of 18 over the 18 between the probes is 45 degrees, or about 0x2000 units.
        slope = static_cast<std::int32_t>(std::atan2(dA, 18.0f) * kUnits);
    } else {
        *floor = (f[2] + f[3]) * 0.5f;
        slope = static_cast<std::int32_t>(std::atan2(-dB, 18.0f) * kUnits);
    }
    // The fan is built in the x-z plane, so gravity along x or z needs a quarter turn (0x4000) to
    // lay it on the surface. The slope is added to one angle only, depending on the pair chosen.
    switch (axis) {
    case 0:
        *angleX = pairA ? 0 : slope;
        *angleZ = pairA ? 0x4000 + slope : 0x4000;
        break;
    case 1:
        *angleX = pairA ? 0 : slope;
        *angleZ = pairA ? slope : 0;
        break;
    default:
        // Gravity along z: the fan lies on the floor both ways.
        *angleX = pairA ? 0x4000 : 0x4000 + slope;
        *angleZ = pairA ? slope : 0;
        break;
    }
    return 1;
}

namespace {

// The visible entries of a land table of the data library: those of the
// view's zones (mask 0: every zone) in front of the camera and nearer than
// 2000, each drawn at its object's place.
void DrawLandPieces(const char* table, std::uint32_t viewBits, const std::uint16_t* pulse = nullptr) {
    const auto* land = static_cast<const LandTable*>(DataLibGetSymbol(table));
    if (!land || !land->entries) return;
    const LandEntry* entries = land->entries.get();
    for (int i = 0; i < land->count; ++i) {
        const LandEntry& entry = entries[i];
        const qzObject* o = entry.object.get();
        if (!o || !o->model || (entry.viewMask && !(entry.viewMask & viewBits))) continue;
        const qzVector centre = {entry.centre[0], entry.centre[1], entry.centre[2]};
        const float depth = CgViewDepth(&centre);
        // The lower limit is minus the piece's radius, so a piece whose centre is just behind the
        // camera but which still reaches into view is kept.
        if (!(depth < 2000.0f && depth > -entry.radius)) continue;
        // Nothing was pushed, so leaving here keeps the matrix stack balanced; the remaining
        // pieces are dropped for this frame.
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        auto* model = static_cast<qzChunkModel*>(o->model.get());
        const std::uint32_t colour = pulse ? Stage22PulseColour(*pulse, &centre) : 0xFFFFFFFFu;
        // Full white would change nothing, so it takes the plain path, as do models that do not
        // begin with a material.
        if (colour != 0xFFFFFFFFu && ChunkModelLeadsWithMaterial(model)) DrawChunkModelMaterialsTinted(colour, model);
        else qzChunkModelDrawCached(model);
        qzMtxPop();
    }
}

// Every view index other than 1, negative ones included, uses the first mask.
std::uint32_t ViewBits() { return LandViewMask[CameraViewIndex == 1 ? 1 : 0]; }

} // namespace

// The start is measured from the strip's midpoint. With points 600 apart the length is 1000; with
// y angle 0 it starts at -600 on frame 0 and -500 on frame 150. When the phase wraps at 300 frames
// the start jumps back by 200, exactly one light spacing, so the row seems to move without a
// break.
float Stage22StripStart(const qzVector* p0, const qzVector* p1, std::int32_t angleY, std::uint32_t frame,
                        float* length) {
    const float phase = static_cast<float>(frame % 300u) / 300.0f;
    const float side = angleY ? 1.0f : -1.0f;
    const float dx = p1->x - p0->x, dy = p1->y - p0->y, dz = p1->z - p0->z;
    const float sq = dx * dx + dy * dy + dz * dz;
    *length = (sq < 0.025f ? 0.0f : std::sqrt(sq)) + 400.0f;
    return side * (100.0f - 200.0f * phase) - *length * 0.5f;
}

namespace {

// One strip of moving lights as the data lays it out (28 bytes).
struct StripRecord {
    float p0[3];
    float p1[3];
    std::int32_t angleY;
};
static_assert(sizeof(StripRecord) == 28);

// Reads exactly kStage22Strips records, so the data must hold at least that many. Each strip is
// placed at its midpoint, because Stage22StripStart measures from there.
void DrawStrips() {
    const auto* strips = static_cast<const StripRecord*>(DataLibGetSymbol("stg22_light_strips"));
    const qzObject* light = static_cast<const qzObject*>(DataLibGetSymbol("stg22_strip_light"));
    if (!strips || !light || !light->model) return;
    for (int i = 0; i < kStage22Strips; ++i) {
        const StripRecord& r = strips[i];
        const qzVector p0 = {r.p0[0], r.p0[1], r.p0[2]}, p1 = {r.p1[0], r.p1[1], r.p1[2]};
        float length;
        const float t0 = Stage22StripStart(&p0, &p1, r.angleY, FrameCounter, &length);
        const qzVector mid = {(p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f};
        const float depth = CgViewDepth(&mid);
        if (!(depth > -length && depth < 2000.0f) || !qzMtxPush()) continue;
        qzTexListSetCurrent(&Stage22StripTexList);
        qzMtxTranslateOrTop(nullptr, mid.x, mid.y, mid.z);
        qzMtxRotYOrTop(nullptr, r.angleY);
        // Draws one light per started 200 units of length: a length of 1000 gives five.
        for (int j = 0; 200.0f * j < length; ++j) {
            qzMtxPush();
            qzMtxTranslateOrTop(nullptr, t0 + 200.0f * j, 0.0f, 0.0f);
            qzChunkModelDrawCached(light->model.get());
            qzMtxPop();
        }
        qzMtxPop();
    }
}

// Drawn at the camera's own position, so the backdrop never comes nearer as the camera moves. The
// zone test uses the first view mask whichever view is drawn.
void DrawBackdrop() {
    if (!(LandViewMask[0] & kBackdropZones)) return;
    const auto* backdrop = static_cast<const qzObject*>(DataLibGetSymbol("stg22_space_backdrop"));
    const CameraView* view = CameraViews[CameraViewIndex < 0 ? 0 : CameraViewIndex];
    // The push comes last in the test, so an early return leaves neither a matrix to pop nor fog
    // switched off.
    if (!backdrop || !view || !qzMtxPush()) return;
    FogOff();
    qzTexListSetCurrent(&Stage22BackdropTexList);
    qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
    qzObjectDraw(backdrop);
    qzMtxPop();
    FogOn();
}

// Draws the UV pieces, the strips, the backdrop and the pulsing pieces in turn, switching fog
// between them because the strips are drawn with it on.
void Stage22BgDisplayPieces(std::uint16_t counter) {
    FogOff();
    if (qzTexList* uv = Stage22BgLists.uv; uv && uv->count) {
        // A one-entry window on the UV list, swinging back and forth.
        const std::uint32_t f = static_cast<std::uint32_t>(Stage22UvPicture(FrameCounter));
        qzTexList window = {uv->textures.get() + (f < uv->count ? f : 0), 1};
        qzTexListSetCurrent(&window);
        DrawLandPieces("objLandTable0022_uv", ViewBits());
        // The window lives only in this block: it is not left current.
        qzTexListSetCurrent(uv);
    }
    FogOn();
    DrawStrips();
    DrawBackdrop();
    // DrawBackdrop ends with fog on, and may also return without touching it, so fog is switched
    // off again for the pulsing pieces.
    FogOff();
    if (Stage22BgLists.x) {
        qzTexListSetCurrent(Stage22BgLists.x);
        DrawLandPieces("objLandTable0022_x", ViewBits(), &counter);
    }
    // The pulsing pieces leave fog switched on like every other block.
    FogOn();
}

} // namespace

void Stage22BgDisplay(Task* task) { Stage22BgDisplayPieces(task->entity ? task->entity->counter : 0); }

namespace {

// The colour of every vertex of a node model's first vertex chunk (of the
// kinds that carry a colour).
void NodeColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    // The colour follows three position words, or three position and three normal words; other
    // vertex kinds are left alone.
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    // Vertices begin after two header words. With four-word records and the colour at word 3, the
    // words written are 5, 9, 13 and so on.
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

// First recolours up to four sibling nodes in each tree, then draws the trees at the flagged land
// entries. Recolouring comes first because all copies of a tree share the same models.
void LightGroups() {
    const qzObject* trees[2] = {static_cast<const qzObject*>(DataLibGetSymbol("stg22_light_group_a")),
                                static_cast<const qzObject*>(DataLibGetSymbol("stg22_light_group_b"))};
    for (const qzObject* tree : trees) {
        int i = 0;
        for (const qzObject* node = tree; node && i < 4; node = node->sibling.get(), ++i)
            NodeColourSet(node, ColorLerp(0xFF000000u, 0xFFFFFFFFu, Stage22LightGroupLevel(FrameCounter, i)));
    }
    const auto* land = static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0022"));
    const void* models[2] = {DataLibGetSymbol("model_reziz_bk0607_nc_1ti"), DataLibGetSymbol("model_reziz_bk0607_nc_2ti")};
    if (!land || !land->entries) return;
    const LandEntry* entries = land->entries.get();
    for (int n = 0; n < land->count; ++n) {
        const LandEntry& entry = entries[n];
        const qzObject* o = entry.object.get();
        if (!o || !(entry.flags & 0x80000000u) || (entry.viewMask && !(entry.viewMask & LandViewMask[0]))) continue;
        // The entry's model serves only as a marker: matching the first or second named model
        // selects tree 0 or 1, and any other entry is skipped.
        const int which = o->model.get() && o->model.get() == models[0] ? 0 : o->model.get() && o->model.get() == models[1] ? 1 : -1;
        if (which < 0 || !trees[which]) continue;
        const qzVector at = {o->pos[0], o->pos[1], o->pos[2]};
        const float depth = CgViewDepth(&at);
        if (!(depth > -50.0f && depth < 800.0f) || !qzMtxPush()) continue;
        qzTexListSetCurrent(&Stage22LightGroupTexList);
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        qzObjectDraw(trees[which]);
        qzMtxPop();
    }
}

// The poison surfaces of player 1's zones, their liquid picture stepping
// every two frames.
void PoisonSurfaces() {
    // Player 1's zones, as for the light groups, whichever view is drawn.
    const std::uint32_t bits = LandViewMask[0];
    const int m = Stage22PoisonPicture(FrameCounter);
    qzTexListSetCurrent(&Stage22PoisonSurfaceTexList);
    char name[32];
    for (int i = 0; i < kStage22PoisonSurfaces; ++i) {
        if (!(Stage22PoisonMasks[i] & bits)) continue;
        std::snprintf(name, sizeof name, "object_stg22_poison%02d", i);
        const auto* o = static_cast<const qzObject*>(DataLibGetSymbol(name));
        auto* model = o ? static_cast<qzChunkModel*>(o->model.get()) : nullptr;
        if (!model) continue;
        // Walks the polygon chunks to the first texture chunk and changes only that one; the walk
        // also stops at a cache list or the end mark.
        for (std::uint16_t* p = model->plist.get(); p && (p[0] & 0xFF) != kQzPolyChunkEnd;) {
            const int type = p[0] & 0xFF;
            if (type >= kQzPolyTinyFirst && type <= kQzPolyTinyLast) {
                // Keeps the top two bits and replaces the 14-bit texture number: 0xC005 with
                // picture 7 becomes 0xC007.
                p[1] = static_cast<std::uint16_t>((p[1] & 0xC000u) | static_cast<unsigned>(m));
                break;
            }
            if (type == kQzPolyCacheList) break;
            // Chunk types below the texture range take one word; the rest hold their size in the
            // second word, not counting the first two, so a size of 6 advances 8 words.
            p += type < kQzPolyTinyFirst ? 1 : static_cast<std::size_t>(p[1]) + 2;
        }
        const qzVector at = {o->pos[0], o->pos[1], o->pos[2]};
        const float depth = CgViewDepth(&at);
        if (!(depth > -1000.0f && depth < 1500.0f) || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
}

// Returns an index valid only for the given list, or -1 if the list is missing or no name matches.
// Entries with attribute bit 0x40000000 are never matched.
int TextureIndex(const qzTexList* list, const char* name) {
    if (!list || !list->textures) return -1;
    for (std::uint32_t i = 0; i < list->count; ++i) {
        const char* n = list->textures.get()[i].name.get();
        if (n && !(list->textures.get()[i].attr & 0x40000000u) && NameEqualNoCase(n, name)) return static_cast<int>(i);
    }
    return -1;
}

// The soft glow spot on the floor under player 1: a fan lying on the floor,
// translucent and unlit, its edge faded.
void GlowSpot(const Stage22BgWork* w, float level) {
    if (!w || !PlayerEntities[0]) return;
    qzVector at = {w->spot[0], w->spot[1], w->spot[2]};
    const int axis = w->downCode / 2;
    (&at.x)[axis] = w->floor;
    // The player's coordinates in the floor plane shift the texture coordinates, so the picture
    // stays fixed to the floor while the spot moves over it.
    const float u = (&at.x)[axis == 0 ? 1 : 0];
    const float v = (&at.x)[axis == 2 ? 1 : 2];
    const std::uint32_t colour = Stage22GlowColour(level);
    const int picture = TextureIndex(Stage22ObjectTextures, Stage22GlowSecondPicture(&at) ? "miu32_cg009" : "miu32_cg008");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x + GravityDirection.x, at.y + GravityDirection.y, at.z + GravityDirection.z);
    qzMtxRotZOrTop(nullptr, w->angleZ);
    qzMtxRotXOrTop(nullptr, w->angleX);
    qzSetBlendPreset(0, 0);
    if (Stage22ObjectTextures) qzTexListSetCurrent(Stage22ObjectTextures);
    if (picture >= 0) qzTextureSetCurrent(picture);
    // Without a matching picture the fan is still drawn, untextured.
    BillboardStateSet(picture >= 0 ? 1 : 0);
    constexpr int kVertices = kStage22GlowSegments + 2;
    // A stride too short for texture coordinates means only position and colour are copied, 16
    // bytes instead of 24, so vertices stay aligned with the declared format.
    const bool textured = QXVDeclStride() >= static_cast<int>(sizeof(Stage22FanVertex));
    const std::size_t bytes = textured ? sizeof(Stage22FanVertex) : offsetof(Stage22FanVertex, s);
    QXVPrimBegin(kPrimTriangleFan, kVertices);
    for (int i = 0; i < kVertices; ++i) {
        Stage22FanVertex f = Stage22GlowFanVertex(i, u, v, colour);
        qzVector view;
        qzPointTransformTop(&f.pos, &view);
        f.pos = view;
        // A vertex that would run past the stream's end is dropped rather than written; the
        // primitive is still ended and the matrix popped.
        if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &f, bytes);
            QXVImmStream.write += static_cast<std::int32_t>(bytes);
        }
    }
    QXVPrimEnd();
    qzMtxPop();
}

} // namespace

// The position in this table is also the number in the object name, so the order must match the
// data. A mask with two bits, such as 0x60000, needs only one of them to be visible.
const std::uint32_t Stage22PoisonMasks[kStage22PoisonSurfaces] = {
    0x4,     0x200,   0x20,    0x800,   0x40,    0x40,    0x2000,  0x2000,  0x60000, 0x60000, 0x60000,
    0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x60000, 0x100,   0x18000,
};

int Stage22PoisonPicture(std::uint32_t frame) { return static_cast<int>((frame / 2) % 13); }

// The subtracted term is negative, so distance advances the phase: counter 10 and size 100 give
// 8000 + 1500 = 9500 units. A pulse lasts about 82 frames, and the wrap of the 16-bit counter
// falls on a whole turn, so it causes no jump.
std::uint32_t Stage22PulseColour(std::uint16_t counter, const qzVector* c) {
    const float size = std::fabs(c->x) + std::fabs(c->y) + std::fabs(c->z);
    const std::int32_t angle = 800 * static_cast<std::int32_t>(counter) - static_cast<std::int32_t>(-15.0f * size);
    const float b = 0.5f + 0.5f * qzSinAng(angle);
    return ColorLerp(0xFF202020u, 0xFFFFFFFFu, b);
}

// The clamp keeps an out-of-range level from spilling past the alpha byte; level 0.5 gives alpha
// 127, or 0x7FFFFFFF.
std::uint32_t Stage22GlowColour(float level) {
    int a = static_cast<int>(level * 255.0f);
    if (a < 0) a = 0;
    if (a > 255) a = 255;
    return static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu;
}

bool Stage22GlowSecondPicture(const qzVector* p) {
    return p->x > -3960.0f && p->x < -3700.0f && p->y > -17.0f && p->y < 587.0f && p->z > -1485.0f &&
           p->z < -1225.0f;
}

// Rim points start at index 1 with t = 0, and index 33 reaches 0x10000, a full turn back to the
// same place. The low alpha in the rim's modulating colour makes the spot fade outward.
Stage22FanVertex Stage22GlowFanVertex(int index, float u, float v, std::uint32_t colour) {
    if (index <= 0) return {{0.0f, 0.0f, 0.0f}, colour, 0.2f * u, 0.2f * v};
    const std::int32_t t = 0x800 * (index - 1);
    const float x = 8.1f * qzSinAng(t), z = 9.0f * qzCosAng(t);
    return {{x, 0.0f, z}, ColorModulate(colour, 0x10FFFFFFu), 0.2f * (x + u), 0.2f * (z + v)};
}

// On frame 40, p is 2 and f is 2, so group 2 is at 0.4, group 3 is still at 0.8 and the others are
// 0. The modulo makes group 0 fade out as group 3 begins the next round of 152 frames.
float Stage22LightGroupLevel(std::uint32_t frame, int i) {
    const int k = static_cast<int>(frame % 152u);
    const int p = 3 - k / 38, f = k % 38;
    if (i == p) return f >= 10 ? 1.0f : std::fmin(2.0f * f / 10.0f, 1.0f);
    if (i == (p + 1) % 4 && f < 10) return (10 - f) / 10.0f;
    return 0.0f;
}

void Stage22BgDisplay2(Task* task) {
    FogOff();
    LightGroups();
    PoisonSurfaces();
    // The level is the scale.x that exec eases up or lets decay; GlowSpot itself handles a work
    // block that does not exist yet.
    if (task->entity) GlowSpot(WorkOf(task), task->entity->scale.x);
    FogOn();
}

// Frees the block exec allocated, if there is one, and clears the pointer so that it cannot be
// freed twice.
void Stage22BgDestroy(Task* task) {
    if (task->spare1.p) MemFreeTagged(task->spare1.p, kFile, 2036);
    task->spare1.p = nullptr;
}
