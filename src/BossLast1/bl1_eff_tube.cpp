// The running lights along the final boss's glide paths.
#include "src/BossLast1/bl1_eff_tube.h"

#include "graphics/draw/qz_render_state.h"
#include "src/BossLast1/boss_l1.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"
#include "src/world/path.h"

#include <algorithm>
#include <cmath>

namespace {

// Sends a stream of small lights along a path. The spawner made by BL1TubeCreate holds the path in
// its work3 and starts a runner child at intervals; each runner reads the path through its parent,
// adds this speed to its distance every frame and asks BL1TubeRunnerAt for its place. It deletes
// itself when no place is returned.
constexpr float kSpeed = 3.0f;

const PathRecord* PathOf(const Task* t) { return static_cast<const PathRecord*>(t->work3); }

void RunnerExec(Task* task) {
    if (ClockStopped) return;
    const Task* spawner = task->parent;
    // Without a path the runner waits where it is, its distance unchanged.
    if (!spawner || !PathOf(spawner)) return;
    EntityData* e = task->entity;
    // The runner's scale.x holds the distance travelled, not a size; the drawn size comes from
    // rot.x.
    e->scale.x += kSpeed;
    e->rot.x += 0x1000;
    e->rot.y += 0x1000;
    float at[3];
    int segment = 0;
    if (!BL1TubeRunnerAt(PathOf(spawner), e->scale.x, at, &segment)) {
        task->exec = TaskDelete;
        return;
    }
    e->pos = {at[0], at[1], at[2]};
}

// Picture 5 of the effect list, 64 x 64, lit full and additive, pulsing
// with the runner's spin, 2.0 below it.
void RunnerDisplay(Task* task) {
    const EntityData* e = task->entity;
    const float size = BL1TubeRunnerSize(e->rot.x);
    LastBossGlowScope glow;
    std::fill(ConstantColor, ConstantColor + 4, 1.0f);
    LastBossSpriteDraw(static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast1")), 64, 5,
                       {e->pos.x, e->pos.y - 2.0f, e->pos.z}, size, size);
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

void SpawnerExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    // One runner every 10 frames at 3.0 a frame keeps the lights 30 apart along the path.
    if (e->counter && --e->counter) return;
    e->counter = 10;
    if (Task* r = TaskCreateChild(kTaskEntity, RunnerExec, task)) {
        r->display = RunnerDisplay;
        r->entity->scale.x = 0.0f;
        // The runner is put on the first point now because its own exec has not placed it yet.
        PathGetPoint(PathOf(task), 0, &r->entity->pos);
    }
}

} // namespace

Task* BL1TubeCreate(Task* path, const PathRecord* copy) {
    if (!path || !copy) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity, SpawnerExec, path);
    if (!t) return nullptr;
    // The path is borrowed, so it must stay valid while the spawner and its runners use it.
    t->work3 = const_cast<PathRecord*>(copy);
    t->entity->counter = 10;
    // The path is the chain's; the task must not free it.
    t->destructor = [](Task* self) { self->work3 = nullptr; };
    return t;
}

bool BL1TubeRunnerAt(const PathRecord* path, float distance, float out[3], int* segment) {
    if (!path) return false;
    float along = distance;
    // The runner ends on reaching the last segment.
    for (int i = 0; i + 2 < path->count; ++i) {
        qzVector a, b;
        if (!PathGetPoint(path, i, &a) || !PathGetPoint(path, i + 1, &b)) return false;
        const float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        // The strict test passes over a segment of zero length, so the division below never meets
        // a zero.
        if (along < len) {
            const float f = along / len;
            out[0] = a.x + (b.x - a.x) * f;
            out[1] = a.y + (b.y - a.y) * f;
            out[2] = a.z + (b.z - a.z) * f;
            *segment = i;
            return true;
        }
        along -= len;
    }
    return false;
}

// The sine swings the size between 0.15 and 0.25.
float BL1TubeRunnerSize(std::int32_t spinX) { return 0.2f + 0.05f * qzSinAng(spinX); }
