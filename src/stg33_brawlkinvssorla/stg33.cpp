// Stage 33's module: its load and release steps in their order, and the
// background that animates and draws the space scenery.
#include "src/stg33_brawlkinvssorla/stg33.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/figure/characters.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/space/land_entry_list.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg33_brawlkinvssorla/control_sorla.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <iterator>

namespace {

// The pictures of the stage's two lists, by name: the rising sprites'
// frames, then the hatch's and the scenery's; the space scenery, then the
// danger sign's frames.
qzTexName g_objNames[] = {
    {"BvsS001", 0, nullptr},       {"BvsS002", 0, nullptr},       {"BvsS003", 0, nullptr},
    {"BvsS004", 0, nullptr},       {"BvsS005", 0, nullptr},       {"BvsS006", 0, nullptr},
    {"BvsS007", 0, nullptr},       {"BvsS008", 0, nullptr},       {"BvsS009", 0, nullptr},
    {"BvsS010", 0, nullptr},       {"BvsS011", 0, nullptr},       {"BvsS012", 0, nullptr},
    {"BvsS013", 0, nullptr},       {"BvsS014", 0, nullptr},       {"BvsS015", 0, nullptr},
    {"BvsS016", 0, nullptr},       {"BvsS017", 0, nullptr},       {"BvsS018", 0, nullptr},
    {"BvsS019", 0, nullptr},       {"BvsS020", 0, nullptr},       {"meteo128_10", 0, nullptr},
    {"meteo128_11", 0, nullptr},   {"meteo64_1", 0, nullptr},     {"meteo64_3", 0, nullptr},
    {"miu128_meh004", 0, nullptr}, {"miu128_meh009", 0, nullptr}, {"miu64_cg020", 0, nullptr},
    {"miu64_meh004", 0, nullptr},  {"miu64_meh009", 0, nullptr},  {"miu64_meh011", 0, nullptr},
    {"miu64_meh012", 0, nullptr},  {"miu64_meh013", 0, nullptr},
};
// The order carries meaning, because SubLists cuts its sub-lists out by position: entries 0-17 are
// the dome's and the meteor's pictures, 18 and 19 the nebulas', 20-32 the danger sign's frames.
// Inserting a name shifts everything after it.
qzTexName g_bgNames[] = {
    {"et64_3", 0, nullptr},       {"meteo128_3", 0, nullptr},    {"space128_17", 0, nullptr},
    {"space128_2", 0, nullptr},   {"space128_3", 0, nullptr},    {"space128_4", 0, nullptr},
    {"space128_7", 0, nullptr},   {"space128_9", 0, nullptr},    {"space256_1", 0, nullptr},
    {"space256_7", 0, nullptr},   {"space32_4", 0, nullptr},     {"space32_7", 0, nullptr},
    {"space512_1", 0, nullptr},   {"space512_2", 0, nullptr},    {"space64_18", 0, nullptr},
    {"space64_19", 0, nullptr},   {"space64_20", 0, nullptr},    {"space64_9", 0, nullptr},
    {"spacenbg128", 0, nullptr},  {"spacenbg64", 0, nullptr},    {"tx_danger001", 0, nullptr},
    {"tx_danger002", 0, nullptr}, {"tx_danger003", 0, nullptr},  {"tx_danger004", 0, nullptr},
    {"tx_danger005", 0, nullptr}, {"tx_danger006", 0, nullptr},  {"tx_danger007", 0, nullptr},
    {"tx_danger008", 0, nullptr}, {"tx_danger009", 0, nullptr},  {"tx_danger010", 0, nullptr},
    {"tx_danger011", 0, nullptr}, {"tx_danger012", 0, nullptr},  {"tx_danger013", 0, nullptr},
};
// A name added to or removed from either table stops the build until its constant agrees, so the
// lists' counts can't run past their arrays.
static_assert(std::size(g_objNames) == kStage33ObjectPictures);
static_assert(std::size(g_bgNames) == kStage33BackgroundPictures);

} // namespace

qzTexList Stage33ObjTex = {g_objNames, kStage33ObjectPictures};
// Empty until SubLists points it at seven entries inside Stage33ObjTex, and emptied again by
// FreeTextures; it owns no pictures of its own.
qzTexList Stage33HatchTex;

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


