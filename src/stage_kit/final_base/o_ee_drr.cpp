// The homing shots and the unmanned gun.
#include "src/stage_kit/final_base/o_ee_drr.h"

#include <algorithm>
#include <cmath>

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

// Runs homing shots and the gun that fires one kind of them. Both shot creators go through
// ShotCreate, so core and gun shots share one exec, display and release, told apart by the
// entity's command value and by the range stored in their work. A shot keeps its velocity in the
// entity's scale and its age in the counter, which drives the blinking and the end of its life.
// The gun uses the same counter as its current heading, and its scale holds placement parameters.
// Its exec hovers, looks for player 1, turns, then fires at random.
Task* EngineCoreTask = nullptr;

namespace {

constexpr const char* kFile = "o_ee_drr";
constexpr CollisionShape kShotShape = {0, kShapeSphere, 0x77, 0x35, 0x1, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr CollisionShape kGunShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};
constexpr TrailDesc kShotTrail = {10, 2.2f, 1.6f, 0x80E080FFu, 0x08FF9080u, 0, 0};
constexpr int kTrailPoints = 12;
// 65536 / 360: angles are integers with 65536 to a full turn, so 12 degrees come to 2184 units.
constexpr float kDegreeUnits = 182.04445f;

DrrTamaWork* WorkOf(Task* task) { return static_cast<DrrTamaWork*>(task->work4); }

Task* ShotCreate(const qzVector* muzzle, const qzVector* velocity, const qzVector* start, float range, bool core) {
    Task* t = TaskCreateWithWork(kTaskEntity, 3, DrrTamaExec, "DrrTamaExec");
    if (!t) return nullptr;
    // The work is zeroed, so the speed factor starts at 0. It is allocated before the destructor
    // is installed; on failure the bare task is deleted and the caller gets null.
    auto* w = static_cast<DrrTamaWork*>(MemCallocTagged(1, sizeof(DrrTamaWork), kFile, 1274));
    if (!w) {
        TaskDelete(t);
        return nullptr;
    }
    t->work4 = w;
    EntityData* e = t->entity;
    e->pos = *muzzle;
    // From here on scale is the velocity in units a frame. Command 1 marks a core shot, which the
    // exec ends once EngineCoreTask is null.
    e->scale = *velocity;
    e->command = core ? 1 : 0;
    t->destructor = DrrTamaRelease;
    t->display = DrrTamaDisplay;
    EnemyInit(t);
    CollisionInit(t, &kShotShape, 1, 2);
    if (e->colli) e->colli->radius = 5.0f;
    t->work3 = TrailCreate(kTrailPoints);
    w->start = *start;
    w->range = range;
    return t;
}

// The particle drifts on with the fraction k of the shot's velocity. Deletion goes through exec,
// so the task still exists when this returns and callers must return at once.
void Fizzle(Task* task, float k, bool burst) {
    EntityData* e = task->entity;
    const qzVector v = {e->scale.x * k, e->scale.y * k, e->scale.z * k};
    if (burst) EffSpawnBomb(&e->pos, &v, 3.0f);
    else EffSpawnSnow(&e->pos, &v, 3.0f);
    task->exec = TaskDelete;
}

float MujinHover(const Task* task) { return task->spare1.f; }

} // namespace

Task* DrrTamaCreate(const qzVector* muzzle, const qzVector* velocity) {
    // The muzzle doubles as the start point, so a core shot's range is measured from where it was
    // fired.
    return ShotCreate(muzzle, velocity, muzzle, kDrrTamaCoreRange, true);
}

Task* MujinTamaCreate(const qzVector* velocity, const qzVector* muzzle, const qzVector* start, float range) {
    return ShotCreate(muzzle, velocity, start, range, false);
}

int DrrTamaAgeAfterRange(int age, bool player1, float distanceToStart, float range) {
    // Without player 1 the age must still run on from 1020: setting it to
    // 1020 every frame would keep the shot alive for ever.
    if (!player1) return std::max(age, kDrrTamaStrayAge);
    // The age test lets a strayed shot go on ageing: 300 jumps to 1020, but 1021 stays 1021 even
    // though the distance is still too great.
    if (age < kDrrTamaStrayAge && distanceToStart > range) return kDrrTamaStrayAge;
    return age;
}

