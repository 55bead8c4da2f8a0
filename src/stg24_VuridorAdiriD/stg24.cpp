// Stage 24, the engine room: its module record, object list, load and
// release, the per-frame hook that applies the updrafts to the players, and
// the object-set manager that keeps the engine core alive while a player is
// near it and plays the story voice hints.
#include "src/stg24_VuridorAdiriD/stg24.h"

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_wind.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/pathmurak/e_pathmurak.h"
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
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/o_cg_ditch.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_bridge.h"
#include "src/stage_kit/final_base/o_ee_cam.h"
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stage_kit/final_base/o_ee_laststep.h"
#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg24_VuridorAdiriD/o_ee_small.h"
#include "src/stg24_VuridorAdiriD/stg24_bg.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The second field is 2 in every row; a row that names no flags or range gets 0 for both.
    return {work, 2, flags, rangeSq, exec, name};
}

// Squared distances, to suit the rangeSq field they fill: 600, 800 and 1000 units, as 600 * 600 =
// 360000. Two rows give their own squares instead, 1440000 for 1200 units and 4000000 for 2000.
constexpr float kNear = 360000.0f;
constexpr float kMiddle = 640000.0f;
constexpr float kWide = 1000000.0f;

// The array bound is also the count in Stage24ObjectList. A row too many fails to compile, but a
// row too few would leave a zeroed entry with a null exec inside the count, so change
// kStage24ObjectRows together with the rows. STEP, STEPB and CAPSULEBOMB each have a _FAR twin
// that runs the same exec with a larger range, such as 600 against 1000 for STEP.
const ObjectListEntry kRows[kStage24ObjectRows] = {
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
    Row(2, ObjectEmerald, "EMERALD", 0x4),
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
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyMurak, "E MURAK", 0x4),
    Row(2, EnemyPath, "E PATH", 0x5, kWide),
    Row(2, EnemyNamieExec, "E NAMIE", 0x4),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, kMiddle),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    // The stage's own rows and the rows of stage 22.
    Row(6, ObjectEeBridge, "BRIDGE", 0x1, kMiddle),
    Row(6, ObjectEeHatchA, "HATCH_A", 0x1, kMiddle),
    Row(6, ObjectEeHatchB, "HATCH_B", 0x1, kMiddle),
    Row(6, ObjectEeStep, "STEP", 0x1, kNear),
    Row(2, ObjectEeWind, "WIND", 0x1, kWide),
    Row(2, ObjectEeWind2, "WIND2", 0x1, kWide),
    Row(6, ObjectEeBridgeDyna, "BRIDGE_DYNA", 0x1, kMiddle),
    Row(6, ObjectDoryokuro, "DORYOKURO", 0x1, kWide),
    Row(2, ObjectEeShutter, "SHUTTER"),
    Row(2, ObjectMujinGun, "MUJINGUN", 0x1, kNear),
    Row(2, ObjectKazObj, "KAZOBJ", 0x1, kWide),
    Row(6, ObjectLastStep, "LASTSTEP", 0x1, kWide),
    Row(2, ObjectCamV, "CAMV", 0x1, kNear),
    Row(2, ObjectCamH, "CAMH", 0x1, kNear),
    Row(2, ObjectCapsuleBomb, "CAPSULEBOMB_FAR", 0x1, 1440000.0f),
    Row(2, ObjectLampOrange, "L_ORANGE", 0x1, kNear),
    Row(2, ObjectLampBlue, "L_BLUE", 0x1, kNear),
    Row(2, ObjectEeCont, "EECONT", 0x1, kWide),
    Row(2, ObjectDitch, "DITCH"),
    Row(2, ObjectMachine, "MACHINE", 0x1, kMiddle),
    Row(6, ObjectLazer, "LAZER"),
    Row(2, EnemyPathMurak, "E PATHMURAK", 0x4),
    Row(6, ObjectEeStepB, "STEPB", 0x1, kNear),
    Row(2, ObjectEeTank, "TANK", 0x1, kNear),
    Row(2, ObjectCapsuleBomb, "CAPSULEBOMB", 0x1, kNear),
    Row(2, ObjectEeShutter, "SHUTTER_FAR", 0x1, kWide),
    Row(6, ObjectEeStep, "STEP_FAR", 0x1, kWide),
    Row(6, ObjectEeStepB, "STEPB_FAR", 0x1, kWide),
};

