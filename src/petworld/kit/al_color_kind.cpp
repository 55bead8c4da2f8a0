// The colour kinds of pet models, their own texture, and angle keys.
#include "src/petworld/kit/al_color_kind.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion.h"

#include <cmath>

namespace {

// Works out how a pet model is coloured and interpolates its angle keys. AL_ColorKindMode starts
// from one kind number and AL_ColorModeByRecord from separate colour fields; both fill an
// AL_ColorMode with flag bits, a colour from this table and up to two textures. AL_PolyChunksTexId
// finds the texture a chunk list names. The angle key functions come in two key formats that share
// the FindKeys and InterpolateKeys templates and differ in how a key's angles are read.
constexpr std::uint32_t kRows[13] = {0xFF00FFFF, 0xFFFFFFFF, 0xFF006496, 0xFFFAD200, 0xFFE678FF,
                                     0xFFFF463C, 0xFF8C8C8C, 0xFF009600, 0xFF0000FF, 0xFF00FFAA,
                                     0xFFFF00B4, 0xFF007DFF, 0xFF373737};

// Row -1 stands for no colour and gives 0.
AL_ColorMode Shiny(int bits, int row) {
    AL_ColorMode m{true, bits, row >= 0 ? kRows[row] : 0u, true, 2, {kColorOwnTexture, kColorShineTexture}};
    return m;
}

} // namespace

std::uint32_t AL_ColorTableRow(int row) {
    // The rows all have alpha FF, so 0 cannot be mistaken for one of them.
    return row >= 0 && row < 13 ? kRows[row] : 0u;
}

bool AL_ColorKindMode(int kind, AL_ColorMode* out) {
    // A kind out of range leaves *out untouched, so the caller must look at the result.
    if (kind < 0 || kind >= kColorKinds) return false;
    // Kinds run in blocks of 13 colours: 1 to 13 colour alone, 14 to 26 with the model's own
    // texture, 28 to 40 and 41 to 53 shiny. Kind 30 is thus row 30 - 28 = 2, 0xFF006496. From 54
    // on the texture is kind - 36, so 54 gives 18, as jewel 1 does in AL_ColorModeByRecord.
    if (kind == 0) *out = {false, 0, 0u, false, 0, {0, 0}};
    else if (kind <= 13) *out = {true, kColorConstant | kColorMonotone, kRows[kind - 1], false, 0, {0, 0}};
    else if (kind <= 26) *out = {true, kColorConstant, kRows[kind - 14], false, 1, {kColorOwnTexture, 0}};
    else if (kind == 27) *out = Shiny(kColorEnvMap | kColorTwoTextures, -1);
    else if (kind <= 40) *out = Shiny(15, kind - 28);
    else if (kind <= 53) *out = Shiny(14, kind - 41);
    else *out = {true, kColorEnvMap, 0xFFFFFFFFu, true, 1, {kind - 36, 0}};
    return true;
}

// Shiny wins over a jewel, and a colour or monotone counts just when jewel is 0. Jewel 0 with
// colour 3 and neither flag gives row 2, the constant bit and the own texture, the same as kind
// 16.
AL_ColorMode AL_ColorModeByRecord(int jewel, int colour, bool shiny, bool monotone) {
    AL_ColorMode m{false, 0, 0u, false, 0, {0, 0}};
    auto bind = [&m](int t) {
        if (m.binds < 2) m.texture[m.binds++] = t;
    };
    if (shiny) {
        bind(kColorOwnTexture);
        bind(kColorShineTexture);
        m.bits = kColorEnvMap | kColorTwoTextures;
    } else if (jewel > 0) {
        m.colour = 0xFFFFFFFFu;
        m.bits = kColorJewel;
        bind(jewel + 17);
    }
    if (jewel == 0) {
        if (colour > 0 && colour <= 13) {
            m.colour = kRows[colour - 1];
            m.bits |= kColorConstant;
        }
        // Monotone goes without the own texture; a shiny model has bound it already.
        if (monotone) m.bits |= kColorMonotone;
        else if (!shiny) bind(kColorOwnTexture);
    }
    m.on = m.bits != 0;
    return m;
}

