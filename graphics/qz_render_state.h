// Render state shared by the graphics library's drawers: the three render-state
// words, the shadow-pass flag, the device render states the glue touches
// (colour write mask), blending, scissor, the depth states, the mesh pass
// selector, the constant material colour and the current material.
#pragma once
#include <cstdint>

struct qzTexList;

// The material override words that glow, see-through and shadow drawing change
// and put back around their draws.
extern std::uint32_t RenderStateWords[3];

// Non-zero while the shadow pass renders into shadow textures.
extern int QXVShadowPassActive;

// Engine render states as the device keeps them (read back and written whole).
constexpr int kRenderStateColorWrite = 20;  // bits: 1 red, 2 green, 4 blue, 8 alpha
std::uint32_t QXVRenderStateGet(int state);
void QXVRenderStateSet(int state, std::uint32_t value);

// Blend enable (mode 1) with console source and destination blend codes.
void QXVBlendFuncSet(int mode, int src, int dst);
// Scissor rectangle in virtual 640 x 480 units.
void QXVScissorSet(float x, float y, float w, float h);

// Depth states of opaque and translucent drawing; switching to the current
// state does nothing.
enum qzDepthStateKind { kDepthOpaque = 0, kDepthAlphaTest = 1, kDepthTranslucent = 2, kDepthUndefined = 3 };
void qzDepthStateOpaque();
void qzDepthStateTranslucent();
int qzDepthStateGet();

// Which meshes model draws emit: bit 0 opaque, bit 1 translucent.
extern int MeshPassSelector;

// The constant material colour, alpha first (alpha, red, green, blue).
extern float ConstantColor[4];

// The current material that every drawer reads.
struct qzMaterialState {
    std::uint32_t colour;
    const void* texDesc;  // description inside a texture table record, null = none
    std::uint32_t attr;   // bits 31-29 source blend code, 28-26 destination blend code
    std::uint32_t word3;
    std::int32_t texId;   // current global texture id, -1 = none
    std::int32_t palette; // -1 = none
    std::uint32_t word6;
    qzTexList* texList;
    std::int32_t texIndex;
};
extern qzMaterialState* qzCurrentMaterial;

// The blend-code bits of a material attribute and the normal alpha blending
// (source alpha / inverse source alpha) they select.
constexpr std::uint32_t kMaterialBlendMask = 0xFC000000u;
constexpr std::uint32_t kMaterialBlendAlpha = 0x94000000u;

// The library's control flags (0x10 colour override replaces material colours,
// 0x20 adds it, 0x100 sphere clip test, 0x800 material masks applied to strip
// flags, 0x8000 blend chunks locked, 0x80000 lights on, 0x100000 environment
// matrix built) and the masks ANDed and ORed into the material flags of chunk
// strips.
extern std::uint32_t qzControlFlags;
extern std::uint32_t qzMaterialAndMask;
extern std::uint32_t qzMaterialOrMask;
