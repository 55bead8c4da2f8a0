// Stage 48's module: the load and release through the stage services, the
// two-player music starter and the background displays.
#include "src/stg48_DiredoVeza2P/stg48.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/player/pl_miss.h"
#include "src/player/playersub.h"
#include "src/stage_kit/sand/desert_base_models.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstdio>

namespace {

// Dereferences the pointer on each call, so StageServicesCurrent must be set before the load, the
// free or the music task runs.
const StageServices& Services() { return *StageServicesCurrent; }


// BothHeld compares each player's action with this value.
constexpr std::uint8_t kActionStartPose = 54;

qzTexList g_objtex, g_objtexCommon, g_bgtex, g_expTex;
// Row 3 has no name and holds no list until Stage48Load writes the land's list into it. The last
// row stays null in both fields.
TexlistPair g_texTable[] = {
    {"objtex_stg23", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_bgTable[] = {{"bgtex48", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandTextureRow = 1;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

// The cue is narrowed to a signed byte, so values above 127 would not survive the cast.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 9;
// The array size and the count in kSoundTable both come from kSoundRows. Raising it without adding
// entries would leave zeroed rows at the end.
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

const PathRecord* const kPaths[] = {nullptr};
// Room for one zone and the end row. It is filled at load because the zone's address comes from
// the stage data.
KillZoneEntry g_killZones[2];
// The load installs and the free clears from this one list, so a hook added here is handled on
// both sides.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookFlash};

struct Stage48Slots {
    // Whatever placementLoad returned, or null without that service. The free hands it back to
    // placementFree.
    void* placement;
    // Storage for the changed header. The land service receives this address, so it has to live
    // longer than the load function.
    LandTable land;
    Task* smoke;
    Task* brokenSmoke;
    Task* manTex;
    int savedLitMode; // the land's lit mode before the load, given back at the free
    // Set when a load begins and cleared when a free begins, which makes a second free return at
    // once.
    bool loaded;
};
Stage48Slots g_slots;


// Runs as the "ManTex" task's destructor. The slot is cleared only if it still names this task, so
// a late release can't erase a newer task's entry.
void ManTexRelease(Task* task) {
    qzTexListRelease(&g_expTex);
    if (g_slots.manTex == task) g_slots.manTex = nullptr;
}

bool Hidden() { return Stage48BackgroundHidden(PoseDisplayMode, CameraViewIndex); }

// A player who is missing counts as not held, so one empty slot is enough to keep the music
// starter idle.
bool BothHeld() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

// Checks the index before using it on the array. A null result makes the beams skip the camera
// roll.
const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

// A symbol that isn't in the data library draws nothing.
void DrawChunk(const char* name, std::uint32_t tint) {
    if (auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(name))) DrawChunkModelLeadTinted(tint, model);
}

// The two searchlights: x offset, yaw offset.
struct Searchlight {
    float x;
    std::int32_t yaw;
};
constexpr Searchlight kSearchlights[2] = {{13.0f, 3640}, {-13.0f, -3640}};

// Changes the current matrix, so the caller must push first. The lamps and the beams both use it
// with the frame counter, which keeps each beam on its lamp. With sines from -1 to 1, the first
// light's yaw runs from -2731 to 10011 and its pitch from 2731 to 10011.
void SearchlightMatrix(const Searchlight& s, std::uint32_t f) {
    const float sway = qzSinAng(static_cast<std::int32_t>(f * 128u));
    // The tilt's angle advances half as fast as the sway's, so one tilt cycle lasts two sway
    // cycles.
    const float tilt = qzSinAng(static_cast<std::int32_t>(f * 64u));
    qzMtxTranslateOrTop(nullptr, s.x, 114.0f, -61.0f);
    qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(6371.0f * sway) + s.yaw);
    qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(3640.0f * tilt) + 6371);
}

void DrawFrameModel(const char* stem, int frame, float x, float y, float z) {
    char name[40];
    // The frame is padded to two digits: "hb_prop" with frame 7 gives "hb_prop_07".
    std::snprintf(name, sizeof name, "%s_%02d", stem, frame);
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(name));
    // The model is checked before the push, so neither early return leaves a matrix on the stack.
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

} // namespace

const LandTable* Stage48LandCopy(const LandTable* table, LandTable* copy) {
    if (!table) return nullptr;
    *copy = *table;
    // Only the copy is changed; the table in the stage data keeps its own distance.
    copy->drawDistance = kStage48DrawDistance;
    return copy;
}

bool Stage48BackgroundHidden(int hide, int viewport) {
    // Hide value 1 covers view 0, 2 covers view 1 and 3 covers every view. With hide 1 and
    // viewport 1 the background is still drawn; other hide values hide nothing.
    return (hide == 1 && viewport == 0) || (hide == 2 && viewport == 1) || hide == 3;
}

// The module's own exec is empty. Work during play is done by the tasks and hooks that the load
// sets up.
ModuleDescriptor Stage48Descriptor = {{'S', 'T', 'G', '4', '8', ' ', ' ', ' '}, kModuleKindPlay, Stage48Load,
                                     Stage48Free, {.exec = NullTaskFunc}};

void Stage48Prolog() { ModuleDescriptorSet(&Stage48Descriptor); }

void Stage48Load() {
    // Set before anything is acquired, so the free does its full pass even if parts of the load
    // found no data.
    g_slots.loaded = true;
    qzFogColorAverage(0x0096A4A4u, 0x0096A4A4u, 0x0096A4A4u);
    TaskCreateWithWork(kTaskEntity, 0, Stage48BgmStart, "BgmStart");
    // A missing table is not copied: the land layer gets null. The whole copy
    // goes to the land manager, drawn with the nearest point lights.
    const LandTable* land = Stage48LandCopy(static_cast<const LandTable*>(StageSymbol("objLandTable0048")), &g_slots.land);
    // Must be read before the land is installed, or the value given back at the free could be this
    // stage's own.
    g_slots.savedLitMode = LandLitMode;
    StageServiceRun(Services().landInstallLit, static_cast<const void*>(land));
    auto* landTextures = static_cast<qzTexList*>(StageSymbol("texlist_landtx48"));
    // Both tables need the list before the texture loads below. On a repeated load they would
    // otherwise still hold the pointer from the previous stage data.
    g_texTable[kLandTextureRow].list = landTextures;
    g_bgTable[kBgLandTextureRow].list = landTextures;
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage48ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg48_light.bin");
    StageServiceRun(Services().paths, kPaths);
    // The exec is empty; the task exists for its two display hooks. The lamps go in the ordinary
    // display and the beams after the sorted pass. If no task can be made, the load goes on
    // without them.
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec")) {
        bg->display = Stage48LightsDisplay;
        bg->displayAfterSorted = Stage48BeamsDisplay;
    }
    if (Task* bg2 = TaskCreateWithWork(kTaskEntity, 0, NullTaskFunc, "BgExec2")) bg2->displaySorted = Stage48PropsDisplay;
    // With a zone found, row 0 is the zone and row 1 the end. Without one, row 0 becomes the end
    // row, which also overwrites a zone left from an earlier load.
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("hb_killzone"))) g_killZones[n++] = {kKillZoneCharacters, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    RegisterDiredoVezaModelIds();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    // The slot check keeps a second smoke task from being started while one is still recorded.
    if (!g_slots.smoke && Services().smokeStart) g_slots.smoke = Services().smokeStart(0);
    // Fog switched off, then held off; the switch-off does nothing while the
    // hold is on, so it comes first.
    StageServiceRun(Services().fogOff);
    FogSuppressed = 1;
    if (!g_slots.brokenSmoke && Services().brokenSmokeStart) g_slots.brokenSmoke = Services().brokenSmokeStart();
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().clipRange, -3.0f, -50000.0f);
    StageServiceRun(Services().soundBank, "se_ac_hb.mlt", &kSoundTable);
    // No value map is loaded: the land's value lookups give their callers'
    // defaults instead of all bits.
    LandMapLoaded = 1;
    TintDiredoVezaModels();
    // The task does no work of its own: it ties the life of g_expTex to a task, whose destructor
    // releases the list.
    if (!g_slots.manTex) {
        TexlistLoad("E_EXPTEX", &g_expTex);
        if (Task* task = TaskCreate(0, NullTaskFunc, "ManTex")) {
            task->destructor = ManTexRelease;
            g_slots.manTex = task;
        } else {
            // Without a task no destructor will run, so the list is released here.
            qzTexListRelease(&g_expTex);
        }
    }
}

