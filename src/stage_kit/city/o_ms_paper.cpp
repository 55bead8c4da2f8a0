// The paper sheets. Each frame a sheet moves; on the floor it bounces with
// 0.6 of its fall until the fall is slow, then lies still and fades over 15
// frames; in the air it drifts and slows. Its countdown runs out after 80
// to 84 frames, and then it fades too; faded, it is freed.
#include "src/stage_kit/city/o_ms_paper.h"

#include <cmath>

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/city_textures.h"

namespace {

// Moves, draws and frees a linked list of flying sheets that one manager task looks after.
// EfMsPaper3DStart makes the manager when there is none and pushes a new sheet on the head of the
// list. The manager's exec steps the sheets and unlinks those whose alpha has run out, and its
// sorted display draws the rest. Angles and spins are held in degrees and become 16-bit units only
// when drawn. The manager's destructor frees whatever sheets are left.
constexpr const char* kSource = "o_ms_paper";
constexpr float kDegree = 182.04445f;
constexpr float kFade = 1.0f / 15.0f;
constexpr float kPuffSize = 3.0f;
constexpr const char* kSheetTexList = "texlist_ms_paper";

Task* g_manager;
MsPaperSheet* g_sheets;

using platform::crt::Rand01;

void Fade(MsPaperSheet& s) {
    // A remainder under one step is snapped to zero, so rounding can't leave a barely visible
    // sheet alive for another frame.
    s.alpha -= kFade;
    if (s.alpha < kFade && s.alpha > 0.0f) s.alpha = 0.0f;
}

} // namespace

bool MsPaperStep(MsPaperSheet& s) {
    s.position.x += s.velocity.x;
    s.position.y += s.velocity.y;
    s.position.z += s.velocity.z;
    if (s.position.y <= s.floor) {
        s.velocity.x *= 0.99f;
        s.velocity.z *= 0.99f;
        if (!(s.flags & kPaperNoBounce)) {
            s.position.y = s.floor;
            // A fall of 0.5 comes back as a rise of 0.3. Below 0.1 the fall is zeroed instead, so
            // the sheet stays at floor height and comes through here each frame, fading as it
            // lies.
            if (std::fabs(s.velocity.y) < 0.1f) {
                s.velocity.y = 0.0f;
                s.velocity.x *= 0.6f;
                s.velocity.z *= 0.6f;
                s.spin[0] = s.spin[1] = s.spin[2] = 0.0f;
                Fade(s);
            } else {
                s.velocity.y = -0.6f * s.velocity.y;
                for (float& a : s.spin) a *= 0.6f;
            }
        } else {
            s.velocity.y *= 0.99f;
        }
        if (s.flags & kPaperPuff) {
            const qzVector still = {0.0f, 0.0f, 0.0f};
            const float size = (s.flags & kPaperSmallPuff) && s.model ? s.model->radius * 0.9f : kPuffSize;
            EffSpawnBombSmall(&s.position, &still, size, 0.0f);
            s.flags &= static_cast<std::uint16_t>(~kPaperPuff);
        }
        // Zero alpha makes the return value false in this same frame, whatever the countdown still
        // holds.
        if (s.flags & kPaperVanish) s.alpha = 0.0f;
    } else {
        if ((s.flags & kPaperDust) && Rand01() < 0.1f) {
            const qzVector v = {0.7f * s.velocity.x, 0.7f * s.velocity.y, 0.7f * s.velocity.z};
            EffSpawnDustGlow(&s.position, &v, 2.0f, 0.0f);
        }
        if ((s.flags & kPaperDrift) && Rand01() < 0.05f) {
            s.velocity.x += (Rand01() - 0.5f) * 0.3f;
            s.velocity.z += (Rand01() - 0.5f) * 0.3f;
        }
        s.velocity.x *= 0.99f;
        // The drag and the constant pull balance at -2.0 a frame, so a long fall nears that speed
        // and doesn't pass it.
        s.velocity.y = s.velocity.y * 0.99f - 0.02f;
        s.velocity.z *= 0.99f;
    }
    for (int i = 0; i < 3; ++i) {
        s.angle[i] += s.spin[i];
        s.spin[i] *= 0.99f;
    }
    // The countdown runs in the air and on the floor alike, so a sheet that never lands still
    // goes.
    if (s.countdown > 0) --s.countdown;
    else Fade(s);
    return s.alpha > 0.0f;
}

