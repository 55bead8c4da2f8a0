// The shader set: its pairs (read by their archive names, our own programs
// standing in for the original's), the choice of pair by combine mode and
// feature bits, and the console state it keeps in constant registers. Every
// register write is mirrored in the manager, so state can be read back and
// the bookkeeping works with no device (nothing is sent then).
#include "graphics/shader/qxv_shader.h"

#include "graphics/math/qxv_mtx44.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/IO/Archive.h"
#include "engine/IO/ArchiveDirectory.h"
#include "engine/IO/File.h"
#include "engine/IO/Path.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/ShaderProgram.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/draw/qxv_device_watch.h"

using Magic::RenderCore::PixelShader;
using Magic::RenderCore::RenderDevice;
using Magic::RenderCore::ShaderProgram;
using Magic::RenderCore::VertexShader;

// The order of rows 1-8 is fixed by the feature bits, since QXVCombinePair adds them to 1: bit 0
// gives _s, bit 1 _f, bit 2 _p. Bits 5 (1 + 4), for example, reach row 6, VexonPS_s_p.
// kQXVLitColourOnlyNames follows the same order, one row earlier.
const QXVShaderPairName QXVShaderPairNames[kQXVShaderPairs] = {
    {"obj/VexonUIVS.wvu", "obj/VexonUIPS.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_s.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_f.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_s_f.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_p.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_s_p.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_f_p.wpu"},
    {"obj/VexonVS.wvu", "obj/VexonPS_s_f_p.wpu"},
    {"obj/VexonVS_NoLighting.wvu", "obj/VexonPS_Simple.wpu"},
    {"obj/VexonVS_NoLighting.wvu", "obj/VexonPS_Smoke.wpu"},
    {"obj/VexonVS_ShadowGen.wvu", "obj/VexonPS_ShadowGen.wpu"},
    {"obj/VexonVS_NormalUV.wvu", "obj/VexonPS_ca.wpu"},
};

// Change these through QXVShaderFeatureSet: a direct write leaves the old pair bound until the
// next mode or pair selection.
std::uint32_t QXVShaderFeatureBits;
int QXVCombineModeLock;

