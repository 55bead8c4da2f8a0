// Stage 37's background, bubbles, poison surface and wall, cover and
// closing shot.
#include "src/stg37_FinalBaseSorla/ef_cc2_background.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/arena/ptr32.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/o_messenger.h"
#include "src/object/o_switch.h"
#include "src/player/player_control.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/block_tube.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stg37_FinalBaseSorla/stg37.h"
#include "src/world/land.h"

namespace {

// Runs the stage's scenery and its two scripted sequences as separate tasks. The background task
// spawns bubbles and hums near the core, and the display callbacks pick their models, textures and
// UV cells from the frame counter and the view bits. The cover and the closing shot are small
// state machines: the state sits in entity->command and the frame count in spare1.i, both advanced
// by exec and read by display. Each takes control from the player, moves the camera through the
// shared easy-set record, and releases its camera level in a later state. Land pieces are pool
// nodes held in a task's work4 and must be unregistered before they are freed.
constexpr const char* kFile = "ef_cc2_background";

using platform::crt::Rand01;
std::uint32_t Now() { return FrameCounter; }
bool TimeStopped() { return TimeStopMask != 0; }
std::uint32_t ViewBits() { return LandViewMask[0]; }

// Offsets into the task give distinct owner addresses, so one task can hold several sounds with
// separate volumes. The result is only a key and is not read through.
const void* Key(Task* task, int offset) { return reinterpret_cast<const char*>(task) + offset; }

void Sound(const void* owner, int id, int volume) {
    SePlayTimed(id, owner, 1, 0, 10);
    SeSetVolumeOwned(owner, id, volume);
}

// A model of the stage data by name, numbered when `n` >= 0.
const qzObject* Piece(const char* name, int n = -1) {
    if (n < 0) return CgTemplate(name);
    char full[48];
    // Number 5 of "stg37_glow" becomes "stg37_glow_05"; numbers from 100 up simply print three
    // digits. A negative number means the plain name, so callers must not pass -1 for "no piece".
    std::snprintf(full, sizeof full, "%s_%02d", name, n);
    return CgTemplate(full);
}
void DrawPiece(const qzObject* o) {
    if (o && o->model) qzChunkModelDrawCached(o->model);
}
void UseList(const char* name) {
    // If the list is missing, the one set before stays current.
    if (qzTexList* list = Stage37TexList(name)) qzTexListSetCurrent(list);
}

// The machine's resting pieces at the child nodes of the tree that the
// cover and the closing shot share.
void DrawMachineAtRest() {
    const qzObject* tree = CgTemplate("draw_cc2_machine_tree");
    const qzObject* piece = CgTemplate("draw_cc2_machine");
    if (tree && piece && piece->model) DrawModelAtChildNodes(tree, static_cast<qzChunkModel*>(piece->model.get()));
}

// The squared distance from p to the segment from a along d.
float SegmentDistSq(const qzVector& p, const qzVector& a, const qzVector& d) {
    const qzSegment segment = {a, d};
    return PointSegmentDistSq(&segment, &p);
}

// The stage message `n` through a level-2 message owner.
void OpenMessage(int n) { MsgerCreate(1, nullptr, nullptr, 0, n); }

const CameraView* CurrentCamera() {
    int index = CameraViewIndex;
    // An index out of range falls back to view 0. The view itself can still be null, so callers
    // test the result.
    if (index < 0 || index >= kCameraMax) index = 0;
    return CameraViews[index];
}

void EasySetShot(const qzVector& position, const qzVector& target) {
    CameraWorkingView& rec = CameraEasySet[0];
    rec.form = 0;
    rec.position = position;
    rec.target = target;
}

// --- Bubbles ---

Stage37Bubble* BubbleOf(Task* task) { return static_cast<Stage37Bubble*>(task->work4); }

void BubbleDest(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kFile, 1273);
    task->work4 = nullptr;
}