// --- Textures, land map and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex;
TexlistPair g_bgTable[] = {{"bgtex24", &g_bgtex}, {nullptr, nullptr}};
// The background's stubs: the poison and the uv land lists of the data
// library, stored by the load, so that the background's textures are bound
// into them by name.
qzTexList* g_bgStubs[3] = {};
// Null-ended at both levels: g_bgStubs ends at its own null, and this outer list ends after that
// one entry. The three slots of g_bgStubs hold at most two lists and the end.
qzTexList* const* const g_bgModels[] = {g_bgStubs, nullptr};
// After the three named rows come two rows without a name that only bind:
// the data library's land list (the land manager loads and releases it with
// the land) and the background's list. The load fills them in.
TexlistPair g_texTable[] = {
    {"objtex_stg24", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},                   {nullptr, nullptr},
};
// The stubs: the stage's own (the decorations' lists), the common ones, then
// the laser barrier's and the stepping bars' own lists.
qzTexList* const* const g_texModels[] = {Stage24KazObjTexLists, EffCommonTexLists, LazerTexLists, DitchTexLists,
                                         nullptr};

const LandMapColour kLandMapColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFFFF00u, 0x18432}, {0xFFFF0000u, 0xD826},  {0xFFFF00FFu, 0x30104},
    {0xFF00FFFFu, 0x830C},      {0xFFFF7D00u, 0x6008},  {0xFF0000FFu, 0x218},   {0xFF007D00u, 0x20C10},
    {0xFF7D007Du, 0x10860},     {0xFF7D0000u, 0x3040},  {0xFF007D7Du, 0x610C0}, {0xFF00FF00u, 0x4600},
    {0xFF00007Du, 0x2180},
};
// The 13 is the number of pairs in kLandMapColours and has to change with them.
const StageLandMap kLandMap = {kLandMapColours, 13, {-3216.0f, 0.0f, 419.203125f}, {19.80198f, 0.0f, 19.920319f}};

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
const PathRecord* const kNoPaths[] = {nullptr};
// Filled from the stage's fog file by the load; the hook then points the fog manager at it every
// frame, so it has to outlive the load.
FogRecord g_fog;
// Held from the load to Stage24Free, which hands it back to the placementFree service and clears
// it.
void* g_placement = nullptr;
bool g_loaded = false;

// The pointer is followed without a test, so the service table has to be in place before the load,
// the release, the hook or the manager runs.
const StageServices& Services() { return *StageServicesCurrent; }


// The five kill zones come with the stage's data as a null-ended list.
const KillZoneEntry* StageKillZones() {
    // The rows are copied into a static array because the killZones service is given a pointer to
    // them; another call refills the same array.
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg24_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}

constexpr std::int16_t kMotionId = 86;
constexpr std::int16_t kMotionNodes = 33;

// The two default lights share both vectors and differ just in the two strengths passed in.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// Used twice by the manager: as the centre of the test for a near player and as the position given
// to the core it creates.
constexpr qzVector kCorePoint = {kStage24CoreX, kStage24CoreY, kStage24CoreZ};
// The ledge before the core where the story voices start.
constexpr float kVoiceX = -9.0f;
constexpr float kVoiceZ = -9150.0f;
constexpr float kVoiceY = -1480.0f;
// Compared with a squared horizontal distance, which saves a square root: 150 * 150 = 22500.
constexpr float kVoiceRadiusSq = 150.0f * 150.0f;
// The height allowed either way from kVoiceY, so the band runs from -1510 to -1450, both ends
// excluded.
constexpr float kVoiceHeight = 30.0f;

} // namespace

const ObjectList Stage24ObjectList = {kStage24ObjectRows, kRows};

// The name is eight characters padded with spaces, with no terminating zero.
ModuleDescriptor Stage24Descriptor = {{'S', 'T', 'G', '2', '4', ' ', ' ', ' '}, kModuleKindPlay, Stage24Load,
                                     Stage24Free, {.exec = Stage24Hook}};

// Only the first row is written out here, and its id of -1 already ends the list, so the table
// reads as empty before the load. Stage24RegisterMotions writes the second row's end mark.
StageMotionRow Stage24MotionRows[2] = {{-1, 0, nullptr}};
// Null means that no manager is known, and the hook then creates one. The manager's destructor and
// Stage24Free both clear it.
Task* Stage24ObjSetMan = nullptr;

void Stage24Prolog() { ModuleDescriptorSet(&Stage24Descriptor); }

