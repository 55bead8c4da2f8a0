// Stage 37, the bat hunter's part of the final base: its module record,
// object list, load and release.
#include "src/stg37_FinalBaseSorla/stg37.h"

#include <cstdio>
#include <cstring>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_goalring.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_hintbox.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_kd_asiba.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_kd_ring.h"
#include "src/object/o_kd_warphole.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/object/stage_object_services.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stage_kit/final_base/o_cc_goaldoor.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/stg37_FinalBaseSorla/ef_cc2_background.h"
#include "src/stg37_FinalBaseSorla/stg37_bgclip.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // Rows that give neither flags nor a range get zeros. The fixed 2 goes into the second field
    // of each row.
    return {work, 2, flags, rangeSq, exec, name};
}

// These are squared distances, as rangeSq takes them: 1000, 600 and 300 units in turn. A new range
// has to be squared before it goes into a row.
constexpr float kWide = 1000000.0f;
constexpr float kClose = 360000.0f;
constexpr float kHunt = 90000.0f;

// The array size is fixed by kStage37ObjectRows, so a row too many does not compile, but a row too
// few does and leaves a zeroed entry with a null exec and name at the end. RING and DMYOBJ stand
// in several rows, so a name alone does not identify a row.
const ObjectListEntry kRows[kStage37ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(3, ObjectMessenger, "MSGER"),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 640000.0f),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyPathMurak, "E PATHMURAK", 0x4),
    Row(2, ObjectDummy, "DMYOBJ"),
    // The final base's family, the goal door and the clear switch.
    Row(6, StepInit, "STEP", 0x1, kWide),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(6, LazerInit, "LAZER"),
    Row(6, StepBInit, "STEPB", 0x1, kWide),
    Row(2, CcSwitchExec, "CC SWITCH"),
    Row(14, BlockInit, "BLOCK", 0x1, kClose),
    Row(14, Block2Init, "BLOCK2", 0x1, kClose),
    Row(2, ObjectGLightSw, "G LIGHT SW"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(6, ObjectClearSwitch, "CLEAR SW"),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x5, 6250000.0f),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectGoalDoor, "GOAL DOOR", 0x1, kClose),
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 0x31, kHunt),
    Row(2, ObjectSgRing, "SG_RING", 0x11, kHunt),
    Row(2, ObjectNoInpCol, "NOINPCOL"),
};

// --- Texture tables ---