void BubbleDisplay(Task* task) {
    const Stage37Bubble* b = BubbleOf(task);
    const EntityData* e = task->entity;
    if (!b || !e || !qzMtxPush()) return;
    // Translating before scaling makes the bubble pulse about its own position.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    const float s = Stage37BubbleScale(*b);
    qzMtxScale(s, s, s);
    UseList("bgtex37");
    DrawPiece(Piece("stg37_bubble", b->cell));
    qzMtxPop();
}

Task* BubbleSpawn(int kind) {
    // One call in twenty on average spawns a bubble. The three random values below are drawn only
    // after this passes, and before the task is known to exist.
    if (!(Rand01() < 0.05f)) return nullptr;
    const float side = Rand01();
    const float depth = Rand01();
    const float grow = Rand01();
    Task* t = TaskCreateWithWork(kTaskEntity, 2, Stage37BubbleExec, "BubbleExec");
    if (!t) return nullptr;
    auto* b = t->entity ? static_cast<Stage37Bubble*>(MemCallocTagged(1, sizeof(Stage37Bubble), kFile,
                                                                      kind == kStage37BubbleA ? 1247 : 1213))
                        : nullptr;
    // The destructor is not set yet, so deleting the task here cannot reach BubbleDest with a
    // missing record.
    if (!b) {
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = b;
    t->destructor = BubbleDest;
    t->display = BubbleDisplay;
    Stage37BubblePlace(kind, side, depth, grow, Now(), &t->entity->pos, b);
    return t;
}

// --- Background ---

// Entry `n` of a table of models in the stage data, null past its end.
qzChunkModel* TableEntry(const char* name, unsigned n) {
    const auto* table = static_cast<const platform::Ptr32<qzChunkModel>*>(DataLibGetSymbol(name));
    return table ? table[n].get() : nullptr;
}
qzChunkModel* ModelOf(const qzObject* o) { return o ? static_cast<qzChunkModel*>(o->model.get()) : nullptr; }

// The piece's own model with texture number `texture`.
void DrawPieceWithTexture(const qzObject* o, unsigned texture) {
    if (qzChunkModel* model = ModelOf(o)) {
        ChunkModelSetTexture(model, texture);
        qzChunkModelDrawCached(model);
    }
}

// The tree posed by its motion at `frame`, drawn `copies` times a quarter
// turn apart.
void DrawPosed(const char* tree, const char* motion, float frame, int copies) {
    const qzObject* object = CgTemplate(tree);
    const auto* m = static_cast<const qzMotion*>(DataLibGetSymbol(motion));
    if (!object || !m || !qzMtxPush()) return;
    // The motion context has to be set first, because the tree draw below takes only the object
    // and no motion or frame.
    qzMotionContextSet(m, frame);
    for (int i = 0; i < copies; ++i) {
        // The turns add up: four copies stand at 0, 0x4000, 0x8000 and 0xC000. The push and pop
        // around the loop keep them from later draws.
        if (i) qzMtxRotYOrTop(nullptr, 0x4000);
        qzObjectTreeDraw(object);
    }
    qzMtxPop();
}

int MotionFrames(const char* motion) {
    const auto* m = static_cast<const qzMotion*>(DataLibGetSymbol(motion));
    // A missing motion counts as 0 frames, which Stage37RotorFrame answers with frame 0.
    return m ? static_cast<int>(m->frameCount) : 0;
}

// A UV-cell piece: one model at the child nodes of its tree.
void DrawCellPiece(const char* tree, const char* piece, std::uint32_t t) {
    const UvCell cell = UvCellAt(t, 2);
    DrawModelUvOffsetAtChildNodes(CgTemplate(tree), ModelOf(CgTemplate(piece)), cell.u, cell.v);
}

// The animated pairs: one 16-model table drawn at two trees, each tree for
// its own view bits.
struct Stage37AnimPair {
    const char* table;
    const char* trees[2];
    std::uint32_t bits[2];
};
// With view bits 4, all three first trees are drawn (4 & 0x6) and the second trees of the last two
// pairs (4 & 0xC), but not the second tree of the first pair (4 & 0x2).
constexpr Stage37AnimPair kAnimPairs[] = {
    {"stg37_anim0", {"stg37_anim0_tree_a", "stg37_anim0_tree_b"}, {0x6, 0x2}},
    {"stg37_anim1", {"stg37_anim1_tree_a", "stg37_anim1_tree_b"}, {0x6, 0xC}},
    {"stg37_anim2", {"stg37_anim2_tree_a", "stg37_anim2_tree_b"}, {0x6, 0xC}},
};

void BgDisplayFirst(std::uint32_t bits, std::uint32_t t) {
    // Tests with == need that bit to be the only one set, while the animated pairs below test with
    // a mask. With two bits set at once the pairs would still draw but the core would not.
    if (bits == 2) {
        UseList("bgtex37");
        // The core blinks: tinted through a copy on even frames.
        if (qzChunkModel* core = ModelOf(Piece("stg37_core"))) {
            if (t & 1u) qzChunkModelDrawCached(core);
            else DrawChunkModelMaterialsTinted(0x80808080u, core);
        }
    }
    UseList("bgtex37");
    if (const qzObject* wall = Piece("stg37_wall_a")) DrawObjectUvCells(2, wall, 2);
    if (const qzObject* wall = Piece("stg37_wall_b")) DrawObjectUvCells(6, wall, 2);
    if (bits == 2 || bits == 4) {
        UseList("bgtex37");
        DrawPosed("stg37_rotor_tree", "motion_stg37_rotor",
                  Stage37RotorFrame(t, MotionFrames("motion_stg37_rotor")), 4);
    }
    if (bits == 4 || bits == 8) {
        UseList("bgtex37");
        DrawCellPiece("stg37_pipe_tree_a", "stg37_pipe_a", t);
        UseList("cc_poison");
        if (const qzObject* tree = Piece("stg37_poison_tree")) DrawChildNodesWithTexture(tree, t % 13u);
    }
    UseList("bgtex37");
    qzControlFlags |= 0x2400u;
    for (const Stage37AnimPair& pair : kAnimPairs) {
        // The entry is chosen once per pair, so both trees show the same step of the 16-frame
        // cycle.
        qzChunkModel* model = TableEntry(pair.table, t & 15u);
        for (int i = 0; i < 2; ++i)
            if (model && (bits & pair.bits[i])) DrawModelAtChildNodes(CgTemplate(pair.trees[i]), model);
    }
    // Both bits end up cleared whatever they were on entry; no earlier value is put back.
    qzControlFlags &= ~0x2400u;
    if (bits == 4 || bits == 8) {
        UseList("bgtex37");
        DrawCellPiece("stg37_pipe_tree_b", "stg37_pipe_b", t);
    }
    if (bits == 2) {
        UseList("stg37_suimenanim");
        DrawPieceWithTexture(Piece("stg37_suimen_a"), t & 15u);
        DrawPieceWithTexture(Piece("stg37_suimen_b"), t & 15u);
        // The object cycles over 32 frames and its texture over 16, so frame 20 draws entry 20
        // with texture 4.
        if (const auto* table = static_cast<const platform::Ptr32<qzObject>*>(DataLibGetSymbol("stg37_suimen_c")))
            DrawPieceWithTexture(table[t & 31u].get(), t & 15u);
        DrawPieceWithTexture(Piece("stg37_suimen_d"), t & 15u);
    }
    UseList("stg37_suimenanim2");
    DrawPosed("stg37_fall_tree", "motion_stg37_fall", static_cast<float>(t), 1);
    if (bits == 2) DrawPieceWithTexture(Piece("stg37_suimen_e"), t % 14u);
}

// --- Cover pieces ---

qzObject* TakeLand(const qzObject* tmpl) {
    // The copy lets each task own a node while the stage data stays unchanged. Null means either
    // no template or an empty pool. A caller that gets a node registers it and later gives it back
    // through ReleaseLand.
    if (!tmpl) return nullptr;
    qzObject* node = LandDynamicAlloc();
    if (!node) return nullptr;
    *node = *tmpl;
    return node;
}

void ReleaseLand(Task* piece) {
    if (!piece) return;
    if (auto* node = static_cast<qzObject*>(piece->work4)) {
        LandDynamicRemove(piece, node);
        LandDynamicFree(node);
    }
    // Clearing the pointer makes a second release do nothing. That matters for the cover, whose
    // land is released when it opens and again by BgColiDest.
    piece->work4 = nullptr;
}

// A task without an entity reads as state 3, the resting state in which neither sequence advances.
// SetState has no such check and needs the entity.
int CoverState(const Task* task) { return task->entity ? task->entity->command : 3; }
void SetState(Task* task, int state) { task->entity->command = static_cast<std::uint8_t>(state); }

// The view to return to after the cover shot. There is one copy for the whole file, written when
// the shot starts and read when it ends.
qzVector g_savedPosition{}, g_savedTarget{};

void CoverWait(Task* task) {
    if (!(SwitchStates[kStage37CoverSwitch] & kSwitchOn)) return;
    PlayerControlEnabled[0] = 0;
    // Held at 1 on every frame of the opening by CoverOpening too, and put back to 0 when control
    // returns.
    if (EntityData* p1 = PlayerEntities[0]) p1->counter = 1;
    task->spare1.i = 0;
    SetState(task, 1);
    // The view must be saved before EasySetShot below changes the shot.
    if (const CameraView* view = CurrentCamera()) {
        g_savedPosition = view->position;
        g_savedTarget = view->target;
    }
    const int level = CameraGetTopLevel(0) + 1;
    // The shot goes one level above the current top, leaving the earlier camera in place beneath
    // it. No level is added once 16 would be reached.
    if (level < 16) CameraSetMode(0, level, kCamEasySet);
    CameraSetAdjust(0, CameraGetTopLevel(0), 0);
    EasySetShot({60.0f, 130.0f, 180.0f}, {10.0f, 60.0f, 0.0f});
    OpenMessage(kStage37CoverMessage);
}

void CoverOpening(Task* task) {
    if (EntityData* p1 = PlayerEntities[0]) p1->counter = 1;
    // The count rises before the test, so the opening ends on call number kStage37CoverFrames.
    if (++task->spare1.i < kStage37CoverFrames) return;
    PlayerControlEnabled[0] = 1;
    if (EntityData* p1 = PlayerEntities[0]) p1->counter = 0;
    // The shot is first moved back to the saved view, and state 2 releases the level one exec
    // later, so the camera level is not dropped while it still shows the cover.
    EasySetShot(g_savedPosition, g_savedTarget);
    SetState(task, 2);
    auto* cover = static_cast<Task*>(task->work4);
    if (auto* frame = static_cast<Task*>(task->work2)) {
        TaskSetDeleted(frame);
        task->work2 = nullptr;
    }
    if (!cover) return;
    // Releasing the closed land first returns its node to the pool, so the open land can be taken
    // even when no other node is free. Without a template the cover simply has no land from here
    // on.
    ReleaseLand(cover);
    cover->spare1.f = kStage37CoverOpenReach;
    if (qzObject* open = TakeLand(CgTemplate(kStage37CoverOpen))) {
        cover->work4 = open;
        LandDynamicAdd(Stage37CoverLandFlags(kStage37CoverOpenReach, 0x81), open, cover);
    }
}

// --- Closing ---

void ClosingWait(Task* task) {
    // Nothing happens until the clear switch reports state 2; the move to state 1 then makes this
    // setup run once.
    if (ClearSwitchState(ClearSwitchTask) != 2) return;
    task->spare1.i = 0;
    SetState(task, 1);
    PlayerControlEnabled[0] = 0;
    CameraPushMode(0, kCamEasySet);
    CameraSetAdjust(0, CameraGetTopLevel(0), 0);
    EasySetShot({-205.0f, 385.0f, -30.0f}, {-270.0f, 215.0f, 25.0f});
    VoicePlay(0, kStage37ClosingVoice);
}

} // namespace

