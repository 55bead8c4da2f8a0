// The shader set's console-facing calls: combine mode selection, single shader
// constants, the material/light colours, the device lights and lighting
// channels, the projection and the fog upload, and its 4x4 inverse.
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

// The fog last sent, as the shaders hold it.
struct QXVFogState {
    int mode;
    float start;
    float end;
    std::uint32_t colour;
};
QXVFogState QXVFogStateGet();

// One pixel-shader register from four floats (the scene colour factor).
void QXVPixelVectorSet(int reg, const float value[4]);
void QXVPixelVectorGet(int reg, float out[4]);

// A device light as the shaders read it (68 bytes).
struct QXVLightRecord {
    float position[3];
    float direction[3];
    float colour[4];
    float angular[4];   // angular attenuation a0, a1, a2 and the cut-off cosine
    float distance[3];  // distance attenuation k0, k1, k2
};
static_assert(sizeof(QXVLightRecord) == 68);

// Copies the record into light slot 0-3 and uploads it; other slots are ignored.
void QXVLightUpload(int slot, const QXVLightRecord* record);
// The record last uploaded to slot 0-3 (null for other slots).
const QXVLightRecord* QXVLightSlotGet(int slot);
// Light colour from the four bytes of rgba, lowest first, each / 255.
void QXVLightColorSet(QXVLightRecord* record, std::uint32_t rgba);
// Lighting channel i (0-3): stores the values and uploads material-from-register
// (vertex 40+i) and the enable (52+i); the rest (ambient-from-register 44+i,
// diffuse 48+i, attenuation 56+i, light mask 70+4i to 73+4i) only when the
// enable is above 0.5.
void QXVLightAttnSet(int channel, float enable, float ambientFromRegister, float materialFromRegister,
                     float mask0, float mask1, float mask2, float mask3, float diffuse, float attenuation);
// Ambient colour (vertex 68) from a packed colour, red in the lowest byte.
void QXVAmbientSet(std::uint32_t rgba);
std::uint32_t QXVAmbientGet();

// Loads a 4x4 projection (column-vector layout): transposed, stored and uploaded to vertex 8.
void QXVProjMatrixLoad(const float projection[16]);
// The projection as the shaders hold it (row-vector layout).
void QXVProjMatrixGet(float out[16]);

// General 4x4 inverse by cofactors; a matrix whose determinant is at most
// 2^-23 in magnitude gives the identity. out may be in.
void QXVMtx44Inverse(float out[16], const float in[16]);
