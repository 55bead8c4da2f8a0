// The graphics library's matrix records and the view matrix: 3x4 row-major
// matrices that map a point p to M·p, points and angle triples, and the point
// transform that depth sorting and clipping use.
#pragma once
#include <cstdint>

struct qzVector {
    float x, y, z;
};

// Three 32-bit fields holding 16-bit angles (0x10000 a turn).
struct qzAngle3 {
    std::int32_t x, y, z;
};

// Rows of four: elements 0-2, 4-6, 8-10 rotate and scale, 3, 7, 11 translate.
struct qzMatrix {
    float m[12];
};

// The camera's view matrix; camera code overwrites it, model drawing reads it.
extern qzMatrix qzViewMatrix;

// out = rotation part · in, plus the translation column unless noTranslate is
// non-zero. `in` and `out` may be the same record.
void qzPointTransform(const qzMatrix* matrix, const qzVector* in, qzVector* out, std::uint8_t noTranslate);
