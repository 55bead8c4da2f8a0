// The stage frame run from its tables with recording services in place of
// the real loading: the load and release sequences of all ten stages, one and
// two players, with and without a mini event; the two-player music start of
// stage 03; a retry that starts nothing twice; stage 09's second track; the
// land map freed by every stage that loads one; stage 08's two-player land
// split; and the motion rows each stage lends.
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/object/o_switch.h"
#include "src/player/pl_miss.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_hook_slots.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace stage_frame_table_test {

// --- Recording services ---

std::vector<std::string> g_log;
// g_twoPlayer and g_story are what the recorder answers when the stage code asks about the mode of
// play. g_miniEvent changes only the text logged for a track, so the stage code itself is not told
// about it here.
bool g_twoPlayer, g_story = true, g_miniEvent;
// Made hands these out in turn and starts again at the first after 64. Tests call Reset between
// runs, which keeps each live task at its own address.
Task g_tasks[64];
int g_taskCount;
// Keyed by address, so that a delete can be logged under the name the task was made with. A task
// with no entry here would be logged as "delete " and nothing more.
std::map<const Task*, std::string> g_taskNames;
// The one answer for nearly every symbol, and also for the placement and hunt file loads. Its
// bytes stay zero, so a load that reads it as a land table finds a count of zero and has no rows
// to mark.
alignas(16) unsigned char g_symbolData[256];
void* g_land08; // what the land table of stage 08 resolves to, when set
// Told apart by address alone: the texture services compare the pointer they get with g_bgTable to
// choose the text they log.
TexlistPair g_objectTable[5], g_bgTable[2];

void Log(const std::string& line) { g_log.push_back(line); }
// Stands for starting a task: it logs the name, then returns a non-null task and remembers the
// name for the later delete. After Made("own 0 1800"), deleting that task logs "delete own 0
// 1800".
Task* Made(const std::string& name) {
    Log(name);
    Task* task = &g_tasks[g_taskCount++ % 64];
    g_taskNames[task] = name;
    return task;
}
// Counts the rows before the closing row with id -1, so a stage that lends only row 86 logs
// "motions 1". A null list gives "none", which is what stage 10 gets because its symbol resolves
// to null.
std::string Motions(const StageMotionRow* rows) {
    if (!rows) return "none";
    int n = 0;
    while (rows[n].id != -1) ++n;
    return std::to_string(n);
}
// %g drops trailing zeros and rounds to six significant digits, so 1.0f prints as "1", 0.3f as
// "0.3" and -28000.0f as "-28000". The expected sequences rely on this short form.
std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Each service writes one log entry in the order it is called, and that order is what most tests
// compare. The lambdas capture nothing, so their state is in the globals above. Changing the text
// of an entry means changing it in the sequences too, and no entry may contain a semicolon,
// because Split cuts there.
const StageServices kRecorder = {
    .twoPlayer = [] { return g_twoPlayer; },
    .storyPlay = [] { return g_story; },
    .symbol = [](const char* name) -> void* {
        // Logged before the answer is chosen, so a lookup that yields null still shows in the
        // sequence.
        Log(std::string("sym ") + name);
        if (std::string(name) == "header_stg10") return nullptr; // no data library
        // Only the land split test sets g_land08. It lets that test hand in real rows and read
        // back the flags the load wrote to them.
        if (g_land08 && std::string(name) == "objLandTable0008") return g_land08;
        return g_symbolData;
    },
    .bgmStart = [] { return Made("BgmStart"); },
    .landInstall = [](const void*) { Log("land"); },
    .landInstallWhole = [](const void*) { Log("land whole"); },
    .landInstallLit = [](const void*) { Log("land lit"); },
    .landDrawDistance = [](void*, float d) { Log("land distance " + Number(d)); },
    .landFitChunkBounds = [](const void*) { Log("land fit chunk"); },
    .landFitModelBounds = [](const void*) { Log("land fit model"); },
    .billboardCombine = [](int on) { Log("billboard " + std::to_string(on)); },
    .landMapLoad = [](const char* picture, const StageLandMap*) { Log(std::string("landmap ") + picture); },
    .landMapFree = [] { Log("landmap free"); },
    .texturesLoad = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(t == g_bgTable ? "textures bg" : "textures");
    },
    .texturesFree = [](const TexlistPair* t, qzTexList* const* const*) {
        Log(t == g_bgTable ? "textures free bg" : "textures free");
    },
    .placementLoad = []() -> void* {
        Log("placement");
        return g_symbolData;
    },
    .placementSet = [](const ObjectList*, void*) { Log("set objects"); },
    .placementFree = [](void*) { Log("placement free"); },
    .setObjectDelete = [] { Log("set delete"); },
    .camerasLoad = [] { Log("cameras"); },
    .particlesStart = [] { Log("particles"); },
    .particlesFree = [] { Log("particles free"); },
    .lightDefaults = [](const LightSlot* a, const LightSlot* b) {
        // Only the diffuse and ambient values of the two records are logged, as "lights 1/0.3
        // 0.5/0.3" for the usual pair. Stages 8, 9 and 10 differ in both ambients and log 0.45 and
        // 0.43.
        Log("lights " + Number(a->diffuse) + "/" + Number(a->ambient) + " " + Number(b->diffuse) + "/" +
            Number(b->ambient));
    },
    .lightFileLoad = [](const char* name) { Log(std::string("light ") + name); },
    .musicFadeIn = [](int target) { Log("fade in " + std::to_string(target)); },
    .musicSetStage = [](const char* track) { Log(std::string(g_miniEvent ? "music stored " : "music ") + track); },
    .musicStop = [] { Log("music stop"); },
    .clipRange = [](float n, float f) { Log("clip " + Number(n) + " " + Number(f)); },
    .paths = [](const PathRecord* const* list) { Log(list[0] ? "paths" : "paths empty"); },
    .killZones = [](const KillZoneEntry*) { Log("kill zones"); },
    .motionsInstall = [](const StageMotionRow* rows) { Log("motions " + Motions(rows)); },
    .motionsRemove = [](const StageMotionRow* rows) { Log("motions remove " + Motions(rows)); },
    .hookInstall = [](int slot) { Log(std::string("hook ") + kHookSlotNames[slot]); },
    .hookClear = [](int slot) { Log(std::string("unhook ") + kHookSlotNames[slot]); },
    .splashTexturesLoad = [] { Log("splash textures"); },
    .splashTexturesFree = [] { Log("splash textures free"); },
    .splashStart = [](int n) { Log("splash " + std::to_string(n)); },
    .fogStart = [](const char* file, FogRecord*) { Log(std::string("fog ") + file); },
    .fogLoad = [](const char* file, FogRecord*) { Log(std::string("fog load ") + file); },
    .fogOff = [] { Log("fog off"); },
    .fogSet = [](int, float, float, std::uint32_t) { Log("fog set"); },
    .fogReset = [] { Log("fog reset"); },
    .fogColourAverage = [](std::uint32_t, std::uint32_t, std::uint32_t) { Log("fog colour"); },
    .objectLightsStart = [] { Log("object lights"); },
    .objectLightsFree = [] { Log("object lights free"); },
    .muddyStart = [] { Log("muddy"); },
    .messagesLoad = [](const char* name) { Log(std::string("mh ") + name); },
    .messagesFree = [] { Log("messages free"); },
    .hintBoxLoad = [](const char* name) { Log(std::string("bh ") + name); },
    .hintBoxFree = [] { Log("hint box free"); },
    .huntFileLoad = [](const char* name) -> void* {
        Log(std::string("eh ") + name);
        return g_symbolData;
    },
    .huntFileFree = [](void*) { Log("hunt file free"); },
    .huntTablesSet = [](const void*, const void*, int n) { Log("hunt tables " + std::to_string(n)); },
    .huntTablesClear = [](bool hints) { Log(hints ? "hunt tables clear hints" : "hunt tables clear"); },
    .smokeStart = [](int n) { return Made("smoke " + std::to_string(n)); },
    .whiteBreathStart = [](int n) { return Made("breath " + std::to_string(n)); },
    .brokenSmokeStart = [] { return Made("broken smoke"); },
    .footstepsStart = [](Task* parent) { return Made(parent ? "footsteps" : "footsteps without parent"); },
    .callbacksSet = [] { Log("callbacks"); },
    .switchesClear = [] { Log("switches clear"); },
    .soundBank = [](const char* name, const SeBankTable*) { Log(std::string("sound ") + name); },
    .radarSet = [](bool stage) { Log(stage ? "radar stage" : "radar default"); },
    .landManagerDelete = [] { Log("land manager delete"); },
    .taskDelete = [](Task* task) { Log("delete " + g_taskNames[task]); },
    .fogStartDefault = [] { Log("fog default"); },
    .soundTimed = [](Task*, int, int, int, int) { Log("sound timed"); },
    .voicePlay = [](int voice) { Log("voice " + std::to_string(voice)); },
    .missedByZone = [](int n) { Log("missed " + std::to_string(n)); },
};