// The order matters in several places: the texture tables are completed before they are loaded,
// the placement is loaded before it is set with the object list, and the motion rows are filled
// before they are installed. Missing data symbols for the texture lists are allowed for and
// shorten the tables.
void Stage24Load() {
    const StageServices& s = Services();
    // Set before anything is made, so that Stage24Free does its whole release from here on.
    g_loaded = true;
    StageServiceRun(s.landInstall, StageSymbol("objLandTable0024"));
    EffectLandSetUp = 1; // the land display's gathered pass, with or without the land
    StageServiceRun(s.landMapLoad, "VURIDOR_ADIRID.BMP", &kLandMap);
    auto* poison = static_cast<qzTexList*>(StageSymbol("texlist_landtx24_Poison"));
    auto* uv = static_cast<qzTexList*>(StageSymbol("texlist_landtx24_uv"));
    // Filled by position in the order bg, uv, poison. All three are the same pointer type, so a
    // swap would compile and give the land pieces the wrong textures.
    Stage24BgLists = {&g_bgtex, uv, poison};
    // A list the data lacks leaves no gap: the tables end at their first null.
    int n = 0;
    // With both lists present the stubs become {poison, uv, null}. Without poison they become {uv,
    // null}, so uv is still reached.
    for (qzTexList* list : {poison, uv})
        if (list) g_bgStubs[n++] = list;
    g_bgStubs[n] = nullptr;
    // Index 3 is the first row after the three named ones. Starting from it again on each load
    // overwrites the rows of an earlier load instead of adding to them.
    n = 3;
    if (auto* land = static_cast<qzTexList*>(StageSymbol("texlist_landtx24"))) g_texTable[n++] = {nullptr, land};
    // With the land list present, land is row 3, the background row 4 and the end row 5, which
    // uses all six rows. Without it the background moves up to row 3 and the end to row 4. Another
    // unnamed row needs a larger array.
    g_texTable[n++] = {nullptr, &g_bgtex};
    g_texTable[n] = {nullptr, nullptr};
    // This table goes first because its named row loads g_bgtex, which the next table lists again
    // without a name, just to bind.
    StageServiceRun(s.texturesLoad, g_bgTable, g_bgModels);
    StageServiceRun(s.texturesLoad, g_texTable, g_texModels);
    Stage24ObjectTextures = &g_objtex;
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage24ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    LightMode2Set(0); // the objects' light selector, with the players' two
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(s.lightFileLoad, "stg24_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "e_engine.adx");
    // The stage has no paths, so the list passed is nothing but its null end.
    StageServiceRun(s.paths, static_cast<const PathRecord* const*>(kNoPaths));
    Stage24BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    Stage24RegisterMotions();
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookGlowDraw));
    // The flag is set even while fog is suppressed; only applying it is skipped.
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0024");
    StageServiceRun(s.hintBoxLoad, "bh0024");
    // Started only when the first slot is empty, so that smoke tasks still running are not made a
    // second time.
    if (!BrokenDownSmokeTasks[0]) StageServiceRun(s.brokenSmokeStart);
    StageServiceRun(s.callbacksSet);
    // The stage's fog file is read even when a fog manager is still running.
    StageServiceRun(s.fogStartDefault);
    // Reads into g_fog, the record that Stage24Hook makes current.
    StageServiceRun(s.fogLoad, "stg24_fogA.bin", &g_fog);
    // The explosion pictures, kept by their "ManTex" task with the stage's tasks.
    ExplosionTexLoad();
    // With its sound table, or the stage's own sounds would never play.
    StageServiceRun(s.soundBank, "se_ac_ee.mlt", &StageCommonSoundTable);
}

void Stage24Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    // Cleared before the releases, so a second call stops at the test above until another load
    // sets it.
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.hookClear, static_cast<int>(kHookGlowDraw));
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.particlesFree);
    // Takes the table as the load completed it, unnamed rows included, so those rows must stay as
    // they are until this call.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    // A null first entry empties the whole stub list. It has to follow the call above, which is
    // still given the stubs through g_bgModels.
    g_bgStubs[0] = nullptr;
    // The placed objects are deleted before the placement data they were set from is freed.
    StageServiceRun(s.setObjectDelete);
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    // The value map goes with the stage (the next stage may have none).
    StageServiceRun(s.landMapFree);
    StageServiceRun(s.landManagerDelete);
    Stage24ReleaseShared();
    Stage24ObjectTextures = nullptr;
    Stage24BgLists = {};
    // Only the slot is cleared here, not the task. If the manager is destroyed later, its
    // destructor finds that the slot no longer names it and leaves the slot alone.
    Stage24ObjSetMan = nullptr;
}

void Stage24RegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_stg24_086"));
    // When the data lacks the motion, row 0 becomes the end mark and the service is given an empty
    // list rather than a row with a null motion.
    Stage24MotionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    Stage24MotionRows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage24MotionRows));
}

void Stage24ReleaseShared() {
    // The remove service needs the rows as they were installed, so row 0 is reset only afterwards.
    // Resetting it first would pass an empty list and leave the motion installed.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage24MotionRows));
    Stage24MotionRows[0] = {-1, 0, nullptr};
}

// --- Per-frame hook ---

