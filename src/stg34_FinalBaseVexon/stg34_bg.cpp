// Stage 34's background and electric barriers.
#include "src/stg34_FinalBaseVexon/stg34_bg.h"

#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stg34_FinalBaseVexon/stg34.h"
#include "src/world/land.h"

// Draws the stage's animated scenery in two display passes, works out the machine hum from the
// camera position, and creates the collision tasks of the electric barriers. The exec advances one
// frame counter, eight random flicker values and the swing state; the display passes only read
// them, so both passes of a frame show the same moment. Pieces, models and motions are looked up
// by built names on each draw, and nearly all drawing is gated by bits of the land view mask. The
// barrier tasks test that same mask before they join the collision list.
qzTexList Stage34WaterTexList;
qzTexList texlist_stg34_water2;
// Advanced only by the exec, so a time stop freezes each animation derived from it.
std::uint32_t Stage34BgFrame = 0;
// Refilled with random values on each exec frame. Two sets of lights read it by child index modulo
// 8, so lamps eight apart flicker together.
float Stage34Flicker[8];
Stage34Swing Stage34SwingState;

namespace {

using platform::crt::Rand01;

std::uint32_t ViewBits() { return LandViewMask[0]; }
// One common bit is enough, so a piece with several bits in its mask is drawn while at least one
// of them is set.
bool Shown(std::uint32_t mask) { return (ViewBits() & mask) != 0; }

// --- The data's names ---

std::string Name(const char* prefix, const char* piece, const char* tail) {
    std::string s = prefix;
    s += piece;
    if (tail) {
        s += "__";
        s += tail;
    }
    return s;
}
// "object_lvexon_<piece>__<piece>_"
const qzObject* Piece(const char* piece) {
    // The piece name goes in twice: "un1_light" gives "object_lvexon_un1_light__un1_light_".
    return static_cast<const qzObject*>(DataLibGetSymbol(Name("object_lvexon_", piece, (std::string(piece) + "_").c_str()).c_str()));
}
qzChunkModel* Model(const char* piece, const char* model) {
    return static_cast<qzChunkModel*>(DataLibGetSymbol(Name("model_lvexon_", piece, model).c_str()));
}
void UseList(const char* name) {
    // When the lookup fails, the texture list set before stays current.
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(Name("texlist_lvexon_", name, nullptr).c_str())))
        qzTexListSetCurrent(list);
}
// Entry `index` of an animation table (a null-ended list of chunk models in
// the data's 32-bit layout); null past its end.
qzChunkModel* TableEntry(const char* table, unsigned index) {
    const auto* rows = static_cast<const Ptr32<qzChunkModel>*>(DataLibGetSymbol(table));
    if (!rows) return nullptr;
    for (unsigned i = 0; i < index; ++i)
        if (!rows[i]) return nullptr;
    return rows[index].get();
}

// --- The first pass ---

struct AnimRow {
    const char* list;
    const char* piece;
    std::uint32_t mask;
    const char* table;
    unsigned (*index)(std::uint32_t t);
    bool nearestLights;
};
unsigned By1Of16(std::uint32_t t) { return t & 15u; }
// Holds each entry for two frames, so the 16 entries take 32 frames: t = 34 gives 17 & 15 = 1.
unsigned By2Of16(std::uint32_t t) { return (t >> 1) & 15u; }
unsigned By2Of8(std::uint32_t t) { return (t >> 1) & 7u; }

