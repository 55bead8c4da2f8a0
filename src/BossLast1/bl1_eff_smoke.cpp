// The final boss's breath puffs.
#include "src/BossLast1/bl1_eff_smoke.h"

#include "graphics/draw/qz_render_state.h"
#include "platform/crt/crt_rand.h"
#include "src/BossLast1/boss_l1.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"

#include <algorithm>
#include <cmath>

namespace {

// Makes and runs the smoke puffs that leave the boss's mouth. Puff places one on a ring around the
// mouth and gives it an outward velocity and a distance to fly; PuffExec moves it that far, then
// slows, lifts and stretches it. The sprite frame advances on its own timer through both phases
// and ends the task, while PuffDisplay draws from the same entity and work.
struct PuffWork {
    std::uint8_t kind;
    std::uint8_t frame;
    float flown;
    float toFly;
    qzVector velocity;
};
// The work is laid over the task's work3 block, so it must not outgrow it.
static_assert(sizeof(PuffWork) <= sizeof(TaskWork3));

PuffWork* W(Task* t) { return reinterpret_cast<PuffWork*>(t->work3); }

void PuffExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    PuffWork* w = W(task);
    // The test comes before the move, so the last step may overshoot: with 23 to fly at about 0.84
    // a frame, the flight takes 28 frames.
    if (w->flown < w->toFly) {
        e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
        w->flown += std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y + w->velocity.z * w->velocity.z);
    } else {
        w->velocity.x *= 0.95f;
        w->velocity.z *= 0.95f;
        w->velocity.y += 0.008f;
        e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
        // The puff narrows to no less than 0.15 while it grows taller; 20 such frames take a glide
        // puff from 11.2 by 14 to 9.7 by 15.5.
        e->scale.x = std::max(e->scale.x - 0.075f, 0.15f);
        e->scale.y += 0.075f;
    }
    // Six frames for each of eight pictures give a life of 48 unstopped frames, however far the
    // puff has flown.
    if (e->counter && --e->counter) return;
    e->counter = 6;
    if (++w->frame > 7) task->exec = TaskDelete;
}

// A dust picture of the common effect list, its frame the sprite frame,
// white for the glide attack's breath and black for the energy attack's.
void PuffDisplay(Task* task) {
    const EntityData* e = task->entity;
    const PuffWork* w = W(task);
    const float c = BL1BreathShade(w->kind);
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    ConstantColor[0] = 1.0f;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = c;
    LastBossSpriteDraw(&EffCommonTexList, 32, w->frame, e->pos, e->scale.x / 32.0f, e->scale.y / 32.0f);
    // The constant colour is shared drawing state, so it is put back to zero after the sprite.
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

Task* Puff(int kind, const qzVector& mouth, const qzVector& direction, float length) {
    Task* t = TaskCreateWithWork(kTaskEntity | kTaskWork3, 3, PuffExec, "BL1BreathExec");
    if (!t) return nullptr;
    t->display = PuffDisplay;
    PuffWork* w = W(t);
    using platform::crt::Rand01;
    const float r = 5.0f + 5.0f * Rand01();
    // Yaw is measured from +z toward +x, which is why the ring offset below takes the sine for x
    // and the cosine for z. The direction's y is ignored.
    const std::int32_t yaw = static_cast<std::int32_t>(std::atan2(direction.x, direction.z) * kQzAngPerRad);
    // The random part centres the fan on the yaw: up to 0x1800 to either side for kind 0, 0x3000
    // for kind 1.
    const std::int32_t a = kind == 0 ? yaw + 0x1800 - static_cast<std::int32_t>(0x3000 * Rand01())
                                     : yaw + 0x3000 - static_cast<std::int32_t>(0x6000 * Rand01());
    // With the 15 added below, kind 0 starts 10 to 20 above the mouth and kind 1 from 0 to 20.
    const float s = kind == 0 ? 5.0f - 10.0f * Rand01() : 5.0f - 20.0f * Rand01();
    const qzVector out = {qzSinAng(a) * r, 0.0f, qzCosAng(a) * r};
    t->entity->pos = {mouth.x + out.x, mouth.y + 15.0f + s, mouth.z + out.z};
    const float speed = kind == 0 ? 0.84f : 1.2f;
    w->kind = static_cast<std::uint8_t>(kind);
    w->velocity = {out.x / r * speed, kind == 0 ? 0.01f : 0.05f, out.z / r * speed};
    // The ring radius already counts toward the length; if it is the greater, the puff spreads
    // from its first frame.
    w->toFly = length - r;
    t->entity->scale = {kind == 0 ? 11.2f : 14.0f, 14.0f, 0.0f};
    t->entity->counter = 6;
    return t;
}

} // namespace

Task* BL1BreathGlidePuff(const qzVector& mouth, const qzVector& direction, float length) {
    return Puff(0, mouth, direction, length);
}
Task* BL1BreathEnergyPuff(const qzVector& mouth, const qzVector& direction, float length) {
    return Puff(1, mouth, direction, length);
}

float BL1BreathShade(int kind) { return kind == 0 ? 1.0f : 0.0f; }
