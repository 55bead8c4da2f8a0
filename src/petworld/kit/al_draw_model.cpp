// The pet model drawing: the colour modes, the chunk and tree walkers and the
// draw entries.
#include "src/petworld/kit/al_draw_model.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/petworld/kit/al_chunk_strip.h"
#include "src/petworld/resources/pet_texlist.h"

#include <cstring>

// Draws chunk models and object trees, turning each polygon chunk into shader state and strips. A
// draw entry resets the device state, the tree walker puts node transforms on the matrix stack,
// and the model step unpacks vertices into the shared work buffer before walking the polygon list.
// A coloured entry fills this mode first, because both the reset and the walk read it, and clears
// it when the drawing is done. The last two entries let the library's motion contexts drive the
// tree and replace only the rotation interpolator.
AL_ColorMode AL_DrawColorMode;

namespace {

// A node with all three bits set moves nothing, so the walker pushes no matrix for it.
constexpr std::uint32_t kNoTransform = kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale;
constexpr int kStripEnvMap = 0x40;
constexpr int kStripDoubleSided = 0x10;
const float kIdentity44[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The layout the first vertex chunk chose; it stays for models whose first
// chunk names none.
int g_layout = kQzVertexPosNormal;

// Searches the registry's first row by name. On null, ApplyMode leaves the current texture list as
// it was.
qzTexList* BodyList() {
    for (const PetTexEntry& e : AL_TexListRegistry[0])
        if (e.list && e.name && std::strcmp(e.name, "AL_BODY") == 0) return e.list;
    return nullptr;
}

std::size_t PolyBytes(const qzChunkModel* model) {
    return qzPolyListWords(model->plist.get()) * 2;
}

// ARGB to the shader's red-first order.
std::uint32_t ShaderColour(std::uint32_t argb) {
    // Rotates the word left by one byte: 0xFF102030 becomes 0x102030FF, with alpha last.
    return (argb << 8) | (argb >> 24);
}

void ApplyMode(const qzChunkModel* model, const AL_ColorMode& m) {
    AL_DrawColorMode = m;
    // The list must change before the binds below, since their texture numbers are looked up in
    // the current list.
    if (m.bodyList)
        if (qzTexList* body = BodyList()) qzTexListSetCurrent(body);
    // The second bound keeps i inside texture[2], whatever binds says.
    for (int i = 0; i < m.binds && i < 2; ++i) {
        const int t = m.texture[i] == kColorOwnTexture ? AL_ChunkModelTexId(model) : m.texture[i];
        qzTextureSelect(t, 1, 1, i);
    }
}

// The strip emitter member for a vertex layout, with or without texture
// coordinates in the strip.
int Member(int layout, bool uv) {
    // Texture coordinates add 3 to a layout's member: position and normal gives 2 without them and
    // 5 with them. The default case also takes any layout not named here.
    switch (layout) {
    case kQzVertexPosColour: return uv ? 4 : 1;
    case kQzVertexPosNormalColour: return uv ? 6 : 3;
    default: return uv ? 5 : 2;
    }
}

void EnvMatrixTo(int slot) {
    float env[16];
    qzEnvMatrixGet(env);
    QXVTexMatrixLoad(slot, env, 1);
}

void Emit(int member, const std::uint16_t* p, int flags, const AL_StripArrays& arrays) {
    // p[1] counts the words after itself, including the strip count in p[2], so the strip data
    // from p + 3 is one word shorter. A size of 14 leaves 13, and a size of 0 gives 0 instead of
    // wrapping round.
    const std::size_t words = p[1] >= 1 ? static_cast<std::size_t>(p[1]) - 1 : 0;
    // A caller fading the model out (a negative alpha offset) has its strips
    // drawn as a fading chunk.
    AL_ChunkStripEmit(member, reinterpret_cast<const std::int16_t*>(p + 3), words, p[2],
                      (flags & kStripDoubleSided) != 0, ConstantColor[0] < 0.0f, arrays);
}

// One strip chunk of the plain walk.
void PlainStrip(int type, const std::uint16_t* p, int flags, const AL_StripArrays& arrays) {
    if (type == kQzPolyStrip) {
        if (flags & kStripEnvMap) {
            AL_EnvMapOn();
            EnvMatrixTo(0);
        } else {
            AL_EnvMapOff();
        }
        Emit(Member(g_layout, false), p, flags, arrays);
        return;
    }
    if (flags & kStripEnvMap) return;
    AL_EnvMapOn();
    // AL_EnvMapOn reloads the matrix of slot 0, so the identity has to be loaded after it. With
    // the identity the strip's own coordinates are used as they are.
    QXVTexMatrixLoad(0, kIdentity44, 2);
    Emit(Member(g_layout, true), p, flags, arrays);
}

// One strip chunk of the coloured walk.
void ColouredStrip(int type, const std::uint16_t* p, int flags, const AL_StripArrays& arrays) {
    const int bits = AL_DrawColorMode.bits;
    if (type == kQzPolyStrip) {
        // Strips without texture coordinates take no colour mode: the unflagged ones are drawn as
        // in the plain walk, and those flagged for environment mapping are left out.
        if (!(flags & kStripEnvMap)) PlainStrip(type, p, flags, arrays);
        return;
    }
    const bool env = (bits & kColorEnvMap) != 0;
    if (bits & kColorMonotone) {
        QXVVtxConstByte(env ? 1 : 0);
        QXVPixelConstSet(0, env ? 7 : 4);
        if (env) EnvMatrixTo(0);
        // The strip's own coordinates are read past, not used.
        Emit(g_layout == kQzVertexPosNormal ? 7 : Member(g_layout, true), p, flags, arrays);
        return;
    }
    // Jewels (bits 12) come here and take their coordinates from the environment matrix. A mode
    // without the environment bit uses the strip's own coordinates through the identity.
    if (!(bits & kColorTwoTextures)) {
        QXVVtxConstByte(1);
        QXVPixelConstSet(0, 0);
        if (env) EnvMatrixTo(0);
        else QXVTexMatrixLoad(0, kIdentity44, 2);
        Emit(Member(g_layout, true), p, flags, arrays);
        return;
    }
    if (!env) return;
    // Two layers: slot 0 keeps the strip's coordinates through the identity, while slot 1 gets the
    // environment matrix for the second texture.
    QXVVtxConstByte(2);
    QXVPixelConstSet(0, 0);
    QXVPixelConstSet(1, 7);
    QXVTexMatrixLoad(0, kIdentity44, 2);
    EnvMatrixTo(1);
    Emit(Member(g_layout, true), p, flags, arrays);
}

// Steps through the list in 16-bit words; the low byte of a chunk's first word is its type and the
// high byte its flags. Each check on the remaining words comes before the read it protects, so a
// list cut short ends the walk without reading past its end.
void WalkPolygons(const std::uint16_t* list, std::size_t words, bool coloured, const AL_StripArrays& arrays) {
    const int bits = AL_DrawColorMode.bits;
    std::size_t at = 0;
    while (at < words) {
        const std::uint16_t* p = list + at;
        const int type = p[0] & 0xFF;
        const int flags = p[0] >> 8;
        if (type == kQzPolyChunkEnd) return;
        if (type < 8) {
            at += 2;
        } else if (type < 16) {
            if (at + 2 > words) return;
            // Jewel and monotone modes keep the textures ApplyMode bound; a bind here would
            // replace them with the model's own.
            if (!coloured || (bits != kColorJewel && !(bits & kColorMonotone)))
                qzTextureBindTiny(p[1], p[0] & 0xFF00);
            at += 2;
        } else if (type < 32) {
            if (at + 2 > words || at + 2 + p[1] > words) return;
            // Odd types carry a diffuse colour as their first two words: 17 gives 1 and is read,
            // 18 gives 2 and is passed over. Constant-colour modes skip this, so the colour loaded
            // by AL_ResetDrawState lasts for the whole draw.
            if ((!coloured || !(bits & kColorConstant)) && ((type - 16) & 1))
                QXVLightSet(4, ShaderColour(AL_MaterialChunkColour(p + 2, ConstantColor[0])));
            at += 2 + p[1];
        } else if (type < 64) {
            at += 1;
        } else {
            // Three words are needed, not two, because Emit also reads the strip count in p[2].
            if (at + 3 > words || at + 2 + p[1] > words) return;
            qzStripMaterialSet(flags);
            qzStripBlendSet(flags);
            // Strip types above this one still set material and blend state but emit nothing.
            if (type <= kQzPolyStripUVHigh) {
                if (coloured) ColouredStrip(type, p, flags, arrays);
                else PlainStrip(type, p, flags, arrays);
            }
            at += 2 + p[1];
        }
    }
}

const qzChunkModel* RootModel(const qzObject* root) {
    return root ? static_cast<const qzChunkModel*>(root->model.get()) : nullptr;
}

// The coloured entries reach this twice: the plain entry inside them passes false and leaves the
// mode alone, then their own call clears it.
void EndEntry(bool coloured) {
    if (coloured) AL_ClearColorMode();
    QXVCullModeSet(0);
}

} // namespace

std::uint32_t AL_MaterialChunkColour(const std::uint16_t* words, float alphaOffset) {
    const std::uint32_t d0 = words[0], d1 = words[1];
    const std::uint32_t rgb = (d0 & 0xFF) << 16 | (d0 >> 8) << 8 | (d1 & 0xFF);
    // Words 0x2010 and 0x8030 with an offset of -0.25 give 128 - 63.75 = 64.25, so alpha 64 and
    // the colour 0x40102030. The limits are tested before the cast, so only values between 0 and
    // 255 are converted.
    const float raised = static_cast<float>(d1 >> 8) + alphaOffset * 255.0f;
    const int alpha = raised <= 0.0f ? 0 : raised >= 255.0f ? 255 : static_cast<int>(raised);
    return static_cast<std::uint32_t>(alpha) << 24 | rgb;
}

int AL_ChunkModelTexId(const qzChunkModel* model) {
    if (!model || !model->plist) return 0;
    return AL_PolyChunksTexId(reinterpret_cast<const std::uint8_t*>(model->plist.get()), PolyBytes(model));
}

void AL_SetColorKind(const qzChunkModel* model, int kind) {
    AL_ColorMode m;
    // A kind without a mode returns here, so a mode set earlier stays in force.
    if (!AL_ColorKindMode(kind, &m)) return;
    ApplyMode(model, m);
}

void AL_SetColorByRecord(int jewel, int colour, int shiny, int monotone, const qzChunkModel* model) {
    if (!model) return;
    const AL_ColorMode m = AL_ColorModeByRecord(jewel, colour, shiny != 0, monotone != 0);
    // The record's entry binds from the current list, which it leaves alone.
    AL_ColorMode bound = m;
    bound.bodyList = false;
    ApplyMode(model, bound);
}

// Resets only the mode record. A texture list or texture that ApplyMode selected stays selected.
void AL_ClearColorMode() {
    AL_DrawColorMode = AL_ColorMode{false, 0, 0u, false, 0, {0, 0}};
}

int AL_DrawChunkModel(void* modelPtr) {
    const auto* model = static_cast<const qzChunkModel*>(modelPtr);
    if (!model) return 0;
    // A radius of 0 exempts a model from the clip test, which the program-made shapes rely on.
    if ((qzControlFlags & kQzFlagSphereClip) && model->radius > 0.0f && qzModelClipTest(model)) return 0;
    if (!model->vlist || !model->plist || !qzVertexWorkBuffer) return 0;
    // The low byte of the first vertex word is the chunk type. Any type not listed leaves g_layout
    // as the previous model set it, so drawing order matters for such models.
    const int first = static_cast<int>(model->vlist.get()[0] & 0xFF);
    if (first == kQzVertexPosColour || first == kQzVertexPosNormal || first == kQzVertexPosNormalColour ||
        first == 34)
        g_layout = first;
    // Layout 34 emits no strips but counts as drawn, so a node with the cull flag does not go on
    // to its children.
    if (g_layout == 34) return 1;
    // The vertices are taken to the world here, so the device draws them as
    // they come.
    if (qzVertexChunksUnpack(model->vlist.get(), qzVertexWorkBuffer, 1) != 0) return 0;
    if (AL_DrawColorMode.on || (AL_DrawColorMode.bits & kColorEnvMap)) EnvMatrixTo(0);
    const auto* base = reinterpret_cast<const std::uint8_t*>(qzVertexWorkBuffer);
    // Three views of one interleaved buffer with the same stride. Positions are read from offset
    // 0, so they must stay first in qzVertexWork.
    const AL_StripArrays arrays{base,
                                sizeof(qzVertexWork),
                                base + offsetof(qzVertexWork, nrm),
                                sizeof(qzVertexWork),
                                base + offsetof(qzVertexWork, colour),
                                sizeof(qzVertexWork),
                                kQzVertexWorkEntries};
    WalkPolygons(model->plist.get(), qzPolyListWords(model->plist.get()), AL_DrawColorMode.on, arrays);
    return 1;
}

// Siblings are handled by the loop and children by recursion, so stack depth grows with the tree's
// depth and not with the length of a sibling chain.
void AL_WalkObjectTree(const qzObject* node, qzModelCallback step) {
    for (; node; node = node->sibling.get()) {
        const std::uint32_t f = node->evalFlags;
        const bool pushes = (f & kNoTransform) != kNoTransform;
        // The old top is kept so that the pop below happens only if the push did. After a failed
        // push the node's transform is skipped too, and the stack stays balanced.
        qzMatrix* base = qzMatrixStack.top;
        if (pushes && qzMtxPush()) {
            if (!(f & kQzEvalNoTranslate))
                qzMtxTranslate(qzMatrixStack.top, node->pos[0], node->pos[1], node->pos[2]);
            if (!(f & kQzEvalNoRotate)) {
                const qzAngle3 a = {node->ang[0], node->ang[1], node->ang[2]};
                // For a quaternion node the three angle fields hold its first components, and the
                // fourth comes from the larger record qzObjectQuat.
                if (f & kQzEvalQuaternion) qzMtxRotQuatTop(&a, reinterpret_cast<const qzObjectQuat*>(node)->w);
                else qzMtxRotXYZTop(&a, (f & kQzEvalZXY) ? 1 : 0);
            }
            if (!(f & kQzEvalNoScale)) qzMtxScale(node->scl[0], node->scl[1], node->scl[2]);
        }
        int drawn = 1;
        if (!(f & kQzEvalHide) && node->model) drawn = step(node->model.get());
        // The cull flag gates the children only on a node that moves nothing:
        // such a node stands for its children, drawn when its model is not.
        const bool culls = !pushes && (f & kQzEvalUseCull);
        const bool walkChildren = !(f & kQzEvalBreak) && (!culls || drawn == 0);
        // Children are walked before the pop, so they inherit this node's matrix; the next sibling
        // starts again from the parent's.
        if (walkChildren && node->child) AL_WalkObjectTree(node->child.get(), step);
        if (qzMatrixStack.top != base) qzMtxPop();
    }
}

void AL_DrawObjectTree(const qzObject* root) {
    AL_WalkObjectTree(root, AL_DrawChunkModel);
}

// Call this after the colour mode is set: a constant colour is loaded here and not during the
// walk.
void AL_ResetDrawState() {
    qzModelDrawSetup();
    if (AL_DrawColorMode.on && (AL_DrawColorMode.bits & kColorConstant))
        QXVLightSet(4, ShaderColour(AL_DrawColorMode.colour));
    qzDepthStateAlphaTest();
    QXVBlendFuncSet(1, 4, 5);
}

void AL_DrawModel(const qzChunkModel* model) {
    AL_ResetDrawState();
    AL_DrawChunkModel(const_cast<qzChunkModel*>(model));
    EndEntry(false);
}

void AL_DrawObject(const qzObject* root) {
    AL_ResetDrawState();
    AL_DrawObjectTree(root);
    EndEntry(false);
}

void AL_DrawMotion(const qzObject* root, const qzMotion* motion, float frame) {
    if (!root) return;
    AL_ResetDrawState();
    if (motion) {
        // The same motion and frame on both sides with a ratio of 0 poses the tree by one motion.
        // Passing AL_DrawChunkModel as the step keeps the colour modes working.
        const qzMotionBlend pose{motion, motion, frame, frame};
        qzObjectDrawMotionBlend(&pose, root, 0.0f, AL_DrawChunkModel);
    } else {
        AL_DrawObjectTree(root);
    }
    EndEntry(false);
}

void AL_DrawModelColored(const qzChunkModel* model, int kind) {
    // Drawn lit whatever combine the caller had, which it gets back after.
    const int combine = QXVCombineModeGet();
    QXVSetCombineMode(kCombineLit);
    // Must come before AL_DrawModel, whose reset loads the mode's constant colour.
    AL_SetColorKind(model, kind);
    AL_DrawModel(model);
    EndEntry(true);
    QXVSetCombineMode(combine);
}

void AL_DrawObjectColored(const qzObject* root, int kind) {
    if (const qzChunkModel* own = RootModel(root)) AL_SetColorKind(own, kind);
    AL_DrawObject(root);
    EndEntry(true);
}

void AL_DrawMotionColored(const qzObject* root, int kind, const qzMotion* motion, float frame) {
    const qzChunkModel* own = RootModel(root);
    // The search goes one level down, to the first child only; if that has no model either, no
    // kind is set.
    if (!own && root && root->child) own = RootModel(root->child.get());
    if (own) AL_SetColorKind(own, kind);
    AL_DrawMotion(root, motion, frame);
    EndEntry(true);
}

// This and AL_EnvMapOn write the same two constants, which stay set between strips. PlainStrip
// therefore calls one of them for each strip it draws.
void AL_EnvMapOff() {
    QXVVtxConstSet(155, 0.0f);
    QXVPixelConstSet(0, 4);
}

void AL_EnvMapOn() {
    QXVVtxConstSet(155, 1.0f);
    QXVPixelConstSet(0, 0);
    QXVTexMatrixReload(0);
}

void AL_DrawVobiMotion(const qzObject* root, const qzMotion* motion, float frame) {
    if (!root) return;
    qzModelDrawSetup();
    // The blend entry fills the main context with the motion and installs the
    // clipped model callback (an empty tree draws nothing); the walk then
    // reads the main context alone.
    const qzMotionBlend single = {motion, motion, frame, frame};
    qzObjectDrawMotionBlend(&single, nullptr, 0.0f, qzChunkModelDrawClipped);
    // The interpolator goes in after the context is filled and before the tree is drawn, and only
    // for a motion that has angle keys.
    if (qzMotionMain.channelFlags & kQzMotionAng) qzMotionMain.rotInterp = AL_AngleKeyCallback;
    qzObjectTreeDraw(root);
}

void AL_DrawVobiMotionBlend(const qzMotionBlend* pair, const qzObject* root, float ratio) {
    if (!root || !pair) return;
    qzModelDrawSetup();
    qzObjectDrawMotionBlend(pair, nullptr, ratio, qzChunkModelDrawClipped);
    if (qzMotionMain.channelFlags & kQzMotionAng) qzMotionMain.rotInterp = AL_AngleKeyCallback;
    // The two contexts are tested separately, since one motion may have angle keys when the other
    // has none.
    if (qzMotionSecond.channelFlags & kQzMotionAng) qzMotionSecond.rotInterp = AL_AngleKeyCallback;
    qzObjectTreeDrawBlend(root);
}
