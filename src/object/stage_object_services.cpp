// What the later stages' sets lend to the jungle and the harbour: the
// no-input zones and their shared task, the fixed land pieces' proximity exec
// and a random point about the origin.
#include "src/object/stage_object_services.h"

#include "engine/Base/Log.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "platform/crt/crt_rand.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj_land.h"
#include "src/player/pl_command.h"
#include "src/world/set.h"

#include <cmath>

// Runs placed objects that block player input, flag nearby players or take their behaviour from a
// table row, and picks random points for callers. Input zones don't touch the buttons themselves:
// they gather player bits in one shared task, reached through this pointer, which clears the
// buttons when it runs. Decorations go through KazObjSetup first, which settles the row number
// that DecorationExec later looks up. The exec functions of placed objects do nothing more once
// the placement range check returns true.
Task* NoconTaskPointer;

namespace {

using platform::crt::Rand01;

// The players' bits of the shared task, kept in its spare word.
std::uint32_t& NoconBits(Task* t) { return t->spare1.u; }

} // namespace

// The bits are cleared after use, so a block lasts for one run unless a zone sets it again, and a
// player who leaves gets the buttons back without further work.
void NoconTask(Task* task) {
    std::uint32_t& bits = NoconBits(task);
    for (int n = 0; n < 2; ++n) {
        if (!(bits & (1u << n))) continue;
        ButtonAHeld[n] = ButtonAPressed[n] = ButtonAReleased[n] = 0;
        ButtonBXHeld[n] = ButtonBXPressed[n] = ButtonBXReleased[n] = 0;
    }
    bits = 0;
}

// The pointer is dropped only if it names this task; the next zone set up then creates a new one.
void NoconTaskDestroy(Task* task) {
    if (NoconTaskPointer == task) NoconTaskPointer = nullptr;
}

void NoInpColExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    std::uint32_t bits = 0;
    for (int n = 0; n < 2; ++n) {
        qzVector at;
        if (!PlayerEntities[n] || !PlayerGetHistory(n, 0, &at, nullptr)) continue;
        if (qzVecDistance(&e->pos, &at) < e->scale.x) bits |= 1u << n;
    }
    // Combined with OR, so overlapping zones add up: player 0 in one and player 1 in another give
    // 3.
    if (NoconTaskPointer) NoconBits(NoconTaskPointer) |= bits;
}

void ObjectNoInpCol(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = NoInpColExec;
    task->display = NullTaskFunc;
    // The first zone creates the task and later ones share it. If creation fails the pointer stays
    // null and NoInpColExec discards its bits.
    if (NoconTaskPointer) return;
    if (Task* t = TaskCreate(0, NoconTask, "NoconTask")) {
        t->destructor = NoconTaskDestroy;
        NoconBits(t) = 0;
        NoconTaskPointer = t;
    }
}

void ClipCollideExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity && task->entity->colli) CollisionListAdd(task);
}

// Without a piece or model the function returns early and bit 0x100 keeps its last value.
void FixedLandProximityExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const auto* piece = static_cast<const ComObjLandPiece*>(task->work4);
    const auto* model = piece ? static_cast<const qzBasicModel*>(piece->object.model.get()) : nullptr;
    if (!model) return;
    EntityData* e = task->entity;
    if (PlayerWithinRadius(&piece->centre, model->radius + 15.0f)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

// The fraction is cut off, so 2.7 names row 2. NaN fails the negated range test and yields null as
// well.
const DecorationRow* DecorationRowOf(const Task* task) {
    const auto* table = static_cast<const DecorationTable*>(task->work2);
    if (!table || !table->rows || !task->entity) return nullptr;
    const float n = task->entity->scale.x;
    // A number outside the table names no row (never a row past its end).
    if (!(n >= 0.0f && n < static_cast<float>(table->count))) return nullptr;
    return &table->rows[static_cast<int>(n)];
}

void DecorationExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const DecorationRow* row = DecorationRowOf(task);
    // A row's own exec replaces the collision listing, so it must add the task itself if it wants
    // collisions.
    if (row && row->exec) row->exec(task, task->entity, row);
    else if (task->entity->colli) CollisionListAdd(task);
}

// Clamps instead of refusing: with 5 rows, -3 gives 0, 2.9 gives 2 and 7.2 gives 4. Only an empty
// table or NaN gives -1.
int DecorationRowNumber(float p1, int count) {
    if (count < 1 || std::isnan(p1)) return -1;
    if (!(p1 > 0.0f)) return 0;
    // Compared as floats: no conversion of a value beyond int's range.
    if (p1 >= static_cast<float>(count)) return count - 1;
    return static_cast<int>(p1);
}

bool KazObjSetup(Task* task) {
    EntityData* e = task->entity;
    const auto* table = static_cast<const DecorationTable*>(task->work2);
    const int n = table && table->rows && e ? DecorationRowNumber(e->scale.x, table->count) : -1;
    if (n < 0) {
        Magic::Base::Log(Magic::Base::kLogError, "decoration", "parameter %f names no row",
                         e ? static_cast<double>(e->scale.x) : 0.0);
        ObjectRetire(task);
        return false;
    }
    task->exec = DecorationExec;
    task->destructor = KazObjDestroy;
    // The clamped number is written back because DecorationRowOf refuses values outside the table:
    // with 5 rows, 7.2 becomes 4, the row chosen here.
    if (e->scale.x < 0.0f) e->scale.x = 0.0f;
    if (e->scale.x >= static_cast<float>(table->count)) e->scale.x = static_cast<float>(table->count - 1);
    const DecorationRow& row = table->rows[n];
    if (row.shapes && row.shapeCount > 0) {
        // A doubled row's array holds twice shapeCount entries. With a count of 3, shapes 3 to 5
        // get flag 0x10.
        if (row.flags & kDecorationShapesDoubled) {
            if (CollisionInit(task, row.shapes, 2 * row.shapeCount, 4) && e->colli)
                for (int i = row.shapeCount; i < 2 * row.shapeCount; ++i) e->colli->shapes[i].flags |= 0x10;
        } else {
            CollisionInit(task, row.shapes, row.shapeCount, 4);
        }
    }
    task->display = row.display;
    // KazObjDestroy stores the command back in the set entry, so it carries over to the next setup
    // from that entry.
    if (task->setEntry) e->command = task->setEntry->user;
    return true;
}

void KazObjDestroy(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
    task->work4 = nullptr;
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
}

// A nonzero low byte in flag keeps the point within 5 units of the radius; otherwise the distance
// starts from 0.
void RandomOffsetPoint(qzVector* out, float radius, int flag) {
    const float r = (flag & 0xFF) ? radius - 5.0f * Rand01() : radius * Rand01();
    // 360 * 182.04445 is about 65536, a full turn in angle units.
    const auto z = static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f);
    const auto x = static_cast<std::int32_t>(Rand01() * 360.0f * 182.04445f);
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // Turned about z first, then about x.
    qzMtxRotX(&m, x);
    qzMtxRotZ(&m, z);
    const qzVector up{0.0f, r, 0.0f};
    qzPointTransform(&m, &up, out, 1);
}

// The distance is at most 0.8 r, so 8 for r = 10. It is drawn evenly, not by area, so points crowd
// towards the axis.
void ColumnRandomPoint(qzVector* out, float h, float r) {
    const auto a = static_cast<std::int32_t>(Rand01() * 65536.0f);
    const float d = Rand01() * r * 0.8f;
    const float y = Rand01() * h;
    *out = {qzCosAng(a) * d, y, qzSinAng(a) * d};
}