void Stage48Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().fogReset);
    FogSuppressed = 0;
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    // Uses the same tables as the load, with the land's list still in its row.
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().setObjectDelete);
    // Freed only after the set objects have been deleted, since the placement was handed over
    // together with their object list.
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    LandLitMode = g_slots.savedLitMode;
    // The manTex slot is left alone in this function, because ManTexRelease clears it when its
    // task ends.
    ReleaseDiredoVezaShared();
    // The smoke tasks end with the stage's tasks.
    g_slots.smoke = g_slots.brokenSmoke = nullptr;
}

// --- The music starter ---

void Stage48BgmStart(Task*) {
    // Unless both players are held by the start pose nothing happens this
    // frame, the pre-play stop included.
    if (!BothHeld()) return;
    if (StageState == kStagePlay) {
        const StageServices& s = Services();
        // The test is for equality, so the start belongs to counter 12 alone: in phase 0, 11 still
        // stops the music, 12 starts it and 13 does neither. A negative phase stops it as well.
        if (StartPoseState == 0 && StartPoseCounter == kStage48MusicPoseFrame) {
            StageServiceRun(s.musicFadeIn, 0);
            StageServiceRun(s.musicSetStage, "btl_hb.adx");
        } else if (StartPoseState < 0 || (StartPoseState == 0 && StartPoseCounter < kStage48MusicPoseFrame)) {
            StageServiceRun(s.musicStop);
        }
    }
    // Repeats on each run during pre-play while both players are held, provided the sound work
    // exists and music is enabled.
    if (StageState == kStagePrePlay && AdxWork && MusicEnabled) MusicStop(0);
}

