// The shader set: the thirteen vertex/pixel program pairs that stand in for the
// console's fixed-function pipeline, the choice of pair for each draw (combine
// mode and feature bits), and every console state the programs read, kept in
// fixed constant registers (matrices, lights and lighting channels, material
// and ambient colours, fog, colour scale, texture-coordinate matrices).
//
// Matrices reach the programs transposed relative to the console's: world,
// projection and normal matrices as the rows of the row-vector 4x4 (so a point
// is p.x·r0 + p.y·r1 + p.z·r2 + r3), texture-coordinate matrices as the rows of
// the console matrix (s = dot(r0, p), t = dot(r1, p)).
//
// Every call keeps its state even with no device (nothing is sent then), so
// the library's bookkeeping works before start-up and in tests.
#pragma once
#include <cstdint>

struct qzMatrix;
namespace Magic::RenderCore {
class PixelShader;
class RenderDevice;
class ShaderProgram;
class VertexShader;
} // namespace Magic::RenderCore

// --- Combine modes, feature bits and pairs ---

constexpr int kCombineInterface = 0; // 2D and interface drawing: pair 0
constexpr int kCombineLit = 1;       // lit models: pair 1 + feature bits
constexpr int kCombineSimple = 2;    // unlit simple: pair 9
constexpr int kCombineSmoke = 3;     // smoke: pair 10
constexpr int kCombineShadowGen = 4; // shadow-texture generation: pair 11
constexpr int kCombineNormalUV = 5;  // normal-based texture coordinates: pair 12

constexpr std::uint32_t kShaderFeatureNearLights = 0x1; // nearest point lights active
constexpr std::uint32_t kShaderFeatureFog = 0x2;        // fog mode not 0
constexpr std::uint32_t kShaderFeaturePalette = 0x4;    // palette texture on stage 1
extern std::uint32_t QXVShaderFeatureBits;
// While non-zero the latched combine mode stays as it is.
extern int QXVCombineModeLock;

// Latches the mode (unless locked) and binds the pair of the latched mode.
void QXVSetCombineMode(int mode);
int QXVCombineModeGet();
// The pair a mode selects with the current feature bits; -1 for none.
int QXVCombinePair(int mode);
// Binds pair 0-12. Pairs 1-8 draw with the lit vertex program left without
// its lights (kQXVLitNoLightsName) while no light is on in lighting channel
// 0 or 2, and with their pixel program's colour-only form
// (kQXVLitColourOnlyNames) while pixel register 0 selects the colour
// untouched, where the archive gave no program of its own for them.
void QXVShaderPairSelect(int pair);
// Sets or clears feature bits; when that changes the word, mode 1 is selected
// again (`QXVSetCombineMode(1)`). Returns 1 when the word changed.
int QXVShaderFeatureSet(std::uint32_t bits, int on);

constexpr int kQXVShaderPairs = 13;
struct QXVShaderPairName {
    const char* vertex;
    const char* pixel;
};
// The archive member names of each pair ("obj/VexonVS.wvu", ...).
extern const QXVShaderPairName QXVShaderPairNames[kQXVShaderPairs];
// The built-in lit vertex program without its lights, ours alone (no
// archive holds it).
constexpr const char* kQXVLitNoLightsName = "VexonVS_NoLights";
// The built-in lit pixel programs of pairs 1-8 in the form for draws whose
// combine selector (pixel register 0) takes the colour untouched, ours alone:
// they leave the texel out. A lit pair draws with its form while the
// selector says so, where the archive gave no pixel program of its own.
constexpr const char* kQXVLitColourOnlyNames[8] = {
    "VexonPS_ColourOnly",       "VexonPS_s_ColourOnly",   "VexonPS_f_ColourOnly",
    "VexonPS_s_f_ColourOnly",   "VexonPS_p_ColourOnly",   "VexonPS_s_p_ColourOnly",
    "VexonPS_f_p_ColourOnly",   "VexonPS_s_f_p_ColourOnly",
};
// True when the combine selector value takes the colour untouched (the
// pixel programs' Combine: 4, 5, 6 and past 7.5, as the programs compare).
bool QXVCombineColourOnly(float selector);
// The built-in program of that name (GLSL in the device's conventions), null
// for an unknown name.
const char* QXVShaderBuiltinText(const char* name);
// Pair n's program object (null before loading or for n outside 0-12).
Magic::RenderCore::ShaderProgram* QXVShaderPair(int pair);
// The lit vertex program without its lights; null when the archive gave the
// lit pairs their own program (or before loading).
Magic::RenderCore::VertexShader* QXVShaderLitNoLights();
// Lit pair n's (1-8) pixel program in its colour-only form; null for other
// pairs, when the archive gave the pair's pixel program, or before loading.
Magic::RenderCore::PixelShader* QXVShaderLitColourOnly(int pair);

