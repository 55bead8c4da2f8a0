// The round-shadow task "AL_ExecShadowTex". The shadows are listed by their
// casters during the frame's logic and all drawn in the shadow pass into one
// texture, as dark discs seen from straight above; the texture then goes to
// the land drawing as a projected light of kind 2, so the shadows fall on
// whatever lies below them.
#include "src/petworld/creature/al_shadow.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "graphics/texture/qz_texlist.h"
#include "port/qxv_file.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_shade.h"
#include "src/petworld/world/pet_camera_state.h"

#include <cmath>
#include <cstring>

Task* AL_ShadowTask = nullptr;

namespace {

constexpr const char* kSource = "petworld/al_shadow";
constexpr float kArea = 30.0f;
constexpr float kRange = 60.0f;
constexpr float kAhead = 30.0f;
constexpr float kDefaultSize = 0.3f;
// The disc is modelled with radius 1; a shadow of size s has radius s x this.
constexpr float kModelFactor = 8.0f;

// The disc: one square strip of two triangles spanning -1..1 in x and z,
// textured with the list's first picture (the soft round shadow, dark in the
// middle and fading to nothing at the rim), unlit and blended.
constexpr int kDiscVertices = 4;
constexpr int kDiscVertexWords = 6; // position and normal
constexpr int kDiscStripWords = 3 + 3 * kDiscVertices;
constexpr int kDiscPolygonWords = 2 + 2 + kDiscStripWords + 1;
struct ShadowDisc {
    qzObject node;
    qzChunkModel model;
    std::uint32_t vlist[2 + kDiscVertexWords * kDiscVertices + 1];
    std::uint16_t plist[kDiscPolygonWords];
};

struct ShadowWork {
    AlShadowWork w;
    ShadeTexture shade;
    ShadowDisc* disc;
    qzTexList* texlist; // "al_mm_kage"
};

ShadowWork* WorkOf(Task* t) { return t ? static_cast<ShadowWork*>(t->work2) : nullptr; }

ShadowDisc* MakeDisc() {
    auto* d = static_cast<ShadowDisc*>(MemCallocTagged(1, sizeof(ShadowDisc), kSource, __LINE__));
    if (!d) return nullptr;
    d->vlist[0] = static_cast<std::uint32_t>(kQzVertexPosNormal) | (1u + kDiscVertexWords * kDiscVertices) << 16;
    d->vlist[1] = static_cast<std::uint32_t>(kDiscVertices) << 16;
    d->plist[0] = kQzPolyTinyFirst;
    d->plist[1] = 0; // the list's first picture
    d->plist[2] = static_cast<std::uint16_t>(kQzPolyStripUV | 0x81 << 8); // unlit, blended
    d->plist[3] = kDiscStripWords;
    d->plist[4] = 1;
    d->plist[5] = kDiscVertices;
    // Strip order: (-1,-1), (-1,1), (1,-1), (1,1) in (x, z); u follows x, v
    // follows z.
    for (int i = 0; i < kDiscVertices; ++i) {
        const bool right = i >= 2, far = (i & 1) != 0;
        const float v[kDiscVertexWords] = {right ? 1.0f : -1.0f, 0.0f, far ? 1.0f : -1.0f, 0.0f, 1.0f, 0.0f};
        std::memcpy(&d->vlist[2 + kDiscVertexWords * i], v, sizeof v);
        d->plist[6 + 3 * i] = static_cast<std::uint16_t>(i);
        d->plist[7 + 3 * i] = right ? 255 : 0;
        d->plist[8 + 3 * i] = far ? 255 : 0;
    }
    d->vlist[2 + kDiscVertexWords * kDiscVertices] = kQzVertexChunkEnd;
    d->plist[kDiscPolygonWords - 1] = kQzPolyChunkEnd;
    d->model.vlist = d->vlist;
    d->model.plist = d->plist;
    d->model.radius = 0.0f;
    d->node.evalFlags = kQzEvalNoRotate;
    d->node.model = &d->model;
    d->node.scl[0] = d->node.scl[1] = d->node.scl[2] = 1.0f;
    return d;
}

void ShadowExec(Task* t) {
    ShadowWork* s = WorkOf(t);
    if (!s) return;
    s->w.count = 0;
    if (!s->w.enabled || !AL_NormalCameraTask) return;
    const float angle = static_cast<float>(AL_FollowCamera.angles.y) * kQzRadPerAng;
    t->entity->pos = {AL_FollowCamera.position.x - std::sin(angle) * s->w.ahead, 0.0f,
                      AL_FollowCamera.position.z - std::cos(angle) * s->w.ahead};
}

// The shadow pass: the listed shadows into the texture, then the texture to
// the land drawing.
void ShadowRender(Task* t) {
    ShadowWork* s = WorkOf(t);
    // Without its picture list the task draws nothing (the load logged it).
    if (!s || s->w.count == 0 || !s->shade.texture || !s->texlist) return;
    const qzVector at = t->entity->pos;
    ShadowTexRenderBegin(&s->shade, s->w.area, 1.0f, 0.0f, &at);
    if (s->disc) {
        qzTexListSetCurrent(s->texlist);
        for (int i = 0; i < s->w.count; ++i) {
            const AlShadowEntry& e = s->w.entries[i];
            if (!qzMtxPush()) break;
            qzMtxTranslate(qzMatrixStack.top, e.x, at.y, e.z);
            const float r = e.size * kModelFactor;
            qzMtxScale(r, 1.0f, r);
            qzObjectDraw(&s->disc->node);
            qzMtxPop();
        }
    }
    ShadowTexRenderEnd();
    LightAdd(2, &at, s->w.range, &s->shade.entry, 0, &s->shade.projection);
}

void ShadowDestructor(Task* t) {
    ShadowWork* s = WorkOf(t);
    if (s) {
        ShadowTexRelease(&s->shade);
        MemFreeTagged(s->disc, kSource, __LINE__);
        // Each task loads its own copy of the picture list, so a task that
        // is no longer the current one releases its copy too.
        if (s->texlist) TexlistRelease(s->texlist);
        MemFreeTagged(s, kSource, __LINE__);
        t->work2 = nullptr;
    }
    if (AL_ShadowTask == t) AL_ShadowTask = nullptr;
}

} // namespace