// --- Textures ---

qzTexList g_objtexCommon, g_bgtex = {g_bgNames, kStage33BackgroundPictures};
// The land row takes the data library's list at load (bound only).
// The land row comes last: without the library's list it ends the table.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"boss_pwguage_tex", &BossPowerGuageTexlist},
    {"stg33_objtex", &Stage33ObjTex},     {nullptr, nullptr},                 {nullptr, nullptr},
};
// Row 4 has a null name until the end and gets its list in LoadTextures; row 5 must stay null, as
// it ends the table once row 4 is filled.
constexpr int kLandTextureRow = 4;
TexlistPair g_bgTable[] = {{"bgtex33", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// Where the background's sub-lists start in "bgtex33": the dome takes the
// first eighteen pictures but the meteor's (the second).
constexpr std::uint32_t kDomePictures = 17, kMeteor = 1, kNebula = 18, kOuterNebula = 19, kDanger = 20;
constexpr std::uint32_t kHatchFirst = 20, kHatchPictures = 7; // in "stg33_objtex", after the sprites
constexpr std::uint32_t kBgPictures = kDanger + kStage33DangerFrames;
// Views into other arrays: four point into g_bgNames and the dome into g_domeNames. A null
// `textures` marks a list that isn't ready, and the draw code tests for it.
qzTexList g_dome, g_nebula, g_outerNebula, g_meteor, g_danger;
// Allocated in SubLists and owned here; FreeTextures gives it back.
qzTexName* g_domeNames;

const LightSlot kLightMain = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

FogRecord g_fog;
void* g_placement;
Task* g_background;
// True from the start of Stg33Load until Stg33Free begins, which makes a second Stg33Free do
// nothing.
bool g_loaded;

const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// Cuts the loaded lists into the runs the models draw with. Everything is emptied first, so an
// early return leaves the remaining lists null rather than stale from an earlier load.
void SubLists() {
    g_dome = g_nebula = g_outerNebula = g_meteor = g_danger = {};
    Stage33HatchTex = {};
    // Needs at least 27 pictures (20 + 7), so the hatch's run can't reach past the list's end.
    if (Stage33ObjTex.textures && Stage33ObjTex.count >= kHatchFirst + kHatchPictures)
        Stage33HatchTex = {Stage33ObjTex.textures.get() + kHatchFirst, kHatchPictures};
    // Needs all 33 pictures (20 + 13); with fewer, none of the background's sub-lists is set.
    if (!g_bgtex.textures || g_bgtex.count < kBgPictures) return;
    qzTexName* all = g_bgtex.textures.get();
    g_nebula = {all + kNebula, 2};
    g_outerNebula = {all + kOuterNebula, 1};
    g_meteor = {all + kMeteor, 1};
    g_danger = {all + kDanger, kStage33DangerFrames};
    // Not a run of the list: the dome's pictures are copied into one.
    g_domeNames = static_cast<qzTexName*>(MemCallocTagged(kDomePictures, sizeof(qzTexName), "stg33", 142));
    // Without the copy only the dome goes undrawn; the other four lists are already set.
    if (!g_domeNames) return;
    g_domeNames[0] = all[0];
    // Skips entry 1, the meteor's, and copies entries 2-17 to places 1-16. With entry 0 that makes
    // the 17 pictures, so the dome's picture 5 is entry 6 of the full list.
    std::copy(all + 2, all + 2 + (kDomePictures - 1), g_domeNames + 1);
    g_dome = {g_domeNames, kDomePictures};
}

// --- Load steps ---

void LoadRival() {
    // Player 2 is the hunter player 1 does not play.
    if (Player1Character == kCharSorla)
        BrawlkinLoad(1);
    else if (Player1Character == kCharBrawlkin)
        SorlaLoad(1);
    // No entity means no rival was loaded, as when player 1 is neither of the two hunters; the
    // control task is then not created.
    if (!PlayerEntities[1]) return;
    if (PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(1);
    PlayerEntities[1]->mode = 3; // a player the game drives
    PlayerControlEnabled[1] = 0;
    ControlSorlaCreate();
}

void LoadLand() {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0033")));
}

void LoadTextures() {
    // Must be set before the load call below, which receives the table. A missing symbol leaves
    // the row null, so the table simply ends there.
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx33_uv"));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    // Comes after both loads because the dome's entries are copied by value and would not follow
    // later changes to g_bgNames.
    SubLists();
}

void LoadPlacement() {
    // A null service gives a null placement, which is still handed to placementSet; FreePlacement
    // tests for null before freeing.
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage33ObjectList, g_placement);
}

void LoadCamerasAndParticles() {
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
}

void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightMain, &kLightSecond);
}

