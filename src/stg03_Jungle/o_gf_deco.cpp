// Stage 03's still decorations: the scalable sign "YAJI" in two texture sets
// ("YAJI2" the second) and the decorative tree "TEST". None collides; each
// only waits for the distance clip.
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stage_kit/jungle/jungle_object_textures.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/set.h"

#include <algorithm>

namespace {

// Draws two signs and a tree that never move. Each object's first exec calls Start, which puts
// ClipExec in its place and installs a display, so set-up happens once and later frames only test
// the distance. The displays look their model up by name at each draw and keep no work memory,
// which leaves the destructor nothing to free.
constexpr std::uint32_t kSecondSetFlags = 0x2400;

void ClipExec(Task* task) { ClipObjectByPlacementRange(task); }

const qzObject* Symbol(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

void Start(Task* task, TaskFunc display) {
    // A true result from the clip ends the set-up before any callback is installed.
    if (!task->entity || ClipObjectByPlacementRange(task)) return;
    task->exec = ClipExec;
    task->display = display;
    task->destructor = NullTaskFunc;
}

void SignDraw(Task* task, bool second) {
    const qzObject* node = Symbol("object_gf_yaji");
    auto* model = node ? static_cast<qzModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(second ? Stage03TestTextures() : Stage03ObjectTextures());
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZYX(nullptr, e->rot.z, e->rot.y, e->rot.x);
    // The entity's scale is an offset from 1: 0 draws the sign at its own size, 0.5 at one and a
    // half times.
    qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.z + 1.0f);
    // The visibility test sees the scaled model.
    const float radius = model->radius;
    // The largest axis counts: a radius of 10 with scales 0, 0.5 and 1 becomes 20.
    model->radius = radius * (std::max({e->scale.x, e->scale.y, e->scale.z}) + 1.0f);
    if (second) qzControlFlags |= kSecondSetFlags;
    qzModelDraw(model);
    if (second) qzControlFlags &= ~kSecondSetFlags;
    // Both signs draw this one model, so without the restore the next draw would enlarge an
    // already enlarged radius.
    model->radius = radius;
    qzMtxPop();
}

void SignDisplay(Task* task) { SignDraw(task, false); }
void SignSecondDisplay(Task* task) { SignDraw(task, true); }

void TreeDisplay(Task* task) {
    const qzObject* root = Symbol("object_gf_test");
    if (!root || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage03TestTextures());
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDraw(root);
    qzMtxPop();
}

} // namespace

void ObjectYaji(Task* task) { Start(task, SignDisplay); }
void ObjectYaji2(Task* task) { Start(task, SignSecondDisplay); }
void ObjectTest(Task* task) { Start(task, TreeDisplay); }
