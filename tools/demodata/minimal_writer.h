// Small-animal files "MINIMAL_<kind>.PRS": a 32-byte header of high-byte-first
// words (word 1 the texture archive's offset in the data, word 2 its size),
// the object tree's chunk file, the texture archive and the motion's chunk
// file; placeholder content (one node with a small cube, no textures, no
// motion).
#pragma once
#include "tools/demodata/demo_files.h"

#include <cstdint>
#include <string>

namespace demodata {

// The expanded file: header words 1 and 2 as given (the real layout when
// negative), a one-node tree placed at `nodeY` with a cube, and no textures.
Bytes MinimalAnimalData(float nodeY, std::int64_t textureOffset = -1, std::int64_t textureSize = -1);
// The demo stage's kinds (stage 1 uses kind "PEN" in every slot), PRS-packed.
bool WriteMinimalFiles(const std::string& gdRoot);

} // namespace demodata
