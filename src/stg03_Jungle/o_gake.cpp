// The falling cliff: a parent that waits for a player and counts the frames
// since, and six child pieces that each shake, sink and come to rest as
// moving land of their own.
#include "src/stg03_Jungle/o_gake.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdio>

// Drops a cliff in six pieces, each with its own delay, speed and depth from this table.
// ObjectGake makes the shared GakeWork and the child pieces; GakeExec waits for a player, then
// counts frames in the cliff's counter. Each GakePieceExec compares that counter with its start
// delay, shakes and sinks through Advance, moves its land and throws debris. A piece at rest sets
// its bit in the cliff's command byte, which ends the rumble once all bits are there. The land
// objects live inside GakeWork, so the pieces must be deleted before it is freed.
const GakePieceRow GakePieceRows[3][kGakePieces] = {
    {{0.0f, -1980.0f, -1.30f, 0},
     {0.0f, -1810.0f, -1.25f, 0},
     {0.0f, -1620.0f, -1.12f, 0},
     {0.0f, -1270.0f, -1.10f, 16},
     {0.0f, -400.0f, -1.20f, 48},
     {0.0f, -340.0f, -1.01f, 144}},
    {{0.0f, -1980.0f, -1.75f, 0},
     {0.0f, -1810.0f, -1.15f, 22},
     {0.0f, -1620.0f, -1.08f, 48},
     {0.0f, -1270.0f, -1.00f, 64},
     {0.0f, -400.0f, -1.10f, 128},
     {0.0f, -340.0f, -0.91f, 176}},
    {{0.0f, -400.0f, -0.45f, 0},
     {0.0f, -370.0f, -0.30f, 52},
     {0.0f, -330.0f, -0.27f, 64},
     {0.0f, -300.0f, -0.24f, 128},
     {0.0f, -260.0f, -0.28f, 352},
     {0.0f, -180.0f, -0.24f, 400}},
};

// The cliff's x rotation serves as a selector: any odd value picks the third set, whatever the
// mission. Otherwise mission 4 takes the second set and the rest take the first. The piece number
// is not checked and must be below kGakePieces.
const GakePieceRow& GakeRowFor(std::int32_t rotationX, int piece) {
    if (rotationX & 1) return GakePieceRows[2][piece];
    return GakePieceRows[MissionNumber == 4 ? 1 : 0][piece];
}

GakeWork* GakeWorkOf(const Task* cliff) { return static_cast<GakeWork*>(cliff->work2); }