// --- Bubbles ---

void Stage37BubblePlace(int kind, float side, float depth, float grow, std::uint32_t t, qzVector* at,
                        Stage37Bubble* bubble) {
    const bool a = kind == kStage37BubbleA;
    // The side value only picks the sign of x. Kind A with side 0.3, depth 0.5 and grow 0.5 starts
    // at (115, -190, -550) with size 0.75. Both kinds need about 960 steps to reach their top: 340
    // units at 0.3541667, or 175 at 0.1822917.
    const float x = a ? 115.0f : 135.0f;
    *at = {side < 0.5f ? x : -x, a ? -190.0f : -150.0f, a ? -495.0f - depth * 110.0f : -800.0f - depth * 150.0f};
    *bubble = {static_cast<std::int32_t>(t), 0, 0, a ? 150.0f : 25.0f, a ? 0.3541667f : 0.1822917f,
               0.5f + grow * 0.5f};
}

// Returns true once the bubble is above its top, which tells the caller to end it. It moves at
// most once per frame number, and not at all in the frame it was placed, since lastFrame starts
// there.
bool Stage37BubbleStep(Stage37Bubble* b, qzVector* at, std::uint32_t t) {
    if (static_cast<std::uint32_t>(b->lastFrame) == t) return false;
    // The cell advances on odd frames only, so each picture stays for two frames before wrapping
    // to 0.
    if (t & 1u) b->cell = b->cell + 1 >= kStage37BubbleCells ? 0 : b->cell + 1;
    at->y += b->rise;
    b->lastFrame = static_cast<std::int32_t>(t);
    ++b->age;
    return b->top < at->y;
}

