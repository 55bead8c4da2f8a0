// Stage 52's module: stage 13's objects and motion rows on the two-player
// street land, the land's value map, the battle music outside demo play and
// the backdrop that moves with each screen's camera.
#include "src/stg52/stg52.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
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
#include "src/player/pl_miss.h"
#include "src/stage_kit/city/city_motion_rows.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/versus_bgm_start.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

namespace {

// The services are reached through a pointer that is not checked here, so it must be set before
// Stage52Load or Stage52Free runs.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex52, g_objtexCommon, g_bgtex;
TexlistPair g_texTable[] = {
    {"objtex_stg13", &Stage13ObjTex}, {"objtex_stg52", &g_objtex52}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {nullptr, nullptr},
};
// Kept apart from the object table because it is bound with no model groups; load and free each
// pass it in a call of its own.
TexlistPair g_bgTable[] = {{"bgtex52", &g_bgtex}, {nullptr, nullptr}};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

// Narrows both numbers and zeroes the other four fields. The slot must fit 0 to 255 and the cue
// -128 to 127, or the cast changes it silently.
constexpr SeBankEntry E(int slot, int cue) { return {static_cast<std::uint8_t>(slot), static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 18;
// Fourteen rows use slot 5 with cues 0 to 13 and four use slot 6, which makes 18. The cues of slot
// 6 run 0, 1, 2, 4: the 3 is skipped, so a cue cannot be worked out from its row index.
constexpr SeBankEntry kSounds[kSoundRows] = {E(5, 0), E(5, 1), E(5, 2),  E(5, 3),  E(5, 4),  E(5, 5),
                                             E(5, 6), E(5, 7), E(5, 8),  E(5, 9),  E(5, 10), E(5, 11),
                                             E(5, 12), E(5, 13), E(6, 0), E(6, 1), E(6, 2),  E(6, 4)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// Pairs of a colour, with its top byte full, and a value. Apart from the first pair, each value is
// one bit or two neighbouring bits: 6 is 2 + 4, 12 is 4 + 8, 24 is 8 + 16 and 48 is 16 + 32.
const LandMapColour kLandColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFFFF00u, 2u},  {0xFFFF0000u, 6u},  {0xFFFF00FFu, 4u},  {0xFF00FFFFu, 12u},
    {0xFFFF7D00u, 8u},          {0xFF0000FFu, 24u}, {0xFF007D00u, 16u}, {0xFF7D007Du, 48u}, {0xFF7D0000u, 32u},
};

const PathRecord* const kPaths[] = {nullptr};
// A single end entry, so the kill zone service gets an empty list instead of a null pointer.
const KillZoneEntry kNoKillZones[] = {{0, nullptr}};
// Load installs and free clears from this one list, so a hook added here is handled on both sides.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel};

// What the load must remember for the release. The motion buffer has one row more than the reader
// is allowed to fill; in static storage that last row starts as zeros.
struct Stage52Slots {
    void* placement;
    Task* background;
    StageMotionRow motionRows[kStage13MotionRowsMax + 1];
    const StageMotionRow* lentRows; // what the load lent, for the release
    bool loaded;
};
Stage52Slots g_slots;
FogRecord g_fog;

// Mode 1 hides view 0, mode 2 hides view 1 and mode 3 hides both. With mode 2, view 0 still draws
// its backdrop and view 1 does not.
bool Hidden() {
    const int hide = PoseDisplayMode, view = CameraViewIndex;
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

// Copies stage 13's rows into the module's buffer and installs them. lentRows is cleared first, so
// when the header symbol is missing nothing is installed and Stage52Free has nothing to hand back.
// The buffer has to outlive this call, as free passes the same address to motionsRemove.
void LendMotionRows() {
    g_slots.lentRows = nullptr;
    const void* data = StageSymbol("header_stg13");
    if (!data) return;
    Stage13MotionRowsRead(data, g_slots.motionRows, kStage13MotionRowsMax);
    g_slots.lentRows = g_slots.motionRows;
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_slots.motionRows));
}

} // namespace

// The colour count is computed from the table, ten at present, so a pair can be added without
// touching this record.
const StageLandMap Stage52LandMap = {kLandColours,
                                     static_cast<int>(sizeof kLandColours / sizeof kLandColours[0]),
                                     {-3274.0f, 0.0f, 9984.69f},
                                     {21.0938f, 0.0f, 30.099f}};

