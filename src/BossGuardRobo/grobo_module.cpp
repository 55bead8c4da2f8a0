// The guard-robot modules: descriptors "BOSS0   ", "ZOVOZEZ " and
// "SKYHOUND", their loads and frees in each robot's own order, the start
// hooks and the arena limits, SkyHound's screen tint and the family's lists.
#include "src/BossGuardRobo/grobo_module.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/adx.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/BossBlazer/boss_blazer.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/SkyHound/sky_hound.h"
#include "src/BossGuardRobo/grobo_work.h"
#include "src/BossGuardRobo/ZovOzez/zovozez.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_effobj.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/ghost/e_ghost.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/enemy/namie/e_namie.h"
#include "src/enemy/shouko/e_shouko.h"
#include "src/object/comobj.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_emerald.h"
#include "src/object/o_goalring.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_item.h"
#include "src/object/o_itembox.h"
#include "src/object/o_levupdai.h"
#include "src/object/o_light.h"
#include "src/object/o_messenger.h"
#include "src/object/o_ring.h"
#include "src/object/o_rocket.h"
#include "src/object/o_rocketmissile.h"
#include "src/object/o_sample.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_skull.h"
#include "src/object/o_spring.h"
#include "src/object/o_switch.h"
#include "src/object/o_trigger.h"
#include "src/object/o_udreel.h"
#include "src/object/o_vobikey.h"
#include "src/stage_kit/city/bf_street_rows.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Gives each of three boss arenas a descriptor with its load, free and start functions. A load
// goes through the current stage services and the shared helpers, leaving in file-wide state what
// the matching free hands back, so one arena must be freed before the next is loaded. The start
// hook creates the boss, then turns its own task into the per-frame limit that keeps player 1
// inside the arena.
qzTexList* GroboTexLists[kGroboTexLists];

const LightSlot GroboLightRecords[3] = {
    {{0.0f, 0.707f, 0.707f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}},
    {{0.0f, 0.707f, 0.707f}, 0.5f, 0.2f, {0.5f, 0.5f, 0.5f}},
    {{0.0f, 0.707f, 0.707f}, 0.0f, 1.0f, {1.0f, 0.0f, 0.0f}},
};

