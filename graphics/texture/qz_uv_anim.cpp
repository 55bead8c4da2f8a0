// Texture-coordinate animation of chunk models, and the conversions of
// matrices and directions into 16-bit angles.
#include "graphics/texture/qz_uv_anim.h"

#include <cmath>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_chunk_model.h"

namespace {
// Animates texture coordinates and single polygon words of a chunk model by writing into its plist
// in place, and converts matrices and directions into angles. MeshFrameAnimApply scales the time,
// applies the word table, then either scrolls from key 0 or works out a key position for KeysWrite
// to blend. New values come from the tables, not from the words already in the model, so steps do
// not pile up. The angle conversions share ToAngle and AdjustedAngle; the last functions blend
// angles and measure points against segments and lines.
constexpr float kK = 10430.38043493439f;

// 65536 units make a full turn, so a quarter turn is about 16384. The cast drops the fraction and
// keeps the sign.
int ToAngle(float radians) { return static_cast<int>(kK * radians); }

// Walks every element of every key list: fn(u word, v word, pointer to key 0 of the element, stride between keys).
template <typename Fn>
void ForEachElement(const std::int16_t* keys, std::uint16_t* plist, Fn fn) {
    // After the list and key counts, each list holds a start word s, an element count n and then,
    // key after key, n pairs of u and v. The same element is therefore 2 * n values further on in
    // the next key.
    const int lists = keys[0];
    const int count = keys[1];
    const std::int16_t* list = keys + 2;
    for (int l = 0; l < lists; ++l) {
        const int s = list[0];
        const int n = list[1];
        const std::int16_t* data = list + 2;
        for (int j = 0; j < n; ++j) {
            // Elements lie three words apart: with s = 10, element 1 has u at word 10 + 2 + 3 = 15
            // and v at 16. The keys must belong to this model, as the offsets go straight into its
            // plist.
            const int word = s + 2 + 3 * j;
            if (word >= 0) fn(plist + word, plist + word + 1, data + 2 * j, 2 * n);
        }
        list = data + 2 * n * (count > 0 ? count : 0);
    }
}

std::uint16_t* PolygonWords(qzChunkModel* model) { return model ? model->plist.get() : nullptr; }

// Keys i and i + 1 blended by f into every element.
void KeysWrite(qzChunkModel* model, const MeshFrameAnim* anim, int i, float f) {
    const std::int16_t* keys = anim->keys.get();
    std::uint16_t* plist = PolygonWords(model);
    if (!keys || !plist) return;
    const int count = keys[1];
    if (count <= 0) return;
    // The last key is blended with itself, so nothing is read past the key data.
    const int next = i + 1 < count ? i + 1 : i;
    ForEachElement(keys, plist, [&](std::uint16_t* u, std::uint16_t* v, const std::int16_t* k0, int stride) {
        const std::int16_t* a = k0 + stride * i;
        const std::int16_t* b = k0 + stride * next;
        *u = static_cast<std::uint16_t>(static_cast<int>(a[0] * (1.0f - f) + b[0] * f));
        *v = static_cast<std::uint16_t>(static_cast<int>(a[1] * (1.0f - f) + b[1] * f));
    });
}

int KeyCount(const MeshFrameAnim* anim) {
    const std::int16_t* k = anim->keys ? anim->keys.get() : anim->keys2.get();
    return k ? k[1] : 0;
}

float Clamp(float g, int count) {
    if (g > static_cast<float>(count - 1)) g = static_cast<float>(count - 1);
    return g < 0.0f ? 0.0f : g;
}

// The sector test: the sine when the angle lies nearer ±0x4000, else the cosine.
bool UseSine(int angle) { return ((angle + 0x2000) & 0x4000) != 0; }

// atan2(sign·w·t, u) with (t, u) chosen by the sector of `angle`, turned by a
// half turn when the chosen factor is negative.
int AdjustedAngle(int angle, float w, float sinU, float cosU) {
    // `angle` is the direction of (sinU, cosU), so u is that pair's length times t. Both atan2
    // arguments thus carry the factor t, and the result is the angle of w against the length,
    // without a square root. Example: angle 0x8000, w = 1, cosU = -1 give t = -1 and atan2
    // -0x6000; less 0x8000 that is -0xE000, equal to 0x2000 in 16 bits.
    const bool sine = UseSine(angle);
    const float t = sine ? qzSinAng(angle) : qzCosAng(angle);
    const float u = sine ? sinU : cosU;
    int result = ToAngle(std::atan2(w * t, u));
    if (t < 0.0f) result -= 0x8000;
    return result;
}

float M(const qzMatrix* m, int r, int c) { return m->m[4 * r + c]; }
} // namespace

