// Stage light files and object lights. The files land in the fixed light
// tables, so every load forgets the tables' conversion marks before swapping:
// a stage loaded twice is converted twice, never left half swapped.
#include "src/effect/ef_objlight.h"

#include "engine/Base/Log.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/file_ctl.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSource = "OBJECT/ef_objlight";
constexpr std::size_t kBasicBytes = sizeof StageLightBasic;
constexpr std::size_t kExtendedBytes = sizeof StageLightExtended;
// The two file layouts are fixed by these sizes: 12 records of 32 bytes are 384, 12 of 48 are 576.
// A field added to either slot type has to stop the build here, because the files are copied over
// the tables byte for byte.
static_assert(kBasicBytes == 384 && kExtendedBytes == 576);

using platform::crt::Rand01;

// Reads `name` and copies at most `capacity` bytes of it to `table`, each
// whole word converted from high byte first. The bytes the file gave (at most
// `capacity`, a broken last word counted though not copied), or 0.
std::size_t LoadTable(const char* name, std::uint8_t* table, std::size_t capacity) {
    unsigned char* scratch = FileScratchArea();
    int size = 0;
    // A missing scratch area, a failed read and an empty file all leave here, before the table or
    // its marks are touched.
    if (!scratch || FileReadToBuffer(name, scratch, kFileScratchSize, &size) != 0 || size <= 0) return 0;
    std::size_t bytes = static_cast<std::size_t>(size);
    if (bytes > capacity) {
        Magic::Base::Log(Magic::Base::kLogWarning1, "ef_objlight", "%s: %zu bytes, only the first %zu are lights",
                         name, bytes, capacity);
        bytes = capacity;
    }
    // A damaged file's broken last word is left out: the table holds only
    // whole converted words from the file and keeps what it held elsewhere.
    const std::size_t whole = bytes - bytes % 4;
    std::memcpy(table, scratch, whole);
    // The marks have to go after the copy and before the loop. With an old mark still standing,
    // SwapOnce32 would take the fresh word for one already converted and leave it in file order.
    QXVSwapMarksForget(table, capacity);
    for (std::size_t at = 0; at < whole; at += 4) SwapOnce32(table + at);
    return bytes;
}

// Strength of a colour as the sum of its absolute components, so a negative component adds weight
// instead of cancelling a positive one.
float Sum3(const float c[3]) { return std::fabs(c[0]) + std::fabs(c[1]) + std::fabs(c[2]); }
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

void Normalise(float v[3]) {
    qzVector t = {v[0], v[1], v[2]};
    qzVecNormalize(&t);
    v[0] = t.x, v[1] = t.y, v[2] = t.z;
}

// M + base, scaled down when its largest component exceeds 1.
void AddCapped(float out[3], const float m[3], const float base[3]) {
    for (int c = 0; c < 3; ++c) out[c] = m[c] + base[c];
    // Dividing all three by the largest keeps their ratio, and so the hue: (1.5, 0.75, 0.3)
    // becomes (1, 0.5, 0.2).
    const float top = std::max(out[0], std::max(out[1], out[2]));
    if (top > 1.0f)
        for (int c = 0; c < 3; ++c) out[c] /= top;
}

// The shared part of both merges: the weighted direction and the two weights.
struct MergeSums {
    // Running sum of the object lights' colours; the extended merge adds each colour already
    // multiplied by its diffuse.
    float m[3] = {0, 0, 0};
    // Sum of the weights given to the lights, the divisor that Share uses to turn the sums below
    // into averages.
    float w = 0.0f;
    float direction[3] = {0, 0, 0};
    // Filled by the basic merge only; the extended one has its diffuse folded into m.
    float diffuse = 0.0f;
    float ambient = 0.0f;
};

// Mixes the summed light direction with the stage light's in proportion to their strengths, and
// hands the two shares back so that the callers can mix diffuse and ambient the same way. With
// strengths 1 and 3, *t is 0.25 and *s is 0.75.
void Blend(const MergeSums& sums, const float baseDir[3], float baseWeight, float out[3], float* t, float* s) {
    float d[3] = {sums.direction[0], sums.direction[1], sums.direction[2]};
    Normalise(d);
    const float e = Sum3(sums.m);
    // Two black sets weigh nothing either way: keep the stage light.
    const float total = e + baseWeight;
    *t = total > 0.0f ? e / total : 0.0f;
    *s = total > 0.0f ? baseWeight / total : 1.0f;
    for (int c = 0; c < 3; ++c) out[c] = *s * baseDir[c] + *t * d[c];
    Normalise(out);
}

// Weighted average; an empty list has w 0 and gives 0 instead of dividing by it.
float Share(float sum, float w) { return w > 0.0f ? sum / w : 0.0f; }

