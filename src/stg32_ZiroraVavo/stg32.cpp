// Stage 32, the treasure hunt on the meteor herd: its module record, object
// list, load and release.
#include "src/stg32_ZiroraVavo/stg32.h"

#include <algorithm>
#include <cstring>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/figure/brawlkin/emerald_hunt.h"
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
#include "src/stage_kit/jungle/wind_box.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stg32_ZiroraVavo/ef_landmodchg.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // Puts the arguments into the record's own order and gives each row the same second value, 2.
    // Rows that leave out flags and range get 0 for both.
    return {work, 2, flags, rangeSq, exec, name};
}

// Ranges are stored squared: 1000000 stands for a distance of 1000, and the ones below for 800,
// 1500, 500, 600 and 300. A new range has to be squared as well.
constexpr float kWide = 1000000.0f;
constexpr float kMiddle = 640000.0f;
constexpr float kFar = 2250000.0f;
constexpr float kNear = 250000.0f;
constexpr float kClose = 360000.0f;
constexpr float kHunt = 90000.0f;

// The array size comes from kStage32ObjectRows, so a new row needs that constant raised too.
// Raised without a row, it would leave an entry with null exec and name. The SG_ rows give their
// flags in decimal: 49 is 0x31, the 0x30 of ITEMBOX plus the 0x1 found on rows with a range.
const ObjectListEntry kRows[kStage32ObjectRows] = {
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
    // The stage's own rows, the carriable and stage 03's updrafts.
    Row(2, ObjectMdTank, "TANK", 0x1, kNear),
    Row(6, ObjectMdAirCont, "AIRCONT", 0x1, kFar),
    Row(2, ObjectMeteo, "METEO", 0x1, kMiddle),
    Row(2, ObjectMdContBox, "MDCONTBOX", 0x1, kFar),
    Row(3, ObjectMeteoLarge, "METEOBIG", 0x1, 490000.0f),
    Row(2, ObjectMdBar, "BAR", 0x1, kClose),
    Row(6, ObjectMdStage, "STAGE", 0x1, kFar),
    Row(2, ObjectMdBoring, "BORING", 0x1, kClose),
    Row(2, ObjectMdBline, "BLINE", 0x1, 4000000.0f),
    Row(2, ObjectBigShutter, "BIGSHUTTER", 0x1, 9000000.0f),
    Row(2, ObjectMdFence, "FENCE", 0x1, kNear),
    Row(6, ObjectMeteoShut, "METEOSHUT", 0x1, kFar),
    Row(6, ObjectMdDmark, "DMARK", 0x1, kClose),
    Row(2, ObjectMdPole, "POLE", 0x1, kClose),
    Row(2, ObjectMdIron3, "IRON3", 0x1, kNear),
    Row(2, ObjectMdSolid3, "SOLID3", 0x1, kNear),
    Row(3, ObjectCarryPic, "PIC"),
    Row(2, ObjectHazBomb, "O HAZ BOMB"),
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 49, kHunt),
    Row(2, ObjectSgRing, "SG_RING", 17, kHunt),
    Row(2, ObjectSgSpringA, "SG_SPRA", 1, kHunt),
    Row(2, ObjectSgSpringB, "SG_SPRB", 1, kHunt),
    Row(2, ObjectSearchBoxSG, "SG_SEARCHBOX", 1, kHunt),
    Row(2, ObjectMdContWood, "MDCONTWOOD"),
    Row(2, ObjectLightEff, "LIGHTEFF"),
    Row(2, ObjectWind, "WIND", 0x1, kWide),
    Row(2, ObjectWind2, "WIND2", 0x1, kWide),
    Row(2, EnemyAkahigeExec, "E AKAHIGE", 0x4),
};

// --- Textures and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex, g_bgList1, g_bgList2, g_bgList3, g_bgList4;
// The flip-book's list stays the data library's: its display takes it by name.
qzTexList* const g_bgLists[] = {&g_bgList1, &g_bgList2, &g_bgList3, &g_bgList4, nullptr};
// A list of lists, with null closing both levels, so no count travels with it.
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};
// The second row is empty until Stage32Load fills in its land list; the third stays empty as the
// end.
TexlistPair g_bgTable[] = {{"bgtex32", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandRow = 1;
// Rows 3 to 5 take the land lists from the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_stg32", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx32_ma", nullptr},    {"landtx32_uv", nullptr},             {nullptr, nullptr},
    {nullptr, nullptr},
};
// These three are positions in g_texTable, so a row inserted or moved there has to be matched
// here, or the load writes a land list into the wrong row.
constexpr int kMaRow = 3;
constexpr int kUvRow = 4;
// This row has no file name, just the list set at load; the row after it stays empty.
constexpr int kLandRow = 5;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The hunt's piece hints: eight sets of three hint numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {-1, 0, {0, 0, 0}},
};
// Must agree with the rows of kHuntHints before its -1 row: eight sets of three use up hints 0 to
// 23.
constexpr int kHuntSetCount = 8;