// --- The manager ---

// Keeps the device; clears fog, lights and matrices; world and projection
// identity (uploaded); loads the pairs; sets up the viewport constant. Called
// by the shell after the render device exists.
void QXVShaderManagerCreate(Magic::RenderCore::RenderDevice* device);
// Releases the pairs and forgets the device (the shell releases the device
// itself, after this).
void QXVShaderManagerDestroy();
// The device the glue draws with: the one the manager keeps, else the current
// render device (null when there is neither).
Magic::RenderCore::RenderDevice* QXVShaderDevice();
// Reads the pairs: a member of "./resource/shader/win32/obj.pak" is used when
// it is program text the device accepts; every other shader (no archive, no
// member, an empty member, or the original's compiled programs) is the
// built-in program of the same name.
void QXVShaderLoad();
// Whole back buffer as viewport (depth 0-1), and vertex 104 = (W, H, W/640,
// (H/480)/(W/640)).
void QXVShaderViewportInit();

// --- Matrices ---

// World matrix (row-vector 4x4) to vertex 0 and pixel 100; the transposed
// inverse to vertex 12; a copy is kept.
void QXVShaderSetWorld(const float world[16]);
// The world matrix last set.
void QXVShaderWorldGet(float out[16]);
// Console matrix id (multiples of 3; 60 is the identity id) to table slot id / 3.
constexpr int kQXVMatrixSlots = 21;
constexpr int kQXVIdentityMatrixId = 60;
// Expands the 3x4, stores it at id / 3 and makes it the world matrix.
void QXVWorldMatrixLoad(const qzMatrix* matrix, int id);
// Only stores it.
void QXVMatrixSlotStore(const qzMatrix* matrix, int id);
// A stored 4x4 (null for an id outside the table).
const float* QXVMatrixSlotGet(int id);
// Kind 0 (position source) and 1 (normal source): table[id / 3] into
// texture-coordinate slot `slot` with mode 0 or 1; kind 4: table[id / 3], or
// for id 60 the identity-diagonal matrix, with mode 2; other kinds nothing.
void QXVMatrixSlotLoad(int kind, int id, int slot);
// Texture-coordinate slot 0-7: stores the transposed matrix and uploads it to
// vertex and pixel 160 + 4n; slot 0 also sets vertex 140 = mode + 0.5
// (source: 0 position, 1 normal, 2 texture coordinate 0).
constexpr int kQXVTexMatrixSlots = 8;
void QXVTexMatrixLoad(int slot, const float matrix[16], int mode);
// Uploads the stored matrix of a slot again.
void QXVTexMatrixReload(int slot);
// Records stored matrix `index` (0-7) as the source of slot `slot` (0-7)
// and uploads it to the slot's vertex registers 160 + 4·slot (the point
// lights' stages); an index of 255, or any pair outside 0-7, does nothing.
void QXVTexStageIndexSet(int slot, int index);
int QXVTexStageIndexGet(int slot);
// The identity-diagonal matrix becomes diag(a, b, c, d).
void QXVDiagMatrixSet(float a, float b, float c, float d);
const float* QXVDiagMatrixGet();
// A 4x4 projection (column-vector layout): transposed, stored and uploaded to vertex 8.
void QXVProjMatrixLoad(const float projection[16]);
// The projection as the programs hold it (row-vector layout).
void QXVProjMatrixGet(float out[16]);

// --- Lights ---

// A device light as the programs read it (68 bytes).
struct QXVLightRecord {
    float position[3];
    float direction[3];
    float colour[4];
    float angular[4];  // angular attenuation a0, a1, a2 and the cut-off cosine
    float distance[3]; // distance attenuation k0, k1, k2
};
static_assert(sizeof(QXVLightRecord) == 68);

