// Stage 22's background task: the UV steps of the animated meshes, the down
// code of the gravity vector and the glow level; its displays switch fog off
// for the special land and back on at their ends.
#include "src/stg22_DedarAduvez/stg22_bg.h"

#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/land.h"

namespace {

constexpr const char* kFile = "stg22";
constexpr int kUvStepFrames = 53;
constexpr int kUvOffsetU[4] = {0, 128, 0, 128};
constexpr int kUvOffsetV[4] = {0, 0, 128, 128};
constexpr float kGlowDecay = 0.98f;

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
static_assert(sizeof(UvRecord) == 12);

Stage22BgWork* WorkOf(Task* task) { return static_cast<Stage22BgWork*>(task->spare1.p); }

void FogOff() {
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}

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

} // namespace

Stage22BgListSet Stage22BgLists = {};
qzTexList* Stage22ObjectTextures = nullptr;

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

int Stage22UvStep(int counter) { return (counter / kUvStepFrames) % 4; }

Task* Stage22BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage22BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage22BgDisplay;
    task->displaySorted = Stage22BgDisplay2;
    task->destructor = Stage22BgDestroy;
    return task;
}

void Stage22BgExec(Task* task) {
    EntityData* e = task->entity;
    ++e->counter;
    if (!task->spare1.p) task->spare1.p = MemCallocTagged(1, sizeof(Stage22BgWork), kFile, 1019);
    UvAnimate(e->counter);
    Stage22BgWork* work = WorkOf(task);
    if (work) work->downCode = Stage22DownCode(&GravityDirection);
    // No floor sample is taken: the glow fades.
    e->scale.x *= kGlowDecay;
}

void Stage22BgDisplay(Task*) {
    FogOff();
    // The UV-animated and pulsing pieces are drawn by the land manager.
    FogOn();
}

void Stage22BgDisplay2(Task*) {
    FogOff();
    FogOn();
}

void Stage22BgDestroy(Task* task) {
    if (task->spare1.p) MemFreeTagged(task->spare1.p, kFile, 2036);
    task->spare1.p = nullptr;
}