qzTexList g_objtexCommon, g_suimen, g_suimen2, g_bgtex;
// Each row pairs a picture file's name with the list it fills. The last two rows start empty: the
// first of them gets the land's list at load and keeps its null name, and the other stays null in
// both fields as the end row.
TexlistPair g_texTable[] = {
    {"objtex_cc_common", &CcCommonTexList}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg37_suimenanim", &g_suimen},   {"stg37_suimenanim2", &g_suimen2},   {"cc_poison", &CcPoisonTexList},
    {nullptr, nullptr},                {nullptr, nullptr},
};
// Index of the first nameless row, after the six named ones at 0 to 5. A named row added to
// g_texTable must push this number up as well, or the load would overwrite another row's list.
constexpr int kLandRow = 6;
// The platforms' own lists take their pictures by name from the rows above.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, CcStepTexListGroup, nullptr};
// Same layout as g_texTable: one named row, the row for the land's list, then the end row.
TexlistPair g_bgTable[] = {{"bgtex37", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
// Index of the nameless row in g_bgTable, which moves if named rows are added before it.
constexpr int kBgLandRow = 1;
// Wraps the single background list in the null-ended form that g_bgModels needs, matching the
// shape of g_texModels.
qzTexList* const g_bgLists[] = {&g_bgtex, nullptr};
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
// A list with nothing but its end mark, so that a stage without path data still hands over a valid
// pointer.
const PathRecord* const kNoPaths[] = {nullptr};
// The handle that placementLoad returned; it is kept from the load to the free because
// placementFree needs it back.
void* g_placement = nullptr;
// True between a load and its matching free, which makes a second Stage37Free do nothing.
bool g_loaded = false;

// The first of kStage37MotionCount consecutive ids. The same number is the row's id and the ending
// of the symbol's name, so the two cannot drift apart.
constexpr std::int16_t kFirstMotionId = 182;
constexpr std::int16_t kMotionNodes = 62;

const StageServices& Services() { return *StageServicesCurrent; }


// A symbol the stage cannot go on without: a data set that lacks it is
// logged and the step that needs it skipped.
void* Required(const char* name) {
    // The null goes back to the caller after the log line, so each caller must cope with it: the
    // land install tests for it, and the texture rows simply take a null list.
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "stg37", "the stage data has no \"%s\": skipped", name);
    return p;
}

const KillZoneEntry* StageKillZones() {
    // Every call fills the same static array again and returns its address, so the pointer stays
    // valid after the call but the rows change with the next one.
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg37_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}
const PathRecord* const* StagePaths() {
    // Path data is optional, so this asks StageSymbol directly and logs nothing when the list is
    // absent.
    auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg37_paths"));
    return list ? list : kNoPaths;
}

LightSlot DefaultLight(float diffuse, float ambient) {
    // The two lights of this stage share the vector and the closing triple of ones and differ only
    // in diffuse and ambient.
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// The common hooks the stage fills where empty; the last is the water surface's.
constexpr int kHookRows[] = {kHookRingLoss, kHookDigDust, kHookItemPanel, kHookWaterRipple, kHookWaterSplash};

// Creates the level-0 "BgClip"; a task without its entity data is deleted.
void BgClipCreate() {
    Task* t = TaskCreateWithWork(kTaskEntity, 0, Stage37BgClip, "BgClip");
    if (t && !t->entity) TaskDelete(t);
}

} // namespace

const ObjectList Stage37ObjectList = {kStage37ObjectRows, kRows};

// The name is eight separate characters padded with spaces and has no terminating zero, so it must
// not be handled as a C string.
ModuleDescriptor Stage37Descriptor = {{'S', 'T', 'G', '3', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage37Load,
                                     Stage37Free, {.exec = Stage37Hook}};

// Starts as an empty table, with the end mark in row 0. The extra row leaves space for that mark
// when all six motions are found.
StageMotionRow Stage37MotionRows[kStage37MotionCount + 1] = {{-1, 0, nullptr}};

// Looks through g_texTable first and then tries bgtex37, which sits in the other table. The land's
// list cannot be found this way because its rows have no name.
qzTexList* Stage37TexList(const char* name) {
    if (!name) return nullptr;
    // Nameless rows are passed over before the compare, since strcmp must not be given a null
    // pointer.
    for (const TexlistPair& row : g_texTable)
        if (row.name && std::strcmp(row.name, name) == 0) return row.list;
    if (std::strcmp(name, "bgtex37") == 0) return &g_bgtex;
    return nullptr;
}

// Only makes the descriptor current; the load, the free and the hook are reached later through its
// fields.
void Stage37Prolog() { ModuleDescriptorSet(&Stage37Descriptor); }

namespace {
// The mode the land found, given back at the free: the lit install leaves
// it on.
int g_savedLitMode;
} // namespace

void Stage37Load() {
    // Read before the lit land install below, which changes the mode; saved any later, the free
    // would put back the stage's own value.
    g_savedLitMode = LandLitMode;
    const StageServices& s = Services();
    // Set before anything is made, so that a load in which steps were skipped is still released in
    // full by Stage37Free.
    g_loaded = true;
    BgClipCreate();
    // Without the land table only the install is skipped, and the rest of the load goes on.
    if (void* land = Required("objLandTable0037"))
        StageServiceRun(s.landInstallLit, static_cast<const void*>(land));
    // The land's list lives in the stage data, so its address is known only now. Both tables must
    // have it before they go to texturesLoad.
    auto* landList = static_cast<qzTexList*>(Required("texlist_landtx37"));
    g_texTable[kLandRow].list = landList;
    g_bgTable[kBgLandRow].list = landList;
    // Has to come before the texture load, which is given CcStepTexListGroup through g_texModels.
    CcStepTexListsGather();
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    // Points the final base's shared objects at this stage's common list; the free takes it back
    // only if it is still the one set here.
    CcObjectTextures = &CcCommonTexList;
    // The placement is loaded first and then set together with the object list, whose exec
    // functions its entries run.
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage37ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    // The second light has half the first one's diffuse and nearly the same ambient, 0.43 against
    // 0.45.
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageVectorSet(0.0f, 1.0f, 0.0f); // the camera's up vector
    StageServiceRun(s.lightDefaults, &first, &second);
    LightMode2Set(0); // the third light selector byte, as the players' two
    StageServiceRun(s.lightFileLoad, "stg37_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "c_core_2.adx");
    StageServiceRun(s.paths, StagePaths());
    Stage37BgExecCreate();
    StageServiceRun(s.killZones, StageKillZones());
    // Fills Stage37MotionRows from the stage data and installs it; Stage37Release undoes this from
    // the same table.
    Stage37RegisterMotions();
    // Every slot installed here is cleared by its own line in Stage37Free, so a slot added to
    // kHookRows needs a line there too.
    for (const int slot : kHookRows) StageServiceRun(s.hookInstall, slot);
    StageServiceRun(s.splashTexturesLoad);
    // No fog on this stage, and no fog file.
    FogOnFlag = 0;
    // The flag alone is not enough: qzFogApply puts it into effect, unless FogSuppressed holds it
    // off.
    if (!FogSuppressed) qzFogApply();
    SandyStart(0);
    StageServiceRun(s.messagesLoad, "mh0037");
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.soundBank, "se_ac_cc_sl.mlt", &StageCommonSoundTable);
    // Set last, after every step of the load has run.
    LandMapLoaded = 1;
}

void Stage37Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    // Cleared at once, so the steps below run a single time for each load.
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    // The splash hook is cleared before its textures go, so it is no longer installed once they
    // are freed.
    StageServiceRun(s.hookClear, static_cast<int>(kHookWaterSplash));
    StageServiceRun(s.splashTexturesFree);
    StageServiceRun(s.hookClear, static_cast<int>(kHookWaterRipple));
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookDigDust));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.particlesFree);
    // The free passes the same two tables as the load, with the land's list still in their rows.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    StageServiceRun(s.setObjectDelete);
    // Null when the load got no placement, in which case there is nothing to give back.
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    // Put back after the land manager has been deleted, so the next stage finds the mode this one
    // found.
    LandLitMode = g_savedLitMode;
    Stage37Release();
    // Cleared only while it still points at this stage's list, so a pointer set by someone else in
    // the meantime survives.
    if (CcObjectTextures == &CcCommonTexList) CcObjectTextures = nullptr;
}

// Collects the motions present in the stage data and closes the gaps. If only 184 were absent,
// rows 0 to 4 would hold 182, 183, 185, 186 and 187, and row 5 the end mark.
void Stage37RegisterMotions() {
    int n = 0;
    for (int i = 0; i < kStage37MotionCount; ++i) {
        char name[32];
        // Builds motion_stg37_182 for i = 0 up to motion_stg37_187 for i = 5. That is 16
        // characters and the closing zero, well inside the 32.
        std::snprintf(name, sizeof name, "motion_stg37_%03d", kFirstMotionId + i);
        // An absent motion is passed over without a log line, and n stays where it is.
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name)))
            Stage37MotionRows[n++] = {static_cast<std::int16_t>(kFirstMotionId + i), kMotionNodes, motion};
    }
    // n is at most 6, the index of the table's last row, so the end mark always fits. With no
    // motion found it lands in row 0 and an empty table is installed.
    Stage37MotionRows[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage37MotionRows));
}

// The rows must still be whole when motionsRemove reads them, so the table is emptied afterwards.
// An end mark in row 0 is enough for that; the rows behind it keep their old contents.
void Stage37Release() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage37MotionRows));
    Stage37MotionRows[0] = {-1, 0, nullptr};
}