const AnimRow kFirstRows[] = {
    {"pt_un0_tuuro0", "un0_tuuro0_BK01", 0x2, "sUn0Tuuro0", By1Of16, true},
    {"pt_un0_tuuro0", "un0_tuuro0_BK060708", 0x1E0, "sUn0Tuuro0", By1Of16, true},
    {"pt_un0_tuuro1", "un0_tuuro1_BK01", 0x2, "sUn0Tuuro1", By1Of16, true},
    {"pt_un0_tuuro1", "un0_tuuro1_BK0102", 0xE, "sUn0Tuuro1", By1Of16, true},
    {"pt_un0_tuuro1", "un0_tuuro1_BK060708", 0x3C0, "sUn0Tuuro1", By1Of16, true},
    {"pt_un0_tuuro2", "un0_tuuro2_BK0102", 0xE, "sUn0Tuuro2", By1Of16, true},
    {"pt_un0_tuuro2", "un0_tuuro2_BK070809", 0x380, "sUn0Tuuro2", By1Of16, true},
};
const AnimRow kHallRows[] = {
    {"pt_un1_back", "un1_back_BK010203", 0xE, "sUn1Back", By2Of16, false},
    {"pt_un2_kabe1", "un2_kabe1_BK01020304", 0x1E, "sUn2Kabe", By2Of8, false},
};
const AnimRow kThirdRows[] = {
    {"pt_un3_kabe1", "un3_kabe1_BK03040506", 0x78, "sUn3Kabe", By2Of16, false},
};
const AnimRow kFourthRows[] = {
    {"pt_un4_kabelight1", "un4_kabelig_BK050607", 0xF0, "sUn4Kabe", By2Of8, false},
};
const AnimRow kFifthRows[] = {
    {"pt_un5_kabee1", "un5_kabee1_BK0809", 0x300, "sUn5Kabe1", By2Of16, false},
    {"pt_un5_kabee2", "un5_kabee2_BK0809", 0x300, "sUn5Kabe2", By2Of16, false},
    {"pt_un5_kabee2", "un5_kabee2_BK0910", 0x600, "sUn5Kabe2", By2Of16, false},
    {"pt_un5_kabee3", "un5_kabee3_BK0809", 0x300, "sUn5Kabe3", By2Of16, false},
    {"pt_un5_kabee3", "un5_kabee3_BK0910", 0x600, "sUn5Kabe3", By2Of16, false},
    {"pt_un5_kabee4", "un5_kabee4_BK070809", 0x380, "sUn5Kabe4", By2Of16, false},
    {"pt_un5_kabee4", "un5_kabee4_BK0910", 0x600, "sUn5Kabe4", By2Of16, false},
};

template <std::size_t N> void DrawAnimRows(const AnimRow (&rows)[N], std::uint32_t t) {
    for (const AnimRow& row : rows) {
        if (!Shown(row.mask)) continue;
        const qzObject* piece = Piece(row.piece);
        qzChunkModel* model = TableEntry(row.table, row.index(t));
        // Checked before the texture list and the flags are touched, so a missing piece leaves the
        // draw state as it was.
        if (!piece || !model) continue;
        UseList(row.list);
        const std::uint32_t flags = qzControlFlags;
        // The extra bits must last for this row only; the saved flags go back right after the
        // draw.
        if (row.nearestLights) qzControlFlags |= 0x2400u;
        DrawModelAtChildNodes(piece, model);
        qzControlFlags = flags;
    }
}

void DrawAt(const qzVector& at, std::int32_t turnY, void (*draw)(const void*), const void* what) {
    // A failed push returns before the pop, which keeps the matrix stack balanced.
    if (!what || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    if (turnY) qzMtxRotYOrTop(nullptr, turnY);
    draw(what);
    qzMtxPop();
}

void DrawMotionPiece(const char* name, const qzVector& at, std::int32_t turnY, float frame) {
    const qzObject* tree = Piece(name);
    const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol(Name("motion_lvexon_", name, nullptr).c_str()));
    if (!tree || !motion || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    if (turnY) qzMtxRotYOrTop(nullptr, turnY);
    qzObjectDrawMotion(tree, motion, frame);
    qzMtxPop();
}

// Each child of `root` at its node, drawn by `draw(node, i)`.
template <class F> void EachChild(const qzObject* root, F draw) {
    if (!root) return;
    int i = 0;
    for (const qzObject* node = root->child.get(); node; node = node->sibling.get(), ++i) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        if (node->ang[2]) qzMtxRotZOrTop(nullptr, node->ang[2]);
        if (node->ang[1]) qzMtxRotYOrTop(nullptr, node->ang[1]);
        if (node->ang[0]) qzMtxRotXOrTop(nullptr, node->ang[0]);
        draw(node, i);
        qzMtxPop();
    }
}

