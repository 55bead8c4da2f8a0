// The background tasks' shared flames and meteor falls.
#include "src/stage_kit/space/fr_bg_common.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"

namespace {

using platform::crt::Rand01;

} // namespace

// Throws random effects into the space races: flames on players in a miss sequence, and meteors
// around a camera. The flame step matches the first two children of the kill-zone task to players
// by entity index and gives each flame the player's velocity, or zero without move work. The
// meteor step draws its chance, picks a point on a wide ring overhead and hands the new task to
// the caller's entry.
void FrMissFlames() {
    if (!KillZoneTask || !KillZoneTask->firstChild) return;
    const Task* first = KillZoneTask->firstChild;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) break;
        const EntityData* a = first->entity;
        const EntityData* b = first->next != first ? first->next->entity : nullptr;
        if ((a && a->index == n) || (b && b->index == n)) {
            const qzVector v = PlayerMoveWorks[n] ? PlayerMoveWorks[n]->velocity : qzVector{0, 0, 0};
            EffSpawnBomb(&p->pos, &v, 3.0f + 3.5f * Rand01());
        }
    }
}

// The chance is drawn before the freeze test, so a frozen stage still uses up one random number.
// Null means that no meteor was made.
Task* FrMeteorFall(float chance, void (*entry)(Task*), const char* name) {
    if (!CameraViews[0]) return nullptr;
    if (!(Rand01() < chance) || TimeStopMask) return nullptr;
    qzVector point = {3000.0f + 500.0f * Rand01(), 2500.0f, 0.0f};
    const CameraView* view = CameraViews[0];
    if (CameraViews[1] && Rand01() > 0.5f) view = CameraViews[1];
    // 182.04445 angle units make one degree, so a draw of 0.125 gives 90 degrees, or about 16384.
    const auto turn = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
    qzMatrix m;
    qzMtxRotZMake(&m, 0);
    qzMtxRotY(&m, turn);
    qzVector turned;
    qzPointTransform(&m, &point, &turned, 1);
    Task* fall = TaskCreateWithWork(kTaskEntity, 2, entry, name);
    if (!fall) return nullptr;
    // A task without an entity cannot hold the start point, so it is deleted.
    if (!fall->entity) {
        TaskDelete(fall);
        return nullptr;
    }
    EntityData* e = fall->entity;
    e->pos = {turned.x + view->position.x, turned.y + view->position.y, turned.z + view->position.z};
    const float vz = 40.0f * (2.0f * Rand01() - 1.0f);
    const float vx = 40.0f * (2.0f * Rand01() - 1.0f);
    // Scale carries the vector of the fall here, not a size.
    e->scale = {vx, -50.0f, vz};
    e->rot.z = 100;
    return fall;
}
