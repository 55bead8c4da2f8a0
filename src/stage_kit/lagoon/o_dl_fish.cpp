// The lagoon's fish school.
#include "src/stage_kit/lagoon/o_dl_fish.h"

#include <cmath>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/set.h"

namespace {

// Moves a school of fish inside a box and draws as many as the nearest camera's distance allows.
// Positions, velocities and angles are kept in the box's frame, so FishExec brings the player and
// the camera into that frame once and compares fish with them directly. Fish needs the school
// record already present in work4 and allocates the fish array in work2, which FishDestroy frees.
// FishExec sets the school's active count each frame, and FishDisplay draws just that many from
// the start of the array.
constexpr const char* kSource = "o_dl_fish";
// Angle units per radian, with 65536 to a full circle: 65536 / (2 * pi) is about 10430.38.
constexpr float kAngle = 10430.38f;
const char* const kTextures[3] = {"dz_dl_fish01", "dz_dl_fish02", "dz_dl_fish03"};
const char* const kModels[3] = {"dl_fish01", "dl_fish02", "dl_fish03"};

using platform::crt::Rand01;
FishSchool* SchoolOf(Task* task) { return static_cast<FishSchool*>(task->work4); }
FishRecord* FishOf(Task* task) { return static_cast<FishRecord*>(task->work2); }
// The squared clip range lies just past the radius plus 400, the distance at which FishActiveCount
// reaches zero, so the school has faded out before it is clipped.
float RangeSq(float r) { return (r + 400.0f) * (r + 400.0f) + 10.0f; }
// Wrapping to 16 bits gives the short way round: 30000 - (-30000) is 60000, which becomes -5536.
std::int16_t Diff(int a, int b) { return static_cast<std::int16_t>(a - b); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float LengthSq(const qzVector& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// A world point in the box's frame (translation and yaw).
qzVector ToBox(const EntityData* e, const qzVector& world) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    qzMatrix inverse;
    qzMtxInvert(&inverse, &m);
    return qzMtxApply(inverse, world, true);
}

// Chooses a fish's new velocity by the first case that holds. Within 30 of the player it darts
// straight away at speed 0.7; at a speed of 0.01 or less it gets a random kick of up to 0.7 on
// each axis; otherwise, beyond 100 from the camera, it is marked far. The timer set by the first
// two cases delays the next call.
void Steer(FishRecord& f, const qzVector& player, const qzVector& camera) {
    const qzVector away = Sub(f.position, player);
    if (LengthSq(away) < 900.0f) {
        const float len = std::sqrt(LengthSq(away));
        // A fish exactly on the player has no direction to flee in, so it keeps its velocity and
        // the division by zero is avoided.
        if (len > 0.0f) f.velocity = {0.7f * away.x / len, 0.7f * away.y / len, 0.7f * away.z / len};
        f.timer = static_cast<std::int16_t>(Rand01() * 200.0f * 0.5f);
    } else if (LengthSq(f.velocity) <= 0.0001f) {
        f.velocity.x += (Rand01() - 0.5f) * 2.0f * 0.7f;
        f.velocity.y += (Rand01() - 0.5f) * 2.0f * 0.7f;
        f.velocity.z += (Rand01() - 0.5f) * 2.0f * 0.7f;
        f.timer = static_cast<std::int16_t>(Rand01() * 200.0f);
    } else if (LengthSq(Sub(f.position, camera)) > 10000.0f) {
        f.flags |= kFishFar;
    }
    // About one call in fifteen adds a slight drift, half as strong vertically as sideways.
    if (Rand01() < 0.0666667f) {
        f.velocity.x += (Rand01() - 0.5f) * 2.0f * 0.02f;
        f.velocity.y += (Rand01() - 0.5f) * 0.02f;
        f.velocity.z += (Rand01() - 0.5f) * 2.0f * 0.02f;
    }
}

} // namespace

int FishActiveCount(int n, float radius, float d) {
    if (!(d > radius + 105.0f)) return n;
    // Joins the full count without a jump: at radius + 105 the factor is 295 / 295. With 20 fish,
    // radius 50 and distance 302.5 it is 147.5 / 295, so 10 fish show.
    const float active = static_cast<float>(n) * (radius + 400.0f - d) / 295.0f;
    return active < 0.0f ? 0 : static_cast<std::int16_t>(active);
}

// Handles the axes separately: one that would reach its wall keeps its coordinate and reverses its
// velocity, while the others move on. With extent 10, x 9.8 and velocity 0.5, x stays at 9.8 and
// the velocity becomes -0.49. An axis with extent 0 does not move at all.
void FishWallStep(FishRecord* fish, const qzVector& extent) {
    FishRecord& f = *fish;
    const qzVector next = {f.position.x + f.velocity.x, f.position.y + f.velocity.y, f.position.z + f.velocity.z};
    if (std::fabs(next.z) >= extent.z) f.velocity.z = -f.velocity.z;
    else f.position.z = next.z;
    f.velocity.z *= 0.98f;
    if (std::fabs(next.y) >= extent.y) f.velocity.y = -f.velocity.y;
    else f.position.y = next.y;
    // Vertical speed dies away much faster than the 0.98 of the other axes, so fish soon level
    // out.
    f.velocity.y = (f.velocity.y + 0.00001f) * 0.85f;
    if (std::fabs(next.x) >= extent.x) f.velocity.x = -f.velocity.x;
    else f.position.x = next.x;
    f.velocity.x *= 0.98f;
}

// The second draw counts only when the first is 2: draws 0 and 1 give kinds 1 and 2, while 2
// followed by 2 gives kind 3.
int FishKind(int first, int second) { return first == 2 ? second + 1 : first + 1; }

std::int32_t FishFacingAngle(const Task* task, int camera, const qzVector& fish) {
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    const qzVector w = qzMtxApply(m, fish, true);
    const CameraView* view = camera >= 0 && camera < kCameraMax ? CameraViews[camera] : nullptr;
    if (!view) return -e->rot.y;
    // The two minus signs cancel, leaving the world heading to the camera less the box's yaw. With
    // no box yaw and the camera straight along +x the result is about 16384, a quarter turn.
    return -e->rot.y -
           static_cast<std::int32_t>(std::atan2(view->position.x - w.x, view->position.z - w.z) * -kAngle);
}

void Fish(Task* task) {
    EntityData* e = task->entity;
    // Only the low byte counts, so a school has at most 255 fish and 0x105 means 5.
    const int n = e->rot.z & 0xFF;
    if (n == 0) return;
    const float r = std::fmax(e->scale.x, std::fmax(e->scale.y, e->scale.z));
    if (ClipObjectByDistance(task, RangeSq(r))) return;
    auto* school = static_cast<FishSchool*>(task->work4);
    auto* fish = school && !task->work2
                     ? static_cast<FishRecord*>(MemCallocTagged(n, sizeof(FishRecord), kSource, __LINE__))
                     : nullptr;
    // The handlers go in after this test, so they do not run on a school without fish.
    if (!fish) {
        TaskDelete(task);
        return;
    }
    task->exec = FishExec;
    task->display = FishDisplay;
    task->destructor = FishDestroy;
    school->count = n;
    school->active = 0;
    school->radius = r;
    task->work2 = fish;
    for (int i = 0; i < n; ++i) {
        FishRecord& f = fish[i];
        f.position = {e->scale.x * (Rand01() - 0.5f) * 2.0f, e->scale.y * (Rand01() - 0.5f) * 2.0f,
                      e->scale.z * (Rand01() - 0.5f) * 2.0f};
        const int k = platform::crt::Rand() % 3;
        const int again = k == 2 ? platform::crt::Rand() % 3 : 0;
        f.flags = static_cast<std::uint16_t>(FishKind(k, again));
        // Random timers spread the first steering over time. The velocity is not set here; a fish
        // at rest gets its first push from the kick in Steer.
        f.timer = static_cast<std::int16_t>(Rand01() * 200.0f);
    }
    e->counter = 0;
}

void FishExec(Task* task) {
    FishSchool* s = SchoolOf(task);
    if (ClipObjectByDistance(task, RangeSq(s->radius))) return;
    EntityData* e = task->entity;
    int c = 0;
    // With no camera view the distance stays huge and the active count comes out as 0.
    float d = 1.0e30f;
    for (int cam = 0; cam < (TwoPlayerMode ? 2 : 1); ++cam) {
        const CameraView* view = CameraViews[cam];
        if (!view) continue;
        const float dc = std::sqrt(LengthSq(Sub(view->position, e->pos)));
        if (dc < d) {
            d = dc;
            c = cam;
        }
    }
    s->active = FishActiveCount(s->count, s->radius, d);
    // A missing player is put so far away that no fish flees from it.
    const qzVector player = PlayerEntities[c] ? ToBox(e, PlayerEntities[c]->pos) : qzVector{1.0e9f, 1.0e9f, 1.0e9f};
    const qzVector camera = CameraViews[c] ? ToBox(e, CameraViews[c]->position) : qzVector{};
    const qzVector extent = e->scale;
    const std::uint32_t frame = e->counter;
    for (int i = 0; i < s->active; ++i) {
        FishRecord& f = FishOf(task)[i];
        // Staggers the costly work: the number differs by one between neighbouring fish and grows
        // by one a frame, so about one fish in eight has a multiple of 8 at a time. The frame
        // count wraps at 65536, a multiple of 64, which keeps the rhythm intact.
        const std::uint32_t j = static_cast<std::uint32_t>(s->active - i) + frame - 1;
        const std::int16_t timer = f.timer >= 2 ? static_cast<std::int16_t>(f.timer - 1) : 0;
        FishWallStep(&f, extent);
        bool steer = true;
        if (f.flags & kFishFar) {
            if (LengthSq(Sub(f.position, camera)) < 10000.0f) f.flags &= static_cast<std::uint16_t>(~kFishFar);
            else steer = j % 8 == 0 && (j / 8) % 8 == 0;
        }
        // Stored before Steer, which may set a new delay that must not be overwritten.
        f.timer = timer;
        if (!steer) continue;
        if (j % 8 == 0 && f.timer == 0) Steer(f, player, camera);
        // With no speed along z the old targets stay.
        if (std::fabs(f.velocity.z) > 0.0f && j % 4 == 0) {
            f.pitchTarget = static_cast<std::int16_t>(-std::atan2(f.velocity.y, std::fabs(f.velocity.z)) * kAngle);
            f.yawTarget = static_cast<std::int16_t>(std::atan2(f.velocity.x, f.velocity.z) * kAngle);
        }
        // Closes 12 percent of the gap a time, rounded toward zero, so a gap of 8 units or less
        // remains.
        f.pitch = static_cast<std::int16_t>(f.pitch + static_cast<int>(0.12f * Diff(f.pitchTarget, f.pitch)));
        f.yaw = static_cast<std::int16_t>(f.yaw + static_cast<int>(0.12f * Diff(f.yawTarget, f.yaw)));
        if (j % 4 == 0)
            f.facing = static_cast<std::int16_t>(
                f.facing + static_cast<int>(0.8f * Diff(FishFacingAngle(task, c, f.position), f.facing)));
    }
    e->counter = static_cast<std::uint16_t>(frame + 1);
}

void FishDisplay(Task* task) {
    FishSchool* s = SchoolOf(task);
    const EntityData* e = task->entity;
    if (!s || !FishOf(task) || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    for (int i = 0; i < s->active; ++i) {
        const FishRecord& f = FishOf(task)[i];
        const int kind = (f.flags & 3) >= 1 ? (f.flags & 3) - 1 : 0;
        auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(kModels[kind]));
        if (!model || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, f.position.x, f.position.y, f.position.z);
        // The turn is measured from a quarter turn, so a fish already side-on to the camera is
        // left alone. One heading straight at it, with facing equal to yaw, gets a fifth of 16384,
        // or 3276 units.
        const int diff = f.facing - f.yaw;
        const std::int16_t turn = static_cast<std::int16_t>(diff > 0 ? diff - 0x4000 : diff + 0x4000);
        const std::int32_t yaw = f.yaw + static_cast<std::int32_t>(0.2f * turn);
        if (yaw) qzMtxRotYOrTop(nullptr, yaw);
        if (f.pitch) qzMtxRotXOrTop(nullptr, f.pitch);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kTextures[kind]))) qzTexListSetCurrent(list);
        DrawModelScaled(model, 7.5f);
        qzMtxPop();
    }
    qzMtxPop();
}

void FishDestroy(Task* task) {
    // The school record in work4 is not freed here; only the fish array was allocated by this
    // code.
    if (FishRecord* fish = FishOf(task)) MemFreeTagged(fish, kSource, __LINE__);
    task->work2 = nullptr;
}
