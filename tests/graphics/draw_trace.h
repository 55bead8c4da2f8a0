// What a stretch of recorded device calls drew: per draw, its primitive
// count, vertex stride and the material colour register it ran with.
#pragma once
#include "platform/gpu/recording_device.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace drawtrace {

// The vertex register chunk-model strips take their material colour from.
constexpr std::uint32_t kMaterialRegister = 66;

// Chunk strips drawn from their cached copies carry the colour in their
// vertices instead: four floats and a float 1 after each vertex's own bytes,
// described by a declaration ending in texture coordinates 6 and 7.
constexpr std::uint32_t kCarriedBytes = 20;

inline bool CarriesMaterial(const platform::gpu::VertexDeclaration* declaration) {
    if (!declaration) return false;
    for (const platform::gpu::VertexElement& e : declaration->Elements())
        if (e.usage == platform::gpu::DeclUsage::TexCoord && e.usageIndex == 7) return true;
    return false;
}

struct Draw {
    std::uint32_t primitives = 0;
    std::uint32_t stride = 0;         // without the carried colour
    std::array<float, 4> material{};  // R, G, B, A as the register held them, or as carried
    bool operator==(const Draw&) const = default;
};

inline std::vector<Draw> Draws(const platform::gpu::RecordingDevice& device) {
    using platform::gpu::Call;
    std::vector<Draw> draws;
    std::array<float, 4> material{};
    const platform::gpu::VertexDeclaration* declaration = nullptr;
    for (const platform::gpu::RecordedCall& c : device.Calls()) {
        if (c.call == Call::SetVertexShaderConstantF && c.args[0] <= kMaterialRegister &&
            kMaterialRegister < c.args[0] + c.args[1]) {
            std::memcpy(material.data(), c.data.data() + 4 * (kMaterialRegister - c.args[0]), sizeof material);
        }
        if (c.call == Call::SetVertexDeclaration)
            declaration = static_cast<const platform::gpu::VertexDeclaration*>(c.object);
        if (c.call != Call::DrawPrimitiveUP) continue;
        if (!CarriesMaterial(declaration)) {
            draws.push_back({c.args[1], c.args[2], material});
            continue;
        }
        Draw d{c.args[1], c.args[2] - kCarriedBytes, {}};
        std::memcpy(d.material.data(), static_cast<const std::uint8_t*>(c.object) + d.stride, sizeof d.material);
        draws.push_back(d);
    }
    return draws;
}

// A packed ARGB colour as the register holds it.
inline std::array<float, 4> Rgba(std::uint32_t argb) {
    return {static_cast<float>(argb >> 16 & 0xFF) / 255.0f, static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

} // namespace drawtrace