float Stage37BubbleScale(const Stage37Bubble& b) {
    // One pulse lasts 64 steps (65536 / 1024). The scale is 1.1 times the size at age 0 and 0.9
    // times at age 32.
    return (qzCosAng(b.age * 1024) * 0.1f + 1.0f) * b.size;
}

Task* BubbleSpawnA() { return BubbleSpawn(kStage37BubbleA); }
Task* BubbleSpawnB() { return BubbleSpawn(kStage37BubbleB); }

void Stage37BubbleExec(Task* task) {
    Stage37Bubble* b = BubbleOf(task);
    if (!b || !task->entity) return;
    // Swapping exec defers the deletion to the next call, so the task and its record stay valid
    // for the rest of this one.
    if (Stage37BubbleStep(b, &task->entity->pos, Now())) task->exec = TaskDelete;
}

// --- Background ---

bool Stage37CoreHum(const qzVector& camera, int* volume) {
    // The core is treated as an upright line at x 0, z -240, from y 0 to y 280, with 25 taken off
    // the distance as its radius.
    const float sq = SegmentDistSq(camera, {0.0f, 0.0f, -240.0f}, {0.0f, 280.0f, 0.0f});
    const float d = sq > 0.0f ? std::sqrt(sq) - 25.0f : -25.0f;
    // Beyond 300 the volume is left untouched and no hum is played. At d = 200 the result is 23,
    // at d = 0 it is 119, and at d = 300 it has fallen to -25.
    if (!(d <= 300.0f)) return false;
    *volume = static_cast<int>((300.0f - d) * 0.48333f - 25.0f);
    return true;
}