namespace {

constexpr int kVertex = Magic::RenderCore::kShaderKindVertex;
constexpr int kPixel = Magic::RenderCore::kShaderKindPixel;
constexpr int kVertexRegisters = 256;
constexpr int kPixelRegisters = 224;

// Registers of the state below.
constexpr int kRegWorld = 0;
// A matrix fills four registers, so projection takes 8-11 and the normal matrix 12-15.
constexpr int kRegProjection = 8;
constexpr int kRegNormalMatrix = 12;
// Start of the interleaved light block: field f of slot n (0-3) is at 20 + 4f + n, so the colour
// (field 2) of slot 2 is register 30. The four names below mark where each field starts;
// QXVLightRegister computes them from this one.
constexpr int kRegLightPosition = 20;
[[maybe_unused]] constexpr int kRegLightDirection = 24;
[[maybe_unused]] constexpr int kRegLightColour = 28;
[[maybe_unused]] constexpr int kRegLightAngular = 32;
[[maybe_unused]] constexpr int kRegLightDistance = 36;
constexpr int kRegChannelMaterial = 40;
constexpr int kRegChannelAmbient = 44;
constexpr int kRegChannelDiffuse = 48;
constexpr int kRegChannelEnable = 52;
constexpr int kRegChannelAttenuation = 56;
constexpr int kRegMaterial0 = 66;
constexpr int kRegAmbient = 68;
constexpr int kRegChannelMask = 70;
// Light slot 4 has no room among the first four's interleaved registers: its
// channel masks (one per channel) and its five vectors sit past the masks.
constexpr int kRegChannelMask4 = 86;
// Slot 4 is not interleaved: its five fields follow each other at 90-94.
constexpr int kRegLight4 = 90;
constexpr int kRegViewport = 104;
constexpr int kRegTexSource = 140;
constexpr int kRegTexSets = 155;
// Eight slots of four registers, 160-191, at the same numbers in the vertex and the pixel file.
constexpr int kRegTexMatrix = 160;
constexpr int kPixelRegFog = 50;
constexpr int kPixelRegFogColour = 51;
constexpr int kPixelRegColourScale = 70;
constexpr int kPixelRegWorld = 100;

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// All the state that QXVShaderManagerCreate resets. It does so by assigning a fresh ShaderManager,
// so the initialisers here are the starting values, and a new field needs one too.
struct ShaderManager {
    RenderDevice* device = nullptr;
    char basePath[16] = "/shader/win32/";
    int fogMode = 0;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    std::uint32_t fogColourWord = 0;
    QXVLightRecord lights[kQXVLightSlots] = {};
    float channelEnable[4] = {};
    float channelAmbient[4] = {};
    float channelMaterial[4] = {};
    float channelDiffuse[4] = {};
    float channelAttenuation[4] = {};
    // Indexed by channel, then light slot. Together with channelEnable it decides whether the lit
    // pairs need their lights, so it holds a disabled channel's mask too, although that is not
    // uploaded.
    float channelMask[4][kQXVLightSlots] = {};
    std::uint32_t ambientWord = 0;
    float material[2][4] = {};
    // Material colour 0 owed to its register while vertices carry it.
    bool materialOwed = false;
    std::uint32_t materialOwedWord = 0;
    float materialOwedFloats[4] = {};
    // Kept as handed in, while projection and texMatrix below are kept transposed, in the form
    // their registers take.
    float world[16] = {};
    float projection[16] = {};
    float texMatrix[kQXVTexMatrixSlots][16] = {};
    int stageIndex[kQXVTexMatrixSlots] = {0, 1, 2, 3, 4, 5, 6, 7};
    float matrixTable[kQXVMatrixSlots][16] = {};
    float diag[16] = {};
    std::unique_ptr<ShaderProgram> pairs[kQXVShaderPairs];
    // The lit vertex program without its lights (null when the archive gave
    // the lit pairs their own), and the pair bound last.
    std::unique_ptr<VertexShader> litNoLights;
    // The lit pairs' pixel programs in their colour-only form (null where
    // the archive gave the pair's own), by pair - 1.
    std::unique_ptr<PixelShader> litColourOnly[8];
    // Changes only when a loaded pair is really bound, and returns to -1 when the pairs are
    // released, so any other value indexes a live entry of pairs.
    int boundPair = -1;
    // The registers as last written.
    float vc[kVertexRegisters][4] = {};
    float pc[kPixelRegisters][4] = {};
};

ShaderManager g;
// Lives outside the manager, so creating the manager again keeps the latched mode.
int g_combineMode = kCombineInterface;

void Copy16(float out[16], const float in[16]) {
    std::memcpy(out, in, 16 * sizeof(float));
}

void ReselectLit();

// Writes `count` registers from `data` (four floats each), mirrored first.
// Writes that would leave the register file are dropped. A write of pixel
// register 0 that changes whether the combine takes the texel binds the lit
// pair's other pixel program.
bool Mirror(int kind, int reg, const float* data, int count) {
    float(*file)[4] = kind == kVertex ? g.vc : g.pc;
    const int limit = kind == kVertex ? kVertexRegisters : kPixelRegisters;
    // The last register may be written but not passed: a matrix at vertex 252 ends exactly at 256
    // and is kept, one at 253 is dropped. The false result also keeps the callers from sending it
    // to the device.
    if (reg < 0 || count <= 0 || reg + count > limit) return false;
    const bool selector = kind == kPixel && reg == 0;
    // Taken before the copy below overwrites the old selector; without it the change could not be
    // seen.
    const bool colourOnly = selector && QXVCombineColourOnly(g.pc[0][0]);
    std::memcpy(file[reg], data, static_cast<std::size_t>(count) * 4 * sizeof(float));
    // Must follow the copy, because the selection it leads to reads the selector back from the
    // mirror. Only a change of answer rebinds, so going from 4 to 5 costs nothing.
    if (selector && QXVCombineColourOnly(g.pc[0][0]) != colourOnly) ReselectLit();
    return true;
}

void UploadMatrix(int kind, int reg, const float m[16]) {
    if (Mirror(kind, reg, m, 4) && g.device) g.device->SetMatrixConstant(kind, reg, m);
}

// The mirror is written whether or not there is a device; the device call happens only for a write
// the mirror accepted.
void UploadVector(int kind, int reg, const float v[4]) {
    if (Mirror(kind, reg, v, 1) && g.device) g.device->SetVectorConstant(kind, reg, v);
}

// A single value fills one register; the other three components are 0 (the
// value never drags its neighbours in memory along).
void UploadScalar(int kind, int reg, float value) {
    const float v[4] = {value, 0.0f, 0.0f, 0.0f};
    if (Mirror(kind, reg, v, 1) && g.device) g.device->SetFloatConstants(kind, reg, v, 1);
}

void Upload3(int reg, const float xyz[3], float w) {
    const float v[4] = {xyz[0], xyz[1], xyz[2], w};
    UploadVector(kVertex, reg, v);
}

// Bytes of a packed colour, lowest first, each / 255.
void BytesLowFirst(std::uint32_t word, float out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(word >> (8 * i) & 0xFF) / 255.0f;
}

// The division lets ids 30, 31 and 32 all reach slot 10; 62 is the last id inside the table.
// Negative ids need their own test, since -1 / 3 is 0 and would pass as slot 0.
const float* TableMatrix(int id) {
    if (id < 0 || id / 3 >= kQXVMatrixSlots) return nullptr;
    return g.matrixTable[id / 3];
}

// Program text is what the device takes as a shader's code; the original's
// compiled programs (binary) are not, and neither is an empty member.
bool IsProgramText(const unsigned char* data, int size) {
    // The size goes along with each search because the data need not end in a zero. A zero byte
    // anywhere marks the member as binary, and text without "main" is refused as well.
    if (!data || size <= 0) return false;
    if (std::memchr(data, 0, static_cast<std::size_t>(size))) return false;
    const std::string_view text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    return text.find("main") != std::string_view::npos;
}

template <class ShaderType>
ShaderType* MakeShader(const Magic::IO::ArchiveDirectory* archive, const char* name) {
    // Tries the archive member first, then the built-in text, on the same shader object. The
    // caller owns the returned pointer; null means that neither source gave a shader, and the
    // object is then freed here.
    auto shader = std::make_unique<ShaderType>();
    Magic::IO::ArchiveEntry entry;
    if (archive && archive->Find(name, &entry) && IsProgramText(entry.data, entry.size) &&
        shader->Create(entry.data, entry.size))
        return shader.release();
    const char* text = QXVShaderBuiltinText(name);
    if (text && shader->Create(text, static_cast<std::int32_t>(std::strlen(text)))) return shader.release();
    return nullptr;
}

// Drops the pairs together with their variants, so none of them outlives the set it was built for.
// Pointers handed out by the getters end here as well.
void ReleasePairs() {
    for (auto& pair : g.pairs)
        pair.reset();
    g.litNoLights.reset();
    for (auto& form : g.litColourOnly)
        form.reset();
    g.boundPair = -1;
}

bool IsLitPair(int pair) {
    return pair >= 1 && pair <= 8;
}

bool LightsOn();

// While a lit pair is still what the device draws with, binds it again so
// its programs follow the lights and the combine selector.
void ReselectLit() {
    // The lit test comes first because it rules out -1 before boundPair is used as an index.
    if (!IsLitPair(g.boundPair) || !g.device || !g.pairs[g.boundPair]) return;
    Magic::RenderCore::ShaderPair bound;
    g.device->GetShaderPair(&bound);
    const ShaderProgram& pair = *g.pairs[g.boundPair];
    const PixelShader* colourOnly = g.litColourOnly[g.boundPair - 1].get();
    // Each of the two bound programs may be the pair's own or its variant. If either is something
    // else, other code has bound its own shaders since, and these must not be replaced.
    if ((bound.pixel != pair.GetPixelShader() && (!colourOnly || bound.pixel != colourOnly)) ||
        (bound.vertex != pair.GetVertexShader() && (!g.litNoLights || bound.vertex != g.litNoLights.get())))
        return;
    // This only sets shaders and writes no register, so it cannot lead back into Mirror.
    QXVShaderPairSelect(g.boundPair);
}

// A light is on in the colour or the alpha channel.
bool LightsOn() {
    for (const int channel : {0, 2}) {
        // A disabled channel can still hold mask bits from its last setting, so the enable is
        // tested before the mask. The 0.5 threshold is the one QXVLightAttnSet uses.
        if (g.channelEnable[channel] <= 0.5f) continue;
        for (const float mask : g.channelMask[channel])
            if (mask > 0.5f) return true;
    }
    return false;
}

} // namespace