// Load installs and Free clears by walking this same array, so a hook added here is handled on
// both sides.
constexpr int kHookRows[] = {kHookRingLoss,     kHookItemPanel,   kHookDigDust,
                             kHookEmeraldPiece, kHookEmeraldSign, kHookWaterRipple};

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
// Stands in when the data has no path list, so the path service gets an empty list and not a null
// pointer.
const PathRecord* const kNoPaths[] = {nullptr};
FogRecord g_fog;
LandTable g_land; // the installed copy's header
// What the placement service returned, kept so Stage32Free can hand it back; null while nothing is
// held.
void* g_placement = nullptr;
void* g_huntFile = nullptr;
// Pairs one load with one release; Stage32Free does nothing while it is false.
bool g_loaded = false;

// Looks the table up at each call and dereferences it unchecked, so StageServicesCurrent must be
// set before the stage's load, release or motion functions run.
const StageServices& Services() { return *StageServicesCurrent; }


// A symbol the stage cannot go on without: a data set that lacks it is
// logged and the step that needs it skipped.
void* Required(const char* name) {
    // The null is still returned after logging, so each caller has to cope with it.
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "stg32", "the stage data has no \"%s\": skipped", name);
    return p;
}

// Reads the data's rows afresh into the static array and returns that array, so a second call
// overwrites what the first one returned.
const KillZoneEntry* StageKillZones() {
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg32_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}
const PathRecord* const* StagePaths() {
    // Looked up without Required, so a stage with no paths is accepted and nothing is logged.
    auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg32_paths"));
    return list ? list : kNoPaths;
}

// Matches the number in the symbol motion_stg32_086, which Stage32RegisterMotions looks up.
constexpr std::int16_t kMotionId = 86;
constexpr std::int16_t kMotionNodes = 62;

// The two default lights share their first and last triples and differ in diffuse and ambient
// alone.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

} // namespace

const ObjectList Stage32ObjectList = {kStage32ObjectRows, kRows};

// Ties the stage's load, release and hook together; Stage32Prolog makes it the current module.
ModuleDescriptor Stage32Descriptor = {{'S', 'T', 'G', '3', '2', ' ', ' ', ' '}, kModuleKindPlay, Stage32Load,
                                     Stage32Free, {.exec = Stage32Hook}};

// Row 0 holds the stage's motion or -1 for none. Row 1 starts zeroed and gets its closing -1 in
// Stage32RegisterMotions, so the table is not ready for use before that call.
StageMotionRow Stage32MotionRows[2] = {{-1, 0, nullptr}};
// Points to the object texture list from load to release and is null outside that time.
qzTexList* Stage32ObjectTextures = nullptr;

void Stage32Prolog() { ModuleDescriptorSet(&Stage32Descriptor); }

// Builds the stage in dependent steps: land first, then the texture tables and the textures they
// name, then the placement with its object list, and after that lights, music, paths, hooks, hunt,
// messages, fog and sound. A missing required symbol is logged and its step goes without it, so
// the load runs through to the end.
void Stage32Load() {
    const StageServices& s = Services();
    // Raised before anything is made, so a load in which steps were skipped is still released.
    g_loaded = true;
    // The live counts are globals that outlast a stage, so numbers left from an earlier run are
    // wiped here.
    Stage32LiveMeteorFalls = 0;
    Stage32LiveFireBalls = 0;
    // The level switch writes the entries' flags every frame: the land
    // installed is the stage's copy, the library's table stays as loaded.
    if (auto* land = static_cast<const LandTable*>(Required("objLandTable0032"))) {
        // The copy returned is the module's static header, which stays valid until
        // Stage32LandCopyFree.
        if (const LandTable* copy = Stage32LandCopy(land)) StageServiceRun(s.landInstall, static_cast<const void*>(copy));
        else Magic::Base::Log(Magic::Base::kLogError, "stg32", "no room to copy the stage land: none installed");
    }
    // The empty list fields must be filled before texturesLoad gets the tables below. A missing
    // symbol leaves null in its row.
    g_texTable[kMaRow].list = static_cast<qzTexList*>(Required("texlist_landtx32_ma"));
    g_texTable[kUvRow].list = static_cast<qzTexList*>(Required("texlist_landtx32_uv"));
    auto* landList = static_cast<qzTexList*>(Required("texlist_landtx32"));
    // The same land list goes into both tables, so the object and background loads each get it.
    g_texTable[kLandRow].list = landList;
    g_bgTable[kBgLandRow].list = landList;
    // The result is not kept; the call is there for the log entry when the symbol is missing.
    Required("texlist_landtx32_tani");
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    Stage32ObjectTextures = &g_objtex;
    // The placement is loaded first, because the next call joins it to the object list.
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage32ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, "stg32_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "m_herd.adx");
    StageServiceRun(s.paths, StagePaths());
    Stage32BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    // Fills the motion rows and installs them; Stage32Release later removes them through the same
    // rows.
    Stage32RegisterMotions();
    for (const int slot : kHookRows) StageServiceRun(s.hookInstall, slot);
    StageServiceRun(s.huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr), kHuntSetCount);
    // Loaded only when none is held, so a second load without a release keeps the first file
    // instead of losing its pointer.
    if (!g_huntFile) g_huntFile = StageServiceMake(s.huntFileLoad, "eh0032");
    FogOnFlag = 1;
    // The flag is raised in any case, but the fog is applied at once only when nothing suppresses
    // it.
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0032");
    StageServiceRun(s.hintBoxLoad, "bh0032");
    StageServiceRun(s.fogStart, "stg32_fog.bin", &g_fog);
    // The meteors, fire balls, shutter and decorations play stage sounds 0 to
    // 9: the bank goes in with the stage sound table, or they would play nothing.
    StageServiceRun(s.soundBank, "se_ac_meh.mlt", &StageCommonSoundTable);
    // This second land table goes straight from the data library to LandModChg, without a copy
    // like the one made for the main land.
    if (auto* ma = static_cast<const LandTable*>(Required("objLandTable0032_ma"))) LandModChg(ma);
    // The stage's debris: damped, a slow fall, 90 to 120 frames of life.
    EfCrash3DDamping = 0.99f;
    // These globals steer the breaking-model effect that the meteors use for their pieces;
    // Stage32Free leaves them as set here.
    EfCrash3DGravity = 0.03f;
    EfCrash3DFramesBase = 90;
    EfCrash3DFramesRange = 30.0f;
}