namespace {

// Builds a list row with the second field fixed at 2. The range is a squared distance, so the
// 4000000 given to E SHOUKO stands for 2000.
constexpr ObjectListEntry Row(std::uint8_t work, void (*exec)(Task*), const char* name, std::int16_t flags = 0,
                              float rangeSq = 0.0f) {
    return {work, 2, flags, rangeSq, exec, name};
}

// The 44 rows every guard-robot list begins with.
#define GROBO_COMMON_ROWS                                                                                             \
    Row(3, ObjectSampleS, "SAMPLE S"), Row(3, ObjectSampleM, "SAMPLE M"), Row(3, ObjectSampleL, "SAMPLE L"),          \
        Row(3, ObjectSampleSw, "SAMPLESW"), Row(2, ObjectLightZone, "LIGHT SW"), Row(2, ObjectModMod, "MODMOD"),      \
        Row(2, ObjectRing, "RING"), Row(2, ObjectRingLinear, "RINGLINE"), Row(2, ObjectRingCircle, "RINGCIRC"),       \
        Row(2, ObjectSpringA, "SPRINGA"), Row(2, ObjectSpringB, "SPRINGB"), Row(2, ObjectWideSpring, "3SPRING"),      \
        Row(2, ObjectDashPanel, "KASOKU"), Row(10, SavepointExec, "SAVEPOINT"), Row(2, ObjectSwitch, "SWITCH"),       \
        Row(2, ObjectItemBox, "ITEMBOX"), Row(2, ObjectItemBoxAir, "ITEMBOXAIR"),                                     \
        Row(2, ObjectItemBalloon, "BALLOON"), Row(2, ObjectIronBall, "IRONBALL2"),                                    \
        Row(6, ObjectJumpLauncher, "BIGJUMP"), Row(6, ObjectRocket, "ROCKETK"),                                       \
        Row(6, ObjectRocketMissile, "MISSSILE"), Row(6, ObjectBunchin, "BUNCHIN"), Row(2, ObjectVobiPipe, "VOBIPIPE"), \
        Row(2, ObjectOri, "ORI"), Row(2, ObjectContWood, "CONTWOOD"), Row(2, ObjectContIron, "CONTIRON"),             \
        Row(2, ObjectSkull, "SKULL"), Row(2, ObjectPulley, "UDREEL"), Row(2, ObjectGoalRing, "GOALRING"),             \
        Row(2, ObjectEmerald, "EMERALD"), Row(2, ObjectDynamite, "DYNAMITE"), Row(2, ObjectLevUpDai, "LEVUPDAI"),     \
        Row(2, EnemyKumi, "E KUMI", 0x4), Row(2, EnemyEmiExec, "E EMI", 0x4), Row(2, EnemyAiExec, "E AI", 0x4),       \
        Row(2, EnemyKyokoExec, "E KYOKO", 0x4), Row(2, EnemyNamieExec, "E NAMIE", 0x4),                               \
        Row(2, EnemyShouko, "E SHOUKO", 0x1, 4000000.0f), Row(2, EnemySwShouko, "E SW SHOUKO"),                       \
        Row(2, EnemyGhost, "E GHOST", 0x4), Row(2, ObjectPassSwitch, "SUDS SW"), Row(2, ObjectStopLsd, "STOPLSD"),    \
        Row(2, EFFOBJ0, "EFFOBJ0")

// The common rows fill places 0 to 43, which puts the messenger at 44 and the dummy at 45. The
// array size is also the count given in BlazerObjectList, so too few rows here would leave empty
// ones inside the counted range.
const ObjectListEntry kBlazerRows[kBlazerObjectRows] = {
    GROBO_COMMON_ROWS,
    Row(3, ObjectMessenger, "MSGER", 0x2),
    Row(2, ObjectDummy, "DMYOBJ"),
};
const ObjectListEntry kSkyHoundRows[kSkyHoundObjectRows] = {
    GROBO_COMMON_ROWS,
    Row(3, ObjectMessenger, "MSGER", 0x2),
};
// ZovOzez's street rows come from stage 17's family, each at its place;
// the one row of its own is the messenger at 48.
ObjectListEntry g_zovOzezRows[kZovOzezObjectRows] = {GROBO_COMMON_ROWS};
#undef GROBO_COMMON_ROWS

// FillZovOzezRows writes by the street rows' own index without a range test; equal list lengths
// are what tie those indexes to this array's size.
static_assert(kBfListRows == kZovOzezObjectRows);

// Street rows overwrite whatever the common rows put at the same index, and the messenger is
// written last so that place 48 is its own. The result is there only so that a variable's
// initialiser can make the call.
bool FillZovOzezRows() {
    for (const BfStreetRow& r : BfStreetRows) g_zovOzezRows[r.index] = r.row;
    g_zovOzezRows[48] = Row(3, ObjectMessenger, "MSGER", 0x2);
    return true;
}
// Runs the fill at program start. It stands below g_zovOzezRows because variables in one source
// file are initialised in order, and the array's own initialiser must not come after the fill.
const bool g_zovOzezFilled = FillZovOzezRows();

// The texture tables bound to each module's model table.
qzTexList g_objtexCommon;
// Ends with a null entry, as the texture table below ends with an empty row; both are passed on
// without a count.
qzTexList* const* const g_models[] = {EffCommonTexLists, nullptr};
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon},
    {"grobo_eff_tex", nullptr},
    {nullptr, nullptr}, // ZovOzez: "objtex_stgbbf"
    {nullptr, nullptr}, // ZovOzez: "objtex_stg17"
    {nullptr, nullptr},
};
// These are positions in g_texTable, and the code also uses the row after kStgbbfRow. Moving a row
// in the table means changing them.
constexpr int kEffRow = 2;
constexpr int kStgbbfRow = 3;

// Per module: what it loaded, for its free.
struct ModuleState {
    // What SetFileLoadPair returned, kept because the free needs the same pointer; null when there
    // is nothing to release.
    void* placement = nullptr;
    bool loaded = false;
};
ModuleState g_state;
// Static because the fog service is given its address during SkyHound's load, and a local would be
// gone when the load returns.
FogRecord g_fog;

// Follows the pointer without a test, so the current services must be set before any load or free.
const StageServices& Services() { return *StageServicesCurrent; }

// The family's sound table: the robots' hums, engines, guns, bombs and title
// clicks are stage sounds 0 to 19 of "se_ac_bf.mlt", cue n for sound n; the
// common stage table holds them, and without a table they would play nothing.
const SeBankTable& kFamilySounds = StageCommonSoundTable;

// For data that ought to be there: a missing symbol is logged and comes back as null, which the
// caller must handle. Lookups that call StageSymbol directly stay silent.
void* Symbol(const char* name) {
    void* p = StageSymbol(name);
    if (!p) Magic::Base::Log(Magic::Base::kLogError, "grobo", "the stage data has no \"%s\": skipped", name);
    return p;
}

