// The engine-code tables of the render device.
#include "engine/RenderCore/RenderTables.h"

#include <bit>

namespace Magic::RenderCore::Tables {

namespace {

namespace gpu = platform::gpu;

// Holds the constant tables that translate the engine's small codes into the GPU layer's values,
// and the two functions that convert a render state's value in either direction. An entry's
// position is its engine code, so each list has to keep the order of the matching enum in
// RenderTypes.h; swapping two entries would still compile but select the wrong setting.
// kRenderStates gives each render state a ValueClass, and that class tells ToGpuValue and
// FromGpuValue which table or calculation applies. Nothing here changes at run time.
template <class E> constexpr std::uint32_t V(E e) { return static_cast<std::uint32_t>(e); }

} // namespace

// Code 2 yields Solid, which is the default kRenderStates gives for the fill mode.
const Table<3> kFillMode = {{V(gpu::FillMode::Point), V(gpu::FillMode::Wireframe), V(gpu::FillMode::Solid)}};

const Table<5> kTextureAddress = {{V(gpu::TextureAddress::Wrap), V(gpu::TextureAddress::Mirror),
                                   V(gpu::TextureAddress::Clamp), V(gpu::TextureAddress::Border),
                                   V(gpu::TextureAddress::MirrorOnce)}};

// The 31 entries follow PixelFormat from None (0) to A32B32G32R32F (30), so D24S8, code 21, is the
// first entry of the eighth row. A new format needs the same position here, in the enum and in the
// size list of PixelFormatBits.
const Table<31> kPixelFormat = {{
    V(gpu::Format::Unknown),     V(gpu::Format::R8G8B8),        V(gpu::Format::A8R8G8B8),
    V(gpu::Format::X8R8G8B8),    V(gpu::Format::R5G6B5),        V(gpu::Format::X1R5G5B5),
    V(gpu::Format::A1R5G5B5),    V(gpu::Format::A4R4G4B4),      V(gpu::Format::A8),
    V(gpu::Format::A2B10G10R10), V(gpu::Format::A8B8G8R8),      V(gpu::Format::A2R10G10B10),
    V(gpu::Format::A16B16G16R16), V(gpu::Format::L8),           V(gpu::Format::DXT1),
    V(gpu::Format::DXT2),        V(gpu::Format::DXT3),          V(gpu::Format::DXT4),
    V(gpu::Format::DXT5),        V(gpu::Format::D16Lockable),   V(gpu::Format::D32),
    V(gpu::Format::D24S8),       V(gpu::Format::D24X8),         V(gpu::Format::D16),
    V(gpu::Format::D32FLockable), V(gpu::Format::R16F),         V(gpu::Format::G16R16F),
    V(gpu::Format::A16B16G16R16F), V(gpu::Format::R32F),        V(gpu::Format::G32R32F),
    V(gpu::Format::A32B32G32R32F),
}};

// Codes 0 to 8 map to themselves. A code outside that range also gives 0, which is the value of
// Bmp, so the result alone does not reveal a bad code.
const Table<9> kImageFileFormat = {{0, 1, 2, 3, 4, 5, 6, 7, 8}};

const Table<4> kTextureFilter = {{V(gpu::TextureFilter::None), V(gpu::TextureFilter::Point),
                                  V(gpu::TextureFilter::Linear), V(gpu::TextureFilter::Anisotropic)}};

// The default blend pair in kRenderStates reads from here: code 4 is SrcAlpha and code 5 is
// InvSrcAlpha.
const Table<10> kBlendFactor = {{V(gpu::Blend::Zero), V(gpu::Blend::One), V(gpu::Blend::SrcColor),
                                 V(gpu::Blend::InvSrcColor), V(gpu::Blend::SrcAlpha), V(gpu::Blend::InvSrcAlpha),
                                 V(gpu::Blend::DestAlpha), V(gpu::Blend::InvDestAlpha), V(gpu::Blend::DestColor),
                                 V(gpu::Blend::InvDestColor)}};

const Table<6> kPrimitiveType = {{V(gpu::PrimitiveType::PointList), V(gpu::PrimitiveType::LineList),
                                  V(gpu::PrimitiveType::LineStrip), V(gpu::PrimitiveType::TriangleList),
                                  V(gpu::PrimitiveType::TriangleStrip), V(gpu::PrimitiveType::TriangleFan)}};

// An identity mapping over DeclType, from Float1 (0) to Unused (17).
const Table<18> kDeclType = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}};

