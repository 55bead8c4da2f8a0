// The gravity lever "GSWITCH2": player 1 pulls it with context action 83,
// is held at its handle for 40 frames, and gravity turns toward the lever's
// axis, or back the other way when it already points along it. Its body is
// moving land that players stand on.
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_texlists.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs a lever that offers an action, holds the player through a countdown and turns gravity when
// it ends. The entry allocates the work block and registers the collision shape and the moving
// land; after that the exec runs the logic and the display draws from what it left. They share
// three values: the entity's counter is the countdown, spare1 counts frames since the last pull,
// and the command byte picks the indicator's turn.
constexpr const char* kFile = "o_cg_gsw";
constexpr float kHandleReach = 11.0f;
// Between this radius and kHandleReach the action is set back to 0, which withdraws the offer;
// beyond kHandleReach the lever leaves the player's action alone.
constexpr float kOfferReach = 8.0f;
// The count stops here, so it cannot overflow however long the lever stands unused.
constexpr int kRearmMax = 200;

struct GSwitchWork {
    // The land system is given this member's address, so the block must stay in place until
    // LandDynamicRemove has run.
    qzObject body;
    const qzObject* model; // the template; null without the data
};

const qzVector kAxes[4] = {{0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
// Indexed by the code from GravityAxisCodeOf, so the order of the rows has to match its codes.
const qzVector kToward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

CollisionShape SwitchShape() {
    CollisionShape s{};
    s.kind = kShapeGravityBox;
    s.contact = 0x77;
    s.centre = {-5.0f, 12.5f, 0.0f};
    s.a = 5.0f;
    s.b = 12.5f;
    s.c = 9.0f;
    return s;
}

qzMatrix Orientation(const EntityData* e) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotZYX(&m, e->rot.z, e->rot.y, e->rot.x);
    return m;
}

// The handle lies 4 units along the lever's own x axis: an unturned lever at (100, 0, 0) has it at
// (104, 0, 0).
qzVector HandlePoint(const EntityData* e) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZYX(&m, e->rot.z, e->rot.y, e->rot.x);
    const qzVector local = {4.0f, 0.0f, 0.0f};
    qzVector out;
    qzPointTransform(&m, &local, &out, 0);
    return out;
}

GSwitchWork* WorkOf(Task* task) { return static_cast<GSwitchWork*>(task->work3); }

void GSwitchExec(Task* task);
void GSwitchDisplay(Task* task);
void GSwitchDestroy(Task* task);

} // namespace

// Angles are 65536 to the turn, 182.04445 to the degree. At countdown 40 the factor 1.8 is cut to
// 1 and the lever stands at 0; at 20 it is 0.9, which gives -819. With both counts at 0 it is
// fully over at -8192, or -45 degrees, and it is back at 0 once rearm reaches 20.
std::int32_t GSwitchLeverAngle(int countdown, int rearm) {
    float s = countdown ? countdown / 40.0f * 1.8f : rearm / 40.0f * 2.0f;
    if (s > 1.0f) s = 1.0f;
    return static_cast<std::int32_t>((1.0f - s) * -45.0f * 182.04445f);
}

// The code must be 0 to 5, as it is not checked here; back gives the opposite direction.
qzVector GSwitchNewGravity(int code, bool back) {
    const qzVector& t = kToward[code];
    return back ? qzVector{-t.x, -t.y, -t.z} : t;
}

void ObjectGSwitch2(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* work = static_cast<GSwitchWork*>(MemCallocTagged(1, sizeof(GSwitchWork), kFile, 309));
    // On failure nothing has been changed yet: the task keeps its exec and its earlier block.
    if (!work) return;
    if (task->work3) MemFreeTagged(task->work3, kFile, 309);
    task->work3 = work;
    task->exec = GSwitchExec;
    task->display = GSwitchDisplay;
    task->destructor = GSwitchDestroy;
    const CollisionShape shape = SwitchShape();
    CollisionInit(task, &shape, 1, 4);
    work->model = CgTemplate("object_cg_gsw_body");
    // Without the template the lever still runs but has no land; the destructor tests the same
    // pointer, so it removes only what was added.
    if (work->model) {
        CgLandRecordFrom(&work->body, work->model, task->entity);
        LandDynamicAdd(CgLandFlags(CgModelRadius(work->model) + 5.0f), &work->body, task);
    }
}

namespace {

void GSwitchExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    GSwitchWork* work = WorkOf(task);
    // The low two bits of the x scale choose the row of kAxes.
    const int k = static_cast<int>(e->scale.x);
    const qzMatrix r = Orientation(e);
    qzVector d;
    qzPointTransform(&r, &kAxes[k & 3], &d, 1);
    const int code = GravityAxisCodeOf(&d);
    const float q = d.x * GravityDirection.x + d.y * GravityDirection.y + d.z * GravityDirection.z;
    // For unit vectors 0.9 is about 26 degrees. With an unturned lever and k = 1 the axis points
    // down: if gravity does too, the product is 1 and the new direction is up.
    const bool back = q > 0.9f;
    const qzVector n = GSwitchNewGravity(code, back);
    // With k = 0 the command is 0 while gravity lies along the axis and 1 while it does not; bit 1
    // of k passes through unchanged.
    const int bit0 = back ? (k & 1) : ((k & 1) ^ 1);
    e->command = static_cast<std::uint8_t>((k & 2) | bit0);

