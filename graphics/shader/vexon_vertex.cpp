// The vertex programs of the shader set, GLSL in the device's conventions
// (platform/gpu/README.md): constant registers vc[], inputs at the fixed
// locations of their element usage. They emulate the console's transform,
// lighting channels and texture-coordinate generation from the registers the
// shader set fills (graphics/qxv_shader.h lists them).
#include "graphics/shader/vexon_programs.h"

namespace vexon {

// Register map and helpers every 3D vertex program shares.
//   vc[0-3] world (model to view) and vc[8-11] projection as row-vector rows,
//   vc[12-15] the world's transposed inverse for normals;
//   vc[140].x texture-coordinate source of set 0 (+0.5): 0 position, 1 normal,
//   2 texture coordinate 0; vc[155].x number of texture-coordinate sets;
//   vc[160+4n] texture-coordinate matrix n as the console matrix's rows.
const char kVertexCommon[] = R"glsl(
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec3 inNormal;
layout(location = 4) in vec4 inColor;
layout(location = 8) in vec2 inUV0;
// Chunk strips drawn from their cached copies carry material colour 0 in
// every vertex (texture coordinates 6), marked by a 1 in texture coordinate
// 7, so strips of different materials share one draw. Other draws leave both
// unset (read as 0, 0, 0, 1) and take the register.
layout(location = 14) in vec4 inMaterial;
layout(location = 15) in float inMaterialMark;

vec4 Material0() { return inMaterialMark > 0.5 ? inMaterial : vc[66]; }

vec4 RowTransform(int r, vec4 p) {
    return p.x * vc[r] + p.y * vc[r + 1] + p.z * vc[r + 2] + p.w * vc[r + 3];
}

vec3 ViewPosition() { return RowTransform(0, vec4(inPosition, 1.0)).xyz; }

vec4 ClipPosition(vec3 view) { return RowTransform(8, vec4(view, 1.0)); }

vec3 ViewNormal() {
    vec3 n = RowTransform(12, vec4(inNormal, 0.0)).xyz;
    float len = length(n);
    return len > 0.0 ? n / len : vec3(0.0, 0.0, 1.0);
}

// The console's texture-coordinate sources take the model-space position or
// normal (with w = 1, so the matrix's last column moves them) or (s, t, 1, 1).
vec4 TexSource(float mode) {
    if (mode < 1.0) return vec4(inPosition, 1.0);
    if (mode < 2.0) return vec4(inNormal, 1.0);
    return vec4(inUV0, 1.0, 1.0);
}

vec3 TexGen(int slot, vec4 src) {
    int r = 160 + 4 * slot;
    return vec3(dot(vc[r], src), dot(vc[r + 1], src), dot(vc[r + 2], src));
}

// Set 0 comes from texture matrix 0 once the draw asks for a set; without one
// the vertex's own coordinate passes (nothing is sampled then).
vec2 TexSet0() {
    if (vc[155].x < 0.5) return inUV0;
    return TexGen(0, TexSource(vc[140].x)).xy;
}
)glsl";

// The console's lighting channels, each from the registers of its channel i
// (first components): vc[40+i] material from the register (else the vertex
// colour), vc[44+i] ambient from the register, vc[48+i] diffuse N.L (else 1),
// vc[52+i] lighting on, vc[56+i] attenuation (0 specular, 0.5 spot, 1 none),
// vc[70+4i+n] light n in the channel's mask. Lights n: vc[20+n] position,
// vc[24+n] direction, vc[28+n] colour, vc[32+n] a0 a1 a2 and cut-off,
// vc[36+n] k0 k1 k2. Light 4 has its fields at vc[90] to vc[94] and its mask
// bit of channel i at vc[86+i]. vc[66], vc[67] material colours, vc[68]
// ambient.
//
// Only channels 0 (colour) and 2 (alpha) feed the picture, so each light's
// geometry is worked out once for both and each channel sums only its own
// components. The software rasteriser runs every side of a branch, even one
// on registers alone, so the attenuation kinds are chosen by selects, and
// while no light is on in either channel the shader set draws with the
// variant built with ZX_NO_LIGHTS, which leaves the lights out.
const char kVertexLighting[] = R"glsl(
// Register of light n's field f (0 position, 1 direction, 2 colour, 3 angular,
// 4 distance).
int LightReg(int n, int f) { return n < 4 ? 20 + 4 * f + n : 90 + f; }
// Register of light n's bit in channel i's mask.
int MaskReg(int i, int n) { return n < 4 ? 70 + 4 * i + n : 86 + i; }

// The attenuation factor of light n under function `function` (see above),
// from the two cosines the kinds use: specular takes N against the light's
// half-angle direction, spot the light's direction against the ray to it.
float Attenuation(float function, int n, float halfCos, float spot, float dist, float nl) {
    vec4 a = vc[LightReg(n, 3)];
    vec3 k = vc[LightReg(n, 4)].xyz;
    bool specular = function < 0.25;
    float c = specular ? halfCos : spot;
    float d = specular ? halfCos : dist;
    float num = max(a.x + a.y * c + a.z * c * c, 0.0);
    float den = k.x + k.y * d + k.z * d * d;
    // A light left without distance factors is not attenuated by distance.
    float f = den > 0.0 ? num / den : num;
    if (specular && nl <= 0.0) f = 0.0;
    return function > 0.75 ? 1.0 : f;
}