void Land(const char* name) {
    // A missing table still starts the land manager, with no land.
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol(name)));
}

// The pair is stored before it is handed on, so that Free can release it. Load clears g_state
// first, which is why this may not run ahead of that.
void Placement(const char* s, const char* u, const ObjectList* list) {
    g_state.placement = SetFileLoadPair(512, s, u);
    StageServiceRun(Services().placementSet, list, g_state.placement);
}

void Particles() { StageServiceRun(Services().particlesStart); }

void Music() {
    BgmFadeIn(0);
    StageServiceRun(Services().musicSetStage, "boss_01.adx");
}

// Record 0 goes to slots 0, 2 and the chosen one, record 1 to slot 1 and record 2 to slot 4.
// ZovOzez passes 8 and the other two robots pass 3. Both players use light 0.
void Lights(int fourthSlot) {
    const LightSlot* r = GroboLightRecords;
    LightSlotSet(0, &r[0]);
    LightSlotSet(1, &r[1]);
    LightSlotSet(2, &r[0]);
    LightSlotSet(fourthSlot, &r[0]);
    LightSlotSet(4, &r[2]);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightMode2Set(0);
    LightModeSet(2);
}

// Sets the module's own rows again on every load, since the table outlives a module. Without the
// clearing, a robot with no street textures would still see the lists ZovOzez had loaded.
void Textures(bool streets) {
    g_texTable[kEffRow].list = static_cast<qzTexList*>(Symbol("texlist_grobo_eff_tex"));
    g_texTable[kStgbbfRow] = {nullptr, nullptr};
    g_texTable[kStgbbfRow + 1] = {nullptr, nullptr};
    if (streets) {
        g_texTable[kStgbbfRow] = {"objtex_stgbbf", static_cast<qzTexList*>(StageSymbol("texlist_objtex_stgbbf"))};
        g_texTable[kStgbbfRow + 1] = {"objtex_stg17", static_cast<qzTexList*>(StageSymbol("texlist_objtex_stg17"))};
        if (!g_texTable[kStgbbfRow].list) g_texTable[kStgbbfRow] = g_texTable[kStgbbfRow + 1];
        if (!g_texTable[kStgbbfRow].list) g_texTable[kStgbbfRow] = {nullptr, nullptr};
    }
    // A row without its list would end the table early: move the rows up.
    if (!g_texTable[kEffRow].list) {
        g_texTable[kEffRow] = g_texTable[kStgbbfRow];
        g_texTable[kStgbbfRow] = g_texTable[kStgbbfRow + 1];
        g_texTable[kStgbbfRow + 1] = {nullptr, nullptr};
    }
    // Free passes this same table to the texture service, so its rows must not change between the
    // load and the free.
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_models);
}

// The explosion pictures' "ManTex" owner, kept when one exists.
void ManTex() { ExplosionTexLoad(); }

// Has to be the first step of a module's load, because it wipes g_state. The loaded mark is set
// before anything is fetched, so a load with missing data is still freed.
void Load(int kind, const char* land, const char* s, const char* u, const ObjectList* list) {
    g_state = {};
    g_state.loaded = true;
    Land(land);
    Placement(s, u, list);
    StageServiceRun(Services().camerasLoad);
    Particles();
    (void)kind;
}

// Does nothing unless a load came before, so a second call is harmless. The two arguments carry
// the differences in order: ZovOzez releases the table's textures before the family's and its
// messages before the placed objects, while the others do both the other way round.
void Free(int kind, bool messagesFirst) {
    if (!g_state.loaded) return;
    g_state.loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.particlesFree);
    if (kind != kGroboZovOzez) GroboTexFree(kind);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_models);
    if (kind == kGroboZovOzez) GroboTexFree(kind);
    if (messagesFirst) StageServiceRun(s.messagesFree);
    StageServiceRun(s.setObjectDelete);
    // Follows the deletion of the placed objects, so the placement data is still there while they
    // go.
    if (g_state.placement) SetFilesFree(g_state.placement);
    g_state.placement = nullptr;
    if (!messagesFirst) StageServiceRun(s.messagesFree);
    StageServiceRun(s.landManagerDelete);
}

} // namespace

const ObjectList BlazerObjectList = {kBlazerObjectRows, kBlazerRows};
const ObjectList ZovOzezObjectList = {kZovOzezObjectRows, g_zovOzezRows};
const ObjectList SkyHoundObjectList = {kSkyHoundObjectRows, kSkyHoundRows};