// Device light slots: the library's lights 0-4, all five of which a stage may
// have on at once (a sun, two lamps and two flashes).
constexpr int kQXVLightSlots = 5;
// Vertex register of a light slot's field (0 position, 1 direction, 2 colour,
// 3 angular, 4 distance attenuation): 20+n, 24+n, 28+n, 32+n, 36+n for slots
// 0-3, 90 to 94 for slot 4; -1 outside them.
int QXVLightRegister(int slot, int field);
// Vertex register of light slot n in channel i's mask: 70+4i+n for slots 0-3,
// 86+i for slot 4; -1 outside them.
int QXVChannelMaskRegister(int channel, int slot);
// Copies the record into light slot 0-4 and uploads position, direction,
// colour, angular and distance attenuation to the slot's registers; other
// slots (255 = none) are ignored.
void QXVLightUpload(int slot, const QXVLightRecord* record);
// The record last uploaded to slot 0-4 (null for other slots).
const QXVLightRecord* QXVLightSlotGet(int slot);
// Light colour from the four bytes of rgba, lowest first, each / 255.
void QXVLightColorSet(QXVLightRecord* record, std::uint32_t rgba);
// Spot attenuation of a cut-off angle in degrees and a spot function 0-6; an
// angle outside (0, 90] selects function 0 (no attenuation).
void QXVLightSpotInit(QXVLightRecord* record, float angle, int function);

// Lighting channels: 0 colour 0, 1 colour 1, 2 alpha 0, 3 alpha 1; code 4
// addresses channels 0 and 2, 5 channels 1 and 3. enable is on when 1;
// ambient and material come from the registers when their source is 0 (else
// from the vertex colour); mask bits 0-4 pick lights 0-4; diffuse function 0
// none, else clamped N·L; attenuation 0 specular, 1 spot, else none.
void QXVLightChannelSet(int channel, int enable, int ambientSource, int materialSource, int lightMask,
                        int diffuseFunction, int attenuationFunction);
// Channel i (0-3): stores the values; uploads material-from-register (vertex
// 40+i) and the enable (52+i) always, and ambient-from-register (44+i),
// diffuse (48+i), attenuation (56+i) and the light mask (QXVChannelMaskRegister)
// only when the enable is above 0.5. Light 4's mask comes last, as most
// callers light with 0-3 only.
void QXVLightAttnSet(int channel, float enable, float ambientFromRegister, float materialFromRegister,
                     float mask0, float mask1, float mask2, float mask3, float diffuse, float attenuation,
                     float mask4 = 0.0f);
// Material colours (RGBA, red in the top byte): channel 1 replaces red, green
// and blue of material colour 1 (vertex 67), any other channel all of
// material colour 0 (vertex 66).
void QXVLightSet(int channel, std::uint32_t rgba);
// Material colour 0 carried in the vertices of the draws that follow (chunk
// strips drawn from their cached copies), so strips of different materials
// share one device draw: QXVMaterialCarried answers its four floats (as
// QXVLightSet would load them) until QXVLightSet changes material colour 0.
// The register still takes the colour, before the next draw whose vertices
// do not carry it (QXVMaterialSettle, called by the draw paths).
void QXVMaterialCarry(std::uint32_t rgba);
const float* QXVMaterialCarried();  // null when none is being carried
void QXVMaterialSettle();
// Ambient colour (vertex 68) from a packed colour, red in the lowest byte.
void QXVAmbientSet(std::uint32_t rgba);
std::uint32_t QXVAmbientGet();

// --- Fog, colour scale and single registers ---

// Fog (console fog types: 0 off, 2 linear, 4 exp, 5 exp2, 6 reverse exp,
// 7 reverse exp2; start and end as the game gives them, colour bytes lowest
// first): pixel 50 = (mode, start, end, 0), or (0, 0, 100000, 0) for mode 0,
// pixel 51 = colour; feature bit 1 follows the mode.
void QXVFogSet(int mode, float start, float end, std::uint32_t colour);
// The fog last sent, as the programs hold it.
struct QXVFogState {
    int mode;
    float start;
    float end;
    std::uint32_t colour;
};
QXVFogState QXVFogStateGet();
int QXVFogModeGet();
// Pixel 70 = (v, v, v, 1).
void QXVColorScaleSet(float v);
// One pixel register from an integer value as float (pixel 0: the combine
// selector of the pixel programs).
void QXVPixelConstSet(int reg, int value);
// Vertex 155 from a byte value (the number of texture-coordinate sets).
void QXVVtxConstByte(int value);
// One vertex register = (value, 0, 0, 0).
void QXVVtxConstSet(int reg, float value);
// One pixel register from four floats.
void QXVPixelVectorSet(int reg, const float value[4]);
// The registers as last written through the shader set (x of a vertex
// register; all four of a pixel register).
float QXVVtxConstGet(int reg);
void QXVVtxVectorGet(int reg, float out[4]);
void QXVPixelVectorGet(int reg, float out[4]);
