// A broken platform's pieces: one per node of the broken-platform object,
// flung from where the platform stood, tumbling, falling, greying and fading
// out over 90 frames, shedding dust; the task ends with its last piece.
#include "src/stage_kit/golem/o_golem_ashiba.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/stage_kit/golem/golem_arena.h"

namespace {

constexpr int kLife = 90;

float R() { return platform::crt::Rand01(); }

// Gives a spin of 921 to 1126 angle units a frame, about a sixty-fourth of a turn, since 65536
// units make the turn. A second draw picks the sign, so one call takes two random numbers.
std::int32_t SpinSpeed() {
    const auto s = static_cast<std::int32_t>((0.9f + 0.2f * R()) * 1024.0f);
    return R() < 0.5f ? -s : s;
}

AshibaPiece* Pieces(const Task* t) { return static_cast<AshibaPiece*>(t->work4); }

// The cast cuts toward zero, so a spin loses at least one unit a frame and does come to rest: 1024
// becomes 972, and 1 becomes 0.
std::int32_t Damp(std::int32_t speed) { return static_cast<std::int32_t>(0.95f * static_cast<float>(speed)); }

} // namespace

// Takes the platform's position and yaw as they are at the call and keeps no link to the platform
// afterwards. Returns null when no task or entity could be had. The count of live pieces goes into
// spare2, and that count later ends the task.
Task* AshibaBrokenPartsCreate(Task* platform) {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, AshibaBrokenPartsExec, "AshibaBrokenPartsExec");
    if (!t) return nullptr;
    if (!t->entity) {
        TaskDelete(t);
        return nullptr;
    }
    const auto* work = static_cast<const GolemPlatformWork*>(platform->work2);
    const GolemPlatformSet* set = work && work->set ? work->set : &GolemArenaPlatformSet;
    // The destructor needs the set again for the allocation's tag, and the platform may be gone by
    // then.
    t->spare1.p = const_cast<GolemPlatformSet*>(set);
    auto* pieces =
        static_cast<AshibaPiece*>(MemCallocTagged(kAshibaPieceCount, sizeof(AshibaPiece), set->source, 1333));
    if (!pieces) {
        // Without pieces the caller still gets a task, one that deletes itself when it next runs.
        // The display and destructor are not yet set, so neither meets the null work.
        t->exec = TaskDelete;
        return t;
    }
    t->work4 = pieces;
    t->display = AshibaBrokenPartsDisplay;
    t->destructor = AshibaBrokenPartsDestroy;
    t->spare2.i = 0;
    const EntityData* p = platform->entity;
    const std::int32_t a = p->rot.y;
    const float c = qzCosAng(a), s = qzSinAng(a);
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(set->brokenTexList));
    const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(set->brokenObject));
    for (int i = 0; i < kAshibaPieceCount; ++i) {
        AshibaPiece& q = pieces[i];
        // The sibling chain may be shorter than the 25 records: the rest are marked dead here and
        // left out of the count. Nodes beyond the 25th are not used.
        if (!node) {
            q.alive = 0;
            continue;
        }
        const float nx = node->pos[0], ny = node->pos[1], nz = node->pos[2];
        // Turns the node's offset about Y by the platform's yaw: at a quarter turn c is 0 and s is
        // 1, so an offset of (10, 0, 0) lands at (0, 0, -10). The same yaw is added to the node's
        // own angle below.
        q.position = {p->pos.x + nx * c + nz * s, p->pos.y + ny, p->pos.z + nz * c - nx * s};
        q.angles = {node->ang[0], node->ang[1] + a, node->ang[2]};
        q.model = static_cast<qzChunkModel*>(node->model.get());
        q.texList = list;
        q.alive = 1;
        q.velocity = {0.0f, 0.0f, 0.0f};
        q.angleSpeeds.x = SpinSpeed();
        q.angleSpeeds.y = SpinSpeed();
        q.angleSpeeds.z = SpinSpeed();
        q.frame = 0;
        q.life = kLife;
        q.fadeStart = 0;
        q.dust = 1;
        // The draws are made whether or not the dust comes, so the sequence
        // of random numbers does not depend on the chance.
        const bool dust = R() < 0.1f;
        const float r1 = 0.9f + 0.2f * R();
        const float r2 = 0.9f + 0.2f * R();
        const float r3 = 0.9f + 0.2f * R();
        const float distance = 20.0f * (0.9f + 0.2f * R());
        const float scale = 10.0f * (0.8f + 0.4f * R());
        if (dust) {
            const qzVector v = {r1, r2, r3};
            GolemDust(&q.position, &v, distance, scale);
        }
        ++t->spare2.i;
        node = node->sibling.get();
    }
    return t;
}

