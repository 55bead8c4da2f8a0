// The gas tank family (stage 08's row "TANK" counts the attacks itself; the
// prisons' rows add valves, see o_tp_tank): its rows, wobble, pulsing alarm
// light, smoke, burst, drawing and release.
#include "src/stage_kit/prison/gas_tank.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// The hall's tank allocates the family's work under this name.
constexpr const char* kSource = "o_sh_tank";
constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF5050u, kDark = 0xFF803838u;
constexpr int kBurstSound = 0x1022;

const CollisionShape kTankShape = {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 21.5f, 0.0f}, 15.0f, 21.5f, 0, 0, 0, 0, 0};
const CollisionShape kValveTankShape = {0, kShapeCylinder, 0x77, 0, 0, {0.0f, 27.5f, 0.0f}, 15.0f, 29.5f, 0, 0, 0, 0, 0};

// In each row the smoke step, 21.5 or 27.5, equals the height of the centre of that row's
// collision shape, so the two belong together when a tank's size changes.
const GasTankRow kRows[] = {
    {8, "o_sh_tank_base", "o_sh_tank_body", "o_sh_tank_break", 6, 20, 0.8f, 21.5f, &kTankShape, &Stage08ObjTex},
    {9, "o_tp_tank_base", "o_tp_tank_body", "o_tp_tank_break", 6, 20, 0.8f, 27.5f, &kValveTankShape, &Stage09ObjTex},
    {11, "o_rn_tank_base", "o_rn_tank_body", "o_rn_tank_break", 6, 20, 0.8f, 27.5f, &kValveTankShape, &Stage11ObjTex},
};

using platform::crt::Rand01;

// Turns a vector about Y only, leaving its height as it is; callers add the tank's position
// themselves.
qzVector Turned(const qzVector& v, std::int32_t rotY) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, rotY);
    return qzMtxApply(m, v, false);
}

// The alarm colour that GasTankDraw gives the body; ShTankDestructor sets the word back to zero.
std::uint32_t& Colour(Task* task) { return task->spare1.u; }

struct AlarmStep {
    float step;
    std::uint32_t from, to;
    std::uint8_t next;
};
// Indexed by the alarm state. State 1 fades white to red in about 20 calls, then states 2 and 3
// alternate, red to dark in about 30 and back in about 20. Each row ends on the colour its
// successor starts from, so the light does not jump.
const AlarmStep kAlarm[4] = {
    {0.0f, kWhite, kWhite, 1},
    {0.05f, kWhite, kRed, 2},
    {0.033333335f, kRed, kDark, 3},
    {0.05f, kDark, kRed, 2},
};

} // namespace

const GasTankRow* GasTankRowOf(int stage) {
    for (const GasTankRow& row : kRows)
        if (row.stage == stage) return &row;
    return nullptr;
}

// A damped spring on each axis. The displacement moves first and the velocity then reacts to the
// new value: from rest with x velocity 1, the first call gives displacement 1 and velocity 0.82 -
// 0.63 = 0.19, the second 1.19 and about -0.59.
void GasTankWobble(GasTankWork* w) {
    qzVector& d = w->displacement;
    qzVector& v = w->velocity;
    d.x += v.x, d.y += v.y, d.z += v.z;
    v.x = 0.82f * v.x - 0.63f * d.x;
    v.y = 0.8f * v.y - 0.62f * d.y;
    v.z = 0.82f * v.z - 0.68f * d.z;
}

void GasTankAlarm(EntityData* e, std::uint32_t* colour) {
    float& t = e->scale.y;
    // State 0 is the start: the first call only shows white and clears the blend, and fading
    // begins with the next.
    if (e->action == 0) {
        e->action = 1;
        t = 0.0f;
        *colour = kWhite;
        return;
    }
    const AlarmStep& s = kAlarm[e->action & 3];
    t += s.step;
    // On the last step the colour is set to the end value itself, as the blend may have gone past
    // 1.
    if (t >= 1.0f) {
        *colour = s.to;
        t = 0.0f;
        e->action = s.next;
    } else {
        *colour = ColorLerp(s.from, s.to, t);
    }
}

qzVector GasTankSmokePoint(const EntityData* e, float height, int i) {
    // With heading 0 and height 21.5, point 0 lies at (15, 0, 0) from the tank and point 1 at
    // (-15, 21.5, 0), since the half turn flips x.
    const qzVector t = Turned({15.0f, height * static_cast<float>(i), 0.0f}, e->rot.y + 0x8000 * i);
    return {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
}

void GasTankSmoke(const EntityData* e, const GasTankRow& row, unsigned points) {
    for (int i = 0; i < 2; ++i) {
        if (!(points & (1u << i))) continue;
        // Each chosen point smokes on about 7 calls in 100, decided separately for the two points.
        if (!(Rand01() < 0.07f)) continue;
        const qzVector at = GasTankSmokePoint(e, row.pointHeight, i);
        // Turned by the same angle as the point, so the puff drifts outwards from the tank's side
        // while it rises.
        const qzVector v = Turned({0.15f, 0.24f, 0.0f}, e->rot.y + 0x8000 * i);
        EffSpawnDustSmall(&at, &v, 3.0f + Rand01());
    }
}

void GasTankBurst(Task* task, const GasTankRow& row) {
    EntityData* e = task->entity;
    ScoreAdd(row.burstScore);
    std::int32_t angles[3] = {0, 0, 0};
    // The probe starts 1 above the tank's foot, so a floor exactly level with the foot still lies
    // below it. The height found is handed to the flying pieces.
    const float ground = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    const qzVector lift = {0.0f, row.burstLift, 0.0f};
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(row.pieces)))
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, row.pieceCount, 0.9f, 0.5f, ground, &lift, 112);
    SePlay(kBurstSound);
    // Comes last because the steps above still read the entity. Missing pieces skip only the
    // debris, not the score, sound or removal.
    ObjectRetire(task);
}

void GasTankDraw(Task* task, const GasTankRow& row, qzTexList* texList) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const GasTankWork*>(task->work2);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const auto* base = static_cast<const qzModel*>(DataLibGetSymbol(row.base))) ModelDrawSorted(base);
    // The base is already drawn, so only the body wobbles, and in the tank's own turned frame.
    // Vertical displacement of 0.5 and -0.5 both lower the body by 0.5; it does not rise above its
    // rest height.
    qzMtxTranslateOrTop(nullptr, w->displacement.x, -std::fabs(w->displacement.y), w->displacement.z);
    if (const auto* body = static_cast<const qzModel*>(DataLibGetSymbol(row.body)))
        ModelDrawSortedFlag(body, Colour(task));
    qzMtxPop();
}

void ShTankDestructor(Task* task) {
    // Saved even when there is no work block, as the byte lives in the entity.
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
    task->spare1.u = 0;
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}
