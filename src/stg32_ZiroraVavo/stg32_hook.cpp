// Stage 32's per-frame hook: the upper and lower land switched by player 1's
// height, flames on a player who fell out, small meteors falling past the
// camera and fire balls thrown at the land around player 1.
#include <cmath>
#include <cstdint>

#include "engine/Base/Log.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stg32_ZiroraVavo/stg32.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

using platform::crt::Rand01;

bool OnePlayer() { return TwoPlayerMode == 0; }

// The stage land as installed (the stage's copy), logged once when there is
// none.
LandTable* StageLand() {
    // The hook may ask twice a frame, hence the flag. It is not reset, so a second load without
    // land logs nothing.
    LandTable* land = Stage32Land;
    static bool told = false;
    if (!land && !told) Magic::Base::Log(Magic::Base::kLogError, "stg32", "the stage has no stage land: skipped");
    told = told || !land;
    return land;
}

// Runs while the kill zone task has a child, on about half of the frames, and for player 1 alone.
// The flames take over the player's velocity, or stand still when there is no move work.
void MissFlames() {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1 || !KillZoneTask || !KillZoneTask->firstChild) return;
    if (!(Rand01() > 0.5f)) return;
    const qzVector v = PlayerMoveWorks[0] ? PlayerMoveWorks[0]->velocity : qzVector{0, 0, 0};
    EffSpawnBomb(&p1->pos, &v, 3.0f + 3.5f * Rand01());
}

// A land model's vertex count: the word after its normals' pointer.
int VertexCount(const qzBasicModel* model) {
    // Zero for a null model or one without vertices; Stage32LandFireBall must stop on it, since it
    // takes a remainder by this count.
    return model && model->vertices ? static_cast<int>(model->words[1]) : 0;
}

} // namespace

// The count rises in a fall's first exec, which also installs the destructor that lowers it. A
// task deleted before that exec therefore leaves the count balanced.
std::int32_t Stage32LiveMeteorFalls = 0;
std::int32_t Stage32LiveFireBalls = 0;

// With the player at height 250, an entry centred at 300 is solid and one at 150 is not. At height
// 100 and x = 150 it is the other way round. A player at exactly 200 counts as being on the lower
// level.
bool Stage32LevelSolid(const qzVector& player, float centreY) {
    if (player.y > kStage32LevelHeight) return centreY > kStage32LevelHeight;
    // The column is square, as both axes are tested apart. The test has to follow the height test,
    // or a player above the column would lose the upper land.
    if (std::fabs(player.x) < kStage32ColumnHalf && std::fabs(player.z) < kStage32ColumnHalf) return false;
    return centreY <= kStage32LevelHeight;
}

void Stage32LevelSwitch(LandTable* land, const qzVector& player) {
    if (!land || !land->entries) return;
    for (int i = 0; i < land->count; ++i) {
        LandEntry& entry = land->entries[i];
        // Either of the two bits is enough. Entries with neither keep the solid bit they were
        // installed with.
        if (!(entry.flags & kStage32SwitchedFlags)) continue;
        // Bit 0 alone is changed, since the other flags are still needed: Stage32LandFireBall
        // reads 0x20 from them, and reads bit 0 to pass over land that is switched off.
        if (Stage32LevelSolid(player, entry.centre[1])) entry.flags |= 1u;
        else entry.flags &= ~1u;
    }
}

Task* Stage32MeteorFall() {
    const CameraView* view = CameraViews[0];
    if (!view) return nullptr;
    // The random draw comes before the limit test, so a number is used up even while 4 falls live.
    // Stage32ProbeFireBall does it the other way round.
    if (!(Rand01() < 0.1f) || Stage32LiveMeteorFalls >= kStage32MeteorFallLimit) return nullptr;
    const qzVector point = {3000.0f + 500.0f * Rand01(), 2500.0f, 0.0f};
    // 182.04445 is 65536 / 360, angle units to a degree, so the turn covers up to two full
    // circles. It carries the point, 3000 to 3500 out and 2500 up, round the vertical axis to a
    // random side of the camera.
    const auto turn = static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f);
    qzMatrix m;
    qzMtxRotZMake(&m, 0);
    qzMtxRotY(&m, turn);
    qzVector turned;
    qzPointTransform(&m, &point, &turned, 1);
    Task* fall = TaskCreateWithWork(kTaskEntity, 2, ObjectMeteoFall_stg32, "ObjectMeteoFall_stg32");
    if (!fall) return nullptr;
    if (!fall->entity) {
        TaskDelete(fall);
        return nullptr;
    }
    EntityData* e = fall->entity;
    e->pos = {turned.x + view->position.x, turned.y + view->position.y, turned.z + view->position.z};
    const float vx = 40.0f * (2.0f * Rand01() - 1.0f);
    const float vz = 40.0f * (2.0f * Rand01() - 1.0f);
    // The scale triple holds the velocity and rot.z the life in frames; MeteoFallMove reads both
    // that way. Some 100 frames at 50 a frame bring the meteor from 2500 above the camera's
    // position to about as far below it.
    e->scale = {vx, -50.0f, vz};
    e->rot.z = 100;
    return fall;
}