// --- Combine modes and pairs ---

int QXVCombinePair(int mode) {
    switch (mode) {
    case kCombineInterface:
        return 0;
    case kCombineLit:
        // Only the three known bits count, which keeps the result within 1-8: fog and palette (2 +
        // 4) give pair 7, all three give pair 8.
        return 1 + static_cast<int>(QXVShaderFeatureBits & 7u);
    case kCombineSimple:
        return 9;
    case kCombineSmoke:
        return 10;
    case kCombineShadowGen:
        return 11;
    case kCombineNormalUV:
        return 12;
    default:
        return -1;
    }
}

void QXVSetCombineMode(int mode) {
    // A lock refuses the new mode but not the binding: the latched mode's pair is bound again
    // below. A mode without a pair is latched too, and the device then keeps the shaders it has.
    if (!QXVCombineModeLock) g_combineMode = mode;
    const int pair = QXVCombinePair(g_combineMode);
    if (pair >= 0) QXVShaderPairSelect(pair);
}

int QXVCombineModeGet() {
    return g_combineMode;
}

void QXVShaderPairSelect(int pair) {
    // Leaves before boundPair changes, so without a device or a loaded pair the earlier selection
    // stands.
    if (pair < 0 || pair >= kQXVShaderPairs || !g.device || !g.pairs[pair]) return;
    g.boundPair = pair;
    VertexShader* vertex = g.pairs[pair]->GetVertexShader();
    // Without lights the lit program sums nothing over them: the variant
    // gives the same colours without running them.
    if (IsLitPair(pair) && g.litNoLights && !LightsOn()) vertex = g.litNoLights.get();
    // While the combine takes the colour untouched, the form without the
    // texel gives the same colours without sampling it.
    PixelShader* pixel = g.pairs[pair]->GetPixelShader();
    // Reads the selector from the mirror, so it must already hold the value the next draw will
    // use.
    if (IsLitPair(pair) && g.litColourOnly[pair - 1] && QXVCombineColourOnly(g.pc[0][0]))
        pixel = g.litColourOnly[pair - 1].get();
    g.device->SetShaders(vertex, pixel);
}

