// Values and records of the GPU stand-in: a small device interface shaped like
// the one the engine's render device was written for (formats, render and
// sampler states, pools, locks, vertex elements, present parameters, results).
// Only what the engine uses is here; the numbers are this layer's own except
// where the engine's contract fixes them (render-state numbers, result codes).
#pragma once
#include <cstdint>

namespace platform::gpu {

// Results: 0 success, negative failure, as the engine tests them.
using Result = std::int32_t;
constexpr Result kOk = 0;
constexpr Result kErrFail = static_cast<Result>(0x80004005u);
constexpr Result kErrOutOfVideoMemory = static_cast<Result>(0x8876017Cu);
constexpr Result kErrDriverInternal = static_cast<Result>(0x88760827u);
constexpr Result kErrDeviceLost = static_cast<Result>(0x88760868u);
constexpr Result kErrDeviceNotReset = static_cast<Result>(0x88760869u);
constexpr Result kErrNotAvailable = static_cast<Result>(0x8876086Au);
constexpr Result kErrInvalidCall = static_cast<Result>(0x8876086Cu);
constexpr Result kErrNotFound = static_cast<Result>(0x88760866u);
inline bool Succeeded(Result r) { return r >= 0; }
inline bool Failed(Result r) { return r < 0; }

enum class Format : std::uint32_t {
    Unknown = 0,
    // Colour formats; component names from the most significant bits down,
    // so A8R8G8B8 is the 32-bit word 0xAARRGGBB (bytes B, G, R, A in memory).
    A8R8G8B8 = 0x10,
    X8R8G8B8,
    R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    A8,
    L8,
    A8B8G8R8,
    A2B10G10R10,
    A2R10G10B10,
    A16B16G16R16,
    R16F = 0x30,
    G16R16F,
    A16B16G16R16F,
    R32F,
    G32R32F,
    A32B32G32R32F,
    // Block-compressed (4 x 4 texel blocks).
    DXT1 = 0x40,
    DXT2,
    DXT3,
    DXT4,
    DXT5,
    // Depth and stencil.
    D16Lockable = 0x50,
    D32,
    D24S8,
    D24X8,
    D16,
    D32FLockable,
    // Index buffers.
    Index16 = 0x60,
    Index32,
};

enum class Pool : std::uint32_t { Default = 0, Managed = 1, SystemMem = 2 };

// Usage bits of textures and buffers.
constexpr std::uint32_t kUsageRenderTarget = 0x1;
constexpr std::uint32_t kUsageDepthStencil = 0x2;
constexpr std::uint32_t kUsageWriteOnly = 0x8;
constexpr std::uint32_t kUsageDynamic = 0x200;

// Lock flags.
constexpr std::uint32_t kLockReadOnly = 0x10;
constexpr std::uint32_t kLockNoSysLock = 0x800;
constexpr std::uint32_t kLockNoOverwrite = 0x1000;
constexpr std::uint32_t kLockDiscard = 0x2000;

// Clear flags.
constexpr std::uint32_t kClearTarget = 0x1;
constexpr std::uint32_t kClearZBuffer = 0x2;
constexpr std::uint32_t kClearStencil = 0x4;

// Render states; the numbers are part of the engine's contract.
enum class RenderStateType : std::uint32_t {
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    PointSize = 154,
    MultiSampleAntialias = 161,
    ColorWriteEnable = 168,
    ScissorTestEnable = 174,
};
constexpr std::uint32_t kRenderStateSlots = 256; // render-state numbers are below this

enum class FillMode : std::uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class ShadeMode : std::uint32_t { Flat = 1, Gouraud = 2 };
enum class CullMode : std::uint32_t { None = 1, CW = 2, CCW = 3 };
enum class CompareFunc : std::uint32_t {
    Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always
};
enum class Blend : std::uint32_t {
    Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor,
    InvDestColor
};
enum class StencilOp : std::uint32_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
// Colour write bits.
constexpr std::uint32_t kColorWriteRed = 0x1;
constexpr std::uint32_t kColorWriteGreen = 0x2;
constexpr std::uint32_t kColorWriteBlue = 0x4;
constexpr std::uint32_t kColorWriteAlpha = 0x8;

// Sampler states and their values.
enum class SamplerStateType : std::uint32_t {
    AddressU = 1, AddressV, AddressW, BorderColor, MagFilter, MinFilter, MipFilter
};
constexpr std::uint32_t kSamplerStateSlots = 8;
enum class TextureAddress : std::uint32_t { Wrap = 1, Mirror, Clamp, Border, MirrorOnce };
enum class TextureFilter : std::uint32_t { None = 0, Point, Linear, Anisotropic };

// Samplers: pixel samplers 0 to 15, vertex samplers from kVertexSampler0.
constexpr std::uint32_t kPixelSamplers = 16;
constexpr std::uint32_t kVertexSampler0 = 257;
constexpr std::uint32_t kVertexSamplers = 4;
constexpr std::uint32_t kMaxRenderTargets = 4;
constexpr std::uint32_t kMaxStreams = 4;

enum class PrimitiveType : std::uint32_t {
    PointList = 1, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan
};

// Vertex elements.
enum class DeclType : std::uint8_t {
    Float1 = 0, Float2, Float3, Float4, Color, UByte4, Short2, Short4, UByte4N, Short2N, Short4N,
    UShort2N, UShort4N, UDec3, Dec3N, Float16x2, Float16x4, Unused
};
enum class DeclMethod : std::uint8_t { Default = 0 };
enum class DeclUsage : std::uint8_t {
    Position = 0, BlendWeight, BlendIndices, Normal, PSize, TexCoord, Tangent, Binormal, TessFactor,
    PositionT, Color, Fog, Depth, Sample
};
struct VertexElement {
    std::uint16_t stream;
    std::uint16_t offset;
    DeclType type;
    DeclMethod method;
    DeclUsage usage;
    std::uint8_t usageIndex;
};
constexpr std::uint16_t kEndStream = 0xFF;
constexpr VertexElement kDeclEnd = {kEndStream, 0, DeclType::Unused, DeclMethod::Default, DeclUsage::Position, 0};
constexpr std::uint32_t kMaxDeclElements = 64;

// Stream frequency words (instancing).
constexpr std::uint32_t kStreamIndexedData = 1u << 30;
constexpr std::uint32_t kStreamInstanceData = 2u << 30;

enum class MultiSampleType : std::uint32_t { None = 0, NonMaskable = 1, Samples2 = 2, Samples4 = 4 };
enum class SwapEffect : std::uint32_t { Discard = 1 };
constexpr std::uint32_t kPresentIntervalDefault = 0;
constexpr std::uint32_t kPresentIntervalOne = 1;
constexpr std::uint32_t kPresentIntervalImmediate = 0x80000000u;

enum class DeviceType : std::uint32_t { Hal = 1, Reference = 2 };
constexpr std::uint32_t kCreateHardwareVertexProcessing = 0x40;

struct PresentParameters {
    std::uint32_t backBufferWidth = 0;
    std::uint32_t backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    std::uint32_t backBufferCount = 0;
    MultiSampleType multiSampleType = MultiSampleType::None;
    std::uint32_t multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    void* deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    std::uint32_t flags = 0;
    std::uint32_t fullScreenRefreshRate = 0;
    std::uint32_t presentationInterval = kPresentIntervalDefault;
};

struct DeviceCaps {
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t maxVolumeExtent = 0;
    std::uint32_t maxPrimitiveCount = 0;
    std::uint32_t maxVertexIndex = 0;
    std::uint32_t maxStreams = 0;
    std::uint32_t maxVertexShaderConst = 0;
    std::uint32_t maxAnisotropy = 0;
    // Shader model as major << 8 | minor (0x300 = 3.0).
    std::uint32_t vertexShaderVersion = 0;
    std::uint32_t pixelShaderVersion = 0;
};

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t refreshRate = 0;
    Format format = Format::Unknown;
};

struct AdapterIdentifier {
    char description[512] = {};
};

struct Viewport {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct LockedRect {
    std::int32_t pitch = 0;
    void* bits = nullptr;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    std::uint32_t usage = 0;
    Pool pool = Pool::Default;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    MultiSampleType multiSample = MultiSampleType::None;
};

enum class TextureType : std::uint32_t { Texture2D = 1, Cube = 2, Volume = 3 };
enum class ShaderStage : std::uint32_t { Vertex = 0, Pixel = 1 };

// Shader constant register files (see README.md).
constexpr std::uint32_t kVertexFloatRegisters = 256;
constexpr std::uint32_t kPixelFloatRegisters = 224;
constexpr std::uint32_t kIntRegisters = 16;
constexpr std::uint32_t kBoolRegisters = 16;

} // namespace platform::gpu
