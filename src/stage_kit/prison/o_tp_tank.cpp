// The prisons' gas tank "TANK" (stages 09 and 11): the gas tank family's
// valve rows. Each valve is a child that takes attacks like an enemy; a
// broken valve smokes and turns the tank into a pulsing red alarm, and the
// tank bursts into pieces, scoring, on the frame after its second valve goes.
#include "src/stage_kit/prison/prison_objects.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/object/comobj.h"
#include "src/stage_kit/prison/gas_tank.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_tp_tank";
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kValveSound = 0x1011;

constexpr CollisionShape ValveShape() {
    CollisionShape s{};
    s.attribute = 0xC;
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.damage = 0xE0;
    s.flags = kShapeNoLockOn | kShapeDamageable;
    s.a = 2.0f;
    return s;
}
constexpr CollisionShape kValveShape = ValveShape();

// Create stores the stage number, 9 or 11, in the tank's entity index, and that index picks the
// row here. An index without a row falls back to row 9, which is dereferenced unchecked and so has
// to exist.
const GasTankRow& RowOf(const Task* task) {
    const GasTankRow* row = GasTankRowOf(task->entity->index);
    return row ? *row : *GasTankRowOf(9);
}

// The valve's own entity index holds its number, 0 or 1, which TankValveExec later turns into a
// bit of the tank's command. Its position is worked out once, here, from the tank's row, so the
// tank's index must be set first.
void CreateValve(Task* tank, int i) {
    Task* valve = TaskCreateChild(kTaskEntity, TankValveExec, tank);
    if (!valve) return;
    valve->entity->index = static_cast<std::uint8_t>(i);
    valve->entity->pos = GasTankSmokePoint(tank->entity, RowOf(tank).pointHeight, i);
    // The release also frees the valve's enemy work (its own allocation).
    valve->destructor = ObjectReleaseCommon;
    if (!EnemyInit(valve)) return;
    CollisionInit(valve, &kValveShape, 1, 2);
}

void Create(Task* task, int stage) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GasTankWork*>(MemCallocTagged(1, sizeof(GasTankWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = ValveTankExec;
    task->display = ValveTankDisplay;
    task->destructor = ValveTankDestructor;
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(stage);
    // A set bit in the placement's user byte means that valve is already gone. With 1, valve 0 is
    // skipped and valve 1 is created; with 3, neither is.
    e->command = static_cast<std::uint8_t>(PlacementGetUserByte(task));
    e->action = 0;
    for (int i = 0; i < 2; ++i)
        if (!(e->command & (1u << i))) CreateValve(task, i);
    CollisionInit(task, RowOf(task).shape, 1, 4);
    e->scale.y = 0.0f;
    task->spare1.u = kWhite;
}

} // namespace

void ObjectTpTank(Task* task) { Create(task, 9); }
void ObjectRnTank(Task* task) { Create(task, 11); }

// Until flag 0x4 is set, the valve just lists itself for collision each frame. Once it is set, the
// valve marks its loss in the parent's command, kicks the tank's wobble velocity and retires.
void TankValveExec(Task* task) {
    EntityData* e = task->entity;
    Task* tank = task->parent;
    if (!(e->flags & 0x4) || !tank || !tank->entity) {
        CollisionListAdd(task);
        return;
    }
    // The bits add up: valve 1 breaking when command is already 1 gives 1 | 2 = 3.
    tank->entity->command = static_cast<std::uint8_t>(tank->entity->command | (1u << (e->index & 1)));
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnDust(&e->pos, &still, 6.0f);
    FlashStart(e->pos.x, e->pos.y, e->pos.z, 20.0f, 3, 30.0f);
    SePlay(kValveSound);
    if (auto* w = static_cast<GasTankWork*>(tank->work2)) w->velocity.y += 1.5f;
    task->exec = TaskDelete;
}

void ValveTankExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    auto* w = static_cast<GasTankWork*>(task->work2);
    const GasTankRow& row = RowOf(task);
    // This test comes before smoke, alarm and collision, so a tank that has lost both valves does
    // none of these again.
    if (e->command >= kTankBothValves) {
        GasTankBurst(task, row);
        return;
    }
    GasTankSmoke(e, row, e->command);
    if (e->command) GasTankAlarm(e, &task->spare1.u);
    GasTankWobble(w);
    CollisionListAdd(task);
}

void ValveTankDisplay(Task* task) {
    const GasTankRow& row = RowOf(task);
    GasTankDraw(task, row, row.texList);
}

void ValveTankDestructor(Task* task) {
    // The valves go first because their exec writes to the tank's entity and work.
    TaskDeleteChildren(task);
    ShTankDestructor(task);
}
