// Render state shared by the graphics library's drawers: the console codes of
// compare functions, cull modes, blend factors, wrap modes and filters turned
// into the render device's codes, the device render states the glue sets
// (blending, culling, point size, colour write mask), the clear, the three
// depth states of model drawing, and the globals every drawer reads (the
// render-state words, the shadow-pass flag, the mesh pass selector, the
// constant material colour and the current material).
#pragma once
#include <cstdint>

struct qzTexList;

// The material override words that glow, see-through and shadow drawing change
// and put back around their draws.
extern std::uint32_t RenderStateWords[3];

// Non-zero while the shadow pass renders into shadow textures.
extern int QXVShadowPassActive;

// --- Console codes to device codes ---
// Each table is searched for the console code; any other code gives 0.

// Compare functions: 0-7 as they stand (never ... always).
int QXVCompareFuncCode(int console);
// Cull modes: 0 none, 1 clockwise, 2 counter-clockwise.
int QXVCullCode(int console);
// Blend factors: console 2 and 9 swap (destination colour, source colour); the
// others stand.
int QXVBlendFactorCode(int console);
// Wrap modes: console 0 clamp, 1 repeat, 2 mirror -> device clamp, wrap, mirror.
int QXVWrapCode(int console);
// Filters: console 0 nearest -> point; 1-5 -> linear.
int QXVFilterCode(int console);

// --- Device render states ---

// Engine render states (RenderState codes of the render device).
constexpr int kRenderStateCullMode = 2;
constexpr int kRenderStateZEnable = 3;
constexpr int kRenderStateZFunc = 4;
constexpr int kRenderStateZWrite = 5;
constexpr int kRenderStateAlphaTest = 6;
constexpr int kRenderStateAlphaBlend = 7;
constexpr int kRenderStateSrcBlend = 8;
constexpr int kRenderStateDestBlend = 9;
constexpr int kRenderStateAlphaFunc = 10;
constexpr int kRenderStateAlphaRef = 11;
constexpr int kRenderStateColorWrite = 20; // bits: 1 red, 2 green, 4 blue, 8 alpha
constexpr int kRenderStatePointSize = 22;
// Read from and written to the device; without a device the last value set
// is kept and read back.
std::uint32_t QXVRenderStateGet(int state);
void QXVRenderStateSet(int state, std::uint32_t value);

// Blend enable (mode 1) with console source and destination blend codes.
void QXVBlendFuncSet(int mode, int src, int dst);
// The cull render state from a console cull code.
void QXVCullModeSet(int code);
// Point size n × 0.3, truncated.
void QXVPointSizeSet(int n);
// Clears target and depth to the colour (bytes red, green, blue, alpha from the
// lowest up), depth 0.0, stencil 0.
void QXVClear(std::uint32_t rgba);

// Scissor rectangle in virtual 640 x 480 units (the virtual screen's).
void QXVScissorSet(float x, float y, float w, float h);

// --- Depth states of model drawing ---

// opaque: no alpha test, depth test (less), depth write; alpha test: texels
// pass from alpha 64 on, depth test and write; translucent: no alpha test,
// depth test (less-or-equal), no depth write. Switching to the current state,
// or any switch while locked, does nothing.
enum qzDepthStateKind { kDepthOpaque = 0, kDepthAlphaTest = 1, kDepthTranslucent = 2, kDepthUndefined = 3 };
void qzDepthStateOpaque();
void qzDepthStateAlphaTest();
void qzDepthStateTranslucent();
// Applies the current state again after outside changes.
void qzDepthStateRefresh();
int qzDepthStateGet();
// Non-zero: depth-state switches are ignored.
extern std::uint8_t qzDepthStateLock;

// Which meshes model draws emit: bit 0 opaque, bit 1 translucent.
extern int MeshPassSelector;

// The constant material colour, alpha first (alpha, red, green, blue).
extern float ConstantColor[4];

// The current material that every drawer reads.
struct qzMaterialState {
    std::uint32_t colour;
    const void* texDesc; // description inside a texture table record, null = none
    std::uint32_t attr;  // bits 31-29 source blend code, 28-26 destination blend code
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