// --- A stage record with every part a stage may own ---

const int kLandRows[] = {0, 1, 2};
// One entry and a closing null. The recorder looks only at whether the first entry is null, to log
// "paths" or "paths empty", and does not read the record behind it.
const PathRecord* const kPathList[] = {reinterpret_cast<const PathRecord*>(g_symbolData), nullptr};
// Holds what a stage has made, between one call and the next. Record builds a new StageModule each
// time but points it here, so a second Load without a Reset acts as a retry, and a Release can
// find what the Load before it made.
StageModuleSlots g_slots;

// Most parts are given to every stage, whether it uses them or not, so that the stage's own table
// rows decide what runs. Every record has debrisStart, for example, yet only stages 7 and 49 log
// "debris". A part showing up in the wrong stage would then break that stage's sequence.
StageModule Record(int stage) {
    StageModule m{};
    m.stage = stage;
    m.textures = g_objectTable;
    m.landRows = kLandRows;
    // The background texture tables and the path lists are the stages' own.
    if (stage <= 6 || stage == 10) m.bgTextures = g_bgTable;
    // Stages 5, 8 and 9 are left with null here and are expected to log "paths empty". Stages 7,
    // 11 and 49 do have a list, but their sequences hold no paths entry at all, because their rows
    // do not ask for one.
    if (stage != 5 && stage != 8 && stage != 9) m.paths = kPathList;
    m.background = [] { return Made("bg"); };
    // Only stage 49 has this task, and its sequence expects it directly before the background.
    if (stage == 49) m.fogTask = [] { return Made("FogExec"); };
    // Both arguments go into the name, so "own 0 1800" proves the player number and the parameter.
    // Stage 3 passes 1800 for one player and 1000 to each of two; stage 4 passes 3000 and 300.
    m.playerTask = [](int n, int parameter) { return Made("own " + std::to_string(n) + " " + std::to_string(parameter)); };
    m.waterStart = [] { Log("water manager"); };
    m.waterFree = [] { Log("water manager free"); };
    m.debrisStart = [] { return Made("debris"); };
    // Called by stages 3, 4, 8 and 11 at the points their sequences show. Of these only stage 11
    // also calls tailFree on release.
    m.tail = [] { Log("tail own"); };
    m.tailFree = [] { Log("tail free"); };
    m.slots = &g_slots;
    return m;
}

// Turns a written sequence into entries that can be compared with the log: "smoke 0; splash 0"
// gives "smoke 0" and "splash 0". Blank pieces are dropped, so an empty text gives an empty list,
// which the two-player changes use to delete entries.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        // Only leading spaces are cut. A space before a semicolon would stay in the entry and make
        // it differ from the log.
        const auto b = item.find_first_not_of(' ');
        if (b != std::string::npos) out.push_back(item.substr(b));
    }
    return out;
}

// Every entry is followed by "; ", the last one too, so texts compared with a joined log directly
// must end that way, as in "music stop; ". Comparing one joined text makes a failure print the
// whole sequence and not just the first differing entry.
std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += s + "; ";
    return out;
}

// Puts the recorder in place of the real services for each test and offers Load and Release, which
// return what one call logged. The log, the tasks and the slots are shared globals, so a test that
// runs several cases has to call Reset between them.
class StageFrameTable : public ::testing::Test {
protected:
    void SetUp() override {
        StageServicesCurrent = &kRecorder;
        Reset();
    }
    // Runs after the test body has ended. Some tests point StageServicesCurrent at a StageServices
    // of their own on the stack, so the pointer must be set back here before anything else uses
    // it.
    void TearDown() override {
        StageServicesCurrent = &StageServicesDefault;
        g_twoPlayer = false;
        g_story = true;
        g_miniEvent = false;
        g_land08 = nullptr;
        g_slots = {};
    }
    // Returns to the state before any load by clearing the slots along with the log and the tasks.
    // It leaves the mode flags and g_land08 alone, so a test may set those before or after it.
    void Reset() {
        g_log.clear();
        g_slots = {};
        g_taskNames.clear();
        g_taskCount = 0;
    }
    // Clears the log first, so the result holds this load only, and returns a copy that later
    // calls do not change. The slots are kept on purpose: calling it twice in a row is how the
    // tests make a retry.
    std::vector<std::string> Load(int stage) {
        g_log.clear();
        StageModuleLoad(Record(stage));
        return g_log;
    }
    // Builds a new record just for the release, so what has to be freed must be found through the
    // shared slots and not through the record used for loading.
    std::vector<std::string> Release(int stage) {
        g_log.clear();
        StageModuleRelease(Record(stage));
        return g_log;
    }
};