void DrrTamaExec(Task* task) {
    EntityData* e = task->entity;
    DrrTamaWork* w = WorkOf(task);
    if (!w) return;
    // Gains 0.02 a frame, so full strength comes after about 50 frames; the factor scales both the
    // spin and the steering.
    w->speed = std::min(1.0f, w->speed + 0.02f);
    e->rot.y += static_cast<std::int32_t>(w->speed * 12.0f * kDegreeUnits);
    // The result is used as a player number counted from 1, hence the slot n - 1; zero means
    // nobody to steer toward.
    if (const int n = PlayerWithinRadius(&e->pos, 500.0f); n > 0 && PlayerEntities[n - 1]) {
        const qzVector& p = PlayerEntities[n - 1]->pos;
        const qzVector d = {p.x - e->pos.x, p.y - e->pos.y + 5.0f, p.z - e->pos.z};
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Dividing by the length makes the pull 0.01 x speed a frame at whatever distance. Within
        // 15 of the aim point, 5 above the player's position, the shot flies straight on, which
        // also keeps a zero length out of the division.
        if (len > 15.0f) {
            const float k = 0.01f / len * w->speed;
            e->scale.x += d.x * k;
            e->scale.y += d.y * k;
            e->scale.z += d.z * k;
        }
    }
    // A slight fall, then a drag of 0.2 percent a frame. With the full pull of 0.01 in one
    // direction the velocity levels off near 0.01 / 0.002 = 5 units a frame.
    e->scale.y -= 0.0005f;
    e->scale.x *= 0.998f;
    e->scale.y *= 0.998f;
    e->scale.z *= 0.998f;
    e->pos.x += e->scale.x;
    e->pos.y += e->scale.y;
    e->pos.z += e->scale.z;
    const int age = e->counter;
    e->counter = static_cast<std::uint16_t>(age + 1);
    // Tests the age from before the increment, so 1200 still flies and 1201 fizzles.
    if (age > kDrrTamaMaxAge || (e->command == 1 && !EngineCoreTask)) {
        Fizzle(task, 0.3f, false);
        return;
    }
    SePlayTimedAt(0x16, e, &e->pos.x, 1, 0, 5);
    if (CollisionInfo* c = e->colli) {
        // A shot that bursts returns before CollisionListAdd, so it is not listed again in its
        // last frame.
        if ((c->flags & kColliTouched) || (e->flags & 0x4)) {
            Fizzle(task, 0.05f, true);
            return;
        }
        CollisionListAdd(task);
    }
    // The distance is player 1's from the start point, not the shot's own: a shot is aged when the
    // player leaves the covered area, even if the shot is still close to the gun.
    const EntityData* p1 = PlayerEntities[0];
    float distance = 0.0f;
    if (p1) {
        const qzVector d = {p1->pos.x - w->start.x, p1->pos.y - w->start.y, p1->pos.z - w->start.z};
        distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    e->counter = static_cast<std::uint16_t>(DrrTamaAgeAfterRange(e->counter, p1 != nullptr, distance, w->range));
}

void DrrTamaDisplay(Task* task) {
    const EntityData* e = task->entity;
    const DrrTamaWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (auto* trail = static_cast<Trail*>(task->work3)) TrailDrawRibbon(&e->pos, &kShotTrail, trail);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(Stage24ObjectTextures);
    const int age = e->counter;
    // Past age 1080 the ball is skipped two frames out of every four, a blink that announces the
    // end. The trail above is drawn regardless.
    if (!(age > 1080 && (age & 2))) {
        if (const qzObject* ball = CgTemplate(e->counter % 50 > 30 ? "draw_ee_drr_ball_a" : "draw_ee_drr_ball_b")) {
            if (const qzModel* m = CgModelOf(ball)) ModelDrawSorted(m);
            const float s = w->speed + 0.1f;
            // Scales just the siblings that follow, at most four, from about 0.1 up to 1.1; the
            // ball itself was already drawn at full size.
            qzMtxScale(s, s, s);
            int glows = 0;
            for (const qzObject* g = ball->sibling.get(); g && glows < 4; g = g->sibling.get(), ++glows)
                if (const qzModel* m = CgModelOf(g)) ModelDrawSorted(m);
        }
    }
    qzMtxPop();
}

void DrrTamaRelease(Task* task) {
    if (auto* trail = static_cast<Trail*>(task->work3)) TrailFree(trail);
    task->work3 = nullptr;
    EnemyDestructor(task);
    // The flight sound was started with the entity as its owner, so it is stopped by the same
    // pointer.
    if (task->entity) SeStopByOwner(task->entity);
    if (task->work4) MemFreeTagged(task->work4, kFile, 1320);
    task->work4 = nullptr;
}

// --- MUJINGUN ---

float MujinGunRate(float p1) { return p1 > 100.0f ? 100.0f : p1; }

int MujinGunRange(float p3) { return static_cast<int>(p3); }

// One parameter packs two values: 250.1 gives the range 250 and a centre about 100 away along
// local -x.
float MujinGunCentreOffset(float p3) { return 1000.0f * (p3 - static_cast<float>(static_cast<int>(p3))); }

void MujinGunExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
    EntityData* e = task->entity;
    // 528 units a frame make a full bob in about 124 frames, 3.5 up and down. The display and the
    // muzzle both read this value, so shots leave at the drawn height.
    task->spare1.f = 3.5f * qzSinAng(static_cast<std::int32_t>(FrameCounter * 528u));
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    const float r = static_cast<float>(MujinGunRange(e->scale.z));
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    // Uses the placed rotation, not the turning heading in counter, so the detection circle stays
    // put while the gun swings.
    qzMtxRotY(&m, e->rot.y);
    const qzVector centreLocal = {-MujinGunCentreOffset(e->scale.z), 0.0f, 0.0f};
    qzVector q;
    qzPointTransform(&m, &centreLocal, &q, 0);
    const float dx = p1->pos.x - q.x, dz = p1->pos.z - q.z;
    // Height is ignored here, and a player exactly on the edge counts as outside.
    if (!(dx * dx + dz * dz < r * r)) return;
    const auto a = static_cast<std::int32_t>(std::atan2(e->pos.x - p1->pos.x, e->pos.z - p1->pos.z) * -10430.378f);
    // The 16-bit cast wraps the difference to the shorter way round. The gun then turns 30 percent
    // of it, at most 128 units: 1000 gives 128, 300 gives 90, and 3 truncates to 0.
    const auto t = static_cast<std::int16_t>(-0x4000 - a - static_cast<std::int32_t>(e->counter));
    const int step = std::clamp(static_cast<int>(0.3f * static_cast<float>(t)), -128, 128);
    e->counter = static_cast<std::uint16_t>(e->counter + step);
    // The final base's gun holds its fire while time is stopped.
    if (task->spare2.i == kMujinFinalBase && TimeStopMask) return;
    const float roll = static_cast<float>(platform::crt::Rand()) / 32768.0f * 100.0f;
    // The chance is 0.3 x rate percent a frame, so the top rate of 100 fires in about 30 frames of
    // 100, whether or not the gun has finished turning.
    if (!(roll < 0.3f * e->scale.x)) return;
    qzMatrix g = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&g, e->pos.x, e->pos.y + MujinHover(task), e->pos.z);
    qzMtxRotY(&g, e->counter);
    const qzVector muzzleLocal = {-20.0f, 0.0f, 0.0f};
    const qzVector speedLocal = {-e->scale.y - 0.5f, 0.0f, 0.0f};
    qzVector muzzle, velocity;
    qzPointTransform(&g, &muzzleLocal, &muzzle, 0);
    qzPointTransform(&g, &speedLocal, &velocity, 1);
    // The shot gets the detection centre and range, not the muzzle, so it ages by the area that
    // triggered it.
    MujinTamaCreate(&velocity, &muzzle, &q, r);
}

void MujinGunDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool finalBase = task->spare2.i == kMujinFinalBase;
    const qzModel* model = CgModelOf(CgTemplate(finalBase ? "draw_cc_mujingun" : "draw_ee_mujingun"));
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(finalBase ? CcObjectTextures : Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + MujinHover(task), e->pos.z);
    if (e->counter) qzMtxRotYOrTop(nullptr, e->counter);
    ModelDrawSorted(model);
    qzMtxPop();
}

void ObjectMujinGun(Task* task) { MujinGunStart(task, kMujinEngineRoom); }

void MujinGunStart(Task* task, int style) {
    if (ClipObjectByPlacementRange(task)) return;
    task->spare2.i = style;
    task->display = MujinGunDisplay;
    task->exec = MujinGunExec;
    task->destructor = NullTaskFunc;
    EntityData* e = task->entity;
    e->scale.x = MujinGunRate(e->scale.x);
    // The heading starts from the placed rotation; rotation y itself is left alone because the
    // detection circle still needs it.
    e->counter = static_cast<std::uint16_t>(e->rot.y);
    CollisionInit(task, &kGunShape, 1, 4);
}