Task* Stage37BgExecCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 1, Stage37BgExec, "BgExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->display = Stage37BgDisplay;
    t->displaySorted = Stage37BgDisplay2;
    return t;
}

void Stage37BgExec(Task* task) {
    if (TimeStopped()) return;
    const std::uint32_t bits = ViewBits();
    // The first mask contains the second, so with bit 4 or 8 set both kinds may spawn in the same
    // frame, each with its own chance.
    if (bits & 0xE) BubbleSpawnA();
    if (bits & 0xC) BubbleSpawnB();
    int volume = 0;
    if (const CameraView* view = CurrentCamera(); view && Stage37CoreHum(view->position, &volume))
        Sound(task, 0x05, volume);
}

void Stage37BgDisplay(Task*) {
    if (!qzMtxPush()) return;
    BgDisplayFirst(ViewBits(), Now());
    qzMtxPop();
}

void Stage37BgDisplay2(Task*) {
    const std::uint32_t bits = ViewBits();
    const std::uint32_t t = Now();
    if (bits == 2 || bits == 4) {
        UseList("bgtex37");
        DrawPiece(Piece("stg37_glow", static_cast<int>(t % 20u)));
    }
    const float rise = Stage37WaterRise(t);
    // One additive block covers both water pieces, and the saved state is put back after the loop
    // even if a piece is missing.
    const AdditiveDrawState saved = AdditiveDrawBegin();
    UseList("bgtex37");
    for (const auto& [name, direction] : {std::pair{"stg37_water_a", 1.0f}, std::pair{"stg37_water_b", -1.0f}}) {
        const qzObject* water = Piece(name);
        // Skipping happens before a successful push, so the matrix stack stays balanced.
        if (!water || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, 0.0f, rise * direction, 0.0f);
        DrawObjectUvCells(6, water, 1);
        qzMtxPop();
    }
    AdditiveDrawEnd(saved);
}

