// Dust and splash emitter patterns. Every pattern works on one pushed matrix
// (identity or the object's frame) and pops it before returning, so callers'
// stacks are left as they were.
#include "src/effect/ef_pattern.h"

#include "platform/crt/crt_rand.h"
#include "src/effect/ef_particle.h"

#include <cmath>
#include <cstdint>

namespace {

using platform::crt::Rand01;

qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// One puff of a circle or ring at `angle` about Y.
void CirclePuff(ParticleSpawnFn spawn, std::int32_t angle, const qzVector* centre, const qzVector& base,
                float radius, float factor, float outward) {
    // Each puff starts again from identity, so its turn does not add to the previous puff's. The
    // centre is not in the matrix and is added afterwards, which means the push and pop belong to
    // the caller's loop.
    qzMtxIdentityTop();
    qzMtxRotYOrTop(nullptr, angle);
    // The point lies on +Z at zero height, so turning it about Y keeps the whole circle level with
    // the centre.
    const qzVector local = {0.0f, 0.0f, radius};
    const qzVector speed = {0.0f, 0.03f * factor, outward * factor};
    qzVector offset, velocity;
    qzPointTransformTop(&local, &offset);
    // Speed is turned by the same angle as the offset, so its z part points away from the centre
    // while the upward 0.03 is unaffected. The base velocity is added after the turn and so is the
    // same for the whole circle.
    qzVecTransformOrTop(nullptr, &speed, &velocity);
    const qzVector position = Add(*centre, offset);
    velocity = Add(velocity, base);
    spawn(&position, &velocity, factor);
}

// The circle patterns: even steps, with a jitter of up to half a step after
// `base` for all but the plain dust circle.
void Circle(ParticleSpawnFn spawn, const qzVector* centre, const qzVector* base, float radius, float factor,
            int count, bool jitter, bool randomBase, float outward) {
    // Only the low byte of the count is used: 256 becomes 0 and spawns nothing, 300 becomes 44.
    // The zero test must come before the division below.
    const int n = count & 0xFF;
    if (n == 0) return;
    // A full turn is 65536 angle units. The division truncates, so 7 puffs step by 9362 and the
    // last gap is 2 units wider.
    const std::int32_t step = 0x10000 / n;
    if (!qzMtxPush()) return;
    const std::int32_t start = randomBase ? static_cast<std::int32_t>(Rand01() * 65536.0f) : 0;
    for (int i = 0; i < n; ++i) {
        std::int32_t angle = i * step;
        // With 8 puffs the step is 8192 and the jitter stays below 4096, so neighbours keep their
        // order and never meet. The random start is added only in this branch, so randomBase has
        // an effect only together with jitter.
        if (jitter) angle += static_cast<std::int32_t>(Rand01() * static_cast<float>(step) * 0.5f) + start;
        CirclePuff(spawn, angle, centre, *base, radius, factor, outward);
    }
    qzMtxPop();
}

// Unlike Circle, the random start is drawn once and the spacing stays even. The count is used as
// given, so callers limit it and supply the matching step.
void Ring(ParticleSpawnFn spawn, const qzVector* centre, float radius, float factor, int count, std::int32_t step) {
    if (!qzMtxPush()) return;
    const qzVector none = {0.0f, 0.0f, 0.0f};
    const std::int32_t start = static_cast<std::int32_t>(Rand01() * 65536.0f);
    for (int i = 0; i < count; ++i) CirclePuff(spawn, start + i * step, centre, none, radius, factor, 0.2f);
    qzMtxPop();
}

void RandomDir(ParticleSpawnFn spawn, const qzVector* point, float distance, float speed, float scale) {
    if (!qzMtxPush()) return;
    qzMtxIdentityTop();
    qzMtxTranslateV(nullptr, point);
    // 182.04445 is 65536 / 360, turning degrees into angle units. The range of 720 degrees is two
    // whole turns, so every heading stays equally likely.
    qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(Rand01() * 720.0f * 182.04445f));
    // The tilt runs from -120 to 120 degrees away from straight up, so some puffs start below the
    // point: at 120 degrees the height is -0.5 x distance.
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>((Rand01() - 0.5f) * 240.0f * 182.04445f));
    const qzVector up = {0.0f, distance, 0.0f};
    const qzVector rise = {0.0f, speed, 0.0f};
    qzVector position, velocity;
    qzPointTransformTop(&up, &position);
    qzVecTransformOrTop(nullptr, &rise, &velocity);
    // Position and velocity are already in locals, so the matrix can be popped before the spawn.
    qzMtxPop();
    spawn(&position, &velocity, scale);
}

// The local offset from the centre doubles as the direction of flight, so puffs near a corner
// leave diagonally rather than square to their edge.
void RectPuff(ParticleSpawnFn spawn, float x, float z, float scale, float speed) {
    const qzVector local = {x, 0.0f, z};
    qzVector position, velocity;
    qzPointTransformTop(&local, &position);
    qzVecTransformOrTop(nullptr, &local, &velocity);
    qzVecNormalize(&velocity);
    velocity = {velocity.x * speed, velocity.y * speed, velocity.z * speed};
    spawn(&position, &velocity, scale);
}

// The rectangle's four edges, the frame already on the top.
void RectEdges(ParticleSpawnFn spawn, float halfX, float halfZ, float scale, float density, float speed) {
    const float m = 10.0f / density;
    // Truncation drops the far end: with halfX 20 and density 2 the spacing is 5, nx is 8 and x
    // runs from -20 to 15. A side shorter than one spacing adds no puffs.
    const int nx = static_cast<int>(2.0f * halfX / m);
    const int nz = static_cast<int>(2.0f * halfZ / m);
    for (int i = 0; i < nx; ++i) {
        const float x = m * static_cast<float>(i) - halfX;
        RectPuff(spawn, x, halfZ, scale, speed);
        RectPuff(spawn, x, -halfZ, scale, speed);
    }
    for (int i = 0; i < nz; ++i) {
        const float z = m * static_cast<float>(i) - halfZ;
        RectPuff(spawn, halfX, z, scale, speed);
        RectPuff(spawn, -halfX, z, scale, speed);
    }
}

