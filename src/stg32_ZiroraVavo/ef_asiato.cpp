// The treasure hunters' glowing footprints: each time a foot is planted flat
// farther than the player's collision radius from its last print, a small
// quad is laid under it; the last 32 stay in a ring and are drawn with a
// travelling shimmer, older ones fading.
#include <cmath>
#include <cstdint>

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/stg32_ZiroraVavo/ef_asiato.h"

namespace {

constexpr const char* kFile = "EF_asiato";

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Distance(const qzVector& a, const qzVector& b) {
    const qzVector d = {a.x - b.x, a.y - b.y, a.z - b.z};
    return std::sqrt(Dot(d, d));
}

// The u of the four corners of each template; v and the corners are shared.
constexpr float kTemplateU[4][4] = {
    {0.982353f, 0.5f, 0.982353f, 0.5f},
    {0.5f, 0.982353f, 0.5f, 0.982353f},
    {0.482353f, 0.0f, 0.482353f, 0.0f},
    {0.0f, 0.482353f, 0.0f, 0.482353f},
};
// The corners are in strip order and make a print 3.8 units long and 1.65 wide. Templates 0 and 1
// read the upper half of the u range, 2 and 3 the lower half, and each pair swaps its u values to
// mirror left and right feet.
constexpr float kCornerX[4] = {-1.9f, -1.9f, 1.9f, 1.9f};
constexpr float kCornerZ[4] = {-0.825f, 0.825f, -0.825f, 0.825f};
constexpr float kCornerV[4] = {1.0f, 1.0f, 0.0117647f, 0.0117647f};

FootprintBuffer* BufferOf(Task* task) { return static_cast<FootprintBuffer*>(task->work2); }
// The entity's command byte holds the player number, stored when the task is made.
int PlayerOf(const Task* task) { return task->entity->command; }

// Builds the player's placement: rotation about z, x and y, then the position. The y angle is
// taken as a half turn minus the stored one, and zero angles are skipped. FootprintExec turns its
// up vector in the same order.
void PlayerMatrix(const EntityData* p, qzMatrix* m) {
    qzMtxRotZMake(m, 0);
    if (p->rot.z) qzMtxRotZ(m, p->rot.z);
    if (p->rot.x) qzMtxRotX(m, p->rot.x);
    const std::int32_t y = static_cast<std::int32_t>(0x8000 - p->rot.y);
    if (y) qzMtxRotY(m, y);
    qzMtxTranslate(m, p->pos.x, p->pos.y, p->pos.z);
}

} // namespace

int FootprintTemplate(int characterId, int foot) {
    if (characterId == 4 || characterId == 15) return foot == 0 ? 0 : 1;
    if (characterId == 5) return foot == 0 ? 2 : 3;
    return -1;
}

FootprintQuad* FootprintRingNext(FootprintBuffer* buffer) {
    // With count 3 and start 0 this is slot 3, and the count becomes 4. With count 32 and start 5
    // it is slot 5, the oldest print, and start moves on to 6. The slot counts as used at once,
    // before the caller fills it.
    FootprintQuad* q = &buffer->quads[(buffer->start + buffer->count) % kFootprintRing];
    if (buffer->count < kFootprintRing) ++buffer->count;
    else buffer->start = (buffer->start + 1) % kFootprintRing;
    return q;
}

bool FootprintAdd(int player, FootprintQuad* quad, int foot) {
    const PlayerWork* work = PlayerWorks[player];
    const EntityData* p = PlayerEntities[player];
    // A player without work data gets -1 too, so one test covers both cases.
    const int t = work ? FootprintTemplate(work->characterId, foot) : -1;
    if (t < 0 || !p) return false;
    qzMatrix m, inverse;
    PlayerMatrix(p, &m);
    // The foot point is brought into the player's own space, where the print can be laid out flat
    // whatever the slope or heading.
    qzMtxInvert(&inverse, &m);
    const qzVector world = PlayerFootPoint(player, foot);
    qzVector f;
    qzPointTransform(&inverse, &world, &f, 0);
    quad->foot = foot;
    for (int j = 0; j < 4; ++j) {
        // The foot's own height is dropped. The print lies 0.01 above the player's base plane,
        // which keeps it from coinciding with the ground there.
        const qzVector local = {kCornerX[j] + f.x, 0.01f, kCornerZ[j] + f.z};
        qzVector out;
        qzPointTransform(&m, &local, &out, 0);
        // White is a starting value; the display writes the real colour before drawing.
        quad->v[j] = {out.x, out.y, out.z, kTemplateU[t][j], kCornerV[j], 0xFFFFFFFFu};
    }
    return true;
}