float Stage37RotorFrame(std::uint32_t t, int frames) {
    // Without this check a count of 0 would make the divisor below wrap to a huge number. With 10
    // frames the cycle is 19 long and steps by half a frame from 0 to 9, so it lands exactly on
    // the last frame before starting over.
    if (frames < 1) return 0.0f;
    return static_cast<float>(t % static_cast<std::uint32_t>(2 * frames - 1)) * 0.5f;
}

// Climbs from 0 towards 635 over 180 frames and drops back to 0: frame 90 gives 317.5.
// Stage37BgDisplay2 uses it upward for one water piece and downward for the other.
float Stage37WaterRise(std::uint32_t t) { return static_cast<float>(t % 180u) / 180.0f * 635.0f; }

// --- Poison surface and wall ---

const CollisionShape kStage37PoisonBox = {0, kShapeBox, 0x77, 0x22, 0x2000, {0.0f, 0.0f, 0.0f},
                                          100.0f, 5.0f, 100.0f, 0, 0, 0, 0};
const CollisionShape kStage37FallBox = {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f},
                                        30.0f, 240.0f, 7.5f, 0, 0, 0, 0};

namespace {
Task* BoxTask(const char* name, TaskFunc exec, const qzVector& at, const CollisionShape* box) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, exec, name);
    if (!t) return nullptr;
    // The position and the collision setup both need the entity, so a task without one is deleted
    // and null returned.
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->entity->pos = at;
    CollisionInit(t, box, 1, 4);
    return t;
}
} // namespace

Task* PoisonColiCreate() { return BoxTask("PoisonColi", BlockTubeExec, {0.0f, 133.0f, -550.0f}, &kStage37PoisonBox); }
Task* FallColiCreate() { return BoxTask("FallColi", FallColiExec, {0.0f, 250.0f, -243.0f}, &kStage37FallBox); }

void FallColiExec(Task* task) {
    // The box enters the collision list anew on each exec, so leaving it out during a time stop is
    // enough to switch it off.
    if (!TimeStopped()) CollisionListAdd(task);
}

// --- The cover ---

std::uint32_t Stage37CoverLandFlags(float reach, std::uint32_t flags) { return LandDynamicSizeClass(reach) | flags; }

Task* BgColiCreate(const qzObject* tmpl, float reach, std::uint32_t flags) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, BgColiExec, "BgColiExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    t->destructor = BgColiDest;
    // The reach is kept on the task as well as in the land flags; CoverOpening rewrites both when
    // it swaps the land.
    t->spare1.f = reach;
    // The land pool may be empty: the piece then stands without its land.
    if (qzObject* node = TakeLand(tmpl)) {
        t->work4 = node;
        LandDynamicAdd(Stage37CoverLandFlags(reach, flags), node, t);
    }
    return t;
}

