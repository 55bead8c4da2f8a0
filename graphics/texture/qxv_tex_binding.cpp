// Texture bindings, their bind through the render device with console wrap
// and filter codes, and the palette textures of palettised console textures.
#include "graphics/texture/qxv_tex_binding.h"

#include <cstring>

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/draw/qz_render_state.h"

using Magic::RenderCore::SamplerSettings;
using Magic::RenderCore::Texture;
using Magic::RenderCore::TextureAddress;
using Magic::RenderCore::TextureFilter;

int QXVTexBindOverrideMask;
std::int32_t QXVTexBindOverride[4];
const std::uint16_t* QXVPaletteArray;
std::int32_t QXVPaletteLength;

namespace {

Texture* g_palettes[kQXVPaletteSlots];
bool g_paletteTable;

// Sets the palette feature bit; a change reselects the pair of the mode that
// was latched before (the bit's change first selects mode 1).
void PaletteFeature(bool on) {
    const int mode = QXVCombineModeGet();
    if (QXVShaderFeatureSet(kShaderFeaturePalette, on ? 1 : 0)) QXVSetCombineMode(mode);
}

// An index whose slot holds no palette texture (never uploaded, or outside
// the table) counts as no palette: with the bit set, the shaders would look
// their colours up in whatever stage 1 last held.
void PaletteBind(std::int32_t index) {
    Texture* palette = g_paletteTable && index >= 0 && index < kQXVPaletteSlots ? g_palettes[index] : nullptr;
    if (!palette) {
        PaletteFeature(false);
        return;
    }
    if (Magic::RenderCore::RenderDevice* device = QXVShaderDevice()) {
        SamplerSettings s;
        s.minFilter = s.magFilter = s.mipFilter = TextureFilter::Linear;
        s.addressU = s.addressV = s.addressW = TextureAddress::Clamp;
        device->SetTexture(Magic::RenderCore::kShaderKindPixel, 1, palette, &s);
    }
    PaletteFeature(true);
}

} // namespace

void QXVTexBindingInit(QXVTexBinding* binding, Texture* texture, int wrapS, int wrapT, int flag) {
    if (!binding) return;
    binding->texture = texture;
    binding->wrapS = wrapS;
    binding->wrapT = wrapT;
    binding->minFilter = 1;
    binding->magFilter = 1;
    binding->flag = flag != 0 ? 1u : 0u;
    binding->palette = -1;
}

void QXVTexBindingFilter(QXVTexBinding* binding, int minFilter, int magFilter) {
    if (!binding) return;
    binding->minFilter = minFilter;
    binding->magFilter = magFilter;
    binding->palette = -1;
}

void QXVTextureBind(const QXVTexBinding* binding, int stage) {
    Magic::RenderCore::RenderDevice* device = QXVShaderDevice();
    if (!binding) {
        if (device) device->SetTexture(Magic::RenderCore::kShaderKindPixel, stage, nullptr, nullptr);
        return;
    }
    std::int32_t v[4] = {binding->wrapS, binding->wrapT, binding->minFilter, binding->magFilter};
    for (int i = 0; i < 4; ++i)
        if (QXVTexBindOverrideMask >> i & 1) v[i] = QXVTexBindOverride[i];
    SamplerSettings s;
    s.addressU = static_cast<TextureAddress>(stage < 2 ? QXVWrapCode(v[0]) : 3);
    s.addressV = static_cast<TextureAddress>(stage < 2 ? QXVWrapCode(v[1]) : 3);
    s.addressW = s.addressU;
    s.minFilter = static_cast<TextureFilter>(QXVFilterCode(v[2]));
    s.magFilter = static_cast<TextureFilter>(QXVFilterCode(v[3]));
    // Levels below the top are not always filled (single-level console
    // textures are made with a full chain), so levels are never blended in.
    s.mipFilter = TextureFilter::None;
    // The device keeps each stage's sampler settings with its texture; the
    // shader set holds no second copy, as nothing reads one back.
    if (device) device->SetTexture(Magic::RenderCore::kShaderKindPixel, stage, binding->texture, &s);
    PaletteBind(binding->palette);
}

// --- Palette textures ---

void QXVPaletteTableCreate() {
    QXVPaletteTableDestroy();
    g_paletteTable = true;
}

void QXVPaletteTableDestroy() {
    for (Texture*& t : g_palettes) {
        delete t;
        t = nullptr;
    }
    g_paletteTable = false;
}

void QXVPaletteUpload(int slot) {
    if (!g_paletteTable || slot < 0 || slot >= kQXVPaletteSlots) return;
    Texture*& palette = g_palettes[slot];
    if (!palette) {
        palette = new Texture;
        palette->Create(Magic::RenderCore::kTextureKind2D, kQXVPaletteEntries, 1, 1,
                        Magic::RenderCore::PixelFormat::R5G6B5, 1, Magic::RenderCore::ResourcePool::Managed,
                        0);
    }
    Magic::RenderCore::TextureLock lock;
    if (!palette->IsValid() || !palette->Lock(0, Magic::RenderCore::LockMode::None, &lock)) return;
    auto* out = static_cast<std::uint16_t*>(lock.bits);
    const int length = QXVPaletteArray ? QXVPaletteLength : 0;
    for (int i = 0; i < kQXVPaletteEntries; ++i)
        out[i] = i < length ? QXVPaletteArray[i] : 0;
    palette->Unlock();
}

Texture* QXVPaletteTexture(int slot) {
    return g_paletteTable && slot >= 0 && slot < kQXVPaletteSlots ? g_palettes[slot] : nullptr;
}

std::uint16_t QXVRgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>((r * 31 / 255) << 11 | (g * 63 / 255) << 5 | (b * 31 / 255));
}

void QXVColorUnpack(std::uint32_t rgba, float out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(rgba >> (8 * i) & 0xFF) / 255.0f;
}
