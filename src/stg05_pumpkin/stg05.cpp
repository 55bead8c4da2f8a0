// Stage 05, the pumpkin hill: its stage-module record, its object list, its
// background "BgExec" and the fall lift "ObjSetManExec".
#include "src/stg05_pumpkin/stg05.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/vibration.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/kill_zone_table.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/gold/e_gold.h"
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
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/breakable.h"
#include "src/stage_kit/mine/deco.h"
#include "src/stage_kit/mine/fire_statue.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/stg05_pumpkin/o_pp_graveyard.h"
#include "src/stg05_pumpkin/o_pp_gstrain.h"
#include "src/stg05_pumpkin/o_pp_pumwall.h"
#include "src/stg05_pumpkin/o_pp_terminal.h"
#include "src/world/set.h"

// Ties the stage together: it holds the tables the stage loader reads, and the code that runs
// beside the placed objects. Stage05Load fills the library texture lists and then hands the
// kStage05 record to the loader, whose step hooks read and later drop the train tracks and kill
// zones. During play Stage05ManagerExec keeps one lift task alive, which pushes a player who has
// fallen far back upward. The background is a separate task that does its work only in its display
// callback, drawing the sky and two turning cloud layers with the fog off.
Task* Stage05ObjSetMan;

namespace {
qzTexName g_stoneNames[3] = {{"miu128_mo001", 0, nullptr}, {"miu64_mo012", 0, nullptr}, {"pum128_7", 0, nullptr}};
} // namespace

qzTexList Stage05StoneTex = {g_stoneNames, 3};
// One entry longer than the name array in the gathering function, which leaves room for a closing
// null like the one in Stage05ObjectTexLists.
qzTexList* Stage05LibraryTexLists[kDecoRows + 2];

// DecoTexNames returns how many names it wrote, and one more is appended after them. g_texModels
// holds only the address of the result array, so this has to run before the loader walks the
// lists.
void Stage05LibraryTexListsGather() {
    const char* names[kDecoRows + 1];
    int n = DecoTexNames(5, names);
    names[n++] = kPicPumTexName;
    StageObjectTexListsGather(names, n, Stage05LibraryTexLists);
}

qzTexList* const Stage05ObjectTexLists[] = {&Stage05DrumTex,    &Stage05ShedTex,    &Stage05StoneTex,
                                            &Stage05FlameTex,   &Stage05PumwallTex, &Stage05PumsasiTex,
                                            nullptr};

namespace {

// The range is a squared distance, so the default of 360000 stands for 600 units, 4000000 for 2000
// and 90000 for 300. Give the square when adding a row.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0x1,
                              float rangeSq = 360000.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

} // namespace

