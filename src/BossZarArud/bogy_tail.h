// The ghost boss's tail wave: each of the two tail meshes sways from side to
// side by its vertices, independently of the motion. The tail task gives the
// boss's own copy of the mesh's model record (bogy_model.h) a private vertex
// list and rewrites that list every frame; the data library's list is only read.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzChunkModel;

struct BogyTailVertex {
    std::uint8_t waves;
    std::uint32_t phase;
    float amplitude;
    qzVector base; // model space
};

struct BogyTailRecord {
    std::uint16_t count;             // words of the list, plus one
    int vertexCount;
    BogyTailVertex* vertices;
    qzChunkModel* model;             // the boss's own record whose list was replaced
    const std::uint32_t* ownList;    // the list the record had before
    std::uint32_t* copy;             // the list the wave writes
    std::int32_t angle;
    qzMatrix node, inverse;
};

inline constexpr std::int32_t kTailAngleStep = 0x380;

// Whether a vertex at p (model space) waves, and its phase and amplitude.
BogyTailVertex BogyTailVertexAt(const qzVector& p);
// The waved position of a vertex at the running angle (model space).
qzVector BogyTailWaved(const BogyTailVertex& v, std::int32_t angle);

BogyTailRecord* BogyTailBuild(const qzObject* tree, const qzChunkModel* tailModel);
void BogyTailRecordFree(BogyTailRecord* record);
void BogyTailWave(BogyTailRecord* record);
Task* BogyTailCreate(Task* boss, const qzObject* tree, qzChunkModel* tailModel);
void BogyTailExec(Task* tail);
BogyTailRecord* BogyTailRecordOf(Task* tail);
