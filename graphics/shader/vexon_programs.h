// The shader set's program texts, in pieces that the name table joins into
// whole programs (graphics/shader/builtin_programs.cpp).
#pragma once

namespace vexon {

// Vertex pieces and programs.
extern const char kVertexCommon[];
extern const char kVertexLighting[];
extern const char kVexonVS[];
extern const char kVexonVSNoLighting[];
extern const char kVexonVSShadowGen[];
extern const char kVexonUIVS[];

// Pixel pieces and programs.
extern const char kPixelCombine[];
extern const char kPixelTexel[];
extern const char kPixelFog[];
extern const char kPixelPointLights[];
extern const char kVexonPS[];
extern const char kVexonPSSimple[];
extern const char kVexonPSSmoke[];
extern const char kVexonPSShadowGen[];
extern const char kVexonPSca[];
extern const char kVexonUIPS[];

} // namespace vexon
