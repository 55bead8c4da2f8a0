// The hall's flying bank notes: one task moves and draws every paper piece
// as a model that falls, tumbles, flutters, bounces on its floor height and
// fades out. The task lives while at least one piece does.
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/ef_particle.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"

#include <cmath>

// Keeps the paper pieces in one linked list, which the spawn, exec, display and destructor
// functions all share. The first spawn creates the task and each spawn pushes its piece at the
// head. The exec steps each piece, frees those whose alpha has run out and deletes the task once
// the list is empty. The destructor then clears the task pointer, so that the next spawn starts a
// new task.
Task* PaperEffectTask;
PaperPiece* PaperPieces;

namespace {

constexpr const char* kSource = "ef_sh_paper";
constexpr float kDamp = 0.99f;
// Angle units per degree, 65536 / 360: spins are kept in degrees per frame, angles in units of
// which 65536 make a full turn.
constexpr float kAngleUnit = 182.04445f;
constexpr float kFade = 1.0f / 15.0f;
// The burst size of pieces without the smaller-burst flag.
constexpr float kBurstSize = 1.0f;

using platform::crt::Rand01;

const qzChunkModel* ChunkOf(const void* model) { return static_cast<const qzChunkModel*>(model); }

qzVector ModelCentre(const void* model) {
    const qzChunkModel* m = ChunkOf(model);
    return m ? qzVector{m->center[0], m->center[1], m->center[2]} : qzVector{0.0f, 0.0f, 0.0f};
}

float ModelRadius(const void* model) { return ChunkOf(model) ? ChunkOf(model)->radius : 0.0f; }

void FreeAll() {
    while (PaperPiece* p = PaperPieces) {
        // The head moves on before the block is freed, since p->next can't be read afterwards.
        PaperPieces = p->next;
        MemFreeTagged(p, kSource, __LINE__);
    }
}

void Step(PaperPiece* p) {
    p->position.x += p->velocity.x, p->position.y += p->velocity.y, p->position.z += p->velocity.z;
    if (p->position.y <= p->floor) {
        p->velocity.x *= kDamp, p->velocity.z *= kDamp;
        // Such a piece is not set back onto its floor: it goes on sinking through it with slowly
        // damped speed until its delay has passed and it fades.
        if (p->flags & kPaperNoBounce) {
            p->velocity.y *= kDamp;
        } else {
            p->position.y = p->floor;
            // Below this speed the piece comes to rest and starts to fade at once, even if its
            // delay is still running. When the delay has run out too, the fade at the end of Step
            // adds to this one and it goes twice as fast.
            if (std::fabs(p->velocity.y) < 0.15f) {
                p->velocity.y = 0.0f;
                p->velocity.x *= 0.6f, p->velocity.z *= 0.6f;
                p->spin[0] = p->spin[1] = p->spin[2] = 0.0f;
                p->alpha = p->alpha < kFade ? 0.0f : p->alpha - kFade;
            } else {
                // Each bounce keeps 60 percent of the speed: a fall of -0.5 goes back up at 0.3,
                // while one of -0.1 takes the branch above and stops.
                p->velocity.y *= -0.6f;
                for (float& s : p->spin) s *= 0.6f;
            }
        }
        if (p->flags & kPaperBurstOnce) {
            // Clearing the flag limits the burst to the first contact with the floor; without it a
            // resting piece would burst every frame.
            p->flags &= static_cast<std::uint16_t>(~kPaperBurstOnce);
            const qzVector zero = {0.0f, 0.0f, 0.0f};
            const float r = ModelRadius(p->model);
            EffSpawnBombSmall(&p->position, &zero, r * ((p->flags & kPaperSmallBurst) ? 0.9f : kBurstSize), r + 1.0f);
        }
        // PaperExec frees a piece whose alpha is 0 or less right after its step, so this one goes
        // in the same frame it lands.
        if (p->flags & kPaperVanish) p->alpha = 0.0f;
    } else {
        if ((p->flags & kPaperGlitter) && Rand01() < 0.1f) {
            const qzVector v = {0.7f * p->velocity.x, 0.7f * p->velocity.y, 0.7f * p->velocity.z};
            const float r = ModelRadius(p->model);
            EffSpawnDustGlow(&p->position, &v, r * ((p->flags & kPaperSmallBurst) ? 0.9f : kBurstSize), r + 1.0f);
        }
        if ((p->flags & kPaperFlutter) && Rand01() < 0.05f) {
            p->velocity.x += (Rand01() - 0.5f) * 0.6f;
            p->velocity.z += (Rand01() - 0.5f) * 0.6f;
        }
        p->velocity.x *= kDamp;
        // Gravity and damping balance at -3 per frame (0.99 * -3 - 0.03 = -3), which limits how
        // fast a long fall can get.
        p->velocity.y = kDamp * p->velocity.y - 0.03f;
        p->velocity.z *= kDamp;
    }
    for (int i = 0; i < 3; ++i) {
        p->angle[i] += static_cast<std::int32_t>(p->spin[i] * kAngleUnit);
        p->spin[i] *= kDamp;
    }
    // The fade waits for the delay and then takes about 15 frames from full alpha.
    if (p->delay) --p->delay;
    else p->alpha -= kFade;
}

} // namespace

