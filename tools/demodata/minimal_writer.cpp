// Small-animal files: placeholder animals made here (one node, no textures).
#include "tools/demodata/minimal_writer.h"

#include "tools/demodata/chunk_writer.h"
#include "tools/demodata/prs_writer.h"

#include <bit>

namespace demodata {

namespace {

void PutFloatBE(Bytes& out, float v) { PutBE32(out, std::bit_cast<std::uint32_t>(v)); }

// One object-tree node as the console stores it (52 bytes, high byte first).
Bytes Node(float y) {
    Bytes n;
    PutBE32(n, 0);           // evaluation flags
    PutBE32(n, 0);           // no model
    PutFloatBE(n, 0.0f);
    PutFloatBE(n, y);
    PutFloatBE(n, 0.0f);
    for (int i = 0; i < 3; ++i) PutBE32(n, 0);
    for (int i = 0; i < 3; ++i) PutFloatBE(n, 1.0f);
    PutBE32(n, 0);           // child
    PutBE32(n, 0);           // sibling
    return n;
}

} // namespace

Bytes MinimalAnimalData(float nodeY, std::int64_t textureOffset, std::int64_t textureSize) {
    const Bytes tree = Chunk("QZCM", Node(nodeY), {});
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