void Rect(ParticleSpawnFn spawn, const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles,
          float scale, float density, float speed, bool yThenZ) {
    if (!qzMtxPush()) return;
    qzMtxIdentityTop();
    qzMtxTranslateV(nullptr, centre);
    if (yThenZ) {
        qzMtxRotYOrTop(nullptr, angles->y);
        qzMtxRotZOrTop(nullptr, angles->z);
    } else {
        qzMtxRotZYX(nullptr, angles->z, angles->y, angles->x);
    }
    RectEdges(spawn, halfX, halfZ, scale, density, speed);
    qzMtxPop();
}

} // namespace

void EffSpawnDustCircle(const qzVector* centre, const qzVector* base, float radius, float factor, int count) {
    Circle(EffSpawnDustRise, centre, base, radius, factor, count, false, false, 0.05f);
}
void EffSpawnDustSmallCircle(const qzVector* centre, const qzVector* base, float radius, float factor, int count) {
    Circle(EffSpawnDustSmall, centre, base, radius, factor, count, true, false, 0.07f);
}
void EffSpawnSplashCircle(const qzVector* centre, const qzVector* base, float radius, float factor, int count) {
    Circle(EffSpawnSplashStage, centre, base, radius, factor, count, true, false, 0.07f);
}
void EffSpawnDustBrownCircle(int count, const qzVector* centre, const qzVector* base, float radius, float factor) {
    Circle(EffSpawnDustBrown, centre, base, radius, factor, count, true, true, 0.07f);
}
void EffSpawnDustFineCircle(int count, const qzVector* centre, const qzVector* base, float radius, float factor) {
    Circle(EffSpawnDustFine, centre, base, radius, factor, count, true, true, 0.07f);
}

void EffSpawnDustRing6(const qzVector* centre, float radius, float factor) {
    // 10922 is 65536 / 6 rounded down, leaving the last gap 4 units wider.
    Ring(EffSpawnDust, centre, radius, factor, 6, 10922);
}
void EffSpawnDustRingRandom(const qzVector* centre, float radius, float factor, int count) {
    const int n = count & 0xFF;
    if (n == 0) return;
    Ring(EffSpawnDustHeavy, centre, radius, factor, n, 0x10000 / n);
}

void EffSpawnDustRandomDirLight(const qzVector* point, float distance, float speed, float scale) {
    RandomDir(EffSpawnDust, point, distance, speed, scale);
}
void EffSpawnDustRandomDir(const qzVector* point, float distance, float speed, float scale) {
    RandomDir(EffSpawnDustHeavy, point, distance, speed, scale);
}

void EffSpawnDustOutline(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                         float density, float speed) {
    Rect(EffSpawnDust, centre, halfX, halfZ, angles, scale, density, speed, false);
}
void EffSpawnDustRect(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                      float density, float speed) {
    Rect(EffSpawnDustBrown, centre, halfX, halfZ, angles, scale, density, speed, false);
}
void EffSpawnDustRectB(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                       float density, float speed) {
    Rect(EffSpawnDustHeavy, centre, halfX, halfZ, angles, scale, density, speed, true);
}

void EffSpawnGasPuff(const qzVector* point, const qzVector* velocity, float scale, int) {
    // The spawner returns null when the particle is refused, so the colour is replaced only on a
    // live one. The last parameter is ignored.
    if (ParticleRecord* p = EffSpawnDust(point, velocity, scale)) p->colour = kGasPuffColour;
}

void EffSpawnPuff(const qzVector* position, const qzVector* velocity, float scale) {
    EffSpawnDust(position, velocity, scale);
}

void EffSpawnDustGrid(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                      float density, float speed) {
    // No density, or one so thin or so dense that the grid is empty or
    // unbounded, makes no puffs.
    if (!(density > 0.0f)) return;
    const float m = 10.0f / density;
    const float fx = 2.0f * halfX / m, fz = 2.0f * halfZ / m;
    // Written as negated comparisons so that NaN is turned away too, and done before the casts to
    // int. Each side then has at most 64 puffs, 4096 in all.
    if (!(fx < kDustGridSideMax) || !(fz < kDustGridSideMax)) return;
    // The extra one includes the far edge: with halfX 20 and density 2, fx is 8 and nine puffs run
    // from -20 to 20. A side of zero still gives one row.
    const int nx = fx > 0.0f ? static_cast<int>(fx) + 1 : 1;
    const int nz = fz > 0.0f ? static_cast<int>(fz) + 1 : 1;
    if (!qzMtxPush()) return;
    qzMtxIdentityTop();
    qzMtxTranslateV(nullptr, centre);
    qzMtxRotZYX(nullptr, angles->z, angles->y, angles->x);
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            const qzVector local = {m * static_cast<float>(i) - halfX, 0.0f, m * static_cast<float>(k) - halfZ};
            qzVector position, velocity;
            qzPointTransformTop(&local, &position);
            qzVecTransformOrTop(nullptr, &local, &velocity);
            const float l = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
            // A puff exactly on the centre has zero length, as at i = k = 4 on a nine by nine
            // grid; it gets zero velocity instead of a division by zero.
            const float k2 = l > 0.0f ? speed / l : 0.0f;
            velocity = {velocity.x * k2, velocity.y * k2, velocity.z * k2};
            EffSpawnDust(&position, &velocity, scale);
        }
    qzMtxPop();
}