void MeshFrameWordsApply(const MeshFrameAnim* anim, qzChunkModel* model, int t) {
    const std::int16_t* table = anim->words.get();
    std::uint16_t* plist = PolygonWords(model);
    if (table && plist) {
        const int count = table[0];
        for (int e = 0; e < count; ++e) {
            const std::int16_t* entry = table + 1 + 3 * e;
            const int offset = entry[0];
            const std::uint16_t base = static_cast<std::uint16_t>(entry[1]);
            const int p = entry[2];
            if (offset < 0 || p <= 0) continue;  // a zero period has no step to take
            int step;
            if (anim->flags & kMeshFramePingPong) {
                // Ping-pong holds both ends for two steps: p = 4 gives 0 1 2 3 3 2 1 0.
                const int f = t % (2 * p);
                step = f < p ? f : 2 * p - f - 1;
            } else {
                step = t % p;
            }
            plist[offset] = static_cast<std::uint16_t>(base + step);
        }
    }
    QXVCpuTransformSetAdd(model);
}

void MeshFrameOffsetsApply(const MeshFrameAnim* anim, qzChunkModel* model, int du, int dv) {
    const std::int16_t* keys = anim->keys.get();
    std::uint16_t* plist = PolygonWords(model);
    if (keys && plist) {
        ForEachElement(keys, plist, [&](std::uint16_t* u, std::uint16_t* v, const std::int16_t* k0, int) {
            *u = static_cast<std::uint16_t>(k0[0] + du);
            *v = static_cast<std::uint16_t>(k0[1] + dv);
        });
    }
    QXVCpuTransformSetAdd(model);
}

void MeshFrameKeysApply(qzChunkModel* model, const MeshFrameAnim* anim, float g) {
    const int count = KeyCount(anim);
    if (count > 0) {
        g = Clamp(g, count);
        int i = static_cast<int>(g);
        // The last key is reached as the end of the last pair: with 4 keys, g = 3 becomes i = 2
        // and f = 1.
        if (i >= count - 1) i = count > 1 ? count - 2 : 0;
        KeysWrite(model, anim, i, count > 1 ? g - static_cast<float>(i) : 0.0f);
    }
    QXVCpuTransformSetAdd(model);
}

void MeshFrameKeysApplyTimed(qzChunkModel* model, const MeshFrameAnim* anim, float g) {
    const int count = KeyCount(anim);
    const float* durations = anim->durations.get();
    if (count > 0 && durations) {
        g = Clamp(g, count);
        float sum = 0.0f;
        float position = -1.0f;
        for (int j = 0; j < count - 1; ++j) {
            sum += durations[j];
            if (g < sum) {
                // durations[j] is the length of the step from key j to j + 1. With durations 0.5
                // and 1.5, g = 1 is passed at j = 1, so position = 2 - 1 / 1.5 = 1.33. A step of
                // length 0 cannot lift sum above g, so it is never the divisor.
                position = static_cast<float>(j + 1) - (sum - g) / durations[j];
                break;
            }
        }
        // When g is not below the total, the sum itself is the position; that is the last key if
        // the durations add up to count - 1.
        if (position < 0.0f) position = sum;
        int i = static_cast<int>(position);
        float f = position - static_cast<float>(i);
        if (i >= count - 1) {
            i = count > 1 ? count - 2 : 0;
            f = count > 1 ? 1.0f : 0.0f;
        }
        KeysWrite(model, anim, i, f);
    }
    QXVCpuTransformSetAdd(model);
}