void Stage24ApplyWind(int n, const WindResult* wind) {
    const EntityData* e = PlayerEntities[n];
    if (!e) return;
    // The flags are separate bits tested in turn, so one sample can do several things: 0x6 moves
    // the player by the wind vector and also lifts them.
    if (wind->flags & kStage24WindPush)
        PlayerSetPosition(n, e->pos.x + wind->wind.x, e->pos.y + wind->wind.y, e->pos.z + wind->wind.z);
    // The lift is the player's own physics.weight for one frame, added to the height, so it
    // follows whatever weight the player has at the time.
    if ((wind->flags & kStage24WindLift) && PlayerWorks[n])
        PlayerSetPosition(n, e->pos.x, e->pos.y + PlayerWorks[n]->physics.weight, e->pos.z);
    // A miss is reported only while the kill zone task exists and has no child, and not for a
    // player already marked as missed. Without the mark's test, a sample that stays flagged would
    // report the same player again every frame.
    if ((wind->flags & kStage24WindLost) && KillZoneTask && !KillZoneTask->firstChild && PlayerWorks[n] &&
        !(PlayerWorks[n]->powerUpFlags & kPowerMissed))
        StageServiceRun(Services().missedByZone, n);
}

void Stage24Hook(Task*) {
    // The manager is made by the first hook that finds the slot empty, not by the load. If
    // creation fails the slot stays null and the next frame tries again; if the task is destroyed,
    // its destructor empties the slot and a new one follows.
    if (!Stage24ObjSetMan) {
        Task* task = TaskCreateWithWork(kTaskEntity, 2, Stage24ObjSetManExec, "ObjSetManExec");
        if (task) {
            task->destructor = Stage24ObjSetManDestroy;
            Stage24ObjSetMan = task;
        }
    }
    // The stage's fog record is the fog manager's, with nothing to blend to.
    FogControl.current = &g_fog;
    // Written every frame, so a blend started elsewhere is dropped at the next hook.
    FogControl.target = nullptr;
    FogControl.busy = 0;
    for (int n = 0; n < 2; ++n) {
        if (!PlayerEntities[n]) continue;
        // Zeroed for each player, so that flags from the first player's sample cannot carry over
        // to the second.
        WindResult wind = {};
        const qzVector at = PlayerEntities[n]->pos;
        WindSample(&wind, &at);
        Stage24ApplyWind(n, &wind);
    }
}

void Stage24ObjSetManExec(Task* task) {
    // The core is kept as the manager's first child, and that link is the only record of whether
    // it exists. Coming within 1500 of the core point creates it once; leaving, or player 1's task
    // being gone, ends it.
    if (PlayerTasks[0] && PlayerWithinRadius(&kCorePoint, kStage24CoreRadius)) {
        if (!task->firstChild) {
            Task* core = TaskCreateChild(kTaskEntity, ObjectDoryokuro, task);
            if (core && core->entity) {
                core->entity->pos = kCorePoint;
                core->entity->rot = {0, 0, 0};
            }
        }
    } else if (task->firstChild) {
        // The child is ended by swapping its exec, so it goes when it next runs and not inside
        // this call. Until then firstChild is still set, and a player who comes straight back gets
        // a new core only after the old one has gone.
        task->firstChild->exec = TaskDelete;
    }
    EntityData* e = task->entity;
    if (!e) return;
    const EntityData* p1 = PlayerEntities[0];
    // The counter is the whole voice state: 0 waits for player 1 at the ledge, and any other value
    // runs on wherever the player goes. Story play is required only to start it.
    if (e->counter == 0 && Services().storyPlay && Services().storyPlay() && p1) {
        const float dx = p1->pos.x - kVoiceX;
        const float dz = p1->pos.z - kVoiceZ;
        const float dy = kVoiceY - p1->pos.y;
        // For example, a player at (91, -1460, -9150) gives dx = 100, dz = 0 and dy = -20. As
        // 10000 is below 22500 and 20 is below 30, the counter becomes 1.
        if (dx * dx + dz * dz < kVoiceRadiusSq && (dy < 0.0f ? -dy : dy) < kVoiceHeight) e->counter = 1;
    }
    if (e->counter == 0) return;
    // A counter set to 1 above reaches this test in the same frame, so the first voice starts at
    // once.
    if (e->counter == 1) StageServiceRun(Services().voicePlay, kStage24VoiceFirst);
    if (e->counter == kStage24VoiceSecondFrame) StageServiceRun(Services().voicePlay, kStage24VoiceSecond);
    // Counting has to go on after the first voice to reach 240. It then stops at the end value, so
    // the counter cannot run round to 0 and start the voices again.
    if (e->counter < kStage24VoiceCounterEnd) ++e->counter;
}

void Stage24ObjSetManDestroy(Task* task) {
    // The test keeps the destructor of an older task from clearing a slot that already names a
    // newer one.
    if (Stage24ObjSetMan == task) Stage24ObjSetMan = nullptr;
}
