// The city streets' small objects. The signs and the panel only stand and
// draw; the tree collides and turns its crown to the camera; the barrel
// bursts into pieces and a sand cloud when attacked and is never placed
// again; the gust zone and the constant sound point only sound.
#include "src/stage_kit/city/o_ms_sobj.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/enemy/murak/e_murak.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/stage_kit/city/ce_street_sound.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Placed objects share one pattern here: the entry function tests the placement range, then
// installs the exec, display and destructor that run from then on. Two models skip this and go
// through ComObjInit. Display functions look their model up by name on each draw and give up
// before touching the matrix stack if it is absent. The barrel is the one object that changes
// state: when broken it retires itself, throws its pieces and starts a separate sand task, which
// owns a small work block and deletes itself once its fade has run out.
constexpr const char* kSource = "o_ms_sobj";
// Bit of the entity's flags that breaks the barrel, just as an attack hit does.
constexpr std::uint16_t kContact = 0x4;
// Goes with the ms_buffer_parts array, whose pointer carries no length, so it must not exceed the
// number of parts stored there.
constexpr int kBufferPieces = 5;

// Each model's own texture list in the stage's data.
constexpr const char* kSbSTexList = "texlist_ms_sb_s";
constexpr const char* kSbLTexList = "texlist_ms_sb_l";
constexpr const char* kPanelTexList = "texlist_ms_panel";
constexpr const char* kTreeTexList = "texlist_ms_treest";
constexpr const char* kBufferTexList = "texlist_ms_buffer";
constexpr const char* kSandTexList = "texlist_ms_sand";

const CollisionShape kTreeShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 80.0f, 0.0f}, 5.0f, 83.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kBufferShape = {0, kShapeCylinder, 0x77, 0x14, 0x400, {0.0f, 12.5f, 0.0f}, 10.0f, 14.5f, 0.0f,
                                     0, 0, 0, 0};

using platform::crt::Rand01;
// The result is untyped: each caller casts it, so the name and the cast must be changed together.
// The display functions take null as nothing to draw.
void* Data(const char* name) { return DataLibGetSymbol(name); }

MsSandWork* SandOf(Task* task) { return static_cast<MsSandWork*>(task->work2); }

} // namespace

// --- Signs and panel ---

int MsSignFace(std::int32_t rotationX) { return 5 + (rotationX & 0xFF) % 3; }

// Clears the low 14 bits before putting the face in, so the result does not depend on the face
// written earlier. Word 0xC123 with rotation x 4 gives 4 mod 3 = 1, face 6, and so 0xC006. Masking
// rotation x to a byte first keeps the remainder from going negative: -1 becomes 255 and picks
// face 5.
std::uint16_t MsSignFaceWord(std::uint16_t word, std::int32_t rotationX) {
    return static_cast<std::uint16_t>((word & 0xC000u) | static_cast<std::uint16_t>(MsSignFace(rotationX)));
}

void SbSEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = MsSbSDisplay;
    task->destructor = NullTaskFunc;
}

void MsSbSDisplay(Task* task) {
    const auto* sign = static_cast<const qzObject*>(Data("ms_sb_s"));
    // The push comes last in the test, so a missing model returns with the matrix stack untouched
    // and each successful push meets its pop.
    if (!sign || !sign->model.raw || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage17ModelTexList(kSbSTexList));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Signs look up the same model by name, so the face has to be written right before each sign's
    // own draw.
    if (std::uint16_t* word = MurakTextureWord(sign)) *word = MsSignFaceWord(*word, e->rot.x);
    qzChunkModelDrawCached(sign->model.get());
    qzMtxPop();
}

// No range test here: the clip flag leaves that to ComObjInit.
void SbLEntry(Task* task) {
    ComObjInit(kComObjClipEveryFrame, task, Data("ms_sb_l"), nullptr, 0, Stage17ModelTexList(kSbLTexList));
}

void PanelEntry(Task* task) {
    ComObjInit(kComObjNearLights | kComObjClipEveryFrame, task, Data("ms_panel"), nullptr, 0,
               Stage17ModelTexList(kPanelTexList));
}