Task* AL_CreateShadowTex() {
    Task* t = TaskCreateWithWork(kTaskEntity, 2, ShadowExec, "AL_ExecShadowTex");
    if (!t) return nullptr;
    auto* s = static_cast<ShadowWork*>(MemCallocTagged(1, sizeof(ShadowWork), kSource, __LINE__));
    if (!s) {
        TaskSetDeleted(t);
        return nullptr;
    }
    t->work2 = s;
    s->texlist = TexlistCreate("al_mm_kage");
    if (!s->texlist) QXVLog("al_mm_kage missing: round shadows not drawn\n");
    s->w.textureSize = kAlShadowTextureSize;
    s->w.area = kArea;
    s->w.range = kRange;
    s->w.enabled = 1;
    s->w.ahead = kAhead;
    for (AlShadowEntry& e : s->w.entries)
        e = {0.0f, 0.0f, kDefaultSize};
    ShadowTexCreate(&s->shade, kAlShadowTextureSize, 2);
    s->disc = MakeDisc();
    t->displayShadow = ShadowRender;
    t->destructor = ShadowDestructor;
    AL_ShadowTask = t;
    return t;
}

void AL_AddShadow(const qzVector* point, float size) {
    ShadowWork* s = WorkOf(AL_ShadowTask);
    if (!s || !point || s->w.count >= kAlShadowMax) return;
    s->w.entries[s->w.count++] = {point->x, point->z, size};
}

const qzTexList* AL_ShadowTexList() {
    const ShadowWork* s = WorkOf(AL_ShadowTask);
    return s ? s->texlist : nullptr;
}

const qzChunkModel* AL_ShadowModel() {
    const ShadowWork* s = WorkOf(AL_ShadowTask);
    return s && s->disc ? &s->disc->model : nullptr;
}

int AL_ShadowCount() {
    const ShadowWork* s = WorkOf(AL_ShadowTask);
    return s ? s->w.count : 0;
}