namespace {

constexpr const char* kSource = "o_gake";
constexpr float kTriggerHeight = 520.0f;
constexpr float kDebrisHeight = 500.0f;
constexpr float kNearMargin = 32.0f;
constexpr std::uint16_t kNearFlag = 0x100;
constexpr std::uint32_t kNearBits = 0x2400;
constexpr int kShakeSound = 5;
constexpr int kFallSound = 8;

enum : std::uint8_t { kWaiting, kFalling };

bool TimeStopped() { return TimeStopMask != 0; }
using platform::crt::Rand01;
// A full turn is 65536 units, so 90 degrees gives 16384.
std::int32_t Degrees(float d) { return static_cast<std::int32_t>(d * 65536.0f / 360.0f); }

// Joins prefix, piece number and suffix into a data name: piece 2 with "object_" and "_land" asks
// for "object_stg03_gake2_land". Gives null when no lookup function is set. The caller picks the
// type, and nothing here checks it.
template <typename T> T* Symbol(int k, const char* prefix, const char* suffix = "") {
    char name[48];
    std::snprintf(name, sizeof name, "%sstg03_gake%d%s", prefix, k, suffix);
    return JunglePieceSymbol ? static_cast<T*>(JunglePieceSymbol(name)) : nullptr;
}

const qzBasicModel* BasicOf(const qzObject& o) { return static_cast<const qzBasicModel*>(o.model.get()); }

// The number of vertices a mesh-set model uses: one past its largest index.
int VertexCount(const qzBasicModel* m) {
    int count = 0;
    const qzMeshSet* sets = m->meshSets.get();
    for (int s = 0; sets && s < m->meshSetCount; ++s) {
        const std::int16_t* ix = sets[s].indices.get();
        if (!ix) continue;
        // The top two bits tell how the index list is laid out. Triangles and quads are plain runs
        // of 3 or 4 indices per mesh.
        const std::uint16_t type = sets[s].typeMaterial & 0xC000;
        const auto see = [&count](std::int16_t i) { count = i + 1 > count ? i + 1 : count; };
        if (type == kQzMeshTriangles || type == kQzMeshQuads) {
            const int n = sets[s].meshCount * (type == kQzMeshQuads ? 4 : 3);
            for (int i = 0; i < n; ++i) see(ix[i]);
        } else {
            for (int strip = 0; strip < sets[s].meshCount; ++strip) {
                // In the remaining layouts each strip starts with a length word. Its top bit is
                // not part of the length and is masked off; reading it as an index would spoil the
                // count.
                const int n = static_cast<std::uint16_t>(*ix++) & 0x7FFF;
                for (int i = 0; i < n; ++i) see(*ix++);
            }
        }
    }
    return count;
}

// Applies the land's turn about y and its position, but no other rotation and no scale. With a
// quarter turn, a local x of 10 ends up at z -10 from the land's position.
qzVector LandPoint(const qzObject& land, const qzVector& local) {
    const float c = qzCosAng(land.ang[1]), s = qzSinAng(land.ang[1]);
    return {land.pos[0] + local.x * c + local.z * s, land.pos[1] + local.y, land.pos[2] - local.x * s + local.z * c};
}

// Dust and rubble from the vertices high on the piece's face.
void Debris(const qzObject& land, const GakePiece& p, float change) {
    const qzBasicModel* m = BasicOf(land);
    if (!m || !m->vertices.get()) return;
    // Debris comes on the first shaking frame and again once the sinking has begun; the frames
    // between return without walking the vertices.
    const bool firstShake = p.timer == 1;
    const bool falling = p.timer > kGakeShakeFrames;
    if (!firstShake && !falling) return;
    const int n = VertexCount(m);
    for (int i = 0; i < n; ++i) {
        const qzVector& v = m->vertices.get()[i];
        if (v.y < kDebrisHeight) continue;
        qzVector at = LandPoint(land, v);
        at.y -= 10.0f;
        if (firstShake) {
            const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01(), r4 = Rand01();
            const qzVector vel{0.1f * r1, 0.1f * r2 + 0.02f + change, 0.1f * r3};
            // The dust's upward speed includes the piece's height change this frame, so it travels
            // along with the rock.
            EffSpawnDust(&at, &vel, 3.0f * r4 + 18.0f);
        } else if (Rand01() < 0.01f) {
            const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01(), r4 = Rand01();
            const qzVector vel{0.01f * r1, 0.01f * r2 + change, 0.01f * r3};
            EffSpawnDust(&at, &vel, 0.4f * r4 + 6.0f);
        } else if (Rand01() < 0.05f) {
            // Reached only when the 1 percent draw for dust has failed, so a vertex throws dirt in
            // about 4.95 percent of the frames.
            const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01();
            const qzVector vel{1.5f * (r1 - 0.5f), change, 1.5f * (r2 - 0.5f)};
            EffSpawnDirt(&at, &vel, 2.0f * r3 + 1.5f);
        }
    }
}

// One frame of a started piece's shaking or sinking.
void Advance(Task* piece, GakePiece& p, const GakePieceRow& row, std::uint8_t& resting, int k, const qzVector& at) {
    ++p.timer;
    if (p.timer <= kGakeShakeFrames) {
        const float u = static_cast<float>(p.timer) / static_cast<float>(kGakeShakeFrames);
        // The shake fades out over the first two thirds of the time, where 135 * u reaches 90
        // degrees and the cosine 0; without the cut it would grow again with the sign turned. The
        // wobble itself repeats every 9 frames.
        const float amplitude = 1.5f * u <= 1.0f ? qzCosAng(Degrees(135.0f * u)) : 0.0f;
        p.wobble = 4.0f * amplitude * qzSinAng(Degrees(40.0f * static_cast<float>(p.timer)));
        if (p.timer == 2) {
            const float raised[3] = {at.x, at.y + 500.0f, at.z};
            SePlayAt(kShakeSound, raised, piece, 0, 50);
        }
        return;
    }
    const float next = p.drop + p.speed;
    // Drops are negative, so a piece is still above its resting place while next is the greater
    // number. After it rests, this test keeps failing and the other branch repeats with the same
    // result.
    if (next > row.restingDrop) {
        p.drop = next;
        const float raised[3] = {at.x, at.y + 500.0f, at.z};
        SePlayTimedAt(kFallSound, piece, raised, 0, 0, 30);
    } else {
        p.drop = row.restingDrop;
        // The byte belongs to the cliff and is shared by the pieces, so each one adds its own bit
        // and leaves the others.
        resting |= static_cast<std::uint8_t>(1u << k);
    }
    // The top speed is negative and so is the gain. For -1.30 that is -0.0039 a frame, which
    // reaches the limit after about 334 frames.
    p.speed += 0.003f * row.maxSpeed;
    if (std::fabs(p.speed) > std::fabs(row.maxSpeed)) p.speed = row.maxSpeed;
    p.wobble = 0.18f * qzSinAng(Degrees(48.0f * static_cast<float>(p.timer - kGakeShakeFrames)));
}

void PieceDisplay(Task* task) {
    const Task* cliff = task->parent;
    const GakeWork* w = cliff ? GakeWorkOf(cliff) : nullptr;
    const int k = task->entity->index;
    if (!w || k >= kGakePieces || !w->display[k] || !qzMtxPush()) return;
    const GakePiece& p = w->piece[k];
    const EntityData* e = task->entity;
    if (w->texList[k]) qzTexListSetCurrent(w->texList[k]);
    // The same drop and wobble go into the land's height in GakePieceExec; both must change
    // together or the players would stand above or below the picture.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + p.drop + p.wobble, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    const qzObject* node = w->display[k];
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxRotZYX(nullptr, node->ang[2], node->ang[1], node->ang[0]);
    qzMtxScale(node->scl[0], node->scl[1], node->scl[2]);
    if (const auto* model = static_cast<const qzModel*>(node->model.get())) {
        // The extra control bits cover the root model alone: they are cleared again before the
        // child models are drawn.
        qzControlFlags |= kNearBits;
        ModelDrawSorted(model);
        qzControlFlags &= ~kNearBits;
    }
    for (const qzObject* c = node->child.get(); c; c = c->sibling.get()) {
        const auto* model = static_cast<const qzModel*>(c->model.get());
        if (!model || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, c->pos[0], c->pos[1], c->pos[2]);
        qzMtxRotZYX(nullptr, c->ang[2], c->ang[1], c->ang[0]);
        qzMtxScale(c->scl[0], c->scl[1], c->scl[2]);
        ModelDrawSorted(model);
        qzMtxPop();
    }
    qzMtxPop();
}

void PieceRelease(Task* task) {
    const Task* cliff = task->parent;
    GakeWork* w = cliff ? GakeWorkOf(cliff) : nullptr;
    const int k = task->entity->index;
    // Only land that was added is removed, and clearing the mark makes a second call do nothing.
    if (!w || k >= kGakePieces || !w->registered[k]) return;
    LandDynamicRemove(task, &w->land[k]);
    w->registered[k] = 0;
}

// Runs once as the piece's first exec and then hands over to GakePieceExec. It reads the index
// that ObjectGake writes after creating the child, so it has to run later than that.
void PieceSetup(Task* task) {
    Task* cliff = task->parent;
    GakeWork* w = GakeWorkOf(cliff);
    EntityData* e = task->entity;
    const int k = e->index;
    task->exec = GakePieceExec;
    task->display = PieceDisplay;
    task->destructor = PieceRelease;
    const EntityData* ce = cliff->entity;
    e->pos = ce->pos;
    e->rot = ce->rot;
    w->display[k] = Symbol<const qzObject>(k, "object_");
    w->texList[k] = Symbol<qzTexList>(k, "texlist_");
    const GakePieceRow& row = GakeRowFor(ce->rot.x, k);
    w->piece[k] = {row.initialDrop, 0.0f, 0.0f, 0};
    // A piece without a land node is still drawn and still sinks, but has nothing to stand on: its
    // registered mark stays 0 and GakePieceExec stops early for it.
    const auto* node = Symbol<const qzObject>(k, "object_", "_land");
    if (!node) return;
    qzObject& land = w->land[k];
    // The land is a copy with its links cut, so moving it leaves the loaded node alone and just
    // this one node is registered.
    land = *node;
    land.evalFlags &= ~0x3u;
    land.child = nullptr;
    land.sibling = nullptr;
    land.ang[1] = node->ang[1] + ce->rot.y;
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, ce->pos.x, ce->pos.y, ce->pos.z);
    // Moves then turns, which carries the node's own offset around with the cliff's rotation
    // before it becomes a world position.
    qzMtxRotY(&m, ce->rot.y);
    const qzVector local{node->pos[0], node->pos[1], node->pos[2]};
    qzVector at;
    qzPointTransform(&m, &local, &at, 0);
    land.pos[0] = at.x, land.pos[1] = at.y, land.pos[2] = at.z;
    const qzBasicModel* model = BasicOf(land);
    // The land system is given the address inside GakeWork, so that work must stay allocated until
    // PieceRelease has taken the land out.
    LandDynamicAdd(0x08000001u | JungleLandSizeClass(model ? model->radius : 0.0f), &land, task);
    w->registered[k] = 1;
}

