// Stage 31, the retro hillside: its module record, object list, load and
// release, and the hook that keeps the tube manager alive.
#include "src/stg31_Mossridge/stg31.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/batabata/e_batabata.h"
#include "src/enemy/beeton/e_beeton.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/saru/e_saru.h"
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_emerald.h"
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
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "src/core/data_library.h"
#include "src/stg31_Mossridge/stg31_objects.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The second field is 2 for all rows, so a row can't set it here. A row that gives no flags or
    // range gets 0 for both.
    return {work, 2, flags, rangeSq, exec, name};
}

// These are squared distances: 1000, 800 and 1200 units. Go by the numbers and not the names,
// since kNear is the longest of the three. PLOK THE CAT gives its own value, 2000 squared.
constexpr float kWide = 1000000.0f;
constexpr float kMiddle = 640000.0f;
constexpr float kNear = 1440000.0f;

// The array has the fixed size kStage31ObjectRows, 76 now. One row too many fails to compile, but
// one too few compiles and leaves a blank row at the end, so change the constant together with the
// list. The stage's own rows begin at index 65, which kStage31OwnRowFirst repeats and which must
// move when a row is added or removed above them. The rows flagged 0x1 all give a range as well.
const ObjectListEntry kRows[kStage31ObjectRows] = {
    Row(2, ObjectRing, "RING   ", 0x10),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectSpringA, "SPRA   "),
    Row(2, ObjectSpringB, "SPRB   "),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP   "),
    Row(2, ObjectDashPanel, "KASOKU "),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH   "),
    Row(2, ObjectItemBox, "ITEMBOX   ", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR   ", 0x30),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(6, ObjectRocket, "ROCKET   "),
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
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, kWide),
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
    Row(2, ObjectModMod, "MODMOD "),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyBeeton, "E BEETON", 0x4),
    Row(2, EnemyBatabata, "E BATABATA", 0x4),
    Row(2, EnemyAkahigeExec, "E AKAHIGE", 0x4),
    Row(2, EnemySaru, "E SARU", 0x4),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, kMiddle),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    // The stage's own rows.
    Row(2, YasiInit, "YASI", 0x1, kNear),
    Row(2, HanaInit, "HANA", 0x1, kMiddle),
    Row(2, Hana2Init, "HANA2", 0x1, kMiddle),
    Row(2, TogeInit, "TOGE", 0x1, kMiddle),
    Row(2, KusaInit, "KUSA", 0x1, kMiddle),
    Row(6, RockInit, "ROCK", 0x1, kMiddle),
    Row(2, KageInit, "KAGE", 0x1, kNear),
    Row(2, Tp1Init, "TP1", 0x1, kMiddle),
    Row(2, Tp2Init, "TP2", 0x1, kMiddle),
    Row(2, RetroAshibaExec, "ASHIBA", 0x1, kMiddle),
    Row(6, FallAshibaInit, "FALLASHIBA", 0x1, kMiddle),
};

// --- Textures and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex;
// The land table's model lists take the animated and scrolling land lists.
qzTexList* g_bgLists[] = {nullptr, nullptr, nullptr};
// One entry for the one named row of g_bgTable, then the closing null. g_bgLists has three slots
// but the load fills two at most, so its last stays null and ends the list.
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};
// The load and the release are both given this same table, so its rows must not change between the
// two.
TexlistPair g_bgTable[] = {{"bgtex31", &g_bgtex}, {nullptr, nullptr}};
// The unnamed row takes the stage's land list from the data library.
TexlistPair g_texTable[] = {
    {"objtex_stg31", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
// Index of the unnamed row in g_texTable, the first of its two null rows. The last row must stay
// null to close the table. A row added above the unnamed one moves it, and this constant has to
// follow.
constexpr int kLandRow = 3;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
// An empty null-ended list, so that a stage without path data still hands over a valid pointer.
const PathRecord* const kNoPaths[] = {nullptr};
// What the placement load returned, kept from the load so that the release can give it back. Null
// while nothing is held.
void* g_placement = nullptr;
// Set by the load and cleared by the release, which does nothing while it is false.
bool g_loaded = false;

// StageServicesCurrent is dereferenced without a test, so it has to be set before the load or the
// release runs.
const StageServices& Services() { return *StageServicesCurrent; }


// A symbol the stage cannot go on without: a data set that lacks it is
// logged and the step that needs it skipped.
void* Required(const char* name) {
    // The caller still gets the null and has to cope with it. Symbols the stage can do without are
    // read through StageSymbol directly, which leaves out this log line.
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "stg31", "the stage data has no \"%s\": skipped", name);
    return p;
}

// The kill zones, paths and tube paths come with the stage's data as
// null-ended lists.
const KillZoneEntry* StageKillZones() {
    // The rows are read into the file's one static table, so the pointer returned stays valid but
    // a second call overwrites what the first one read.
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg31_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}
const PathRecord* const* StagePaths() {
    // Missing paths are not logged: the empty list stands in for them.
    auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg31_paths"));
    return list ? list : kNoPaths;
}
void TubePathsLoad() {
    static const char* const kNames[3] = {"stg31_tube1", "stg31_tube2", "stg31_tube3"};
    // Each slot is written even when its symbol is missing, so a tube without data gets null and
    // stays idle instead of keeping an older pointer.
    for (int i = 0; i < 3; ++i) Stage31TubePaths[i] = static_cast<const PathRecord*>(StageSymbol(kNames[i]));
}

// The two vectors are the same for all default lights; the callers choose just the two strengths.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// Makes the tube manager and runs it once straight away, so its first step doesn't wait for the
// next task pass. If a step fails the slot stays null, and the hook tries again on its next call.
void ObjSetManStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, Stage31ObjSetManExec, "ObjSetManExec");
    if (!task) return;
    // The task can exist without its entity data. It is then deleted before the slot and the
    // destructor are set, so nothing is left pointing to it.
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    // The slot and destructor are in place before the first run, so the exec already finds the
    // manager registered.
    Stage31ObjSetMan = task;
    task->destructor = Stage31ObjSetManDestroy;
    Stage31ObjSetManExec(task);
}

} // namespace

