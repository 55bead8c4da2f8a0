// Stage 44's decorations: the pole whose light climbs up and down, the
// turning planter, the fence with its scrolling light strip and the stage
// platforms "STAGE" and "STAGE_F".
#include <algorithm>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/world/set.h"

namespace {

// Places scenery whose motion is worked out from FrameCounter at draw time, so no animation state
// is stored in the entities. The pole and the fence have collision shapes, the planter is only
// clipped by range, and the stage platform is handed to the shared land-piece code. MsPoleSteps
// and MsFenceScroll turn a frame number into light position, fade and scroll offset, and the
// display functions apply them.
const CollisionShape kPoleShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 50.0f, 0.0f}, 10.0f, 50.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kFenceShape = {0, kShapeBox, 0x77, 0, 0, {0.0f, 9.0f, 0.0f}, 2.0f, 5.0f, 65.0f, 0, 0, 0, 0};

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }

// Steps 0, 1, 2, 3 become 0, 1, 2, 1, so a repeating count of four goes up and back down without
// resting at either end.
int FoldThree(int step) { return step == 3 ? 1 : step; }

} // namespace

void MsPoleSteps(std::uint32_t frame, int* k, int* k2, float* fade) {
    // A step lasts 21 frames and the whole climb 84. k is the current step, k2 the one after it,
    // and fade falls from 1 to 0 over the first 11 frames of a step and then stays at 0. Frame 70
    // has q = 3 and m = 7, so k = 1, k2 = 0 and fade is about 0.33.
    const std::uint32_t q = frame / 21u, m = frame % 21u;
    *k = FoldThree(static_cast<int>(q % 4u));
    *k2 = FoldThree(static_cast<int>((q + 1u) % 4u));
    *fade = std::max(0.0f, (0.5f - static_cast<float>(m) / 21.0f) * 2.0f);
}

void ObjectMsPole(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 0;
    task->exec = ClipCollideExec;
    task->display = MsPoleDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kPoleShape, 1, 4);
}

void MsPoleDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* tree = Data("stg44_pole");
    if (!tree || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg44_pole"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* pole = ModelOf(tree)) ModelDrawSorted(pole);
    const qzObject* lightNode = tree->child.get();
    if (const qzModel* light = ModelOf(lightNode)) {
        int k, k2;
        float fade;
        MsPoleSteps(FrameCounter, &k, &k2, &fade);
        const float y = lightNode->pos[1];
        qzMtxPush();
        // The light at the next step is drawn at full colour while the one at the current step
        // fades out below. Steps are 3.5 units apart, so step 2 sits 7 units above the node's own
        // height.
        qzMtxTranslateOrTop(nullptr, 0.0f, y + 3.5f * static_cast<float>(k2), 0.0f);
        ModelDrawSorted(light);
        qzMtxPop();
        // This move has no push of its own and is undone by the final pop, so anything drawn after
        // it would be shifted too.
        qzMtxTranslateOrTop(nullptr, 0.0f, y + 3.5f * static_cast<float>(k), 0.0f);
        ModelDrawSortedFlag(light, ColorLerp(0x00000000u, 0xFFFFFFFFu, fade));
    }
    qzMtxPop();
}

void ObjectPlanter(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 0;
    task->exec = ObjectClipOnly;
    task->display = PlanterDisplay;
    task->destructor = NullTaskFunc;
}

void PlanterDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* m = ModelOf(Data("stg44_planter"));
    if (!m || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg44_planter"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // The spin comes after the placement angles, so a tilted planter turns about its own upright
    // axis and not the world's.
    qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(384u * FrameCounter));
    ModelDrawSorted(m);
    qzMtxPop();
}

std::int16_t MsFenceScroll(float parameter1, std::uint32_t frame) {
    const auto speed = static_cast<std::int16_t>(static_cast<std::int32_t>(parameter1));
    // Speed, frame and product are each cut to 16 bits, and the remainder keeps the product's
    // sign, so the result lies within -511 to 511. Speed 3 at frame 200 gives 600 and then 88;
    // speed -3 gives -88. At frame 11000 the product 33000 wraps to -32536 and gives -280, which
    // is still equal to 232 modulo 512.
    return static_cast<std::int16_t>(static_cast<std::int16_t>(speed * static_cast<std::int16_t>(frame)) % 512);
}

void ObjectMsFence(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 0;
    task->exec = ClipCollideExec;
    task->display = MsFenceDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kFenceShape, 1, 4);
}

void MsFenceDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* fence = ModelOf(Data("stg44_fence"));
    if (!fence || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg44_fence"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(fence);
    // The strip has no transform of its own and relies on the fence's matrix, so it has to be
    // drawn before the pop.
    if (const qzModel* strip = ModelOf(Data("stg44_fence_strip")))
        ModelDrawSortedEx(strip, MsFenceScroll(e->scale.x, FrameCounter), 0);
    qzMtxPop();
}

void ObjectMsStage(Task* task) {
    const qzObject* platform = Data("stg44_stage");
    // A data set without the platform leaves only the distance clip.
    if (!platform) {
        ClipObjectByPlacementRange(task);
        return;
    }
    // The second piece is created as a child only when the first was set up, and it is simply left
    // out if the library does not have it.
    if (ComObjLandPieceInit(task, platform, kLandPieceClip))
        if (const qzObject* second = Data("stg44_stage2")) ComObjCreateChildLandEx(task, second, 32);
}