// Returns null if the task, its entity data or the piece can't be allocated. Position and rotation
// are those of the model's origin, and a null spin asks for a random one. The caller may change
// the returned piece, which stays owned by the list and is freed by it.
PaperPiece* PaperSpawn(const qzVector* position, const std::int32_t rotation[3], float floor, const qzVector* velocity,
                       const float* spin, const void* model) {
    if (!PaperEffectTask) {
        Task* task = TaskCreate(3, PaperExec, "EfShPaper3DExec");
        if (!task) return nullptr;
        task->entity = TaskAllocEntityData();
        if (!task->entity) {
            TaskDelete(task);
            return nullptr;
        }
        task->display = PaperDisplay;
        task->destructor = PaperDestructor;
        PaperEffectTask = task;
    }
    auto* p = static_cast<PaperPiece*>(MemCallocTagged(1, sizeof(PaperPiece), kSource, __LINE__));
    if (!p) return nullptr;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, position->x, position->y, position->z);
    qzMtxRotZ(&m, rotation[2]);
    qzMtxRotY(&m, rotation[1]);
    qzMtxRotX(&m, rotation[0]);
    // The piece is tracked by its model's centre, so that it tumbles about its middle. Turning in
    // the same Z, Y, X order as PaperDisplay makes the first picture match the placement given.
    p->position = qzMtxApply(m, ModelCentre(model), true);
    p->alpha = 1.0f;
    p->flags = kPaperMoney;
    p->delay = static_cast<std::uint16_t>(80.0f + 5.0f * Rand01());
    if (spin) {
        for (int i = 0; i < 3; ++i) p->spin[i] = spin[i];
    } else {
        // Truncated to whole degrees per frame: at most 0.5 * 0.1 * 182.04 = 9.1, so 9 either way
        // here, then 5 and 4 for the other two axes.
        p->spin[0] = std::trunc((Rand01() - 0.5f) * 0.1f * kAngleUnit);
        p->spin[1] = std::trunc((Rand01() - 0.5f) * 0.06f * kAngleUnit);
        p->spin[2] = std::trunc((Rand01() - 0.5f) * 0.05f * kAngleUnit);
    }
    if (velocity) p->velocity = *velocity;
    for (int i = 0; i < 3; ++i) p->angle[i] = rotation[i];
    p->texList = static_cast<qzTexList*>(DataLibGetSymbol("texlist_sh_paper"));
    if (!p->texList) p->texList = &Stage08ObjTex;
    p->model = model;
    p->floor = floor;
    p->next = PaperPieces;
    PaperPieces = p;
    return p;
}

void PaperExec(Task* task) {
    // link points at whichever pointer leads to the current piece, so the head and later pieces
    // are unlinked alike. It moves on only when the piece stays.
    PaperPiece** link = &PaperPieces;
    while (PaperPiece* p = *link) {
        Step(p);
        if (p->alpha <= 0.0f) {
            *link = p->next;
            MemFreeTagged(p, kSource, __LINE__);
        } else {
            link = &p->next;
        }
    }
    if (!PaperPieces) TaskDelete(task);
}

void PaperDisplay(Task*) {
    for (const PaperPiece* p = PaperPieces; p; p = p->next) {
        // The model is tested first, so that a skipped piece leaves no matrix pushed without its
        // pop.
        if (!p->model || !qzMtxPush()) continue;
        qzTexListSetCurrent(p->texList);
        qzMtxTranslateOrTop(nullptr, p->position.x, p->position.y, p->position.z);
        qzMtxRotZOrTop(nullptr, p->angle[2]);
        qzMtxRotYOrTop(nullptr, p->angle[1]);
        qzMtxRotXOrTop(nullptr, p->angle[0]);
        // A fading piece draws translucent (alpha word 0xFF, depth word
        // 0xA00). Its alpha reaches the picture through the tinted materials
        // below: every piece this stage spawns fades by tint (flag 0x200).
        const std::uint32_t savedWords[2] = {RenderStateWords[1], RenderStateWords[2]};
        const bool fading = p->alpha < 1.0f;
        if (fading) {
            RenderStateWords[1] = 0xFFu;
            RenderStateWords[2] = 0xA00u;
        }
        const qzVector c = ModelCentre(p->model);
        // Moves the model's centre to the origin before the turns apply, which undoes the offset
        // PaperSpawn added to the position.
        qzMtxTranslateOrTop(nullptr, -c.x, -c.y, -c.z);
        auto* model = const_cast<qzChunkModel*>(ChunkOf(p->model));
        if ((p->flags & kPaperTint) && p->alpha < 1.0f && !p->model2) {
            const float a = std::fmin(std::fmax(p->alpha * 255.0f, 0.0f), 255.0f);
            // The alpha becomes the top byte of a white tint: 0.5 gives 127.5, cut to 127, so the
            // colour is 0x7FFFFFFF.
            const auto byte = static_cast<std::uint32_t>(a);
            if (byte == 255) qzChunkModelDrawCached(model);
            else DrawChunkModelLeadTinted(byte << 24 | 0xFFFFFFu, model);
        } else {
            qzChunkModelDrawCached(model);
        }
        // These words are global, so they go back to their saved values before the next piece is
        // drawn.
        if (fading) {
            RenderStateWords[1] = savedWords[0];
            RenderStateWords[2] = savedWords[1];
        }
        qzMtxPop();
    }
}

void PaperDestructor(Task* task) {
    // Only the registered task clears the pointer, but the list is emptied in either case.
    if (PaperEffectTask == task) PaperEffectTask = nullptr;
    FreeAll();
}