const ObjectList Stage31ObjectList = {kStage31ObjectRows, kRows};

// The name is exactly eight characters, filled up with spaces and without a closing zero, so it
// must not be read as a C string.
ModuleDescriptor Stage31Descriptor = {{'S', 'T', 'G', '3', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage31Load,
                                     Stage31Free, {.exec = Stage31Hook}};

// Points to g_objtex from the load to the release and is null otherwise.
qzTexList* Stage31ObjectTextures = nullptr;
Task* Stage31ObjSetMan = nullptr;

// The cast is unchecked: the name has to belong to a symbol of the type asked for. A missing one
// gives null without a log line, so callers test the result.
const qzObject* Stage31Object(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* Stage31TexList(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

// Loads nothing itself. The load, the release and the hook are all reached through the descriptor
// installed here.
void Stage31Prolog() { ModuleDescriptorSet(&Stage31Descriptor); }

// Fills the tables before the services that read them are called. A missing land table or texture
// list is logged and the load goes on, so the order of the steps matters more than the success of
// each one.
void Stage31Load() {
    const StageServices& s = Services();
    // Set before the first step, so that a release following this load does its work even if some
    // steps found no data.
    g_loaded = true;
    if (void* land = Required("objLandTable0031"))
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
    // These slots and the land row below must be filled before the two texture loads, which take
    // the tables as they stand.
    g_bgLists[0] = static_cast<qzTexList*>(Required("texlist_landtx31_ani"));
    // The scrolling list is looked up only when the animated one was found. In a null-ended list
    // an entry behind a null first slot would not be reached.
    g_bgLists[1] = g_bgLists[0] ? static_cast<qzTexList*>(Required("texlist_landtx31_uv")) : nullptr;
    g_texTable[kLandRow].list = static_cast<qzTexList*>(Required("texlist_landtx31"));
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    Stage31ObjectTextures = &g_objtex;
    // The result is kept in g_placement because the release has to hand the same pointer back.
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage31ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    // Two default lights, the second with half the diffuse strength of the first and nearly the
    // same ambient. They are handed over before the stage's light file is loaded.
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, "stg31_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "m_ridge.adx");
    StageServiceRun(s.paths, StagePaths());
    // Filled during the load because the tube manager is made later, by the hook, and its tubes
    // take their paths from these slots.
    TubePathsLoad();
    // The result is not needed: if the task can't be made, the stage loads without its background.
    Stage31BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    // The release clears these same three slots one by one, so a hook added here needs a matching
    // clear there.
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookWaterRipple})
        StageServiceRun(s.hookInstall, slot);
    StageServiceRun(s.splashTexturesLoad);
    // The flag is set even while fog is suppressed; just the call that applies it is held back.
    // The background's display later switches the same flag off and on as it draws.
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0031");
    StageServiceRun(s.hintBoxLoad, "bh0031");
    StageServiceRun(s.callbacksSet);
    // The spikes and the crumbling ledge play stage sounds 0 and 1: the bank
    // goes in with the stage sound table, or they would play nothing.
    StageServiceRun(s.soundBank, "se_ac_mr.mlt", &StageCommonSoundTable);
}

void Stage31Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    // Cleared before the work starts, so a second call returns at the test above and frees nothing
    // twice.
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    // The ripple hook is cleared before the splash textures are freed. The other two hooks follow.
    StageServiceRun(s.hookClear, static_cast<int>(kHookWaterRipple));
    StageServiceRun(s.splashTexturesFree);
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.particlesFree);
    // The same tables and model lists as in the load. The land row still holds the list put there
    // by the load, so nothing may clear it before this point.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    // The set objects go before the placement data is freed.
    StageServiceRun(s.setObjectDelete);
    // Null when the placement load returned nothing, in which case there is nothing to free.
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    Stage31ObjectTextures = nullptr;
    // The paths belong to the stage's data, so the pointers are dropped and not freed. A later
    // load looks them up again.
    for (const PathRecord*& path : Stage31TubePaths) path = nullptr;
}

// The manager's destructor empties the slot, so after the manager is deleted the next call makes a
// new one. While the slot is filled this does nothing.
void Stage31Hook(Task*) {
    if (!Stage31ObjSetMan) ObjSetManStart();
}