void DrawLights1(std::uint32_t a) {
    const float alpha = Stage34Lights1Alpha(static_cast<int>(a));
    if (alpha == 0.0f) return;
    UseList("un1_light");
    EachChild(Piece("un1_light_BK010203"), [alpha](const qzObject* node, int i) {
        auto* model = static_cast<qzChunkModel*>(node->model.get());
        if (!model) return;
        // A negative alpha is the flicker signal, not an opacity: each lamp is drawn only when its
        // random slot is below 0.5.
        if (alpha < 0.0f) {
            if (Stage34Flicker[i % 8] < 0.5f) qzChunkModelDrawCached(model);
        } else if (alpha < 1.0f) {
            // The alpha goes into the top byte over white: at a = 63 it is 3 / 15 = 0.2, so a8 is
            // 51 and the colour 0x33FFFFFF.
            const auto a8 = static_cast<std::uint32_t>(alpha * 255.0f);
            DrawChunkModelLeadTinted(a8 << 24 | 0xFFFFFFu, model);
        } else {
            qzChunkModelDrawCached(model);
        }
    });
}

void DrawLights3(std::uint32_t t) {
    // Dark for the first 40 frames of every 80, flickering for the other 40.
    if (t % 80u < 40u) return;
    UseList("un3_light");
    EachChild(Piece("un3_light_BK0304"), [](const qzObject* node, int i) {
        if (Stage34Flicker[i % 8] < 0.5f && node->model) qzChunkModelDrawCached(node->model.get());
    });
}

void DrawWheels(std::uint32_t t) {
    const qzObject* wheels = Piece("un4_kuruma_BK040506");
    if (!wheels) return;
    const void* reverse = DataLibGetSymbol("model_lvexon_un4_kuruma_BK040506__nc_un4_kuruma_11");
    // 182.04445 is 65536 / 360, so the wheels turn one degree a frame: t = 90 gives 0x4000, a
    // quarter turn. The modulo wraps at a full turn, so there is no jump.
    const auto turn = static_cast<std::int32_t>(static_cast<float>(t % 360u) * 182.04445f);
    UseList("un4_kuruma");
    for (const qzObject* node = wheels->child.get(); node; node = node->sibling.get()) {
        if (!node->model || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        // The one model matched by address turns against the others. If its lookup fails,
        // `reverse` is null and all wheels turn the same way.
        qzMtxRotXOrTop(nullptr, node->model.get() == reverse ? -turn : turn);
        qzChunkModelDrawCached(node->model.get());
        qzMtxPop();
    }
}

// Writes `index` into the model's texture field and draws it at the object's
// child nodes.
void DrawTreeWithTexture(const qzObject* object, qzChunkModel* model, unsigned index) {
    if (!object || !model) return;
    ChunkModelSetTexture(model, index);
    DrawModelAtChildNodes(object, model);
}

struct WaterRow {
    const char* piece;
    std::uint32_t mask;
};
const WaterRow kWaterRows[] = {{"un5_water_BK0809", 0x300},
                               {"un5_water_BK0910", 0x600},
                               {"un6_water_BK1011", 0xC00},
                               {"un6_water_BK1112", 0x1800},
                               {"un6_water_BK1213", 0x3000}};

void DrawObjectWalk(const char* piece, const char* model, float lift) {
    const qzObject* o = Piece(piece);
    // A null `model` draws the object with its own models; a model name that isn't found ends in
    // the same branch.
    qzChunkModel* m = model ? Model(piece, model) : nullptr;
    if (!o || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, lift, 0.0f);
    if (m)
        DrawModelAtChildNodes(o, m);
    else
        qzObjectDraw(o);
    qzMtxPop();
}

// --- The barriers ---

const CollisionShape kChildShape = {0, kShapeCylinder, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 27.5f, 700.0f, 0.0f,
                                    0, 0, 0, 0};
const CollisionShape kWheelShape = {0, kShapeOrientedCylinder, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 120.0f, 20.0f,
                                    0.0f, 0, 0, 0, 0};
const CollisionShape kFixedShape = {0, kShapeBox, 0x77, 0x0C, 0, {0.0f, 0.0f, 0.0f}, 100.0f, 20.0f, 2.5f, 0, 0, 0, 0};
constexpr std::uint32_t kWheelMask = 0x70;
constexpr std::uint32_t kFixedMask = 0x60;
constexpr qzVector kFixedPlace = {-510.0f, -500.0f, -2502.5f};

Task* DenkiColi(const qzVector& at, const CollisionShape& shape, std::uint32_t mask) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, DenkiColiExec, "DenkiColi");
    if (!t) return nullptr;
    t->entity->pos = at;
    // The exec reads this word as its view mask.
    t->spare1.i = static_cast<std::int32_t>(mask);
    CollisionInit(t, &shape, 1, 4);
    return t;
}