// The name is exactly eight characters, filled up with spaces and without a closing zero: BOSS0
// takes three spaces, ZOVOZEZ one and SKYHOUND none.
ModuleDescriptor BlazerDescriptor = {{'B', 'O', 'S', 'S', '0', ' ', ' ', ' '}, kModuleKindPlay, BlazerLoad,
                                     BlazerFree, {.exec = BlazerStart}};
ModuleDescriptor ZovOzezDescriptor = {{'Z', 'O', 'V', 'O', 'Z', 'E', 'Z', ' '}, kModuleKindPlay, ZovOzezLoad,
                                      ZovOzezFree, {.exec = ZovOzezStart}};
ModuleDescriptor SkyHoundDescriptor = {{'S', 'K', 'Y', 'H', 'O', 'U', 'N', 'D'}, kModuleKindPlay, SkyHoundLoad,
                                       SkyHoundFree, {.exec = SkyHoundStart}};

// Registers the descriptor by address; nothing is loaded until the descriptor's load function is
// called.
void BlazerProlog() { ModuleDescriptorSet(&BlazerDescriptor); }
void ZovOzezProlog() { ModuleDescriptorSet(&ZovOzezDescriptor); }
void SkyHoundProlog() { ModuleDescriptorSet(&SkyHoundDescriptor); }

// Unlike the other two loads, this one fetches the family's textures before the table's. It starts
// no fog but still sets the average fog colour to zero.
void BlazerLoad() {
    const StageServices& s = Services();
    Load(kGroboBlazer, "objLandTableBossGuard0", "SET_B_BLAZER_S.BIN", "SET_B_BLAZER_U.BIN", &BlazerObjectList);
    Music();
    Lights(3);
    StageServiceRun(s.lightFileLoad, "stg61_light.bin");
    StageServiceRun(s.messagesLoad, "mh0061");
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    GroboTexLoad(kGroboBlazer);
    Textures(false);
    ManTex();
    StageServiceRun(s.fogColourAverage, 0u, 0u, 0u);
    StageServiceRun(s.soundBank, "se_ac_bf.mlt", &kFamilySounds);
    StageServiceRun(s.callbacksSet);
}

// The one load that asks for the street textures, which its street objects need beside the common
// ones, and the one that leaves the average fog colour alone.
void ZovOzezLoad() {
    const StageServices& s = Services();
    Load(kGroboZovOzez, "objLandTableBossZovOzez", "set_b_zovozez_s.bin", "set_b_zovozez_u.bin",
         &ZovOzezObjectList);
    Lights(8);
    StageServiceRun(s.lightFileLoad, "stg60_light.bin");
    Textures(true);
    StageServiceRun(s.messagesLoad, "mh0060");
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    GroboTexLoad(kGroboZovOzez);
    ManTex();
    Music();
    StageServiceRun(s.soundBank, "se_ac_bf.mlt", &kFamilySounds);
    StageServiceRun(s.callbacksSet);
}

// Starts a fog from a file, which SkyHoundFree has to switch off again. It loads no light file, so
// only the fixed records from Lights are set here.
void SkyHoundLoad() {
    const StageServices& s = Services();
    Load(kGroboSkyHound, "objLandTableBossSkyHound", "set_b_shound_s.bin", "set_b_shound_u.bin",
         &SkyHoundObjectList);
    Music();
    Lights(3);
    StageServiceRun(s.messagesLoad, "mh0062");
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    Textures(false);
    GroboTexLoad(kGroboSkyHound);
    ManTex();
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.fogStart, "stgfd_fog.bin", &g_fog);
    StageServiceRun(s.fogColourAverage, 0u, 0u, 0u);
    StageServiceRun(s.soundBank, "se_ac_bf.mlt", &kFamilySounds);
}

void BlazerFree() { Free(kGroboBlazer, false); }
void ZovOzezFree() { Free(kGroboZovOzez, true); }
void SkyHoundFree() {
    // Free makes the same test, but the fog calls come before it; without this line a free with
    // nothing loaded would still reset the fog.
    if (!g_state.loaded) return;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    StageServiceRun(s.fogOff);
    Free(kGroboSkyHound, false);
    StageServiceRun(s.fogColourAverage, 0u, 0u, 0u);
}

// Runs once, because it replaces its own exec with the arena limit. The creator's result is not
// looked at, so the limit works even when no boss could be made.
void BlazerStart(Task* task) {
    const qzVector at = {170.0f, 0.0f, 0.0f};
    BlazerCreate(&at);
    task->exec = ArenaBoxExec;
}

