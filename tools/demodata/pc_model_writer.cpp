// Writer of the PC-only model file.
#include "tools/demodata/pc_model_writer.h"

#include <cstring>

namespace demodata {

namespace {

// Builds the model file by appending to one byte buffer, front to back, with no offsets to patch.
// Text goes out as a little-endian length and its bytes without a terminator, and lists as a count
// followed by their items. PcModelCube fills one mesh and passes it to PcModelFile, which does all
// the layout.
void PutBlock(Bytes& out, const std::string& text) {
    PutLE32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void PutFloat(Bytes& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutLE32(out, bits);
}

} // namespace

Bytes PcModelFile(const std::vector<PcModelMesh>& meshes) {
    Bytes out;
    PutBlock(out, "zenthra model");
    PutBlock(out, "");
    PutLE32(out, 1); // one object
    PutBlock(out, "object");
    PutLE32(out, static_cast<std::uint32_t>(meshes.size()));
    for (const PcModelMesh& mesh : meshes) {
        // The mesh block: n, then the texture name's length 68 + n bytes after n.
        const std::string head = "mesh";
        PutBlock(out, head);
        // Fixed gap between the head and the texture name: with the 4-byte head "mesh", the name's
        // length word lies 4 + 4 + 64 = 72 bytes from the start of the head's own length.
        out.insert(out.end(), 64, 0);
        PutBlock(out, mesh.texture);
        PutLE32(out, static_cast<std::uint32_t>(mesh.vertices.size()));
        for (const PcModelVertex& v : mesh.vertices) {
            for (float f : v.position)
                PutFloat(out, f);
            for (float f : v.normal)
                PutFloat(out, f);
            PutLE32(out, v.colour);
            for (float f : v.uv)
                PutFloat(out, f);
        }
        PutLE32(out, static_cast<std::uint32_t>(mesh.indices.size()));
        for (std::int32_t i : mesh.indices)
            PutLE32(out, static_cast<std::uint32_t>(i));
    }
    return out;
}

Bytes PcModelCube() {
    PcModelMesh mesh;
    mesh.texture = "NoTexture";
    for (int i = 0; i < 8; ++i) {
        // The corner number's bits pick the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
        // is (0.5, -0.5, 0.5). The face table below relies on this numbering.
        const float x = (i & 1) ? 0.5f : -0.5f, y = (i & 2) ? 0.5f : -0.5f, z = (i & 4) ? 0.5f : -0.5f;
        mesh.vertices.push_back(
            {{x, y, z}, {x * 2, y * 2, z * 2}, 0xC0C0C0FFu, {(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f}});
    }
    // Two triangles a face.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Corners run around each face, so both triangles share the diagonal f[0]-f[2]: the first face
    // gives 0, 1, 3 and 0, 3, 2. All six faces are wound alike; a new face must keep that
    // direction.
    for (const auto& f : faces)
        for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]})
            mesh.indices.push_back(i);
    return PcModelFile({mesh});
}

} // namespace demodata