// Selectors 0-3 give false, 4, 5 and 6 true, 7 false and 8 true. A NaN fails each comparison and
// therefore gives true.
bool QXVCombineColourOnly(float selector) {
    // The negations of Combine's own tests, so a value it cannot order
    // answers as it does.
    return !(selector < 3.5f) && !(selector > 6.5f && selector < 7.5f);
}

PixelShader* QXVShaderLitColourOnly(int pair) {
    return IsLitPair(pair) ? g.litColourOnly[pair - 1].get() : nullptr;
}

int QXVShaderFeatureSet(std::uint32_t bits, int on) {
    const std::uint32_t before = QXVShaderFeatureBits;
    QXVShaderFeatureBits = on ? before | bits : before & ~bits;
    // An unchanged word returns before any binding, so repeated calls with the same bits leave the
    // current pair alone.
    if (QXVShaderFeatureBits == before) return 0;
    // This latches the lit mode even when another mode was in use, unless the lock is set. A
    // caller drawing in another mode has to select it again after a change.
    QXVSetCombineMode(kCombineLit);
    return 1;
}

// The manager keeps ownership; the pointer is good until the pairs are next loaded or released.
ShaderProgram* QXVShaderPair(int pair) {
    return pair >= 0 && pair < kQXVShaderPairs ? g.pairs[pair].get() : nullptr;
}

VertexShader* QXVShaderLitNoLights() {
    return g.litNoLights.get();
}

// --- The manager ---

void QXVShaderManagerCreate(RenderDevice* device) {
    ReleasePairs();
    g = ShaderManager{};
    // Set after the reset, which clears it, and before the uploads below, which would otherwise
    // reach only the mirror.
    g.device = device;
    QXVDeviceWatch(device);
    // The matrix table and the texture-coordinate matrices start as the
    // identity, not zero: a slot loaded before anything is stored in it then
    // leaves coordinates as they are instead of collapsing them to a point.
    for (auto& m : g.matrixTable)
        Copy16(m, kIdentity);
    for (auto& m : g.texMatrix)
        Copy16(m, kIdentity);
    Copy16(g.diag, kIdentity);
    QXVShaderSetWorld(kIdentity);
    QXVProjMatrixLoad(kIdentity);
    // A neutral colour scale until the frame sets one, so nothing starts black.
    QXVColorScaleSet(1.0f);
    // Has to come after the reset of g, which would throw the loaded pairs away.
    QXVShaderLoad();
    QXVShaderViewportInit();
}

void QXVShaderManagerDestroy() {
    // The pairs go while the device still exists. The mirrored state is left alone and can still
    // be read afterwards.
    ReleasePairs();
    g.device = nullptr;
}

RenderDevice* QXVShaderDevice() {
    return g.device ? g.device : Magic::RenderCore::GetCurrentRenderDevice();
}

void QXVShaderLoad() {
    ReleasePairs();
    // The base path has its own leading slash, so the joined text is
    // "./resource//shader/win32/obj.pak" before normalising.
    const std::string path =
        Magic::IO::Path::NormalizeKey(std::string("./resource/") + g.basePath + "obj.pak");
    // No archive is the usual case (the demo data has none): nothing to report.
    std::unique_ptr<Magic::IO::Archive> archive;
    if (Magic::IO::File::Exists(path)) archive.reset(Magic::IO::CreateArchive());
    // Null when there is no archive or it does not open, and MakeShader then goes straight to the
    // built-in text. The archive stays open until this function returns, as the entries are read
    // from it in both loops.
    const Magic::IO::ArchiveDirectory* directory =
        archive && archive->OpenFile(path.c_str()) ? archive->GetDirectory() : nullptr;
    for (int i = 0; i < kQXVShaderPairs; ++i) {
        auto program = std::make_unique<ShaderProgram>();
        // Shaders are not shared between pairs: the lit vertex program is built eight times, once
        // for each of pairs 1-8. Comparing shader pointers therefore also tells the pairs apart.
        program->SetShaders(MakeShader<VertexShader>(directory, QXVShaderPairNames[i].vertex),
                            MakeShader<PixelShader>(directory, QXVShaderPairNames[i].pixel));
        g.pairs[i] = std::move(program);
    }
    Magic::IO::ArchiveEntry entry;
    const char* lit = QXVShaderPairNames[1].vertex;
    // The built-in variant matches only the built-in lit program, so it is left out when the
    // archive holds program text for the lit one. The test is for text, not for its acceptance by
    // the device; without the variant the pair simply runs its full program.
    if (!(directory && directory->Find(lit, &entry) && IsProgramText(entry.data, entry.size)))
        g.litNoLights.reset(MakeShader<VertexShader>(nullptr, kQXVLitNoLightsName));
    // Decided pair by pair, so an archive that replaces one pixel program costs only that pair its
    // colour-only form. Entry pair - 1 belongs to the pair.
    for (int pair = 1; pair <= 8; ++pair) {
        const char* pixel = QXVShaderPairNames[pair].pixel;
        if (!(directory && directory->Find(pixel, &entry) && IsProgramText(entry.data, entry.size)))
            g.litColourOnly[pair - 1].reset(MakeShader<PixelShader>(nullptr, kQXVLitColourOnlyNames[pair - 1]));
    }
}