void LoadBackground() {
    // The handle is kept so that FreeBackground can delete the task. Animation and drawing are
    // separate functions: Stg33BgAnimate edits the models' data and Stg33BgDisplay draws them.
    g_background = TaskCreateWithWork(kTaskEntity, 1, Stg33BgAnimate, "BgExec");
    if (g_background) g_background->display = Stg33BgDisplay;
}

void LoadHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookFlash})
        StageServiceRun(Services().hookInstall, slot);
}

// The fog file is read, but the arena stays clear of fog.
void LoadFog() {
    StageServiceRun(Services().fogStart, "stg33_fog.bin", &g_fog);
    StageServiceRun(Services().fogOff);
}

void LoadMessages() {
    StageServiceRun(Services().messagesLoad, "mh0033");
    StageServiceRun(Services().callbacksSet);
}

void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "BOSS_03.ADX");
}

// --- Release steps ---

void FreeMessages() { StageServiceRun(Services().messagesFree); }

void FreeFog() {
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void FreeHooks() {
    // Must name the same slots as LoadHooks, or a hook would outlive the stage.
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookFlash})
        StageServiceRun(Services().hookClear, slot);
}

void FreeParticles() { StageServiceRun(Services().particlesFree); }

void FreeTextures() {
    // The views go before the arrays they point into are released. This step also runs before the
    // background task is deleted, and empty lists make Stg33BgDisplay skip the dome, the pieces
    // and the sign.
    g_dome = g_nebula = g_outerNebula = g_meteor = g_danger = {};
    Stage33HatchTex = {};
    if (g_domeNames) MemFreeTagged(g_domeNames, "stg33", 184);
    g_domeNames = nullptr;
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    // Cleared only after the free call, which still needs the row. The next load looks the list up
    // again.
    g_texTable[kLandTextureRow].list = nullptr;
}

void FreeBackground() {
    if (g_background) StageServiceRun(Services().taskDelete, g_background);
    g_background = nullptr;
}

void FreePlacement() {
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    g_placement = nullptr;
    // The land installed by LoadLand is taken down here; it has no release step of its own.
    StageServiceRun(Services().landManagerDelete);
}

// Steps take no arguments and return nothing, so they pass results on through the globals above,
// and a step that fails doesn't stop the ones after it.
struct Step {
    const char* name;
    void (*run)();
};

const Step kLoadOrder[] = {
    {"rival", LoadRival},     {"land", LoadLand},         {"textures", LoadTextures},
    {"placement", LoadPlacement}, {"cameras and particles", LoadCamerasAndParticles},
    {"lights", LoadLights},   {"background", LoadBackground}, {"hooks", LoadHooks},
    {"fog", LoadFog},         {"messages", LoadMessages}, {"music", LoadMusic},
};

// Not the mirror of the load order: textures are released before the background task and the
// placement comes last, together with the land.
const Step kFreeOrder[] = {
    {"messages", FreeMessages}, {"fog", FreeFog},       {"hooks", FreeHooks},     {"particles", FreeParticles},
    {"textures", FreeTextures}, {"background", FreeBackground}, {"placement", FreePlacement},
};

