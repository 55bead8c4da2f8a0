// The common enemy movement: tagged creation, the player tests, the end of
// frame, aiming and turning, leashing, the screen test, aim points, the
// squash spring and the home offset from the placement's scale z.
#include "src/enemy/enemy_move.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/math/qz_matrix.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/figure/brawlkin/emerald_hunt.h"

#include <cmath>
#include <limits>

namespace {

// The hunt lists a tagged enemy's piece as a place of this kind.
constexpr int kEnemyPieceKind = 10;

// Only players 1 and 2 are looked at; null for an absent one.
const EntityData* Player(int n) { return n == 0 || n == 1 ? PlayerEntities[n] : nullptr; }

// A mini event or the end of the stage hides the players from every enemy.
bool PlayersHidden() { return MiniEventStarted || StageOver || StageEnded; }

float Distance2(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

float Distance2XZ(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The direction from the entity to a point, as the game measures it: a
// 32-bit value whose low 16 bits are the angle. 10430.38 is a little above
// 0x10000 / 2pi, so a quarter turn gives 16384.003 and truncates to 16384.
std::int32_t AimAngle(const EntityData* e, const qzVector& p) {
    const double dx = p.x - e->pos.x, dz = p.z - e->pos.z;
    return static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38) - 0x4000;
}

int AngleTo(EntityData* e, EnemyWork* w, const qzVector& p) {
    w->aimAngle = AimAngle(e, p);
    return AngleDiffAbs(e->rot.y, w->aimAngle);
}

int TurnTo(EntityData* e, EnemyWork* w, const qzVector& p) {
    const int before = AngleTo(e, w, p);
    e->rot.y = AngleApproach(w->aimAngle, w->turnStep, e->rot.y);
    return before;
}

int NearXZ(const EnemyWork* w, const qzVector& from) {
    int result = 0;
    for (int n = 0; n < 2; ++n)
        if (const EntityData* p = Player(n); p && Distance2XZ(p->pos, from) < w->nearRange2) result = n + 1;
    return result;
}

qzVector Turned(const qzVector& v, std::int32_t yaw, std::int32_t roll) {
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotY(&m, yaw);
    qzMtxRotZ(&m, roll);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}

void Leash(EnemyWork* w, EntityData* e, float radius, bool flat) {
    qzVector u = {e->pos.x - w->home.x, flat ? 0.0f : e->pos.y - w->home.y, e->pos.z - w->home.z};
    const float d2 = u.x * u.x + u.y * u.y + u.z * u.z;
    const float d = d2 < 0.025f ? 0.0f : std::sqrt(d2);
    if (d < radius) return;
    // A zero offset stays zero (a radius of 0 or less at home): no NaN.
    qzVecNormalize(&u);
    e->pos.x = w->home.x + u.x * radius;
    e->pos.z = w->home.z + u.z * radius;
}

void HomeOffset(EntityData* e, EnemyWork* w, std::int32_t roll) {
    float whole;
    const float fraction = std::modf(e->scale.z, &whole);
    const qzVector along = {std::fabs(fraction) * 1000.0f, 0.0f, 0.0f};
    w->homeOffset = Turned(along, e->rot.y, roll);
    e->scale.z = whole;
}

} // namespace

EnemyWork* EnemyInitTagged(Task* task) {
    EnemyWork* w = EnemyInit(task);
    if (!w) return nullptr;
    if (EntityData* e = task->entity) {
        w->tag = static_cast<std::uint8_t>(e->rot.y & 0xFF);
        e->rot.y &= 0xFF00;
        // The hunt itself decides whether it takes the place (its mode, its
        // list, and in two-player play the hint's D option).
        if (w->tag != 0xFF) EmeraldHuntAddCandidate(kEnemyPieceKind, w->tag, &e->pos);
    }
    ++EnemyTagCounters[w->tag];
    w->flags |= kEnemyCounted;
    return w;
}

int EnemyPlayerInSight(EnemyWork* w, EntityData* e) {
    if (PlayersHidden()) return 0;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = Player(n);
        if (!p) continue;
        const float d2 = Distance2(p->pos, e->pos);
        if (d2 < w->nearRange2) return n + 1;
        if (d2 < w->sightRange2 && AngleDiffAbs(e->rot.y, AimAngle(e, p->pos)) < w->sightAngle) return n + 1;
    }
    return 0;
}