// One player, story play, no mini event.
struct Sequence {
    // The stage's number, not its column. The numbers run from 3 to 11 and then jump to 49, so
    // StageFrameIndex is needed to reach a table.
    int stage;
    const char* load;
    const char* release;
};
// The full expected log of each stage, with entries split at semicolons and the order significant.
// The release is not the load reversed: stage 3 resets its fog first, although its load started
// the fog last. Stage 3 is also the one row without a "lights" entry. A changed row in the stage
// tables needs the same change here, and in kTwoPlayer if the entry is named there.
const Sequence kSequences[] = {
    {3,
     "sym objLandTable0003; land; landmap GREENWOODS.BMP; sym texlist_landtx03_main; sym texlist_landtx03_suimen; "
     "sym texlist_landtx03; textures; textures bg; placement; set objects; cameras; particles; "
     "light stg03_light.bin; fade in 0; music g_fores.adx; clip -3 -28000; paths; bg; sym killzone_stg03; "
     "kill zones; motions 11; "
     "hook ring-loss; hook water splash; splash textures; mh mh0003; callbacks; splash 0; own 0 1800; tail own; "
     "sound se_ac_gf.mlt; fog stg03_fog.bin",
     "fog reset; fog off; delete own 0 1800; messages free; landmap free; unhook ring-loss; unhook water splash; "
     "splash textures free; particles free; textures free; textures free bg; set delete; placement free; "
     "land manager delete; motions remove 11"},
    {4,
     "sym objLandTable0004; land; landmap White_Jungle.Bmp; sym texlist_landtx04; textures; textures bg; "
     "placement; set objects; cameras; particles; lights 1/0.3 0.5/0.3; light stg04_light.bin; fade in 0; "
     "music w_jungl.adx; paths; bg; sym killzone_stg04; kill zones; motions 6; hook ring-loss; hook water splash; "
     "splash textures; "
     "fog stg04_fog.bin; fog off; object lights; mh mh0004; bh bh0004; callbacks; own 0 3000; tail own; "
     "sound se_ac_wj.mlt",
     "fog set; fog off; delete own 0 3000; hint box free; messages free; landmap free; object lights free; "
     "fog reset; fog off; unhook water splash; splash textures free; unhook ring-loss; particles free; "
     "textures free; textures free bg; set delete; placement free; land manager delete; motions remove 6"},
    {5,
     "sym objLandTable0005; land whole; sym texlist_landtx05; textures; textures bg; placement; "
     "sym objLandTable0005; land distance 3000; set objects; cameras; particles; lights 1/0.3 0.5/0.3; "
     "light stg05_light.bin; fade in 0; music p_hill.adx; paths empty; bg; kill zones; motions 1; "
     "hook ring-loss; hook dig dust; hook item panel; hook emerald piece; hook emerald sign; "
     "hook item-box burst; hook skull; hook flash; fog stg05_fog.bin; fog off; object lights; hunt tables 5; "
     "eh eh0005; mh mh0005; bh bh0005; smoke 0; callbacks; sound se_ac_ph.mlt",
     "hint box free; messages free; hunt file free; hunt tables clear hints; object lights free; fog reset; "
     "fog off; unhook ring-loss; unhook dig dust; unhook item panel; unhook emerald piece; unhook emerald sign; "
     "unhook item-box burst; unhook skull; unhook flash; particles free; textures free; textures free bg; "
     "set delete; placement free; land manager delete; motions remove 1"},
    {6,
     "sym objLandTable0006; land; landmap SKY.BMP; sym texlist_landtx06; textures; textures bg; placement; "
     "set objects; cameras; particles; lights 1/0.3 0.5/0.3; light stg06_light.bin; fade in 0; "
     "music s_rail.adx; paths; bg; kill zones; motions 1; hook ring-loss; hook dig dust; hook item panel; "
     "hook emerald piece; hook emerald sign; fog stg06_fog.bin; fog off; object lights; mh mh0006; smoke 0; "
     "callbacks; sound se_ac_sr.mlt",
     "messages free; landmap free; object lights free; fog reset; fog off; unhook ring-loss; unhook dig dust; "
     "unhook item panel; unhook emerald piece; unhook emerald sign; particles free; textures free; "
     "textures free bg; set delete; placement free; land manager delete; motions remove 1"},
    {7,
     "sym objLandTable0007; land; landmap WATER.BMP; sym texlist_landtx07; textures; placement; set objects; "
     "cameras; particles; lights 1/0.3 0.5/0.3; light stg07_light.bin; fade in 0; music A_MINE.ADX; bg; "
     "motions 7; hook ring-loss; hook dig dust; hook item panel; hook emerald piece; hook emerald sign; "
     "hook water ripple; hook water splash; splash textures; fog load stg07_fog.bin; fog load stg07_fogB.bin; "
     "object lights; muddy; water manager; debris; mh mh0007; bh bh0007; hunt tables 8; eh eh0007; smoke 0; "
     "splash 0; callbacks; switches clear; sound se_ac_am.mlt",
     "hunt file free; hint box free; messages free; delete debris; hunt tables clear; water manager free; "
     "landmap free; object lights free; fog reset; fog off; unhook water splash; splash textures free; "
     "unhook ring-loss; unhook dig dust; unhook item panel; unhook emerald piece; unhook emerald sign; "
     "unhook water ripple; particles free; textures free; set delete; placement free; land manager delete; "
     "motions remove 7"},
    {8,
     "sym objLandTable0008; land; sym texlist_landtx08; textures; placement; set objects; cameras; particles; "
     "lights 1/0.45 0.5/0.43; light stg08_light.bin; fade in 0; music s_hall.adx; paths empty; bg; "
     "sym killzone_stg08; kill zones; "
     "motions 1; hook ring-loss; hook item panel; hook emerald piece; hook emerald sign; "
     "fog load stg08_fog.bin; fog load stg08_fogB.bin; fog off; mh mh0008; bh bh0008; callbacks; "
     "hunt tables 8; eh eh0008; radar stage; sound se_ac_sh.mlt; breath 0; tail own",
     "radar default; hint box free; messages free; fog reset; fog off; hunt file free; hunt tables clear; "
     "unhook ring-loss; unhook item panel; unhook emerald piece; unhook emerald sign; particles free; "
     "textures free; set delete; placement free; land manager delete; motions remove 1"},
    {9,
     "sym objLandTable0009; land; landmap KITSO_PRISON.BMP; sym texlist_landtx09; textures; placement; "
     "set objects; cameras; particles; lights 1/0.45 0.5/0.43; light stg09_light.bin; fade in 0; "
     "music p_lane.adx; paths empty; bg; sym killzone_stg09; kill zones; motions 1; hook ring-loss; hook item panel; "
     "hook jet flame; fog stg09_fog.bin; fog off; mh mh0009; bh bh0009; callbacks; sound se_ac_pl.mlt",
     "hint box free; messages free; landmap free; fog reset; fog off; unhook ring-loss; unhook item panel; "
     "unhook jet flame; particles free; textures free; set delete; placement free; land manager delete; "
     "motions remove 1; fog colour"},
    {10,
     "sym objLandTable0010; land; sym texlist_landtx10; textures; textures bg; placement; set objects; cameras; "
     "particles; lights 1/0.45 0.5/0.43; light stg10_light.bin; fade in 0; music m_harb1.adx; paths; bg; "
     "footsteps; sym killzone_stg10; kill zones; sym header_stg10; motions none; hook ring-loss; hook item panel; "
     "hook water splash; splash textures; fog load stg10_fog.bin; fog load stg10_fogB.bin; fog off; "
     "mh mh0010; callbacks; sound se_ac_mh.mlt",
     "messages free; fog reset; fog off; unhook ring-loss; unhook item panel; unhook water splash; "
     "splash textures free; particles free; textures free; textures free bg; set delete; placement free; "
     "land manager delete; sym header_stg10; motions remove none"},
    {11,
     "sym objLandTable0011; land; billboard 1; landmap GRV_WEAPON.BMP; sym texlist_landtx11; textures; "
     "placement; set objects; cameras; particles; lights 1/0.3 0.5/0.3; light stg11_light.bin; fade in 0; "
     "music i_gate.adx; bg; sym killzone_stg11; kill zones; motions 1; hook ring-loss; hook item panel; "
     "hook jet flame; "
     "fog load stg11_fog.bin; fog load stg11_fogB.bin; object lights; mh mh0011; bh bh0011; "
     "sound se_ac_ig.mlt; callbacks; broken smoke; tail own",
     "tail free; hint box free; messages free; landmap free; object lights free; fog reset; fog off; "
     "unhook ring-loss; unhook item panel; unhook jet flame; particles free; textures free; set delete; "
     "placement free; land manager delete; motions remove 1; billboard 0"},
    {49,
     "sym objLandTable0049; land; landmap WATER.BMP; sym texlist_landtx49; textures; placement; set objects; "
     "cameras; particles; lights 1/0.3 0.5/0.3; light stg49_light.bin; fade in 0; music A_MINE.ADX; FogExec; "
     "bg; motions 12; hook ring-loss; hook dig dust; hook item panel; hook emerald piece; hook emerald sign; "
     "hook water ripple; hook water splash; splash textures; fog load stg49_fog.bin; object lights; muddy; "
     "water manager; debris; mh mh0049; bh bh0049; hunt tables 8; eh eh0049; smoke 0; splash 0; callbacks; "
     "switches clear; sound se_ac_am.mlt",
     "hunt file free; hint box free; messages free; delete debris; hunt tables clear; water manager free; "
     "landmap free; object lights free; fog reset; fog off; unhook water splash; splash textures free; "
     "unhook ring-loss; unhook dig dust; unhook item panel; unhook emerald piece; unhook emerald sign; "
     "unhook water ripple; particles free; textures free; set delete; placement free; land manager delete; "
     "motions remove 12"},
};

