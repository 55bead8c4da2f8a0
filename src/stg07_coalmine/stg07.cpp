// Stage 07, the flooded mine: its stage-module record, its object list and
// its background "BgExec" with the under-water view.
#include "src/stg07_coalmine/stg07.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/path/e_path.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bubble.h"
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
#include "src/object/o_itembox.h"
#include "src/object/o_kd_asiba.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_kd_ring.h"
#include "src/object/o_kd_warphole.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/minimal.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stg06_mountain/wheel.h"
#include "src/stg07_coalmine/mizugomi.h"
#include "src/stg07_coalmine/o_cm_momocl.h"
#include "src/stg07_coalmine/stg07_objects.h"
#include "src/stg07_coalmine/suimen.h"
#include "src/world/land.h"
#include "src/world/set.h"

qzTexList Stage07ObjTex;

namespace {
qzTexName g_drumNames[4] = {{"miu64_loco004", 0, nullptr}, {"miu64_mo014", 0, nullptr}, {"miu64_ms003", 0, nullptr}, {"pum32_1", 0, nullptr}};
qzTexName g_flameNames[10] = {{"flame01", 0, nullptr}, {"flame02", 0, nullptr}, {"flame03", 0, nullptr}, {"flame04", 0, nullptr}, {"flame05", 0, nullptr}, {"flame06", 0, nullptr}, {"flame07", 0, nullptr}, {"flame08", 0, nullptr}, {"flame09", 0, nullptr}, {"flame10", 0, nullptr}};
qzTexName g_mimoclNames[7] = {{"miu128_loco002", 0, nullptr}, {"miu64_mo014", 0, nullptr}, {"miu64_ms003", 0, nullptr}, {"miu64_ms004", 0, nullptr}, {"miu64_ms009", 0, nullptr}, {"pum128_7", 0, nullptr}, {"pum32_1", 0, nullptr}};
} // namespace

qzTexList Stage07DrumTex = {g_drumNames, 4};
qzTexList Stage07FlameTex = {g_flameNames, 10};
qzTexList Stage07MimoclTex = {g_mimoclNames, 7};
qzTexList* Stage07LibraryTexLists[kMomoclRows + 2];

void Stage07LibraryTexListsGather() {
    const char* names[kMomoclRows + 1];
    int n = 0;
    for (const MomoclRow& row : MomoclRows)
        if (row.stage == 7) names[n++] = row.texName;
    names[n++] = kHeavyWheelTexName;
    StageObjectTexListsGather(names, n, Stage07LibraryTexLists);
}

qzTexList* const Stage07ObjectTexLists[] = {&Stage07DrumTex, &Stage07FlameTex, &Stage07MimoclTex, nullptr};

namespace {

constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}
constexpr float kEnemyRange = 62500.0f;
constexpr float kNearRange = 40000.0f;

} // namespace

const ObjectListEntry Stage07ObjectRows[kStage07ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x84),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x20),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x20),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectPulley, "UDREEL"),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectOri, "ORI"),
    Row(2, ObjectContWood, "CONTWOOD"),
    Row(2, ObjectContIron, "CONTIRON"),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSkull, "SKULL"),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, EnemyEmiExec, "E EMI", 0x5, kEnemyRange),
    Row(2, EnemyGhost, "E GHOST", 0x5, kEnemyRange),
    Row(2, EnemyKumi, "E KUMI", 0x5, kEnemyRange),
    Row(3, ObjectSkullDormant, "KSKULL"),
    Row(3, ObjectCmPic, "PIC"),
    Row(2, ObjectCmDrmcn, "DRMCN"),
    Row(2, ObjectCmFirziz, "FIRZIZ"),
    Row(2, ObjectBubble, "BUBBLE"),
    Row(2, ObjectBubbles, "BUBBLES"),
    Row(6, ObjectUkiasiba, "UKIASIBA", 0x1, 640000.0f),
    Row(6, ObjectCmMimocl, "MIMOCL", 0x1, 1000000.0f),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    // The messenger makes its own second work area: a stock one would be lost.
    Row(2, ObjectMessenger, "MSGER"),
    Row(6, ObjectMiKiln, "MIKILN", 0x1, 810000.0f),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(6, ObjectCmMitool, "MITOOL", 0x1, 1000000.0f),
    Row(6, ObjectMiBar, "MIBAR"),
    Row(6, ObjectMiLift, "MILIFT"),
    Row(2, ObjectMiRing, "MIRING", 0x1, 1000000.0f),
    Row(6, ObjectMiLump, "MILUMP", 0x1, 640000.0f),
    Row(2, ObjectMiFence, "MIFENCE", 0x1, 810000.0f),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(6, ObjectMiInfo, "MIINFO", 0x1, 1000000.0f),
    Row(6, ObjectMiFrame, "MIFRAME", 0x1, 1000000.0f),
    Row(6, ObjectMiWood, "MIWOOD", 0x1, 640000.0f),
    Row(2, ObjectMiRail, "MIRAIL"),
    Row(2, ObjectMiLatti, "MILATTI", 0x1, 810000.0f),
    Row(2, ObjectMiZukusa, "MIZUKUSA"),
    Row(6, ObjectMiTruck, "MITRUCK", 0x1, 810000.0f),
    Row(2, ObjectMiTruckP, "MITRUCKP", 0x1, 810000.0f),
    Row(2, ObjectMiKusa, "MIKUSA"),
    Row(6, ObjectMiWoodY, "MIWOODY", 0x1, 640000.0f),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectSgSpringA, "SGSPRING"),
    Row(2, ObjectSgSpringB, "SGSPRINGB"),
    Row(2, ObjectSgSpringA, "SGSPRING"),
    Row(2, ObjectSgSpringB, "SGSPRINGB"),
    Row(2, ObjectSgRing, "SGRING"),
    Row(2, ObjectSgItemBox, "SGITEMBOX"),
    Row(2, ObjectSearchBoxSG, "SGSCHBOX"),
    Row(2, ObjectEmerald, "EMERALD_F", 0x85, 1000000.0f),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 1000000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, EnemyGold, "E GOLD", 0x5, kEnemyRange),
    Row(2, ObjectCmDoor, "CMDOOR", 0x1, 640000.0f),
    Row(2, ObjectCmSign, "SIGN", 0x1, 640000.0f),
    Row(2, ObjectNoColSkull, "NOCOLSKULL"),
    Row(2, ObjectSearchBox, "searchbox", 0x1, kNearRange),
    Row(2, ObjectMinimal, "minimal", 0x1, kNearRange),
    Row(2, ObjectVobiPipe, "vobipipe", 0x1, kNearRange),
    Row(2, ObjectContWood, "contwood", 0x1, kEnemyRange),
    Row(2, ObjectContIron, "contiron", 0x1, kEnemyRange),
    Row(2, ObjectContVobi, "contvobi", 0x1, kEnemyRange),
    Row(2, ObjectItemBoxAir, "itemboxair", 0x31, kNearRange),
    Row(2, ObjectCmDrmcn, "drmcun", 0x1, kNearRange),
    Row(2, ObjectCmFirziz, "firziz", 0x1, kNearRange),
    Row(6, ObjectMiLump, "milump", 0x1, kNearRange),
    Row(2, ObjectMiFence, "mifence", 0x1, kNearRange),
    Row(6, ObjectMiWood, "miwood", 0x1, kNearRange),
    Row(2, ObjectMiRail, "mirail", 0x1, kNearRange),
    Row(2, ObjectMiZukusa, "mizukusa", 0x1, kNearRange),
    Row(6, ObjectMiTruck, "mitruck", 0x1, kNearRange),
    Row(2, ObjectMiTruckP, "mitruckp", 0x1, kNearRange),
    Row(2, ObjectMiKusa, "mikusa", 0x1, kNearRange),
    Row(6, ObjectMiWoodY, "miwoody", 0x1, kNearRange),
};

