// Stage 06, the mountain: its stage-module record, its object list and its
// background "BgExec" (the sky and three cloud layers above the player).
#include "src/stg06_mountain/stg06.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/player/kill_zone_table.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/path/e_path.h"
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
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/flock.h"
#include "src/stage_kit/mine/breakable.h"
#include "src/stage_kit/mine/deco.h"
#include "src/stage_kit/mine/fire_statue.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/rotor.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_kit/mine/wheel.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stg06_mountain/o_pm_propeller.h"
#include "src/world/set.h"

// Supplies the stage's data to the shared stage loader and draws its background. Stage06Prolog
// registers the descriptor, whose load and free entries pass the one record kStage06 to
// StageModuleLoad and StageModuleRelease; that record gathers the tables, storage and hooks
// defined here. The library texture lists have to be gathered before the load, which reaches them
// through g_texModels. The background task keeps no state of its own: both display passes work out
// their place from the current camera and player, and the cloud scroll from the frame counter.
qzTexList* Stage06LibraryTexLists[kDecoRows + kMomoclRows + 1];

// Collects the texture names of the decoration rows and MomoclRows that belong to stage 6, then
// has them turned into the list array. The name buffer has room for every row of both tables, so
// the loop needs no bounds check.
void Stage06LibraryTexListsGather() {
    const char* names[kDecoRows + kMomoclRows];
    // DecoTexNames returns how many names it wrote, which is where the next loop goes on
    // appending.
    int n = DecoTexNames(6, names);
    for (const MomoclRow& row : MomoclRows)
        if (row.stage == 6) names[n++] = row.texName;
    StageObjectTexListsGather(names, n, Stage06LibraryTexLists);
}

// The trailing null ends the list, so a new entry goes before it.
qzTexList* const Stage06ObjectTexLists[] = {&Stage06DrumTex, &Stage06FlameTex, &Stage06MotoolTex, &Stage06RailWheelTex,
                                            &Stage06MoventTex, nullptr};

namespace {

// Builds one entry with its second field fixed at 2. The arguments are not in the entry's own
// field order: flags and range come last here so that plain rows can leave them out.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0x0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}
// Ranges are given squared: 810000 is 900 units. The table's 1000000 and 1690000 are 1000 and 1300
// units in the same way.
constexpr float kFarRange = 810000.0f;

} // namespace

// The size comes from kStage06ObjectRows: an extra row will not compile until that is raised,
// while a missing one leaves a zeroed entry at the end. MOVENTF, MOTOOLF, MOASIBAF and TIMF run
// the same functions as the names without the F, and differ in flag 0x1 and the 900 unit range.
const ObjectListEntry Stage06ObjectRows[kStage06ObjectRows] = {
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
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x30),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x4),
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
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectPmPropeller, "PNP"),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(2, ObjectPmTim, "TIM"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(2, ObjectPmDrmcn, "DRMCN"),
    Row(2, ObjectPmFirziz, "FIRZIZ"),
    Row(2, ObjectPmMotool, "MOTOOL"),
    Row(6, ObjectPmMoasiba, "MOASIBA"),
    Row(2, ObjectPmWoodead, "WOODEAD"),
    Row(2, ObjectPmKakasi, "KAKASI"),
    Row(2, ObjectPmKusa, "KUSA"),
    Row(2, ObjectPmFence, "FENCE"),
    Row(2, ObjectPmRcross, "RCROSS"),
    Row(6, ObjectPmRailObjA, "RAILOBJA", 0x1, kFarRange),
    Row(2, ObjectPmRailObjBL, "RAILOBJBL", 0x1, kFarRange),
    Row(2, ObjectPmRailObjBR, "RAILOBJBR", 0x1, kFarRange),
    Row(6, ObjectPmMovent, "MOVENT"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectPmRailObjCL, "RAILOBJCL", 0x1, kFarRange),
    Row(2, ObjectPmRailObjCR, "RAILOBJCR", 0x1, kFarRange),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(6, ObjectPmMovent, "MOVENTF", 0x1, kFarRange),
    Row(2, ObjectPmMotool, "MOTOOLF", 0x1, kFarRange),
    Row(6, ObjectPmMoasiba, "MOASIBAF", 0x1, kFarRange),
    Row(2, ObjectPmTim, "TIMF", 0x1, kFarRange),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x20),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x20),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    // The messenger makes its own second work area: a stock one would be lost.
    Row(2, ObjectMessenger, "MSGER"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 1000000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, ObjectPmKazani, "KAZANI", 0x5, 1690000.0f),
};

