// The lagoon's container.
#include "src/stage_kit/lagoon/o_dl_cont.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Drives a breakable box through three states held in the entity's command. DlCont sets it up
// whole; DlContExec first lowers a raised box with DlContFall, then acts on the state: a player's
// attack starts a short countdown, Pieces throws the fragments, and the next frame may spawn an
// animal and removes the task. The entity's scale y is the height left to fall and scale z the
// speed. The ground height is looked up while the box is whole and kept in spare2, where kNoGround
// means not found yet.
constexpr float kNoGround = -1000000.0f;
constexpr int kSeBreak = 0x1010;

enum : std::uint8_t { kWhole = 0, kBreaking = 1, kBroken = 2 };

using platform::crt::Rand01;
float& Ground(Task* task) { return task->spare2.f; }

// The container's box (also the collision-only stand-in at the landing spot
// while it hangs).
CollisionShape ContBox() {
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x77;
    box.damage = 0x04;
    box.flags = 0x4400;
    box.centre = {0.0f, 10.0f, 0.0f};
    box.a = box.b = box.c = 10.0f;
    return box;
}
const CollisionShape kContBox = ContBox();

// A row of a variant's piece table (stage data): the piece's model, its
// texture list and how many of it fly.
struct DlContPieceRow {
    void* model;
    qzTexList* texList;
    std::int32_t count;
};
constexpr int kPieceRows = 24;

// Throws the fragments of one variant. The variant is the whole part of scale x without its sign,
// modulo 2: 0.9 gives 0 and -1.5 gives 1. The table must hold 24 rows, as the loop reads that
// many; a row with count 0 throws nothing.
void Pieces(Task* task) {
    const EntityData* e = task->entity;
    const int variant = static_cast<int>(std::fabs(e->scale.x)) % 2;
    const auto* rows = static_cast<const DlContPieceRow*>(DataLibGetSymbol(variant ? "dl_cont_pieces1" : "dl_cont_pieces0"));
    if (!rows) return;
    const float g = Ground(task);
    // An odd rotation x lets the pieces fall without a floor. Otherwise the floor is the ground
    // found earlier, or the container's own height when none was found.
    const float floor = (e->rot.x & 1) ? kCrashNoFloor : (g != kNoGround ? g : e->pos.y);
    const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    const qzVector spread = {10.0f, 10.0f, 10.0f};
    for (int r = 0; r < kPieceRows; ++r)
        for (int i = 0; i < rows[r].count; ++i)
            EfCrash3DAddPiece(&at, 1, &spread, e->rot.y, 0.8f * Rand01() + 0.4f, floor, rows[r].model, rows[r].texList, 0);
}

} // namespace

float DlContFall(float* h, float* v) {
    if (!(*h > 0.0f)) return 0.0f;
    float step = *v;
    // Cuts the last step to the height left, so the box lands exactly: h 0.05 with v -1 steps
    // -0.05.
    if (step < -*h) step = -*h;
    *h += step;
    *v = *v * 0.99f - 0.08f;
    if (!(*h > 0.0f)) {
        *h = 0.0f;
        *v = 0.0f;
    }
    return step;
}

bool DlContReleases(int b, float u) {
    // For 0x35 the high nibble is 3, so a draw below 0.03 frees the animal, about three breaks in
    // a hundred.
    const int n = (b >> 4) & 15;
    if (n <= 0) return false;
    return n >= 10 || u < 0.01f * static_cast<float>(n);
}

void DlCont(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = DlContExec;
    task->display = DlContDisplay;
    task->destructor = ComObjColumnRelease;
    e->command = kWhole;
    e->counter = 0;
    // The low byte of rotation z is kept for the end: its high nibble sets the chance of an
    // animal, its low nibble the kind.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    Ground(task) = kNoGround;
    CollisionInit(task, &kContBox, 1, 4);
}

void DlContExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->scale.y > 0.0f) {
        // Must be read before the fall, because DlContFall sets the speed to zero on landing and
        // the dust below needs to know the box was moving.
        const bool moving = e->scale.z != 0.0f;
        e->pos.y += DlContFall(&e->scale.y, &e->scale.z);
        if (moving && e->scale.y == 0.0f && Ground(task) != kNoGround && e->pos.y - Ground(task) < 5.0f) {
            const qzAngle3 angles = e->rot;
            EffSpawnDustRectB(&e->pos, 10.0f, 10.0f, &angles, 8.0f, 1.2f, 0.5f);
        }
        // While it hangs a collision-only stand-in holds its landing spot.
        if (e->scale.y > 0.0f) {
            if (!task->firstChild) ComObjCreateCollisionChild(task, &kContBox, 1, 0);
            if (Task* c = task->firstChild; c && c->entity) c->entity->pos = {e->pos.x, e->pos.y - e->scale.y, e->pos.z};
        }
    }
    if (!(e->scale.y > 0.0f) && task->firstChild) TaskDeleteChildren(task);
    switch (e->command) {
    case kWhole: {
        const CollisionInfo* info = e->colli;
        for (int i = 0; info && (info->flags & kColliTouched) && i < kCollisionHits; ++i) {
            const CollisionHitRecord& hit = info->hits[i];
            // The value 0xFF marks the end of the recorded hits.
            if (hit.otherShape == 0xFF) break;
            if (!hit.other || !PlayerIsAttackingObject(task, hit.other)) continue;
            const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
            for (int n = 0; n < 14; ++n) {
                const float u = Rand01();
                EffSpawnDustRandomDir(&at, 3.0f * u + 7.0f, u + 0.5f, 4.0f * u + 2.5f);
            }
            // The counter so far timed the ground lookups; from here it counts the frames of the
            // break, so it must restart at 0.
            e->counter = 0;
            e->command = kBreaking;
            SePlayTimedAt(kSeBreak, task, &e->pos.x, 1, 127, 80);
            const int player = TaskGetPlayerNumber(hit.other);
            const EntityData* pe = hit.other->entity;
            const PlayerWork* pw = player >= 0 ? PlayerWorks[player] : nullptr;
            // The attacker is stopped dead and the pad rumbles, except for character 0 in action
            // 69, who keeps moving.
            if (player >= 0 && pe && !(pe->action == 69 && pw && pw->characterId == 0)) {
                const qzVector still = {0.0f, 0.0f, 0.0f};
                PlayerSetVelocity(player, &still);
                VibrationStart(player, 3, 15, 0);
            }
            ScoreAdd(20);
            return;
        }
        ++e->counter;
        // The lookup runs once in 32 frames until it yields a height, first at count 32. It starts
        // 5 above the box's origin.
        if (Ground(task) == kNoGround && e->counter % 32 == 0) {
            std::int32_t angles[3] = {};
            Ground(task) = GroundHeightAt(e->pos.x, e->pos.y + 5.0f, e->pos.z, angles);
        }
        CollisionListAdd(task);
        break;
    }
    case kBreaking:
        // Whatever stands on it drops; after three frames the pieces fly.
        if (e->counter == 1) ComObjColumnDropAbove(&e->pos);
        if (e->counter == 3) {
            Pieces(task);
            e->command = kBroken;
        }
        ++e->counter;
        CollisionListAdd(task);
        break;
    default:
        // The low nibble modulo 3 picks the kind: 0x35 has 5, which gives kind 2.
        if (DlContReleases(e->index, Rand01())) MinimalSpawn((e->index & 15) % 3, e->pos.x, e->pos.y + 10.0f, e->pos.z);
        if (task->setEntry) ObjectRetire(task);
        else TaskDelete(task);
        break;
    }
}

void DlContDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The pieces have already replaced the box in this state. While breaking it is still drawn,
    // and both variants share the one model.
    if (e->command == kBroken) return;
    void* model = DataLibGetSymbol("dl_cont");
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_dl_cont"))) qzTexListSetCurrent(list);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}