Task* ObjectAsiatoExec(Task* parent, int player) {
    // The range is tested first because the number indexes the player tables.
    if (player < 0 || player >= 8 || !PlayerWorks[player]) return nullptr;
    Task* task = parent ? TaskCreateChild(kTaskEntity, FootprintExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 1, FootprintExec, "ObjectAsiatoExec");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // The zeroed memory is a valid empty ring: count 0 and start 0.
    task->work2 = MemCallocTagged(1, sizeof(FootprintBuffer), kFile, 93);
    if (!task->work2) {
        TaskDelete(task);
        return nullptr;
    }
    task->entity->command = static_cast<std::uint8_t>(player);
    // The entity's position and scale are used as storage here: the places of the last prints of
    // foot 0 and foot 1. Starting them at the present feet means no print is laid until a foot has
    // moved away.
    task->entity->pos = PlayerFootPoint(player, 0);
    task->entity->scale = PlayerFootPoint(player, 1);
    task->displaySorted = FootprintDisplay;
    task->destructor = FootprintDestroy;
    return task;
}

void FootprintDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 390);
    // Cleared after the free, so another call finds nothing to release.
    task->work2 = nullptr;
}

void FootprintExec(Task* task) {
    FootprintBuffer* buffer = BufferOf(task);
    const int n = PlayerOf(task);
    const EntityData* p = PlayerEntities[n];
    const PlayerWork* work = PlayerWorks[n];
    if (!buffer || !p || !work || !(p->flags & 3) || !(PlayerMotionStyle(&work->motion) & kMotionWalking)) return;
    qzMatrix r;
    qzMtxRotZMake(&r, p->rot.z);
    qzMtxRotX(&r, p->rot.x);
    qzMtxRotY(&r, static_cast<std::int32_t>(0x8000 - p->rot.y));
    const qzVector upLocal = {0.0f, 1.0f, 0.0f};
    qzVector up;
    // The player's up axis in world space, against which each foot's direction is measured.
    qzPointTransform(&r, &upLocal, &up, 1);
    const qzVector foot0 = PlayerFootPoint(n, 0), foot1 = PlayerFootPoint(n, 1);
    const float d0 = Distance(foot0, p->pos), d1 = Distance(foot1, p->pos);
    const float stride = work->physics.radius;
    EntityData* e = task->entity;
    // A foot prints when its direction is within about 26 degrees of up (cosine above 0.9), it is
    // farther than the radius from its last print, and it is the foot nearer the player's
    // position. The comparison is strict, so at most one foot prints in a call and equal distances
    // give none.
    if (Dot(PlayerFootDirection(n, 0), up) > 0.9f && Distance(foot0, e->pos) > stride && d1 > d0) {
        FootprintAdd(n, FootprintRingNext(buffer), 0);
        e->pos = foot0;
    }
    if (Dot(PlayerFootDirection(n, 1), up) > 0.9f && Distance(foot1, e->scale) > stride && d0 > d1) {
        FootprintAdd(n, FootprintRingNext(buffer), 1);
        e->scale = foot1;
    }
}

std::uint32_t FootprintColour(std::uint32_t frame, int n, int count) {
    // The phase moves 768 a frame and 128 a print, so print n at the next frame looks like print n
    // + 6 now: the shimmer runs towards the older prints, six at a time.
    const float s = qzSinAng(static_cast<std::int32_t>(frame * 768u + 128u * static_cast<std::uint32_t>(n + 1)));
    const std::uint32_t pulse = ColorLerp(0xA080E0FFu, 0xFFFFFF80u, (s + 1.0f) * 0.5f);
    // The fade depends on how many prints came later and not on time. In a full ring the newest
    // has 1/32 and the oldest 32/32; with four prints the oldest has just 4/32.
    const std::uint32_t fade = ColorLerp(0xFFFFE0FFu, 0x05FFFFFFu, static_cast<float>(count - n) / 32.0f);
    return ColorModulate(pulse, fade);
}

void FootprintDisplay(Task* task) {
    FootprintBuffer* buffer = BufferOf(task);
    if (!buffer || buffer->count == 0) return;
    const PlayerWork* work = PlayerWorks[PlayerOf(task)];
    // Physics kinds 15 and 16 use the list's second texture. Without work data the prints are
    // still drawn, with the first.
    const bool cross = work && (work->physicsKind == 15 || work->physicsKind == 16);
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg32_asiato")));
    qzTextureSetCurrent(cross ? 1 : 0);
    // Changes just the blend bits of the shared material. They are set to another fixed value
    // after the loop, so the earlier bits are not kept.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    qzMatrix world;
    // The corners are already in world space, so the current matrix is loaded with no placement of
    // its own.
    qzMtxGet(&world);
    QXVWorldMatrixLoad(&world, 0);
    QXVSetCombineMode(1);
    qzMaterialApply();
    qzPolyStateTextured();
    // Runs from the oldest print to the newest, wrapping at the end of the ring, so newer prints
    // are drawn over older ones.
    for (int n = 0; n < buffer->count; ++n) {
        FootprintQuad& q = buffer->quads[(buffer->start + n) % kFootprintRing];
        const std::uint32_t colour = FootprintColour(FrameCounter, n, buffer->count);
        for (qzScreenVertexTex& v : q.v) v.colour = colour;
        qzPolyStripDraw(q.v, 4);
    }
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
}
