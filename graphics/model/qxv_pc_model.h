// The small model format that exists only on the PC ("qxv\model\cube2") and
// the built-in disc, with their drawing.
#pragma once
#include <cstdint>

struct QXVTexBinding;

// 36 bytes: position, normal, colour (RGBA, sent as ARGB), texture coordinate.
struct QXVPcVertex {
    float position[3];
    float normal[3];
    std::uint32_t colour;
    float uv[2];
};
static_assert(sizeof(QXVPcVertex) == 36);

struct QXVPcMesh {
    QXVTexBinding* binding; // null = untextured
    QXVPcVertex* vertices;  // de-indexed, in index order
    std::int32_t vertexCount;
};

struct QXVPcModel {
    std::int32_t meshCount;
    QXVPcVertex* vertices; // every mesh's vertices, one after another
    std::int32_t vertexCount;
    QXVPcMesh* meshes;
};

// Loads "qxv\model\cube2"; null when the file is missing or damaged.
QXVPcModel* QXVPcModelLoad();
// The built-in disc: one untextured mesh of 19 vertices.
QXVPcModel* QXVPcDiscCreate();
void QXVPcModelFree(QXVPcModel* model);
// Draws each mesh at (x, y, z), rotated about Z, Y, then X and scaled.
// Primitive mode 0: a fan over all vertices; 1: each mesh's triangles;
// otherwise a strip over all vertices.
void QXVPcModelDraw(float x, float y, float z, int angleX, int angleY, int angleZ, float scaleX, float scaleY,
                    float scaleZ, const QXVPcModel* model, int primitiveMode);
