// Small routines the pet world's objects and creatures share: collision-shape
// switches, angle blending, the hit query by shape attribute
// and the loader of a garden's placement files.
#include "src/petworld/kit/pet_object_helpers.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/pet_activities.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Works on tasks and object trees handed in by the caller and keeps no state of its own between
// calls. The collision routines reach the shapes through one null-tolerant lookup, so missing
// collision info means no shape is touched, while the yaw and step routines need tasks with entity
// data. Angles are whole numbers with 65536 to the turn. The two angle blends share one helper
// that takes the short way round; the tree blend mixes its angles as plain numbers. Placement
// files are loaded by a stem cut from the given name.
constexpr std::uint8_t kRefuseBits = 0x70;
constexpr std::uint16_t kCarryAgain = 0x240;
// 65536 divided by two pi, so a quarter turn is 0x4000 units.
constexpr float kAngleUnitsPerRadian = 10430.378f;
// The files of a garden hold a few hundred placements.
constexpr int kGardenSetEntries = 512;
constexpr std::size_t kStemBytes = 260;

CollisionInfo* ColliOf(Task* task) {
    return task && task->entity ? task->entity->colli : nullptr;
}

// Shape numbers past the object's count are ignored, so callers may name shape 2 on an object with
// fewer shapes. The bit means disabled, so switching on clears it.
void SwitchShape(CollisionInfo* c, int n, bool on) {
    if (!c || n >= c->shapeCount) return;
    if (on) c->shapes[n].flags &= ~kShapeDisabled;
    else c->shapes[n].flags |= kShapeDisabled;
}

std::int32_t Lerp(float fromUnits, float toUnits, float t) {
    const float a = fromUnits * 360.0f / 65536.0f;
    float d = toUnits * 360.0f / 65536.0f - a;
    // Bringing the difference within -180 to 180 is what makes the turn short. From 0xF000 (337.5
    // degrees) to 0x1000 (22.5) it is -315 and becomes 45; t 0.5 then gives 360 degrees, returned
    // as 65536, because the result is not wrapped.
    while (d > 180.0f)
        d -= 360.0f;
    while (d < -180.0f)
        d += 360.0f;
    return static_cast<std::int32_t>((a + d * t) * 65536.0f / 360.0f);
}

} // namespace

CollisionShape* AL_FlagSecondColliShape(Task* task) {
    CollisionInfo* c = ColliOf(task);
    if (!c || c->shapeCount < 2) return nullptr;
    c->shapes[1].contact |= kRefuseBits;
    return &c->shapes[1];
}

CollisionShape* AL_UnflagSecondColliShape(Task* task) {
    CollisionInfo* c = ColliOf(task);
    if (!c || c->shapeCount < 2) return nullptr;
    c->shapes[1].contact &= static_cast<std::uint8_t>(~kRefuseBits);
    return &c->shapes[1];
}

void AL_SetColliFlags(Task* task) {
    if (!task || !task->entity) return;
    // The carry flags change even when the entity has no collision info; only the shape switches
    // are skipped then.
    task->entity->flags |= kCarryAgain;
    SwitchShape(ColliOf(task), 0, true);
    SwitchShape(ColliOf(task), 2, true);
}

void AL_ResetColliFlags(Task* task) {
    if (!task || !task->entity) return;
    task->entity->flags &= static_cast<std::uint16_t>(~kCarryAgain);
    SwitchShape(ColliOf(task), 0, false);
    SwitchShape(ColliOf(task), 2, false);
}

void AL_LerpAngles(const std::int32_t from[3], const std::int32_t to[3], std::int32_t out[3], float t) {
    for (int i = 0; i < 3; ++i)
        out[i] = Lerp(static_cast<float>(from[i]), static_cast<float>(to[i]), t);
}

// The result can leave the 16-bit range of the inputs: from 0x1000 to 0xF000, t 1 gives -4096,
// which is the same direction as 0xF000.
void AL_LerpAnglesU16(const std::uint16_t from[3], const std::uint16_t to[3], std::int32_t out[3], float t) {
    for (int i = 0; i < 3; ++i)
        out[i] = Lerp(static_cast<float>(from[i]), static_cast<float>(to[i]), t);
}

// The vector (1, 0, 0) gives a yaw of about 0x4000, and (0, 1, 0) a pitch of about -0x4000, so
// looking up is negative.
void AL_VecToAngles(const qzVector* v, std::int32_t out[2]) {
    constexpr double kUnits = 65536.0 / 6.283185307179586;
    out[1] = static_cast<std::int32_t>(std::atan2(v->x, v->z) * kUnits);
    // Turned about Y by minus that angle the vector lies in the Y-Z plane.
    const float across = std::sqrt(v->x * v->x + v->z * v->z);
    out[0] = static_cast<std::int32_t>(-std::atan2(v->y, across) * kUnits);
}

