// The final boss's effect drawing steps both phases share: the glow state
// (fog off, additive blending), the constant colour added to material
// colours, one sprite part of a texture list, and a chunk model's texture
// number.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct qzTexList;
struct qzChunkModel;

// Fog off (the stored fog mode left alone while fog is suppressed) and
// additive blending from construction; normal blending and the stored fog
// again on destruction.
class LastBossGlowScope {
public:
    LastBossGlowScope();
    ~LastBossGlowScope();
    LastBossGlowScope(const LastBossGlowScope&) = delete;
    LastBossGlowScope& operator=(const LastBossGlowScope&) = delete;
};

// The constant colour (alpha, red, green, blue) added to the material
// colours (render-flag bit 0x800 of the first word, 0x820 of the second,
// plus `extraBits` of the second); the words put back and the colour cleared
// on destruction.
class LastBossColourAddScope {
public:
    LastBossColourAddScope(float a, float r, float g, float b, std::uint32_t extraBits = 0);
    ~LastBossColourAddScope();
    LastBossColourAddScope(const LastBossColourAddScope&) = delete;
    LastBossColourAddScope& operator=(const LastBossColourAddScope&) = delete;

private:
    std::uint32_t m_words[3];
    std::uint32_t m_flags;
};

// The sprite attributes the final boss's effects draw with: coloured by the
// constant colour, blended (0x32).
inline constexpr int kLastBossSpriteAttr = 0x32;

// One `size` x `size` sprite part centred on its middle, texture `texIndex`
// of `list`, at `at` scaled (sx, sy), drawn with `attr`. Nothing without a list.
void LastBossSpriteDraw(qzTexList* list, int size, int texIndex, const qzVector& at, float sx, float sy,
                        int attr = kLastBossSpriteAttr);

// The texture number of a chunk model's first material (the word of its
// tiny-texture chunk), bit 0x4000 kept; nothing for a model without one.
void LastBossChunkTextureSet(qzChunkModel* model, int texture);
// The same word read back, -1 without one.
int LastBossChunkTexture(const qzChunkModel* model);

// The alpha bytes of a chunk model's diffuse materials (up to eight), kept
// to be put back.
struct LastBossMaterialAlphas {
    int count = 0;
    std::uint8_t alpha[8] = {};
};
// Sets every diffuse material's alpha to `alpha` (0-255) and returns the old
// ones; LastBossChunkAlphaRestore puts them back.
LastBossMaterialAlphas LastBossChunkAlphaSet(qzChunkModel* model, int alpha);
void LastBossChunkAlphaRestore(qzChunkModel* model, const LastBossMaterialAlphas& saved);

// Every diffuse material of a chunk model that is opaque (alpha 255) takes
// the grey `level` (0-255, clamped) as its colour; the walk covers the whole
// polygon list (materials between strips too).
void LastBossChunkOpaqueGrey(qzChunkModel* model, int level);
