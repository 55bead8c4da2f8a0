// The particle task (a fixed pool with a free list, allocator records past
// it), camera-facing billboards, the shared colour operations and the
// sphere-against-view tests of the sorted drawing.
#include "src/effect/particlecore.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/stage_hold.h"
#include "src/core/task.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
constexpr const char* kSource = "..\\..\\src\\particlecore";
// Everything before the free-list link comes from the template.
constexpr std::size_t kTemplateBytes = offsetof(ParticleRecord, nextFree);
// ParticleEmit copies this for a descriptor without a template, so a reused pool record does not
// keep the values of its previous particle.
const ParticleRecord kZeroTemplate{};

// The address alone tells where a record came from. Without a pool the answer is false, so pool
// records must be released while ParticlePool still points at their block.
bool InPool(const ParticleRecord* p) {
    return ParticlePool && p >= ParticlePool && p < ParticlePool + kParticlePoolSize;
}

void ParticleRelease(ParticleRecord* p) {
    if (InPool(p)) {
        // The record goes to the front of the free list and is the next one handed out. Its
        // contents are not cleared here.
        p->nextFree = ParticleFreeList;
        ParticleFreeList = p;
    } else {
        MemFreeTagged(p, kSource, 864);
    }
}

void PoolBuild() {
    // An existing block is freed without a look at the active chains, so no live particle may
    // still lie in it. If the new allocation fails, the free list stays empty and ParticleAlloc
    // takes single records from the allocator instead.
    if (ParticlePool) MemFreeTagged(ParticlePool, kSource, 875);
    ParticleFreeList = nullptr;
    ParticlePool = static_cast<ParticleRecord*>(MemAllocTagged(sizeof(ParticleRecord) * kParticlePoolSize, kSource, 877));
    if (!ParticlePool) return;
    std::memset(static_cast<void*>(ParticlePool), 0, sizeof(ParticleRecord) * kParticlePoolSize);
    // The last record is left out of the loop; its link is already null from the memset and ends
    // the list.
    for (int i = 0; i < kParticlePoolSize - 1; ++i) ParticlePool[i].nextFree = &ParticlePool[i + 1];
    ParticleFreeList = ParticlePool;
}

void FogResend() {
    if (!FogSuppressed) QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
}

void MaterialBlendSet(std::uint32_t bits) {
    // Replaces the blend bits and leaves the material's other attributes as they are.
    qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

// The field order is the order in the vertex stream. Untextured draws send the part before s, so
// the texture coordinates must stay last.
struct BillboardVertex {
    qzVector pos;
    std::uint32_t colour;
    float s, t;
};
} // namespace

// A null value also closes the system to new particles: ParticleEmit refuses until a task exists.
Task* ParticleTask = nullptr;
// Outside a walk a descriptor is linked here exactly while its chain holds a particle.
// ParticleEmit relies on this to tell whether it must link one.
ParticleDesc* ParticleActiveList = nullptr;
ParticleRecord* ParticlePool = nullptr;
ParticleRecord* ParticleFreeList = nullptr;
// Only stage 11 sets it (at its load) and its release clears it again, so
// every stage starts with it clear without a clear of its own at the start.
std::uint8_t BillboardSmokeMode = 0;

void ParticleCoreTask() {
    // A second call keeps the running task, since two tasks would update and draw the same lists
    // twice.
    if (ParticleTask) return;
    ParticleTask = TaskCreate(1, ParticleCoreSetup, "ParticleCoreTask");
}

void ParticleCoreSetup(Task* task) {
    PoolBuild();
    task->exec = ParticleExec;
    task->displayAfterSorted = ParticleDisplay;
    task->destructor = ParticleCoreDestroy;
}

void ParticleCoreDelete() {
    Task* task = ParticleTask;
    if (!task) return;
    if (!TaskCurrentFunc) {
        TaskDelete(task);
        return;
    }
    // Inside a walk another task's record must not go outright (the walker
    // holds its successor): the particle system goes now, so a create in the
    // same step makes a new task, and the emptied record at its next run.
    ParticleCoreDestroy(task);
    // ParticleCoreDestroy has already run. If the hook stayed set and were called when the record
    // goes, it would clear ParticleTask and the pool of a task created in the meantime.
    task->destructor = nullptr;
    task->displayAfterSorted = nullptr;
    TaskSetDeleted(task);
}