void DenkiColiEachChild(const char* name, const CollisionShape& shape, std::uint32_t mask) {
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!root) return;
    for (const qzObject* node = root->child.get(); node; node = node->sibling.get())
        DenkiColi({root->pos[0] + node->pos[0], root->pos[1] + node->pos[1], root->pos[2] + node->pos[2]}, shape, mask);
}

// --- The hum ---

constexpr int kHumFrames = 10;
constexpr int kHumPriority = 1;

void Hum(const void* owner, int volume) {
    // The sentinel is needed because zero and negative volumes are real results of the hum
    // formulas.
    if (volume == kStage34NoHum) return;
    // No stop call is made here: the hum is requested again on each exec frame in range, with a
    // length of 10 frames, and the volume is set after it.
    SePlayTimed(kStage34BgHum, owner, kHumPriority, 0, kHumFrames);
    SeSetVolumeOwned(owner, kStage34BgHum, volume);
}

} // namespace

// --- The swing ---

void Stage34SwingStep(Stage34Swing& s, float (*draw)()) {
    switch (s.state) {
    case 0:
        if (s.counter % 60 == 0) {
            const float r = draw();
            // Picks a whole multiple of 0x2000: a draw of 0.25 gives -8 + 4 = -4, so -0x8000; 0.75
            // gives +0x8000. A draw of 0.5 gives zero, yet the state still changes to 1.
            s.delta = (-8 - static_cast<std::int32_t>(r * -16.0f)) * 0x2000;
            s.start = s.current;
            s.state = 1;
        }
        break;
    default:
        s.current = static_cast<std::int32_t>(static_cast<float>(s.delta) / 40.0f + static_cast<float>(s.current));
        if (s.counter % 60 == 40) {
            // Snaps to the exact target, since each step drops its fraction: from 0 with a delta
            // of 0x8000, forty steps of 819.2 reach 32760, not 32768.
            s.current = s.start + s.delta;
            s.state = 0;
        }
        break;
    }
    ++s.counter;
}

// --- The hum ---

Stage34HumVolumes Stage34Hum(const qzVector& c) {
    Stage34HumVolumes v = {kStage34NoHum, kStage34NoHum, kStage34NoHum};
    if (c.y >= -530.0f && c.y < -455.0f && c.x > -610.0f && c.x < -410.0f && c.z > -2650.0f && c.z < -2150.0f)
        v.nearA = static_cast<int>(60.0f - (c.y + 530.0f) * 1.1333f);
    const qzVector a = {-510.0f, -1150.0f, -4450.0f};
    const qzVector b = {-510.0f, -650.0f, -4450.0f};
    // Distance to the surface of an upright column of radius 25, so it is negative inside.
    const float d = SegmentPointDistance(&a, &b, &c, nullptr) - 25.0f;
    // Fades out linearly: 47 at d = 150 and -25 at the limit of 300.
    if (d <= 300.0f) v.nearB = static_cast<int>((300.0f - d) * 0.48333f - 25.0f);
    if (c.z < -5200.0f)
        v.far = 40;
    else if (c.z < -3500.0f || c.y < -850.0f)
        v.far = 20;
    return v;
}

// --- The lights ---

