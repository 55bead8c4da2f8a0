// The pixel programs of the shader set, GLSL in the device's conventions
// (platform/gpu/README.md): constant registers pc[], samplers s0-s15, output
// oC0. They stand in for the console's texture combine and fog.
#include "graphics/shader/vexon_programs.h"

namespace vexon {

// pc[0].x selects how the texel meets the vertex colour, as the console's
// texture-combine operations do: 0 modulate, 1 decal, 2 blend, 3 replace,
// 7 add (reflections); 4, 5 and anything else pass the colour untouched.
const char kPixelCombine[] = R"glsl(
in vec4 vColour;
in vec2 vUV;
uniform sampler2D s0;

vec4 Combine(vec4 c, vec4 t) {
    float sel = pc[0].x;
    if (sel < 0.5) return c * t;
    if (sel < 1.5) return vec4(mix(c.rgb, t.rgb, t.a), c.a);
    if (sel < 2.5) return vec4(mix(c.rgb, vec3(1.0), t.rgb), c.a * t.a);
    if (sel < 3.5) return t;
    if (sel > 6.5 && sel < 7.5) return vec4(min(c.rgb + t.rgb, vec3(1.0)), c.a);
    return c;
}
)glsl";

// The texel of set 0: straight from stage 0, or with a palette bound, the
// index texture's texel (alpha = index / 255, read unfiltered with repeat)
// looked up in the 256 x 1 palette on stage 1.
const char kPixelTexel[] = R"glsl(
#ifdef ZX_PALETTE
uniform sampler2D s1;
vec4 Texel(vec2 uv) {
    vec2 size = vec2(max(textureSize(s0, 0), ivec2(1)));
    ivec2 p = ivec2(mod(floor(uv * size), size));
    int index = int(texelFetch(s0, p, 0).a * 255.0 + 0.5);
    return vec4(texelFetch(s1, ivec2(index, 0), 0).rgb, 1.0);
}
#else
vec4 Texel(vec2 uv) { return texture(s0, uv); }
#endif
)glsl";

// Fog of the console's fog types from pc[50] (mode, start, end) and pc[51]
// (colour), by the view distance: 2 linear, 4 exponential, 5 squared
// exponential, 6 and 7 their reverses (10 to 15 the same kinds). Start and
// end are taken as distances whatever their sign (the game gives them as
// negative view z).
const char kPixelFog[] = R"glsl(
in float vDepth;
vec3 Fog(vec3 rgb) {
    int mode = int(pc[50].x + 0.5);
    if (mode == 0) return rgb;
    if (mode >= 8) mode -= 8;  // the orthographic kinds, by the same distance
    float s = abs(pc[50].y);
    float e = abs(pc[50].z);
    float t = e > s ? clamp((vDepth - s) / (e - s), 0.0, 1.0) : (vDepth >= s ? 1.0 : 0.0);
    float f;
    if (mode == 4) f = 1.0 - exp2(-8.0 * t);
    else if (mode == 5) f = 1.0 - exp2(-8.0 * t * t);
    else if (mode == 6) f = exp2(-8.0 * (1.0 - t));
    else if (mode == 7) f = exp2(-8.0 * (1.0 - t) * (1.0 - t));
    else f = t;
    return mix(rgb, pc[51].rgb, f);
}
)glsl";

// The nearest point lights (up to five): light i is on while pc[1+i].x is
// set; its texture sits on stage 5, 6, 7, 3, 4 and its projection in
// vLight[i]. Their light is added to the vertex colour before the texture.
const char kPixelPointLights[] = R"glsl(
in vec3 vLight[5];
uniform sampler2D s5;
uniform sampler2D s6;
uniform sampler2D s7;
uniform sampler2D s3;
uniform sampler2D s4;
vec3 PointLight(int i, sampler2D tex) {
    if (pc[1 + i].x <= 0.5 || vLight[i].z <= 0.0) return vec3(0.0);
    return texture(tex, vLight[i].xy / vLight[i].z).rgb;
}
vec3 PointLights() {
    return PointLight(0, s5) + PointLight(1, s6) + PointLight(2, s7) + PointLight(3, s3) + PointLight(4, s4);
}
)glsl";

// Pairs 1-8 (ZX_NEAR_LIGHTS, ZX_FOG and ZX_PALETTE select the variant). The
// scene's colour scale pc[70] applies to every 3D picture. ZX_COLOUR_ONLY
// builds the form the shader set draws with while pc[0].x selects the colour
// untouched: Combine's own answer then, without sampling a texel (the
// software rasteriser would sample it and interpolate its coordinates all
// the same).
const char kVexonPS[] = R"glsl(
void main() {
    vec4 c = vColour;
#ifdef ZX_NEAR_LIGHTS
    c.rgb = min(c.rgb + PointLights(), vec3(1.0));
#endif
#ifdef ZX_COLOUR_ONLY
    vec4 o = c;
#else
    vec4 o = Combine(c, Texel(vUV));
#endif
#ifdef ZX_FOG
    o.rgb = Fog(o.rgb);
#endif
    o.rgb *= pc[70].rgb;
    oC0 = o;
}
)glsl";

// Pair 9: unlit drawing; fog follows the fog registers (off for mode 0).
const char kVexonPSSimple[] = R"glsl(
void main() {
    vec4 o = Combine(vColour, Texel(vUV));
    o.rgb = Fog(o.rgb) * pc[70].rgb;
    oC0 = o;
}
)glsl";

// Pair 10: smoke. As the simple program, and the texel's brightness also
// thins the puff, so the dark fringe of a smoke picture fades out instead of
// darkening what lies behind it.
const char kVexonPSSmoke[] = R"glsl(
void main() {
    vec4 t = Texel(vUV);
    vec4 o = Combine(vColour, t);
    o.a *= max(t.r, max(t.g, t.b));
    o.rgb = Fog(o.rgb) * pc[70].rgb;
    oC0 = o;
}
)glsl";

// Pair 11: shadow casters write their colour as it is.
const char kVexonPSShadowGen[] = R"glsl(
in vec4 vColour;
void main() { oC0 = vColour; }
)glsl";

// Pair 12: the PC-only models: colour and texel by the combine selector.
const char kVexonPSca[] = R"glsl(
void main() { oC0 = Combine(vColour, Texel(vUV)) * vec4(pc[70].rgb, 1.0); }
)glsl";

// Pair 0: interface drawing, without fog or colour scale.
const char kVexonUIPS[] = R"glsl(
void main() { oC0 = Combine(vColour, Texel(vUV)); }
)glsl";

} // namespace vexon