// The particles go before the pool, because ParticleRelease compares against the pool's address
// and writes links into its records. ParticleTask is cleared first, so an emit from here on gets
// null.
void ParticleCoreDestroy(Task*) {
    ParticleTask = nullptr;
    ParticleFreeAll();
    if (ParticlePool) MemFreeTagged(ParticlePool, kSource, 895);
    ParticlePool = nullptr;
    ParticleFreeList = nullptr;
}

// A pool record comes back with its old contents, while one from the allocator is zeroed. An empty
// free list is no limit on the number of particles; it only moves the extra ones to the allocator.
ParticleRecord* ParticleAlloc() {
    if (ParticleRecord* p = ParticleFreeList) {
        ParticleFreeList = p->nextFree;
        return p;
    }
    auto* p = static_cast<ParticleRecord*>(MemAllocTagged(sizeof(ParticleRecord), kSource, 846));
    if (p) std::memset(static_cast<void*>(p), 0, sizeof *p);
    return p;
}

ParticleRecord* ParticleEmit(ParticleDesc* desc) {
    if (!ParticleTask) return nullptr;
    ParticleRecord* p = ParticleAlloc();
    if (!p) return nullptr;
    // The template has to be copied before the fields below are set, or it would overwrite them.
    std::memcpy(static_cast<void*>(p), desc->templ ? desc->templ : &kZeroTemplate, kTemplateBytes);
    // An empty chain means the descriptor is not in the active list yet. Linking it a second time
    // would tie the list into a loop. The list holds the descriptor's own address, so it must stay
    // in place while it has particles.
    if (!desc->first) {
        desc->nextActive = ParticleActiveList;
        ParticleActiveList = desc;
    }
    // New particles go to the front, so a chain is updated and drawn from the newest to the
    // oldest.
    p->next = desc->first;
    desc->first = p;
    p->nextFree = nullptr;
    p->frame = static_cast<float>(desc->firstFrame);
    // A particle born while the stage is held is marked to keep updating; those from before the
    // hold stand still until it ends.
    if (StageHold) p->flags |= kParticleKeepsUpdating;
    return p;
}

void ParticleChainFree(ParticleRecord* first) {
    while (first) {
        // The successor is read first because the release may free the record. The caller must
        // clear its own pointer to the chain.
        ParticleRecord* next = first->next;
        ParticleRelease(first);
        first = next;
    }
}

void ParticleFreeAll() {
    // Descriptors are emptied and unlinked but not freed; they belong to whoever filled them in.
    // With first and nextActive null they can be used for emitting again.
    for (ParticleDesc* d = ParticleActiveList; d;) {
        ParticleDesc* next = d->nextActive;
        ParticleChainFree(d->first);
        d->first = nullptr;
        d->nextActive = nullptr;
        d = next;
    }
    ParticleActiveList = nullptr;
}

void ParticleExec(Task*) {
    // link and pl point at the pointer that leads to the current element, so removing one is a
    // single write, the same at the head as in the middle.
    ParticleDesc** link = &ParticleActiveList;
    while (ParticleDesc* d = *link) {
        ParticleRecord** pl = &d->first;
        while (ParticleRecord* p = *pl) {
            // A negative frame ends a particle even during a hold. A held particle without the
            // flag skips its update and is kept. Otherwise the update decides by returning nonzero
            // to keep it, and without an update function it stays until its frame turns negative.
            bool keep = p->frame >= 0.0f;
            if (keep && (!StageHold || (p->flags & kParticleKeepsUpdating)))
                keep = d->update ? d->update(d, p) != 0 : true;
            if (keep) {
                pl = &p->next;
            } else {
                *pl = p->next;
                ParticleRelease(p);
            }
        }
        if (d->first) {
            link = &d->nextActive;
        } else {
            *link = d->nextActive;
            // Clearing the link completes the removal; the next ParticleEmit finds the chain empty
            // and links the descriptor again.
            d->nextActive = nullptr;
        }
    }
}