int EnemyPlayerNearXZ(EnemyWork* w, EntityData* e) { return PlayersHidden() ? 0 : NearXZ(w, e->pos); }

int EnemyPlayerNearHome(EnemyWork* w) { return PlayersHidden() ? 0 : NearXZ(w, w->home); }

int EnemyPlayerNearHomeOffset(EnemyWork* w) {
    if (PlayersHidden()) return 0;
    const qzVector from = {w->home.x + w->homeOffset.x, w->home.y, w->home.z + w->homeOffset.z};
    return NearXZ(w, from);
}

void EnemyEndFrame(EnemyWork* w, EntityData* e) {
    w->prevPos = e->pos;
    if (w->tag != 0xFF) EmeraldHuntFindPiece(kEnemyPieceKind, w->tag, &e->pos);
}

int EnemyAngleToTarget(EntityData* e, EnemyWork* w) { return AngleTo(e, w, w->target); }
int EnemyTurnToTarget(EnemyWork* w, EntityData* e) { return TurnTo(e, w, w->target); }
int EnemyAngleToHome(EntityData* e, EnemyWork* w) { return AngleTo(e, w, w->home); }
int EnemyTurnToHome(EnemyWork* w, EntityData* e) { return TurnTo(e, w, w->home); }

int EnemyAngleToPlayer(EntityData* e, int player, EnemyWork* w) {
    const EntityData* p = Player(player);
    return p ? AngleTo(e, w, p->pos) : 0;
}

int EnemyTurnToPlayer(EntityData* e, int player, EnemyWork* w) {
    const EntityData* p = Player(player);
    return p ? TurnTo(e, w, p->pos) : 0;
}

float EnemyPlayerDistance2(int player, EntityData* e) {
    const EntityData* p = Player(player);
    return p ? Distance2(p->pos, e->pos) : std::numeric_limits<float>::max();
}

void EnemyLeashToHome(EnemyWork* w, EntityData* e, float radius) { Leash(w, e, radius, false); }
void EnemyLeashToHomeXZ(EnemyWork* w, EntityData* e, float radius) { Leash(w, e, radius, true); }

int EnemyOnScreen(const qzVector* point) {
    float at[2];
    qzPointToScreen(at, point);
    return at[0] >= 0.0f && at[0] <= 640.0f && at[1] >= 0.0f && at[1] <= 400.0f;
}

void EnemyAimPoint(int player, EnemyWork* w, int slot) {
    static constexpr qzVector kOffsets[4] = {{40.0f, 0.0f, -20.0f}, {20.0f, 0.0f, -40.0f}, {-20.0f, 0.0f, -40.0f},
                                             {-40.0f, 0.0f, -20.0f}};
    const EntityData* p = Player(player);
    if (!p || slot < 0 || slot > 3) return;
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    const qzVector o = Turned(kOffsets[slot], view ? view->angles.y : 0, 0);
    w->target = {p->pos.x + o.x, p->pos.y + o.y, p->pos.z + o.z};
}

void EnemySquashSpring(EnemyWork* w, EntityData* e) {
    float v = w->squashSpeed;
    v = v - ((e->scale.y - 1.0f) * 0.32f + v * 0.2f);
    w->squashSpeed = v;
    float y = e->scale.y + v;
    if (y > 1.7f) y = 1.7f;
    if (y < 0.3f) y = 0.3f;
    e->scale.y = y;
    e->scale.x = 2.0f - y;
}

void EnemyHomeOffsetFromScale(EntityData* e, EnemyWork* w) { HomeOffset(e, w, 0); }
void EnemyHomeOffsetFromScaleBack(EntityData* e, EnemyWork* w) { HomeOffset(e, w, 0x8000); }