void MeshFrameAnimApply(qzChunkModel* model, int time, const MeshFrameAnim* anim) {
    // A divisor of 0 would divide by zero: the time is then taken as it is.
    const int t = anim->divisor ? time / static_cast<int>(anim->divisor) : time;
    // Words go first, so a word that the keys also cover ends up with the key value.
    if (anim->words) MeshFrameWordsApply(anim, model, t);
    if (!anim->keys && !anim->keys2) return;
    const int count = KeyCount(anim);

    if (anim->flags & kMeshFrameScroll) {
        // The halves of period are the u and v steps per frame. Cutting to 16 bits lets 0xFFFF act
        // as -1: at frame 3 the product 0x2FFFD becomes -3.
        const int frame = t % 512;
        const int du = static_cast<std::int16_t>((anim->period >> 16) * frame);
        const int dv = static_cast<std::int16_t>((anim->period & 0xFFFF) * frame);
        MeshFrameOffsetsApply(anim, model, du, dv);
        return;
    }

    // A period of 0 has no phase to take: it stays at the first key.
    const int period = static_cast<int>(anim->period);
    float s = 0.0f;
    if (period > 0) {
        if (anim->flags & kMeshFramePingPong) {
            s = static_cast<float>(t % (2 * period)) / static_cast<float>(period);
            if (s > 1.0f) s = 2.0f - s;
        } else {
            s = static_cast<float>(t % period) / static_cast<float>(period);
        }
    }
    float g;
    if (anim->flags & kMeshFrameStep) {
        // Keys get equal shares of the period: with 4 keys, s = 0.6 gives key 2. Ping-pong can
        // reach s = 1, which would be key 4, hence the limit.
        int key = static_cast<int>(s * static_cast<float>(count));
        if (key > count - 1) key = count - 1;
        g = static_cast<float>(key);
    } else {
        g = s * static_cast<float>(count - 1);
    }
    if (anim->durations) {
        MeshFrameKeysApplyTimed(model, anim, g);
    } else {
        MeshFrameKeysApply(model, anim, g);
    }
}

void MatrixToAnglesA(const qzMatrix* m, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    // Reads m as a Z turn times a Y turn times an X turn: Z and Y come from column 0, and X is
    // read once Z is taken back out. A uniform scale cancels in each atan2.
    const int az = ToAngle(std::atan2(M(m, 1, 0), M(m, 0, 0)));
    const int ay = AdjustedAngle(az, -M(m, 2, 0), M(m, 1, 0), M(m, 0, 0));
    const float s = qzSinAng(az), c = qzCosAng(az);
    *x = ToAngle(std::atan2(s * M(m, 0, 2) - c * M(m, 1, 2), c * M(m, 1, 1) - s * M(m, 0, 1)));
    *y = ay;
    *z = az;
}

void MatrixToAnglesB(const qzMatrix* m, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    // Same scheme for the product Z times X times Y, with Z and X from column 1.
    const int az = ToAngle(std::atan2(-M(m, 0, 1), M(m, 1, 1)));
    const int ax = AdjustedAngle(az, M(m, 2, 1), -M(m, 0, 1), M(m, 1, 1));
    const float s = qzSinAng(az), c = qzCosAng(az);
    *y = ToAngle(std::atan2(c * M(m, 0, 2) + s * M(m, 1, 2), s * M(m, 1, 0) + c * M(m, 0, 0)));
    *x = ax;
    *z = az;
}

void MatrixToAnglesC(const qzMatrix* m, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    // Here the product is Y times Z times X, so Y is found first and taken out before X.
    const int ay = ToAngle(std::atan2(-M(m, 2, 0), M(m, 0, 0)));
    const int az = AdjustedAngle(ay, M(m, 1, 0), -M(m, 2, 0), M(m, 0, 0));
    const float s = qzSinAng(ay), c = qzCosAng(ay);
    *x = ToAngle(std::atan2(c * M(m, 2, 1) + s * M(m, 0, 1), c * M(m, 2, 2) + s * M(m, 0, 2)));
    *y = ay;
    *z = az;
}