void ParticleDisplay(Task*) {
    // Fog is switched off for the device at the start, then chosen per descriptor through
    // FogOnFlag. The lines after the loop put back alpha blending, the flag and the stage's fog
    // for whatever is drawn next.
    if (!FogSuppressed) QXVFogSet(0, 0.0f, 0.0f, 0);
    for (ParticleDesc* d = ParticleActiveList; d; d = d->nextActive) {
        if (!d->first) continue;
        std::uint32_t flags = d->flags;
        if (d->drawValue <= 0.0f) flags |= kBillboardDrawValueFlag;
        switch (flags & kParticleBlendMask) {
        case 1:
            MaterialBlendSet(0x84000000u); // source alpha / one
            FogOnFlag = 0;
            break;
        case 2:
            MaterialBlendSet(kMaterialBlendAlpha);
            FogOnFlag = 1;
            break;
        // Other blend values leave the material's blend bits alone, so those of the descriptor
        // drawn before remain in force.
        default:
            FogOnFlag = 0;
            break;
        }
        qzFogApply();
        qzTexListSetCurrent(d->texList);
        // Particles of one kind differ only by their picture: the state is
        // set again only when the picture changes, so that the device sees
        // one unbroken run of draws and merges them.
        bool stateSet = false;
        const void* stateDesc = nullptr;
        std::int32_t stateTexId = -1;
        for (ParticleRecord* p = d->first; p; p = p->next) {
            // An update may set the frame below zero and still return nonzero; such a particle is
            // hidden now and removed by the next ParticleExec.
            if (p->frame < 0.0f) continue;
            const qzTexList* list = d->texList;
            // A descriptor without textures draws nothing, even if it is marked untextured.
            if (!list || list->count == 0) continue;
            // The whole part of the frame is the picture's index: 3.75 shows picture 3.
            qzTextureSetCurrent(static_cast<int>(p->frame));
            if (!stateSet || qzCurrentMaterial->texDesc != stateDesc || qzCurrentMaterial->texId != stateTexId) {
                BillboardStateSet(!(flags & kParticleUntextured));
                stateSet = true;
                stateDesc = qzCurrentMaterial->texDesc;
                stateTexId = qzCurrentMaterial->texId;
            }
            std::uint32_t colour = p->colour;
            if (flags & kParticleColorModulate) colour = ColorModulate(colour, 0xFFFFFFFFu);
            const float half = p->size * 0.5f;
            BillboardDraw3D(&p->pos, (flags & kParticleDepthOffset) ? p->depthOffset : 0.0f, half, half, p->angle,
                            colour, flags);
        }
    }
    MaterialBlendSet(kMaterialBlendAlpha);
    FogOnFlag = 1;
    FogResend();
}

// ---------------------------------------------------------------- billboards

void BillboardStateSet(int textured) {
    qzMatrix identity;
    qzMtxTranslationMake(&identity, 0.0f, 0.0f, 0.0f);
    // The world matrix is the identity because BillboardDraw3D hands over corners already in view
    // space; any other matrix would transform them twice.
    QXVWorldMatrixLoad(&identity, 0);
    QXVProjMatrixLoad(qzProjection.device);
    if (textured) {
        qzMaterialApply();
        qzPolyStateTextured();
    } else {
        qzPolyStateMaterialNoTex();
    }
    QXVSetCombineMode(BillboardSmokeMode ? kCombineSmoke : kCombineSimple);
}