// What two-player play changes: each `from` (the entries, in order) becomes `to`.
struct TwoPlayerChange {
    int stage;
    // True edits the load sequence, false the release sequence.
    bool load;
    // The entries must stand next to each other in the sequence, since they are matched as one
    // run.
    const char* from;
    // An empty text removes the run. This is how stages 3, 4 and 6 lose their fade and track at
    // load.
    const char* to;
};
// Stages 3, 4 and 6 start BgmStart before anything else, log no track during the load, and delete
// that task last in the release. Stages 5, 7, 8 and 49 keep their track and start a second set of
// smoke, splash or breath. Stages 9, 10 and 11 have no rows, so two players must give the same log
// as one.
const TwoPlayerChange kTwoPlayer[] = {
    {3, true, "sym objLandTable0003", "BgmStart; sym objLandTable0003"},
    {3, true, "fade in 0; music g_fores.adx", ""},
    {3, true, "splash 0; own 0 1800", "splash 0; splash 1; own 0 1000; own 1 1000"},
    {3, false, "delete own 0 1800", "delete own 0 1000; delete own 1 1000"},
    {3, false, "motions remove 11", "motions remove 11; delete BgmStart"},
    {4, true, "sym objLandTable0004", "BgmStart; sym objLandTable0004"},
    {4, true, "fade in 0; music w_jungl.adx", ""},
    {4, true, "own 0 3000", "own 0 300; own 1 300"},
    {4, false, "delete own 0 3000", "delete own 0 300; delete own 1 300"},
    {4, false, "motions remove 6", "motions remove 6; delete BgmStart"},
    {5, true, "smoke 0", "smoke 0; smoke 1"},
    {6, true, "sym objLandTable0006", "BgmStart; sym objLandTable0006"},
    {6, true, "fade in 0; music s_rail.adx", ""},
    {6, true, "smoke 0", "smoke 0; smoke 1"},
    {6, false, "motions remove 1", "motions remove 1; delete BgmStart"},
    {7, true, "smoke 0; splash 0", "smoke 0; splash 0; smoke 1; splash 1"},
    {8, true, "breath 0", "breath 0; breath 1; sym objLandTable0008"},
    {49, true, "smoke 0; splash 0", "smoke 0; splash 0; smoke 1; splash 1"},
};

// Applies the rows of one stage and direction in table order, each to the result of the one
// before. For stage 4's load, BgmStart goes in at the front, then the fade and track are removed,
// then "own 0 3000" becomes "own 0 300" and "own 1 300". It works on its own copy, and a row whose
// entries are not found changes nothing.
std::vector<std::string> Changed(std::vector<std::string> v, int stage, bool load) {
    for (const TwoPlayerChange& c : kTwoPlayer) {
        if (c.stage != stage || c.load != load) continue;
        const std::vector<std::string> from = Split(c.from), to = Split(c.to);
        // The sum is compared, and not v.size() - from.size(), because that unsigned difference
        // would wrap to a huge number if the run were longer than the sequence. The bound also
        // keeps std::equal inside v, as it reads from.size() entries from k on.
        for (std::size_t k = 0; k + from.size() <= v.size(); ++k) {
            if (!std::equal(from.begin(), from.end(), v.begin() + static_cast<std::ptrdiff_t>(k))) continue;
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(k), v.begin() + static_cast<std::ptrdiff_t>(k + from.size()));
            // The position is worked out again from v.begin(), since the erase has made earlier
            // iterators at or after it invalid.
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(k), to.begin(), to.end());
            // Only the first match is replaced. Without the break, a change that keeps its own
            // entry would not end: "BgmStart; sym objLandTable0003" puts the symbol at k + 1,
            // where the next step would find it and insert BgmStart again.
            break;
        }
    }
    return v;
}

