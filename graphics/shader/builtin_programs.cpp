// The shader set's own programs by the names the shader archive gives them:
// each name's text is joined once from its pieces and kept for the program's
// lifetime.
#include <cctype>
#include <string>
#include <vector>

#include "graphics/shader/qxv_shader.h"
#include "graphics/shader/vexon_programs.h"

namespace {

// A recipe for one program: the pieces are joined in vector order, so a define has to stand ahead
// of the text it is to affect. It holds borrowed pointers and is needed only while Programs()
// builds its table.
struct Builtin {
    const char* name;
    std::vector<const char*> pieces;
};

// A finished program. It owns the joined text, while the name stays a borrowed pointer that has to
// outlive the table.
struct Program {
    const char* name;
    std::string text;
};

// Each define ends in a newline, so the piece joined after it starts on a line of its own.
const char kNearLights[] = "#define ZX_NEAR_LIGHTS\n";
const char kFog[] = "#define ZX_FOG\n";
const char kPalette[] = "#define ZX_PALETTE\n";
const char kNormalUV[] = "#define ZX_NORMAL_UV\n";
const char kNoLights[] = "#define ZX_NO_LIGHTS\n";
const char kColourOnly[] = "#define ZX_COLOUR_ONLY\n";

// One lit pixel variant: its feature defines, then the shared pieces.
Builtin LitPixel(const char* name, bool nearLights, bool fog, bool palette, bool colourOnly = false) {
    using namespace vexon;
    // For near lights and fog without palette the order becomes kNearLights, kFog, kPixelCombine,
    // kPixelTexel, kPixelPointLights, kPixelFog, kVexonPS.
    Builtin b{name, {}};
    if (colourOnly) b.pieces.push_back(kColourOnly);
    if (nearLights) b.pieces.push_back(kNearLights);
    if (fog) b.pieces.push_back(kFog);
    // Palette, like colour-only, adds just a define; near lights and fog also bring a piece of
    // their own below.
    if (palette) b.pieces.push_back(kPalette);
    b.pieces.insert(b.pieces.end(), {kPixelCombine, kPixelTexel});
    if (nearLights) b.pieces.push_back(kPixelPointLights);
    if (fog) b.pieces.push_back(kPixelFog);
    b.pieces.push_back(kVexonPS);
    return b;
}

const std::vector<Program>& Programs() {
    // The lambda runs once, on the first call, and the vector is const afterwards, so pointers
    // into its strings stay valid.
    static const std::vector<Program> programs = [] {
        using namespace vexon;
        // The index into kQXVLitColourOnlyNames works as a bit set: 1 for near lights, 2 for fog,
        // 4 for palette. Entry 5 (1 + 4) therefore has near lights and palette but no fog;
        // reordering either side would pair names with the wrong variants.
        const std::vector<Builtin> builtins = {
            {"obj/VexonUIVS.wvu", {kVexonUIVS}},
            {"obj/VexonUIPS.wpu", {kPixelCombine, kPixelTexel, kVexonUIPS}},
            {"obj/VexonVS.wvu", {kVertexCommon, kVertexLighting, kVexonVS}},
            {kQXVLitNoLightsName, {kNoLights, kVertexCommon, kVertexLighting, kVexonVS}},
            LitPixel("obj/VexonPS.wpu", false, false, false),
            LitPixel("obj/VexonPS_s.wpu", true, false, false),
            LitPixel("obj/VexonPS_f.wpu", false, true, false),
            LitPixel("obj/VexonPS_s_f.wpu", true, true, false),
            LitPixel("obj/VexonPS_p.wpu", false, false, true),
            LitPixel("obj/VexonPS_s_p.wpu", true, false, true),
            LitPixel("obj/VexonPS_f_p.wpu", false, true, true),
            LitPixel("obj/VexonPS_s_f_p.wpu", true, true, true),
            LitPixel(kQXVLitColourOnlyNames[0], false, false, false, true),
            LitPixel(kQXVLitColourOnlyNames[1], true, false, false, true),
            LitPixel(kQXVLitColourOnlyNames[2], false, true, false, true),
            LitPixel(kQXVLitColourOnlyNames[3], true, true, false, true),
            LitPixel(kQXVLitColourOnlyNames[4], false, false, true, true),
            LitPixel(kQXVLitColourOnlyNames[5], true, false, true, true),
            LitPixel(kQXVLitColourOnlyNames[6], false, true, true, true),
            LitPixel(kQXVLitColourOnlyNames[7], true, true, true, true),
            {"obj/VexonVS_NoLighting.wvu", {kVertexCommon, kVexonVSNoLighting}},
            {"obj/VexonPS_Simple.wpu", {kPixelCombine, kPixelTexel, kPixelFog, kVexonPSSimple}},
            {"obj/VexonPS_Smoke.wpu", {kPixelCombine, kPixelTexel, kPixelFog, kVexonPSSmoke}},
            {"obj/VexonVS_ShadowGen.wvu", {kVertexCommon, kVexonVSShadowGen}},
            {"obj/VexonPS_ShadowGen.wpu", {kVexonPSShadowGen}},
            {"obj/VexonVS_NormalUV.wvu", {kNormalUV, kVertexCommon, kVexonVSNoLighting}},
            {"obj/VexonPS_ca.wpu", {kPixelCombine, kPixelTexel, kVexonPSca}},
        };
        std::vector<Program> out;
        for (const Builtin& b : builtins) {
            std::string text;
            for (const char* piece : b.pieces)
                text += piece;
            out.push_back({b.name, std::move(text)});
        }
        return out;
    }();
    return programs;
}

// Archive names match ignoring case and the kind of separator.
bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        const char ca = *a == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(*a)));
        const char cb = *b == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(*b)));
        // Testing for a difference first also stops at the end of the shorter name, so neither
        // string is read past its terminator.
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

} // namespace

// Searches the table in order and returns text the table owns, which callers must not free. A null
// or unknown name gives null.
const char* QXVShaderBuiltinText(const char* name) {
    if (!name) return nullptr;
    for (const Program& p : Programs())
        if (SameName(p.name, name)) return p.text.c_str();
    return nullptr;
}