float Stage34Lights1Alpha(int a) {
    if (a < 60 || (a >= 240 && a < 330) || a >= 390) return 0.0f;
    if (a < 75) return static_cast<float>(a - 60) / 15.0f;
    if (a >= 225 && a < 240) return static_cast<float>(240 - a) / 15.0f;
    if (a >= 330) return -1.0f;
    return 1.0f;
}

// --- The task ---

Task* Stage34BgExecCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 1, Stage34BgExec, "BgExec");
    if (!t) return nullptr;
    t->display = Stage34BgDisplay;
    t->displaySorted = Stage34BgDisplay2;
    return t;
}

void Stage34BgExec(Task* task) {
    // Leaves before the hum too, so it is not renewed during a time stop.
    if (TimeStopMask) return;
    for (float& f : Stage34Flicker) f = Rand01();
    Stage34SwingStep(Stage34SwingState, Rand01);
    ++Stage34BgFrame;
    int index = CameraViewIndex;
    if (index < 0 || index >= kCameraMax) index = 0;
    const CameraView* camera = CameraViews[index];
    // Comes after the animation updates, so without a camera only the hum is skipped.
    if (!camera) return;
    const Stage34HumVolumes v = Stage34Hum(camera->position);
    Hum(task, v.nearA);
    // Can share the owner with the first hum: their ranges lie far apart in z, so both never sound
    // in one frame.
    Hum(task, v.nearB);
    // Wherever the second near hum sounds, the far one does too. The address one byte on gives it
    // a separate owner, so its volume doesn't replace the near one.
    Hum(reinterpret_cast<const char*>(task) + 1, v.far);
}

void Stage34BgDisplay(Task*) {
    const std::uint32_t t = Stage34BgFrame;
    DrawAnimRows(kFirstRows, t);
    if (Shown(0xE)) {
        UseList("unit1_cylinder");
        DrawMotionPiece("unit1_cylinder", {0.0f, -480.0f, -1580.0f}, 0, static_cast<float>(t));
        DrawMotionPiece("unit1_cylinder", {0.0f, -480.0f, -1780.0f}, -0x4000, static_cast<float>(t));
    }
    // Not gated by the view mask, unlike its neighbours; only the light cycle decides.
    DrawLights1(t % 420u);
    DrawAnimRows(kHallRows, t);
    if (Shown(0x1E)) {
        UseList("un2_kabe2");
        const qzVector at = {0.0f, -445.0f, -1780.0f};
        const auto draw = [](const void* m) { qzChunkModelDrawCached(const_cast<void*>(m)); };
        DrawAt(at, 0, draw, Model("un2_kabe2", "nc_un2_kabe21"));
        // The second model appears only while a swing is moving, 40 frames of every 60.
        if (Stage34SwingState.state == 1) DrawAt(at, 0, draw, Model("un2_kabe2", "nc_un2_kabe22"));
    }
    DrawAnimRows(kThirdRows, t);
    if (Shown(0x78)) {
        UseList("unit3_hako");
        // Half speed: the motion runs from 0 to 398.5 over 798 frames, then restarts.
        DrawMotionPiece("unit3_hako", {-510.0f, -480.0f, -1780.0f}, 0, static_cast<float>(t % 798u) * 0.5f);
    }
    if (Shown(0x18)) DrawLights3(t);
    DrawAnimRows(kFourthRows, t);
    if (Shown(0xF0)) {
        UseList("un4_beam");
        DrawObjectWalk("un4_beam_BK04050607", t & 1u ? "nc_un4_beam1" : "nc_un4_beam2", 0.0f);
        UseList("un4_water");
        // 120 steps of 546 make 65520, just short of the full circle of 65536, so the water bobs
        // once between -1 and 1 with hardly a seam.
        const auto phase = static_cast<std::int32_t>((t % 120u) * 546u);
        DrawObjectWalk("un4_water_BK04050607", nullptr, qzCosAng(phase));
    }
    if (Shown(0x38)) DrawWheels(t);
    DrawAnimRows(kFifthRows, t);
    qzTexListSetCurrent(&Stage34WaterTexList);
    for (const WaterRow& row : kWaterRows)
        if (Shown(row.mask)) DrawChildNodesWithTexture(Piece(row.piece), t & 15u);
    if (Shown(0x780))
        DrawTreeWithTexture(Piece("un5_water6_BK07080910"), TableEntry("sUn5Water6", t % 30u), t & 15u);
    if (Shown(0x300)) {
        qzTexListSetCurrent(&texlist_stg34_water2);
        DrawTreeWithTexture(Piece("un5_water5_BK0809"), TableEntry("sUn5Water5", t % 60u), (t >> 1) & 7u);
    }
    if (Shown(0x2000)) {
        // Set again because the block before may have switched to the other water list.
        qzTexListSetCurrent(&Stage34WaterTexList);
        DrawChildNodesWithTexture(Piece("un7_water1_BK13"), t & 15u);
    }
}