// Runs each of the ten stages four times: one and two players, with and without a mini event. The
// release follows its load on the same slots, so it is checked against what that load really made.
TEST_F(StageFrameTable, EveryStageLoadsAndReleasesInItsOrder) {
    for (const Sequence& s : kSequences) {
        for (const bool two : {false, true}) {
            for (const bool mini : {false, true}) {
                Reset();
                g_twoPlayer = two;
                g_miniEvent = mini;
                // Split again on every pass, because the two-player changes and the mini event
                // edit these lists in place. Stages 3, 4 and 6 have no track entry left with two
                // players, so there the mini event changes nothing.
                std::vector<std::string> load = Split(s.load), release = Split(s.release);
                if (two) {
                    load = Changed(load, s.stage, true);
                    release = Changed(release, s.stage, false);
                }
                // A due mini event keeps the track for later; nothing else changes.
                for (std::string& line : load)
                    if (mini && line.rfind("music ", 0) == 0) line = "music stored " + line.substr(6);
                // This has to stay ahead of the release check, since the call inside it is what
                // loads the stage.
                EXPECT_EQ(Join(Load(s.stage)), Join(load)) << "stage " << s.stage << " two " << two << " mini " << mini;
                EXPECT_EQ(Join(Release(s.stage)), Join(release)) << "stage " << s.stage << " two " << two;
            }
        }
    }
    // A stage without rows loads and frees nothing.
    EXPECT_TRUE(Load(12).empty());
    // StageFrameIndex gives -1 for stage 12, so there is no column to take steps from.
    EXPECT_TRUE(Release(12).empty());
}

// Checks the rule apart from the written sequences, so it still holds a new stage to account if
// kFrameStages grows. Comparing the two answers works both ways: stages 5, 8 and 10 load no land
// map and must not free one either.
TEST_F(StageFrameTable, EveryStageThatLoadsALandMapFreesIt) {
    for (const int stage : kFrameStages) {
        Reset();
        const std::vector<std::string> load = Load(stage), release = Release(stage);
        // Matches the start of the entry, because the picture name that follows differs from stage
        // to stage.
        const bool loads = std::find_if(load.begin(), load.end(), [](const std::string& l) {
                               return l.rfind("landmap ", 0) == 0;
                           }) != load.end();
        const bool frees = std::find(release.begin(), release.end(), "landmap free") != release.end();
        EXPECT_EQ(loads, frees) << "stage " << stage;
    }
}

TEST_F(StageFrameTable, ARetryStartsNothingTwice) {
    // Stage 07's one-off tasks, stage 08's breath and stage 11's smoke, the
    // floating lights and the starter of two-player play.
    for (const int stage : kFrameStages) {
        // Two players matter here because BgmStart and the second smoke and breath are started
        // only then.
        for (const bool two : {false, true}) {
            Reset();
            g_twoPlayer = two;
            const std::vector<std::string> first = Load(stage);
            // No Reset or Release in between, so the slots still hold the first load's tasks. The
            // retry may load its data again; only the starts named below must be missing.
            const std::vector<std::string> retry = Load(stage);
            const std::vector<std::string> once = {"BgmStart", "debris", "broken smoke"};
            for (const std::string& line : retry) {
                // rfind(prefix, 0) looks at position 0 only, so it tests how an entry begins.
                // These names carry a player number or a file name after the prefix. "broken
                // smoke" does not begin with "smoke " and is therefore in the exact list.
                const bool made = std::find(once.begin(), once.end(), line) != once.end() ||
                                  line.rfind("own ", 0) == 0 || line.rfind("smoke ", 0) == 0 ||
                                  line.rfind("breath ", 0) == 0 || line.rfind("eh ", 0) == 0;
                EXPECT_FALSE(made) << "stage " << stage << " two " << two << ": " << line;
            }
            // If the first load logged nothing, an empty retry would pass the loop above without
            // proving anything.
            EXPECT_FALSE(first.empty());
            Release(stage);
        }
    }
}

// Follows one set of slots through empty, loaded, released and loaded again. Only a release that
// comes after a load may log anything, so a second unload cannot free the same data twice.
TEST_F(StageFrameTable, WhatALoadMadeIsReleasedOnce) {
    // The module record stays current after its unload, so the front end's
    // entry can unload it again before any load.
    for (const int stage : kFrameStages) {
        Reset();
        EXPECT_TRUE(Release(stage).empty()) << "stage " << stage << ": nothing loaded yet";
        Load(stage);
        EXPECT_FALSE(Release(stage).empty()) << "stage " << stage;
        EXPECT_TRUE(Release(stage).empty()) << "stage " << stage << ": released already";
        Load(stage);
        EXPECT_FALSE(Release(stage).empty()) << "stage " << stage << ": loaded again";
    }
}

TEST_F(StageFrameTable, ARetryLeavesTheHooksAsTheyWere) {
    // The real hook slots: stage 05's set through two loads and a release.
    StageServices services = kRecorder;
    // All other services still record; only the two hook calls now reach the real slots, so the
    // hook pointers themselves change and can be read.
    services.hookInstall = StageHookSlotInstall;
    services.hookClear = StageHookSlotClear;
    StageServicesCurrent = &services;
    auto* const savedHit = PlayerHitHook;
    auto* const savedDirt = DirtHook;
    // Both start at null, so whatever the load installs is visible and the release has a known
    // value to return to.
    PlayerHitHook = nullptr;
    DirtHook = nullptr;
    Load(5);
    auto* const hit = PlayerHitHook;
    auto* const dirt = DirtHook;
    // The test stops here on null, because the comparison after the second load would also pass if
    // both sides were null.
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(dirt, nullptr);
    Load(5);
    EXPECT_EQ(PlayerHitHook, hit);
    EXPECT_EQ(DirtHook, dirt);
    Release(5);
    // The value held before the first load must come back after two loads and one release, not the
    // handler that the retry found already installed.
    EXPECT_EQ(PlayerHitHook, nullptr);
    EXPECT_EQ(DirtHook, nullptr);
    PlayerHitHook = savedHit;
    DirtHook = savedDirt;
}

TEST_F(StageFrameTable, StageNineOutsideStoryPlayPlaysItsSecondTrack) {
    for (const bool story : {true, false}) {
        Reset();
        g_story = story;
        const std::vector<std::string> load = Load(9);
        const std::string track = story ? "music p_lane.adx" : "music t9_tolvi.adx";
        // Looks for the track anywhere in the log; where it stands is checked by the sequence
        // test.
        EXPECT_NE(std::find(load.begin(), load.end(), track), load.end()) << story;
        // The other stages keep their one track.
        const std::vector<std::string> other = Load(3);
        EXPECT_NE(std::find(other.begin(), other.end(), "music g_fores.adx"), other.end()) << story;
    }
}

