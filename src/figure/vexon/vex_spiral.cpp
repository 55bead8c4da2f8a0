// The glowing spiral that winds in on a charging speed character: a ribbon
// whose head circles ever closer to the character, two points a frame, and
// hurts what it touches while it grows; then it fades out.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/player.h"

namespace {

// Grows a ribbon in world space and keeps its state in the task's entity: command is the player,
// index the number of points laid, rot the tilt, azimuth and azimuth step, scale.x the radius.
// SpiralCreate lays the first pair of points, SpiralGatherExec adds a pair each update until the
// ribbon is full, and SpiralFadeExec then dims it until it ends. Points already laid stay put
// while new ones follow the player. A player that disappears ends the spiral in either stage.
constexpr const char* kSource = "vex_eff";
// The allocator records name this line for a spiral\'s work.
constexpr int kSpiralWorkLine = 436;
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr std::uint32_t kFadeStep = 0x08000000u;

// A sphere of radius 2 that attacks (1) and defends (3) and hurts lists 2 and 3.
const CollisionShape kSpiralShape = {0, kShapeSphere, 0, 0x4D, 0x8400, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0};

SpiralWork* WorkOf(Task* task) { return static_cast<SpiralWork*>(task->work2); }

bool PlayerThere(int n) { return n >= 0 && n < 8 && PlayerEntities[n] && PlayerWorks[n]; }

// The midpoint of the player's shape centre and position.
qzVector Centre(int n) {
    // Reads the entity unchecked, so callers must have passed PlayerThere for this slot.
    qzVector c;
    PlayerShapeCentre(n, &c);
    const qzVector& p = PlayerEntities[n]->pos;
    return {(c.x + p.x) * 0.5f, (c.y + p.y) * 0.5f, (c.z + p.z) * 0.5f};
}

qzVector OnSphere(const qzVector& q, float radius, std::int32_t azimuth, std::int32_t tilt) {
    const float ct = qzCosAng(tilt);
    return {q.x + radius * qzSinAng(azimuth) * ct, q.y + radius * qzSinAng(tilt), q.z + radius * qzCosAng(azimuth) * ct};
}

// Texture u of point i: the inner half-texel pair of every four, the far end
// of the ribbon at the texture's edge.
void SetPoint(SpiralPoint* p, int i, const qzVector& at) {
    p->x = at.x;
    p->y = at.y;
    p->z = at.z;
    // Points 0 and 1 get 0.5625, 2 and 3 get 0.4375, and so on. Even points form the outer edge at
    // v 0, odd ones the inner edge at v 1.
    p->u = i >= kSpiralPoints - 2 ? 1.0f : (i & 3) < 2 ? 0.5625f : 0.4375f;
    p->v = (i & 1) ? 1.0f : 0.0f;
    p->colour = 0xFFFFFFFFu;
}

void End(Task* task) {
    task->displayAfterSorted = nullptr;
    task->exec = TaskDelete;
}

} // namespace