void Stage34BgDisplay2(Task*) {
    const std::uint32_t t = Stage34BgFrame;
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    // The beams need their own control flags and render state words; all are put back before the
    // sparks, which draw with the caller's state.
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8B00u;
    if (Shown(0xE)) {
        qzChunkModel* beam = TableEntry("sUn1Beam", t % 49u);
        DrawModelAtChildNodes(Piece("un1_beam1_BK010203"), beam);
        // The second beam piece alternates every 49 frames, one full run of the beam table, so the
        // swap falls on the table's restart.
        DrawModelAtChildNodes(Piece(t % 98u < 49u ? "un1_beam2_BK010203" : "un1_beam3_BK010203"), beam);
    }
    if (Shown(0x1C)) DrawModelAtChildNodes(Piece("un2_beam_BK020304"), TableEntry("sUn2Beam", t % 79u));
    if (Shown(0x38)) DrawModelAtChildNodes(Piece("un3_beam_BK030405"), TableEntry("sUn3Beam", t % 80u));
    qzControlFlags = flags;
    RenderStateWords[0] = words[0];
    RenderStateWords[1] = words[1];
    RenderStateWords[2] = words[2];
    qzChunkModel* spark = TableEntry("sUn5Denki", t % 30u);
    if (Shown(0x300)) DrawModelAtChildNodes(Piece("un5_denki_BK0809"), spark);
    if (Shown(0x600)) DrawModelAtChildNodes(Piece("un5_denki_BK0910"), spark);
    if (Shown(0x300)) {
        qzTexListSetCurrent(&texlist_stg34_water2);
        // Same object, frame and texture index as in the first pass, but from a second model
        // table, so the two layers stay in step.
        DrawTreeWithTexture(Piece("un5_water5_BK0809"), TableEntry("sUn5Water5_2", t % 60u), (t >> 1) & 7u);
    }
}

// --- The barriers ---

void Stage34BgCollisionCreate() {
    // A fresh state puts the swing back at its start when the collision tasks are made.
    Stage34SwingState = {};
    Stage34InputColiCreate();
    // These masks match those of the spark draws, so a barrier can be touched in the same views
    // that show it.
    DenkiColiCreateChildren("object_lvexon_un5_denki_BK0809__un5_denki_BK0809_", 0x300);
    DenkiColiCreateChildren("object_lvexon_un5_denki_BK0910__un5_denki_BK0910_", 0x600);
    DenkiColiCreateWheels("object_lvexon_un4_kuruma_BK040506__un4_kuruma_BK040506_");
    DenkiColiCreateFixed();
}

void DenkiColiCreateChildren(const char* name, std::uint32_t mask) { DenkiColiEachChild(name, kChildShape, mask); }
void DenkiColiCreateWheels(const char* name) { DenkiColiEachChild(name, kWheelShape, kWheelMask); }
void DenkiColiCreateFixed() { DenkiColi(kFixedPlace, kFixedShape, kFixedMask); }

void DenkiColiExec(Task* task) {
    // Joins the list only on frames when its view bits are set; a barrier out of view keeps its
    // task but adds no collision.
    if (ViewBits() & static_cast<std::uint32_t>(task->spare1.i)) CollisionListAdd(task);
}