void QXVShaderViewportInit() {
    // These stand when there is no device or it reports an empty size, which also keeps the
    // divisions below away from zero.
    float w = 640.0f;
    float h = 480.0f;
    if (g.device) {
        Magic::RenderCore::DisplaySettings settings;
        g.device->GetDisplaySettings(&settings);
        if (settings.width > 0 && settings.height > 0) {
            w = static_cast<float>(settings.width);
            h = static_cast<float>(settings.height);
        }
        const float viewport[4] = {0.0f, 0.0f, w, h};
        g.device->SetViewport(viewport);
    }
    // At 1280 x 720 this is (1280, 720, 2, 0.75): the width scale is 2, the height scale 1.5, and
    // 1.5 / 2 is 0.75. Any 4:3 size has 1 in the last place.
    const float v[4] = {w, h, w / 640.0f, (h / 480.0f) / (w / 640.0f)};
    UploadVector(kVertex, kRegViewport, v);
}

// --- Matrices ---

void QXVShaderSetWorld(const float world[16]) {
    float m[16];
    Copy16(m, world);
    Copy16(g.world, m);
    UploadMatrix(kVertex, kRegWorld, m);
    UploadMatrix(kPixel, kPixelRegWorld, m);
    float inverse[16], normal[16];
    // The transposed inverse keeps normals at right angles to surfaces under uneven scaling: a
    // world matrix diag(2, 1, 1, 1) gives diag(0.5, 1, 1, 1) here.
    QXVMtx44Inverse(inverse, m);
    QXVMtx44Transpose(normal, inverse);
    UploadMatrix(kVertex, kRegNormalMatrix, normal);
}

void QXVShaderWorldGet(float out[16]) {
    Copy16(out, g.world);
}

void QXVMatrixSlotStore(const qzMatrix* matrix, int id) {
    if (!matrix || id < 0 || id / 3 >= kQXVMatrixSlots) return;
    qzMtxTo44T(g.matrixTable[id / 3], matrix);
}

void QXVWorldMatrixLoad(const qzMatrix* matrix, int id) {
    if (!matrix) return;
    float m[16];
    qzMtxTo44T(m, matrix);
    // An id outside the table skips only the storing; the matrix still becomes the world matrix.
    if (id >= 0 && id / 3 < kQXVMatrixSlots) Copy16(g.matrixTable[id / 3], m);
    QXVShaderSetWorld(m);
}

const float* QXVMatrixSlotGet(int id) {
    return TableMatrix(id);
}

void QXVMatrixSlotLoad(int kind, int id, int slot) {
    switch (kind) {
    case 0:
    case 1:
        // The kind is passed on as the mode, since kinds 0 and 1 equal the source codes for
        // position and normal. An id outside the table leaves the slot as it was.
        if (const float* m = TableMatrix(id)) QXVTexMatrixLoad(slot, m, kind);
        break;
    case 4:
        // Id 60 would be table slot 20, but for this kind the diagonal matrix takes its place.
        // Kinds 0 and 1 do read slot 20.
        if (id == kQXVIdentityMatrixId)
            QXVTexMatrixLoad(slot, g.diag, 2);
        else if (const float* m = TableMatrix(id))
            QXVTexMatrixLoad(slot, m, 2);
        break;
    default:
        break;
    }
}

void QXVTexMatrixLoad(int slot, const float matrix[16], int mode) {
    if (slot < 0 || slot >= kQXVTexMatrixSlots || !matrix) return;
    QXVMtx44Transpose(g.texMatrix[slot], matrix);
    QXVTexMatrixReload(slot);
    // Only slot 0 has a source register. The half puts the value between whole numbers, so mode 2
    // is sent as 2.5.
    if (slot == 0) UploadScalar(kVertex, kRegTexSource, static_cast<float>(mode) + 0.5f);
}