void BgColiExec(Task* task) {
    // The same bit as stage 36's kLandActive, but set on every exec regardless of zone.
    if (task->entity) task->entity->flags |= 0x100;
}

void BgColiDest(Task* task) { ReleaseLand(task); }

Task* BgCoverCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, BgCoverOpenExec, "BgCoverOpenExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    SetState(t, 0);
    t->spare1.i = 0;
    t->destructor = BgCoverOpenDest;
    t->display = BgCoverDisplay;
    t->displaySorted = BgCoverDisplayLater;
    // work4 holds the closed piece, whose land is later swapped for the open one, and work2 the
    // frame, which is deleted when the cover opens. Either can be null if its task could not be
    // made, and CoverOpening tests both.
    t->work4 = BgColiCreate(CgTemplate(kStage37CoverClosed), kStage37CoverClosedReach, 0x1);
    t->work2 = BgColiCreate(CgTemplate(kStage37CoverFrame), kStage37CoverOpenReach, 0x81);
    return t;
}

void BgCoverOpenExec(Task* task) {
    if (!task->entity) return;
    // States only move forward: waiting, opening, releasing the camera, then resting at 3.
    switch (CoverState(task)) {
    case 0: CoverWait(task); break;
    case 1: CoverOpening(task); break;
    case 2:
        CameraReleaseLevel(0, CameraGetTopLevel(0));
        SetState(task, 3);
        break;
    default: break;
    }
}

void BgCoverOpenDest(Task* task) {
    // Only the links are dropped. The pieces are tasks of their own, and their destructor
    // BgColiDest gives back the land.
    task->work2 = nullptr;
    task->work4 = nullptr;
}

int Stage37CoverMotionFrame(int counter, int frames) {
    // The pose holds at frame 0 for 120 counts, then follows the counter one to one, so 135 gives
    // 15. From 150 on it stays on the last frame, which is 29 for a 30-frame motion.
    if (counter < 120) return 0;
    if (counter < 150) return counter - 120;
    return frames > 0 ? frames - 1 : 0;
}

void BgCoverDisplay(Task* task) {
    const std::uint32_t bits = ViewBits();
    if (!qzMtxPush()) return;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    UseList("bgtex37");
    const int state = CoverState(task);
    // Only the opening itself is drawn whatever the view bits are; the closed and open covers need
    // bits of exactly 2 or 4.
    const bool near = bits == 2 || bits == 4;
    if (state == 0) {
        if (bits == 2) DrawMachineAtRest();
        if (near) DrawPiece(Piece("draw_cc2_cover_close"));
    } else if (state == 1) {
        const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("motion_cc2_cover_open"));
        const qzObject* tree = Piece("draw_cc2_cover_tree");
        if (motion && tree)
            qzObjectDrawMotion(tree, motion, static_cast<float>(Stage37CoverMotionFrame(task->spare1.i, motion->frameCount)));
    } else if (near) {
        DrawPiece(Piece("draw_cc2_cover_open"));
    }
    // The other flags return to their saved values, but these two are left off even if they were
    // on before.
    qzControlFlags = saved & ~0x2400u;
    qzMtxPop();
}

void BgCoverDisplayLater(Task* task) {
    const std::uint32_t bits = ViewBits();
    const int state = CoverState(task);
    // The panels stay for the first 60 counts of the opening and are gone well before the lid
    // starts to move at 120.
    const bool shown = (state == 0 && (bits == 2 || bits == 4)) || (state == 1 && task->spare1.i < 60);
    if (!shown) return;
    const std::uint32_t t = Now();
    // The two panel sets alternate every 60 frames, each running through 60 numbered models. Frame
    // 75 falls in the second half and draws "draw_cc2_panel_b_15".
    const bool firstHalf = t % 120u < 60u;
    const qzObject* tree = Piece(firstHalf ? "draw_cc2_panel_tree_a" : "draw_cc2_panel_tree_b");
    const qzObject* panel = Piece(firstHalf ? "draw_cc2_panel_a" : "draw_cc2_panel_b", static_cast<int>(t % 60u));
    if (!tree || !panel || !panel->model) return;
    UseList("bgtex37");
    const AdditiveDrawState saved = AdditiveDrawBegin();
    DrawModelAtChildNodes(tree, static_cast<qzChunkModel*>(panel->model.get()));
    AdditiveDrawEnd(saved);
}