// Undoes the load once: fog, hunt, hooks, messages and textures go first, then the placed objects,
// their placement data, the land and the motions.
void Stage32Free() {
    // The module stays current after its unload until another prolog
    // replaces it: what the load made is released once.
    if (!g_loaded) return;
    // Lowered before the work begins, so a repeated call returns at the test above.
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    if (g_huntFile) StageServiceRun(s.huntFileFree, g_huntFile);
    // Forgetting the pointer lets the next load fetch the file again.
    g_huntFile = nullptr;
    StageServiceRun(s.huntTablesClear, false);
    for (const int slot : kHookRows) StageServiceRun(s.hookClear, slot);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.particlesFree);
    // The tables still hold the lists put in at load, so the release gets the same rows as the
    // load did.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    // The placed objects are deleted before the placement data they were made from is freed.
    StageServiceRun(s.setObjectDelete);
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    // Must follow the land manager's deletion: the installed land is this copy, and freeing it
    // earlier would leave the manager with entries that are gone.
    Stage32LandCopyFree();
    Stage32Release();
    Stage32ObjectTextures = nullptr;
}

// Null while no copy exists, otherwise the address of g_land, whose entries may be changed without
// touching the library's table.
LandTable* Stage32Land = nullptr;

// Makes a copy with entries of its own and returns it, or null for a null table or when memory
// runs out. A table without entries still gives a valid copy with count 0.
LandTable* Stage32LandCopy(const LandTable* table) {
    // Releases the earlier copy first, so a pointer to its entries must not be used after this
    // call, even when the new copy fails.
    Stage32LandCopyFree();
    if (!table) return nullptr;
    // The entries are reached through a 32-bit field: the copy is made by
    // the game allocator, in the low arena.
    const int count = table->entries ? std::max<int>(table->count, 0) : 0;
    LandEntry* entries = nullptr;
    if (count > 0) {
        entries = static_cast<LandEntry*>(MemAllocTagged(sizeof(LandEntry) * count, "stg32", __LINE__));
        // Nothing has been written to the header yet, so a failure leaves it cleared and
        // Stage32Land null.
        if (!entries) return nullptr;
        std::memcpy(entries, table->entries.get(), sizeof(LandEntry) * count);
    }
    // Takes over the whole header, including the library's entry pointer, which is why count and
    // entries are replaced right after. Without that, changes would land in the library's table
    // and the release would free its memory.
    g_land = *table;
    g_land.count = static_cast<std::int16_t>(count);
    g_land.entries = entries;
    Stage32Land = &g_land;
    return Stage32Land;
}

// Can be called with no copy held, as the first load does through Stage32LandCopy; it then just
// clears the header again.
void Stage32LandCopyFree() {
    // The entries' address is kept in the header, so they are freed before the header is wiped.
    if (Stage32Land && Stage32Land->entries) MemFreeTagged(Stage32Land->entries.get(), "stg32", __LINE__);
    g_land = {};
    Stage32Land = nullptr;
}

// Writes both rows afresh on each load, so nothing from an earlier stage run is left in the table.
void Stage32RegisterMotions() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("motion_stg32_086"));
    // A missing motion is not logged; the row becomes -1 and the table is installed empty.
    Stage32MotionRows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    // Closes the table after the single motion row.
    Stage32MotionRows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage32MotionRows));
}

void Stage32Release() {
    // The removal reads the same rows that were installed, so it must come before row 0 is reset.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage32MotionRows));
    Stage32MotionRows[0] = {-1, 0, nullptr};
}
