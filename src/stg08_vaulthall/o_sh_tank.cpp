// The hall's gas tank "TANK", the gas tank family's row that counts the
// attacks itself (the family is in stage_kit/prison/gas_tank), and the
// hall's money emitter "MONEY" that keeps throwing bank notes.
#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/player/pl_interact.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/set.h"

#include <cmath>

namespace {

constexpr const char* kSource = "o_sh_tank";
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Stops the count of untouched frames from growing without limit. It must stay above
// kTankTouchGap, or no attack could ever count.
constexpr int kTouchCap = 120;
constexpr int kHitSound = 0x1011;
constexpr int kMoneySound = 6;

using platform::crt::Rand01;

// Turns an offset about Y without translating it; the caller adds the emitter's position.
qzVector Turned(const qzVector& v, std::int32_t rotY) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, rotY);
    return qzMtxApply(m, v, false);
}

// The tank's tint lives in a spare task slot. It starts white and is handed to GasTankAlarm to
// change.
std::uint32_t& Colour(Task* task) { return task->spare1.u; }

} // namespace

// mode counts the frames since the last attack. ShTankExec must call this on frames without an
// attack too, or the gap would never build up.
bool GasTankTouch(EntityData* e, GasTankWork* w, bool attacked) {
    if (!attacked) {
        if (e->mode < kTouchCap) ++e->mode;
        return false;
    }
    // An attack counts only after more than kTankTouchGap quiet frames, so one swing that touches
    // on several frames in a row is one hit.
    const bool counts = e->mode > kTankTouchGap;
    if (counts) {
        // An upward kick, which GasTankWobble receives later in the same frame.
        w->velocity.y += 1.5f;
        ++e->command;
        SePlay(kHitSound);
    }
    // Reset even when the attack did not count, so uninterrupted contact keeps putting off the
    // next hit.
    e->mode = 0;
    return counts;
}

void ObjectShTank(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<GasTankWork*>(MemCallocTagged(1, sizeof(GasTankWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = ShTankExec;
    task->display = ShTankDisplay;
    task->destructor = ShTankDestructor;
    EntityData* e = task->entity;
    // The hit count starts from the placement's stored byte, so a tank may begin already damaged.
    e->command = static_cast<std::uint8_t>(PlacementGetUserByte(task));
    e->action = 0;
    Colour(task) = kWhite;
    CollisionInit(task, GasTankRowOf(8)->shape, 1, 4);
}

void ShTankExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    auto* w = static_cast<GasTankWork*>(task->work2);
    const GasTankRow& row = *GasTankRowOf(8);
    // The second counted hit bursts the tank, one frame after it lands, because this test comes
    // before the touch check. Returning here also keeps a bursting tank out of the collision list.
    if (e->command > 1) {
        GasTankBurst(task, row);
        return;
    }
    // Hits 0 or 1 here: the first point smokes after the first.
    GasTankSmoke(e, row, e->command >= 1 ? 1u : 0u);
    if (e->command >= 1) GasTankAlarm(e, &Colour(task));
    bool attacked = false;
    if (e->colli && (e->colli->flags & kColliTouched)) {
        // The touched flag alone does not say who touched the tank, so the hits are searched for a
        // player and that player must be attacking.
        CollisionQueryReset();
        const CollisionHitRecord* h = CollisionHitByPlayer(task);
        attacked = h && PlayerIsAttackingObject(task, h->other) == 1;
    }
    GasTankTouch(e, w, attacked);
    GasTankWobble(w);
    CollisionListAdd(task);
}

void ShTankDisplay(Task* task) {
    const GasTankRow& row = *GasTankRowOf(8);
    GasTankDraw(task, row, row.texList);
}

// --- MONEY ---

void ObjectShMoney(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ShMoneyExec;
}

void ShMoneyExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    // A note is thrown on about three frames in ten.
    if (Rand01() < 0.3f) {
        float r[9];
        // Nine draws are made up front: 0 to 2 place the note, 3 to 5 set its spin and 6 to 8 its
        // velocity.
        for (float& x : r) x = Rand01();
        // Spreads notes evenly over a box of half size scale: a draw of 0.75 with scale.x = 40
        // gives 0.25 * 2 * 40 = 20.
        const qzVector local = {(r[0] - 0.5f) * 2.0f * e->scale.x, (r[1] - 0.5f) * 2.0f * e->scale.y,
                                (r[2] - 0.5f) * 2.0f * e->scale.z};
        const qzVector t = Turned(local, e->rot.y);
        const qzVector p = {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
        // Up to 0.1 degrees per axis either way, converted to angle units and cut to whole ones,
        // so at most 18.
        const float spin[3] = {std::trunc((r[3] - 0.5f) * 0.2f * 182.04445f), std::trunc((r[4] - 0.5f) * 0.2f * 182.04445f),
                               std::trunc((r[5] - 0.5f) * 0.2f * 182.04445f)};
        // Notes always start upwards, at 2.5 to 3.3, with a sideways drift of up to 0.5.
        const qzVector v = {r[6] - 0.5f, 0.8f * r[7] + 2.5f, r[8] - 0.5f};
        const std::int32_t rotation[3] = {e->rot.x, e->rot.y, e->rot.z};
        PaperSpawn(&p, rotation, p.y - 10.0f, &v, spin, DataLibGetSymbol("o_sh_paper"));
    }
    // The function's own address serves as the sound's key, so it is the same for all money
    // emitters, where the fan passes its own task.
    SePlayTimed(kMoneySound, reinterpret_cast<const void*>(&ShMoneyExec), 1, 0, 10);
}