void QXVTexMatrixReload(int slot) {
    if (slot < 0 || slot >= kQXVTexMatrixSlots) return;
    // Slot 3, for example, goes to registers 172-175 of both files.
    UploadMatrix(kVertex, kRegTexMatrix + 4 * slot, g.texMatrix[slot]);
    UploadMatrix(kPixel, kRegTexMatrix + 4 * slot, g.texMatrix[slot]);
}

void QXVTexStageIndexSet(int slot, int index) {
    if (slot < 0 || slot >= kQXVTexMatrixSlots || index < 0 || index >= kQXVTexMatrixSlots) return;
    g.stageIndex[slot] = index;
    // Only the vertex registers take the other slot's matrix; the pixel registers keep what was
    // last uploaded. A later load or reload of this slot puts its own matrix back in the vertex
    // registers without changing the recorded index.
    UploadMatrix(kVertex, kRegTexMatrix + 4 * slot, g.texMatrix[index]);
}

int QXVTexStageIndexGet(int slot) {
    return slot >= 0 && slot < kQXVTexMatrixSlots ? g.stageIndex[slot] : -1;
}

// Nothing is uploaded here: the matrix takes effect at the next QXVMatrixSlotLoad of kind 4 with
// id 60.
void QXVDiagMatrixSet(float a, float b, float c, float d) {
    const float m[16] = {a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d};
    Copy16(g.diag, m);
}

const float* QXVDiagMatrixGet() {
    return g.diag;
}

void QXVProjMatrixLoad(const float projection[16]) {
    QXVMtx44Transpose(g.projection, projection);
    UploadMatrix(kVertex, kRegProjection, g.projection);
}

// Returns the transposed form, so passing the result back to QXVProjMatrixLoad would transpose it
// a second time.
void QXVProjMatrixGet(float out[16]) {
    Copy16(out, g.projection);
}

// --- Lights ---

int QXVLightRegister(int slot, int field) {
    if (slot < 0 || slot >= kQXVLightSlots || field < 0 || field > 4) return -1;
    // Slot 2, field 3 is 20 + 12 + 2 = 34; slot 4, field 3 is 93.
    return slot < 4 ? kRegLightPosition + 4 * field + slot : kRegLight4 + field;
}

int QXVChannelMaskRegister(int channel, int slot) {
    if (channel < 0 || channel > 3 || slot < 0 || slot >= kQXVLightSlots) return -1;
    // Channel 2 has light 1 at 70 + 8 + 1 = 79 and light 4 at 88.
    return slot < 4 ? kRegChannelMask + 4 * channel + slot : kRegChannelMask4 + channel;
}

void QXVLightUpload(int slot, const QXVLightRecord* record) {
    if (slot < 0 || slot >= kQXVLightSlots || !record) return;
    QXVLightRecord& l = g.lights[slot];
    l = *record;
    // The fourth component is 1 for a position and 0 for a direction, as usual for points and
    // vectors in homogeneous coordinates.
    Upload3(QXVLightRegister(slot, 0), l.position, 1.0f);
    Upload3(QXVLightRegister(slot, 1), l.direction, 0.0f);
    UploadVector(kVertex, QXVLightRegister(slot, 2), l.colour);
    UploadVector(kVertex, QXVLightRegister(slot, 3), l.angular);
    Upload3(QXVLightRegister(slot, 4), l.distance, 0.0f);
}

const QXVLightRecord* QXVLightSlotGet(int slot) {
    return slot >= 0 && slot < kQXVLightSlots ? &g.lights[slot] : nullptr;
}

// Changes only the caller's record; the registers follow when it is passed to QXVLightUpload.
void QXVLightColorSet(QXVLightRecord* record, std::uint32_t rgba) {
    if (record) BytesLowFirst(rgba, record->colour);
}

