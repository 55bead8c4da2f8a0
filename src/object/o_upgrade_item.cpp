// The upgrade table and the items a level-up stand shows above its pedestal:
// bobbing, spinning models, a music note that keeps releasing notes, and a
// star circled by ten smaller stars. Each is drawn on the stand's matrix.
#include "src/object/o_levupdai.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"

namespace {

// Draws the item a stand offers and supplies the table whose rows name a draw function, an
// optional idle function and a model. The model kinds go through ModelToDraw, which takes the row
// and textures from the stand's work; the note and star kinds use their own texture lists and draw
// nothing until the first texture is there. The items' own motion is computed from FrameCounter,
// so nothing is stored per stand and items of a kind move in step. The draw functions work in
// local space, while the idle one adds the stand's world position.
qzTexName g_noteNames[8] = {{"eff_melody00", 0, nullptr}, {"eff_melody01", 0, nullptr},
                            {"eff_melody02", 0, nullptr}, {"eff_melody03", 0, nullptr},
                            {"eff_melody04", 0, nullptr}, {"eff_melody05", 0, nullptr},
                            {"eff_onpu0", 0, nullptr},    {"eff_onpu1", 0, nullptr}};
// UpgradeDrawSparkle depends on this order: entries 0 to 7 animate the big star and 8 to 15 the
// circling ones.
qzTexName g_sparkleNames[16] = {
    {"thhikari01", 0, nullptr}, {"thhikari02", 0, nullptr}, {"thhikari03", 0, nullptr}, {"thhikari04", 0, nullptr},
    {"thhikari05", 0, nullptr}, {"thhikari06", 0, nullptr}, {"thhikari07", 0, nullptr}, {"thhikari08", 0, nullptr},
    {"thtsubu01", 0, nullptr},  {"thtsubu02", 0, nullptr},  {"thtsubu03", 0, nullptr},  {"thtsubu04", 0, nullptr},
    {"thtsubu05", 0, nullptr},  {"thtsubu06", 0, nullptr},  {"thtsubu07", 0, nullptr},  {"thtsubu08", 0, nullptr}};

constexpr std::uint32_t kAdditive = 0x84000000u; // source alpha / one
// The note and the big star are 3.5 across, the circling stars 1; the
// billboards take half their width and height.
constexpr float kNoteHalf = 1.75f;
constexpr float kStarHalf = 0.5f;

using platform::crt::Rand01;
// Angles have 65536 units to a turn, so a step of 384 needs about 171 frames for one. The unsigned
// product wraps at a whole number of turns, so no jump appears when it overflows.
std::int32_t Ang(std::uint32_t f, std::uint32_t step) { return static_cast<std::int32_t>(f * step); }

// The first entry stands for the whole list; later ones are not tested.
bool Loaded(const qzTexList& list) { return list.textures.get()[0].texture != nullptr; }

void BlendSet(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

const LevUpWork* WorkOf(Task* stand) { return static_cast<const LevUpWork*>(stand->work2); }

// Multiplies the part's placement into the current matrix without a push, so the caller must push
// and pop around it.
void PartDraw(const UpgradeModelPart& part) {
    qzMtxTranslateOrTop(nullptr, part.offset.x, part.offset.y, part.offset.z);
    if (part.rot.z) qzMtxRotZOrTop(nullptr, part.rot.z);
    if (part.rot.y) qzMtxRotYOrTop(nullptr, part.rot.y);
    if (part.rot.x) qzMtxRotXOrTop(nullptr, part.rot.x);
    qzChunkModelDrawCached(part.model);
}

// The model kinds: without the character's textures they draw nothing.
const UpgradeItemModel* ModelToDraw(Task* stand) {
    // The tests run from the stand's work down to the body model, so no null is followed; the
    // texture list becomes current only when there is something to draw.
    const LevUpWork* w = WorkOf(stand);
    if (!w || !w->texList || !w->row->model || !w->row->model->body.model) return nullptr;
    qzTexListSetCurrent(w->texList);
    return w->row->model;
}

void SpinningModel(Task* stand, float rise) {
    const UpgradeItemModel* m = ModelToDraw(stand);
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, rise, 0.0f);
    qzMtxRotYOrTop(nullptr, Ang(FrameCounter, 384));
    qzChunkModelDrawCached(m->body.model);
    qzMtxPop();
}

} // namespace

