// Stage 11, the prison's second half: its stage-module record (the shared
// frame loads and releases it from the stage's rows, the motion row among
// them), its object list, the background that lights the corridors and sounds
// the alarm, the shutter manager and the explosion lights.
#include "src/stg11_prison/stg11.h"

#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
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
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_searchbox.h"
#include "src/object/o_skull.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_objects.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_kit/prison/stg11_objects.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

// Indexed by light number. In this file 1 is the light at the player, 2 and 3 are the alarm's
// beacons, and explosions use the numbers from ExplosionLightMask. Entry 0 is not written here.
Stage11Light Stage11Lights[5];
// Bit n says that explosion light n is taken, and ExplosionLightTasks[n] is the task holding it.
// Only 3 and 4 are handed out, so the mask is 0x18 when both are busy. Change the mask and the
// task array together.
std::uint32_t ExplosionLightMask;
Task* ExplosionLightTasks[5];

namespace {

// Turns the arguments round into the entry's field order, with 2 as the second field of each row;
// flags and range are 0 unless given.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}
// Squared, like the other ranges in the table: 600 units here and 200 in the next constant.
constexpr float kFarRange = 360000.0f;
constexpr float kNearRange = 40000.0f;

// The count kStage11ObjectRows must match the rows written here, because a missing row would
// compile and leave an entry with a null exec at the end. Ranges are squared distances, so 4000000
// on "SWITCH" is 2000 units and 3240000 on "LSHELTH" is 1800. One exec can stand under two names,
// as ObjectRnRocketMissile does for "RMISSILE" and "MISSILE".
const ObjectListEntry kRows[kStage11ObjectRows] = {
    Row(2, ObjectRing, "RING", 0x10),
    Row(2, ObjectSpringA, "SPRA"),
    Row(2, ObjectSpringB, "SPRB"),
    Row(2, ObjectDashPanel, "KASOKU"),
    Row(14, SavepointExec, "SAVEPOINT"),
    Row(2, ObjectSwitch, "SWITCH", 0x1, 4000000.0f),
    Row(2, ObjectItemBox, "ITEMBOX", 0x30),
    Row(2, ObjectItemBoxAir, "ITEMBOXAIR", 0x30),
    Row(2, ObjectIronBall, "IRONBALL2"),
    Row(6, ObjectJumpLauncher, "BIGJUMP"),
    Row(6, ObjectRocket, "ROCKET"),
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
    Row(2, ObjectSearchBox, "SCHBOX"),
    Row(2, ObjectHintBox, "HINTBOX"),
    Row(6, ObjectGwkDai, "GWKDAI", 0x1, 1000000.0f),
    Row(3, ObjectSwitchWeight, "SSS"),
    Row(2, EnemyEmiExec, "E EMI", 0x4),
    Row(2, EnemyGold, "E GOLD", 0x4),
    Row(2, EnemyKyokoExec, "E KYOKO", 0x4),
    Row(3, ObjectSkullDormant, "KSKULL"),
    Row(2, ObjectBubble, "BUBBLE"),
    Row(2, ObjectBubbles, "BUBBLES"),
    Row(2, ObjectMinimal, "MINIMAL"),
    Row(2, ObjectWsmmls, "WSMMLS"),
    Row(6, ObjectKdAsiba, "KDASIBA", 0x1, 1000000.0f),
    Row(2, ObjectKdWarpHole, "KDWARPHOLE", 0x4),
    Row(6, ObjectKdDoor, "KDDOOR"),
    Row(2, ObjectKdItemBox, "KDITEMBOX", 0x30),
    Row(3, ObjectMessenger, "MSGER"),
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
    Row(6, ObjectRnElv, "ELV", 0x1, 490000.0f),
    Row(2, ObjectRnShelTV, "SHELTV", 0x5, 640000.0f),
    Row(2, ObjectRnShelTH, "SHELTH", 0x5, 640000.0f),
    Row(2, ObjectRnFenceL, "FENCEL"),
    Row(2, ObjectRnFenceS, "FENCES"),
    Row(6, ObjectRnBridge, "BRIDGE", 0x1, 360000.0f),
    Row(2, ObjectRnSiren, "SIREN"),
    Row(2, ObjectRnFluo, "FLUO"),
    Row(2, ObjectRnCam, "CAM"),
    Row(6, ObjectRnLift, "MLIFT"),
    Row(2, ObjectRnTank, "TANK"),
    Row(2, ObjectRnMecha, "MECHA"),
    Row(2, ObjectRnSigna, "SIGNA"),
    Row(2, ObjectRnBombe, "BOMBE"),
    Row(2, ObjectRnRocketMissile, "RMISSILE"),
    Row(2, EnemyKumi, "E KUMI", 0x4),
    Row(2, EnemyAiExec, "E AI", 0x4),
    Row(2, ObjectRnLShelTH, "LSHELTH", 0x1, 3240000.0f),
    Row(2, ObjectRnLShelTV, "LSHELTV", 0x1, 3240000.0f),
    Row(2, ObjectRnSGoal, "SGOAL", 0x1, 640000.0f),
    Row(2, EnemyKumi, "E KUMI_F", 0x5, kFarRange),
    Row(2, EnemyAiExec, "E AI_F", 0x5, kFarRange),
    Row(2, EnemyEmiExec, "E EMI_F", 0x5, kFarRange),
    Row(2, EnemyKyokoExec, "E KYOKO_F", 0x5, kFarRange),
    Row(2, EnemyKumi, "E KUMI_N", 0x5, kNearRange),
    Row(2, EnemyAiExec, "E AI_N", 0x5, kNearRange),
    Row(2, EnemyEmiExec, "E EMI_N", 0x5, kNearRange),
    Row(2, EnemyKyokoExec, "E KYOKO_N", 0x5, kNearRange),
    Row(2, ObjectStopLockOn, "STOPLOCKON", 0x1, 640000.0f),
    Row(2, ObjectLightZone, "LIGHT SW"),
    Row(2, EnemyPlok, "PLOK THE CAT", 0x4, 640000.0f),
    Row(2, ObjectLinkLink, "LINKLINK"),
    Row(2, EnemyPath, "E PATH", 0x5, 1000000.0f),
    Row(2, ObjectRnSe, "SE"),
    Row(2, ObjectRnRocketMissile, "MISSILE"),
    Row(6, ObjectTpPanel, "PANEL"),
};

qzTexList g_objtexCommon;
TexlistPair g_texTable[] = {
    {"objtex_stg11", &Stage11ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},            {nullptr, nullptr},
};
// Points at the fourth row of g_texTable, the first empty one after the three named lists. Keep it
// in step when a named list is added.
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};