void QXVLightSpotInit(QXVLightRecord* record, float angle, int function) {
    if (!record) return;
    // Angle 0 has cosine 1, which would make 1 - c and d zero and the divisions below fail, so it
    // falls back to the constant (1, 0, 0).
    if (angle <= 0.0f || angle > 90.0f) function = 0;
    const float c = std::cos(angle * 3.14159265f / 180.0f);
    const float d = (1.0f - c) * (1.0f - c);
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    switch (function) {
    // The coefficients form a0 + a1·x + a2·x² in a cosine x. This one crosses 0 at the cut-off and
    // reaches 1 only 0.001 above it, an almost hard edge.
    case 1:
        a0 = -1000.0f * c;
        a1 = 1000.0f;
        a2 = 0.0f;
        break;
    // A straight ramp from 0 at the cut-off to 1 on the axis: at 60 degrees c is 0.5, which gives
    // (-1, 2, 0).
    case 2:
        a0 = -c / (1.0f - c);
        a1 = 1.0f / (1.0f - c);
        a2 = 0.0f;
        break;
    case 3:
        a0 = 0.0f;
        a1 = -c / (1.0f - c);
        a2 = 1.0f / (1.0f - c);
        break;
    // Also 0 at the cut-off and 1 on the axis, but levelling off towards the axis: 60 degrees
    // gives (-3, 8, -4).
    case 4:
        a0 = c * (c - 2.0f) / d;
        a1 = 2.0f / d;
        a2 = -1.0f / d;
        break;
    // A ring: 0 both at the cut-off and on the axis, 1 halfway between. At 60 degrees this is (-8,
    // 24, -16), with its peak at x = 0.75.
    case 5:
        a0 = -4.0f * c / d;
        a1 = 4.0f * (c + 1.0f) / d;
        a2 = -4.0f / d;
        break;
    // Equal to 1 - 2(x - c)² / d, so the peak of 1 lies on the cut-off itself and the value falls
    // to -1 on the axis.
    case 6:
        a0 = 1.0f - 2.0f * c * c / d;
        a1 = 4.0f * c / d;
        a2 = -2.0f / d;
        break;
    default:
        break;
    }
    // The cut-off cosine is stored even when function 0 was chosen.
    record->angular[0] = a0;
    record->angular[1] = a1;
    record->angular[2] = a2;
    record->angular[3] = c;
}

void QXVLightChannelSet(int channel, int enable, int ambientSource, int materialSource, int lightMask,
                        int diffuseFunction, int attenuationFunction) {
    // Exactly 1 enables; any other non-zero value counts as off.
    const float e = enable == 1 ? 1.0f : 0.0f;
    const float amb = ambientSource == 0 ? 1.0f : 0.0f;
    const float mat = materialSource == 0 ? 1.0f : 0.0f;
    // Bit i becomes entry i, so a light mask of 0x12 turns on lights 1 and 4.
    float mask[kQXVLightSlots];
    for (int i = 0; i < kQXVLightSlots; ++i)
        mask[i] = lightMask >> i & 1 ? 1.0f : 0.0f;
    const float diffuse = diffuseFunction != 0 ? 1.0f : 0.0f;
    const float attenuation = attenuationFunction == 0 ? 0.0f : attenuationFunction == 1 ? 0.5f : 1.0f;
    // Light 4's mask is the last argument, after diffuse and attenuation, and not next to the
    // other four.
    auto set = [&](int ch) {
        QXVLightAttnSet(ch, e, amb, mat, mask[0], mask[1], mask[2], mask[3], diffuse, attenuation, mask[4]);
    };
    // Codes 4 and 5 set a colour channel together with its alpha channel: 4 sets 0 and 2, 5 sets 1
    // and 3. Other codes do nothing.
    if (channel >= 0 && channel <= 3) {
        set(channel);
    } else if (channel == 4 || channel == 5) {
        set(channel - 4);
        set(channel - 2);
    }
}

void QXVLightAttnSet(int channel, float enable, float ambientFromRegister, float materialFromRegister,
                     float mask0, float mask1, float mask2, float mask3, float diffuse, float attenuation,
                     float mask4) {
    if (channel < 0 || channel > 3) return;
    const float mask[kQXVLightSlots] = {mask0, mask1, mask2, mask3, mask4};
    // The stored values must be complete before ReselectLit below, because LightsOn reads them and
    // not the registers.
    g.channelEnable[channel] = enable;
    g.channelAmbient[channel] = ambientFromRegister;
    g.channelMaterial[channel] = materialFromRegister;
    g.channelDiffuse[channel] = diffuse;
    g.channelAttenuation[channel] = attenuation;
    for (int i = 0; i < kQXVLightSlots; ++i)
        g.channelMask[channel][i] = mask[i];
    // The lights of the colour and alpha channels choose the lit vertex program.
    if (channel == 0 || channel == 2) ReselectLit();
    UploadScalar(kVertex, kRegChannelMaterial + channel, materialFromRegister);
    UploadScalar(kVertex, kRegChannelEnable + channel, enable);
    // For a disabled channel the remaining registers keep their earlier values, while the stored
    // state above already holds the new ones.
    if (enable <= 0.5f) return;
    UploadScalar(kVertex, kRegChannelAmbient + channel, ambientFromRegister);
    UploadScalar(kVertex, kRegChannelDiffuse + channel, diffuse);
    UploadScalar(kVertex, kRegChannelAttenuation + channel, attenuation);
    for (int i = 0; i < kQXVLightSlots; ++i)
        UploadScalar(kVertex, QXVChannelMaskRegister(channel, i), mask[i]);
}

