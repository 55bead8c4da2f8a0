// Texture bindings as the picture loaders return them and the drawers bind
// them: the texture with its console wrap and filter codes and its palette,
// the bind itself (sampler settings through the shader set), and the palette
// textures that palettised console textures are looked up in.
#pragma once
#include <cstdint>

namespace Magic::RenderCore {
class Texture;
}

// The texture comes first: loaders hand out records whose first word is it.
struct QXVTexBinding {
    Magic::RenderCore::Texture* texture;
    std::int32_t wrapS; // console wrap code: 0 clamp, 1 repeat, 2 mirror
    std::int32_t wrapT;
    std::int32_t minFilter; // console filter code: 0 nearest, 1-5 linear kinds
    std::int32_t magFilter;
    std::uint32_t flag;
    std::int32_t palette; // palette slot 0-63, -1 = none
};

// texture, wrap codes, both filters 1, flag = (flag != 0), no palette.
void QXVTexBindingInit(QXVTexBinding* binding, Magic::RenderCore::Texture* texture, int wrapS, int wrapT,
                       int flag);
// Both filters; the palette is cleared.
void QXVTexBindingFilter(QXVTexBinding* binding, int minFilter, int magFilter);

// Forces settings of every bind while its mask bit is set: bit 0 wrap S,
// bit 1 wrap T, bit 2 min filter, bit 3 mag filter, each with its value
// (console codes). The 2D sprite set-up forces clamp with mask 3, values 0.
extern int QXVTexBindOverrideMask;
extern std::int32_t QXVTexBindOverride[4];

// Binds the texture to a pixel stage: wrap through the wrap table on stages 0
// and 1 (border on stages 2 and up), filters through the filter table; then
// the palette: none clears shader feature bit 2, a palette binds palette
// texture [index] to stage 1 and sets it, and a change of the bit reselects
// the shader pair of the latched combine mode. A null binding unbinds the stage.
void QXVTextureBind(const QXVTexBinding* binding, int stage);

// --- Palette textures ---

constexpr int kQXVPaletteSlots = 64;
constexpr int kQXVPaletteEntries = 256;
// The palette the next QXVPaletteUpload copies: 16-bit entries (R5G6B5, see
// QXVRgb565), `QXVPaletteLength` of them; set by the texture-list code.
extern const std::uint16_t* QXVPaletteArray;
extern std::int32_t QXVPaletteLength;
// The table of 64 slots, made empty at render start-up and freed (with its
// textures) at shutdown. Without the table no palette can be bound.
void QXVPaletteTableCreate();
void QXVPaletteTableDestroy();
// Makes the 256 x 1 texture of the slot on first use and fills it from the
// current palette array (entries past its length are 0). Slots outside 0-63
// are ignored.
void QXVPaletteUpload(int slot);
// The slot's texture, null when not made (or no table).
Magic::RenderCore::Texture* QXVPaletteTexture(int slot);

// 8-bit channels packed 5-6-5 with integer division by 255.
std::uint16_t QXVRgb565(int r, int g, int b);
// Four floats from the word's bytes, lowest first, each / 255.
void QXVColorUnpack(std::uint32_t rgba, float out[4]);