// Several names may share one function and differ only in flags or range: PUMWALL reaches 2000
// units and PUMWALL_S, with the same function, 800. The array size is fixed by kStage05ObjectRows,
// so one row too many does not compile, while one too few leaves a zeroed row at the end; change
// the constant together with the rows.
const ObjectListEntry Stage05ObjectRows[kStage05ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x11),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH"),
    Row(2, ObjectItemBox, "ITEMBOX", 0x31),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x31),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x5),
    Row(2, ObjectModMod, "MODMOD"),
    Row(2, ObjectItemBalloon, "ITEMBOXBALLOON", 0x31),
    Row(2, ObjectGoalRing, "GOALRING"),
    Row(2, ObjectEmerald, "EMERALD", 0x85),
    Row(6, ObjectBunchin, "BUNCHIN"),
    Row(2, ObjectRingLinear, "RING_LINEAR", 0x21),
    Row(2, ObjectRingCircle, "RING_CIRCLE", 0x21),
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
    Row(2, EnemyEmiExec, "E EMI", 0x5),
    Row(2, EnemyGhost, "E GHOST", 0x5),
    Row(2, ObjectSearchBox, "SCHBOX", 0x5),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(2, ObjectGwkDai, "GWKDAI", 0x1, 810000.0f),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, ObjectPpDrmcn, "DRMCN"),
    Row(6, ObjectGsTrain, "GSTRAIN", 0x2, 4000000.0f),
    Row(2, ObjectPpFirziz, "FIRZIZ"),
    Row(2, ObjectPpPpkSm, "PPK_SM"),
    Row(2, ObjectPpPpkBg, "PPK_BG"),
    Row(2, ObjectPpShed, "PPSHED"),
    Row(6, ObjectGravestone, "GRVSTONE"),
    Row(6, ObjectTerminal, "TERMINAL", 0x2, 4000000.0f),
    Row(2, ObjectPpTim, "TIM"),
    Row(2, ObjectPpWoodead, "WOODEAD"),
    Row(2, ObjectPpFence, "FENCE", 0x1, 1000000.0f),
    Row(2, ObjectPpFences, "FENCES", 0x1, 1000000.0f),
    Row(2, ObjectSolidBox, "SOLIDBOX"),
    Row(6, ObjectPumsasi, "PUMSASI", 0x1, 4000000.0f),
    Row(6, ObjectPumwall, "PUMWALL", 0x1, 4000000.0f),
    Row(3, ObjectSkullDormant, "KSKULL"),
    Row(6, ObjectPumwall, "PUMWALL", 0x1, 4000000.0f),
    Row(3, ObjectPicPum1, "PICPUM1"),
    Row(2, ObjectPpKakasi, "KAKASI"),
    Row(2, ObjectPpKusa, "KUSA"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(3, ObjectSkullLoose, "PSKULL"),
    Row(6, ObjectKdAsiba, "KDASIBA", 0x1, 640000.0f),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x5),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x31),
    Row(2, ObjectContVobi, "CONTVOBI"),
    Row(2, ObjectKdRingLine, "KDDRNGL", 0x21),
    Row(2, ObjectKdRingCircle, "KDDRNGC", 0x21),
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
    Row(2, ObjectSgSpringA, "SGSPRING"),
    Row(2, ObjectSgSpringB, "SGSPRINGB"),
    Row(2, ObjectSgRing, "SGRING", 0x11, 90000.0f),
    Row(2, ObjectSgItemBox, "SGITEMBOX", 0x31, 90000.0f),
    Row(2, ObjectSearchBoxSG, "SGSCHBOX"),
    Row(2, ObjectEmerald, "EMERALD_F", 0x85, 1000000.0f),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x5),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, EnemyGold, "E GOLD", 0x5, 0.0f),
    Row(2, ObjectGsGate, "GSGATE"),
    Row(6, ObjectPumwall, "PUMWALL_S", 0x1, 640000.0f),
    Row(2, ObjectPpFence, "FENCE_S"),
    Row(2, ObjectPpFences, "FENCES_S"),
};

const ObjectList Stage05ObjectList = {kStage05ObjectRows, Stage05ObjectRows};

// The name field takes eight characters, so the short name is padded with spaces. The exec entry
// is what keeps the lift task alive during play.
ModuleDescriptor Stage05Descriptor = {{'S', 'T', 'G', '0', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage05Load,
                                     Stage05Free, {.exec = Stage05ManagerExec}};

namespace {

qzTexList g_objtexCommon, g_skyTex;
TexlistPair g_texTable[] = {
    {"objtex_stg05", &Stage05ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},            {nullptr, nullptr},
};
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, Stage05ObjectTexLists, Stage05LibraryTexLists,
                                                 nullptr};
TexlistPair g_bgTable[] = {{"bgtex05", &g_skyTex}, {nullptr, nullptr}};
// The sky's four pictures and the clouds' one, bound by name from the
// background archive.
qzTexName g_skyNames[4] = {
    {"neopum_nbg", 0, nullptr}, {"pum64_6", 0, nullptr}, {"pum8_1", 0, nullptr}, {"pum_nbg1", 0, nullptr}};
qzTexName g_cloudNames[1] = {{"pum128_16", 0, nullptr}};
// The count is written by hand and must match the length of the name array, here 4 and below 1.
qzTexList g_skyPictures = {g_skyNames, 4};
qzTexList g_cloudPictures = {g_cloudNames, 1};
qzTexList* const g_bgLists[] = {&g_skyPictures, &g_cloudPictures, nullptr};
qzTexList* const* const g_bgModels[] = {g_bgLists, nullptr};

// The list is empty because the train tracks are read by name in AfterLoadStep and kept in their
// own table.
const PathRecord* const kPaths[] = {nullptr};
FogRecord g_fog;
StageModuleSlots g_slots;

// The kill zones of the stage's data, read before the kill-zone step.
constexpr int kKillZoneRoom = 16;
// The stage record points at this array, so the entries AfterLoadStep writes later are seen
// through it. The room of 16 is passed to the reader along with the array.
KillZoneEntry g_killZones[kKillZoneRoom];

// Called with the number of a load step. Both reads hang on the path step, which puts the kill
// zones in place before the step that uses them.
void AfterLoadStep(int step) {
    if (step == kLoadPaths) {
        TrainTracksLoad();
        KillZoneTableLoad("killzone_stg05", g_killZones, kKillZoneRoom);
    }
}
// Once the set objects are released, the track pointers into the stage data and the task pointers
// in the train table would be stale, so both are cleared here.
void AfterReleaseStep(int step) {
    if (step == kFreeSetObject) {
        TrainTracksForget();
        // The loop variable is a reference to the slot; a plain copy would leave the table
        // unchanged.
        for (Task*& t : TrainTable) t = nullptr;
    }
}

} // namespace