const Table<1> kDeclMethod = {{V(gpu::DeclMethod::Default)}};

// The GPU layer's transformed position has no engine code.
const Table<13> kDeclUsage = {{V(gpu::DeclUsage::Position), V(gpu::DeclUsage::BlendWeight),
                               V(gpu::DeclUsage::BlendIndices), V(gpu::DeclUsage::Normal), V(gpu::DeclUsage::PSize),
                               V(gpu::DeclUsage::TexCoord), V(gpu::DeclUsage::Tangent), V(gpu::DeclUsage::Binormal),
                               V(gpu::DeclUsage::TessFactor), V(gpu::DeclUsage::Color), V(gpu::DeclUsage::Fog),
                               V(gpu::DeclUsage::Depth), V(gpu::DeclUsage::Sample)}};

const Table<2> kShadeMode = {{V(gpu::ShadeMode::Flat), V(gpu::ShadeMode::Gouraud)}};

const Table<3> kCullMode = {{V(gpu::CullMode::None), V(gpu::CullMode::CW), V(gpu::CullMode::CCW)}};

// Two defaults in kRenderStates depend on this order: 3 is LessEqual for the depth test, and 7 is
// Always for the alpha and stencil tests.
const Table<8> kCompareFunc = {{V(gpu::CompareFunc::Never), V(gpu::CompareFunc::Less), V(gpu::CompareFunc::Equal),
                                V(gpu::CompareFunc::LessEqual), V(gpu::CompareFunc::Greater),
                                V(gpu::CompareFunc::NotEqual), V(gpu::CompareFunc::GreaterEqual),
                                V(gpu::CompareFunc::Always)}};

const Table<3> kResourcePool = {{V(gpu::Pool::Default), V(gpu::Pool::Managed), V(gpu::Pool::SystemMem)}};

// The engine code is a position and not a sample count: code 2 selects two samples and code 3
// selects four.
const Table<4> kMultiSample = {{V(gpu::MultiSampleType::None), V(gpu::MultiSampleType::NonMaskable),
                                V(gpu::MultiSampleType::Samples2), V(gpu::MultiSampleType::Samples4)}};

// Each code stands for one flag, with 0 for a plain lock. Reverse compares whole values, so it
// does not take a combination of flags apart.
const Table<4> kLockMode = {{0, gpu::kLockDiscard, gpu::kLockReadOnly, gpu::kLockNoOverwrite}};

// The saturating steps (codes 3 and 4) come before Invert, and the plain Incr and Decr come last
// as codes 6 and 7.
const Table<8> kStencilOp = {{V(gpu::StencilOp::Keep), V(gpu::StencilOp::Zero), V(gpu::StencilOp::Replace),
                              V(gpu::StencilOp::IncrSat), V(gpu::StencilOp::DecrSat), V(gpu::StencilOp::Invert),
                              V(gpu::StencilOp::Incr), V(gpu::StencilOp::Decr)}};

