// Stage 47's module: its load and release run through the stage services in
// the order the versus stages share; the background draws three models.
#include "src/stg47/stg47.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/stage_kit/sand/desert_base_models.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/versus_bgm_start.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

namespace {

// Sets up, draws and tears down the stage. Stage47Prolog registers the descriptor, through which
// Stage47Load and Stage47Free are reached; both work mainly by passing this file's tables to the
// service set that StageServicesCurrent points to, so that pointer must be set before either runs.
// Load also creates a background task whose display, Stage47BgDisplay, draws three layers by name
// from the data library. g_slots carries what load obtained over to free, and its loaded flag
// makes a free without a load do nothing.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_levupdai, g_objtex, g_objtex47, g_objtexCommon, g_sand, g_containers, g_bgtex;
// Pairs a texture file name with the list it fills, ending with a null pair. Load and free both
// walk this table, so an entry added here is covered on both sides.
TexlistPair g_texTable[] = {
    {"levupdai_tmtex", &g_levupdai}, {"objtex_stg23", &g_objtex},  {"objtex_stg47", &g_objtex47},
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"stg21_ryuusa", &g_sand},
    {"grvconttex", &g_containers},   {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex47", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int slot, int cue) { return {static_cast<std::uint8_t>(slot), static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 9;
constexpr SeBankEntry kSounds[kSoundRows] = {E(5, 0), E(5, 1), E(5, 2), E(5, 3), E(5, 4),
                                             E(5, 5), E(5, 6), E(5, 7), E(6, 0)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

const PathRecord* const kPaths[] = {nullptr};
// Load installs these hooks and free clears them from the same array, which keeps the two in step.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash};
constexpr std::uint32_t kFogColour = 0x0096A4A4u;

struct Stage47Slots {
    void* placement;
    Task* smoke;
    Task* brokenSmoke;
    bool loaded;
};
Stage47Slots g_slots;
FogRecord g_fog;

// Display mode 1 hides the background in view 0, mode 2 hides it in view 1, and mode 3 hides it in
// both. With mode 1, view 1 still draws.
bool Hidden() {
    const int hide = PoseDisplayMode, view = CameraViewIndex;
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    // When the name is not found the current texture list stays as it was, so the model is drawn
    // with whatever list was set last.
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// The flag is written first because qzFogApply takes no argument and has to find the new setting
// already in place.
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

// A background model drawn at the world matrix, its mesh frame animation at
// `time` when it has one.
void DrawLayer(const char* model, const char* list, const char* anim, int time) {
    qzChunkModel* m = Model(model);
    // The model is looked up before the push, so a missing model leaves the matrix stack untouched
    // and the layer is skipped.
    if (!m || !qzMtxPush()) return;
    UseList(list);
    if (anim)
        if (const auto* a = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(anim))) MeshFrameAnimApply(m, time, a);
    qzChunkModelDrawCached(m);
    qzMtxPop();
}

} // namespace

ModuleDescriptor Stage47Descriptor = {{'S', 'T', 'G', '4', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage47Load,
                                     Stage47Free, {.exec = NullTaskFunc}};

void Stage47Prolog() { ModuleDescriptorSet(&Stage47Descriptor); }

void Stage47Load() {
    g_slots.loaded = true;
    qzFogColorAverage(kFogColour, kFogColour, kFogColour);
    VersusBgmStartCreate();
    // The land keeps its own texture list: the land manager draws with it.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0047")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // This service returns a value, so its pointer is tested here before the call. The result is
    // kept in g_slots because free has to hand the same pointer back.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage47ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg47_light.bin");
    StageServiceRun(Services().paths, kPaths);
    // The task's exec does nothing; the background's work is all in the display function, set here
    // if the task could be created.
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) bg->display = Stage47BgDisplay;
    RegisterDiredoVezaModelIds();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    // A smoke task is started when the slot is empty and the service exists. Free empties both
    // smoke slots, so the next load starts new ones.
    if (!g_slots.smoke && Services().smokeStart) g_slots.smoke = Services().smokeStart(0);
    StageServiceRun(Services().fogStart, "stg23_fog.bin", &g_fog);
    // The fog file has just been loaded, but fog starts switched off; Stage47BgDisplay turns it on
    // while drawing.
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    if (!g_slots.brokenSmoke && Services().brokenSmokeStart) g_slots.brokenSmoke = Services().brokenSmokeStart();
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().clipRange, -3.0f, -50000.0f);
    StageServiceRun(Services().soundBank, "se_ac_hb.mlt", &kSoundTable);
    TintDiredoVezaModels();
    ExplosionTexLoad();
}

void Stage47Free() {
    if (!g_slots.loaded) return;
    // The flag is cleared right away, so a second call returns at the test above and releases
    // nothing twice.
    g_slots.loaded = false;
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    // Free passes the pointer on when load got one, then clears it so that no stale pointer
    // outlives the data.
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    ReleaseDiredoVezaShared();
    // The smoke tasks end with the stage's tasks.
    g_slots.smoke = g_slots.brokenSmoke = nullptr;
}

void Stage47BgDisplay(Task*) {
    if (Hidden()) return;
    const std::uint32_t f = FrameCounter;
    // The far model is drawn without fog and the two nearer layers with it. Fog is left on when
    // the function ends, so later drawing starts from that setting.
    FogSwitch(0);
    DrawLayer("stg47_bg_far", "stg47_bg_texlist", nullptr, 0);
    FogSwitch(1);
    if (std::uint16_t* word = Stage16TextureWord(Model("stg47_bg_sand")))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | ((f / 2) & 31u));
    DrawLayer("stg47_bg_sand", "stg47_bg_texlist", "stg47_bg_sand_anim", static_cast<int>(f / 2));
    // The drift animation gets twice the frame count and the sand half of it, so drift time runs
    // four times as fast: at frame 100 they receive 200 and 50.
    DrawLayer("stg47_bg_drift", "stg47_bg_texlist", "stg47_bg_drift_anim", static_cast<int>(2 * f));
}
