// A chunk model drawn once with its vertex colours tinted, as the desert
// stages draw their crates: a tinted copy of its vertex chunk stands in for
// the draw.
#pragma once
#include <cstdint>

struct qzChunkModel;

// Capacity of ChunkVertexTint's destination, in 32-bit words.
inline constexpr int kChunkTintWords = 0x300;
// A tinted copy of one position-and-colour vertex chunk (and its end marker)
// into `destination`. False, with nothing to draw from the copy, when the
// chunk is of another kind, does not fit the buffer or lacks the end marker:
// the caller then draws the model untinted.
bool ChunkVertexTint(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t tint);
// Draws a chunk model with its vertex colours tinted (untinted when the
// tint cannot be made).
void ChunkModelDrawVertexTinted(qzChunkModel* model, std::uint32_t tint);
