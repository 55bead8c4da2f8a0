// The fixed tables that turn the engine's codes into the GPU layer's values
// and back. Forward lookups index by engine code (out-of-range codes give 0,
// which the GPU layer refuses); reverse lookups scan and answer 0 when the
// value is absent. Only the render device includes this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/RenderCore/RenderTypes.h"
#include "platform/gpu/gpu_types.h"

namespace Magic::RenderCore::Tables {

template <std::size_t N> struct Table {
    std::uint32_t values[N]; // GPU value of engine code i

    std::uint32_t Forward(std::int32_t code) const {
        return code >= 0 && static_cast<std::size_t>(code) < N ? values[code] : 0;
    }
    std::int32_t Reverse(std::uint32_t value) const {
        for (std::size_t i = 0; i < N; ++i)
            if (values[i] == value) return static_cast<std::int32_t>(i);
        return 0;
    }
};

extern const Table<3> kFillMode;
extern const Table<5> kTextureAddress;
extern const Table<31> kPixelFormat;
extern const Table<9> kImageFileFormat;
extern const Table<4> kTextureFilter;
extern const Table<10> kBlendFactor;
extern const Table<6> kPrimitiveType;
extern const Table<18> kDeclType;
extern const Table<1> kDeclMethod;
extern const Table<13> kDeclUsage;
extern const Table<2> kShadeMode;
extern const Table<3> kCullMode;
extern const Table<8> kCompareFunc;
extern const Table<3> kResourcePool;
extern const Table<4> kMultiSample;
extern const Table<4> kLockMode;
extern const Table<8> kStencilOp;

// How a render state's engine value becomes the GPU value.
enum class ValueClass { Fill, Shade, Cull, Boolean, Compare, Blend, Raw, Stencil, ColorMask, PointSize };

struct RenderStateEntry {
    platform::gpu::RenderStateType state;
    ValueClass valueClass;
    std::uint32_t defaultValue; // engine value
};
extern const RenderStateEntry kRenderStates[kRenderStateCount];

// An engine value of a render state as the GPU value, and back.
std::uint32_t ToGpuValue(ValueClass valueClass, std::uint32_t value);
std::uint32_t FromGpuValue(ValueClass valueClass, std::uint32_t value);

// Typed shorthands.
inline platform::gpu::Format ToGpu(PixelFormat f) {
    return static_cast<platform::gpu::Format>(kPixelFormat.Forward(static_cast<std::int32_t>(f)));
}
inline PixelFormat FromGpu(platform::gpu::Format f) {
    return static_cast<PixelFormat>(kPixelFormat.Reverse(static_cast<std::uint32_t>(f)));
}

} // namespace Magic::RenderCore::Tables