// The hunt's piece hints: five places of the first kind, three hints each.
const EmeraldHintEntry Stage05HuntHints[kStage05HuntPlaces + 1] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}}, {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {-1, 0, {0, 0, 0}},
};

// The places the hints name, kind 0 keys 0 to 4; the hunt lists each one at
// the position of the piece placed for it.
const EmeraldCandidate Stage05HuntCandidates[kStage05HuntPlaces] = {
    {0, 0, {}}, {0, 1, {}}, {0, 2, {}}, {0, 3, {}}, {0, 4, {}},
};

namespace {

// The record holds addresses and not copies, so tables that are filled at load time, such as the
// library texture lists and the kill zones, need only be ready when the loader reaches them.
const StageModule kStage05 = {
    .stage = 5,
    .module = &Stage05Descriptor,
    .objects = &Stage05ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .bgTextures = g_bgTable,
    .bgTextureModels = g_bgModels,
    .paths = kPaths,
    .killZones = g_killZones,
    .fog = &g_fog,
    .huntHints = Stage05HuntHints,
    .huntCandidates = Stage05HuntCandidates,
    .background = Stage05BgStart,
    .afterLoadStep = AfterLoadStep,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

// The pointer is cleared only if it still names this task, so the end of an old task cannot drop a
// newer one. With the pointer null, the next Stage05KeepObjSetMan call makes a new task.
void ObjSetManDestructor(Task* task) {
    if (Stage05ObjSetMan == task) Stage05ObjSetMan = nullptr;
}

// Only the mode comes from the caller; the distances and colour are taken from qzFog, so mode 0
// and the stage's own mode can be switched without losing them.
void FogBack(int mode) {
    if (!FogSuppressed) QXVFogSet(mode, qzFog.near, qzFog.far, qzFog.colour);
}

// Draws one cloud object turned about the vertical axis. It changes qzControlFlags without
// restoring it, so the caller has to save the flags first and put them back afterwards. A missing
// object skips only the traversal.
void DrawCloudLayer(const char* name, std::int32_t turn) {
    const auto* layer = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(&g_cloudPictures);
    if (turn) qzMtxRotYOrTop(nullptr, turn);
    // The layer's own blend chunks are locked out: it blends by the mode word.
    qzChunkDrawState.blend = kStage05CloudBlend;
    qzChunkDrawState.dirty |= 0x8u;
    qzControlFlags |= 0x8u;
    if (layer) qzObjectTraverse(layer, qzChunkModelCallback);
    // Only the blend bits of the current material are replaced, by 37 << 26 = 0x94000000; the mask
    // keeps the rest of its attributes.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | (37u << 26);
    qzMtxPop();
}

} // namespace

void Stage05Prolog() { ModuleDescriptorSet(&Stage05Descriptor); }
void Stage05Load() {
    // The gathering comes first because the record passed on the next line refers to the lists it
    // fills.
    Stage05LibraryTexListsGather();
    StageModuleLoad(kStage05);
}
void Stage05Free() { StageModuleRelease(kStage05); }

// Takes one player's lift state and returns the next one. 0 waits for a deep fall, 1 to 120 is a
// running lift, and -1 is a finished lift waiting to be armed again. The force applied is also
// written to *force, which is 0 whenever no lift runs.
std::int8_t Stage05LiftStep(int n, std::int8_t state, float* force) {
    *force = 0.0f;
    const EntityData* e = PlayerEntities[n];
    const PlayerMoveWork* move = PlayerMoveWorks[n];
    if (!e) return state;
    if (state == 0) {
        // The lift starts below a height of -1482. The fall speed is wiped once at that moment, so
        // the push does not have to work against it.
        if (!(e->pos.y + 1500.0f < 18.0f)) return 0;
        state = 1;
        const qzVector still = {0.0f, 0.0f, 0.0f};
        PlayerSetVelocity(n, &still);
        VibrationStartPulse(n, 5, 38, 12);
    }
    if (state >= 1) {
        // Up to state 10 the player's velocity is not looked at, which gives the push time to act.
        // The starting call already moves 1 to 2, so the first velocity test comes on the tenth
        // call.
        if (state < 10) {
            ++state;
        } else {
            const int next = state + 1;
            // From state 10 on the lift ends when the player moves downward again or the count
            // would pass 120. Without a move work only the count ends it, after 120 calls in all.
            // The force is still applied on the ending call.
            state = (next > 120 || (move && move->velocity.y < 0.0f)) ? -1 : static_cast<std::int8_t>(next);
        }
        // The push grows with depth: at -1482 it is 25 / 118, about 0.21, at -1500 it is 0.25.
        // From -1599 down the divisor is held at 1, which caps the force at 25 and avoids a
        // division by zero or a negative push.
        float f = e->pos.y + 1500.0f + 100.0f;
        if (f < 1.0f) f = 1.0f;
        *force = 25.0f / f;
        const qzVector up = {0.0f, *force, 0.0f};
        PlayerSetForce(n, &up);
        return state;
    }
    // A finished lift returns to 0 only in action 1 or actions 59 to 77. Until then it stays at
    // -1, so a player who is still low does not set it off again.
    if (e->action == 1 || (e->action >= 59 && e->action <= 77)) return 0;
    return state;
}

// Keeps both players' lift states in the entity's 16-bit counter, player 0 in the low byte and
// player 1 in the high one. While TwoPlayerMode is set, it returns before touching either.
void Stage05ObjSetManExec(Task* task) {
    EntityData* e = task->entity;
    for (int n = 0; n < 2; ++n) {
        if (TwoPlayerMode) return;
        const int shift = n * 8;
        // The signed cast turns a stored 0xFF back into -1.
        const auto state = static_cast<std::int8_t>((e->counter >> shift) & 0xff);
        float force = 0.0f;
        const std::int8_t next = Stage05LiftStep(n, state, &force);
        // The state goes through an unsigned byte so that -1 does not spread its sign bits into
        // the other player's byte. With a counter of 0x0005, storing -1 for player 1 gives 0xFF05.
        e->counter = static_cast<std::uint16_t>((e->counter & ~(0xffu << shift)) |
                                                (static_cast<std::uint8_t>(next) << shift));
    }
}

// Can be called repeatedly: it returns at once while the task exists, and after a failed creation
// the next call tries again.
void Stage05KeepObjSetMan() {
    if (Stage05ObjSetMan) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, Stage05ObjSetManExec, "ObjSetManExec");
    if (!task) return;
    task->destructor = ObjSetManDestructor;
    Stage05ObjSetMan = task;
    // The first run is done by hand, so the lift is checked at once and does not wait for the new
    // task's turn.
    Stage05ObjSetManExec(task);
}