void AshibaBrokenPartsExec(Task* task) {
    AshibaPiece* pieces = Pieces(task);
    if (!pieces) return;
    for (int i = 0; i < kAshibaPieceCount; ++i) {
        AshibaPiece& q = pieces[i];
        if (!q.alive) continue;
        q.angles.x += q.angleSpeeds.x;
        q.angles.y += q.angleSpeeds.y;
        q.angles.z += q.angleSpeeds.z;
        // The position takes the velocity from before this frame's pull. From rest at height 200 a
        // piece gets below zero after about 74 frames, so the height test can end it ahead of its
        // 90 frame life.
        q.position.x += q.velocity.x;
        q.position.y += q.velocity.y;
        q.position.z += q.velocity.z;
        q.velocity.x *= 0.997f;
        q.velocity.z *= 0.997f;
        q.velocity.y = (q.velocity.y - 0.08f) * 0.997f;
        q.angleSpeeds = {Damp(q.angleSpeeds.x), Damp(q.angleSpeeds.y), Damp(q.angleSpeeds.z)};
        if (q.dust && R() < 0.1f) GolemDust(&q.position, &q.velocity, 0.0f, 9.0f + 0.2f * R());
        ++q.frame;
        if (q.frame >= q.life || q.position.y < 0.0f) {
            q.alive = 0;
            // A piece is taken off the count once, because a dead one is skipped at the top of the
            // loop.
            --task->spare2.i;
        }
    }
    if (task->spare2.i <= 0) task->exec = TaskDelete;
}

void AshibaBrokenPartsDisplay(Task* task) {
    const AshibaPiece* pieces = Pieces(task);
    if (!pieces) return;
    if (pieces[0].texList) qzTexListSetCurrent(pieces[0].texList);
    for (int i = 0; i < kAshibaPieceCount; ++i) {
        const AshibaPiece& q = pieces[i];
        if (!q.alive || !q.model || q.life <= 0) continue;
        const float t = static_cast<float>(q.frame) / static_cast<float>(q.life);
        const float fade = static_cast<float>(q.fadeStart);
        const auto grey = static_cast<std::uint32_t>(static_cast<int>(255.0f * (1.0f - t)));
        // fadeStart is compared with t, the fraction of the life gone by, and not with a frame
        // number. At its value of 0 alpha falls together with the grey: at frame 45 of 90 both are
        // 127, giving 0x7F7F7F7F.
        const auto alpha = static_cast<std::uint32_t>(
            t < fade ? 255 : static_cast<int>(255.0f * (1.0f - t) / (1.0f - fade)));
        const std::uint32_t colour = alpha << 24 | grey << 16 | grey << 8 | grey;
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, q.position.x, q.position.y, q.position.z);
        if (q.angles.z) qzMtxRotZOrTop(nullptr, q.angles.z);
        if (q.angles.y) qzMtxRotYOrTop(nullptr, q.angles.y);
        if (q.angles.x) qzMtxRotXOrTop(nullptr, q.angles.x);
        const std::uint32_t flags = qzControlFlags;
        const std::uint32_t saved[2] = {RenderStateWords[1], RenderStateWords[2]};
        qzControlFlags |= 0x800u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0x800u;
        DrawChunkModelLeadTinted(colour, q.model);
        RenderStateWords[1] = saved[0];
        RenderStateWords[2] = saved[1];
        qzControlFlags = flags;
        qzMtxPop();
    }
}

// Frees under the same tag the pieces were allocated with. Clearing work4 makes a second call do
// nothing.
void AshibaBrokenPartsDestroy(Task* task) {
    if (!task->work4) return;
    const auto* set = static_cast<const GolemPlatformSet*>(task->spare1.p);
    MemFreeTagged(task->work4, set ? set->source : GolemArenaPlatformSet.source, 1401);
    task->work4 = nullptr;
}