void BillboardDraw3D(const qzVector* pos, float depthOffset, float halfWidth, float halfHeight, std::int32_t angle,
                     std::uint32_t colour, std::uint32_t flags) {
    qzVector v;
    qzPointTransformTop(pos, &v);
    // The camera looks along negative z. The test uses the centre alone, and a positive
    // depthOffset later moves the quad toward the camera.
    if (v.z > 0.0f) return; // behind the camera

    // A flip swaps the two ends of an axis: with kBillboardFlipU, s runs 1, 0, 1, 0 instead of 0,
    // 1, 0, 1.
    const float u0 = (flags & kBillboardFlipU) ? 1.0f : 0.0f;
    const float v0 = (flags & kBillboardFlipV) ? 1.0f : 0.0f;
    const float s[4] = {u0, 1.0f - u0, u0, 1.0f - u0};
    const float t[4] = {v0, v0, 1.0f - v0, 1.0f - v0};
    // Corner offsets in strip order: top left, top right, bottom left, bottom right.
    const float cx[4] = {-halfWidth, halfWidth, -halfWidth, halfWidth};
    float cy[4] = {halfHeight, halfHeight, -halfHeight, -halfHeight};
    BillboardVertex quad[4];
    // The mask makes whole turns such as 0x10000 count as unturned, so they take the shorter path
    // and respect kBillboardBottom.
    if ((angle & 0xFFFF) == 0) {
        // Bottom-anchored: the quad stands on the point instead of centring on it.
        if (flags & kBillboardBottom) {
            cy[0] = cy[1] = 2.0f * halfHeight;
            cy[2] = cy[3] = 0.0f;
        }
        for (int i = 0; i < 4; ++i) quad[i].pos = {v.x + cx[i], v.y + cy[i], v.z + depthOffset};
    } else {
        // A turned billboard always turns about its centre.
        qzMatrix m;
        qzMtxTranslationMake(&m, v.x, v.y, v.z);
        qzMtxRotZ(&m, angle);
        for (int i = 0; i < 4; ++i) {
            const qzVector c = {cx[i], cy[i], depthOffset};
            qzPointTransform(&m, &c, &quad[i].pos, 0);
        }
    }
    QXVPrimBegin(kPrimTriangleStrip, 4);
    // The stride of the active vertex layout decides how much of a vertex is written. The two must
    // agree, or the vertices after the first would be read from the wrong place.
    const bool textured = QXVDeclStride() >= static_cast<int>(sizeof(BillboardVertex));
    for (int i = 0; i < 4; ++i) {
        quad[i].colour = colour;
        quad[i].s = s[i];
        quad[i].t = t[i];
        const std::size_t bytes = textured ? sizeof(BillboardVertex) : offsetof(BillboardVertex, s);
        // A vertex that would run past the end of the stream buffer is left out, and the primitive
        // is still closed below.
        if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &quad[i], bytes);
            QXVImmStream.write += static_cast<std::int32_t>(bytes);
        }
    }
    QXVPrimEnd();
}

void BillboardDrawTex(int texIndex, const qzVector* pos, std::int32_t angle, float halfWidth, float halfHeight,
                      std::uint32_t colour, std::uint32_t flags, float depthOffset) {
    // The picture is chosen before the state is set, because BillboardStateSet applies the current
    // material. Note that depthOffset comes last here but second in BillboardDraw3D; swapped
    // floats would compile without a warning.
    qzTextureSetCurrent(texIndex);
    BillboardStateSet(1);
    BillboardDraw3D(pos, depthOffset, halfWidth, halfHeight, angle, colour, flags);
}

void BillboardListDrawRot(const qzVector* points, int count, float depthOffset, float halfWidth, float halfHeight,
                          std::uint32_t colour, std::int32_t angle) {
    // Sets no state: the caller picks the texture and calls BillboardStateSet first. The flags are
    // 0, so the quads are centred and unflipped.
    for (int i = 0; i < count; ++i) BillboardDraw3D(&points[i], depthOffset, halfWidth, halfHeight, angle, colour, 0);
}

void BillboardListDraw(const qzVector* points, int count, float depthOffset, float halfWidth, float halfHeight,
                       std::uint32_t colour) {
    BillboardListDrawRot(points, count, depthOffset, halfWidth, halfHeight, colour, 0);
}