    const qzVector p = HandlePoint(e);
    bool skipRearm = false;
    if (PlayerWithinRadius(&p, kHandleReach)) {
        if (PlayerEntities[0] && PlayerEntities[0]->action == kGSwitchAction) {
            // The count returns to 0 on each frame the action is seen, so one long pull cannot
            // start a second countdown.
            if (task->spare1.i > kGSwitchRearm && e->counter == 0) {
                SePlay(0x0001);
                e->counter = kGSwitchFlipFrames;
            }
            task->spare1.i = 0;
            skipRearm = true;
        } else if (PlayerWorks[0]) {
            PlayerWorks[0]->currentAction = PlayerWithinRadius(&p, kOfferReach) ? kGSwitchAction : 0;
        }
    }
    if (!skipRearm && task->spare1.i < kRearmMax) ++task->spare1.i;

    if (e->counter) {
        if (PlayerEntities[0]) {
            qzAngle3 a{};
            if (qzMtxPush()) {
                qzMtxIdentityTop();
                qzMtxRotZYX(nullptr, e->rot.z, e->rot.y, e->rot.x);
                MatrixGetAngles(&a);
                qzMtxPop();
            }
            EntityData* p1 = PlayerEntities[0];
            const auto wrap = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::int16_t>(v)); };
            // The wrap to 16 bits makes the player turn the short way round: a difference of 49152
            // becomes -16384.
            const std::int32_t err = wrap(-0x8000 - p1->rot.y - a.y);
            p1->rot.x = a.x;
            p1->rot.z = a.z;
            // A third of what is left each frame: 9000 shrinks to 6000, then 4000. Integer
            // division stops it within 2 units.
            p1->rot.y += err / 3;
            // The wanted facing follows the real one, so the player's movement is not left holding
            // the old direction.
            if (PlayerMoveWorks[0]) PlayerMoveWorks[0]->wantedRotation.y = p1->rot.y;
            PlayerSetPosition(0, p.x, p.y, p.z);
        }
        // The new direction n is worked out afresh each frame, so the one used here belongs to the
        // countdown's last frame.
        if (--e->counter == 0) {
            PlayerSetCommand(0, 15, 0);
            GravitySetDirection(&n);
        }
        SePlayTimedAt(0x001B, task, &e->pos.x, 1, 0, 30);
    } else {
        SePlayTimedAt(0x0000, task, &e->pos.x, 1, 0, 5);
    }

    // A missing model counts as radius 0, which leaves a reach of 32.
    const float reach = (work && work->model ? CgModelRadius(work->model) : 0.0f) + 32.0f;
    if (PlayerWithinRadius(&e->pos, reach)) e->flags |= 0x100;
    else e->flags &= ~0x100;
    // The body's box takes part in collision every frame, or it would be
    // registered at the entry and never tested.
    CollisionListAdd(task);
}

void GSwitchDisplay(Task* task) {
    const EntityData* e = task->entity;
    // "draw_cg_gsw": the base, its children the indicator and the lever.
    const qzObject* base = CgTemplate("draw_cg_gsw");
    if (!base || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage22LeverTexList);
    CgObjectFrame(e);
    qzMtxPush();
    qzControlFlags |= 0x2400;
    ModelDrawSorted(CgModelOf(base));
    // Cleared at once so that the indicator and the lever are drawn without these bits.
    qzControlFlags &= ~0x2400u;
    const qzObject* indicator = base->child.get();
    if (indicator) {
        static constexpr std::int32_t kIndicatorTurn[4] = {0x8000, 0, 0xC000, 0x4000};
        qzMtxTranslateOrTop(nullptr, indicator->pos[0], indicator->pos[1], indicator->pos[2]);
        qzMtxRotXOrTop(nullptr, kIndicatorTurn[e->command & 3]);
        // Moves on by 16 every 18 frames and wraps at 512: frame 36 gives 32, and a full round
        // takes 576 frames.
        const auto v = static_cast<std::int16_t>((16 * (FrameCounter / 18)) % 512);
        ModelDrawSortedEx(CgModelOf(indicator), 0, v);
    }
    // Drops the indicator's move and turn, so the lever is placed from the object's own frame.
    qzMtxPop();
    if (const qzObject* lever = indicator ? indicator->sibling.get() : nullptr) {
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, lever->pos[0], lever->pos[1], lever->pos[2]);
        qzMtxRotZOrTop(nullptr, GSwitchLeverAngle(e->counter, task->spare1.i));
        ModelDrawSorted(CgModelOf(lever));
        qzMtxPop();
    }
    qzMtxPop();
}

void GSwitchDestroy(Task* task) {
    GSwitchWork* work = WorkOf(task);
    // The land must let go of the body while the work block that holds it still exists.
    if (work && work->model) LandDynamicRemove(task, &work->body);
}

} // namespace
