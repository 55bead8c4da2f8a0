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

struct Draw {
    std::uint32_t primitives = 0;
    std::uint32_t stride = 0;
    std::array<float, 4> material{};  // R, G, B, A as the register held them
    bool operator==(const Draw&) const = default;
};

inline std::vector<Draw> Draws(const platform::gpu::RecordingDevice& device) {
    using platform::gpu::Call;
    std::vector<Draw> draws;
    std::array<float, 4> material{};
    for (const platform::gpu::RecordedCall& c : device.Calls()) {
        if (c.call == Call::SetVertexShaderConstantF && c.args[0] <= kMaterialRegister &&
            kMaterialRegister < c.args[0] + c.args[1]) {
            std::memcpy(material.data(), c.data.data() + 4 * (kMaterialRegister - c.args[0]), sizeof material);
        }
        if (c.call == Call::DrawPrimitiveUP) draws.push_back({c.args[1], c.args[2], material});
    }
    return draws;
}

// A packed ARGB colour as the register holds it.
inline std::array<float, 4> Rgba(std::uint32_t argb) {
    return {static_cast<float>(argb >> 16 & 0xFF) / 255.0f, static_cast<float>(argb >> 8 & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

} // namespace drawtrace