qzVector Stage32ThrowStart(const qzVector& target) {
    qzVector s;
    const float d = std::sqrt(target.x * target.x + target.z * target.z);
    // The start lies 1300 from the world's vertical axis in the target's own direction. A target
    // at (300, 50, 400) is 500 out, which gives (780, 1050, 1040). Within 1 of the axis that
    // direction is lost and the division could be by zero, so a random point is taken.
    if (d > 1.0f) {
        s.x = target.x * 1300.0f / d;
        s.z = target.z * 1300.0f / d;
    } else {
        s.x = 1300.0f * (2.0f * Rand01() - 1.0f);
        s.z = 1300.0f * (2.0f * Rand01() - 1.0f);
    }
    s.y = target.y + 1000.0f;
    return s;
}

Task* Stage32ThrowFireBall(const qzVector& target, bool now) {
    const qzVector s = Stage32ThrowStart(target);
    const qzVector d = {target.x - s.x, target.y - s.y, target.z - s.z};
    const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // For the target (300, 50, 400) the flight is about 1280.6 long, so k is about 0.984 and the
    // end lies near (307.5, 65.6, 410).
    const float k = (l - 20.0f) / l; // the start lies 1000 above: l >= 1000
    Task* ball = TaskCreateWithWork(kTaskEntity, 2, ObjectFireBall, "ObjectFireBall");
    if (!ball) return nullptr;
    if (!ball->entity) {
        TaskDelete(ball);
        return nullptr;
    }
    ball->entity->pos = s;
    ball->entity->scale = {s.x + d.x * k, s.y + d.y * k, s.z + d.z * k};
    ball->entity->command = now ? 1 : 0;
    return ball;
}

Task* Stage32ProbeFireBall() {
    const EntityData* p1 = PlayerEntities[0];
    // The limit is tested here only; Stage32LandFireBall throws without looking at the count.
    if (!p1 || Stage32LiveFireBalls >= kStage32FireBallLimit || !(Rand01() < 0.1f)) return nullptr;
    LandSixAxisQuery q{};
    q.point.x = p1->pos.x + 500.0f * (Rand01() - 0.5f);
    q.point.y = p1->pos.y + 100.0f * (Rand01() - 0.5f) + 10.0f;
    q.point.z = p1->pos.z + 500.0f * (Rand01() - 0.5f);
    LandProbeSixWays(&q);
    // The remainder keeps the index within the six hits. A direction that found no land ends the
    // attempt; no other is tried.
    const int k = static_cast<int>(55.0f * Rand01()) % 6;
    const LandSurfaceHit& hit = q.hits[k];
    if (!hit.found) return nullptr;
    // One coordinate of the probed point is replaced by the hit's: x for directions 0 and 1, y for
    // 2 and 3, z for 4 and 5. With k = 3 and a coordinate of 12, the target is the point with y =
    // 12.
    qzVector t = q.point;
    (k < 2 ? t.x : k < 4 ? t.y : t.z) = hit.coordinate;
    return Stage32ThrowFireBall(t, !(hit.flags & 0x20u));
}

