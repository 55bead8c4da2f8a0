// The shader set's console-facing calls: combine mode selection, single shader
// constants, the material/light colours and the fog upload.
#pragma once
#include <cstdint>

// Latches the combine mode (0 interface, 1 lit models, 2 unlit, 3 smoke,
// 4 shadow-texture generation, 5 normal-based coordinates) and selects its pair.
void QXVSetCombineMode(int mode);
int QXVCombineModeGet();

// One pixel-shader register from an integer value.
void QXVPixelConstSet(int reg, int value);
// Vertex-shader register 155 from a byte value.
void QXVVtxConstByte(int value);
// One vertex-shader register from a float.
void QXVVtxConstSet(int reg, float value);
float QXVVtxConstGet(int reg);

// Channel 1 sets material colour 1, any other channel material colour 0 (RGBA, red on top).
void QXVLightSet(int channel, std::uint32_t rgba);
// Fog to the shaders; mode 0 switches it off.
void QXVFogSet(int mode, float start, float end, std::uint32_t colour);
// The fog mode last sent.
int QXVFogModeGet();
