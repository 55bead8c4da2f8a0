// Ground doodles. The stroke count and the frame counter live in the entity
// data (strokes in the action byte, the picture in the index byte), the
// ground's tilt in the rotation's x and z.
#include "src/petworld/al_toy/alo_rakugaki.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/world/land.h"

#include <cstdint>

namespace {

using platform::crt::Rand01;

// Keeps drawings on the ground that grow more opaque with each stroke and counts how many exist.
// ALO_CreateDoodle fits one to the ground, AL_DoodleExec adds strokes while the crayon attribute
// touches it, and the display turns the stroke count into the alpha of a textured square.
// AL_DoodlePickKind is a separate step that chooses the picture number from a creature's record.
int g_count;

constexpr int kAlpha[4] = {0, 63, 175, 255};
constexpr float kNoGround = -1000000.0f;
// The record's learning entries: six of 6 bytes from byte 364, the first the progress.
constexpr int kLearning = 364;
constexpr int kLearningEntries = 6;
constexpr int kLearned = 50;

CollisionShape DoodleShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    s.damage = 0x0C;
    s.flags = kShapeTranslateOnly | 0x40000 | 0x200000 | 0x400000;
    s.centre = {0.0f, 1.0f, 0.0f};
    s.a = 2.0f;
    return s;
}

// From 6 on, the types run in threes: 6 and 9 give picture 7, 7 and 10 give 8, and 8 falls to the
// default 6, as does any type outside the list.
int TypeFallback(int type) {
    switch (type) {
    case 6:
    case 9:
    case 12:
    case 15:
    case 18:
    case 21:
        return 7;
    case 7:
    case 10:
    case 13:
    case 16:
    case 19:
    case 22:
        return 8;
    default:
        return 6;
    }
}

} // namespace

Task* ALO_CreateDoodle(const qzVector* point, int kind, int yaw) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_DoodleExec, "ALO_RakugakiExecutor");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // Counted only once the entity exists, and paired with the destructor set next; a creation
    // that failed above changes nothing.
    ++g_count;
    task->destructor = AL_DoodleDestructor;
    const CollisionShape shape = DoodleShape();
    CollisionInit(task, &shape, 1, 5);
    EntityData* e = task->entity;
    e->pos = *point;
    std::int32_t angles[3] = {0, 0, 0};
    // The search starts 10 above the point, so ground somewhat higher than the point is still
    // found. Without ground the doodle keeps the point's height and lies level.
    const float ground = GroundHeightAt(point->x, point->y + 10.0f, point->z, angles);
    if (ground > kNoGround) {
        e->pos.y = ground;
        e->rot.x = angles[0];
        e->rot.z = angles[2];
    }
    e->rot.y = yaw;
    // The mask works because the number of kinds is a power of two: kind 17 becomes 1.
    e->index = static_cast<std::uint8_t>(kind & (kDoodleKinds - 1));
    task->display = AL_DoodleDisplay;
    return task;
}

void AL_DoodleExec(Task* task) {
    EntityData* e = task->entity;
    const int before = e->counter++;
    // A stroke can be added only at counts 0, 580, 1160 and 1740, so a touch missing at that
    // moment costs a wait of 580 frames.
    if (before % kDoodleStrokeFrames == 0 && e->action < 3 && AL_FindHitTask(task, 0, kCrayonAttribute)) ++e->action;
    // After the third stroke or the time limit the doodle leaves collision but goes on being drawn
    // with the strokes it has.
    if (e->action < 3 && e->counter < kDoodleActiveFrames)
        CollisionListAdd(task);
    else
        CollisionFrameReset(task);
}

void AL_DoodleQuad(int strokes, qzScreenVertexTex out[4]) {
    // The alpha goes in the top byte: one stroke, 63, gives 0x3FFFFFFF.
    const std::uint32_t colour = static_cast<std::uint32_t>(AL_DoodleStrokeAlpha(strokes)) << 24 | 0xFFFFFFu;
    // The corners go in strip order, left pair then right pair, so the two triangles share the
    // diagonal.
    out[0] = {-2.0f, 0.1f, -2.0f, 0.0f, 0.0f, colour};
    out[1] = {-2.0f, 0.1f, 2.0f, 0.0f, 1.0f, colour};
    out[2] = {2.0f, 0.1f, -2.0f, 1.0f, 0.0f, colour};
    out[3] = {2.0f, 0.1f, 2.0f, 1.0f, 1.0f, colour};
}

// The picture on the ground: the square in the doodle's frame (the ground's
// tilt, then its yaw), in the current material's blend, its alpha the
// strokes'.
void AL_DoodleDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzTexList* list = AL_FindTexList("AL_OBJECT");
    if (!list) return;
    qzTexListSetCurrent(list);
    // Picture 0 uses texture 1 of the list.
    qzTextureSetCurrent(e->index + 1);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMatrix world;
    qzMtxGet(&world);
    // Loaded after all four transforms, since it takes a copy of the finished matrix.
    QXVWorldMatrixLoad(&world, 0);
    QXVSetCombineMode(1);
    qzMaterialApply();
    qzPolyStateTextured();
    qzScreenVertexTex quad[4];
    AL_DoodleQuad(e->action, quad);
    qzPolyStripDraw(quad, 4);
    qzMtxPop();
}

void AL_DoodleDestructor(Task*) {
    if (g_count > 0) --g_count;
}

int AL_DoodleCount() { return g_count; }
// Creation does not check the limit itself, so callers must ask here first.
bool AL_DoodleRoomForMore() { return g_count < kDoodleMax; }

int AL_DoodleStrokeAlpha(int strokes) { return kAlpha[strokes < 0 ? 0 : strokes > 3 ? 3 : strokes]; }

int AL_DoodlePickKind(VobiRecord* record) {
    int candidates[kLearningEntries];
    int count = 0;
    for (int j = 0; j < kLearningEntries; ++j) {
        // A reference, so the cap is written back to the record for every learned entry, picked or
        // not: 73 becomes 50. Entry 2 is at byte 364 + 12 = 376.
        std::uint8_t& progress = record->bytes[kLearning + 6 * j];
        if (progress < kLearned) continue;
        progress = kLearned;
        candidates[count++] = j;
    }
    // With nothing learned no random number is drawn. Otherwise a second draw picks evenly: 0.7
    // with three candidates gives 2.1, so index 2.
    if (count > 0 && Rand01() < 0.8f) return candidates[static_cast<int>(Rand01() * static_cast<float>(count))];
    return TypeFallback(record->bytes[vobi::kType]);
}