void CliffRelease(Task* task) {
    // The pieces' land lives in this work: they go first.
    TaskDeleteChildren(task);
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

} // namespace

void ObjectGake(Task* task) {
    if (ClipObjectByDistance(task, kGakeClipRangeSq)) return;
    auto* w = static_cast<GakeWork*>(MemCallocTagged(1, sizeof(GakeWork), kSource, __LINE__));
    if (!w) {
        // Without memory the task deletes itself on its next turn; no piece has been made yet.
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = GakeExec;
    task->destructor = CliffRelease;
    EntityData* e = task->entity;
    for (int k = 0; k < kGakePieces; ++k)
        if (Task* piece = TaskCreateChild(kTaskEntity | kTaskWork3, PieceSetup, task))
            piece->entity->index = static_cast<std::uint8_t>(k);
    e->counter = 0;
    e->action = kWaiting;
    e->command = 0;
    if (task->setEntry) task->setEntry->user = 1;
}

void GakeExec(Task* task) {
    if (ClipObjectByDistance(task, kGakeClipRangeSq)) return;
    // ObjectGake sets the entry's user value to 1; once something puts it back to 0, the cliff and
    // its pieces go.
    if (task->setEntry && task->setEntry->user == 0) {
        task->exec = TaskDelete;
        return;
    }
    EntityData* e = task->entity;
    if (e->action == kWaiting) {
        // The trigger is a ball 520 above the cliff's origin, and the x scale serves as its
        // radius, not as a size for drawing.
        const qzVector top{e->pos.x, e->pos.y + kTriggerHeight, e->pos.z};
        if (PlayerWithinRadius(&top, std::fabs(e->scale.x))) e->action = kFalling;
        return;
    }
    if (TimeStopped()) return;
    ++e->counter;
    // The rumble is renewed on every 13th frame until all pieces rest.
    if (FrameCounter % 13 != 0 || e->command == kGakeAllResting) return;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
        // Besides being within 1000 on the ground plane, the player must be in a strip of world x.
        // The strip is fixed, so it does not move with a cliff placed elsewhere.
        if (dx * dx + dz * dz < 1000.0f * 1000.0f && p->pos.x > 9900.0f && p->pos.x < 10790.0f)
            VibrationStart(n, 1, 15, 1);
    }
}