Task* SpeedSpiralTaskCreate(void (*exec)(Task*)) {
    Task* task = EffectTaskCreate(3, exec, "exec", sizeof(SpiralWork), kSource, kSpiralWorkLine);
    if (!task) return nullptr;
    task->destructor = EffectNoDestructor;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

Task* SpiralCreate(int player) {
    if (!PlayerThere(player)) return nullptr;
    Task* task = SpeedSpiralTaskCreate(SpiralGatherExec);
    if (!task) return nullptr;
    EntityData* e = task->entity;
    const float radius = 25.0f + 15.0f * EffectRandom();
    // For random values from 0 to 1 the tilt runs from -2048 to 10240, about -11 to 56 degrees,
    // and stays fixed for the spiral's life. The step below is about 6 to 14 degrees an update.
    const auto tilt = static_cast<std::int32_t>(static_cast<float>(0x3000) * EffectRandom() - 2048.0f);
    const auto azimuth = static_cast<std::int32_t>(65536.0f * EffectRandom());
    const auto step = static_cast<std::int32_t>(1024.0f + 1536.0f * EffectRandom());
    const qzVector q = Centre(player);
    e->command = static_cast<std::uint8_t>(player);
    e->index = 2;
    e->rot = {tilt, azimuth, step};
    e->scale.x = radius;
    e->pos = OnSphere(q, radius, azimuth, tilt);
    SpiralWork* w = WorkOf(task);
    SetPoint(&w->points[0], 0, e->pos);
    SetPoint(&w->points[1], 1, OnSphere(q, radius - 1.5f, azimuth, tilt));
    CollisionInit(task, &kSpiralShape, 1, 1);
    task->displayAfterSorted = SpiralDisplay;
    return task;
}

void SpiralGatherExec(Task* task) {
    EntityData* e = task->entity;
    if (!PlayerThere(e->command)) {
        End(task);
        return;
    }
    e->rot.y += e->rot.z;
    e->scale.x *= 0.85f;
    const qzVector q = Centre(e->command);
    e->pos = OnSphere(q, e->scale.x, e->rot.y, e->rot.x);
    SpiralWork* w = WorkOf(task);
    const int i = e->index;
    // Points come in pairs, so kSpiralPoints must be even, or index would stop one short and the
    // fade never begin. It must also fit the eight bits of index.
    if (i + 1 < kSpiralPoints) {
        SetPoint(&w->points[i], i, e->pos);
        SetPoint(&w->points[i + 1], i + 1, OnSphere(q, e->scale.x - 0.8f, e->rot.y, e->rot.x));
        e->index = static_cast<std::uint8_t>(i + 2);
    }
    if (e->index >= kSpiralPoints) {
        task->exec = SpiralFadeExec;
        return;
    }
    // Listed anew each update, so the sphere hurts only during growth: the update that completes
    // the ribbon returns above, and the fade does not list it.
    if (e->colli) CollisionListAdd(task);
}

void SpiralFadeExec(Task* task) {
    if (!PlayerThere(task->entity->command)) {
        End(task);
        return;
    }
    SpiralWork* w = WorkOf(task);
    // Takes 8 off the top byte and leaves the lower 24 bits alone. All points hold equal colours,
    // so the first speaks for all. The 31st update reaches 0x07FFFFFF and ends the task; one more
    // subtraction would wrap round to a bright value.
    for (SpiralPoint& p : w->points) p.colour -= kFadeStep;
    if (w->points[0].colour <= kFadeStep) End(task);
}

void SpiralDisplay(Task* task) {
    const EntityData* e = task->entity;
    const PlayerWork* pw = e->command < 8 ? PlayerWorks[e->command] : nullptr;
    qzTexList* list = SpeedEffectTexLists[pw && pw->characterId == 0 ? kSpeedListLead : kSpeedListRival];
    if (!list || !qzCurrentMaterial) return;
    EffectFogOff();
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kBlendAdditive;
    qzTexListSetCurrent(list);
    if (task->exec == SpiralGatherExec) {
        const float half = 16.0f * 0.2f; // the family's sprites: 16 units a unit of size
        BillboardDrawTex(0, &e->pos, 0, half, half, 0xFFFFFFFFu, 0, 0.0f);
    }
    // Two pairs are the least that span a piece of ribbon.
    if (e->index > 3) {
        static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        qzTextureSetCurrent(25);
        // The points are already in world space, so the world matrix must be the identity.
        QXVShaderSetWorld(kIdentity);
        QXVSetCombineMode(1);
        qzPolyStateTextured();
        qzMaterialApply();
        qzScreenVertexTex strip[kSpiralPoints];
        const SpiralWork* w = WorkOf(task);
        const int n = e->index < kSpiralPoints ? e->index : kSpiralPoints;
        for (int i = 0; i < n; ++i) {
            const SpiralPoint& p = w->points[i];
            strip[i] = {p.x, p.y, p.z, p.u, p.v, p.colour};
        }
        qzPolyStripDraw(strip, n);
    }
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    EffectFogRestore();
}

// Every other frame of a charge with the spiral upgrade.
void VexonChargeSparks(int player) { SpiralCreate(player); }