// --- Tree ---

void TreeStEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = MsTreeStExec;
    task->display = MsTreeStDisplay;
    task->destructor = NullTaskFunc;
    // The shape is attached once here; MsTreeStExec then only has to list the task.
    CollisionInit(task, &kTreeShape, 1, 4);
}

void MsTreeStExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Repeated on each frame the tree is in range; an early return above leaves it out of the
    // list.
    CollisionListAdd(task);
}

void MsTreeStDisplay(Task* task) {
    const auto* tree = static_cast<const qzObject*>(Data("ms_treest"));
    const int view = CameraViewIndex;
    // The index is checked before it is used on CameraViews, and the push stays last so that no
    // failing test leaves a matrix behind.
    if (!tree || view < 0 || view >= kCameraMax || !CameraViews[view] || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage17ModelTexList(kTreeTexList));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const auto* trunk = static_cast<const qzModel*>(tree->model.get())) ModelDrawSorted(trunk);
    if (const qzObject* crown = tree->child.get()) {
        // This offset is applied on top of the tree's own position and turn, so the crown keeps
        // its place on the trunk.
        qzMtxTranslateOrTop(nullptr, crown->pos[0], crown->pos[1], crown->pos[2]);
        // The tree's turn is already in the matrix, so it is subtracted to leave the crown at the
        // camera's angle. With the tree at 0x2000 and the camera at 0x5000 the crown turns by
        // 0x3000, which adds up to 0x5000.
        qzMtxRotYOrTop(nullptr, CameraViews[view]->angles.y - e->rot.y);
        if (const auto* model = static_cast<const qzModel*>(crown->model.get())) ModelDrawSorted(model);
    }
    qzMtxPop();
}

// --- Sand barrel ---

void BufferEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = MsBufferExec;
    task->display = MsBufferDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kBufferShape, 1, 4);
}

void MsBufferExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Either an attack hit or the contact flag breaks the barrel. Until then it only lists its
    // collision again and leaves.
    if (!CollisionHitByType1(task) && !(e->flags & kContact)) {
        CollisionListAdd(task);
        return;
    }
    ObjectRetire(task); // never placed again; the task goes
    std::int32_t tilt[3] = {0, 0, 0};
    // The ground is probed from 10 units above the barrel's base. The call fills in tilt, but only
    // the height is used, as the floor for the pieces.
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 10.0f, e->pos.z, tilt);
    // Missing parts cost only the flying pieces; the score, the sound and the sand below still
    // follow.
    if (const auto* parts = static_cast<const EfCrash3DPart*>(Data("ms_buffer_parts"))) {
        const qzVector up = {0.0f, 0.7f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, kBufferPieces, 0.5f, 0.8f, floor, &up, 0x2010);
    }
    ScoreAdd(20);
    SePlay(kMsBufferSound);
    // The result is ignored on purpose of flow: if no cloud can be made, the barrel still breaks.
    MsSandStart(task);
}

void MsBufferDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* model = static_cast<const qzModel*>(Data("ms_buffer"));
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage17ModelTexList(kBufferTexList));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzVector eye;
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    // Sending the local origin through the matrix gives the barrel's position as seen from the
    // eye, so its length is the distance to the camera. A model radius of 20 turns the barrel
    // see-through below 35 units.
    qzPointTransformTop(&origin, &eye);
    const float distance = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    // The camera inside the barrel: drawn see-through.
    if (distance < model->radius + 15.0f) ModelDrawSortedFlag(model, 0x60FFFFFFu);
    else ModelDrawSorted(model);
    qzMtxPop();
}

// --- Sand cloud ---