// Has two halves. First the load must leave the music out, then BgmStartExec is called by hand
// with chosen pose states to find the frame at which it starts the track.
TEST_F(StageFrameTable, StageThreeTwoPlayerMusicStartsAtFrame118OfThePose) {
    g_twoPlayer = true;
    const std::vector<std::string> load = Load(3);
    // The prefix has no space after it, so "music stop" and "music stored" entries are refused
    // along with a plain track.
    for (const std::string& line : load) EXPECT_EQ(line.rfind("music", 0), std::string::npos) << line;
    EXPECT_EQ(std::count(load.begin(), load.end(), "own 0 1000") + std::count(load.begin(), load.end(), "own 1 1000"),
              2);
    EXPECT_EQ(std::count(load.begin(), load.end(), "splash 1"), 1);

    EntityData players[2]{};
    // Kept because the globals are about to point at entities on this test's stack, and those must
    // not stay there after it ends.
    EntityData* const saved[2] = {PlayerEntities[0], PlayerEntities[1]};
    for (int n = 0; n < 2; ++n) {
        // Both players get the same action, so the cases below vary only the phase and the frame.
        players[n].action = 54;
        PlayerEntities[n] = &players[n];
    }
    const auto savedState = StageState;
    const auto savedStage = StageNumber;
    StageState = kStagePlay;
    StageNumber = 3;
    struct Case {
        int phase, frame;
        const char* heard;
    };
    // Phase 0 stops the music even at frame 200, so the frame counts only in phase 1. There frame
    // 117 still stops it, 118 fades in and starts the track, and 119 logs nothing, which shows
    // that the start happens once and is not repeated on later frames. Phase 2 is silent as well.
    const Case cases[] = {
        {0, 200, "music stop; "}, {1, 117, "music stop; "}, {1, 118, "fade in 0; music g_fores.adx; "},
        {1, 119, ""},             {2, 0, ""},
    };
    for (const Case& c : cases) {
        g_log.clear();
        StartPoseState = c.phase;
        StartPoseCounter = c.frame;
        // Called directly in place of the task system, with no task to pass.
        BgmStartExec(nullptr);
        EXPECT_EQ(Join(g_log), c.heard) << c.phase << " " << c.frame;
    }
    StageState = savedState;
    StageNumber = savedStage;
    StartPoseState = StartPoseCounter = -1;
    PlayerEntities[0] = saved[0];
    PlayerEntities[1] = saved[1];
}

TEST_F(StageFrameTable, StageEightTwoPlayerMarksItsLandBySplitHeight) {
    // The arena has to be set up before the first LowAlloc below, so a failure ends the test here.
    ASSERT_TRUE(platform::LowArenaInit());
    struct Case {
        // The flags as they are before the load; expected holds them after a two-player load.
        std::uint32_t flags;
        float y;
        std::uint32_t expected;
    };
    // The heights -209.9 and -210.0 lie on either side of the limit: an entry exactly at -210
    // counts as not above. For entries with 0x20000000 or 0x40000000 only bit 0 follows the
    // height, so 0x40000001 at -210 becomes 0x40000000. For others only the top bit does, so
    // 0x2003 at -209.9 becomes 0x80002003 and its low bits stay.
    const Case cases[] = {
        // Upper-floor entries: bit 0 for above the split.
        {0x20000000u, -209.9f, 0x20000001u},
        {0x40000001u, -210.0f, 0x40000000u},
        {0x60000000u, 500.0f, 0x60000001u},
        // Other entries: drawn above the split only.
        {0x2003u, -209.9f, 0x80002003u},
        {0x80002003u, -210.0f, 0x00002003u},
        {0x80000000u, -1000.0f, 0x00000000u},
        // Entries with 0x200 are left as they are.
        {0x200u, 100.0f, 0x200u},
        {0x80000200u, -500.0f, 0x80000200u},
    };
    constexpr int kCount = static_cast<int>(std::size(cases));
    auto* land = static_cast<LandTable*>(platform::LowAlloc(sizeof(LandTable)));
    auto* entries = static_cast<LandEntry*>(platform::LowAlloc(sizeof(LandEntry) * kCount));
    ASSERT_TRUE(land && entries);
    *land = {};
    land->count = kCount;
    land->entries = entries;
    // The one-player pass must leave every flag as it was, which shows that the marking belongs to
    // two-player play and not to the load as such.
    for (const bool two : {false, true}) {
        for (int n = 0; n < kCount; ++n) {
            // Filled again on each pass because the load writes the flags in place.
            entries[n] = {};
            entries[n].flags = cases[n].flags;
            entries[n].centre[1] = cases[n].y;
        }
        Reset();
        g_twoPlayer = two;
        // From here on the symbol lookup for stage 8's land gives this table. TearDown clears the
        // pointer, so no later test is handed the freed memory.
        g_land08 = land;
        Load(8);
        for (int n = 0; n < kCount; ++n)
            EXPECT_EQ(entries[n].flags, two ? cases[n].expected : cases[n].flags) << "row " << n << " two " << two;
    }
    // A missing land table marks nothing.
    StageLandSplitMark(nullptr, kStage08SplitHeight);
    platform::LowFree(entries);
    platform::LowFree(land);
}

// Compares the ids in order as well as in number. The lengths agree with the counts in the
// sequences, such as 11 for stage 3 and 12 for stage 49.
TEST_F(StageFrameTable, EachStageLendsItsMotionRows) {
    struct Rows {
        int stage;
        std::vector<int> ids;
        // One node count for all rows of a stage: 33 for stages 9 and 11, 62 for the others
        // listed.
        int nodes;
    };
    const Rows cases[] = {
        {3, {185, 186, 187, 188, 189, 194, 195, 196, 197, 198, 86}, 62},
        {4, {185, 186, 187, 188, 189, 86}, 62},
        {5, {86}, 62},
        {6, {86}, 62},
        {7, {86, 117, 118, 119, 120, 121, 122}, 62},
        {8, {86}, 62},
        {9, {86}, 33},
        {11, {86}, 33},
        {49, {117, 118, 119, 120, 121, 122, 182, 183, 184, 185, 186, 187}, 62},
    };
    for (const Rows& c : cases) {
        const StageMotionRow* rows = kStageMotionRows[StageFrameIndex(c.stage)];
        // Ends the test on null, since the loop below reads rows straight away.
        ASSERT_NE(rows, nullptr) << c.stage;
        std::vector<int> ids;
        // The row with id -1 closes the list and is not collected, the same rule Motions counts
        // by.
        for (; rows->id != -1; ++rows) {
            ids.push_back(rows->id);
            EXPECT_EQ(rows->nodes, c.nodes) << c.stage << " row " << rows->id;
        }
        EXPECT_EQ(ids, c.ids) << c.stage;
    }
    // Stage 10 reads its rows from the data library.
    EXPECT_EQ(kStageMotionRows[StageFrameIndex(10)], nullptr);
    // A null row list goes with a symbol name to look up. The recorder resolves this name to null,
    // hence "motions none" in stage 10's sequence.
    EXPECT_STREQ(kStageMotionSymbol[StageFrameIndex(10)], "header_stg10");
}