// The starting point can be a local, since ZovOzezCreate copies it into the boss. This arena is
// round, so the task goes on as the circle limit.
void ZovOzezStart(Task* task) {
    const qzVector at = {90.0f, 0.0f, 0.0f};
    ZovOzezCreate(&at);
    task->exec = ArenaCircleExec;
}

void SkyHoundStart(Task* task) {
    const qzVector at = {170.0f, 0.0f, 0.0f};
    SkyHoundCreate(&at);
    task->exec = ArenaBoxExec;
    // The same task also draws the tint, so the tint lasts as long as the arena limit does.
    task->display = SkyHoundScreenTint;
}

// Limits x and z separately and leaves the height alone, so a player pressed against one wall can
// still slide along it. Only player 1 is held, and a missing player is skipped.
void ArenaBoxClamp() {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    p->pos.x = std::clamp(p->pos.x, -kArenaBoxX, kArenaBoxX);
    p->pos.z = std::clamp(p->pos.z, -kArenaBoxZ, kArenaBoxZ);
}
void ArenaBoxExec(Task*) { ArenaBoxClamp(); }

void ArenaCircleClamp() {
    EntityData* p = PlayerEntities[0];
    if (!p) return;
    const qzVector& v = p->pos;
    // Height plays no part in this test. A player inside or exactly on the rim is left untouched,
    // which also keeps the division below away from a zero length.
    if (std::sqrt(v.x * v.x + v.z * v.z) <= kArenaCircleRadius) return;
    // Taken before either coordinate is written, because v refers to the player's position itself
    // and would change along with it. On the floor, a player at twice the radius along x comes
    // back to exactly the radius.
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    p->pos.x = v.x / length * kArenaCircleRadius;
    p->pos.z = v.z / length * kArenaCircleRadius;
}
void ArenaCircleExec(Task*) { ArenaCircleClamp(); }

// The blend factor is 1 where the sine is zero, as at frame 0, and falls to 0 at either peak.
// Dropping the sign makes the tint pulse twice in each full turn of the sine.
std::uint32_t SkyHoundTintColour(std::uint32_t frame) {
    const float t = 1.0f - std::fabs(qzSinAng(static_cast<std::int32_t>(frame * 512u)));
    return ColorLerp(0x30FF0000u, 0x0EFF3010u, t);
}
// The colour follows from the stage's frame counter alone, so the tint keeps no state of its own.
void SkyHoundScreenTint(Task*) { ScreenFillColour(SkyHoundTintColour(StageFrameCounter)); }

const char* GroboTexName(int kind, int slot) {
    // Indexed by kind, so the order must match the kind numbers; the range test further down keeps
    // an unknown kind from reading past the end.
    static const char* const kTitles[kGroboKindCount] = {"zovozez_title_tex", "blazer_title_tex",
                                                         "shound_title_tex"};
    switch (slot) {
    case kGroboTex: return "grobo_tex";
    case kGroboTitleMojiTex: return "grobo_title_mojitex";
    case kGroboTitleTex: return kind >= 0 && kind < kGroboKindCount ? kTitles[kind] : nullptr;
    case kGroboGuageTex: return "boss_pwguage_tex";
    case kGroboEff2Tex: return "grobo_eff2_tex";
    default: return nullptr;
    }
}

// Fills the slots one by one. A slot without a name is passed over and keeps its value, while a
// list that is missing or fails to load leaves null, and loading goes on with the next.
void GroboTexLoad(int kind) {
    for (int slot = 0; slot < kGroboTexLists; ++slot) {
        const char* name = GroboTexName(kind, slot);
        if (!name) continue;
        // The gauge list is a variable of the program and not looked up in the stage data, so it
        // is the one list here that cannot be missing.
        qzTexList* list =
            slot == kGroboGuageTex ? &BossPowerGuageTexlist : static_cast<qzTexList*>(StageSymbol(name));
        // A list is recorded only when its load returns 1, so GroboTexFree releases just the lists
        // that were really loaded.
        GroboTexLists[slot] = list && TexlistLoad(name, list) == 1 ? list : nullptr;
    }
    GroboLibTexLoad();
}

void GroboTexFree(int kind) {
    (void)kind;
    GroboLibTexFree();
    // Goes through the slots by reference so that the null is written back to the table; a later
    // call then finds nothing to release twice.
    for (qzTexList*& list : GroboTexLists) {
        if (list) qzTexListRelease(list);
        list = nullptr;
    }
}