// One group, then the null that ends the groups. Stage52Free passes the same array, so both calls
// work on the same lists.
qzTexList* const* const Stage52TextureModels[] = {EffCommonTexLists, nullptr};

ModuleDescriptor Stage52Descriptor = {{'S', 'T', 'G', '5', '2', ' ', ' ', ' '}, kModuleKindPlay, Stage52Load,
                                     Stage52Free, {.exec = NullTaskFunc}};

void Stage52Prolog() { ModuleDescriptorSet(&Stage52Descriptor); }

void Stage52Load() {
    // Set before any step, so Stage52Free runs its whole release whichever of the steps below
    // found their data.
    g_slots.loaded = true;
    // In demo play the load starts the music itself.
    if (!DemoMode) VersusBgmStartCreate();
    // The land keeps its own texture list: the land manager draws with it, and
    // the binding table's groups stay as they are, each ended by null.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0052")));
    StageServiceRun(Services().landMapLoad, "short2p_city.BMP", &Stage52LandMap);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable),
                    Stage52TextureModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // Without this service the handle stays null; the object list is still set, with a null
    // placement, and the release skips placementFree.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage52ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    // The light file is stage 13's, while the fog, messages and land below and above are stage
    // 52's own. Editing that file changes both stages.
    StageServiceRun(Services().lightFileLoad, "stg13_light.bin");
    if (DemoMode) {
        StageServiceRun(Services().musicFadeIn, 0);
        StageServiceRun(Services().musicSetStage, "t9_vexon.adx");
    }
    StageServiceRun(Services().paths, kPaths);
    // Creates the task only when the slot is empty, so a load that finds one still alive does not
    // add a second backdrop. If creation fails the slot stays null and the load goes on without
    // it.
    if (!g_slots.background)
        if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
            // The task's exec does nothing; its work is in this display function. The destructor
            // is needed so that the slot never keeps a pointer to a deleted task.
            bg->display = Stage52BgDisplay;
            bg->destructor = Stage52BgFree;
            g_slots.background = bg;
        }
    StageServiceRun(Services().killZones, kNoKillZones);
    LendMotionRows();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().fogStart, "stg52_fog.bin", &g_fog);
    // The streets keep their fog on.
    FogOnFlag = 1;
    // Suppression only holds back applying the fog at this moment; the flag above is on either
    // way.
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().messagesLoad, "mh0052");
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_dtr.mlt", &kSoundTable);
}

void Stage52Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    // Must name the same tables and groups as the load, in which the lists were bound.
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable),
                    Stage52TextureModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    // The handle is given back only after setObjectDelete has run, then nulled so it cannot be
    // freed twice.
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    StageServiceRun(Services().landMapFree);
    // Players back to standing, then the lent rows back.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    // Null when stage 13's header was not found, in which case no rows were installed.
    if (g_slots.lentRows) StageServiceRun(Services().motionsRemove, g_slots.lentRows);
    g_slots.lentRows = nullptr;
}

// Draws the backdrop with its origin at the current view's camera, so it moves with the viewer and
// never comes nearer. It runs per view and looks its data up by name each time; a missing object
// just means nothing is drawn.
void Stage52BgDisplay(Task*) {
    const int view = CameraViewIndex;
    const CameraView* camera = view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
    if (Hidden() || !camera) return;
    const auto* backdrop = static_cast<const qzObject*>(DataLibGetSymbol("stg52_bg_object"));
    // The push is tested last, so no early return leaves a matrix on the stack. Everything below
    // must reach the pop.
    if (!backdrop || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, camera->position.x, camera->position.y, camera->position.z);
    // If the list is missing, the object is drawn with whichever list is already current.
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("stg52_bg_texlist"))) qzTexListSetCurrent(list);
    qzObjectDrawCollected(backdrop);
    qzMtxPop();
}

void Stage52BgFree(Task* task) {
    // Clears the slot only for the task it holds, so the end of any other task leaves the
    // remembered one in place.
    if (g_slots.background == task) g_slots.background = nullptr;
}

Task* Stage52BgTask() { return g_slots.background; }