qzTexList UpgradeNoteTexList = {g_noteNames, 8};
qzTexList UpgradeSparkleTexList = {g_sparkleNames, 16};

// The item models are program data this build does not carry: every row's
// model is null, so the model kinds draw nothing.
const UpgradeRow UpgradeTable[kUpgradeRows] = {
    {0, "[VEXON]RUBBERUNIT", 4, 4, UpgradeDrawRubberUnit, nullptr, nullptr},
    {0, "[VEXON]SHOES", 0, 0, UpgradeDrawShoes, nullptr, nullptr},
    {0, "[VEXON]FLAMERING", 3, 3, UpgradeDrawModel, nullptr, nullptr},
    {1, "[UMBRIX]SHOES", 16, 16, UpgradeDrawShoes, nullptr, nullptr},
    {1, "[UMBRIX]FLAMERING", 18, 18, UpgradeDrawModel, nullptr, nullptr},
    {6, "[KWALKER]BOOSTER", 6, 6, UpgradeDrawModel, nullptr, nullptr},
    {6, "[KWALKER]HYPERCANNON", 7, 7, UpgradeDrawModel, nullptr, nullptr},
    {6, "[KWALKER]LAZERBALSTER", 8, 8, UpgradeDrawModel, nullptr, nullptr},
    {7, "[ZWALKER]JETENGINE", 20, 20, UpgradeDrawModel, nullptr, nullptr},
    {7, "[ZWALKER]EXTRASHIELD", 23, 23, UpgradeDrawModel, nullptr, nullptr},
    {7, "[ZWALKER]BAZOOKA", 21, 21, UpgradeDrawModel, nullptr, nullptr},
    {7, "[ZWALKER]POWERGUN", 22, 22, UpgradeDrawModel, nullptr, nullptr},
    {4, "[BRAWLKIN]CLAWS", 10, 10, UpgradeDrawModel, nullptr, nullptr},
    {4, "[BRAWLKIN]GROVES", 12, 12, UpgradeDrawModel, nullptr, nullptr},
    {4, "[BRAWLKIN]AIR", 13, 13, UpgradeDrawModel, nullptr, nullptr},
    {5, "[SORLA]SCOPE", 26, 26, UpgradeDrawModel, nullptr, nullptr},
    {5, "[SORLA]NAILS", 25, 25, UpgradeDrawModel, nullptr, nullptr},
    {5, "[SORLA]BOOTS", 27, 27, UpgradeDrawModel, nullptr, nullptr},
    {0, "[VEXON]MELODY", 5, 5, UpgradeDrawMelody, UpgradeMelodyIdle, nullptr},
    {1, "[UMBRIX]MELODY", 19, 19, UpgradeDrawMelody, UpgradeMelodyIdle, nullptr},
    {6, "[KWALKER]MELODY", 9, 9, UpgradeDrawMelody, UpgradeMelodyIdle, nullptr},
    {7, "[ZWALKER]MELODY", 24, 24, UpgradeDrawMelody, UpgradeMelodyIdle, nullptr},
    {4, "[BRAWLKIN]MELODY", 14, 14, UpgradeDrawMelody, UpgradeMelodyIdle, nullptr},
    {5, "[SORLA]MELODY", 28, 28, UpgradeDrawMelody, UpgradeMelodyIdle, nullptr},
    {0, "[VEXON]SPARKLE", 1, 1, UpgradeDrawSparkle, nullptr, nullptr},
    {0, "[VEXON]MAGICWRIST", 2, 2, UpgradeDrawModel, nullptr, nullptr},
    {4, "[BRAWLKIN]SUNGLASS", 11, 11, UpgradeDrawModel, nullptr, nullptr},
    {1, "[UMBRIX]SPARKLE", 17, 17, UpgradeDrawSparkle, nullptr, nullptr},
};