void Stage05ManagerExec(Task*) { Stage05KeepObjSetMan(); }

// The task's exec does nothing; the drawing hangs on the display callback. Returns null when no
// task can be made.
Task* Stage05BgStart() {
    Task* task = TaskCreate(0, NullTaskFunc, "BgExec");
    if (!task) return nullptr;
    task->display = Stage05BgDisplay;
    return task;
}

// The fog is turned off for the sky and clouds and back on at the end. That last part stands
// outside the matrix block, so the fog returns even when the push fails.
void Stage05BgDisplay(Task*) {
    FogOnFlag = 0;
    FogBack(0);
    const int view = CameraViewIndex;
    // An index out of range or an empty camera slot gives the origin as the viewpoint.
    const CameraView* camera = view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
    const qzVector at = camera ? camera->position : qzVector{0.0f, 0.0f, 0.0f};
    if (qzMtxPush()) {
        qzTexListSetCurrent(&g_skyPictures);
        // The sky follows the camera in x and z only, so its edge is never approached, while its
        // height stays fixed as the camera rises or falls.
        qzMtxTranslateOrTop(nullptr, at.x, 0.0f, at.z);
        if (auto* sky = static_cast<const qzObject*>(DataLibGetSymbol("o_pp_sky"))) qzObjectTraverse(sky, qzChunkModelDrawCached);
        // DrawCloudLayer leaves extra bits set, so the flags are saved before both layers and
        // restored after them.
        const std::uint32_t saved = qzControlFlags;
        qzControlFlags |= 0x8000u;
        // The layers turn at different speeds, so they slide over each other: at 65536 units a
        // turn, 2 a frame takes 32768 frames for a full circle and 5 a frame about 13107.
        DrawCloudLayer("o_pp_cloud1", static_cast<std::int32_t>(StageFrameCounter * 2u));
        DrawCloudLayer("o_pp_cloud2", static_cast<std::int32_t>(StageFrameCounter * 5u));
        qzControlFlags = saved;
        qzMtxPop();
    }
    FogOnFlag = 1;
    FogBack(qzFog.mode);
}