// Channels 0 and 2 lit together: rgb from channel 0, alpha from channel 2.
vec4 LightChannels(vec3 P, vec3 N, vec4 vertexColour, vec4 material) {
    bool lit0 = vc[52].x > 0.5;
    bool lit2 = vc[54].x > 0.5;
    vec3 colourMat = vc[40].x > 0.5 ? material.rgb : vertexColour.rgb;
    float alphaMat = vc[42].x > 0.5 ? material.a : vertexColour.a;
    vec3 sum0 = vc[44].x > 0.5 ? vc[68].rgb : vertexColour.rgb;
    float sum2 = vc[46].x > 0.5 ? vc[68].a : vertexColour.a;
#ifndef ZX_NO_LIGHTS
    for (int n = 0; n < 5; ++n) {
        bool on0 = lit0 && vc[MaskReg(0, n)].x > 0.5;
        bool on2 = lit2 && vc[MaskReg(2, n)].x > 0.5;
        if (!on0 && !on2) continue;
        vec3 toLight = vc[LightReg(n, 0)].xyz - P;
        float dist = length(toLight);
        vec3 L = dist > 0.0 ? toLight / dist : vec3(0.0, 0.0, 1.0);
        float nl = dot(N, L);
        vec3 direction = vc[LightReg(n, 1)].xyz;
        float halfCos = max(dot(N, direction), 0.0);
        float spot = dot(-L, direction);
        vec4 colour = vc[LightReg(n, 2)];
        if (on0) {
            float diffuse = vc[48].x > 0.5 ? max(nl, 0.0) : 1.0;
            sum0 += colour.rgb * diffuse * Attenuation(vc[56].x, n, halfCos, spot, dist, nl);
        }
        if (on2) {
            float diffuse = vc[50].x > 0.5 ? max(nl, 0.0) : 1.0;
            sum2 += colour.a * diffuse * Attenuation(vc[58].x, n, halfCos, spot, dist, nl);
        }
    }
#endif
    vec3 rgb = lit0 ? colourMat * clamp(sum0, 0.0, 1.0) : colourMat;
    float alpha = lit2 ? alphaMat * clamp(sum2, 0.0, 1.0) : alphaMat;
    return vec4(rgb, alpha);
}
)glsl";

// Pairs 1-8: lit models. Colour 0 (channel 0) and alpha 0 (channel 2) make
// the vertex colour; channels 1 and 3 keep their registers but feed nothing,
// as the texture combine here uses one colour. Sets 1-5 carry the nearest
// point lights' projections (position source, divided in the pixel program).
const char kVexonVS[] = R"glsl(
out vec4 vColour;
out vec2 vUV;
out float vDepth;
out vec3 vLight[5];

void main() {
    vec3 P = ViewPosition();
    vec3 N = ViewNormal();
    vColour = LightChannels(P, N, inColor, Material0());
    vUV = TexSet0();
    vDepth = -P.z;
    vec4 src = vec4(inPosition, 1.0);
    for (int i = 0; i < 5; ++i) vLight[i] = TexGen(1 + i, src);
    gl_Position = ClipPosition(P);
}
)glsl";

// Pairs 9 and 10: unlit (points, lines, billboards, smoke): the vertex colour
// as given. With ZX_NORMAL_UV, pair 12 (the PC-only models): set 0 always
// comes from texture matrix 0 with the source of vc[140] (the normal, for
// their environment map).
const char kVexonVSNoLighting[] = R"glsl(
out vec4 vColour;
out vec2 vUV;
out float vDepth;

void main() {
    vec3 P = ViewPosition();
    vColour = inColor;
#ifdef ZX_NORMAL_UV
    vUV = TexGen(0, TexSource(vc[140].x)).xy;
#else
    vUV = TexSet0();
#endif
    vDepth = -P.z;
    gl_Position = ClipPosition(P);
}
)glsl";

// Pair 11: shadow casters; their colour is material colour 0 (the shadow
// pass sets it to the shadow's darkness).
const char kVexonVSShadowGen[] = R"glsl(
out vec4 vColour;

void main() {
    vColour = Material0();
    gl_Position = ClipPosition(ViewPosition());
}
)glsl";

// Pair 0: 2D and interface drawing. Vertices come as (x·f, y·f, f) with x, y
// in the 640 x 480 virtual screen (y down) and f <= -1 a depth factor; w = -f
// makes the divide give back x and y, and depth is 1 + 1/f (0 for f = -1,
// nearing 1 as f grows more negative). The picture keeps its proportions on a
// window wider than 4:3: x is scaled about the centre by vc[104].w, the
// ratio (H/480)/(W/640) (1 until the viewport constant is set). OpenGL's
// pixel centres already sit where the picture expects them.
const char kVexonUIVS[] = R"glsl(
layout(location = 0) in vec3 inPosition;
layout(location = 4) in vec4 inColor;
layout(location = 8) in vec2 inUV0;
out vec4 vColour;
out vec2 vUV;

void main() {
    float f = inPosition.z;
    float k = vc[104].w > 0.0 ? vc[104].w : 1.0;
    gl_Position = vec4(k * (-inPosition.x / 320.0 + f), inPosition.y / 240.0 - f, -f - 1.0, -f);
    vColour = inColor;
    vUV = inUV0;
}
)glsl";

} // namespace vexon