const ObjectList Stage07ObjectList = {kStage07ObjectRows, Stage07ObjectRows};

ModuleDescriptor Stage07Descriptor = {{'S', 'T', 'G', '0', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage07Load,
                                     Stage07Free, {.exec = StageFogStarterExec}};

namespace {

qzTexList g_objtexCommon, g_suimenTex;
TexlistPair g_texTable[] = {
    {"objtex_stg07", &Stage07ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg07_suimenanim", &g_suimenTex}, {"landtx07", nullptr},               {nullptr, nullptr},
};
const int kLandRows[] = {4};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, Stage07ObjectTexLists, Stage07LibraryTexLists,
                                                 nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fogUnder, g_fogAbove;
StageModuleSlots g_slots;

Task* DebrisStart() { return MizugomiStart(&g_slots.debris); }
void WaterStart() {
    SuimenModels.texList = &g_suimenTex;
    SuimenManagerStart();
}

const StageModule kStage07 = {
    .stage = 7,
    .module = &Stage07Descriptor,
    .objects = &Stage07ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .landMap = &kLandMap,
    .killZones = kKillZones,
    .fog = &g_fogUnder,
    .fogB = &g_fogAbove,
    .background = Stage07BgStart,
    .waterStart = WaterStart,
    .waterFree = SuimenManagerFree,
    .debrisStart = DebrisStart,
    .slots = &g_slots,
};

constexpr int kAmbientSound = 6;

using platform::crt::Rand01;

} // namespace

void Stage07Prolog() { ModuleDescriptorSet(&Stage07Descriptor); }
void Stage07Load() {
    Stage07LibraryTexListsGather();
    StageModuleLoad(kStage07);
}
void Stage07Free() { StageModuleRelease(kStage07); }

Task* Stage07BgStart() {
    Task* task = TaskCreate(1, Stage07BgExec, "BgExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->display = Stage07BgDisplay;
    return task;
}

void Stage07BgExec(Task* task) {
    const EntityData* p = PlayerEntities[0];
    if (!p || StageFrameCounter % 3 != 0) return;
    if (!(Rand01() < 0.3f) || task->entity->command != 0) return;
    const float x = p->pos.x + (Rand01() - 0.5f) * 300.0f;
    const float y = p->pos.y + (Rand01() - 0.5f) * 200.0f;
    const float z = p->pos.z + (Rand01() - 0.5f) * 300.0f;
    const float at[3] = {x, y, z};
    SePlayAt(kAmbientSound, at, nullptr, 0, 0);
}

bool Stage07ViewUnderWater() {
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    const qzVector camera = view ? view->position : qzVector{0.0f, 0.0f, 0.0f};
    const float h = WaterHeightAt(&camera);
    if (h != kNoWater) return camera.y < h;
    const PlayerWork* pw = PlayerWorks[0];
    return PlayerEntities[0] && pw && (pw->surfaceFlags & 0x2) != 0;
}

void Stage07DebrisHide(Task* debris, bool hidden) {
    if (debris && debris->entity) debris->entity->action = hidden ? 1 : 0;
}

void Stage07BgDisplay(Task* task) {
    const bool under = Stage07ViewUnderWater();
    FogControl.current = under ? &g_fogUnder : &g_fogAbove;
    FogControl.target = nullptr;
    FogControl.busy = 0;
    Stage07DebrisHide(g_slots.debris, !under);
    task->entity->command = under ? 1 : 0;
}