void DestroyTask(Task* task) {
    // Clears the global only while it still names this task, so the end of an older task cannot
    // drop a newer one.
    if (ObjLightTask == task) ObjLightTask = nullptr;
}

} // namespace

Task* ObjLightTask = nullptr;

// The table is raw bytes, so the record is copied out rather than read through a cast pointer. n
// is not checked here.
LightSlot StageLightBasicGet(int n) {
    LightSlot s;
    std::memcpy(&s, StageLightBasic[n], sizeof s);
    return s;
}
LightSlotEx StageLightExtendedGet(int n) {
    LightSlotEx s;
    std::memcpy(&s, StageLightExtended[n], sizeof s);
    return s;
}

// Loads the basic table, derives a plain extended table from it, then lets the extended file
// overwrite that. If the second file is missing or short, the derived records remain in use where
// it gave nothing.
int ObjLightLoadFile(const char* name) {
    std::memset(StageLightBasic[0], 0, sizeof StageLightBasic[0]);
    LoadTable(name, &StageLightBasic[0][0], kBasicBytes);

    std::memset(StageLightExtended[0], 0, sizeof StageLightExtended[0]);
    // Only direction, diffuse and ambient are derived; the remaining fields keep what the record
    // held, which for record 0 is the zero just written. A colour of 0.8 with diffuse 0.5 gives an
    // extended diffuse of 0.4.
    for (int n = 0; n < kStageLightSlots; ++n) {
        const LightSlot b = StageLightBasicGet(n);
        LightSlotEx e = StageLightExtendedGet(n);
        for (int c = 0; c < 3; ++c) {
            e.direction[c] = b.direction[c];
            e.diffuse[c] = b.colour[c] * b.diffuse;
            e.ambient[c] = b.ambient;
        }
        std::memcpy(StageLightExtended[n], &e, sizeof e);
    }

    std::string extended(name ? name : "");
    // The cut is at the first dot: "stage.bin" becomes "stage_gc.bin". A dot earlier in the path
    // would cut the name there.
    const std::size_t dot = extended.find('.');
    if (dot != std::string::npos) extended.resize(dot);
    extended += "_gc.bin";
    return LoadTable(extended.c_str(), &StageLightExtended[0][0], kExtendedBytes) > 0 ? 1 : 0;
}

void EfObjLightStart() {
    if (ObjLightTask) {
        Task* old = ObjLightTask;
        // The global and the destructor are cleared before the deletion, which may come later, so
        // the old task's end does not run DestroyTask.
        ObjLightTask = nullptr;
        old->destructor = nullptr;
        // Inside a running task function the old task is only marked for deletion; outside one it
        // is deleted at once.
        if (TaskCurrentFunc) TaskSetDeleted(old);
        else TaskDelete(old);
    }
    Task* task = TaskCreate(1, EfObjLightExec, "EfObjLightExec");
    if (!task) return;
    // Zeroed memory means both lists start with a count of 0.
    task->work2 = MemCallocTagged(1, sizeof(ObjLightWork), kSource, __LINE__);
    if (!task->work2) {
        TaskSetDeleted(task);
        return;
    }
    task->destructor = DestroyTask;
    ObjLightTask = task;
}

LightSlot* ObjLightAddPoint(int player, const qzVector* position, const LightSlot* light, float range) {
    if (!ObjLightTask || !ObjLightTask->work2 || player < 0 || player > 1) return nullptr;
    ObjLightList& list = static_cast<ObjLightWork*>(ObjLightTask->work2)->lists[player];
    if (list.count >= kObjLightsMax || !PlayerTasks[player] || !PlayerEntities[player]) return nullptr;
    const qzVector& at = PlayerEntities[player]->pos;
    const float d[3] = {at.x - position->x, at.y - position->y, at.z - position->z};
    const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Passing this test means range is above dist and so above 0, which makes the division by
    // range below valid. A NaN distance is refused too.
    if (!(range > dist)) return nullptr;
    // The pointer returned is into this list, so the caller can still change the light, but the
    // slot is reused once EfObjLightExec has emptied the list.
    LightSlot& out = list.lights[list.count++];
    out = *light;
    // Linear fade: with range 10 and distance 4 the colour is scaled by 0.6.
    const float fade = (range - dist) / range;
    // A light standing exactly at the player has no direction toward him:
    // its direction stays 0 rather than a division by zero.
    for (int c = 0; c < 3; ++c) {
        out.direction[c] = dist > 0.0f ? d[c] / dist : 0.0f;
        out.colour[c] *= fade;
    }
    return &out;
}