namespace {

// Highest byte first, the reverse of BytesLowFirst: 0xFF8000FF gives about (1, 0.5, 0, 1).
void MaterialFloats(std::uint32_t rgba, float c[4]) {
    for (int i = 0; i < 4; ++i)
        c[i] = static_cast<float>(rgba >> (24 - 8 * i) & 0xFF) / 255.0f;
}

} // namespace

// The register keeps its old colour for now. A second call before settling replaces the colour
// owed, so only the last one is uploaded.
void QXVMaterialCarry(std::uint32_t rgba) {
    g.materialOwed = true;
    g.materialOwedWord = rgba;
    MaterialFloats(rgba, g.materialOwedFloats);
}

const float* QXVMaterialCarried() {
    return g.materialOwed ? g.materialOwedFloats : nullptr;
}

void QXVMaterialSettle() {
    // Code 4 is not 1, so it writes material colour 0 and clears the debt; a second settle then
    // does nothing.
    if (g.materialOwed) QXVLightSet(4, g.materialOwedWord);
}

void QXVLightSet(int channel, std::uint32_t rgba) {
    float c[4];
    MaterialFloats(rgba, c);
    const int which = channel == 1 ? 1 : 0;
    // A colour set directly replaces one still owed; otherwise a later settle would overwrite it
    // with the older colour.
    if (which == 0) g.materialOwed = false;
    float* m = g.material[which];
    // Colour 1 takes three components, so its alpha stays at the 0 it got when the manager was
    // created.
    for (int i = 0; i < (which == 1 ? 3 : 4); ++i)
        m[i] = c[i];
    UploadVector(kVertex, kRegMaterial0 + which, m);
}

void QXVAmbientSet(std::uint32_t rgba) {
    g.ambientWord = rgba;
    float c[4];
    BytesLowFirst(rgba, c);
    UploadVector(kVertex, kRegAmbient, c);
}

std::uint32_t QXVAmbientGet() {
    return g.ambientWord;
}

// --- Fog, colour scale and single registers ---

void QXVFogSet(int mode, float start, float end, std::uint32_t colour) {
    g.fogMode = mode;
    g.fogStart = start;
    g.fogEnd = end;
    g.fogColourWord = colour;
    // Rebinding happens only when fog goes on or off: changing from mode 2 to 4 keeps the bit and
    // updates just the registers. When the bit does change, the lit mode is selected.
    QXVShaderFeatureSet(kShaderFeatureFog, mode != 0);
    // Sent in place of the caller's range while fog is off; QXVFogStateGet still returns the start
    // and end that were passed in.
    const float off[4] = {0.0f, 0.0f, 100000.0f, 0.0f};
    const float on[4] = {static_cast<float>(mode), start, end, 0.0f};
    UploadVector(kPixel, kPixelRegFog, mode != 0 ? on : off);
    float c[4];
    BytesLowFirst(colour, c);
    UploadVector(kPixel, kPixelRegFogColour, c);
}

QXVFogState QXVFogStateGet() {
    return {g.fogMode, g.fogStart, g.fogEnd, g.fogColourWord};
}

int QXVFogModeGet() {
    return g.fogMode;
}

void QXVColorScaleSet(float v) {
    // Alpha stays at 1, so the scale affects only red, green and blue.
    const float scale[4] = {v, v, v, 1.0f};
    UploadVector(kPixel, kPixelRegColourScale, scale);
}

// For register 0 this can also switch a bound lit pair to or from its colour-only form, through
// Mirror.
void QXVPixelConstSet(int reg, int value) {
    UploadScalar(kPixel, reg, static_cast<float>(value));
}

// Only the low byte counts: 258 is sent as 2.
void QXVVtxConstByte(int value) {
    UploadScalar(kVertex, kRegTexSets, static_cast<float>(value & 0xFF));
}

// Writes the register alone. State kept elsewhere, such as the channel enables LightsOn reads,
// does not follow, so those registers should be set through their own functions.
void QXVVtxConstSet(int reg, float value) {
    UploadScalar(kVertex, reg, value);
}

void QXVPixelVectorSet(int reg, const float value[4]) {
    UploadVector(kPixel, reg, value);
}

// Reads the mirror, never the device. A register outside the file reads as 0, as does one not
// written since the manager was created.
float QXVVtxConstGet(int reg) {
    return reg >= 0 && reg < kVertexRegisters ? g.vc[reg][0] : 0.0f;
}

void QXVVtxVectorGet(int reg, float out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = reg >= 0 && reg < kVertexRegisters ? g.vc[reg][i] : 0.0f;
}

void QXVPixelVectorGet(int reg, float out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = reg >= 0 && reg < kPixelRegisters ? g.pc[reg][i] : 0.0f;
}
