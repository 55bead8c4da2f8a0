// Stage 12's enemy figures. The trees are the stage's data, looked up by
// name; a figure without its tree still stands as a target.
#include "src/stage_kit/harbour/o_wb_enefig.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/enemy/enemy_damage.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

// The row number is the entity's index, set by the entry functions. Shatter also tests indices 1
// and 2 directly to find the base piece, so reordering the rows means changing those tests too.
const WbFigureKind kWbFigureKindTable[kWbFigureKinds] = {
    {false, 0.0f, "object_wb_fig_ai", "object_wb_fig_ai", {0.0f, 10.0f, 0.0f}, 0x780400u, nullptr},
    {true, 300.0f, "object_wb_fig_ene", "object_wb_fig_ene_far", {0.0f, 0.0f, 0.0f}, 0x400u, "object_wb_fig_ene_land"},
    {false, 0.0f, "object_wb_fig_ai2", "object_wb_fig_ai2", {0.0f, 10.0f, 0.0f}, 0x780400u, nullptr},
};

namespace {

constexpr int kScore = 20;
constexpr std::uint32_t kPieceFlags = 0x8060u;
constexpr std::uint32_t kBaseFlags = 0x83C0u;
// Compared exactly with a node's height in Shatter, so the model data must hold this same float
// value.
constexpr float kBaseHeight = 0.05f;

using platform::crt::Rand01;

// The remainder keeps the lookup inside the table whatever the index byte holds.
const WbFigureKind& KindOf(const Task* task) { return kWbFigureKindTable[task->entity->index % kWbFigureKinds]; }
EnemyWork* EnemyOf(const Task* task) { return static_cast<EnemyWork*>(task->work2); }

// The index is stored first because KindOf reads it. A missing land template is tolerated and the
// figure stands without land, but a failed land init returns before the handlers, collision and
// enemy work are set up.
void Start(Task* task, std::uint8_t kind) {
    task->entity->index = kind;
    if (ClipObjectByPlacementRange(task)) return;
    const WbFigureKind& row = KindOf(task);
    if (row.land) {
        if (const qzObject* o = MhTemplate(row.land)) {
            if (!ComObjLandPieceInit(task, o, 0)) return;
        }
    }
    // Set after the land init, so these handlers are the ones in force even for the kind with a
    // land part.
    task->exec = FigureExec;
    task->destructor = FigureDestroy;
    task->display = FigureDisplay;
    CollisionShape s{};
    s.attribute = 12;
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0x20;
    s.flags = row.shapeFlags;
    s.centre = row.shapeCentre;
    s.a = 10.0f;
    CollisionInit(task, &s, 1, 2);
    if (EnemyWork* w = EnemyInit(task)) w->flags |= 0x4;
}

// One piece per node: each node is followed by its sibling, or by its child
// when it has none.
void Shatter(Task* task, const WbFigureKind& row) {
    const EntityData* e = task->entity;
    for (const qzObject* n = MhTemplate(row.nearTree); n; n = n->sibling ? n->sibling.get() : n->child.get()) {
        // The node's offset is turned and moved by the figure's placement; its angles take the
        // figure's yaw on the y axis alone.
        const qzVector at = MhLocalToWorld(e, {n->pos[0], n->pos[1], n->pos[2]});
        const qzAngle3 angles{n->ang[0], n->ang[1] + e->rot.y, n->ang[2]};
        const auto* model = static_cast<const qzBasicModel*>(n->model.get());
        // Starts as the identity and takes the node's rotation, so the model's centre is turned as
        // the node is. Its direction from the node's origin becomes the flight direction. A node
        // without a model uses a zero centre and is dropped at the end of the loop.
        qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotZYX(&m, n->ang[2], n->ang[1], n->ang[0]);
        const qzVector c = model ? qzVector{model->centre[0], model->centre[1], model->centre[2]} : qzVector{};
        qzVector turned;
        qzPointTransform(&m, &c, &turned, 1);
        const qzVector d = WbFigurePieceDirection(turned);
        // Each axis is scattered around the direction and 1.8 is added upwards. For a turned
        // centre of (0, 3, 4) the direction is (0, 0.6, 0.8), and random draws of 0.5 give a
        // velocity of (0, 2.4, 0.8).
        qzVector v{d.x + (Rand01() - 0.5f) * 0.5f, d.y + (Rand01() - 0.5f) * 0.5f + 1.8f,
                   d.z + (Rand01() - 0.5f) * 0.5f};
        std::uint32_t flags = kPieceFlags;
        // Kind 1 finds its base by the node's height, kind 2 takes the root of the tree, and kind
        // 0 has none. The base gets no velocity, so it is not thrown with the other pieces.
        const bool base = (e->index == 1 && n->pos[1] == kBaseHeight) || (e->index == 2 && n == MhTemplate(row.nearTree));
        if (base) {
            v = {0.0f, 0.0f, 0.0f};
            flags = kBaseFlags;
        }
        float floor = e->pos.y;
        // The count is read anew for each node. Once 10 pieces are in flight, a new one is
        // launched only when the draw is below 0.4, and its floor lies 0.5 lower. The base is
        // subject to this as well.
        if (EfCrash3DCount() >= kWbFigurePieceLimit) {
            if (Rand01() >= 0.4f) continue;
            floor -= 0.5f;
        }
        if (n->model) EfCrash3DBreakModelEx(&at, &angles, floor, &v, nullptr, n->model.get(), &Stage12ObjTex, flags);
    }
}

} // namespace