// Packs alpha, red, green and blue from the top byte down. Alpha starts from 0.7 of full, so it
// comes out no lower than 178 and the colour stays mostly opaque.
std::uint32_t UpgradeRandomColour() {
    // The draws are made in this order: red, green, blue, then alpha.
    const auto r = static_cast<std::uint32_t>(Rand01() * 255.0f);
    const auto g = static_cast<std::uint32_t>(Rand01() * 255.0f);
    const auto b = static_cast<std::uint32_t>(Rand01() * 255.0f);
    const auto a = static_cast<std::uint32_t>((Rand01() * 0.3f + 0.7f) * 255.0f);
    return a << 24 | r << 16 | g << 8 | b;
}

void UpgradeDrawRubberUnit(Task* stand) {
    // The sine is shifted to give a rise of 0 to 1, repeating about every 141 frames.
    SpinningModel(stand, (qzSinAng(Ang(FrameCounter, 464)) + 1.0f) * 0.5f);
}

void UpgradeDrawShoes(Task* stand) { SpinningModel(stand, qzSinAng(Ang(FrameCounter, 288)) + 1.0f); }

void UpgradeDrawModel(Task* stand) {
    const UpgradeItemModel* m = ModelToDraw(stand);
    if (!m || !qzMtxPush()) return;
    const std::uint32_t f = FrameCounter;
    qzMtxTranslateOrTop(nullptr, 0.0f, (qzSinAng(Ang(f, 464)) + 1.0f) * 0.5f, 0.0f);
    qzMtxRotYOrTop(nullptr, Ang(f, 384));
    // The body gets its own push so that its offset and angles do not carry over to the glow,
    // which shares just the bob and the spin.
    if (qzMtxPush()) {
        PartDraw(m->body);
        qzMtxPop();
    }
    if (m->glow.model && qzMtxPush()) {
        // Pulses the glow's alpha between 0x30 and 0xFF about every 51 frames, with the colour
        // staying white.
        const std::uint32_t tint = ColorLerp(0x30FFFFFFu, 0xFFFFFFFFu, (qzSinAng(Ang(f, 1280)) + 1.0f) * 0.5f);
        // The flags and the constant colour are globals, so both are saved here and put back after
        // the glow; otherwise later draws would inherit them.
        const std::uint32_t savedFlags = qzControlFlags;
        float saved[4];
        for (int i = 0; i < 4; ++i) saved[i] = ConstantColor[i];
        qzControlFlags = (qzControlFlags | 0x10) & ~0x20u;
        // Takes the bytes from the top, so slot 0 receives alpha and slots 1 to 3 red, green and
        // blue; 0x30 becomes about 0.19.
        for (int i = 0; i < 4; ++i) ConstantColor[i] = static_cast<float>((tint >> (24 - 8 * i)) & 0xFF) / 255.0f;
        PartDraw(m->glow);
        for (int i = 0; i < 4; ++i) ConstantColor[i] = saved[i];
        qzControlFlags = savedFlags;
        qzMtxPop();
    }
    qzMtxPop();
}

void UpgradeDrawMelody(Task*) {
    if (!Loaded(UpgradeNoteTexList)) return;
    const std::uint32_t f = FrameCounter;
    qzTexListSetCurrent(&UpgradeNoteTexList);
    BlendSet(kAdditive);
    const qzVector at = {0.0f, qzSinAng(Ang(f, 256)) * 1.5f + 20.0f, 0.0f};
    BillboardDrawTex(static_cast<int>((f / 3) & 3), &at, Ang(f, 128), kNoteHalf, kNoteHalf, 0xFFFFFFFFu, 0, 0.0f);
    // Puts alpha blending back, since later draws may use the same material.
    BlendSet(kMaterialBlendAlpha);
}