// --- The background ---

void Stage48LightsDisplay(Task*) {
    if (Hidden()) return;
    const std::uint32_t f = FrameCounter;
    for (const Searchlight& s : kSearchlights) {
        // A failed push ends the whole display, props included. Nothing was pushed, so nothing
        // needs a pop.
        if (!qzMtxPush()) return;
        SearchlightMatrix(s, f);
        DrawChunk("hb_searchlight", 0xFFFFFFFFu);
        qzMtxPop();
    }
    // Each model lasts two frames, so the 87 models repeat after 174 frames. The second prop runs
    // 40 models ahead: at frame 100 the first shows model 50 and the second 90 % 87 = 3.
    DrawFrameModel("hb_prop", static_cast<int>((f / 2) % 87), -65.9f, 77.2f, -60.0f);
    DrawFrameModel("hb_prop", static_cast<int>((f / 2 + 40) % 87), 68.7f, 68.2f, -59.9f);
}

void Stage48BeamsDisplay(Task*) {
    if (Hidden()) return;
    const std::uint32_t f = FrameCounter;
    // Both values are shared drawing state and are saved before the change, so later drawing finds
    // them as they were.
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t stripValue = RenderStateWords[2];
    // Clears two bits and sets two others, leaving the rest: 0x230 becomes 0x810.
    qzControlFlags = (flags & ~0x220u) | 0x810u;
    RenderStateWords[2] = 0x8300u;
    for (const Searchlight& s : kSearchlights) {
        // Leaves the loop instead of returning, so that the saved state below is still restored.
        if (!qzMtxPush()) break;
        SearchlightMatrix(s, f);
        // The roll is applied after the lamp's aim, so it turns the beam about its own axis.
        // Without a camera the beam is drawn unrolled.
        if (const CameraView* camera = Camera()) qzMtxRotZOrTop(nullptr, camera->angles.z);
        DrawChunk("hb_beam", 0x40FFFFFFu);
        qzMtxPop();
    }
    RenderStateWords[2] = stripValue;
    qzControlFlags = flags;
}

void Stage48PropsDisplay(Task*) {
    if (Hidden()) return;
    const std::uint32_t f = FrameCounter;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, -5900.0f, 1540.0f, -9800.0f);
    // Only the translation stays: the object always faces the screen.
    qzMatrix top;
    // Has to be read after the translation above, because elements 3, 7 and 11 then hold the
    // object's position as already carried through the matrix in force.
    qzMtxGet(&top);
    qzMatrix facing;
    qzMtxTranslationMake(&facing, top.m[3], top.m[7], top.m[11]);
    qzMtxCopy(nullptr, &facing);
    // Sixty models at two frames each repeat after 120 frames; at frame 121 the index is 60 % 60 =
    // 0.
    DrawFrameModel("hb_far", static_cast<int>((f / 2) % 60), 0.0f, 0.0f, 0.0f);
    // Drawn before the pop, so it shares the facing matrix with the animated model.
    DrawChunk("hb_far_over", 0xFFFFFFFFu);
    qzMtxPop();
}
