// Debris pieces and their manager "EfCrash3DExec": pieces are added one at a
// time by breaking objects, move in the frame of the world's gravity axis
// when asked, bounce and rest on their floor level, freeze in a time stop
// unless made during it, and fade out.
#include "src/effect/ef_crash3D.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_wind.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

#include <cmath>

// Breaking calls build pieces with NewPiece, place them by a matrix and hand them to EfCrash3DList
// through Link; the first piece also creates the one manager task. EfCrash3DExec then moves, fades
// and frees pieces, EfCrash3DDisplay draws the list, and EfCrash3DRelease empties it with the
// task. A piece's position is that of its model's centre, which placement and drawing both rely
// on. Spins are in degrees per frame, rotations in 65536ths of a turn.
float EfCrash3DDamping = 0.989f;
float EfCrash3DGravity = 0.089f;
std::int32_t EfCrash3DFramesBase = 160;
float EfCrash3DFramesRange = 55.0f;
Task* EfCrash3DTask;
// Owns its pieces, newest first; they are freed in EfCrash3DExec or EfCrash3DRelease.
EfCrash3DPiece* EfCrash3DList;

namespace {

constexpr const char* kSource = "ef_crash3D";
constexpr float kAngPerDeg = 182.04445f;

using platform::crt::Rand01;
// Truncation picks one of four quarter turns: 0.6 * 4 = 2.4 gives 2 * 0x4000, half a turn.
std::int32_t RandQuarters() { return static_cast<std::int32_t>(Rand01() * 4.0f) * 0x4000; }
std::int32_t RandTurn() { return static_cast<std::int32_t>(Rand01() * 65536.0f); }

qzMatrix Identity() { return qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

// The flag, not the pointers, decides which model field is read, so a piece must fill the field
// that matches its flag. Without a model the centre is the origin.
qzVector CentreOf(const EfCrash3DPiece* p) {
    const float* c = nullptr;
    if (p->flags & kCrashBasicModel) {
        if (p->model) c = static_cast<const qzModel*>(p->model)->center;
    } else if (p->chunkModel) {
        c = static_cast<const qzChunkModel*>(p->chunkModel)->center;
    }
    return c ? qzVector{c[0], c[1], c[2]} : qzVector{0, 0, 0};
}

float RadiusOf(const EfCrash3DPiece* p) {
    if (p->flags & kCrashBasicModel) return p->model ? static_cast<const qzModel*>(p->model)->radius : 0.0f;
    return p->chunkModel ? static_cast<const qzChunkModel*>(p->chunkModel)->radius : 0.0f;
}

// The component selections of the gravity axes: sign and index of the three
// local components, the second being the up one.
struct Axis {
    int index[3];
    float sign[3];
};
// Row 2 leaves vectors as they are and serves pieces without the gravity-axis flag. Row 3 negates
// y, so a world y of -10 is a local height of 10.
constexpr Axis kAxes[6] = {
    {{1, 0, 2}, {1, 1, 1}}, {{1, 0, 2}, {-1, 1, 1}}, {{0, 1, 2}, {1, 1, 1}},
    {{0, 1, 2}, {1, -1, 1}}, {{2, 1, 0}, {1, 1, 1}}, {{2, 1, 0}, {1, -1, 1}},
};

void ToLocal(const qzVector& w, const Axis& a, float out[3]) {
    const float c[3] = {w.x, w.y, w.z};
    for (int i = 0; i < 3; ++i) out[i] = a.sign[i] * c[a.index[i]];
}
// Undoes ToLocal: each row's indices are a permutation and its signs are 1 or -1, so multiplying
// by the same sign again restores the value.
void ToWorld(const float l[3], const Axis& a, qzVector& w) {
    float c[3];
    for (int i = 0; i < 3; ++i) c[a.index[i]] = a.sign[i] * l[i];
    w = {c[0], c[1], c[2]};
}

// The manager is made on demand, and the global is set only once its display and destructor are in
// place.
bool EnsureManager() {
    if (EfCrash3DTask) return true;
    Task* t = TaskCreateWithWork(kTaskEntity, 3, EfCrash3DExec, "EfCrash3DExec");
    if (!t) return false;
    t->display = EfCrash3DDisplay;
    t->destructor = EfCrash3DRelease;
    EfCrash3DTask = t;
    return true;
}

// Until Link is called the piece belongs to the caller, so a return between the two would leak it.
// The floor is changed in place for odd axes.
EfCrash3DPiece* NewPiece(std::uint32_t flags, float& floor) {
    if (!EnsureManager()) return nullptr;
    auto* p = static_cast<EfCrash3DPiece*>(MemCallocTagged(1, sizeof(EfCrash3DPiece), kSource, __LINE__));
    if (!p) return nullptr;
    // The low three bits hold the gravity axis, so whatever the caller passed in them is dropped.
    flags &= ~7u;
    if (flags & kCrashGravityAxis) {
        const int axis = GravityAxisOf(&GravityDirection);
        flags |= static_cast<std::uint32_t>(axis);
        if (axis & 1) floor = -floor;
    }
    // Marks the piece as free to move during the stop that is running now.
    if (TimeStopMask) flags |= kCrashMadeInTimeStop;
    p->flags = flags;
    p->floor = floor;
    p->alpha = 1.0f;
    p->framesLeft = EfCrash3DFramesBase + static_cast<std::int32_t>(Rand01() * EfCrash3DFramesRange);
    return p;
}

void RandomSpins(EfCrash3DPiece* p) {
    // The results are whole degrees per frame, truncated toward zero: at most 9, 5 and 4 for the
    // three axes, since 0.5 * 0.1 * 182.04 is 9.1.
    const float scale[3] = {0.1f, 0.06f, 0.05f};
    for (int i = 0; i < 3; ++i)
        if (!(p->flags & (kCrashNoSpinX << i)))
            p->spin[i] = static_cast<float>(static_cast<int>((Rand01() - 0.5f) * scale[i] * kAngPerDeg));
}

void Link(EfCrash3DPiece* p) {
    p->next = EfCrash3DList;
    EfCrash3DList = p;
}

float ParticleScale(const EfCrash3DPiece* p) { return RadiusOf(p) * ((p->flags & kCrashLargeParticles) ? 0.9f : 0.3f); }

// One frame of one piece (steps 2 to 6).
void Move(EfCrash3DPiece* p) {
    const bool alongGravity = p->flags & kCrashGravityAxis;
    // The remainder keeps a stored axis of 6 or 7 inside the six-row table.
    const Axis& a = kAxes[alongGravity ? (p->flags & 7) % 6 : 2];
    if (!alongGravity && (p->flags & kCrashWind)) {
        WindResult result;
        WindSample(&result, &p->position);
        const qzVector& wind = result.wind;
        // Still air leaves the velocity alone instead of braking it toward zero.
        if (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f) {
            // Closes a fifth of the gap each frame: from rest in a wind of 5 the speed goes 1,
            // 1.8, 2.44.
            p->velocity.x += (wind.x - p->velocity.x) * 0.2f;
            p->velocity.y += (wind.y - p->velocity.y) * 0.2f;
            p->velocity.z += (wind.z - p->velocity.z) * 0.2f;
        }
    }
    float pos[3], vel[3];
    // From here to the conversion back, index 1 is height, and the floor is compared in that same
    // frame.
    ToLocal(p->position, a, pos);
    ToLocal(p->velocity, a, vel);
    for (int i = 0; i < 3; ++i) pos[i] += vel[i];
    const float damping = EfCrash3DDamping;
    if (pos[1] <= p->floor) {
        vel[0] *= damping;
        vel[2] *= damping;
        // These pieces are not put back on the floor; they keep their height and may sink through
        // it while slowing.
        if (p->flags & (kCrashNoBounce | kCrashNoGravity)) {
            vel[1] *= damping;
        } else {
            pos[1] = p->floor;
            // Below 0.445 a bounce counts as rest. The limit is written out, so changing
            // EfCrash3DGravity does not move it.
            if (std::fabs(vel[1]) < 5.0f * 0.089f) {
                vel[1] = 0.0f;
                vel[0] *= 0.6f;
                vel[2] *= 0.6f;
                p->spin[0] = p->spin[1] = p->spin[2] = 0.0f;
                // A resting piece sits exactly at the floor and comes back to this branch each
                // frame, so it fades from full alpha in about 20 frames, whatever time it has
                // left.
                p->alpha = std::fmax(0.0f, p->alpha - 0.05f);
            } else {
                // Keeps 60 percent of the impact speed: falling at 3 it rises again at 1.8.
                vel[1] *= -0.6f;
                for (float& s : p->spin) s *= 0.6f;
            }
        }
        if (p->flags & kCrashDustOnce) {
            // Cleared before the spawn so that later bounces raise no more dust.
            p->flags &= ~kCrashDustOnce;
            qzVector at;
            ToWorld(pos, a, at);
            const qzVector still{0, 0, 0};
            EffSpawnBombSmall(&at, &still, ParticleScale(p), RadiusOf(p) + 1.0f);
        }
        // EfCrash3DExec tests alpha right after this call, so the piece is freed in the same
        // frame.
        if (p->flags & kCrashVanishOnFloor) p->alpha = 0.0f;
    } else {
        // About one airborne frame in ten leaves a puff, which drifts at 70 percent of the piece's
        // velocity.
        if ((p->flags & kCrashTrail) && Rand01() < 0.1f) {
            qzVector at, v;
            ToWorld(pos, a, at);
            ToWorld(vel, a, v);
            v = {v.x * 0.7f, v.y * 0.7f, v.z * 0.7f};
            if (alongGravity) EffSpawnDustGravityDir(&at, &v, ParticleScale(p), RadiusOf(p) + 1.0f);
            else EffSpawnDustGlow(&at, &v, ParticleScale(p), RadiusOf(p) + 1.0f);
        }
        vel[0] *= damping;
        vel[2] *= damping;
        // Damping and gravity balance at 0.089 / 0.011, so with the default values a long fall
        // levels off near 8.1 per frame.
        vel[1] = (p->flags & kCrashNoGravity) ? vel[1] * damping : vel[1] * damping - EfCrash3DGravity;
    }
    ToWorld(pos, a, p->position);
    ToWorld(vel, a, p->velocity);
    for (int i = 0; i < 3; ++i) {
        // The fraction of a unit is lost each frame, while the spin itself stays a float and
        // decays smoothly.
        p->rotation[i] += static_cast<std::int32_t>(p->spin[i] * kAngPerDeg);
        p->spin[i] *= damping;
    }
    --p->framesLeft;
}

} // namespace

void EfCrash3DAddPiece(const qzVector* breakPoint, int mode, const qzVector* spread, std::int32_t yaw, float speed,
                       float floor, void* chunkModel, qzTexList* texList, std::uint32_t flags) {
    EfCrash3DPiece* p = NewPiece(flags, floor);
    if (!p) return;
    // Only the chunk model is filled, so the caller must not pass kCrashBasicModel here.
    p->chunkModel = chunkModel;
    p->texList = texList;
    RandomSpins(p);
    qzMatrix m = Identity();
    // With world placement the break point does not move the piece; it still sets the direction of
    // flight below.
    if (!(p->flags & kCrashWorldPlacement)) {
        qzMtxTranslate(&m, breakPoint->x, breakPoint->y, breakPoint->z);
        qzMtxRotY(&m, yaw);
    }
    // Scaling comes before the random turns, so the unit step at the end lands on an ellipsoid
    // with radii of spread around the origin of placement.
    qzMtxScaleV(&m, spread->x, spread->y, spread->z);
    if (mode == 1) {
        // Up to 30 degrees either way, so mode 1 groups pieces around the quarter turns instead of
        // spreading them evenly.
        const auto jitter = [] { return static_cast<std::int32_t>((Rand01() - 0.5f) * 60.0f * kAngPerDeg); };
        qzMtxRotY(&m, -(RandQuarters() + jitter()));
        qzMtxRotX(&m, -(RandQuarters() + jitter()));
        // The model's own turn is drawn afresh and does not follow the direction it was placed in;
        // the third angle stays 0 from the cleared block.
        p->rotation[0] = RandQuarters();
        p->rotation[1] = yaw + RandQuarters();
    } else {
        qzMtxRotY(&m, RandTurn());
        qzMtxRotX(&m, RandTurn());
        p->rotation[0] = RandTurn();
        p->rotation[1] = RandTurn();
    }
    qzMtxTranslate(&m, 0.0f, 1.0f, 0.0f);
    const qzVector centre = CentreOf(p);
    qzPointTransform(&m, &centre, &p->position, 0);
    qzVector d{p->position.x - breakPoint->x, p->position.y - breakPoint->y, p->position.z - breakPoint->z};
    // A piece exactly at the break point has no direction; skipping the normalisation avoids a
    // division by zero and leaves it with no velocity.
    if (qzVecLength(&d) > 0.0f) qzVecNormalize(&d);
    p->velocity = {d.x * speed, d.y * speed, d.z * speed};
    Link(p);
}

void EfCrash3DBreakModelEx(const qzVector* position, const qzAngle3* rotation, float floor, const qzVector* velocity,
                           const float* spin, void* model, qzTexList* texList, std::uint32_t flags) {
    EfCrash3DPiece* p = NewPiece(flags, floor);
    if (!p) return;
    if (p->flags & kCrashBasicModel) p->model = model;
    else p->chunkModel = model;
    p->texList = texList;
    qzMatrix m = Identity();
    qzMtxTranslate(&m, position->x, position->y, position->z);
    // The same Z, Y, X order as in EfCrash3DDisplay, so the piece first appears just where the
    // intact model stood.
    qzMtxRotZ(&m, rotation->z);
    qzMtxRotY(&m, rotation->y);
    qzMtxRotX(&m, rotation->x);
    const qzVector centre = CentreOf(p);
    qzPointTransform(&m, &centre, &p->position, 0);
    p->rotation[0] = rotation->x;
    p->rotation[1] = rotation->y;
    p->rotation[2] = rotation->z;
    p->velocity = *velocity;
    if (spin) {
        // A given spin is taken as it is, even for axes whose no-spin flag is set.
        for (int i = 0; i < 3; ++i) p->spin[i] = spin[i];
    } else {
        RandomSpins(p);
    }
    Link(p);
}

qzAngle3 EfCrash3DAnglesOf(const qzMatrix* m) {
    // Rows of the rotation: r[i][j] = m[4i + j].
    const float* r = m->m;
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sy = std::fmax(-1.0f, std::fmin(1.0f, -r[8]));
    const float y = std::asin(sy);
    float x, z;
    // Near a quarter turn of y, within about 0.8 degrees, the x and z turns share one axis and
    // cannot be told apart, so z is set to 0 and x takes the whole turn. The matrix must hold no
    // scale.
    if (std::fabs(sy) < 0.9999f) {
        x = std::atan2(r[9], r[10]);
        z = std::atan2(r[4], r[0]);
    } else {
        x = std::atan2(-r[6], r[5]);
        z = 0.0f;
    }
    return {static_cast<std::int32_t>(x * kQzAngPerRad), static_cast<std::int32_t>(y * kQzAngPerRad),
            static_cast<std::int32_t>(z * kQzAngPerRad)};
}

namespace {

void BreakParts(std::int32_t yaw, const qzVector* bp, const EfCrash3DPart* parts, int count, float speed,
                float jitter, float floor, const qzVector* base, std::uint32_t flags, float sizeRef, bool scaled) {
    for (int i = 0; i < count; ++i) {
        const EfCrash3DPart& part = parts[i];
        // A fresh copy for each part, because NewPiece may negate it; sharing one variable would
        // flip the sign from piece to piece.
        float pieceFloor = floor;
        EfCrash3DPiece* p = NewPiece(flags, pieceFloor);
        // When memory runs out the remaining parts are dropped, while those already linked carry
        // on.
        if (!p) return;
        if (p->flags & kCrashBasicModel) p->model = part.model;
        else p->chunkModel = part.model;
        p->texList = part.texList;
        if (scaled) {
            // Larger parts spin less: a radius of 2.5 against a reference of 10 keeps 0.75 of the
            // range, and a radius at or above the reference gives no spin.
            const float k = std::fmax(0.0f, std::fmin(1.0f, 1.0f - RadiusOf(p) / sizeRef));
            // Four times the ranges of RandomSpins, before k reduces them.
            const float c[3] = {0.4f, 0.24f, 0.2f};
            for (int a = 0; a < 3; ++a)
                p->spin[a] = (p->flags & (kCrashNoSpinX << a))
                                 ? 0.0f
                                 : static_cast<float>(static_cast<int>((Rand01() - 0.5f) * c[a] * k * kAngPerDeg));
        } else {
            RandomSpins(p);
        }
        qzMatrix m = Identity();
        if (!(p->flags & kCrashWorldPlacement)) {
            qzMtxTranslate(&m, bp->x, bp->y, bp->z);
            qzMtxRotY(&m, yaw);
        }
        // The offset is turned by yaw and counted from the break point, or is already in world
        // terms when that step was skipped.
        qzMtxTranslate(&m, part.offset[0], part.offset[1], part.offset[2]);
        qzMtxRotZ(&m, part.rotation[2]);
        qzMtxRotY(&m, part.rotation[1]);
        qzMtxRotX(&m, part.rotation[0]);
        const qzVector centre = CentreOf(p);
        qzPointTransform(&m, &centre, &p->position, 0);
        // The drawn angles must include yaw as well as the part's own rotation, so they are read
        // back from the combined matrix.
        const qzAngle3 angles = EfCrash3DAnglesOf(&m);
        p->rotation[0] = angles.x;
        p->rotation[1] = angles.y;
        p->rotation[2] = angles.z;
        qzVector d{p->position.x - bp->x, p->position.y - bp->y, p->position.z - bp->z};
        if (qzVecLength(&d) > 0.0f) qzVecNormalize(&d);
        // World-placed pieces get a separate jitter of up to the full amount either way on each
        // axis, which bends their path. The others only gain 0 to jitter of extra speed along it.
        if (p->flags & kCrashWorldPlacement) {
            p->velocity = {d.x * speed + (Rand01() - 0.5f) * 2.0f * jitter, d.y * speed + (Rand01() - 0.5f) * 2.0f * jitter,
                           d.z * speed + (Rand01() - 0.5f) * 2.0f * jitter};
        } else {
            const float v = speed + jitter * Rand01();
            p->velocity = {d.x * v, d.y * v, d.z * v};
        }
        // Added last, so the burst as a whole is carried along by the base velocity; null adds
        // nothing.
        if (base) {
            p->velocity.x += base->x;
            p->velocity.y += base->y;
            p->velocity.z += base->z;
        }
        Link(p);
    }
}

} // namespace

void EfCrash3DBreakModel(std::int32_t yaw, const qzVector* bp, const EfCrash3DPart* parts, int count, float speed,
                         float jitter, float floor, const qzVector* base, std::uint32_t flags) {
    BreakParts(yaw, bp, parts, count, speed, jitter, floor, base, flags, 0.0f, false);
}

void EfCrash3DBreakModelB(std::int32_t yaw, const qzVector* bp, const EfCrash3DPart* parts, int count, float speed,
                          float jitter, float floor, const qzVector* base, std::uint32_t flags, float sizeRef) {
    // A reference below 0.1 falls back to the plain random spins, which keeps a zero out of the
    // division.
    BreakParts(yaw, bp, parts, count, speed, jitter, floor, base, flags, sizeRef, sizeRef >= 0.1f);
}

void EfCrash3DBreakObject(std::int32_t yaw, const qzVector* bp, const EfCrash3DPart* parts, int count, float speed,
                          float jitter, float floor, const qzVector* base, std::uint32_t flags, float sizeRef) {
    BreakParts(yaw, bp, parts, count, speed, jitter, floor, base, flags, sizeRef, true);
}

void EfCrash3DExec(Task* task) {
    int visited = 0;
    // Points at the link that leads to the current piece, so the head and later pieces are
    // unlinked in the same way. After a removal the loop continues without advancing, because the
    // link already holds the next piece.
    EfCrash3DPiece** link = &EfCrash3DList;
    while (EfCrash3DPiece* p = *link) {
        ++visited;
        // Once time runs again the mark is gone, so a later stop freezes this piece too.
        if (!TimeStopMask) p->flags &= ~kCrashMadeInTimeStop;
        if (!TimeStopMask || (p->flags & kCrashMadeInTimeStop)) Move(p);
        if (p->alpha <= 0.0f) {
            *link = p->next;
            MemFreeTagged(p, kSource, __LINE__);
            continue;
        }
        // The last frames fade by a tenth each. The alpha test comes before this, so a piece that
        // reaches 0 here is freed on the next pass.
        if (p->framesLeft < 10) p->alpha = std::fmax(0.0f, p->alpha - 0.1f);
        link = &p->next;
    }
    // Includes pieces freed during this pass.
    task->entity->counter = static_cast<std::uint16_t>(visited);
    // The switch takes effect on the task's next run, so the manager is not deleted inside its own
    // exec.
    if (!EfCrash3DList) task->exec = TaskDelete;
}

namespace {

// The graphics library's translucent state at an alpha, kept and put back:
// the constant colour (alpha, white) replaces the material colours, with the
// material masks of full blending.
class TranslucentScope {
public:
    // The old values are captured in the initialisers and the loop before anything is overwritten.
    explicit TranslucentScope(float alpha)
        : flags_(qzControlFlags), words_{RenderStateWords[1], RenderStateWords[2]} {
        for (int i = 0; i < 4; ++i) colour_[i] = ConstantColor[i];
        ConstantColor[0] = alpha;
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
        qzControlFlags = (flags_ & ~0x220u) | 0x810u;
        RenderStateWords[1] = 0xFFu;
        RenderStateWords[2] = 0x800u;
    }
    ~TranslucentScope() {
        for (int i = 0; i < 4; ++i) ConstantColor[i] = colour_[i];
        qzControlFlags = flags_;
        RenderStateWords[1] = words_[0];
        RenderStateWords[2] = words_[1];
    }
    // A copy would put the saved state back a second time, perhaps over newer values.
    TranslucentScope(const TranslucentScope&) = delete;
    TranslucentScope& operator=(const TranslucentScope&) = delete;

private:
    float colour_[4];
    std::uint32_t flags_;
    std::uint32_t words_[2];
};

void DrawPiece(const EfCrash3DPiece* p) {
    const bool basic = p->flags & kCrashBasicModel;
    if (basic ? !p->model : !p->chunkModel) return;
    if ((p->flags & kCrashFadeByColour) && p->alpha < 1.0f) {
        // The alpha carried by the vertex colours, over white.
        const float a = std::fmin(255.0f, std::fmax(0.0f, p->alpha * 255.0f));
        // Alpha goes in the top byte: 0.5 becomes 127, giving 0x7FFFFFFF.
        const std::uint32_t tint = static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu;
        if (basic) ModelDrawSortedTinted(tint, static_cast<const qzModel*>(p->model));
        else DrawModelTinted(tint, static_cast<qzChunkModel*>(p->chunkModel));
        return;
    }
    if (basic) qzModelDraw(static_cast<const qzModel*>(p->model));
    else qzChunkModelDrawCached(p->chunkModel);
}

} // namespace

void EfCrash3DDisplay(Task*) {
    for (const EfCrash3DPiece* p = EfCrash3DList; p; p = p->next) {
        // The light turns with the view on top of the stack, before the piece's
        // own placement.
        const std::int32_t stageLight = CurrentLightSlot;
        const bool slot3 = p->flags & kCrashLightSlot3;
        // Must come before the push and the piece's own transforms.
        if (slot3) ApplyLight(3);
        if (!qzMtxPush()) {
            // The early return has to give the stage light back, since the restore at the end of
            // the loop is not reached.
            if (slot3) ApplyLight(stageLight);
            return;
        }
        qzTexListSetCurrent(p->texList);
        // Read from the bottom up: the model is shifted so its centre is the origin, turned about
        // x, y and z, then moved to the piece's position. It therefore tumbles about its middle.
        qzMtxTranslateOrTop(nullptr, p->position.x, p->position.y, p->position.z);
        if (p->rotation[2]) qzMtxRotZOrTop(nullptr, p->rotation[2]);
        if (p->rotation[1]) qzMtxRotYOrTop(nullptr, p->rotation[1]);
        if (p->rotation[0]) qzMtxRotXOrTop(nullptr, p->rotation[0]);
        const qzVector c = CentreOf(p);
        qzMtxTranslateOrTop(nullptr, -c.x, -c.y, -c.z);
        if (p->alpha < 1.0f) {
            // Lives only for this block, so the next piece starts from the state that was saved.
            const TranslucentScope translucent(p->alpha);
            DrawPiece(p);
        } else {
            DrawPiece(p);
        }
        qzMtxPop();
        if (slot3) ApplyLight(stageLight);
    }
}

void EfCrash3DRelease(Task* task) {
    // The global is cleared only if it still names this task, while the list is emptied in either
    // case.
    if (EfCrash3DTask == task) EfCrash3DTask = nullptr;
    while (EfCrash3DPiece* p = EfCrash3DList) {
        EfCrash3DList = p->next;
        MemFreeTagged(p, kSource, __LINE__);
    }
}

// The figure dates from the last exec, so pieces added since then are not in it yet.
int EfCrash3DCount() { return EfCrash3DTask && EfCrash3DTask->entity ? EfCrash3DTask->entity->counter : 0; }