// A chunk model turned about its centre, lowered first by `lower`.
void Piece(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, float lower) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    // The push is tested last, so that each early return leaves the matrix stack as it was.
    if (!model || !list || !list->textures || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    // Only this translation carries `lower`; the one that undoes the centre doesn't, so the piece
    // moves down while still turning about its own centre.
    qzMtxTranslateOrTop(nullptr, model->center[0], model->center[1] - lower, model->center[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    qzMtxTranslateOrTop(nullptr, -model->center[0], -model->center[1], -model->center[2]);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

void FirstChunkColourSet(const qzObject* node, std::uint32_t colour) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint32_t* list = model ? model->vlist.get() : nullptr;
    if (!list) return;
    // The low byte of the first word is the vertex type, the high half of the second word the
    // vertex count, and the records start at word 2.
    const int type = static_cast<int>(list[0] & 0xFF);
    const int words = qzVertexRecordWords(type);
    // The colour follows three position words, or three position and three normal words. Other
    // types have no colour word known here and are left untouched.
    const int colourWord = type == kQzVertexPosColour ? 3 : type == kQzVertexPosNormalColour ? 6 : -1;
    if (words <= 0 || colourWord < 0) return;
    const int count = static_cast<int>(list[1] >> 16);
    // Writes into the model's own vertex data, so the colour stays until the next write. With
    // records of 4 words and the colour at word 3, vertex 2's colour is list[2 + 8 + 3], word 13.
    for (int v = 0; v < count; ++v) list[2 + v * words + colourWord] = colour;
}

} // namespace

ModuleDescriptor Stage33Descriptor = {{'S', 'T', 'G', '3', '3', ' ', ' ', ' '}, kModuleKindPlay, Stg33Load,
                                     Stg33Free, {.exec = NullTaskFunc}};

void Stage33Prolog() { ModuleDescriptorSet(&Stage33Descriptor); }

void Stg33Load() {
    g_loaded = true;
    for (const Step& step : kLoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stg33Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Step& step : kFreeOrder) step.run();
}

// Limits the row count read from the data to the whole rows that fit in `room` bytes: a count of
// 10 with room for six and a half rows gives 6.
std::int32_t Stg33UvRowsUsable(std::int32_t count, std::size_t room) {
    // Zero and negative counts leave here, before the cast to an unsigned type would turn a
    // negative one into a huge number.
    if (count <= 0) return 0;
    const std::size_t fit = room / sizeof(Stg33UvRow);
    return static_cast<std::size_t>(count) > fit ? static_cast<std::int32_t>(fit) : count;
}

// With 13 frames, 11 gives 12 and 12 gives 0. A counter beyond the range also returns to 0, so the
// result is a valid picture index whatever comes in.
std::uint16_t Stg33DangerFrameNext(std::uint16_t counter) {
    return static_cast<std::uint16_t>(counter + 1 >= kStage33DangerFrames ? 0 : counter + 1);
}

// Finds the model's first texture chunk and rewrites its picture number in place. Returns false,
// with nothing changed, when the list is null or no such chunk is found.
bool Stg33DangerFrameSet(std::uint16_t* p, std::uint16_t frame) {
    if (!p) return false;
    // The polygon chunks up to the first texture chunk: bits 0-7 of a chunk's
    // first word its type; null and bits chunks (0-7) are one word, material
    // chunks (17-31) two plus their size; the texture chunks (8, 9) carry
    // the texture word after it. Anything else ends the search.
    for (int i = 0, guard = 0; guard < 32; ++guard) {
        const unsigned type = p[i] & 0xFFu;
        if (type == 8u || type == 9u) {
            // The low 14 bits are the picture number and the top two bits are kept: 0xC005 with
            // frame 12 becomes 0xC00C.
            p[i + 1] = static_cast<std::uint16_t>((p[i + 1] & 0xC000u) | (frame & 0x3FFFu));
            return true;
        }
        if (type <= 7u) i += 1;
        else if (type >= 17u && type <= 31u) i += 2 + p[i + 1];
        else return false;
    }
    // Reached after 32 chunks without a texture chunk; the limit keeps a list without an end from
    // looping forever.
    return false;
}

void Stg33BgAnimate(Task* task) {
    EntityData* e = task->entity;
    const auto* rows = static_cast<const Stg33UvRow*>(DataLibGetSymbol("uvcinfo_stg33"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcCount_stg33"));
    if (rows && count) {
        // Offsets are worked out from the frame counter rather than accumulated. At frame 2000,
        // 70000 wraps to 4464; for whole-number speeds the wrap doesn't show, since 65536 is a
        // multiple of the 512 steps kept below.
        const auto t = static_cast<std::int32_t>((StageFrameCounter * 35u) & 0xFFFFu);
        // Maps the sine's -1 to 1 onto 0 to 1, so the colour swings between dark grey and white;
        // alpha is FF at both ends. One value serves all pulsing rows, which therefore stay in
        // step.
        const std::uint32_t pulse = ColorLerp(0xFF101010u, 0xFFFFFFFFu,
                                              0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(StageFrameCounter * 512u)));
        const std::int32_t n = Stg33UvRowsUsable(*count, DataLibRoom(rows));
        for (std::int32_t i = 0; i < n; ++i) {
            const Stg33UvRow& row = rows[i];
            const qzObject* object = row.object.get();
            if (!object) continue;
            // Kind 0 scrolls the texture coordinates; any other kind pulses the vertex colour.
            if (row.kind == 0) {
                auto* model = static_cast<qzChunkModel*>(object->model.get());
                if (!model || !row.offsets) continue;
                // The mask keeps 0-511 and also wraps negative speeds: a product of -35 becomes
                // 477, which is 35 short of 512, so the scroll runs backwards without a jump. Note
                // that speedB drives u and speedA drives v.
                const int du = static_cast<std::uint16_t>(static_cast<std::int16_t>(row.speedB * t)) & 0x1FF;
                const int dv = static_cast<std::uint16_t>(static_cast<std::int16_t>(row.speedA * t)) & 0x1FF;
                MeshFrameOffsetsApply(row.offsets.get(), model, du, dv);
            } else {
                FirstChunkColourSet(object, pulse);
            }
        }
    }
    // The danger sign: its material shows the counter's picture of the list.
    e->counter = Stg33DangerFrameNext(e->counter);
    // The counter indexes g_danger, not the full list, so 0 is "tx_danger001". The edit goes into
    // the same tree that Stg33BgDisplay draws later.
    if (const qzObject* sign = Tree("stg33_bg_danger"))
        if (auto* model = static_cast<qzChunkModel*>(sign->model.get()))
            Stg33DangerFrameSet(model->plist.get(), e->counter);
}

void Stg33BgDisplay(Task*) {
    const int held = PoseDisplayMode;
    // Mode 3 hides the background in both views, mode 1 only in view 0 and mode 2 only in view 1.
    if (held == 3 || (held == 1 && CameraViewIndex == 0) || (held == 2 && CameraViewIndex == 1)) return;
    const std::int32_t f = static_cast<std::int32_t>(StageFrameCounter);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 3000.0f, 0.0f);
        if (const qzObject* dome = Tree("stg33_bg_dome"); dome && g_dome.textures) {
            qzMtxPush();
            qzTexListSetCurrent(&g_dome);
            qzObjectDraw(dome);
            qzMtxPop();
        }
        // The nebulas turn on two axes from the frame count, the outer one twice as fast: at frame
        // 100 the inner gets 12388 and 200, the outer 12488 and 400.
        Piece(Tree("stg33_bg_nebula"), &g_nebula, f + 0x3000, 2 * f, 0.0f);
        Piece(Tree("stg33_bg_nebula_outer"), &g_outerNebula, 2 * f + 0x3000, 4 * f, 0.0f);
        // Lowered by 3700 inside the group raised by 3000, the meteor ends 700 below its model's
        // own height. It turns about one axis only.
        Piece(Tree("stg33_bg_meteor"), &g_meteor, 0, 2 * f, 3700.0f);
        qzMtxPop();
    }
    // Drawn after the pop, so the land entries don't get the scenery's lift of 3000.
    DrawLandEntryList(static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0033_uv")));
    const qzObject* sign = Tree("stg33_bg_danger");
    if (!sign || !g_danger.textures || !qzMtxPush()) return;
    qzTexListSetCurrent(&g_danger);
    // The sign has its own matrix and offset, 1100 down, independent of the scenery above.
    qzMtxTranslateOrTop(nullptr, 0.0f, -1100.0f, 0.0f);
    qzObjectDraw(sign);
    qzMtxPop();
}
