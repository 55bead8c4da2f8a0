// Materials recoloured for one draw: a copy of a model's polygon chunk list
// whose material colours are multiplied by a tint, drawn in place of the
// model's own list (fading glass, tinted liquids).
#pragma once
#include <cstdint>

struct qzChunkModel;

// The copy's room in 16-bit words; longer lists are refused, never overrun.
inline constexpr int kTintListWordsMax = 16384;
// A copy of the list with every colour of every material chunk multiplied
// channel by channel by the tint (ARGB; 255 keeps a channel), in a scratch
// buffer that the next call reuses; null for a list without an end within
// the room.
std::uint16_t* ModelTintMaterials(const std::uint16_t* list, std::uint32_t tint);
// True when the model's polygon list starts with a material chunk that
// carries a colour (the chunk tag 0x23).
bool ChunkModelLeadsWithMaterial(const qzChunkModel* model);
// Draws the model with its materials tinted (clipped by its sphere); the
// plain model when the tint is opaque white or its list cannot be copied.
void DrawChunkModelMaterialsTinted(std::uint32_t tint, qzChunkModel* model);
// The final-base tint: with a tint (not -1) and a list that leads with a
// material chunk, the materials tinted and the model drawn clipped by its
// sphere; otherwise the plain model, cached.
void DrawChunkModelLeadTinted(std::uint32_t tint, qzChunkModel* model);
// Draws the model (cached) with `argb` as the material colour of every
// material it meets, whatever colours its materials and vertices carry: the
// colour override replaces them for the draw; the control flags and the
// constant colour (back to 0) are restored after.
void DrawChunkModelMaterialColour(std::uint32_t argb, qzChunkModel* model);
