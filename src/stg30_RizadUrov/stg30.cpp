// Stage 30, the space run: its module record, object list and its data
// for the space races' frame (its two fog records and the live bursts).
#include "src/stg30_RizadUrov/stg30.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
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
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/murak/e_murak.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/kyoko/e_kyoko.h"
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
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/space/fr_module.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "src/stg30_RizadUrov/stg30_objects.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    // The range is given squared, and a row that leaves out flags and range gets zero for both.
    return {work, 2, flags, rangeSq, exec, name};
}

// Squared distances: 1000000 is 1000 units and 640000 is 800 units.
constexpr float kWide = 1000000.0f;
constexpr float kMiddle = 640000.0f;
constexpr float kRail = kWide;

// 2500 units squared, for the _FAR rows. They run the same functions as their plain namesakes and
// differ in name, flags and range, so a change to ObjectFrStage, ObjectMeteoMove or ObjectMeteoSet
// affects both rows.
constexpr float kFar = 6250000.0f;
constexpr float kSign = 640000.0f;

// The array size is fixed by kStage30ObjectRows in the header. One row too many does not compile,
// but a missing row would leave a zeroed entry with a null function at the end, so change the
// constant together with the rows.
const ObjectListEntry kRows[kStage30ObjectRows] = {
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
    // The stage's own rows.
    Row(6, ObjectFrGlind, "GLIND", 0x1, kRail),
    Row(2, ObjectGlindRb, "GLINDRB", 0x1, kRail),
    Row(2, ObjectMeteoMove, "METEO_MOVE"),
    Row(2, ObjectMeteoSet, "METEO_SET"),
    Row(6, ObjectFrStage, "FRSTAGE", 0x1, kRail),
    Row(6, ObjectFrGlindB, "GLIND_B", 0x1, kRail),
    Row(6, ObjectStRocket, "STROCKET"),
    Row(2, ObjectSignEnd, "SIGNEND", 0x1, kRail),
    Row(6, ObjectFrStage, "FRSTAGE_FAR", 0x1, kFar),
    Row(2, ObjectRingKaz, "RINGKAZ", 0x1, 2250000.0f),
    Row(2, ObjectFrArrow, "ARROW", 0x1, 360000.0f),
    Row(2, ObjectBurst, "BURST", 0x1, 9000000.0f),
    Row(2, ObjectSignEndE, "SIGNENDE", 0x1, kSign),
    Row(2, ObjectLightBar, "LIGHTBAR", 0x1, kSign),
    Row(2, ObjectMeteoMove, "METEO_MOVE_FAR", 0x1, kFar),
    Row(2, ObjectMeteoSet, "METEO_SET_FAR", 0x1, kFar),
    Row(2, ObjectSignShip, "SIGNSHIP", 0x1, kRail),
    Row(2, ObjectSignTrick, "SIGNTRICK", 0x1, kRail),
    Row(3, ObjectFrPic, "PIC"),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, ObjectSeTunnel, "SE_TUNNEL"),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
};

// --- Textures, land map and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_levupdai, g_bgtex, g_bgList1, g_bgList2, g_bgList3;
// A null pointer ends this list, and another ends the list of lists below.
qzTexList* const g_bgLists[] = {&g_bgList1, &g_bgList2, &g_bgList3, nullptr};
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};
// A pair of nulls closes the table.
TexlistPair g_bgTable[] = {{"bgtex30", &g_bgtex}, {nullptr, nullptr}};
// Rows 3 and 5 take the land lists from the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_stg30", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx30_uv", nullptr},    {"levupdai_tmtex", &g_levupdai},      {nullptr, nullptr},
    {nullptr, nullptr},
};
// Indices into g_texTable counted from 0: row 3 is landtx30_uv, and row 5 is the first of the two
// null rows. A row inserted above them shifts both, so these constants must move with it. Row 6
// has to stay null, as it still ends the table once row 5 is filled.
constexpr int kUvRow = 3;
constexpr int kLandRow = 5;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// Each entry pairs an opaque colour with a word of land attribute bits. The first and the last
// colour share the word with all bits set.
const LandMapColour kLandMapColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFFFF00u, 0x000000C2u}, {0xFFFF0000u, 0x0000C180u},
    {0xFFFF00FFu, 0x00002104u}, {0xFF00FFFFu, 0x0000030Cu}, {0xFFFF7D00u, 0x00000208u},
    {0xFF0000FFu, 0x00000618u}, {0xFF007D00u, 0x00000C10u}, {0xFF7D007Du, 0x00000860u},
    {0xFF7D0000u, 0x00009840u}, {0xFF007D7Du, 0x00000080u}, {0xFF00FF00u, 0x00000026u},
    {0xFF00007Du, 0x00000430u}, {0xFF7D7D00u, 0x00001000u}, {0xFF7D7D7Du, 0x00003000u},
    {0xFFFFFFFFu, 0x00006000u}, {0xFFFF7DFCu, 0x00004000u}, {0xFF101010u, 0xFFFFFFFFu},
};
// The 18 is written by hand and must equal the number of entries in kLandMapColours.
const StageLandMap kLandMap = {kLandMapColours, 18, {-640.0f, 0.0f, 24837.888f}, {52.63158f, 0.0f, 52.788845f}};

