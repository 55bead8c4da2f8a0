// The race toy: created with its move work and kind, armed on its first
// frame (collision, carriable, world entity with its size and interest), then
// falling, held, placed or taken, joining the collision list every frame;
// drawn as its kind's model with a marker under it while a creature touches
// it from above.
#include "src/petworld/behavior/al_race_toy.h"

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "graphics/model/qz_object.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/world/land.h"
#include "src/world/move.h"

namespace {

constexpr int kToyList = 5;
constexpr int kCarryKind = 10;
constexpr CollisionShape kToyShape{0, kShapeSphere, 0x77, 0, 0, {0.0f, 1.0f, 0.0f}, 1.5f, 0.0f, 0.0f, 0, 0, 0, 0};

// The toy's own words (the fourth work area).
enum Word { kMode = 0, kFrames = 1, kKind = 2, kIndex = 3 };

bool IsToy(const Task* task) { return task && task->exec == ALO_RaceKariToyExecutor && task->work4; }
TaskWord* Words(const Task* task) { return static_cast<TaskWork4*>(task->work4)->w; }

// The race's item kind as a toy kind: one outside the four kinds is taken as
// the first, so no toy has a kind without a model.
int ItemKind() {
    const int kind = AL_RaceBorrow.itemKind;
    return kind < kRaceToyKinds ? kind : 0;
}

int DrawKind() {
    const int current = ItemKind();
    if (platform::crt::Rand01() < 0.6f) return current;
    return (current + 1 + static_cast<int>(platform::crt::Rand01() * 2.999f)) % kRaceToyKinds;
}

// A creature has linked to the toy (taken it from the course).
bool LinkedByCreature(const Task* toy) {
    const WorldEntity* own = ALW_EntryOf(toy);
    if (!own) return false;
    for (int n = 0; n < kAlwEntries; ++n) {
        const WorldEntity* e = ALW_GetEntity(kAlwCreature, n);
        if (e && e->owner && e->partner == own) return true;
    }
    return false;
}

void Arm(Task* task) {
    CollisionInit(task, &kToyShape, 1, kToyList);
    ObjectSetCarryKind(task->entity, kCarryKind);
    AL_ItemRegister(task, kAlwToy, 0, nullptr, kRaceToySize, kRaceToyInterest);
}

// The model table's trees, null when the library lacks the table or the
// entry.
const qzObject* TableModel(int entry) {
    const auto* table = static_cast<const Ptr32<const qzObject>*>(DataLibGetSymbol("AL_RaceToyModelTable"));
    if (!table || entry < 0) return nullptr;
    if (static_cast<std::size_t>(entry) >= DataLibRoom(table) / sizeof(Ptr32<const qzObject>)) return nullptr;
    return table[entry].get();
}

void ToyDestructor(Task* task) { ALW_UnregisterEntity(task); }

} // namespace

Task* AL_CreateRaceKariToy(int index, const qzVector* position, int facing, const qzVector* velocity) {
    Task* task = TaskCreateWithWork(kTaskEntity | kTaskWork4, 4, ALO_RaceKariToyExecutor, "ALO_RaceKariToy");
    if (!task) return nullptr;
    MoveWork* move = MoveWorkCreate(task);
    if (!move) {
        TaskDelete(task);
        return nullptr;
    }
    task->entity->pos = *position;
    task->entity->rot.y = facing;
    if (velocity) move->velocity = *velocity;
    move->gravity = -0.05f;
    move->radius = 3.0f;
    move->wallRestitution = 0.8f;
    move->groundRestitution = 0.7f;
    move->turnRate = 3328;
    TaskWord* w = Words(task);
    w[kMode].i = -1; // armed on the first frame
    w[kKind].i = DrawKind();
    w[kIndex].i = index & 0xFF;
    task->destructor = ToyDestructor;
    task->display = ALO_RaceKariToyDisplayer;
    return task;
}

void ALO_RaceKariToyExecutor(Task* task) {
    TaskWord* w = Words(task);
    if (w[kMode].i < 0) {
        Arm(task);
        w[kMode].i = kRaceToyFalling;
    }
    switch (w[kMode].i) {
    case kRaceToyFalling:
        MoveIntegrate(task);
        AL_MoveWithCollision(task);
        if (++w[kFrames].i >= kRaceToySettleFrames) w[kMode].i = kRaceToyPlaced;
        if (LinkedByCreature(task)) w[kMode].i = kRaceToyTaken;
        break;
    case kRaceToyHeld:
        AL_RaceToyHeldMode(task);
        break;
    case kRaceToyPlaced:
        AL_RaceToyPlacedMode(task);
        break;
    case kRaceToyTaken:
        if (WorldEntity* e = ALW_EntryOf(task)) e->notice = 0;
        if (!AL_RaceToyKept(task)) {
            AL_RaceToyTaken(w[kIndex].i);
            TaskSetDeleted(task);
            return;
        }
        // A kept toy is in its racer's hands: it goes where they hold it,
        // as every held object does.
        AL_HeldObjectFollow(task);
        break;
    default:
        break;
    }
    CollisionListAdd(task);
}

const qzObject* AL_RaceToyModel(int kind) { return kind >= 0 && kind < kRaceToyKinds ? TableModel(kind) : nullptr; }

bool AL_RaceToyMarked(Task* toy) {
    if (!toy || !toy->entity) return false;
    Task* by = AL_FindHitTask(toy, 0, kRaceToyTouchKey);
    return by && by->entity && toy->entity->pos.y < by->entity->pos.y + kRaceToyCreatureThreshold;
}

void ALO_RaceKariToyDisplayer(Task* task) {
    const int kind = AL_RaceToyKind(task);
    const qzObject* model = AL_RaceToyModel(kind);
    if (!model || !task->entity) return;
    const EntityData* e = task->entity;
    std::uint32_t saved = 0;
    if (!AL_ItemDrawBegin(task, "AL_RACE_OBJ_C_TEX", false, &saved)) return;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (kind == 0) qzMtxScale(kRaceToyScale, kRaceToyScale, kRaceToyScale);
        qzObjectDraw(model);
        qzMtxPop();
    }
    if (AL_RaceToyMarked(task))
        if (const qzObject* marker = TableModel(kRaceToyKinds))
            if (qzMtxPush()) {
                qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y - 1.85f, e->pos.z);
                qzObjectDraw(marker);
                qzMtxPop();
            }
    AL_ItemDrawEnd(saved);
}

int AL_RaceToyKind(const Task* toy) { return IsToy(toy) ? static_cast<int>(Words(toy)[kKind].i) : -1; }
int AL_RaceToyIndex(const Task* toy) { return IsToy(toy) ? static_cast<int>(Words(toy)[kIndex].i) : -1; }
int AL_RaceToyMode(const Task* toy) { return IsToy(toy) ? static_cast<int>(Words(toy)[kMode].i) : -1; }
void AL_RaceToySetMode(Task* toy, int mode) {
    if (IsToy(toy)) Words(toy)[kMode].i = mode;
}
int AL_RaceToyLinked(const Task* toy) { return LinkedByCreature(toy) ? 1 : 0; }
