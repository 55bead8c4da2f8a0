// Small-animal files: placeholder animals made here (one node, no textures).
#include "tools/demodata/minimal_writer.h"

#include "tools/demodata/chunk_model_writer.h"
#include "tools/demodata/chunk_writer.h"
#include "tools/demodata/prs_writer.h"

#include <bit>

namespace demodata {

namespace {

void PutFloatBE(Bytes& out, float v) { PutBE32(out, std::bit_cast<std::uint32_t>(v)); }

constexpr float kCubeHalf = 1.5f;

// One object-tree node as the console stores it (52 bytes, high byte first)
// with a small cube as its chunk model (24 bytes) and the model's chunk
// lists; pointer words hold offsets from the data's start.
Bytes Node(float y, std::vector<std::uint32_t>& pointers) {
    const ChunkModelWords cube = ChunkCube(kCubeHalf, 0, 0xFFC08040u, 0xFFF0E0D0u);
    constexpr std::uint32_t kModel = 52, kVertices = kModel + 24;
    const auto polygons = static_cast<std::uint32_t>(kVertices + 4 * cube.vertices.size());
    Bytes n;
    PutBE32(n, 0);           // evaluation flags
    PutBE32(n, kModel);
    PutFloatBE(n, 0.0f);
    PutFloatBE(n, y);
    PutFloatBE(n, 0.0f);
    for (int i = 0; i < 3; ++i) PutBE32(n, 0);
    for (int i = 0; i < 3; ++i) PutFloatBE(n, 1.0f);
    PutBE32(n, 0);           // child
    PutBE32(n, 0);           // sibling
    PutBE32(n, kVertices);
    PutBE32(n, polygons);
    for (int i = 0; i < 3; ++i) PutFloatBE(n, 0.0f);
    PutFloatBE(n, kCubeHalf * 1.8f);
    for (std::uint32_t w : cube.vertices) PutBE32(n, w);
    for (std::uint16_t w : cube.polygons) {
        n.push_back(static_cast<unsigned char>(w >> 8));
        n.push_back(static_cast<unsigned char>(w));
    }
    while (n.size() % 4) n.push_back(0);
    pointers = {4, kModel, kModel + 4};
    return n;
}

} // namespace

Bytes MinimalAnimalData(float nodeY, std::int64_t textureOffset, std::int64_t textureSize) {
    std::vector<std::uint32_t> pointers;
    const Bytes node = Node(nodeY, pointers);
    const Bytes tree = Chunk("QZCM", node, pointers);
    const auto offset = static_cast<std::uint32_t>(textureOffset < 0 ? static_cast<std::int64_t>(tree.size()) : textureOffset);
    const auto size = static_cast<std::uint32_t>(textureSize < 0 ? 0 : textureSize);
    Bytes out;
    PutBE32(out, 0);
    PutBE32(out, offset);
    PutBE32(out, size);
    for (int i = 3; i < 8; ++i) PutBE32(out, 0);
    out.insert(out.end(), tree.begin(), tree.end());
    return out;
}

bool WriteMinimalFiles(const std::string& gdRoot) {
    return WriteFile(gdRoot + "MINIMAL_PEN.PRS", PrsCompress(MinimalAnimalData(2.0f)));
}

} // namespace demodata
