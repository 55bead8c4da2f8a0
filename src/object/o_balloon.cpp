// Item balloons: a bobbing balloon that gives its item to the player who
// touches or hits it (bouncing a player in the air upward) and swells away,
// and the generator that lets a new balloon with a random item go some time
// after the last one is gone. The content row is a plain number in work
// slot 3, cleared by the destructor.
#include "src/object/o_balloon.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/object/o_item.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cstdint>

// The balloon runs as a small state machine in the entity's action: set up, grow, wait for a
// touch, sound the pop, swell and delete. Its scale.z is the drawn size, and that alone picks
// which of the two display callbacks draws it. The generator makes balloons as child tasks and
// passes the content row in the child's scale.x, which the child reads in its first state. Its
// delay runs only while it has no child.
BalloonModelSet BalloonModels;

// Repeats are the odds: of twelve entries row 3 has four, row 4 three, rows 1 and 5 two each and
// row 0 one, while row 2 is never drawn.
const std::int8_t BalloonGenTable[12] = {0, 1, 3, 3, 3, 3, 4, 4, 4, 5, 5, 1};

namespace {

void Release(Task* task) { task->work3 = nullptr; }

// A player without a work block counts as not missed, so the item is still given.
bool Missed(int p) { return PlayerWorks[p & 7] && (PlayerWorks[p & 7]->powerUpFlags & kPowerMissed); }

void Draw(Task* task, bool popping) {
    const EntityData* e = task->entity;
    // Sizes up to 1 are drawn in the plain pass and larger ones in the sorted pass, so one balloon
    // is never drawn twice. The push comes last in the test because only a successful push may be
    // popped.
    if ((e->scale.z > 1.0f) != popping || !BalloonModels.model || !qzMtxPush()) return;
    const std::int32_t t = e->counter;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 4.0f * qzSinAng((t + 800) * 256), e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The factor 182.04445 is 65536 / 360, turning degrees into angle units, so the balloon tilts
    // 3.5 degrees to either side.
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(3.5f * qzSinAng(t * 640) * 182.04445f));
    const float s = e->scale.z;
    qzMtxScale(s + 0.01f * qzCosAng(t * 2304), s + 0.01f * qzSinAng(t * 2048), s + 0.01f * qzCosAng(t * 2128));
    qzTexListSetCurrent(BalloonModels.texList);
    qzChunkModelDrawCached(BalloonModels.model);
    qzMtxPop();
}

void Display(Task* task) { Draw(task, false); }
void DisplaySorted(Task* task) { Draw(task, true); }

CollisionShape MakeShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0xB0;
    s.damage = 0xE0;
    s.flags = 1u << 23;
    s.centre = {0.0f, -4.13f, 0.0f};
    s.a = 38.0f;
    return s;
}

void GenExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Holding the count at zero while a balloon lives makes the delay start when it is gone.
    if (task->firstChild) {
        e->counter = 0;
        return;
    }
    // The value before the increment is compared: with rot.x 60 and a count from 0, the 62nd call
    // makes the balloon.
    const auto before = static_cast<std::int16_t>(e->counter++);
    if (before <= e->rot.x) return;
    Task* child = TaskCreateChild(kTaskEntity, ObjectItemBalloon, task);
    if (child) {
        child->entity->rot.y = e->rot.y;
        // A value of 16384 gives index 6 and so row 4; 32767 still gives 11, the last entry.
        const int i = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 12.0f);
        child->entity->scale.x = BalloonGenTable[i];
    }
    e->counter = 0;
}

} // namespace

void ObjectItemBalloon(Task* task) {
    EntityData* e = task->entity;
    if (ClipObjectByPlacementRange(task)) return;
    // A time stop freezes the bobbing only, as the states below still run.
    if (!TimeStopMask) ++e->counter;
    switch (e->action) {
    case 0: {
        e->action = 1;
        e->scale.z = e->scale.y = 0.0f;
        ItemRowSet(task, ItemRowOnce(ItemTableBalloon, ItemContentRow(e->scale.x), task->setEntry));
        task->destructor = Release;
        task->display = Display;
        task->displaySorted = DisplaySorted;
        const CollisionShape s = MakeShape();
        CollisionInit(task, &s, 1, 2);
        e->counter = 0;
        // A balloon already opened goes straight to the pop and gives nothing.
        if (task->setEntry && (task->setEntry->flags & kPlacementOpened)) e->action = 3;
        break;
    }
    case 1:
        e->scale.z += 0.11f;
        if (e->scale.z >= 1.0f) {
            e->scale.z = 1.0f;
            e->action = 2;
        }
        e->scale.y += 5.0f;
        break;
    case 2: {
        // Hits are read before the balloon is listed again below, so they come from an earlier
        // listing.
        Task* other = CollisionHitByPlayerTask(task);
        if (!other) other = CollisionHitByType1Task(task);
        const int p = other ? TaskGetPlayerNumber(other) : -1;
        if (p >= 0) {
            // A missed player still pops the balloon but gets neither item nor bounce.
            if (!Missed(p)) {
                const ItemHandlerRow& row = ItemTableBalloon[ItemRowOf(task)];
                ItemPanelShow(p, row.kind);
                row.effect(task, p);
                if (PlayerEntities[p & 7] && !(PlayerEntities[p & 7]->flags & kEntityOnGround)) {
                    const qzVector up{0.0f, 2.0f, 0.0f};
                    PlayerSetVelocity(p, &up);
                }
            }
            e->action = 3;
            const qzVector v{0.0f, 0.3f, 0.0f};
            EffSpawnSnow(&e->pos, &v, 26.0f);
            SePlay(0x800D);
            VibrationStart(p, 1, 48, 1);
            if (task->setEntry) task->setEntry->flags |= kPlacementOpened;
        }
        CollisionListAdd(task);
        e->scale.y += 5.0f;
        break;
    }
    case 3:
        // A state of its own lets the sound play once, both after a touch and for a balloon opened
        // before.
        SePlay(0x1006);
        e->action = 4;
        break;
    case 4:
        e->scale.z += 0.05f;
        if (e->scale.z > 3.0f) {
            if (task->setEntry)
                task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
            task->exec = TaskDelete;
        }
        break;
    default: e->action = 0; break;
    }
}

void ObjectItemBalloonGen(Task* task) {
    EntityData* e = task->entity;
    // The low half of rot.z is a head start that shortens the first wait: 200 with a delay of 300
    // leaves about 100.
    e->counter = static_cast<std::uint16_t>(e->counter + (e->rot.z & 0xFFFF));
    task->exec = GenExec;
    task->display = NullTaskFunc;
}