// Walks the chunks up to the first of type 8 to 15 and returns the low 13 bits of its second word:
// 0xA123 gives 0x0123. An answer of 0 can mean texture 0, no such chunk, or data that ends early.
int AL_PolyChunksTexId(const std::uint8_t* chunks, std::size_t bytes) {
    if (!chunks) return 0;
    std::size_t at = 0;
    auto word = [chunks](std::size_t i) { return static_cast<unsigned>(chunks[i] | chunks[i + 1] << 8); };
    while (at + 2 <= bytes) {
        const unsigned type = chunks[at];
        if (type == 255) return 0;
        if (type >= 8 && type <= 15) return at + 4 <= bytes ? static_cast<int>(word(at + 2) & 0x1FFF) : 0;
        if (type < 8) at += 4;
        else if (type >= 32 && type < 64) at += 2;
        else {
            if (at + 4 > bytes) return 0;
            // The size word counts 16-bit words after the 4-byte header, so a size of 3 moves on
            // by 10 bytes.
            at += 4 + 2 * static_cast<std::size_t>(word(at + 2));
        }
    }
    return 0;
}

namespace {

std::int16_t Angle16(std::int32_t a) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a)); }

// Finds the last key at or before the frame by halving, so keys must be in rising frame order.
// With keys at 0, 10 and 20, frame 12.5 gives lower 1 and upper 2; past the last key upper wraps
// to 0.
template <class Key> void FindKeys(const Key* keys, int count, float frame, int* lower, int* upper) {
    const unsigned f = frame > 0.0f ? static_cast<unsigned>(frame) : 0u;
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        // Rounded up on purpose: with lo 0 and hi 1 a mid of 0 would set lo to itself and the loop
        // would not end.
        const int mid = (lo + hi + 1) / 2;
        if (keys[mid].frame <= f) lo = mid;
        else hi = mid - 1;
    }
    *lower = lo;
    *upper = lo + 1 < count ? lo + 1 : 0;
}

template <class Key, class Angles>
void InterpolateKeys(const Key* keys, int count, float frame, int out[3], Angles angles) {
    if (!keys || count <= 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    int lo = 0, hi = 0;
    FindKeys(keys, count, frame, &lo, &hi);
    const Key& a = keys[lo];
    const Key& b = keys[hi];
    const float t = b.frame > a.frame ? (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame)
                                      : frame - static_cast<float>(a.frame);
    std::int16_t from[3], to[3];
    angles(a, from);
    angles(b, to);
    for (int i = 0; i < 3; ++i) {
        // Wrapping to 16 bits turns the short way round: from 28672 to -28672 the step is 8192,
        // not -57344. Halfway gives 32768, so results can leave the 16-bit range.
        const auto d = static_cast<std::int16_t>(static_cast<std::uint16_t>(to[i] - from[i]));
        out[i] = static_cast<int>(std::lround(from[i] + d * t));
    }
}

void ShortAngles(const AL_AngleKey& k, std::int16_t out[3]) {
    out[0] = k.x;
    out[1] = k.y;
    out[2] = k.z;
}

// Cuts the library's angles to 16 bits, so that both formats interpolate alike.
void LibraryAngles(const qzMotionKeyAng& k, std::int16_t out[3]) {
    for (int i = 0; i < 3; ++i)
        out[i] = Angle16(k.ang[i]);
}

} // namespace

void AL_FindAngleKeys(const AL_AngleKey* keys, int count, float frame, int* lower, int* upper) {
    FindKeys(keys, count, frame, lower, upper);
}

void AL_AngleKeyInterpolate(const AL_AngleKey* keys, int count, float frame, int out[3]) {
    InterpolateKeys(keys, count, frame, out, ShortAngles);
}

void AL_FindAngleKeys(const qzMotionKeyAng* keys, int count, float frame, int* lower, int* upper) {
    FindKeys(keys, count, frame, lower, upper);
}

void AL_AngleKeyInterpolate(const qzMotionKeyAng* keys, int count, float frame, int out[3]) {
    InterpolateKeys(keys, count, frame, out, LibraryAngles);
}

void AL_AngleKeyCallback(const void* keys, std::uint32_t count, float frame, qzAngle3* out) {
    // Without keys the caller's angles stay as they were, whereas AL_AngleKeyInterpolate would
    // write zeros.
    if (!keys || count == 0) return;
    int a[3];
    AL_AngleKeyInterpolate(static_cast<const qzMotionKeyAng*>(keys), static_cast<int>(count), frame, a);
    out->x = a[0];
    out->y = a[1];
    out->z = a[2];
}