void MatrixTopToAnglesA(std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    qzMatrix copy;
    qzMtxGet(&copy);
    MatrixToAnglesA(&copy, x, y, z);
}

void MatrixTopToAnglesB(std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    qzMatrix copy;
    qzMtxGet(&copy);
    MatrixToAnglesB(&copy, x, y, z);
}

void DirToAngles(std::int32_t* xAngle, float dx, float dy, float dz, std::int32_t* yAngle) {
    // The angles turn the +z axis onto the direction, first about X, then about Y. Straight up,
    // (0, 1, 0), gives y = 0 and x = -0x4000.
    const int ay = ToAngle(std::atan2(dx, dz));
    *xAngle = AdjustedAngle(ay, -dy, dx, dz);
    *yAngle = ay;
}

void DirToAnglesB(std::int32_t* angle2, float dx, float dy, float dz, std::int32_t* angle1) {
    // Here it is the +y axis that is turned, by angle2 about X and then by angle1 about Z.
    const int a1 = ToAngle(std::atan2(-dx, dy));
    *angle2 = AdjustedAngle(a1, dz, -dx, dy);
    *angle1 = a1;
}

std::int32_t AngleLerp(std::int32_t a, std::int32_t b, float wa, float wb) {
    // e is the way from b to a within one turn, so the shorter side can be blended. With a =
    // 0xF000, b = 0x1000 and equal weights, e = 0xE000 counts as -0x2000 and the result is 0.
    // Results are not wrapped to 16 bits.
    const int e = (a - b) & 0xFFFF;
    // Two zero weights would divide by zero: b is then kept.
    const float w = wa + wb != 0.0f ? wa / (wa + wb) : 0.0f;
    if (e < 0x8000) return static_cast<std::int32_t>(static_cast<float>(b) + static_cast<float>(e) * w);
    return static_cast<std::int32_t>(static_cast<float>(b) - static_cast<float>(0x10000 - e) * w);
}

float PointSegmentDistSq(const qzSegment* segment, const qzVector* point) {
    const qzVector rel = {point->x - segment->start.x, point->y - segment->start.y, point->z - segment->start.z};
    const float m = qzVecDot(&segment->dir, &rel);
    const float dd = qzVecLengthSq(&segment->dir);
    qzVector d = rel;
    // dir spans the whole segment, so m >= dd means past its end: dir (4, 0, 0) and rel (6, 3, 0)
    // give 24 >= 16, d = (2, 3, 0) and 13. Requiring m > 0 leaves a segment without length
    // measured from its start, with no division.
    if (m >= dd && m > 0.0f) {
        d = {rel.x - segment->dir.x, rel.y - segment->dir.y, rel.z - segment->dir.z};
    } else if (m > 0.0f) {
        const float k = m / dd;
        d = {rel.x - segment->dir.x * k, rel.y - segment->dir.y * k, rel.z - segment->dir.z * k};
    }
    return qzVecLengthSq(&d);
}

float PointLineProject(const qzSegment* line, const qzVector* point, qzVector* out) {
    const qzVector rel = {point->x - line->start.x, point->y - line->start.y, point->z - line->start.z};
    const float e = qzVecDot(&line->dir, &rel);
    const float dd = qzVecLengthSq(&line->dir);
    // A line without direction has no along-line part to measure or remove
    // (the division would be by zero).
    if (dd == 0.0f) {
        if (out) *out = *point;
        return 0.0f;
    }
    if (out) {
        // The point is moved along the line until level with start, not onto the line: start (1,
        // 0, 0), dir (2, 0, 0) and point (4, 3, 0) give k = 6 / 4 = 1.5 and (1, 3, 0).
        const float k = e / dd;
        *out = {point->x - line->dir.x * k, point->y - line->dir.y * k, point->z - line->dir.z * k};
    }
    // Signed distance from start along the line, 6 / 2 = 3 in that example and negative behind
    // start.
    return e / std::sqrt(dd);
}
