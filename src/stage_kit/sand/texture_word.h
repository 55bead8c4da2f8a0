// The picture word of a chunk model: the tomb and desert stages step a
// model's picture by rewriting it in place.
#pragma once
#include <cstdint>

struct qzChunkModel;

// The 16-bit word of the first texture chunk of a model's polygon chunks (its
// material's picture), or null.
std::uint16_t* Stage16TextureWord(qzChunkModel* model);