// These records live as long as the program, so the pointers handed out by Stage30FogRecord stay
// valid; LoadFog refills their contents.
FogRecord g_fogA, g_fogB, g_fogEmpty;
SpaceRaceSlots g_slots;

// Starts the count afresh, so that bursts left over from an earlier run do not use up the limit of
// 15 that the burst zone checks.
void LoadFirst() { Stage30LiveBursts = 0; }

// The two fog records the stage blends between, and the empty one.
void LoadFog() {
    // StageServicesCurrent must be set before the load, as it is used without a test. Each service
    // in it may be null and is then left out; without fogLoad the two records keep what they held.
    const StageServices& s = *StageServicesCurrent;
    if (s.fogStartDefault) s.fogStartDefault();
    if (s.fogLoad) s.fogLoad("stg30_fogA.bin", &g_fogA);
    if (s.fogLoad) s.fogLoad("stg30_fogB.bin", &g_fogB);
    // Cleared first and given its far distance afterwards; the other order would wipe the distance
    // again.
    g_fogEmpty = {};
    g_fogEmpty.far = kFogOffFar;
}

void LoadLast() {
    // The same state that the background task's FogBlend produces for intensity 0, so the first
    // frame of the task brings no jump in the fog.
    FogControl.blend = 0.0f;
    FogControl.current = &g_fogA;
    FogControl.target = &g_fogB;
    FogControl.busy = 0;
}

// Compares addresses, not contents: a record with equal values that belongs to someone else does
// not count.
bool OwnFog(const FogRecord* fog) { return fog == &g_fogA || fog == &g_fogB || fog == &g_fogEmpty; }

// FogControl is shared, so only pointers to this stage's own records are cleared; a record that
// something else has installed meanwhile stays in use.
void FreeLast() {
    if (OwnFog(FogControl.current)) FogControl.current = nullptr;
    if (OwnFog(FogControl.target)) FogControl.target = nullptr;
}

// The stage sound table: stage sounds 0 to 10 (the signs, the tunnel hum, the bursts) are cues 0 to 10 of
// the stage's bank.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
// Sizes the array and is also stored in the table as its row count. The background task plays
// sounds 4 to 6 and 9 by number, so the order of the entries matters.
constexpr int kSoundRows = 11;
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9), E(10)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// The fields are filled by position, so the order must follow SpaceRaceStage exactly; two entries
// of the same type that change places would still compile. Load and free get this one record,
// which keeps the two working on the same tables and slots.
const SpaceRaceStage kStage = {
    "stg30",
    "objLandTable0030_uv",
    "objLandTable0030",
    true,
    4000.0f,
    "RIZADUROV.BMP",
    &kLandMap,
    "texlist_landtx30_uv",
    "texlist_landtx30",
    g_texTable,
    kUvRow,
    kLandRow,
    g_texModels,
    g_bgTable,
    -1,
    g_bgModels,
    &Stage30ObjectTextures,
    &g_objtex,
    &Stage30ObjectList,
    "stg30_light.bin",
    "f_rush.adx",
    "stg30_paths",
    "stg30_killzones",
    Stage30BgStart,
    Stage30RegisterMotions,
    Stage30Release,
    "mh0030",
    "bh0030",
    LoadFog,
    "se_ac_fr.mlt",
    &kSoundTable,
    0.038f,
    LoadFirst,
    LoadLast,
    FreeLast,
    &g_slots,
};

} // namespace

// The header declares this extern, which gives the constant external linkage; a const at namespace
// scope would otherwise be private to its source file.
const ObjectList Stage30ObjectList = {kStage30ObjectRows, kRows};

// The name is padded with blanks to eight characters and has no terminating zero. The descriptor's
// own exec does nothing; the stage's work per frame is in the background task.
ModuleDescriptor Stage30Descriptor = {{'S', 'T', 'G', '3', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage30Load,
                                     Stage30Free, {.exec = NullTaskFunc}};

// The first row starts with id -1, the end mark, so the list reads as empty until motions are
// registered. The second row is not written here and is zeroed by the language.
StageMotionRow Stage30MotionRows[2] = {{-1, 0, nullptr}};

// Only installs the descriptor; loading is done by Stage30Load, which the descriptor points to.
void Stage30Prolog() { ModuleDescriptorSet(&Stage30Descriptor); }

void Stage30Load() { SpaceRaceLoad(kStage); }

// Any number other than 0 and 1, negative ones included, yields the empty record. FogBlend uses 2
// for it.
FogRecord* Stage30FogRecord(int which) { return which == 0 ? &g_fogA : which == 1 ? &g_fogB : &g_fogEmpty; }

void Stage30Free() { SpaceRaceFree(kStage); }

// Registration and release must be given the same array, since the release finds the motions
// through its rows.
void Stage30RegisterMotions() { SpaceRaceMotionsRegister(Stage30MotionRows, "motion_stg30_086"); }

void Stage30Release() { SpaceRaceMotionsRelease(Stage30MotionRows); }
