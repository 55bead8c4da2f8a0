// Keyed curves: the two cubic weight tables, the key layout from a format
// string and the evaluation of a closed loop of keys.
#include "src/core/keyed_curve.h"


#include <cmath>
#include <cstring>

// Blends four neighbouring keys of a closed loop into one output record, field by field, with
// weights looked up by the fraction of the position. CubicWeightTablesBuild must run before the
// first evaluation: until then the weights are all zero, and an evaluation would report success
// with zeroed fields. KeyLayoutCompute turns the format into offsets and a stride, which the
// evaluation uses for both the keys and the output.
float CubicWeightTables[2][kCubicWeightRows][4];

namespace {

// With at least four keys the four blended indices are distinct, even where they wrap.
constexpr int kMinKeys = 4;

// The letter's size (its alignment too); 0 for a letter outside the table.
int FieldSize(char letter) {
    switch (letter) {
    case 'A': case 'I': case 'L': case 'a': case 'i': case 'l': case 'F': case 'f': return 4;
    case 'S': case 's': return 2;
    case 'C': case 'c': return 1;
    // Zero doubles as the error mark that makes KeyLayoutCompute reject the format.
    default: return 0;
    }
}

// Case decides the sign for some letters: 'l' and 's' are unsigned, 'S' and 'C' signed. Integers
// beyond 24 bits may be rounded in the float.
float FieldRead(char letter, const std::uint8_t* p) {
    switch (letter) {
    case 'l': { std::uint32_t v; std::memcpy(&v, p, 4); return static_cast<float>(v); }
    case 'F': case 'f': { float v; std::memcpy(&v, p, 4); return v; }
    case 'S': { std::int16_t v; std::memcpy(&v, p, 2); return v; }
    case 's': { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    case 'C': return static_cast<std::int8_t>(*p);
    case 'c': return *p;
    default: { std::int32_t v; std::memcpy(&v, p, 4); return static_cast<float>(v); }
    }
}

// Truncated toward zero; values beyond 32 bits are held at the edge, then
// the low bytes of the field's width are kept.
std::int64_t Truncated(float value) {
    // Only NaN differs from itself; it becomes 0 because converting it to an integer is undefined.
    if (!(value == value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    if (t >= 4294967295.0) return 4294967295LL;
    if (t <= -2147483648.0) return -2147483648LL;
    return static_cast<std::int64_t>(t);
}

void FieldWrite(char letter, std::uint8_t* p, float value) {
    if (letter == 'F' || letter == 'f') {
        std::memcpy(p, &value, 4);
        return;
    }
    // Narrow fields wrap rather than clamp: 300.7 written to a 'c' field becomes 300, then 44. A
    // negative value keeps its two's complement bits, so -1.5 reads back as -1 from an 'S' field.
    const auto bits = static_cast<std::uint32_t>(Truncated(value));
    switch (FieldSize(letter)) {
    case 4: std::memcpy(p, &bits, 4); break;
    case 2: { const auto v = static_cast<std::uint16_t>(bits); std::memcpy(p, &v, 2); break; }
    default: *p = static_cast<std::uint8_t>(bits); break;
    }
}

} // namespace

void CubicWeightTablesBuild() {
    std::memset(CubicWeightTables, 0, sizeof CubicWeightTables);
    for (float t = 0.0f; t < 1.0f; t += 0.01f) {
        // The added 0.01 keeps a sum that fell slightly short of a hundredth from landing in the
        // row below.
        const int row = static_cast<int>(t * 100 + 0.01);
        if (row < 0 || row >= kCubicWeightRows) break;
        float* l = CubicWeightTables[0][row];
        // Lagrange weights for keys at -1, 0, 1 and 2. At t = 0 they are 0, 1, 0, 0, so the curve
        // passes through the key.
        l[0] = -t * (t - 1) * (t - 2) / 6;
        l[1] = (t + 1) * (t - 1) * (t - 2) / 2;
        l[2] = -(t + 1) * t * (t - 2) / 2;
        l[3] = (t + 1) * t * (t - 1) / 6;
        float* b = CubicWeightTables[1][row];
        const float u = 1 - t;
        // At t = 0 these are 1/6, 2/3, 1/6 and 0, so a key is smoothed with its neighbours rather
        // than hit.
        b[0] = u * u * u / 6;
        b[1] = t * t * t / 2 - t * t + 2.0f / 3.0f;
        b[2] = -t * t * t / 2 + t * t / 2 + t / 2 + 1.0f / 6.0f;
        b[3] = t * t * t / 6;
    }
}

int KeyLayoutCompute(const char* format, int* offsets) {
    if (!format || !*format) return -1;
    int offset = 0, align = 1, count = 0;
    for (const char* c = format; *c; ++c) {
        const int size = FieldSize(*c);
        // Checked before storing, so offsets needs kKeyFieldsMax + 1 entries, the last for the key
        // size.
        if (size == 0 || count == kKeyFieldsMax) return -1;
        // Rounds up to the field's own alignment: "cSf" gives offsets 0, 2 and 4.
        offset = (offset + size - 1) / size * size;
        offsets[count++] = offset;
        offset += size;
        if (size > align) align = size;
    }
    // Tail padding keeps the next key aligned: "fc" ends at 5 but has a stride of 8.
    offsets[count] = (offset + align - 1) / align * align;
    return count;
}

int KeyedCurveEvaluate(const KeyedCurve* curve, float x) {
    if (!curve || !curve->keys || !curve->output || curve->count < kMinKeys) return -1;
    if (curve->selector != 0 && curve->selector != 1) return -1;
    int offsets[kKeyFieldsMax + 1];
    const int fields = KeyLayoutCompute(curve->format, offsets);
    if (fields < 0 || !std::isfinite(x)) return -1;
    const int n = curve->count;
    const std::size_t stride = static_cast<std::size_t>(offsets[fields]);

    // A closed loop: any position wraps into 0..n.
    float position = std::fmod(x, static_cast<float>(n));
    // fmod keeps the sign of x, so with four keys -0.5 becomes 3.5, which blends keys 2, 3, 0 and
    // 1 using row 50.
    if (position < 0) position += static_cast<float>(n);
    int d = static_cast<int>(std::floor(position));
    // A tiny negative remainder plus n can round to n itself, which is key 0 again.
    if (d >= n) d = 0, position = 0.0f;
    int row = static_cast<int>(std::floor((position - static_cast<float>(d)) * 100));
    if (row < 0) row = 0;
    if (row > 100) row = 100;
    const float* w = CubicWeightTables[curve->selector][row];
    const int index[4] = {(d - 1 + n) % n, d, (d + 1) % n, (d + 2) % n};

    const auto* keys = static_cast<const std::uint8_t*>(curve->keys);
    auto* out = static_cast<std::uint8_t*>(curve->output);
    for (int f = 0; f < fields; ++f) {
        const char letter = curve->format[f];
        float value = 0.0f;
        for (int k = 0; k < 4; ++k) value += w[k] * FieldRead(letter, keys + stride * index[k] + offsets[f]);
        FieldWrite(letter, out + offsets[f], value);
    }
    return 0;
}
