// The prisons' security camera "CAM" (stages 09 and 11): a head that turns
// toward the first player within 300 and breaks into pieces, scoring, when
// its lens is struck.
#include "src/stage_kit/prison/prison_objects.h"

#include "graphics/view/qz_view.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// This is 65536 / (2 * pi): a full turn is 65536 units, so pi / 2 radians becomes 16384.
constexpr float kAngleUnitsPerRadian = 10430.38043493439f;

constexpr CollisionShape Sphere(float r, std::uint32_t flags = 0, std::uint8_t attr = 0, std::uint8_t contact = 0x77) {
    CollisionShape s{};
    s.attribute = attr;
    s.kind = kShapeSphere;
    s.contact = contact;
    s.damage = 0xE0;
    s.flags = flags;
    s.a = r;
    return s;
}
constexpr CollisionShape kBodyShape = Sphere(8.5f);
constexpr CollisionShape kLensShape = Sphere(4.0f, kShapeNoLockOn | kShapeDamageable, 0xC, 0x70);

struct CamRow {
    const char* tree; // the camera's tree: base model, head node as first child
    const char* head;
    const char* pieces;
    qzTexList* tex;
    bool chunk; // the models are chunk models (stage 11)
};
// The row order is the number Create stores in the index byte: 0 for stage 09, 1 for stage 11. The
// second row uses its head symbol for the pieces as well.
const CamRow kCams[2] = {{"o_tp_cam", "o_tp_cam_head", "o_tp_cam_pieces", &Stage09ObjTex, false},
                         {"o_rn_cam", "o_rn_cam_head", "o_rn_cam_head", &Stage11ObjTex, true}};

// The root model of the tree `name` under the stack top: stage 11's through
// the chunk-model path (clipped), stage 09's sorted.
void DrawRoot(const CamRow& row, const char* name) {
    if (!row.chunk) {
        if (const qzModel* model = PrisonModel(name)) ModelDrawSorted(model);
        return;
    }
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!tree || !tree->model) return;
    qzModelDrawSetup();
    qzChunkModelCallback(tree->model.get());
}
const CamRow& RowOf(const Task* task) { return kCams[task->entity->index & 1]; }

// The head node's point in the camera's frame.
qzVector HeadLocal(const CamRow& row) {
    // A missing tree or head falls back to the camera's origin, so callers need no test of their
    // own.
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(row.tree));
    const qzObject* head = tree ? tree->child.get() : nullptr;
    return head ? qzVector{head->pos[0], head->pos[1], head->pos[2]} : qzVector{0.0f, 0.0f, 0.0f};
}
qzVector HeadWorld(const Task* task) {
    const EntityData* e = task->entity;
    const qzVector t = PrisonTurnY(HeadLocal(RowOf(task)), e->rot.y);
    return {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
}

void Break(Task* task) {
    EntityData* e = task->entity;
    const CamRow& row = RowOf(task);
    // The pieces start 10 below the head's pivot and are turned by the counter, the head's current
    // heading, not by the placement's.
    qzVector at = HeadWorld(task);
    at.y -= 10.0f;
    std::int32_t tilt[3] = {};
    const float floor = GroundHeightAt(at.x, at.y, at.z, tilt);
    ScoreAdd(20);
    const qzAngle3 turn{0, e->counter, 0};
    const qzVector velocity{0.0f, 0.2f, 0.0f};
    const float spin[3] = {0.0f, 0.0f, 0.0f};
    if (void* pieces = DataLibGetSymbol(row.pieces))
        EfCrash3DBreakModelEx(&at, &turn, floor, &velocity, spin, pieces, row.tex, 112);
    ComObjPlaySe(1, &at);
    // From here on the camera neither turns nor breaks again, its head is no longer drawn, and the
    // destructor records it as broken.
    e->action = 1;
}

void Create(Task* task, int stage) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Must come before HeadWorld below, which picks the model row by this byte.
    e->index = static_cast<std::uint8_t>(stage);
    task->exec = PrisonCamExec;
    task->display = PrisonCamDisplay;
    task->destructor = PrisonCamDestructor;
    const qzVector head = HeadWorld(task);
    ComObjCreateHitChildAt(task, &head, 0, &kLensShape);
    CollisionInit(task, &kBodyShape, 1, 4);
    e->action = PlacementGetUserByte(task) ? 1 : 0;
    e->command = 0;
    // The counter holds the head's heading in the world and starts in line with the base.
    e->counter = static_cast<std::uint16_t>(e->rot.y);
}

} // namespace

void ObjectTpCam(Task* task) { Create(task, 0); }
void ObjectRnCam(Task* task) { Create(task, 1); }

std::uint16_t PrisonCamTurn(std::uint16_t yaw, std::uint16_t wanted) {
    // The signed 16-bit difference picks the shorter way round, even across zero: from 0xFF00 to
    // 0x0100 it is +512, held to 128, giving 0xFF80. A quarter turn of 16384 thus takes 128 runs.
    int step = static_cast<std::int16_t>(static_cast<std::uint16_t>(wanted - yaw));
    step = step > 128 ? 128 : step < -128 ? -128 : step;
    return static_cast<std::uint16_t>(yaw + step);
}

void PrisonCamExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!e->action) {
        if (const int near = PlayerWithinRadius(&e->pos, 300.0f)) {
            // The result is one-based, with 0 for nobody in range, hence the - 1.
            const EntityData* p = PlayerEntities[near - 1];
            const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
            // Heading 0 points along +z. The float goes through int32 first, because converting a
            // negative float straight to an unsigned type is undefined: -pi / 2 gives -16384 and
            // then 0xC000.
            const auto wanted = static_cast<std::uint16_t>(static_cast<std::int32_t>(std::atan2(dx, dz) * kAngleUnitsPerRadian));
            e->counter = PrisonCamTurn(e->counter, wanted);
        }
        if (e->command) Break(task);
    }
    // The body stays in the collision list after the break.
    CollisionListAdd(task);
}

void PrisonCamDisplay(Task* task) {
    const EntityData* e = task->entity;
    const CamRow& row = RowOf(task);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(row.tex);
    DrawRoot(row, row.tree);
    if (!e->action) {
        const qzVector h = HeadLocal(row);
        qzMtxTranslateOrTop(nullptr, h.x, h.y, h.z);
        // The matrix already holds the base's heading, so only the difference is added: base
        // 0x4000 and head 0x5000 leave 0x1000.
        qzMtxRotYOrTop(nullptr, static_cast<std::int16_t>(static_cast<std::uint16_t>(e->counter - e->rot.y)));
        DrawRoot(row, row.head);
    }
    qzMtxPop();
}

// The user byte is written only for a broken camera; Create turns it back into action 1, so the
// camera returns without its head.
void PrisonCamDestructor(Task* task) {
    // The lens goes with the camera (deletion takes the children).
    if (task->setEntry && task->entity->action) task->setEntry->user = 1;
}
