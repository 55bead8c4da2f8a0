// The port layer's calls on the current render device: the scene bracket,
// clearing, presenting, the scissor rectangle, engine render states and shader
// constants. Values are the device's engine values (pixels, engine codes).
#pragma once
#include <cstdint>

namespace QXVDevice {

void BeginScene();
void EndScene();
// The device's present result; kDeviceLost when the device was lost.
std::int32_t Present();
constexpr std::int32_t kDeviceLost = static_cast<std::int32_t>(0x88760868u);

// Clear flags: 1 target, 2 depth, 4 stencil. Colour is ARGB.
void Clear(std::uint8_t flags, std::uint32_t argb, float z, std::int32_t stencil);

// Scissor rectangle in pixels: x, y, width, height.
void GetScissor(float rect[4]);
void SetScissor(const float rect[4]);

// Engine render states (0..22) with engine values.
std::uint32_t GetRenderState(int state);
void SetRenderState(int state, std::uint32_t value);

// Shader constants: kind 0 vertex, 1 pixel; from `data`, starting at register
// `reg`, ceil(count / 4) registers of four floats each.
void SetFloatConstants(int kind, int reg, const float* data, int count);

} // namespace QXVDevice