std::int32_t AL_YawTo(const Task* a, const Task* b) {
    const qzVector& p = a->entity->pos;
    const qzVector& q = b->entity->pos;
    return static_cast<std::int32_t>(std::atan2(p.x - q.x, p.z - q.z) * kAngleUnitsPerRadian);
}

// Yaw 0 moves along +z and 0x4000 along +x, the same convention as AL_YawTo. The height stays as
// it is.
void AL_StepForward(Task* task, float d) {
    EntityData* e = task->entity;
    const float yaw = static_cast<float>(e->rot.y) / kAngleUnitsPerRadian;
    e->pos.x += std::sin(yaw) * d;
    e->pos.z += std::cos(yaw) * d;
}

Task* AL_FindHitTask(Task* task, int shape, int key) {
    CollisionQueryReset();
    if (!ColliOf(task)) return nullptr;
    const CollisionHitRecord* hit = CollisionHitByShapeAttribute(task, shape, key);
    return hit ? hit->other : nullptr;
}

bool AL_GardenSetStem(const char* name, char* stem, std::size_t size) {
    if (size == 0) return false;
    // Emptied before the checks below, so a refusal never leaves old text in the buffer.
    stem[0] = '\0';
    if (!name) return false;
    const char* dot = std::strchr(name, '.');
    const std::size_t length = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    // A cut name would load another garden's files: refuse it whole.
    if (length >= size) return false;
    std::memcpy(stem, name, length);
    stem[length] = '\0';
    return true;
}

void* AL_LoadGardenSetFile(const char* name) {
    char stem[kStemBytes];
    // A name that starts with '.' passes the stem routine with an empty stem, so that case is
    // refused here.
    if (!AL_GardenSetStem(name, stem, sizeof stem) || stem[0] == '\0') return nullptr;
    return SetFilesLoad(stem, kGardenSetEntries);
}

namespace {

// The first vertex chunk of a model when it holds positions with colours.
std::uint32_t* ColourVertices(const qzObject* node, int* count) {
    const auto* model = static_cast<const qzChunkModel*>(static_cast<void*>(node->model));
    if (!model || !model->vlist) return nullptr;
    std::uint32_t* chunk = model->vlist;
    if ((chunk[0] & 0xFF) != static_cast<std::uint32_t>(kQzVertexPosColour)) return nullptr;
    const int size = static_cast<int>(chunk[0] >> 16);
    *count = static_cast<int>(chunk[1] >> 16);
    // The chunk's size counts words after its head: one for the vertex count and four per vertex.
    // Ten vertices need a size of at least 41.
    if (1 + *count * 4 > size) return nullptr;
    return chunk + 2;
}

float Mix(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

void BlendVertices(const qzObject* a, const qzObject* b, qzObject* out, float t) {
    int na = 0, nb = 0, no = 0;
    const std::uint32_t* va = ColourVertices(a, &na);
    const std::uint32_t* vb = ColourVertices(b, &nb);
    std::uint32_t* vo = ColourVertices(out, &no);
    // The three pointers advance together, so unequal vertex counts would run past the shorter
    // list.
    if (!va || !vb || !vo || na != no || nb != no) return;
    for (int i = 0; i < no; ++i, va += 4, vb += 4, vo += 4) {
        for (int k = 0; k < 3; ++k) {
            float fa, fb;
            std::memcpy(&fa, va + k, 4);
            std::memcpy(&fb, vb + k, 4);
            const float f = Mix(fa, fb, t);
            std::memcpy(vo + k, &f, 4);
        }
        std::uint32_t colour = 0;
        // Each colour byte is mixed on its own so that nothing carries into its neighbour; the
        // clamp matters when t lies outside 0 to 1. Bytes 0 and 255 at t 0.5 give 127.
        for (int shift = 0; shift < 32; shift += 8) {
            const float c = Mix(static_cast<float>(va[3] >> shift & 0xFF), static_cast<float>(vb[3] >> shift & 0xFF), t);
            colour |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(c), 0, 255)) << shift;
        }
        vo[3] = colour;
    }
}

} // namespace

void AL_BlendObjectTree(const qzObject* a, const qzObject* b, qzObject* out, float t) {
    for (; a && b && out; a = a->sibling, b = b->sibling, out = out->sibling) {
        if (out->model && a->model && b->model) BlendVertices(a, b, out, t);
        for (int k = 0; k < 3; ++k) {
            out->pos[k] = Mix(a->pos[k], b->pos[k], t);
            // No short way here: 0xF000 and 0x1000 at t 0.5 give 0x8000, so the two trees' angles
            // should be close as numbers.
            out->ang[k] = static_cast<std::int32_t>(Mix(static_cast<float>(a->ang[k]), static_cast<float>(b->ang[k]), t));
        }
        if (out->child) AL_BlendObjectTree(a->child, b->child, out->child, t);
    }
}
