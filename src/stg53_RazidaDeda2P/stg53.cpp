// Stage 53, the two-player twin of stage 43: its object list (stage 43's
// with three rows made inert and the item-balloon generator added), load
// and free, the music starter on the start pose and the background.
#include "src/stg53_RazidaDeda2P/stg53.h"

#include <array>
#include <cstdint>

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/player/pl_miss.h"
#include "src/player/playersub.h"
#include "src/stage_kit/space/cw_motion_row.h"
#include "src/stage_kit/space/cw_object_list.h"
#include "src/stage_kit/space/cw_sky.h"
#include "src/stage_kit/space/fr_bg_common.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

constexpr std::uint8_t kActionStartPose = 54;

// Stage 43's rows with the differences of the two-player stage.
std::array<ObjectListEntry, kStage53ObjectRows> MakeRows() {
    // Starts zeroed, so an index that nothing below writes has a null function and a null name.
    std::array<ObjectListEntry, kStage53ObjectRows> rows{};
    // Runs during static initialisation, so stage 43's list must already be filled in by then. Its
    // row count must not exceed stage 53's, since the array index is unchecked.
    for (int i = 0; i < kStage43ObjectRows; ++i) rows[static_cast<std::size_t>(i)] = Stage43ObjectList.rows[i];
    // Just the function is replaced. The rows keep their place, name, flags and range, so the
    // numbers of the rows after them do not shift.
    for (const int inert : {31, 56, 57}) rows[static_cast<std::size_t>(inert)].exec = ObjectClipOnly;
    // Written after the copy, so it wins over anything copied to this index. The array needs at
    // least 78 rows for it.
    rows[77] = {2, 2, 0, 0.0f, ObjectItemBalloonGen, "ITEMBOXBAL GEN"};
    return rows;
}
const std::array<ObjectListEntry, kStage53ObjectRows> kRows = MakeRows();

qzTexList g_objtex43, g_objtex53, g_objtexCommon, g_bgtex;
TexlistPair g_texTable[] = {
    {"objtex_stg43", &g_objtex43},          {"objtex_stg53", &g_objtex53}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},     {nullptr, nullptr},
};
// objtex_stg53 stands in both tables and leads to the same list object, so the background's
// texture calls name it too.
TexlistPair g_bgTable[] = {{"bgtex53", &g_bgtex}, {"objtex_stg53", &g_objtex53}, {nullptr, nullptr}};
// The object table's model lists take the stage's land list as one more entry.
qzTexList* g_landList = nullptr;
// The middle entry is filled by Stage53Load and the last stays null to end the groups. With no
// land list the middle one is null as well, and the groups end after the common effect lists.
qzTexList* const* g_texModels[] = {EffCommonTexLists, nullptr, nullptr};
qzTexList* const* const g_bgModels[] = {nullptr};

const KillZoneEntry kNoKillZones[] = {{0, nullptr}};
// Room for one zone and the end entry; a second zone needs a larger array.
KillZoneEntry g_killZones[2];
const PathRecord* const kNoPaths[] = {nullptr};
FogRecord g_fog;
void* g_placement = nullptr;
bool g_loaded = false;

const StageServices& Services() { return *StageServicesCurrent; }


// The two presets share direction and colour and differ only in these two strengths.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// True only when both players exist and both are in the start pose. An empty slot counts as not
// held, so the music starter leaves the music alone until the second player is there.
bool BothHeld() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