// Two fog records, both passed to the frame through kStage11; stage 9 has only one.
FogRecord g_fog, g_fogB;
StageModuleSlots g_slots;

// The stage lighting mode word: 1 while the stage's background lights it,
// 2 once it is gone.
std::uint8_t g_lightingMode;

// These globals outlive the stage, so whatever an earlier play left in them is wiped once the land
// is loaded. The shot's owner and the light tasks are pointers to tasks of that earlier play and
// must not be followed. The mask goes to 0 with its task array, otherwise a slot would stay busy
// with nobody to free it.
void AfterLoadStep(int step) {
    if (step != kLoadLand) return;
    PrisonElevatorSlotsClear();
    AlarmShutterAlarm = 0;
    AlarmShutterShotOwner = nullptr;
    ExplosionLightMask = 0;
    for (Task*& t : ExplosionLightTasks) t = nullptr;
}

constexpr float kWhite = 1.0f;

// Light n as a spot of `angle` degrees from `at` along `direction`.
void Spot(int n, const qzVector& at, const qzVector& direction, std::uint32_t colour, float attenuation,
          float angle) {
    // The light is kept twice: in Stage11Lights for code that reads the table, and in a local
    // record that is uploaded under the same number. Both must get the same position, direction
    // and colour.
    Stage11Light& l = Stage11Lights[n];
    l.enabled = true;
    l.position = at;
    l.direction = direction;
    l.colour = colour;
    l.intensity = kWhite;
    // Starts zeroed, so a field that neither this function nor the QXV calls set is 0 rather than
    // stack garbage.
    QXVLightRecord record{};
    record.position[0] = at.x, record.position[1] = at.y, record.position[2] = at.z;
    record.direction[0] = direction.x, record.direction[1] = direction.y, record.direction[2] = direction.z;
    QXVLightColorSet(&record, colour);
    QXVLightSpotInit(&record, angle, 2);
    // Written after QXVLightSpotInit so that these two distance values stand, whatever that call
    // put there. The upload has to stay last, as it takes the finished record.
    record.distance[0] = 1.0f;
    record.distance[2] = attenuation;
    QXVLightUpload(n, &record);
}

// A zero vector comes back unchanged instead of being divided by zero. For (-1, -0.05, 0) the
// length is about 1.00125, giving about (-0.99875, -0.04994, 0).
qzVector Normalised(qzVector v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? qzVector{v.x / l, v.y / l, v.z / l} : v;
}