TEST_F(StageFrameTable, TheDefaultLightsSetTheObjectsSelectorToo) {
    // Every stage with default light records clears the objects' selector
    // with the players' two; stage 03 reads its light file only.
    for (const int stage : kFrameStages) {
        Reset();
        // Set to a value other than 0 before each load, so that clearing it can be seen. The
        // recorder's lightDefaults only logs, so the 0 has to come from the load code itself.
        LightMode2 = 2;
        Load(stage);
        EXPECT_EQ(LightMode2, stage == 3 ? 2 : 0) << stage;
        Release(stage);
    }
    LightMode2 = 2;
}

// Checks single table columns that the sequences show only in part. The emerald counts of 5 and 8
// are also the numbers in the "hunt tables" entries of stages 5, 7, 8 and 49, and the stages with
// a background name are those for which Record supplies a background table.
TEST_F(StageFrameTable, TheColumnsHoldEachStagesNumbers) {
    struct Values {
        int stage, rows;
        const char* background;
        int emeralds;
    };
    const Values cases[] = {
        {3, 89, "bgtex03", 0}, {4, 83, "bgtex04", 0}, {5, 88, "bgtex05", 5}, {6, 85, "bgtex06", 0},
        {7, 111, nullptr, 8},  {8, 85, nullptr, 8},   {9, 99, nullptr, 0},   {10, 93, "bgtex10", 0},
        {11, 92, nullptr, 0},  {49, 111, nullptr, 8},
    };
    for (const Values& c : cases) {
        const int i = StageFrameIndex(c.stage);
        // Must hold before the columns are read, because -1 would index in front of the arrays.
        ASSERT_GE(i, 0) << c.stage;
        EXPECT_EQ(kStageObjectListRows[i], c.rows) << c.stage;
        // EXPECT_STREQ accepts null on both sides as equal, which the stages without a background
        // list depend on.
        EXPECT_STREQ(kStageBackgroundList[i], c.background) << c.stage;
        EXPECT_EQ(kStageEmeraldCount[i], c.emeralds) << c.stage;
    }
    // The numbers 2, 12 and 48 sit right beside the known stages, so an index worked out from a
    // plain range would fail here.
    EXPECT_EQ(StageFrameIndex(2), -1);
    EXPECT_EQ(StageFrameIndex(12), -1);
    EXPECT_EQ(StageFrameIndex(48), -1);
}

} // namespace stage_frame_table_test

