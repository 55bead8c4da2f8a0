// The mesh-set model of land objects: a vertex array and mesh sets of index
// lists (triangles, quads or strips) with a material each. The land polygon
// cache reads it; its layout is the data library's 32-bit one.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "platform/arena/ptr32.h"

// Polygon types of a mesh set (bits 14-15 of its type word).
inline constexpr std::uint16_t kQzMeshTriangles = 0x0000;
inline constexpr std::uint16_t kQzMeshQuads = 0x4000;
inline constexpr std::uint16_t kQzMeshStrips = 0x8000;  // 0xC000 too
// A strip's header word: bits 0-14 the index count, bit 15 the flip bit.
inline constexpr std::uint16_t kQzStripFlip = 0x8000;

struct qzMeshSet {
    std::uint16_t typeMaterial; // bits 14-15 polygon type, 0-13 material index
    std::uint16_t meshCount;
    Ptr32<std::int16_t> indices;
    std::uint32_t words[4];
};
static_assert(sizeof(qzMeshSet) == 24);

struct qzMaterial {
    std::uint32_t words[4];
    std::uint32_t attribute; // 0x800000 two-sided
};
static_assert(sizeof(qzMaterial) == 20);

struct qzBasicModel {
    Ptr32<qzVector> vertices;
    std::uint32_t words[2];
    Ptr32<qzMeshSet> meshSets;
    Ptr32<qzMaterial> materials;
    std::uint16_t meshSetCount;
    std::uint16_t word;
    float centre[3];
    float radius;
};
static_assert(sizeof(qzBasicModel) == 40);
