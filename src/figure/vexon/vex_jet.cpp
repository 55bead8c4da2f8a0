// The robot double's jet flames: camera-facing sprites of its own picture
// list held just behind its body, a little further out each frame, on the
// same task and fade as the walkers' jet flames.
#include "src/figure/vexon/vex_eff.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "src/player/player.h"

#include <bit>
#include <cmath>

std::uint8_t JetFlameHideFlag;

namespace {

using platform::crt::Rand01;

// The offset from the body point is kept in the three rotation words.
qzVector OffsetOf(const EntityData* e) {
    return {std::bit_cast<float>(e->rot.x), std::bit_cast<float>(e->rot.y), std::bit_cast<float>(e->rot.z)};
}

const VexonWork* RobotOf(int player) {
    const PlayerWork* w = player >= 0 && player < 8 ? PlayerWorks[player] : nullptr;
    return w ? reinterpret_cast<const VexonWork*>(w) : nullptr;
}

// The offset turns with the body and grows by three quarters of the flame's
// size a frame; the flame's point follows the body.
void Reach(EntityData* e) {
    const qzVector o = OffsetOf(e);
    const float length = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z) + e->scale.z * 0.75f;
    const VexonWork* v = RobotOf(e->command);
    const qzVector dir = v ? v->head.nodeAxes[kAxisPointA] : qzVector{0.0f, 0.0f, 0.0f};
    const qzVector n = {dir.x * length, dir.y * length, dir.z * length};
    e->rot = {std::bit_cast<std::int32_t>(n.x), std::bit_cast<std::int32_t>(n.y), std::bit_cast<std::int32_t>(n.z)};
    qzVector body;
    PlayerBodyPoint(e->command, &body);
    e->pos = {body.x + n.x, body.y + n.y, body.z + n.z};
}

} // namespace

Task* RobotJetCreate(int player, int kind, float size) {
    Task* task = JetFlameTaskCreate(player, kind, RobotJetExec, "MVJetExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    float fade = 0.1f;
    float flame = 0.05f + 0.02f * Rand01();
    if (kind == 0) {
        fade = 0.19f;
        flame = 0.04f + 0.02f * Rand01();
    } else if (kind == 1) {
        fade = 0.14f;
        flame = 0.07f + 0.024f * Rand01();
    } else if (kind == 3) {
        fade = 0.25f;
        flame = (0.07f + 0.015f * Rand01()) * size;
    }
    e->scale.y = fade;
    e->scale.z = flame;
    e->index = static_cast<std::uint8_t>(static_cast<int>(Rand01() * 3.99f));
    const float start = flame + 1.75f;
    e->rot = {std::bit_cast<std::int32_t>(start), 0, 0};
    Reach(e);
    task->displayAfterSorted = RobotJetDisplay;
    return task;
}

void RobotJetExec(Task* task) {
    if (JetFlameFade(task)) Reach(task->entity);
}

void RobotJetDisplay(Task* task) {
    const EntityData* e = task->entity;
    const VexonWork* v = RobotOf(e->command);
    if (JetFlameHideFlag || !v || v->head.physicsKind != 12 || !v->texList) return;
    EffectFogOff();
    WalkerBlendAdditive();
    qzTexListSetCurrent(v->texList);
    const std::uint32_t c = static_cast<std::uint32_t>(e->scale.x * 255.0f) & 0xFF;
    const float half = 16.0f * e->scale.z;
    BillboardDrawTex(9 + e->index, &e->pos, 0, half, half, c << 24 | c << 16 | c << 8 | c, 0, 0.0f);
    WalkerBlendOrdinary();
    EffectFogRestore();
}

void MetalvJetFlame(int player, int kind, float size) { RobotJetCreate(player, kind, size); }
