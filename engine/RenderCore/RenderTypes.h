// The render device's own enumerations and records: the small codes the
// engine and the graphics glue speak (pixel formats, primitive types, the 23
// render states and their value classes, sampler, lock and pool codes), the
// vertex element record and the device's creation, display and caps records.
// Only the device turns them into the GPU layer's values.
#pragma once
#include <cstdint>

namespace Magic::RenderCore {

enum class PixelFormat : std::int32_t {
    None = 0,
    R8G8B8 = 1,
    A8R8G8B8 = 2,
    X8R8G8B8 = 3,
    R5G6B5 = 4,
    X1R5G5B5 = 5,
    A1R5G5B5 = 6,
    A4R4G4B4 = 7,
    A8 = 8,
    A2B10G10R10 = 9,
    A8B8G8R8 = 10,
    A2R10G10B10 = 11,
    A16B16G16R16 = 12,
    L8 = 13,
    DXT1 = 14,
    DXT2 = 15,
    DXT3 = 16,
    DXT4 = 17,
    DXT5 = 18,
    D16Lockable = 19,
    D32 = 20,
    D24S8 = 21,
    D24X8 = 22,
    D16 = 23,
    D32FLockable = 24,
    R16F = 25,
    G16R16F = 26,
    A16B16G16R16F = 27,
    R32F = 28,
    G32R32F = 29,
    A32B32G32R32F = 30,
};
constexpr std::int32_t kPixelFormatCount = 31;

// Bits per pixel of a format (0 for None and unknown codes).
std::int32_t PixelFormatBits(PixelFormat format);
// Bytes per pixel: (bits + 7) / 8.
inline std::int32_t PixelFormatBytes(PixelFormat format) { return (PixelFormatBits(format) + 7) / 8; }
// DXT1 to DXT5.
inline bool IsBlockCompressed(PixelFormat format) {
    return format >= PixelFormat::DXT1 && format <= PixelFormat::DXT5;
}
// A code a texture description may hold (1 to 30).
inline bool IsPixelFormatCode(std::int32_t code) { return code >= 1 && code < kPixelFormatCount; }

enum class PrimitiveType : std::int32_t {
    PointList = 0, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan
};

enum class RenderState : std::int32_t {
    FillMode = 0,
    ShadeMode = 1,
    CullMode = 2,
    ZEnable = 3,
    ZFunc = 4,
    ZWriteEnable = 5,
    AlphaTestEnable = 6,
    AlphaBlendEnable = 7,
    SrcBlend = 8,
    DestBlend = 9,
    AlphaFunc = 10,
    AlphaRef = 11,
    StencilEnable = 12,
    StencilFail = 13,
    StencilZFail = 14,
    StencilPass = 15,
    StencilFunc = 16,
    StencilRef = 17,
    StencilMask = 18,
    StencilWriteMask = 19,
    ColorWriteEnable = 20,
    MultiSampleAntialias = 21,
    PointSize = 22,
};
constexpr std::int32_t kRenderStateCount = 23;

enum class FillMode : std::int32_t { Point = 0, Wireframe, Solid };
enum class ShadeMode : std::int32_t { Flat = 0, Gouraud };
enum class CullMode : std::int32_t { None = 0, Clockwise, CounterClockwise };
enum class CompareFunc : std::int32_t { Never = 0, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class BlendFactor : std::int32_t {
    Zero = 0, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor
};
enum class StencilOp : std::int32_t { Keep = 0, Zero, Replace, IncrementSat, DecrementSat, Invert, Increment, Decrement };
enum class TextureFilter : std::int32_t { None = 0, Point, Linear, Anisotropic };
enum class TextureAddress : std::int32_t { Wrap = 0, Mirror, Clamp, Border, MirrorOnce };
enum class ResourcePool : std::int32_t { Default = 0, Managed = 1, SystemMemory = 2 };
enum class MultiSample : std::int32_t { None = 0, NonMaskable, TwoSamples, FourSamples };
enum class LockMode : std::int32_t { None = 0, Discard, ReadOnly, NoOverwrite };
enum class ImageFileFormat : std::int32_t { Bmp = 0, Jpg, Tga, Png, Dds, Ppm, Dib, Hdr, Pfm };

// Clear flag bits.
constexpr std::uint8_t kClearTarget = 1;
constexpr std::uint8_t kClearDepth = 2;
constexpr std::uint8_t kClearStencil = 4;

// Texture kinds and shader kinds as the device's operations take them.
constexpr std::int32_t kTextureKind2D = 1;
constexpr std::int32_t kTextureKindCube = 2;
constexpr std::int32_t kTextureKindVolume = 3;
constexpr std::int32_t kShaderKindVertex = 0;
constexpr std::int32_t kShaderKindPixel = 1;

enum class DeclType : std::int32_t {
    Float1 = 0, Float2, Float3, Float4, Color, UByte4, Short2, Short4, UByte4N, Short2N, Short4N, UShort2N, UShort4N,
    UDec3, Dec3N, Float16x2, Float16x4, Unused
};
enum class DeclMethod : std::int32_t { Default = 0 };
enum class DeclUsage : std::int32_t {
    Position = 0, BlendWeight, BlendIndices, Normal, PointSize, TexCoord, Tangent, Binormal, TessFactor, Color, Fog,
    Depth, Sample
};

// One element of a vertex layout; lists end with an element of stream 0xFF.
struct VertexElement {
    std::int32_t stream;
    std::int32_t offset;
    DeclType type;
    DeclMethod method;
    DeclUsage usage;
    std::int32_t usageIndex;
};
constexpr std::int32_t kVertexElementEnd = 0xFF;
constexpr VertexElement kVertexElementListEnd = {kVertexElementEnd, 0, DeclType::Unused, DeclMethod::Default,
                                                 DeclUsage::Position, 0};
// Bytes of an element of this type (0 for Unused).
std::int32_t DeclTypeSize(DeclType type);

struct SamplerSettings {
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureFilter mipFilter = TextureFilter::None;
    TextureAddress addressU = TextureAddress::Wrap;
    TextureAddress addressV = TextureAddress::Wrap;
    TextureAddress addressW = TextureAddress::Wrap;
    std::uint32_t borderColor = 0; // ARGB
};

struct DisplaySettings {
    std::uint8_t windowed = 1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelFormat colorFormat = PixelFormat::None;
    PixelFormat depthFormat = PixelFormat::None;
    MultiSample multiSample = MultiSample::None;
    std::uint8_t vsync = 0;
};

// The device's creation record, filled by the shell.
struct RenderDeviceDesc {
    PixelFormat colorFormat = PixelFormat::A8R8G8B8;
    PixelFormat depthFormat = PixelFormat::D24S8;
    std::int32_t width = 0;
    std::int32_t height = 0;
    void* window = nullptr; // the focus window (an SDL window)
    std::uint8_t fullScreen = 0;
    std::uint8_t vsync = 0;
    std::int32_t refreshRate = 0; // full screen only
    std::int32_t adapter = 0;
    MultiSample multiSample = MultiSample::None;
    std::uint32_t reserved[2] = {}; // not read by the device
};

// Capabilities as the engine reads them (30 words).
struct RenderCaps {
    std::int32_t maxTextureWidth;
    std::int32_t maxTextureHeight;
    std::int32_t constant8;
    std::int32_t constant64;
    std::int32_t constantMinusOne;
    std::int32_t maxTextureWidth2;
    std::int32_t maxTextureHeight2;
    std::int32_t maxTextureWidth3;
    std::int32_t maxTextureHeight3;
    std::int32_t maxPrimitiveCount;
    std::int32_t maxVertexIndex;
    std::int32_t maxStreams;
    std::int32_t maxVertexShaderConstants;
    std::int32_t maxVertexShaderConstants2;
    std::int32_t reserved[16];
};
static_assert(sizeof(RenderCaps) == 30 * 4);

} // namespace Magic::RenderCore