namespace stage_frame_table_test {

// --- Per-frame hooks ---

class StageFrameHooks : public StageFrameTable {
protected:
    // The base class step has to be called by hand, since gtest runs only the most derived SetUp.
    // The real switch states and clock are saved because the hooks read and write these globals
    // directly and not through the services.
    void SetUp() override {
        StageFrameTable::SetUp();
        std::copy(std::begin(SwitchStates), std::end(SwitchStates), std::begin(savedSwitches_));
        std::fill(std::begin(SwitchStates), std::end(SwitchStates), 0);
        savedTime_ = StageTime;
        Stage08SwitchChoice = 0;
    }
    // The player pointers and KillZoneTask are set to null because a test may have pointed them at
    // objects on its stack, which are gone by now. The mode flags go back to 0, and the base class
    // runs last to put the services back.
    void TearDown() override {
        std::copy(std::begin(savedSwitches_), std::end(savedSwitches_), std::begin(SwitchStates));
        StageTime = savedTime_;
        Stage08SwitchChoice = 0;
        TwoPlayerMode = 0;
        MissionNumber = 0;
        EventHoldMask = 0;
        StageEnded = 0;
        KillZoneTask = nullptr;
        for (int n = 0; n < 2; ++n) {
            PlayerTasks[n] = nullptr;
            PlayerEntities[n] = nullptr;
            PlayerWorks[n] = nullptr;
        }
        StageFrameTable::TearDown();
    }
    std::uint8_t savedSwitches_[kSwitchCount]{};
    StageClock savedTime_{};
};

TEST_F(StageFrameHooks, EachStageRunsItsHookFromItsColumn) {
    struct Case {
        int stage;
        // Compared by address, so a stage must name exactly this function. Null means the stage
        // has no hook.
        void (*hook)(Task*);
    };
    const Case cases[] = {
        {3, NullTaskFunc},         {4, Stage04AmbienceExec}, {5, nullptr},
        {6, NullTaskFunc},         {7, StageFogStarterExec}, {8, Stage08ManagerExec},
        {9, Stage09FogColourExec}, {10, StageFogStarterExec}, {11, StageFogStarterExec},
        {49, StageFogStarterExec}, {12, nullptr},
    };
    // Stage 5 is known but has no hook, and stage 12 is not known at all; both must give null.
    for (const Case& c : cases) EXPECT_EQ(StagePerFrameHookOf(c.stage), c.hook) << c.stage;

    StageServices services = kRecorder;
    services.fogStartDefault = [] { Log("fog default"); };
    // Replaces the recorder's plain "sound timed" with one that shows the numbers, so that stage
    // 4's call can be checked as "sound 5 1 0 10".
    services.soundTimed = [](Task*, int id, int priority, int volume, int frames) {
        Log("sound " + std::to_string(id) + " " + std::to_string(priority) + " " + std::to_string(volume) + " " +
            std::to_string(frames));
    };
    StageServicesCurrent = &services;
    g_log.clear();
    StageFogStarterExec(nullptr);
    Stage04AmbienceExec(nullptr);
    Stage09FogColourExec(nullptr);
    EXPECT_EQ(Join(g_log), "fog default; sound 5 1 0 10; fog colour; ");
}

TEST_F(StageFrameHooks, StageEightKeepsOneOfItsThreeSwitchesOn) {
    struct Step {
        // Index 0 is included only to show that the manager leaves that switch alone.
        std::uint8_t on[4]; // switch states 0 to 3 before the frame (bit 0)
        int choice;         // after it
    };
    // The release at the end does something only after a load, so without this the last check
    // would not test that it clears the choice.
    Load(8);
    // Each row runs after the one before it.
    const Step steps[] = {
        {{0, 0, 0, 0}, 0}, // none on: none chosen, all three off
        {{0, 1, 0, 0}, 1},
        {{0, 1, 0, 1}, 3}, // the highest newly on wins
        {{0, 1, 1, 1}, 2}, // the current one does not count again
        {{0, 0, 1, 0}, 2}, // only the current one on: it stays
        {{1, 0, 0, 0}, 2}, // switch 0 is not one of them
    };
    for (const Step& s : steps) {
        // Overwrites whatever the last frame left, including its changed bit, so only
        // Stage08SwitchChoice carries over from row to row.
        for (int n = 0; n < 4; ++n) SwitchStates[n] = s.on[n];
        Stage08ManagerExec(nullptr);
        EXPECT_EQ(Stage08SwitchChoice, s.choice);
        // An exact comparison: after every frame all three hold the changed bit, and only the
        // chosen one has the on bit as well. With choice 0 none of them is on.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(SwitchStates[n], (n == s.choice ? kSwitchOn : 0) | kSwitchChanged) << "switch " << n;
        EXPECT_EQ(SwitchStates[0], s.on[0]);
    }
    // The release forgets the choice.
    Release(8);
    EXPECT_EQ(Stage08SwitchChoice, 0);
}

TEST_F(StageFrameHooks, StageEightSpeaksAtItsTimesInItsNormalMission) {
    StageServices services = kRecorder;
    services.voicePlay = [](int voice) { Log("voice " + std::to_string(voice)); };
    // Kept silent so that the log holds voices only and an empty log means that nothing was
    // spoken.
    services.fogStartDefault = [] {};
    StageServicesCurrent = &services;
    struct Case {
        // Given as minutes, seconds and frames.
        StageClock at;
        const char* heard;         // one player, normal mission, nothing holding the players
        const char* heardAfterEnd; // the same once the stage has ended
    };
    // Each voice belongs to one exact frame: 0:00:10 speaks, while frames 9 and 11 do not. The
    // first voice, 2019, is still heard once the stage has ended, but 2020 to 2024 are not.
    const Case cases[] = {
        {{0, 0, 9}, "", ""},
        {{0, 0, 10}, "voice 2019; ", "voice 2019; "},
        {{0, 0, 11}, "", ""},
        {{0, 59, 59}, "", ""},
        {{1, 0, 0}, "voice 2020; ", ""},
        {{2, 0, 0}, "voice 2021; ", ""},
        {{3, 0, 0}, "voice 2022; ", ""},
        {{4, 0, 0}, "voice 2023; ", ""},
        {{4, 54, 59}, "", ""},
        {{4, 55, 0}, "voice 2024; ", ""},
        {{4, 55, 1}, "", ""},
    };
    for (const Case& c : cases) {
        StageTime = c.at;
        for (const int ended : {0, 1}) {
            StageEnded = static_cast<std::uint8_t>(ended);
            g_log.clear();
            Stage08ManagerExec(nullptr);
            EXPECT_EQ(Join(g_log), ended ? c.heardAfterEnd : c.heard)
                << int(c.at.minutes) << ":" << int(c.at.seconds) << ":" << int(c.at.frames) << " ended " << ended;
        }
    }
    StageEnded = 0;
    // The one time that speaks whether or not the stage has ended, so silence below can come only
    // from the condition being tried.
    StageTime = {0, 0, 10};
    // Not in two-player play, another mission, or while an event holds a player.
    for (int k = 0; k < 3; ++k) {
        // Each pass turns on one condition and sets the other two back to 0. The two-player case
        // is set through the global TwoPlayerMode, not through g_twoPlayer, which stays false
        // here.
        TwoPlayerMode = k == 0;
        MissionNumber = k == 1 ? 2 : 0;
        EventHoldMask = k == 2 ? 1 : 0;
        g_log.clear();
        Stage08ManagerExec(nullptr);
        EXPECT_TRUE(g_log.empty()) << k;
    }
}

TEST_F(StageFrameHooks, StageEightMissesAPlayerFallenBelowItsFloor) {
    StageServices services = kRecorder;
    services.missedByZone = [](int n) { Log("missed " + std::to_string(n)); };
    services.fogStartDefault = [] {};
    StageServicesCurrent = &services;
    // killZone stands for the kill-zone task, and child, when hung below it, for a miss already in
    // progress.
    Task killZone{}, child{}, tasks[2]{};
    EntityData entities[2]{};
    PlayerWork works[2]{};
    for (int n = 0; n < 2; ++n) {
        PlayerTasks[n] = &tasks[n];
        PlayerEntities[n] = &entities[n];
        PlayerWorks[n] = &works[n];
    }
    struct Case {
        float y0, y1;
        bool missed1; // player 2 already missed
        bool zone, busy;
        const char* heard;
    };
    // The limit is strictly below -1100: -1100.1 is a miss, while -1100.0 and -1099.9 are not. In
    // the third row both have fallen, but the second player already carries kPowerMissed, so only
    // index 0 is reported. The last two rows change nothing but the kill-zone task or its child,
    // and either is enough to stop the report.
    const Case cases[] = {
        {-1100.1f, -1099.9f, false, true, false, "missed 0; "},
        {-1100.0f, -2000.0f, false, true, false, "missed 1; "},
        {-2000.0f, -2000.0f, true, true, false, "missed 0; "},
        {-2000.0f, -2000.0f, false, false, false, ""}, // no kill-zone task
        {-2000.0f, -2000.0f, false, true, true, ""},   // a miss in progress
    };
    for (const Case& c : cases) {
        entities[0].pos.y = c.y0;
        entities[1].pos.y = c.y1;
        // Written for every case, so a flag from the row before does not carry over. The replaced
        // service only logs and sets no flag itself.
        works[1].powerUpFlags = c.missed1 ? kPowerMissed : 0;
        KillZoneTask = c.zone ? &killZone : nullptr;
        killZone.firstChild = c.busy ? &child : nullptr;
        g_log.clear();
        Stage08ManagerExec(nullptr);
        EXPECT_EQ(Join(g_log), c.heard) << c.y0 << " " << c.y1;
    }
    // An absent second player is not looked at.
    PlayerTasks[1] = nullptr;
    // The first player is lifted above the limit, while the second entity is still at -2000 from
    // the last case. Only its missing task can keep the log empty.
    entities[0].pos.y = 0.0f;
    KillZoneTask = &killZone;
    // The last case left a child here, which would silence the manager by itself and make the
    // check below prove nothing.
    killZone.firstChild = nullptr;
    g_log.clear();
    Stage08ManagerExec(nullptr);
    EXPECT_TRUE(g_log.empty());
}

} // namespace stage_frame_table_test

namespace stage_frame_table_test {

// The release's fog off reaches the renderer but leaves the draws' fog flag
// on, so the next stage's fog is drawn.
TEST_F(StageFrameTable, TheReleasesFogOffLeavesTheNextStagesFogOn) {
    // The real services are needed, because the recorder's fog calls only log and could not touch
    // the flag.
    StageServicesCurrent = &StageServicesDefault;
    const std::uint8_t savedFlag = FogOnFlag;
    const qzFogRecord savedFog = qzFog;
    // Starts at 1, so that a step which cleared the flag would be caught.
    FogOnFlag = 1;
    // Runs the one fog step of the release and not a whole unload, which with the real services
    // would need a stage that had really been loaded.
    StageReleaseStep(Record(3), kFreeFog, 0);
    EXPECT_EQ(FogOnFlag, 1);
    FogOnFlag = savedFlag;
    // The real fog calls may have changed the renderer's record, so the saved copy goes back for
    // later tests.
    qzFog = savedFog;
}

} // namespace stage_frame_table_test