// Three timers release notes independently, every 15, 40 and 50 frames, and all three fall
// together every 600.
void UpgradeMelodyIdle(Task* stand) {
    if (!Loaded(UpgradeNoteTexList)) return;
    const std::uint32_t f = FrameCounter;
    const qzVector& p = stand->entity->pos;
    if (f % 15 == 0) {
        const float vx = (Rand01() - 0.5f) * 0.2f;
        // The result lies between 0.005 and 0.105, so these notes start out rising.
        const float vy = (Rand01() - 0.2f) * 0.2f * 0.5f + 0.025f;
        const float vz = (Rand01() - 0.5f) * 0.2f;
        const qzVector v = {vx, vy, vz};
        // Uses the same bob as UpgradeDrawMelody, so the note leaves from where the big one is
        // drawn, one velocity step out.
        const qzVector at = {p.x + vx, p.y + 20.0f + qzSinAng(Ang(f, 256)) * 1.5f + vy, p.z + vz};
        EffSpawnMusicNote(&at, &v, 0.5f);
    }
    if (f % 40 == 0) {
        const float vx = (Rand01() - 0.5f) * 0.2f;
        const float vy = (Rand01() - 0.5f) * 0.2f * 0.1f + 0.01f;
        const float vz = (Rand01() - 0.5f) * 0.2f;
        const qzVector v = {vx, vy, vz};
        const qzVector at = {p.x, p.y + 20.0f + qzSinAng(Ang(f, 128)) * 3.0f, p.z};
        EffSpawnMusicNoteB(&at, &v, 0.7f);
    }
    if (f % 50 == 0) {
        const int kind = static_cast<int>(Rand01() * 100.0f) % 2;
        const float vx = (Rand01() - 0.5f) * 0.35f;
        // This range runs from -0.035 to 0.065, so a slow note may start out sinking as well as
        // rising.
        const float vy = (Rand01() - 0.5f) * 0.2f * 0.5f + 0.015f;
        const float vz = (Rand01() - 0.5f) * 0.35f;
        const qzVector v = {vx, vy, vz};
        const qzVector at = {p.x, p.y + 20.0f + qzSinAng(Ang(f, 128)) * 3.0f, p.z};
        if (ParticleRecord* note = EffSpawnMusicNoteSlow(kind, &at, &v, 2.5f)) note->colour = UpgradeRandomColour();
    }
}

// Swings a point 6 units out around two axes, then lifts it by 20. The index shifts both angles by
// about a tenth of a turn per star, and its two low bits reverse one axis each, which gives four
// patterns of movement. Star 0 at frame 0 is at (0, 20, 6); star 3 at that frame has both angles
// at -19659.
qzVector UpgradeSparkleStar(std::uint32_t f, int i) {
    std::int32_t a = Ang(f, 200) + 6553 * i;
    if (i & 1) a = -a;
    std::int32_t b = 6553 * i + Ang(f, 300);
    if (i & 2) b = -b;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotX(&m, a);
    qzMtxRotY(&m, b);
    const qzVector out = {0.0f, 0.0f, 6.0f};
    qzVector star;
    qzPointTransform(&m, &out, &star, 0);
    star.y += 20.0f;
    return star;
}

void UpgradeDrawSparkle(Task*) {
    if (!Loaded(UpgradeSparkleTexList)) return;
    const std::uint32_t f = FrameCounter;
    qzTexListSetCurrent(&UpgradeSparkleTexList);
    BlendSet(kAdditive);
    const qzVector at = {0.0f, qzSinAng(Ang(f, 224)) + 20.0f, 0.0f};
    BillboardDrawTex(static_cast<int>((f / 3) & 7), &at, Ang(f, 128), kNoteHalf, kNoteHalf, 0xFFFFFFFFu, 0, 0.0f);
    for (int i = 0; i < 10; ++i) {
        const qzVector star = UpgradeSparkleStar(f, i);
        // Neighbouring stars are a twentieth of a turn apart in phase, so they brighten one after
        // another.
        const float t = (qzSinAng(Ang(f, 1616) + 3276 * i) + 1.0f) / 2.0f;
        // Adding the index staggers the images: at frame 0 star 1 shows texture 9, and so does
        // star 9, because the mask wraps at eight.
        qzTextureSetCurrent(static_cast<int>(((static_cast<std::uint32_t>(i) + f / 3) & 7) + 8));
        BillboardStateSet(1);
        BillboardDraw3D(&star, 0.0f, kStarHalf, kStarHalf, Ang(f, 128), ColorLerp(0x50FFFFFFu, 0xFFFFFFFFu, t), 0);
    }
    BlendSet(kMaterialBlendAlpha);
    qzFogApply();
}