void SpriteQuadDraw2D(const SpriteQuad* quad, float depth, std::uint32_t flags) {
    // Both are needed, the coordinates and the flag; lacking either, the quad is drawn in plain
    // vertex colours.
    const bool textured = quad->uv && (flags & kSpriteQuadTextured);
    if (textured) {
        if (flags & kSpriteQuadBlend) {
            qzMaterialApply();
            qzPolyStateTextured();
        } else {
            qzPolyStateMaterial();
        }
    } else {
        qzPolyStateMaterialNoTex();
    }
    const std::size_t bytes = textured ? sizeof(BillboardVertex) : offsetof(BillboardVertex, s);
    QXVPrimBegin(kPrimTriangleStrip, 4);
    for (int i = 0; i < 4; ++i) {
        // x and y are multiplied by the depth so that a perspective divide cancels it: 0.5 at
        // depth 4 is sent as 2, and 2 / 4 is 0.5 again. The quad keeps its place and size on
        // screen at any depth.
        BillboardVertex vtx{{quad->xy[i][0] * depth, quad->xy[i][1] * depth, depth}, quad->colour[i], 0.0f, 0.0f};
        if (textured) {
            // Texture coordinates are stored in 255ths: 255 is the far edge and 51 is 0.2.
            vtx.s = quad->uv[i][0] / 255.0f;
            vtx.t = quad->uv[i][1] / 255.0f;
        }
        if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &vtx, bytes);
            QXVImmStream.write += static_cast<std::int32_t>(bytes);
        }
    }
    QXVPrimEnd();
}

// ---------------------------------------------------------------- colours and view tests

std::uint32_t ColorLerp(std::uint32_t a, std::uint32_t b, float t) {
    // Works on the four bytes separately, so their order does not matter. Bytes 0x10 and 0x20 with
    // t = 0.25 give 16 + 4 = 20, or 0x14. For t from 0 to 1 the result stays within the byte.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>(a >> shift & 0xFF);
        const float cb = static_cast<float>(b >> shift & 0xFF);
        int c = static_cast<int>(ca + t * (cb - ca));
        if (c >= 256 || c < 0) c = 255;
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

std::uint32_t ColorModulate(std::uint32_t a, std::uint32_t b) {
    // Treats a byte as a fraction of 255: 128 times 128 gives 64, and 255 leaves the other factor
    // unchanged apart from rounding down.
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float x = static_cast<float>(a >> shift & 0xFF) / 255.0f * (static_cast<float>(b >> shift & 0xFF) / 255.0f);
        const std::uint32_t c = x >= 1.0f ? 255u : static_cast<std::uint32_t>(x * 255.0f);
        out |= c << shift;
    }
    return out;
}

// Returns 1 when the sphere is wholly outside and 0 when it may be seen, the reverse of what the
// name suggests. The view depth is stored before any test, so the caller gets it in both cases.
int SphereInView(const qzVector* centre, float* viewZ, float radius) {
    qzVector v;
    qzPointTransformTop(centre, &v);
    *viewZ = v.z;
    // The distance to the sphere's far side: radius 2 at z = -10 gives 12, with the near side at
    // 8. The side edges are compared at this depth, where the view is widest, so a sphere near an
    // edge counts as visible rather than being dropped too early.
    const float d = radius - v.z;
    if (qzClip.near >= d) return 1;
    if (qzClip.far < -v.z - radius) return 1;
    const float sx = qzCurrentScreen.sx, sy = qzCurrentScreen.sy;
    if ((v.x - radius) * sx > qzClip.edgeRight * d) return 1;
    if (qzClip.edgeLeft * d > (v.x + radius) * sx) return 1;
    if (qzClip.edgeBottom * d < (v.y + radius) * sy) return 1;
    if ((v.y - radius) * sy < qzClip.edgeTop * d) return 1;
    return 0;
}

int SphereInViewTop(float* viewZ, float radius) {
    const qzMatrix* top = qzMatrixStack.top;
    // The centre is the translation of the top matrix, so it must be read before that matrix is
    // overwritten.
    const qzVector c = {top->m[3], top->m[7], top->m[11]};
    // The centre is already in view space: test it through an identity.
    qzMatrix saved = *top;
    // SphereInView transforms by the top matrix, which would apply it a second time to this
    // centre. The saved matrix goes back into the same slot, so the caller finds the stack as it
    // left it.
    qzMtxIdentityTop();
    const int out = SphereInView(&c, viewZ, radius);
    *qzMatrixStack.top = saved;
    return out;
}