Task* Stage32LandFireBall(const LandTable* land) {
    // About one frame in 333 gets past this test.
    if (!(Rand01() < 0.003f) || !land || !land->entries) return nullptr;
    // The first drawnCount entries are passed over and the frame counter picks among the rest.
    // With 40 entries, 30 of them drawn, frame 127 gives 30 + 127 % 10 = 37.
    const int drawn = land->drawnCount > 0 ? land->drawnCount : 0;
    const int n = land->count - drawn;
    if (n <= 0) return nullptr;
    const LandEntry& entry = land->entries[drawn + static_cast<int>(FrameCounter % static_cast<std::uint32_t>(n))];
    const qzObject* o = entry.object.get();
    if (!(entry.flags & 1u) || !o) return nullptr;
    const auto* model = static_cast<const qzBasicModel*>(o->model.get());
    const int count = VertexCount(model);
    if (count <= 0) return nullptr;
    // The remainder also covers a draw that rounds up to the end of the range, so the index stays
    // below the count.
    const int v = static_cast<int>(3.0f * static_cast<float>(count) * Rand01()) % count;
    const qzVector local = model->vertices.get()[v];
    qzMatrix m;
    // Rebuilds the node's placement, position and then the Z, Y and X turns, to carry the model's
    // vertex into the world.
    qzMtxTranslationMake(&m, o->pos[0], o->pos[1], o->pos[2]);
    if (o->ang[2]) qzMtxRotZ(&m, o->ang[2]);
    if (o->ang[1]) qzMtxRotY(&m, o->ang[1]);
    if (o->ang[0]) qzMtxRotX(&m, o->ang[0]);
    qzVector t;
    qzPointTransform(&m, &local, &t, 0);
    return Stage32ThrowFireBall(t, !(entry.flags & 0x20u));
}

void Stage32Hook(Task*) {
    const bool one = OnePlayer();
    // The switch runs before the land fire ball picks its entry, so the solid bits match player
    // 1's height in this frame. With two players nothing is switched, and the land keeps its
    // installed flags.
    if (one && PlayerEntities[0]) Stage32LevelSwitch(StageLand(), PlayerEntities[0]->pos);
    MissFlames();
    Stage32MeteorFall();
    if (!one || !PlayerEntities[0]) return;
    Stage32ProbeFireBall();
    Stage32LandFireBall(StageLand());
}

// --- The meteor falls ---

std::uint32_t Stage32MeteoFallColour(int age, int life) {
    // A life of zero or less counts as fully burnt, which also avoids the division. With a life of
    // 100 the colour holds until age 50; age 75 gives f = 0.75 and t = 0.5, halfway to the second
    // colour.
    const float f = life > 0 ? static_cast<float>(age) / static_cast<float>(life) : 1.0f;
    const float t = f > 0.5f ? 2.0f * (f - 0.5f) : 0.0f;
    return ColorLerp(0xFFFF7000u, 0xFFFF2030u, t);
}

// The first exec only counts the fall and installs its functions; movement starts with the next
// exec.
void ObjectMeteoFall_stg32(Task* task) {
    ++Stage32LiveMeteorFalls;
    task->exec = MeteoFallMove;
    task->display = MeteoFallDisplay;
    task->destructor = MeteoFallDestroy;
}

void MeteoFallDestroy(Task*) { --Stage32LiveMeteorFalls; }

void MeteoFallMove(Task* task) {
    EntityData* e = task->entity;
    e->pos = {e->pos.x + e->scale.x, e->pos.y + e->scale.y, e->pos.z + e->scale.z};
    if (Rand01() < 0.8f) {
        // The flame is set half a step ahead of the new position. Its size is drawn anew each
        // time, and the spawn may return null, hence the test before colouring.
        const qzVector at = {e->pos.x + e->scale.x / 2.0f, e->pos.y + e->scale.y / 2.0f, e->pos.z + e->scale.z / 2.0f};
        const qzVector still = {0.0f, 0.0f, 0.0f};
        if (ParticleRecord* p = EffSpawnBombLarge(&at, &still, 38.0f + 70.0f * Rand01(), 0.0f))
            p->colour = Stage32MeteoFallColour(e->counter, e->rot.z);
    }
    e->rot.x += 65;
    e->rot.y += 81;
    // The value from before the increment is compared, so with a life of 100 and a counter
    // starting at 0 the fall ends on its 102nd move.
    const int before = e->counter;
    ++e->counter;
    if (before > e->rot.z) {
        if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~0x8001u);
        // Deletion is left to the next exec, so the entity still exists for what remains of this
        // frame.
        task->exec = TaskDelete;
    }
}

void MeteoFallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* node = static_cast<const qzObject*>(DataLibGetSymbol("stg32_meteofall"));
    if (!node || !node->model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg32_meteofall")));
    qzChunkModelDrawCached(node->model.get());
    qzMtxPop();
}
