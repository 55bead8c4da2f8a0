// The model vertex deformer: a private copy of one chunk-model node whose
// vertex positions are rewritten every frame in one of twenty modes, and the
// point-distance helper of the same module (the game's "misc").
#pragma once
#include <cstdint>

struct qzObject;

inline constexpr int kDeformerChainJoints = 11;

struct ModelDeformer {
    std::uint8_t mode;        // 0 to 19; set by the caller right after creation
    std::int16_t vertexCount; // vertices of every chunk of the source's list
    float amplitude;          // 0.9 after creation
    std::int32_t frequency;   // 4096: wave number, phase offset or countdown
    std::int32_t phase;       // grows without wrapping; sines take its low 16 bits
    std::int32_t phaseStep;   // 1024
    qzObject* source;         // never written
    qzObject* copy;           // drawn in place of the source
    qzObject* target;         // records read by modes 8 and 16
    qzObject* target2;        // records read by mode 9
    float drive[3];           // spring-chain drive (modes 6, 7, 12)
    float chainPoints[kDeformerChainJoints][3];
    float chainVelocities[kDeformerChainJoints][3];
    std::int32_t driveYaw;    // the carrier's turn this frame, beside the drive; no mode reads it
};

// A deformer over a copy of `node` (its chunk model and vertex list copied,
// the polygons shared); null when any allocation fails or the node has no
// chunk model with a vertex list.
ModelDeformer* ModelDeformerCreate(qzObject* node);
// Releases the copies and the deformer; null does nothing.
void ModelDeformerFree(ModelDeformer* deformer);
// One frame of the current mode; modes outside 0 to 19 do nothing.
void ModelDeformerExec(ModelDeformer* deformer);

// (b - base) · (a - base) for three-float points.
float PointDotFrom(const float* base, const float* a, const float* b);