const ObjectList Stage06ObjectList = {kStage06ObjectRows, Stage06ObjectRows};

// The name is padded with spaces to eight characters. The task exec given here does nothing; the
// background is drawn by a task of its own, made in Stage06BgStart.
ModuleDescriptor Stage06Descriptor = {{'S', 'T', 'G', '0', '6', ' ', ' ', ' '}, kModuleKindPlay, Stage06Load,
                                     Stage06Free, {.exec = NullTaskFunc}};

namespace {

qzTexList g_objtexCommon, g_skyTex;
// Each pair names a texture archive and the list that receives it; a null name closes the table.
// Stage06ObjTex is also what the propeller and the flock birds draw with.
TexlistPair g_texTable[] = {
    {"objtex_stg06", &Stage06ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},            {nullptr, nullptr},
};
const int kLandRows[] = {3};
// A list of lists, null-terminated at both levels. Stage06LibraryTexLists is filled at run time,
// so its contents depend on the gather having run first.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, Stage06ObjectTexLists, Stage06LibraryTexLists,
                                                 nullptr};
TexlistPair g_bgTable[] = {{"bgtex06", &g_skyTex}, {nullptr, nullptr}};
// The sky's three pictures, the two scrolling cloud layers' one and the third
// layer's one, bound by name from the background archive.
qzTexName g_skyNames[3] = {{"pum128_15", 0, nullptr}, {"pum2_nbg1", 0, nullptr}, {"pum8_3", 0, nullptr}};
qzTexName g_cloudNames[1] = {{"pum128_15", 0, nullptr}};
qzTexName g_highCloudNames[1] = {{"pum64_7", 0, nullptr}};
qzTexList g_skyPictures = {g_skyNames, 3};
qzTexList g_cloudPictures = {g_cloudNames, 1};
qzTexList g_highCloudPictures = {g_highCloudNames, 1};
// The same three lists are made current by the two display passes, so a picture missing from them
// would not be there for the sky or the clouds.
qzTexList* const g_bgLists[] = {&g_skyPictures, &g_cloudPictures, &g_highCloudPictures, nullptr};
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
// The 2 is the number of rows in kMapColours and has to follow any change to that table.
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};
// Holds only its closing null: the stage hands no path records to the loader.
const PathRecord* const kPaths[] = {nullptr};
FogRecord g_fog;
StageModuleSlots g_slots;

// The kill zones of the stage's data, read before the kill-zone step.
constexpr int kKillZoneRoom = 16;
// Handed to the loader through kStage06 and zeroed until AfterLoadStep fills it. The room of 16 is
// passed along with the array, so both follow kKillZoneRoom.
KillZoneEntry g_killZones[kKillZoneRoom];

// Adds this stage's own work after single load steps; other steps pass through untouched. The kill
// zones are read after the paths step, and the flock gets its bird model and textures after the
// textures step, when the symbol can be looked up.
void AfterLoadStep(int step) {
    if (step == kLoadPaths) KillZoneTableLoad("killzone_stg06", g_killZones, kKillZoneRoom);
    if (step == kLoadTextures) {
        FlockBirdModel = static_cast<const qzObject*>(DataLibGetSymbol("o_pm_kazani"));
        FlockBirdTextures = &Stage06ObjTex;
    }
}
// Undoes the flock part of AfterLoadStep. The two pointers are globals shared with the flock code,
// and would otherwise still refer to this stage's data after its textures are released.
void AfterReleaseStep(int step) {
    if (step == kFreeTextures) {
        FlockBirdModel = nullptr;
        FlockBirdTextures = nullptr;
    }
}

