// Stage 08, the vault hall: its stage-module record, its object list and its
// background "BgExec" (clear colour, fog choice, the cash-box faces).
#include "src/stg08_vaulthall/stg08.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/ai/e_ai.h"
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
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Builds the stage's constant tables and ties them into kStage08, the one record that Stage08Load
// and Stage08Free hand to the shared stage module code. That record names Stage08BgStart as the
// background starter, which creates a task and attaches Stage08BgExec, Stage08BgDisplay and
// Stage08BgDestructor to it. Stage08BgExec turns bit 0 of the entity's command byte into a choice
// of fog record, and Stage08BgDisplay draws the registered cash-box faces when camera 0 is low
// enough. The background task pointer sits in g_slots, which the accessors and the destructor
// share.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0x1,
                              float rangeSq = 90000.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}
// Ranges are held squared: 360000 stands for 600 units, kMid for 500 and kOwn for 1000, against
// 300 for Row's default of 90000. Square a new range before putting it in a row.
constexpr float kWide = 360000.0f;
constexpr float kMid = 250000.0f;
constexpr float kOwn = 1000000.0f;

} // namespace

// The array size comes from kStage08ObjectRows in the header, so adding or removing a row means
// changing that constant too. One row too many fails to compile, but one too few compiles and
// leaves a zeroed last row with a null exec and name.
const ObjectListEntry Stage08ObjectRows[kStage08ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x11),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x21),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x21),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectWideSpring, "3SPRING"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x31),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x31),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x31),
    Row(2, ObjectLevUpDai, "LEVUPDAI"),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x85),
    Row(2, ObjectPulley, "UDREEL", 0x1, kWide),
    Row(2, ObjectOri, "ORI", 0x1, kMid),
    Row(2, ObjectDynamite, "DYNAMITE"),
    Row(2, ObjectContWood, "CONTWOOD", 0x1, kWide),
    Row(2, ObjectContIron, "CONTIRON", 0x1, kWide),
    Row(6, ObjectRocket, "ROCKET"),
    Row(6, ObjectRocketMissile, "ROCKETMISSSILE"),
    Row(2, ObjectSearchBox, "SCHBOX", 0x1, kMid),
    Row(2, ObjectHintBox, "HINTBOX"),
    // The messenger makes its own second work area: a stock one would be lost.
    Row(2, ObjectMessenger, "MSGER", 0x1, 62500.0f),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectSolidBox, "SOLIDBOX", 0x1, kWide),
    Row(2, ObjectDummy, "DMYOBJ"),
    Row(2, ObjectPassSwitch, "SUDS SW"),
    Row(2, ObjectSkull, "SKULL"),
    Row(3, ObjectSkullLoose, "PSKULL", 0x1, 40000.0f),
    Row(2, ObjectVobiPipe, "VOBIPIPE"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(2, ObjectContVobi, "CONTVOBI", 0x1, kWide),
    Row(2, ObjectStopLsd, "STOPLSD"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 640000.0f),
    Row(6, ObjectKdAsiba, "KDASIBA"),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x5),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x31),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x21),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x21),
    Row(2, ObjectKdSpring, "KDSPRING"),
    Row(2, ObjectKdSpringB, "KDSPRINGB"),
    Row(2, ObjectCollisionSphere, "SPHERE"),
    Row(2, ObjectCollisionCylinder, "CCYL"),
    Row(2, ObjectCollisionBox, "CCUBE"),
    Row(2, ObjectCollisionWall, "CWALL"),
    Row(2, ObjectCollisionCircle, "CCIRCLE"),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, EFFOBJ0, "EFFOBJ0"),
    Row(2, EFLENSF0, "EFLENSF0", 0x2, 0.0f),
    Row(6, ObjectBunchin, "BUNCHIN", 0x1, kWide),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(2, EnemyKumi, "E KUMI", 0x5),
    Row(2, EnemyEmiExec, "E EMI", 0x5),
    Row(2, EnemyAiExec, "E AI", 0x5),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x5),
    Row(2, ObjectShPanelArea, "PANELAREA", 0x1, kOwn),
    Row(2, ObjectShLazer, "LAZER", 0x1, 1440000.0f),
    Row(2, ObjectShTank, "TANK", 0x1, 640000.0f),
    Row(2, ObjectShBombe, "BOMBE"),
    Row(6, ObjectShCashBox, "CASHBOX", 0x5),
    Row(2, ObjectShFun, "FUN", 0x1, kMid),
    Row(2, ObjectShWind, "WIND", 0x1, kOwn),
    Row(2, ObjectClipOnly, "REDLAMP", 0x1, 40000.0f),
    Row(2, ObjectShLight, "LIGHT", 0x1, 40000.0f),
    Row(6, ObjectShCont, "CONT", 0x1, 640000.0f),
    Row(3, ObjectShPic, "PIC"),
    Row(2, ObjectShFogSw, "FOGSW", 0x1, kWide),
    Row(2, ObjectShMoney, "MONEY"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x5),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, kOwn),
    Row(2, EnemyGold, "E GOLD", 0x5, 40000.0f),
    Row(6, ObjectShDobj, "DOBJF", 0x1, kOwn),
    Row(2, ObjectShWind2, "WIND2", 0x1, kOwn),
    Row(2, ObjectSgItemBox, "SG_ITEMBOX", 0x31),
    Row(2, ObjectSgRing, "SG_RING", 0x11),
    Row(2, ObjectSgSpringA, "SG_SPRA"),
    Row(2, ObjectSgSpringB, "SG_SPRB"),
    Row(2, ObjectSearchBoxSG, "SG_SEARCHBOX"),
    Row(6, ObjectShStage, "STAGE", 0x1, kOwn),
};