// The offset in desc is turned by the start angles before it is added to position; a null desc
// means no offset. If the sheet can't be allocated the manager stays and serves the next call.
MsPaperSheet* EfMsPaper3DStart(const qzVector* position, const qzAngle3* angles, const float* spin,
                               const qzVector* velocity, const MsPaperDesc* desc, const qzModel* model, float floor) {
    if (!g_manager) {
        g_manager = TaskCreate(3, EfMsPaper3DExec, "EfMsPaper3DExec");
        if (!g_manager) return nullptr;
        g_manager->displaySorted = MsPaperDisplay;
        g_manager->destructor = MsPaperFree;
    }
    auto* s = static_cast<MsPaperSheet*>(MemCallocTagged(1, sizeof(MsPaperSheet), kSource, __LINE__));
    if (!s) return nullptr;
    qzMatrix m;
    qzMtxTranslationMake(&m, position->x, position->y, position->z);
    // Turned as the display turns the sheet: about z, then y, then x.
    qzMtxRotZ(&m, angles->z);
    qzMtxRotY(&m, angles->y);
    qzMtxRotX(&m, angles->x);
    const qzVector local = desc ? qzVector{desc->offset[0], desc->offset[1], desc->offset[2]} : qzVector{0, 0, 0};
    qzPointTransform(&m, &local, &s->position, 0);
    s->velocity = *velocity;
    s->angle[0] = static_cast<float>(angles->x) / kDegree;
    s->angle[1] = static_cast<float>(angles->y) / kDegree;
    s->angle[2] = static_cast<float>(angles->z) / kDegree;
    if (spin) {
        for (int i = 0; i < 3; ++i) s->spin[i] = spin[i];
    } else {
        // The cast drops the fraction toward zero: half of 18.2 gives whole spins from -9 to 9
        // about x, then -5 to 5 about y and -4 to 4 about z.
        s->spin[0] = static_cast<float>(static_cast<int>((Rand01() - 0.5f) * 18.204445f));
        s->spin[1] = static_cast<float>(static_cast<int>((Rand01() - 0.5f) * 10.922667f));
        s->spin[2] = static_cast<float>(static_cast<int>((Rand01() - 0.5f) * 9.1022225f));
    }
    s->floor = floor;
    s->texList = Stage17ModelTexList(kSheetTexList);
    s->countdown = static_cast<std::int16_t>(80 + static_cast<int>(5.0f * Rand01()));
    // These flags hold the dust and drift bits but not the puff, vanish or no-bounce ones; a
    // caller can change them through the returned pointer.
    s->flags = kPaperStartFlags;
    s->alpha = 1.0f;
    s->model = model;
    s->next = g_sheets;
    g_sheets = s;
    return s;
}

int MsPaperCount() {
    int n = 0;
    for (const MsPaperSheet* s = g_sheets; s; s = s->next) ++n;
    return n;
}

void EfMsPaper3DExec(Task*) {
    for (MsPaperSheet** link = &g_sheets; *link;) {
        MsPaperSheet* s = *link;
        if (MsPaperStep(*s)) {
            // The link moves on only past a sheet that is kept. After an unlink it already points
            // at the next one, so the head needs no case of its own.
            link = &s->next;
            continue;
        }
        *link = s->next;
        MemFreeTagged(s, kSource, __LINE__);
    }
}

void MsPaperDisplay(Task*) {
    for (const MsPaperSheet* s = g_sheets; s; s = s->next) {
        // The model is tested before the push, so a skipped sheet leaves no matrix on the stack.
        if (!s->model || !qzMtxPush()) continue;
        qzTexListSetCurrent(s->texList ? s->texList : &Stage17ObjTex);
        qzMtxTranslateOrTop(nullptr, s->position.x, s->position.y, s->position.z);
        qzMtxRotZOrTop(nullptr, static_cast<std::int32_t>(s->angle[2] * kDegree));
        qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(s->angle[1] * kDegree));
        qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(s->angle[0] * kDegree));
        const float a = s->alpha * 255.0f;
        const auto alpha = static_cast<std::uint32_t>(a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a));
        ModelDrawSortedFlag(s->model, (alpha << 24) | 0xFFFFFFu);
        qzMtxPop();
    }
}

void MsPaperFree(Task* task) {
    while (g_sheets) {
        MsPaperSheet* s = g_sheets;
        g_sheets = s->next;
        MemFreeTagged(s, kSource, __LINE__);
    }
    // Clearing the pointer lets the next EfMsPaper3DStart make a new manager instead of relying on
    // a deleted one.
    if (g_manager == task) g_manager = nullptr;
}