// --- The closing shot ---

Task* BgAnimeCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, BgAnimeExec, "BgAnimeExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    SetState(t, 0);
    t->spare1.i = 0;
    t->display = BgAnimeDisplay;
    return t;
}

void BgAnimeExec(Task* task) {
    if (!task->entity) return;
    // This includes state 3, so both hums go on after the second shot has ended.
    if (CoverState(task) >= 1) {
        Sound(Key(task, 2), 0x05, 50);
        Sound(Key(task, 1), 0x16, 25);
    }
    switch (CoverState(task)) {
    case 0: ClosingWait(task); break;
    case 1:
        // The test is >, so the first shot lasts one call longer than its constant, while the
        // second, tested with >=, lasts exactly its constant.
        if (++task->spare1.i > kStage37ClosingFirstShot) {
            // The count restarts because BgAnimeDisplay reads it as the lift's height from state 2
            // on.
            task->spare1.i = 0;
            SetState(task, 2);
            EasySetShot({-25.0f, 35.0f, 170.0f}, {80.0f, 110.0f, -5.0f});
        }
        break;
    case 2:
        if (++task->spare1.i >= kStage37ClosingSecondShot) {
            // The hook is optional, and moving to state 3 right after makes sure it is called
            // once.
            if (StageClearHook) StageClearHook(0);
            CameraReleaseLevel(0, CameraGetTopLevel(0));
            SetState(task, 3);
        }
        break;
    default: break;
    }
}

Stage37ClosingPieces Stage37ClosingPiecesAt(int c) {
    // -1 means the piece is not drawn. The ranges overlap at the end: count 110 gives second 110
    // and third 169. From 66 to 102 nothing is drawn at all.
    Stage37ClosingPieces p{c < 30, -1, -1, -1};
    if (c >= 30 && c <= 65) p.first = c;
    if (c >= 103 && c <= 117) p.second = c;
    if (c >= 105 && c <= 120) p.third = c + 59;
    return p;
}

void BgAnimeDisplay(Task* task) {
    const int state = CoverState(task);
    const std::uint32_t bits = ViewBits();
    if (!qzMtxPush()) return;
    UseList("bgtex37");
    if (state == 0) {
        if (bits == 2) DrawMachineAtRest();
    } else if (state == 1) {
        const Stage37ClosingPieces p = Stage37ClosingPiecesAt(task->spare1.i);
        if (p.fixed) DrawPiece(Piece("draw_cc2_closing"));
        if (p.first >= 0) DrawPiece(Piece("draw_cc2_closing_a", p.first));
        if (p.second >= 0) DrawPiece(Piece("draw_cc2_closing_b", p.second));
        if (p.third >= 0) DrawPiece(Piece("draw_cc2_closing_c", p.third));
    } else {
        const qzObject* ring = Piece("draw_cc2_ring", static_cast<int>(Now() % 20u));
        // This inner push keeps the ring's turns away from the lift drawn below.
        qzMtxPush();
        for (int i = 0; i < 3; ++i) {
            // Turning before each draw puts the three rings at 0x4000, 0x8000 and 0xC000, with
            // none at the unturned position.
            qzMtxRotYOrTop(nullptr, 0x4000);
            DrawPiece(ring);
        }
        qzMtxPop();
        if (bits == 2) {
            // The lift rises 10 units per 600 counts, so count 300 stands at 5. In state 3 the
            // count no longer changes and the lift keeps its last height.
            qzMtxTranslateOrTop(nullptr, 0.0f, static_cast<float>(task->spare1.i) / 600.0f * 10.0f, 0.0f);
            DrawPiece(Piece("draw_cc2_lift", static_cast<int>(Now() % 14u)));
        }
    }
    qzMtxPop();
}