bool MsSandStep(MsSandWork& w) {
    // From a zeroed block, calls 1 and 2 only count. Growth starts on call 3, and the 24th step
    // (call 26) would reach 7.2, which is cut to 7.0. Thirty more calls fade the pile, so call 56
    // returns true.
    ++w.count;
    if (w.done) return w.count >= kMsSandFadeFrames;
    if (w.count > kMsSandGrowDelay) {
        w.scale += kMsSandGrowth;
        if (w.scale >= kMsSandFull) {
            w.scale = kMsSandFull;
            w.done = 1;
            // The counter is reused for the fade, and MsSandDisplay derives the alpha from it, so
            // it must restart at 0 here.
            w.count = 0;
        }
    }
    return false;
}

Task* MsSandStart(const Task* barrel) {
    // The cloud gets its own task because the barrel's is retired in the same frame.
    Task* task = TaskCreateWithWork(kTaskEntity, 2, MsSandExec, "ObjectSand");
    if (!task) return nullptr;
    // Zeroed memory is the starting state MsSandStep expects: no frames counted, not done, scale
    // 0.
    auto* w = static_cast<MsSandWork*>(MemCallocTagged(1, sizeof(MsSandWork), kSource, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    // From here the task owns the block, and MsSandDestroy gives it back.
    task->work2 = w;
    task->display = MsSandDisplay;
    task->destructor = MsSandDestroy;
    task->entity->pos = barrel->entity->pos;
    task->entity->rot = barrel->entity->rot;
    return task;
}

void MsSandExec(Task* task) {
    MsSandWork* w = SandOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    // Dust appears on roughly three frames in ten, up to 12 units to either side of the centre in
    // x and z and up to 9 above the base.
    if (Rand01() < 0.3f) {
        const qzVector at = {e->pos.x + (Rand01() - 0.5f) * 24.0f, e->pos.y + 9.0f * Rand01(),
                             e->pos.z + (Rand01() - 0.5f) * 24.0f};
        const qzVector still = {0.0f, 0.0f, 0.0f};
        EffSpawnDustGlow(&at, &still, 3.0f + 5.0f * Rand01(), 0.0f);
    }
    // Advances the clock once per frame. Keep the other branch an else: w must not be read after
    // TaskDelete.
    if (MsSandStep(*w)) TaskDelete(task);
    // While fading the pile is drawn in the depth-sorted pass.
    else if (w->done && task->display) {
        // Happens once, since display is null afterwards. The same function serves both passes and
        // tells them apart by done.
        task->displaySorted = task->display;
        task->display = nullptr;
    }
}

void MsSandDisplay(Task* task) {
    const MsSandWork* w = SandOf(task);
    const auto* model = static_cast<const qzModel*>(Data("ms_sand"));
    if (!w || !model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage17ModelTexList(kSandTexList));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Scaling last makes the pile grow around its own base point; at scale 0, before growth
    // begins, it has no size.
    qzMtxScale(w->scale, w->scale, w->scale);
    if (w->done) {
        // Faded through the alpha in the colour's top byte: the pile is one
        // sorted model in the data, not a chunk model whose vertex colours
        // would be tinted.
        const float a = (1.0f - static_cast<float>(w->count) / static_cast<float>(kMsSandFadeFrames)) * 255.0f;
        // Clamped while still a float, because converting a negative float to unsigned is
        // undefined. At count 15 of 30 the value is 127.5, so the alpha is 127 and the colour
        // 0x7FFFFFFF.
        const auto alpha = static_cast<std::uint32_t>(a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a));
        ModelDrawSortedFlag(model, (alpha << 24) | 0xFFFFFFu);
    } else {
        ModelDrawSorted(model);
    }
    qzMtxPop();
}

void MsSandDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    // Cleared so that SandOf yields null and a second call frees nothing.
    task->work2 = nullptr;
}

// --- Sound zones ---

void SeKazeEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = MsSeKazeExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

void MsSeKazeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Runs only while the zone is in range; nothing is drawn.
    CeGustFrame(task, kMsGustSound);
}

void SeToppuEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = MsSeToppuExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

void MsSeToppuExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Requested again on each frame in range, with 120 as its frame count; out of range the
    // requests simply stop.
    SePlayTimedAt(kMsToppuSound, task, &task->entity->pos.x, 0, 0, kMsToppuFrames);
}