// The limit itself counts as far: with 300 the near tree is drawn at 299.9 and the far one at 300.
bool WbFigureUsesFar(const WbFigureKind& kind, float distance) {
    return kind.farDistance > 0.0f && !(distance < kind.farDistance);
}

qzVector WbFigurePieceDirection(const qzVector& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Guards the division for a centre on or very near the node's origin; the tiny upward vector
    // leaves the flight to the added lift and scatter.
    if (len <= 0.001f) return {0.0f, 0.001f, 0.0f};
    return {v.x / len, v.y / len, v.z / len};
}

void WbFigAiEntry(Task* task) { Start(task, 0); }
void WbFigEneEntry(Task* task) { Start(task, 1); }
void WbFigAi2Entry(Task* task) { Start(task, 2); }

// The rider flag is settled first, then the damage. A living figure adds itself to the collision
// list each time this runs; a figure that dies returns before that and is not listed again.
void FigureExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const WbFigureKind& row = KindOf(task);
    // The land piece in work4 is present for the kind with a land part alone; the enemy work is
    // kept apart in work2.
    if (const auto* piece = static_cast<const ComObjLandPiece*>(task->work4)) {
        const float reach = MhModelRadius(MhTemplate(row.land)) + 15.0f;
        if (PlayerWithinRadius(&piece->centre, reach)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    EnemyWork* w = EnemyOf(task);
    if (w && EnemyCheckDamage(e, w)) {
        Shatter(task, row);
        ScoreAdd(kScore);
        if (e->colli && e->colli->shapeCount > 0) e->colli->shapes[0].flags |= kShapeDisabled;
        // The shared death steps: the walker's kill credit, the tag's counter
        // and the dying flag.
        EnemyDie(e, w);
        if (task->setEntry)
            task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        // Deletion waits for the next exec call, so the task and its entity stay valid for the
        // rest of this one.
        task->exec = TaskDelete;
        return;
    }
    CollisionListAdd(task);
}

void FigureDisplay(Task* task) {
    const EntityData* e = task->entity;
    const WbFigureKind& row = KindOf(task);
    // An index out of range or an empty camera slot gives distance 0, which selects the near tree.
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    const float distance = camera ? qzVecDistance(&camera->position, &e->pos) : 0.0f;
    const qzObject* tree = MhTemplate(WbFigureUsesFar(row, distance) ? row.farTree : row.nearTree);
    if (!tree) return;
    const std::uint32_t saved = qzControlFlags;
    if (row.nearLights) qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        ObjectDrawSorted(tree);
        qzMtxPop();
    }
    // Stands outside the push test, so the flags are restored even when the matrix stack is full
    // and nothing is drawn.
    qzControlFlags = saved;
}

void FigureDestroy(Task* task) {
    // The kinds without a land part have nothing in work4 to release.
    if (task->work4) ComObjLandRelease(task);
    // The lock-on link, the tag's counter and the sounds; then the enemy work.
    ObjectReleaseCommon(task);
}
