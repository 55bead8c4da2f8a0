// The PC-only model file ("qxv\model\cube2"): two leading blocks, then the
// objects with their meshes; each mesh names its texture ("NoTexture" for
// none), lists its vertices (36 bytes each) and the indices that pick them.
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

struct PcModelVertex {
    float position[3];
    float normal[3];
    std::uint32_t colour; // RGBA
    float uv[2];
};

struct PcModelMesh {
    std::string texture; // "NoTexture" for none
    std::vector<PcModelVertex> vertices;
    std::vector<std::int32_t> indices;
};

// One object holding the meshes.
Bytes PcModelFile(const std::vector<PcModelMesh>& meshes);
// A unit cube of one untextured mesh, 12 triangles.
Bytes PcModelCube();

} // namespace demodata