// Row i describes the RenderState with code i, so AlphaFunc, code 10, is the eleventh row. The
// last column holds engine codes, which need ToGpuValue before they reach the GPU layer. The array
// size is fixed by kRenderStateCount: an extra row fails to compile, but a forgotten one leaves a
// zeroed entry at the end without any error.
const RenderStateEntry kRenderStates[kRenderStateCount] = {
    {gpu::RenderStateType::FillMode, ValueClass::Fill, 2},
    {gpu::RenderStateType::ShadeMode, ValueClass::Shade, 1},
    {gpu::RenderStateType::CullMode, ValueClass::Cull, 2},
    {gpu::RenderStateType::ZEnable, ValueClass::Boolean, 1},
    {gpu::RenderStateType::ZFunc, ValueClass::Compare, 3},
    {gpu::RenderStateType::ZWriteEnable, ValueClass::Boolean, 1},
    {gpu::RenderStateType::AlphaTestEnable, ValueClass::Boolean, 0},
    {gpu::RenderStateType::AlphaBlendEnable, ValueClass::Boolean, 0},
    {gpu::RenderStateType::SrcBlend, ValueClass::Blend, 4},
    {gpu::RenderStateType::DestBlend, ValueClass::Blend, 5},
    {gpu::RenderStateType::AlphaFunc, ValueClass::Compare, 7},
    {gpu::RenderStateType::AlphaRef, ValueClass::Raw, 0},
    {gpu::RenderStateType::StencilEnable, ValueClass::Boolean, 0},
    {gpu::RenderStateType::StencilFail, ValueClass::Stencil, 0},
    {gpu::RenderStateType::StencilZFail, ValueClass::Stencil, 0},
    {gpu::RenderStateType::StencilPass, ValueClass::Stencil, 0},
    {gpu::RenderStateType::StencilFunc, ValueClass::Compare, 7},
    {gpu::RenderStateType::StencilRef, ValueClass::Raw, 0},
    {gpu::RenderStateType::StencilMask, ValueClass::Raw, 0xFF},
    {gpu::RenderStateType::StencilWriteMask, ValueClass::Raw, 0xFF},
    {gpu::RenderStateType::ColorWriteEnable, ValueClass::ColorMask, 0xF},
    {gpu::RenderStateType::MultiSampleAntialias, ValueClass::Boolean, 0},
    {gpu::RenderStateType::PointSize, ValueClass::PointSize, 1},
};

// Chooses the conversion by value class. Table classes give 0 for a code outside their table,
// while the remaining classes compute a result from any input.
std::uint32_t ToGpuValue(ValueClass valueClass, std::uint32_t value) {
    // Forward takes a signed code, so a value such as 0xFFFFFFFF turns into -1 and fails its range
    // check instead of indexing the table.
    const auto code = static_cast<std::int32_t>(value);
    switch (valueClass) {
    case ValueClass::Fill:
        return kFillMode.Forward(code);
    case ValueClass::Shade:
        return kShadeMode.Forward(code);
    case ValueClass::Cull:
        return kCullMode.Forward(code);
    case ValueClass::Boolean:
        // Any nonzero value counts as true and is reduced to exactly 1.
        return value != 0 ? 1 : 0;
    case ValueClass::Compare:
        return kCompareFunc.Forward(code);
    case ValueClass::Blend:
        return kBlendFactor.Forward(code);
    case ValueClass::Stencil:
        return kStencilOp.Forward(code);
    case ValueClass::ColorMask:
        // Keeps just the four channel bits and drops whatever else the caller set.
        return value & (gpu::kColorWriteRed | gpu::kColorWriteGreen | gpu::kColorWriteBlue | gpu::kColorWriteAlpha);
    case ValueClass::PointSize:
        // The size travels as the bit pattern of a float in a 32-bit word, so engine value 1
        // becomes 1.0f, or 0x3F800000. A plain integer cast would hand over the bits of a tiny
        // fraction.
        return std::bit_cast<std::uint32_t>(static_cast<float>(value));
    case ValueClass::Raw:
        break;
    }
    return value;
}

// Looks up table classes by scanning for the GPU value. A result of 0 can mean either engine code
// 0 or a value the table lacks, so it cannot serve as an error check.
std::uint32_t FromGpuValue(ValueClass valueClass, std::uint32_t value) {
    switch (valueClass) {
    case ValueClass::Fill:
        return static_cast<std::uint32_t>(kFillMode.Reverse(value));
    case ValueClass::Shade:
        return static_cast<std::uint32_t>(kShadeMode.Reverse(value));
    case ValueClass::Cull:
        return static_cast<std::uint32_t>(kCullMode.Reverse(value));
    case ValueClass::Boolean:
        return value != 0 ? 1 : 0;
    case ValueClass::Compare:
        return static_cast<std::uint32_t>(kCompareFunc.Reverse(value));
    case ValueClass::Blend:
        return static_cast<std::uint32_t>(kBlendFactor.Reverse(value));
    case ValueClass::Stencil:
        return static_cast<std::uint32_t>(kStencilOp.Reverse(value));
    case ValueClass::ColorMask:
        return value & 0xF;
    case ValueClass::PointSize:
    case ValueClass::Raw:
        break;
    }
    return value;
}

} // namespace Magic::RenderCore::Tables
