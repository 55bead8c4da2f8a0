// Stage 10, the harbour: its stage-module record (the shared frame loads and
// releases it from the stage's rows of the frame's tables), its object list
// and the reading of its stage motion rows from the data library.
#include "src/stg10_steelharbor/stg10.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/ptr32.h"
#include "src/core/data_library.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/path/e_path.h"
#include "src/enemy/shouko/e_shouko.h"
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
#include "src/player/pl_miss.h"
#include "src/player/pl_motion.h"
#include "src/effect/ef_effobj.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg10_steelharbor/stg10_cloud.h"
#include "src/stg10_steelharbor/stg10_land.h"
#include "src/stg10_steelharbor/stg10_objects.h"
#include "src/stg10_steelharbor/stg10_sea.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// --- Object list ---

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

const ObjectListEntry kRows[kStage10ObjectRows] = {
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
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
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
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, EnemyShouko, "E SHOUKO", 0x5, 4000000.0f),
    Row(2, EnemySwShouko, "E SW SHOUKO", 0x0),
    Row(2, ObjectMhMissile, "MHMISSILE", 0x1, 2250000.0f),
    Row(6, ObjectMhCont, "MHCONT"),
    Row(6, ObjectMhContB, "MHCONTB"),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(6, ObjectMsBriLong, "MSBRILONG", 0x1, 4000000.0f),
    Row(6, ObjectMsBriShort, "MSBRISHORT", 0x1, 4000000.0f),
    Row(6, ObjectMsBriMini, "MSBRIMINI", 0x1, 3240000.0f),
    Row(6, ObjectMsBriSlope, "MSBRISLOPE", 0x1, 3240000.0f),
    Row(6, ObjectMhSlider, "MHSLIDER"),
    Row(6, ObjectMhCover, "COVER", 0x1, 2250000.0f),
    Row(2, ObjectMhRader, "RADER", 0x1, 4000000.0f),
    Row(2, ObjectMhSignal, "SIGNAL"),
    Row(2, ObjectMhCbri, "CBRI", 0x1, 2250000.0f),
    Row(2, ObjectMhDammy, "DAMMY", 0x1, 6250000.0f),
    Row(2, ObjectMhBcol, "BCOL"),
    Row(6, ObjectMhCont0, "MHCONT0"),
    Row(2, ObjectMhBoab, "BOAB", 0x1, 2250000.0f),
    Row(2, ObjectMhStopper, "STOPPER", 0x1, 1000000.0f),
    Row(3, ObjectMhPic, "PIC"),
    Row(6, ObjectMhTruck, "TRUCK"),
    Row(2, ObjectMhNet, "NET"),
    Row(2, ObjectMhKamome, "KAMOME", 0x1, 2250000.0f),
    Row(6, ObjectMhCont, "MHCONT_F", 0x1, 1000000.0f),
    Row(2, ObjectMhSignal, "SIGNAL_F", 0x1, 1000000.0f),
    Row(6, ObjectMhCont0, "MHCONT0_F", 0x1, 1000000.0f),
    Row(2, ObjectMhIsland, "ISLAND", 0x1, 9000000.0f),
    Row(6, ObjectMhTank, "TANK", 0x1, 4000000.0f),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 4000000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(3, ObjectMhBoard, "BOARD", 0x1, 640000.0f),
    Row(2, ObjectGLightSw, "G LIGHT SW", 0x1, 1000000.0f),
};

// --- Textures and the stage's data ---

// "landtx10" takes the stage's land list from the data library.
qzTexList g_objtex, g_objtexCommon, g_bgtex;
TexlistPair g_texTable[] = {
    {"objtex_stg10", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx10", nullptr},       {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex10", &g_bgtex}, {nullptr, nullptr}};
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const KillZoneEntry kKillZones[] = {{0, nullptr}};
const PathRecord* const kPaths[] = {nullptr};

FogRecord g_fog, g_fogB;
// The 20 sea textures follow the sky's two in the background list.
constexpr std::uint32_t kSkyTextures = 2;
qzTexList g_seaTextures;

Task* Background() {
    Stage10Sea.sea = static_cast<qzChunkModel*>(DataLibGetSymbol("mh_sea_model"));
    Stage10Sea.sky = static_cast<qzObject*>(DataLibGetSymbol("mh_sky_object"));
    Stage10Sea.skyTextures = &g_bgtex;
    g_seaTextures = {};
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures) {
        g_seaTextures.textures = g_bgtex.textures.get() + kSkyTextures;
        g_seaTextures.count = g_bgtex.count - kSkyTextures;
    }
    Stage10Sea.seaTextures = &g_seaTextures;
    Stage10Sea.fogA = &g_fog;
    Stage10Sea.fogB = &g_fogB;
    Stage10ObjectTextures = &g_objtex;
    Stage10Clouds.sheet = static_cast<qzChunkModel*>(DataLibGetSymbol("mh_cloud_sheet"));
    Stage10Clouds.sheetOffsets = static_cast<const MeshFrameAnim*>(DataLibGetSymbol("mh_cloud_sheet_uv"));
    Stage10Clouds.sheetTextures = &g_objtex;
    Stage10Clouds.puffTextures = &g_objtex;
    SeaRippleCount = 0;
    SeaWaveCap = 0.0f;
    return Stage10BgStart();
}

void AfterReleaseStep(int step) {
    if (step != kFreeMotions) return;
    // The stage's own copies and slots go with the stage.
    SeaSurfaceFree();
    Stage10Sea = {};
    Stage10Clouds = {};
    Stage10ObjectTextures = nullptr;
    SeaRippleCount = 0;
    Stage10MissileSlot = nullptr;
}

StageMotionRow g_motionRows[kStage10MotionRowsMax + 1];
StageModuleSlots g_slots;

} // namespace

const ObjectList Stage10ObjectList = {kStage10ObjectRows, kRows};

ModuleDescriptor Stage10Descriptor = {{'S', 'T', 'G', '1', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage10Load,
                                     Stage10Free, {.exec = StageFogStarterExec}};

namespace {

const StageModule kStage10 = {
    .stage = 10,
    .module = &Stage10Descriptor,
    .objects = &Stage10ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .bgTextures = g_bgTable,
    .paths = kPaths,
    .killZones = kKillZones,
    .fog = &g_fog,
    .fogB = &g_fogB,
    .background = Background,
    .motionRows = Stage10MotionRows,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

} // namespace

void Stage10Prolog() { ModuleDescriptorSet(&Stage10Descriptor); }

void Stage10Load() { StageModuleLoad(kStage10); }

void Stage10Free() { StageModuleRelease(kStage10); }

// --- Stage motion rows ---

int Stage10MotionRowsRead(const void* data, StageMotionRow* out, int capacity) {
    int n = 0;
    if (data) {
        const auto* in = static_cast<const StageMotionRow32*>(data);
        for (; in->id != -1 && n < capacity; ++in, ++n) {
            Ptr32<qzMotion> motion;
            motion.raw = in->motion;
            out[n] = {in->id, in->nodes, motion.get()};
        }
    }
    out[n] = {-1, 0, nullptr};
    return n;
}

const StageMotionRow* Stage10MotionRows(const void* data) {
    if (!data) return nullptr;
    Stage10MotionRowsRead(data, g_motionRows, kStage10MotionRowsMax);
    return g_motionRows;
}