// Creates a task and insists on its entity: a task that came without one is deleted and null is
// returned. Callers therefore have a single pointer to test, whichever part failed.
Task* WithEntity(int level, TaskFunc exec, const char* name) {
    Task* task = TaskCreateWithWork(kTaskEntity, level, exec, name);
    if (task && !task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

} // namespace

const ObjectList Stage53ObjectList = {kStage53ObjectRows, kRows.data()};

ModuleDescriptor Stage53Descriptor = {{'S', 'T', 'G', '5', '3', ' ', ' ', ' '}, kModuleKindPlay, Stage53Load,
                                     Stage53Free, {.exec = NullTaskFunc}};

void Stage53Prolog() { ModuleDescriptorSet(&Stage53Descriptor); }

// Depends on its arguments alone. Mode 1 hides view 0, mode 2 hides view 1 and mode 3 hides every
// view, so mode 1 with view 1 gives false. Both drawing passes ask it, which keeps them hidden or
// shown together.
bool Stage53BackgroundHidden(int hide, int view) {
    return (hide == 1 && view == 0) || (hide == 2 && view == 1) || hide == 3;
}

void Stage53Load() {
    const StageServices& s = Services();
    g_loaded = true;
    WithEntity(0, Stage53BgmStart, "BgmStart");
    if (void* land = StageSymbol("objLandTable0053"))
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
    g_landList = static_cast<qzTexList*>(StageSymbol("texlist_landtx53"));
    // Static because g_texModels keeps pointing to it after this function returns, and Stage53Free
    // passes it on again.
    static qzTexList* landModels[2];
    landModels[0] = g_landList;
    landModels[1] = nullptr;
    // Has to be set before the texture call below, which reads the groups.
    g_texModels[1] = g_landList ? landModels : nullptr;
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    // Stage 43's objects draw with its list when they have none of their own.
    Stage43ObjectTextures = &g_objtex43;
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage53ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    // Stage 43's light file, shared by both stages; the fog and messages further down are stage
    // 53's own.
    StageServiceRun(s.lightFileLoad, "stg43_light.bin");
    StageServiceRun(s.paths, static_cast<const PathRecord* const*>(kNoPaths));
    // The background draws in two passes, so the task gets two callbacks. If it could not be made,
    // the stage loads without a background.
    if (Task* bg = WithEntity(1, Stage53BgExec, "BgExec")) {
        bg->display = Stage53BgDisplay;
        bg->displaySorted = Stage53SkyPass;
    }
    // Counts the zones found, 0 or 1. If the symbol exists, entry 0 is the zone and entry 1 the
    // end; if not, n stays 0 and the constant empty list is passed instead.
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg53_killzone0"))) g_killZones[n++] = {0x3FFFF, zone};
    // Written on every load, because the array may still hold the zone of an earlier one.
    g_killZones[n] = {0, nullptr};
    StageServiceRun(s.killZones, static_cast<const KillZoneEntry*>(n ? g_killZones : kNoKillZones));
    // Paired with Stage43Release near the end of Stage53Free.
    Stage43RegisterMotions();
    // These three hooks are cleared one by one in Stage53Free; a hook added here needs its line
    // there.
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookFlash));
    StageServiceRun(s.fogStart, "stg53_fog.bin", &g_fog);
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.objectLightsStart);
    StageServiceRun(s.messagesLoad, "mh0053");
    StageServiceRun(s.callbacksSet);
    // Stage 43's objects and bank, with the same stage sound table.
    StageServiceRun(s.soundBank, "se_ac_cw.mlt", &StageCommonSoundTable);
}

void Stage53Free() {
    // Without a load before it, or when called twice, the release does nothing.
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.objectLightsFree);
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.hookClear, static_cast<int>(kHookFlash));
    StageServiceRun(s.particlesFree);
    // Relies on g_texModels still being as the load left it, with the land group in its middle
    // entry if there was one.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    StageServiceRun(s.setObjectDelete);
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    Stage43Release();
    // Cleared last, after the set objects that draw with this list have been told to go, so the
    // pointer does not outlast the stage.
    Stage43ObjectTextures = nullptr;
}

// Decides from the pose counter on each run. While both players hold the pose, the music is
// stopped at every count below kStage53MusicPoseFrame, started at exactly that count and left
// alone afterwards. If that frame were 60, count 59 would stop, 60 start and 61 do nothing.
// Because the test is for equality, a counter that jumped over the frame would never start the
// music. A negative pose state also stops it.
void Stage53BgmStart(Task*) {
    const StageServices& s = Services();
    if (StageState == kStagePlay && BothHeld()) {
        if (StartPoseState == 0 && StartPoseCounter == kStage53MusicPoseFrame) {
            StageServiceRun(s.musicFadeIn, 0);
            StageServiceRun(s.musicSetStage, "c_wall.adx");
        } else if (StartPoseState < 0 || (StartPoseState == 0 && StartPoseCounter < kStage53MusicPoseFrame)) {
            StageServiceRun(s.musicStop);
        }
    }
    // Stands outside the pose test, so before play the music is stopped whatever the players are
    // doing.
    if (StageState == kStagePrePlay) StageServiceRun(s.musicStop);
}

void Stage53BgExec(Task*) { FrMissFlames(); }

// Draws the sky about the current view's camera with the mesh pass set to 1. Both early returns
// come before the selector is touched.
void Stage53BgDisplay(Task*) {
    if (Stage53BackgroundHidden(PoseDisplayMode, CameraViewIndex)) return;
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (!view) return;
    MeshPassSelector = 1;
    Stage43SkyAt(view->position, true);
    // Puts back the fixed value 3, not the value found on entry, so meshes drawn later do not stay
    // in pass 1.
    MeshPassSelector = 3;
}

// Makes the same sky call as Stage53BgDisplay but leaves MeshPassSelector as it finds it, so the
// selector's value at that time decides what this pass draws.
void Stage53SkyPass(Task*) {
    if (Stage53BackgroundHidden(PoseDisplayMode, CameraViewIndex)) return;
    // The index is checked before the array is read; an index out of range or an empty view draws
    // nothing.
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (view) Stage43SkyAt(view->position, true);
}