// Runs when the background task is deleted and switches off lights 1 to 4. The global pointer is
// cleared only if it still names this task, so a newer background registered by Stage11BgStart is
// not lost.
void BgDestructor(Task* task) {
    Stage11LightsOff();
    g_lightingMode = 2;
    if (Stage11Background == task) Stage11Background = nullptr;
}

Task* Background() {
    g_lightingMode = 1;
    return Stage11BgStart();
}


} // namespace

const ObjectList Stage11ObjectList = {kStage11ObjectRows, kRows};

ModuleDescriptor Stage11Descriptor = {{'S', 'T', 'G', '1', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage11Load,
                                     Stage11Free, {.exec = StageFogStarterExec}};

namespace {

// No paths are named, so that member keeps its default. The pair tail and tailFree puts the
// explosion hook in and takes it out again, and the two must be kept together.
const StageModule kStage11 = {
    .stage = 11,
    .module = &Stage11Descriptor,
    .objects = &Stage11ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .landMap = &kLandMap,
    .fog = &g_fog,
    .fogB = &g_fogB,
    .background = Background,
    .tail = Stage11ExplosionLightInstall,
    .tailFree = Stage11ExplosionLightRemove,
    .afterLoadStep = AfterLoadStep,
    .slots = &g_slots,
};

} // namespace

void Stage11Prolog() { ModuleDescriptorSet(&Stage11Descriptor); }
// The flag is raised before the frame starts loading, so it already holds during each load step.
void Stage11Load() {
    LightStageFlag = 1; // a stage lit by light bombs
    StageModuleLoad(kStage11);
}
void Stage11Free() { StageModuleRelease(kStage11); }

// --- The background ---

Task* Stage11BgStart() {
    Task* task = TaskCreate(1, Stage11BgExec, "BgExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    // The destructor is attached further down, so deleting the task here does not run
    // BgDestructor, and Stage11Background is still untouched.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->display = Stage11BgDisplay;
    task->destructor = BgDestructor;
    Stage11Background = task;
    return task;
}

// All three conditions must hold: no demo, one player, and a game mode below 10, so mode 9 still
// speaks and mode 10 does not.
bool Stage11VoiceAllowed() { return !DemoMode && !TwoPlayerMode && GameMode < 10; }

void Stage11BgExec(Task* task) {
    ShutManTaskCreate();
    // Timed by the global frame counter, not by the start of the alarm, so the first sound can
    // come up to 54 frames after the alarm goes on.
    if (Stage11AlarmOn() && FrameCounter % 55 == 0) SePlayTimed(5, task, 1, 0, 50);
    // Bit 0 of the shutter manager makes this happen once. It is set even when the voice is not
    // allowed, so a voice that was held back is not tried again on later frames.
    if (!ShutManTestBit(0)) {
        ShutManSetBit(0);
        if (Stage11VoiceAllowed()) VoicePlayNormal(1909);
    }
}

void Stage11BgDisplay(Task*) {
    if (const EntityData* p = PlayerEntities[0]) {
        // 0x8000 is half a turn, added to the player's heading to aim the beam, which dips
        // slightly. The lamp is set back 8 units against the beam and 10 units up. With a player
        // rotation of 0x8000 the two halves make a full turn, the direction stays (-0.99875,
        // -0.04994, 0), and the lamp stands at about x + 7.99, y + 10.4.
        const qzVector d = PrisonTurnY(Normalised({-1.0f, -0.05f, 0.0f}), p->rot.y + 0x8000);
        const qzVector at{p->pos.x - d.x * 8.0f, p->pos.y + 10.0f - d.y * 8.0f, p->pos.z - d.z * 8.0f};
        Spot(1, at, d, 0xFFFFFFFFu, 5.83333e-05f, 35.0f);
    }
    if (!Stage11AlarmOn()) {
        // An alarm switched off by a lock shutter puts its beacons out.
        Stage11Lights[2].enabled = Stage11Lights[3].enabled = false;
        return;
    }
    // The beacons hang 80 units above the player and move along with them; without a player they
    // hang over the origin.
    const qzVector above = PlayerEntities[0] ? qzVector{PlayerEntities[0]->pos.x, PlayerEntities[0]->pos.y + 80.0f,
                                                        PlayerEntities[0]->pos.z}
                                             : qzVector{0.0f, 80.0f, 0.0f};
    const auto t = static_cast<std::int32_t>(FrameCounter);
    // The angle comes straight from the frame counter, so no turning state is stored. At 768 units
    // a frame a full turn of 65536 takes about 85 frames; the second beacon, at -1136, goes the
    // other way in about 58.
    Spot(2, above, PrisonTurnY(Normalised({0.0f, -0.2f, 1.0f}), t * 768), 0xFF2020FFu, 0.00125f, 35.0f);
    Spot(3, above, PrisonTurnY(Normalised({0.0f, -0.1f, 1.0f}), t * -1136), 0xFF2020FFu, 0.00125f, 30.0f);
}

void Stage11LightsOff() {
    // Only the enabled flags change. Position, colour and intensity keep their last values.
    for (int n = 1; n <= 4; ++n) Stage11Lights[n].enabled = false;
}

// --- Explosion lights ---

void Stage11ExplosionLightInstall() { StageHookInstall(ExplosionHook, Stage11ExplosionLight); }
// Names the same function that the install put in, so that the hook does not go on pointing at
// this stage's light after the release.
void Stage11ExplosionLightRemove() { StageHookClear(ExplosionHook, Stage11ExplosionLight); }

// Called through the hook for an explosion. It either strengthens a light already burning nearby
// or starts a new LightBombExec task in a free slot. Strength is a tenth of the size: size 15
// gives 1.5, while size 1 or less gives no light at all.
void Stage11ExplosionLight(const qzVector* position, const qzVector*, float size, float) {
    const float strength = size * 0.1f;
    if (strength <= 0.1f) return;
    // The nearest light of a busy slot; a slot marked busy without its task
    // counts as nothing to brighten.
    Task* nearest = nullptr;
    // Any start value above the 130 limit used below would do. The comparison is strict, so slot 3
    // wins when both lights are equally far.
    float best = 100000.0f;
    for (int slot = 3; slot <= 4; ++slot) {
        Task* t = ExplosionLightMask >> slot & 1u ? ExplosionLightTasks[slot] : nullptr;
        if (!t || !t->entity) continue;
        const float d = qzVecDistance(&t->entity->pos, position);
        if (d < best) {
            best = d;
            nearest = t;
        }
    }
    // A near light is brightened; a far explosion takes a free slot, and with
    // both slots busy it adds no light (a light needs a slot to shine from).
    if (nearest && best < 130.0f) {
        // scale.y is the strength that LightBombExec steers towards, so the light swells over the
        // next frames instead of jumping. The sum stops at 2: 1.2 + 1.5 becomes 2.0. A light
        // already at the limit is left alone, and still no second light is started.
        float& intensity = nearest->entity->scale.y;
        if (intensity < 2.0f) intensity = std::min(intensity + strength, 2.0f);
        return;
    }
    // Takes the lowest free slot: mask 0x08 gives 4, and mask 0x18 runs on to 5, which the next
    // line turns away.
    int slot = 3;
    while (slot <= 4 && (ExplosionLightMask >> slot & 1u)) ++slot;
    if (slot > 4) return;
    Task* task = TaskCreate(3, LightBombExec, "LightBombExec");
    if (!task) return;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return;
    }
    task->destructor = LightBombDestructor;
    // The slot number travels in the entity's index. LightBombExec and LightBombDestructor both
    // find their light by it, so it must not change while the task lives.
    task->entity->index = static_cast<std::uint8_t>(slot);
    task->entity->pos = *position;
    task->entity->scale.y = std::min(strength, 2.0f);
    // The slot is claimed right here and not at the task's first run, so another explosion in the
    // same frame already sees it as busy.
    ExplosionLightMask |= 1u << slot;
    ExplosionLightTasks[slot] = task;
}

void LightBombExec(Task* task) {
    EntityData* e = task->entity;
    const int slot = e->index;
    e->scale.x += (e->scale.y - e->scale.x) * 0.5f;
    e->scale.y *= 0.97f;
    ExplosionLightTasks[slot] = task;
    ExplosionLightMask |= 1u << slot;
    Stage11Light& l = Stage11Lights[slot];
    l.enabled = true;
    l.position = e->pos;
    l.colour = 0xFFFFC080u;
    l.intensity = e->scale.x;
    e->scale.y = std::min(e->scale.y, 5.0f);
    // The deletion waits for the next run, as TaskDelete becomes the exec; the slot stays taken
    // until the destructor frees it. A target of 2 falls below 0.1 after 99 runs if nothing
    // brightens it.
    if (e->scale.y < 0.1f) task->exec = TaskDelete;
}

void LightBombDestructor(Task* task) {
    // A task without entity data counts as slot 0, which the range check rejects, so it cannot
    // switch off a light that is not its own.
    const int slot = task->entity ? task->entity->index : 0;
    if (slot < 3 || slot > 4) return;
    Stage11Lights[slot].enabled = false;
    // The array entry is cleared only when it still names this task, while the light and its mask
    // bit are released in either case.
    if (ExplosionLightTasks[slot] == task) ExplosionLightTasks[slot] = nullptr;
    ExplosionLightMask &= ~(1u << slot);
}
