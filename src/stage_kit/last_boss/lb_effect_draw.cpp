// The final boss's shared effect drawing steps: glow state, added colour,
// sprite parts and the chunk texture number.
#include "src/stage_kit/last_boss/lb_effect_draw.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBlendAdditive = 0x84000000u;

void MaterialBlend(std::uint32_t blend) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | blend;
}

// The word after a model's tiny-texture chunk header, or null: the polygon
// chunks before it are null and bits chunks (one word) and material chunks
// (header, size, then size words).
std::uint16_t* TextureWord(const qzChunkModel* model) {
    if (!model || !model->plist) return nullptr;
    std::uint16_t* p = model->plist.get();
    for (int i = 0, guard = 0; guard < 16; ++guard) {
        const unsigned type = p[i] & 0xFFu;
        if (type == 8u || type == 9u) return &p[i + 1];
        if (type <= 7u) i += 1;
        else if (type >= 17u && type <= 31u) i += 2 + p[i + 1];
        else return nullptr;
    }
    return nullptr;
}

// Each diffuse material's colour word holding its alpha (the high byte of
// the second colour word), walking the polygon chunks up to the first strip.
template <class F> void EachMaterialAlpha(const qzChunkModel* model, F f) {
    if (!model || !model->plist) return;
    std::uint16_t* p = model->plist.get();
    for (int i = 0, n = 0, guard = 0; guard < 64 && n < 8; ++guard) {
        const unsigned type = p[i] & 0xFFu;
        if (type == 8u || type == 9u) i += 2;
        else if (type <= 7u) i += 1;
        else if (type >= 17u && type <= 31u) {
            if ((type - 16u) & 1u) f(p[i + 3], n++);
            i += 2 + p[i + 1];
        } else return;
    }
}

} // namespace

LastBossMaterialAlphas LastBossChunkAlphaSet(qzChunkModel* model, int alpha) {
    LastBossMaterialAlphas saved;
    const auto a = static_cast<std::uint16_t>(std::clamp(alpha, 0, 255));
    EachMaterialAlpha(model, [&](std::uint16_t& word, int n) {
        saved.alpha[n] = static_cast<std::uint8_t>(word >> 8);
        saved.count = n + 1;
        word = static_cast<std::uint16_t>((word & 0xFFu) | a << 8);
    });
    return saved;
}

void LastBossChunkAlphaRestore(qzChunkModel* model, const LastBossMaterialAlphas& saved) {
    EachMaterialAlpha(model, [&](std::uint16_t& word, int n) {
        if (n < saved.count) word = static_cast<std::uint16_t>((word & 0xFFu) | saved.alpha[n] << 8);
    });
}

void LastBossChunkOpaqueGrey(qzChunkModel* model, int level) {
    if (!model || !model->plist) return;
    const auto g = static_cast<std::uint16_t>(std::clamp(level, 0, 255));
    std::uint16_t* p = model->plist.get();
    for (int i = 0, guard = 0; guard < 256; ++guard) {
        const unsigned type = p[i] & 0xFFu;
        if (type == 255u) return;
        if (type == 8u || type == 9u) {
            i += 2;
        } else if (type <= 7u) {
            i += 1;
        } else if (type >= 17u && type <= 31u) {
            // Diffuse colour words: green and red, then alpha and blue.
            if (((type - 16u) & 1u) && (p[i + 3] >> 8) == 0xFFu) {
                p[i + 2] = static_cast<std::uint16_t>(g << 8 | g);
                p[i + 3] = static_cast<std::uint16_t>(0xFF00u | g);
            }
            i += 2 + p[i + 1];
        } else if (type >= 56u && type <= 75u) {
            i += 2 + p[i + 1];
        } else {
            return;
        }
    }
}

LastBossGlowScope::LastBossGlowScope() {
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    MaterialBlend(kBlendAdditive);
}

LastBossGlowScope::~LastBossGlowScope() {
    MaterialBlend(kMaterialBlendAlpha);
    FogOnFlag = 1;
    qzFogApply();
}

LastBossColourAddScope::LastBossColourAddScope(float a, float r, float g, float b, std::uint32_t extraBits)
    : m_words{RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]}, m_flags(qzControlFlags) {
    RenderStateWords[1] |= 0x800u;
    qzControlFlags |= 0x820u | extraBits;
    ConstantColor[0] = a;
    ConstantColor[1] = r;
    ConstantColor[2] = g;
    ConstantColor[3] = b;
}

LastBossColourAddScope::~LastBossColourAddScope() {
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
    std::copy(m_words, m_words + 3, RenderStateWords);
    qzControlFlags = m_flags;
}

void LastBossSpriteDraw(qzTexList* list, int size, int texIndex, const qzVector& at, float sx, float sy, int attr) {
    if (!list) return;
    const auto s = static_cast<std::int16_t>(size);
    const auto half = static_cast<std::int16_t>(size / 2);
    // The sprite's part field is 32-bit: the part lives in the program image.
    static qzSpritePart part;
    part = {s, s, half, half, 0, 0, 256, 256, static_cast<std::int16_t>(texIndex), 0};
    qzSprite sprite{};
    sprite.x = at.x;
    sprite.y = at.y;
    sprite.z = at.z;
    sprite.scaleX = sx;
    sprite.scaleY = sy;
    sprite.texList = list;
    sprite.parts = &part;
    qzSpriteDrawEx(0, &sprite, attr);
}

void LastBossChunkTextureSet(qzChunkModel* model, int texture) {
    if (std::uint16_t* w = TextureWord(model))
        *w = static_cast<std::uint16_t>((*w & 0x4000u) | (static_cast<unsigned>(texture) & 0x3FFFu));
}

int LastBossChunkTexture(const qzChunkModel* model) {
    const std::uint16_t* w = TextureWord(model);
    return w ? *w : -1;
}
