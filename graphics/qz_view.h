// The graphics library's view state as the frame display uses it: the stored
// fog with its enable and suppress flags, ambient and light settings, the
// per-frame view reset and the colour write enable.
#pragma once
#include <cstdint>

struct qzFogRecord {
    int mode;
    std::uint32_t colour;
    float near;
    float far;
};
extern qzFogRecord qzFog;
// When 0, qzFogApply sends fog mode 0.
extern std::uint8_t FogOnFlag;
// While non-zero the stored fog does not reach the renderer.
extern int FogSuppressed;
// Unless suppressed: sends the stored fog (mode 0 while FogOnFlag is 0).
void qzFogApply();

void qzAmbientSet(float r, float g, float b);
// Bit n enables light n.
extern std::uint32_t qzLightEnableBits;
// Uploads light n to the device slot its kind chooses.
void qzLightApply(int light);
// Point-light parameters of light n: range, colour and the two attenuation factors.
void qzPointLightSet(int light, float range, std::uint32_t colour, float factor0, float factor1);

// Start of each frame's drawing: clears the one-shot view word and restores the
// current projection.
void qzViewFrameReset();
// Opaque depth state and the red, green and blue channels written.
void qzColorWriteEnable();
