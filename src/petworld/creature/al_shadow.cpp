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
#include "src/core/task.h"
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
constexpr std::uint32_t kShadowColour = 0xC0000000u;

// The disc: an octagon as one strip, colour-only vertices.
constexpr int kRim = 8;
struct ShadowDisc {
    qzObject node;
    qzChunkModel model;
    std::uint32_t vlist[2 + 4 * kRim + 1];
    std::uint16_t plist[2 + 1 + 1 + kRim + 1];
};

struct ShadowWork {
    AlShadowWork w;
    ShadeTexture shade;
    ShadowDisc* disc;
};

ShadowWork* WorkOf(Task* t) { return t ? static_cast<ShadowWork*>(t->work2) : nullptr; }

ShadowDisc* MakeDisc() {
    auto* d = static_cast<ShadowDisc*>(MemCallocTagged(1, sizeof(ShadowDisc), kSource, __LINE__));
    if (!d) return nullptr;
    d->vlist[0] = 35u | (1u + 4u * kRim) << 16;
    d->vlist[1] = 0u | static_cast<std::uint32_t>(kRim) << 16;
    for (int i = 0; i < kRim; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kRim;
        const float xyz[3] = {std::cos(a), 0.0f, std::sin(a)};
        std::memcpy(&d->vlist[2 + 4 * i], xyz, sizeof xyz);
        d->vlist[2 + 4 * i + 3] = kShadowColour;
    }
    d->vlist[2 + 4 * kRim] = kQzVertexChunkEnd;
    // The rim zig-zagged into a strip: 0, 7, 1, 6, 2, 5, 3, 4.
    d->plist[0] = static_cast<std::uint16_t>(kQzPolyStrip | 0x01 << 8);
    d->plist[1] = static_cast<std::uint16_t>(1 + 1 + kRim);
    d->plist[2] = 1;
    d->plist[3] = kRim;
    for (int i = 0; i < kRim; ++i)
        d->plist[4 + i] = static_cast<std::uint16_t>(i % 2 == 0 ? i / 2 : kRim - 1 - i / 2);
    d->plist[4 + kRim] = kQzPolyChunkEnd;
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
    if (!s || s->w.count == 0 || !s->shade.texture) return;
    const qzVector at = t->entity->pos;
    ShadowTexRenderBegin(&s->shade, s->w.area, 1.0f, 0.0f, &at);
    if (s->disc) {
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

int AL_ShadowCount() {
    const ShadowWork* s = WorkOf(AL_ShadowTask);
    return s ? s->w.count : 0;
}