void ObjLightFlicker(LightSlot* light) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    // Up to 30 degrees either way for a draw from 0 to 1; 182.04445 is 65536 / 360, the angle
    // units in a degree.
    qzMtxRotY(&m, static_cast<std::int32_t>((Rand01() * 60.0f - 30.0f) * 182.04445f));
    qzMtxRotX(&m, static_cast<std::int32_t>((Rand01() * 60.0f - 30.0f) * 182.04445f));
    const qzVector d = {light->direction[0], light->direction[1], light->direction[2]};
    qzVector turned;
    qzVecTransform(&m, &d, &turned);
    light->direction[0] = turned.x, light->direction[1] = turned.y, light->direction[2] = turned.z;
    // Brightness factor between 0.5 and 1, the same for all three components so that the hue
    // holds.
    const float k = (Rand01() + 1.0f) / 2.0f;
    for (float& c : light->colour) c *= k;
}

void ObjLightMergeBasic(const ObjLightList* list, const LightSlot* base, LightSlot* out) {
    MergeSums sums;
    for (int k = 0; k < list->count; ++k) {
        const LightSlot& l = list->lights[k];
        for (int c = 0; c < 3; ++c) sums.m[c] += l.colour[c];
        // The strength is taken from the colour summed so far, this light included, so the list
        // order matters: two lights of strength 1 get the weights 1 and 2, and w ends at 3.
        const float e = Sum3(sums.m);
        sums.w += e;
        for (int c = 0; c < 3; ++c) sums.direction[c] += e * l.direction[c];
        sums.diffuse += e * l.diffuse;
        sums.ambient += e * l.ambient;
    }
    float t, s;
    Blend(sums, base->direction, Sum3(base->colour), out->direction, &t, &s);
    AddCapped(out->colour, sums.m, base->colour);
    out->diffuse = Clamp01(Share(sums.diffuse, sums.w) * t + base->diffuse * s);
    out->ambient = Clamp01(Share(sums.ambient, sums.w) * t + base->ambient * s);
    for (float& c : out->colour) c = Clamp01(c);
}

void ObjLightMergeExtended(const ObjLightList* list, const LightSlotEx* base, LightSlotEx* out) {
    MergeSums sums;
    for (int k = 0; k < list->count; ++k) {
        const LightSlot& l = list->lights[k];
        for (int c = 0; c < 3; ++c) sums.m[c] += l.colour[c] * l.diffuse;
        const float e = Sum3(sums.m);
        sums.w += e;
        for (int c = 0; c < 3; ++c) sums.direction[c] += e * l.direction[c];
        sums.ambient += e * l.ambient;
    }
    // Copying the whole base first carries over the fields the merge does not compute, such as
    // flags. The local copy also keeps the inputs intact when out and base are the same record.
    const LightSlotEx s0 = *base;
    *out = s0;
    float t, s;
    Blend(sums, s0.direction, Sum3(s0.diffuse), out->direction, &t, &s);
    AddCapped(out->diffuse, sums.m, s0.diffuse);
    for (int c = 0; c < 3; ++c) {
        out->ambient[c] = Clamp01(Share(sums.ambient, sums.w) * t + s0.ambient[c] * s);
        out->diffuse[c] = Clamp01(out->diffuse[c]);
    }
}

void EfObjLightExec(Task* task) {
    auto* work = static_cast<ObjLightWork*>(task->work2);
    if (!work) return;
    for (int i = 0; i < 2; ++i) {
        // Leaves the loop, so without player 0 the lights of player 1 are not merged either.
        if (!PlayerTasks[i]) break;
        ObjLightList& list = work->lists[i];
        if (list.count > 0) {
            const LightSlotEx ex = StageLightExtendedGet(i);
            // Bit 0 of the stage light's flags picks which of the two tables receives the merged
            // light.
            if (ex.flags & 1) {
                LightSlotEx merged;
                ObjLightMergeExtended(&list, &ex, &merged);
                // The result goes to slot 6 or 7 and not over the base slot, so the next frame
                // again merges from the unchanged stage light.
                std::memcpy(StageLightExtended[6 + i], &merged, sizeof merged);
            } else {
                const LightSlot base = StageLightBasicGet(i);
                LightSlot merged;
                ObjLightMergeBasic(&list, &base, &merged);
                std::memcpy(StageLightBasic[6 + i], &merged, sizeof merged);
            }
            LightSideSlot[i] = static_cast<std::uint8_t>(6 + i);
            // Emptied each time it is merged, so objects have to add their lights again for every
            // frame.
            list.count = 0;
        } else if (LightSideSlot[i] == 6 + i) {
            // Without lights the side returns from its merged slot to its own, for player 1 from 7
            // to 1. A side set to some other slot is left alone.
            LightSideSlot[i] = static_cast<std::uint8_t>(i);
        }
    }
}