// The count is the declared constant, not a tally of filled rows, so a zeroed row at the end would
// still be counted.
const ObjectList Stage08ObjectList = {kStage08ObjectRows, Stage08ObjectRows};

ModuleDescriptor Stage08Descriptor = {{'S', 'T', 'G', '0', '8', ' ', ' ', ' '}, kModuleKindPlay, Stage08Load,
                                     Stage08Free, {.exec = Stage08ManagerExec}};

namespace {

qzTexList g_objtexCommon;
// Each pair joins a texture list's name to the list object that stands for it here. Null pairs
// close the table, so new entries belong before them.
TexlistPair g_texTable[] = {
    {"objtex_stg08", &Stage08ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},            {nullptr, nullptr},
};
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
// The 2 is the length of kMapColours, written by hand; change both together.
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};

// kStage08 points at both records, Stage08Fog hands them out for writing, and Stage08BgExec makes
// one of them current.
FogRecord g_fogA, g_fogB;
StageModuleSlots g_slots;

// These are pointers to objects with static storage, so the record stays valid across loads and
// releases. Load and release must both be given this same record, since it also carries the slots
// that hold the running background task.
const StageModule kStage08 = {
    .stage = 8,
    .module = &Stage08Descriptor,
    .objects = &Stage08ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .landMap = &kLandMap,
    .fog = &g_fogA,
    .fogB = &g_fogB,
    .background = Stage08BgStart,
    .slots = &g_slots,
};

// Stage frames 0 to 4 count as the first ones; Stage08BgExec holds the fog choice at its default
// during them.
constexpr std::uint32_t kFirstFrames = 5;

// The face texture list of picture kind 1..3 (the stage's list without one).
qzTexList* FaceTexList(int kind) {
    static const char* const kNames[3] = {"texlist_sh_cashface1", "texlist_sh_cashface2", "texlist_sh_cashface3"};
    // The range test keeps the index inside kNames: kind 2 reads entry 1, "texlist_sh_cashface2".
    // A kind outside 1 to 3, or a name the data library doesn't find, falls through to the stage's
    // own list, so the caller gets a non-null pointer either way.
    if (kind >= 1 && kind <= 3)
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(kNames[kind - 1]))) return list;
    return &Stage08ObjTex;
}

} // namespace

void Stage08Prolog() { ModuleDescriptorSet(&Stage08Descriptor); }
void Stage08Load() { StageModuleLoad(kStage08); }
void Stage08Free() { StageModuleRelease(kStage08); }

Task* Stage08BgTask() { return g_slots.background; }
void Stage08BgTaskSet(Task* task) { g_slots.background = task; }
// Any nonzero argument selects the second record, not just 1.
FogRecord* Stage08Fog(int second) { return second ? &g_fogB : &g_fogA; }

// The view pointer is tested first, so with no camera 0 the answer is false and no faces are
// drawn. A camera at exactly -210 counts as in the vault; one at -209.9 does not.
bool Stage08CameraInVault() { return CameraViews[0] && CameraViews[0]->position.y <= kVaultSplitHeight; }

// Returns the new task without storing it in g_slots itself; that is left to the caller or to
// Stage08BgTaskSet.
Task* Stage08BgStart() {
    Task* task = TaskCreate(1, Stage08BgExec, "BgExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    // Stage08BgExec uses the entity without a null test, so a task that gets no entity data must
    // not survive. It is deleted before the display and destructor callbacks are attached.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->display = Stage08BgDisplay;
    task->destructor = Stage08BgDestructor;
    return task;
}

void Stage08BgExec(Task* task) {
    qzBackColor = kVaultClearColour;
    EntityData* e = task->entity;
    // Clearing the whole byte drops any request written before stage frame 5, so the stage opens
    // on g_fogA.
    if (StageFrameCounter < kFirstFrames) e->command = 0;
    // Only bit 0 counts: a command of 3 gives g_fogB, a command of 2 gives g_fogA. The choice is
    // made afresh on each run, so clearing the bit is enough to go back.
    FogControl.current = (e->command & 1) ? &g_fogB : &g_fogA;
    // Target and busy are reset on each run as well, so values other code puts there last no
    // longer than this task's next run.
    FogControl.target = nullptr;
    FogControl.busy = 0;
}

void Stage08BgDisplay(Task*) {
    // The count serves only as an early way out; it does not bound the loop below.
    if (!Stage08CameraInVault() || CashBoxFaceCount == 0) return;
    // A failed push returns before anything is drawn, which keeps the pop at the end matched to a
    // push that succeeded.
    if (!qzMtxPush()) return;
    // The walk covers the whole array because a free entry, marked by kind 0, may lie between used
    // ones. Stopping after CashBoxFaceCount entries could miss faces further on.
    for (const CashBoxFaceEntry& face : CashBoxFace) {
        if (face.kind == 0) continue;
        // Set for each face, since neighbouring entries can have different kinds. It comes before
        // qzTextureSetCurrent, which picks entry 0 of the list that is current.
        qzTexListSetCurrent(FaceTexList(face.kind));
        qzTextureSetCurrent(0);
        qzPolyStateUnlit(1);
        qzPolyStateTextured();
        // The four corners make a strip of two triangles. No matrix is set up per box, because
        // CashBoxFaceBuild already works the box's position and turn into the vertices.
        qzPolyStripDraw(face.vertices, 4);
    }
    qzMtxPop();
}

void Stage08BgDestructor(Task* task) {
    // The slot is cleared only if it still holds this task, so the late end of an old background
    // cannot wipe out the pointer to a newer one.
    if (g_slots.background == task) g_slots.background = nullptr;
}