void GakePieceExec(Task* task) {
    Task* cliff = task->parent;
    GakeWork* w = GakeWorkOf(cliff);
    EntityData* e = task->entity;
    const int k = e->index;
    GakePiece& p = w->piece[k];
    qzObject& land = w->land[k];
    const EntityData* ce = cliff->entity;
    const GakePieceRow& row = GakeRowFor(ce->rot.x, k);
    const qzVector at{land.pos[0], land.pos[1], land.pos[2]};
    // The counter must exceed the delay: with 0 a piece starts on the first counted frame, with 16
    // on the 17th.
    const bool running = !TimeStopped() && ce->counter > row.startDelay;
    if (running) Advance(task, p, row, cliff->entity->command, k, at);
    if (!w->registered[k]) return;
    const float y = ce->pos.y + p.drop + p.wobble;
    // Taken before the land's height is overwritten, since it is the difference between the two.
    // While time is stopped, drop and wobble hold still and the change falls to 0.
    const float change = y - land.pos[1];
    if (auto* w3 = static_cast<TaskWork3*>(task->work3)) w3->w[5].f = w3->w[12].f = change;
    land.pos[1] = y;
    if (running) Debris(land, p, change);
    const qzBasicModel* m = BasicOf(land);
    const float radius = m ? m->radius : 0.0f;
    // The model's centre is turned and moved with the land, after the new height is set. Without a
    // model, the position from before this frame's move is used with just the margin of 32.
    const qzVector centre = m ? LandPoint(land, {m->centre[0], m->centre[1], m->centre[2]}) : at;
    if (PlayerWithinRadius(&centre, radius + kNearMargin)) e->flags |= kNearFlag;
    else e->flags &= static_cast<std::uint16_t>(~kNearFlag);
}