// Load and release both take this record, so the storage it points to, such as the fog record and
// the slots, is the same at both ends.
const StageModule kStage06 = {
    .stage = 6,
    .module = &Stage06Descriptor,
    .objects = &Stage06ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .bgTextures = g_bgTable,
    .bgTextureModels = g_bgModels,
    .landMap = &kLandMap,
    .paths = kPaths,
    .killZones = g_killZones,
    .fog = &g_fog,
    .background = Stage06BgStart,
    .afterLoadStep = AfterLoadStep,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

// Changes only the fog mode and passes the other settings on as they stand in qzFog. Mode 0 is
// used before the background is drawn and qzFog.mode afterwards; while fog is suppressed nothing
// is set.
void FogBack(int mode) {
    if (!FogSuppressed) QXVFogSet(mode, qzFog.near, qzFog.far, qzFog.colour);
}

// The sky's place: the camera's x and z at the screen's player's height + 400.
bool SkyPlace(qzVector* at) {
    // The index is checked against two limits, because there may be more cameras than the two
    // players. Without a camera the result is false and the place is left unset, so callers must
    // not use it.
    const int view = CameraViewIndex;
    const CameraView* camera = view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
    if (!camera) return false;
    // A view without a player counts as height 0: the sky then sits at 400, while a player at 120
    // puts it at 520.
    const EntityData* player = view >= 0 && view < 2 ? PlayerEntities[view] : nullptr;
    *at = {camera->position.x, (player ? player->pos.y : 0.0f) + 400.0f, camera->position.z};
    return true;
}

// A name the data library does not hold draws nothing.
void DrawTree(const char* name) {
    if (const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name)))
        qzObjectTraverse(tree, qzChunkModelCallback);
}

// A scrolling cloud layer: its texture coordinates moved along v by the
// layer's offset through its offset list, then the layer drawn.
void DrawScrolledLayer(const char* name, const char* offsets, int layer) {
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
    const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(offsets));
    auto* mesh = tree ? static_cast<qzChunkModel*>(tree->model.get()) : nullptr;
    // Scrolling needs both the offset list and the root's mesh. If either is missing, the layer is
    // still drawn below, just without this frame's movement.
    if (anim && mesh) MeshFrameOffsetsApply(anim, mesh, 0, Stage06CloudOffset(layer, FrameCounter));
    if (tree) qzObjectTraverse(tree, qzChunkModelCallback);
}

} // namespace

void Stage06Prolog() { ModuleDescriptorSet(&Stage06Descriptor); }
// Until the gather has run, Stage06LibraryTexLists starts with a null and reads as an empty list,
// so the loader would find no library textures to bind.
void Stage06Load() {
    Stage06LibraryTexListsGather();
    StageModuleLoad(kStage06);
}
void Stage06Free() { StageModuleRelease(kStage06); }

// Layer 0 moves one step a frame and the other layer two, both wrapping at 512: frame 600 gives 88
// and 176. Since 512 divides the 32-bit range evenly, the doubled counter can overflow without a
// jump in the scroll.
std::int32_t Stage06CloudOffset(int layer, std::uint32_t frame) {
    return static_cast<std::int32_t>((layer == 0 ? frame : 2u * frame) % 512u);
}

// Returns null when no task can be made. The exec is empty because the two display functions
// compute all they need each frame.
Task* Stage06BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    if (!task) return nullptr;
    task->display = Stage06BgDisplay;
    task->displaySorted = Stage06BgDisplaySorted;
    return task;
}

// Draws the sky in the plain display pass, leaving the clouds to the sorted one. Both early
// returns come before the fog is touched, so nothing needs putting back there.
void Stage06BgDisplay(Task*) {
    if (StageBackgroundHidden()) return;
    qzVector at;
    if (!SkyPlace(&at)) return;
    FogOnFlag = 0;
    FogBack(0);
    // A failed push skips the drawing only; the fog is still restored below.
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        qzTexListSetCurrent(&g_skyPictures);
        DrawTree("o_pm_sky");
        qzMtxPop();
    }
    FogOnFlag = 1;
    FogBack(qzFog.mode);
}

// Draws the cloud layers around the same place as the sky, again with fog off for their duration.
void Stage06BgDisplaySorted(Task*) {
    if (StageBackgroundHidden()) return;
    qzVector at;
    if (!SkyPlace(&at)) return;
    FogOnFlag = 0;
    FogBack(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        qzTexListSetCurrent(&g_cloudPictures);
        // The two scrolling layers share one picture list and differ in speed, the second running
        // twice as fast.
        DrawScrolledLayer("o_pm_cloud1", "o_pm_cloud1_uv", 0);
        DrawScrolledLayer("o_pm_cloud2", "o_pm_cloud2_uv", 1);
        // The third layer has its own picture, so the current list must be switched before it is
        // drawn. It goes through DrawTree and does not scroll.
        qzTexListSetCurrent(&g_highCloudPictures);
        DrawTree("o_pm_cloud3");
        qzMtxPop();
    }
    // Fog is turned on again for whatever is drawn next: the flag goes back to 1 and the mode to
    // the one held in qzFog.
    FogOnFlag = 1;
    FogBack(qzFog.mode);
}
