// The kart race module: load, first-frame course set-up, race set-up, racers,
// cameras' start, release. The placement set and the extra course's data are
// read against the buffers they fill: a set whose entry count its bytes do not
// hold is refused, never handed to the placement.
#include "src/Cart/ModeMain/cart.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/Cart/ModeMain/cartCar.h"
#include "src/Cart/ModeMain/cartCarLoad.h"
#include "src/Cart/ModeMain/cart_background.h"
#include "src/Cart/ModeMain/cart_camera.h"
#include "src/Cart/ModeMain/cart_course.h"
#include "src/Cart/ModeMain/cart_objects.h"
#include "src/Cart/ModeMain/cart_physics.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/common_hooks.h"
#include "src/core/data_library.h"
#include "src/core/file_ctl.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/particlecore.h"
#include "src/object/o_light.h"
#include "src/object/o_skull.h"
#include "src/stage_module/stage_services.h"
#include "src/text/ef_message.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// --- Race-wide records ---
CartCourse CartCourseKind;
// 1 on stage 70, otherwise 0. CartLoad sets it; it then picks one racer or a full field, and
// decides which texture lists are loaded and released.
std::int32_t CartStoryFlag;
// Indexed by racer number, players first. A story race fills only slot 0, so the other slots are
// null and readers have to allow for that.
Task* CartRacers[kCartRacers];
// Ring of recent pad states. DelayKeyExec writes one entry on each run and sets readIndex to the
// entry that lies delay runs back.
CartPadRing CartPads;
std::int32_t CartHoldStart;
std::int32_t CartRaceOver;
std::int32_t CartRollInFlag;
std::int32_t CartPlayerCount = 1;
KartWindowRecord CartBoostText[2];
// Null when no extra course is supplied. The functions here test it before use and fall back to
// the built-in pieces, parameters and music.
const ExtraCourseRecord* ExtraCourse;

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

void Log(const char* format, const char* detail) {
    Magic::Base::Log(Magic::Base::kLogError, "cart", format, detail);
}

constexpr ObjectListEntry Row(void (*exec)(Task*), const char* name) { return {2, 2, 2, 0.0f, exec, name}; }
const ObjectListEntry kRows[kCartObjectRows] = {
    Row(ObjectDummy, "DMYOBJ"),        Row(CartJumpPanelExec, "JUMP PANEL"), Row(CartDashPanelExec, "DASH PANEL"),
    Row(CartGateExec, "GATE"),         Row(CartGate2Exec, "GATE2"),          Row(CartKanbanExec, "KANBAN"),
    Row(CartRestartObjExec, "RESTART_OBJ"), Row(ObjectLightZone, "LIGHT SW"), Row(CartRingExec, "CART RING"),
    Row(CartBalloonExec, "BALOON"),    Row(CartHikousenExec, "HIKOUSEN"),    Row(CartKakusiExec, "KAKUSI"),
    Row(CartGRingExec, "G RING"),
};

const LightSlot kLightA = {{0.0f, -0.707f, 0.707f}, 1.0f, 0.4f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.0f, -0.707f, 0.707f}, 0.5f, 0.2f, {0.5f, 0.5f, 0.5f}};

// Kart kind by character number. Kinds 4 and 5 each serve two characters (2 and 6, 3 and 7), so
// two players can end up with the same kind.
constexpr int kKartKindByCharacter[8] = {2, 6, 4, 5, 3, 7, 4, 5};

qzTexList g_efftexCommon, g_objtexCommon;
TexlistPair g_texTable[] = {{"efftex_common", &g_efftexCommon}, {"objtex_common", &g_objtexCommon}, {nullptr, nullptr}};
qzTexList* const g_commonModel[] = {&g_objtexCommon, nullptr};
qzTexList* const* const g_texModels[] = {g_commonModel, nullptr};

qzTexList g_bgCart, g_bgEnkei, g_lives;
void* g_setBuffer;
LandTable* g_land;
FogRecord g_fog;
EfMsgText* g_boostPanel;
// 1 until the first CartStart after a load. CartFree sets it back to 1, so the next race builds
// its course again.
std::int32_t g_firstFrame = 1;
// Set once CartStartCourse has loaded the background and result textures. It lets CartFreeCourse
// skip them when the module is released before the first frame.
std::int32_t g_setUpDone;
bool g_loaded;
std::uint8_t g_savedHud;
std::uint8_t g_savedHudCounters;
Task* g_delayKey;

// Records both pads at writeIndex, then places readIndex delay entries behind it. With delay 0 the
// entry just written is read back; with writeIndex 2 and delay 5 the result is -3, which wraps to
// kCartPadRingSize - 3. The wrap adds the size only once, so delay has to stay between 0 and
// kCartPadRingSize.
void DelayKeyExec(Task* task) {
    // Stopping only swaps the exec, so the task deletes itself on its next run. Nothing is
    // recorded on the run that sees the flag.
    if (CartPads.stop) {
        task->exec = TaskDelete;
        return;
    }
    CartPads.pads[CartPads.writeIndex][0] = GamePads[0];
    CartPads.pads[CartPads.writeIndex][1] = GamePads[1];
    int read = CartPads.writeIndex - CartPads.delay;
    if (read < 0) read += kCartPadRingSize;
    CartPads.readIndex = read;
    CartPads.writeIndex = (CartPads.writeIndex + 1) % kCartPadRingSize;
}

// Forgets the task as it goes away. CartRaceSetUp creates a new one only when this pointer is
// null.
void DelayKeyDestroy(Task*) { g_delayKey = nullptr; }

// A list without textures has nothing loaded, so it is skipped. This lets the release code pass
// lists that were not loaded in this race.
void ReleaseList(qzTexList* list) {
    if (list && list->textures) qzTexListRelease(list);
}

// The data library's list of the course's pictures and the HUD sheet: the
// course models and the HUD draw from it, so the archive fills it in place.
qzTexList* CourseList() { return static_cast<qzTexList*>(DataLibGetSymbol("texlist_course")); }

// The library's list of the story race's obstacle cars and road objects,
// which their drawing binds: the archive fills it in place as well.
qzTexList* ObjectModelsList() { return static_cast<qzTexList*>(DataLibGetSymbol("texlist_cartObjModels")); }

// Fills the placement buffer for a course. The buffer is zeroed first, so each early return leaves
// an entry count of zero, which is an empty set. The extra course copies its set from memory, the
// other courses read a file.
void LoadSet(CartCourse kind) {
    std::memset(g_setBuffer, 0, kCartSetBufferSize);
    if (kind == kCartCourseExtra) {
        if (!ExtraCourse) {
            Log("%s: no extra-course record, the course has no placement", "extra course");
            return;
        }
        const int n = CartSetDataCopy(g_setBuffer, kCartSetBufferSize, ExtraCourse->setData, ExtraCourse->setBytes);
        if (n < 0) {
            Log("%s: the extra course's set does not fit the placement buffer: refused", "extra course");
            return;
        }
        CartSetDataPrepare(g_setBuffer, kCartSetBufferSize, static_cast<std::size_t>(n));
        return;
    }
    const char* name = CartSetFileName(kind, MissionNumber);
    // Zeroes the buffer again because a failed read may already have put part of a file into it.
    if (CartSetFileRead(name, g_setBuffer, kCartSetBufferSize) < 0) std::memset(g_setBuffer, 0, kCartSetBufferSize);
}

} // namespace

const ObjectList CartObjectList = {kCartObjectRows, kRows};

ModuleDescriptor CartDescriptor = {{'C', 'A', 'R', 'T', ' ', ' ', ' ', ' '}, kModuleKindPlay, CartLoad, CartFree,
                                   {.exec = CartStart}};

void CartProlog() { ModuleDescriptorSet(&CartDescriptor); }

// A character outside 0 to 7 gets kind 2, the same as character 0.
int CartKartKindByCharacter(int character) {
    return character >= 0 && character < 8 ? kKartKindByCharacter[character] : 2;
}

// On stage 70 the character alone decides the course. On other stages selections 0 to 2 become
// course kinds 2 to 4, so selection 1 gives kind 3, and any other selection means the extra
// course. The cast relies on the order of the CartCourse values.
CartCourse CartCourseKindFor(int stage, int character, int courseSelection) {
    if (stage == 70) return character == kCharSorla ? kCartCourseSorla : kCartCourseKitso;
    if (courseSelection >= 0 && courseSelection <= 2) return static_cast<CartCourse>(courseSelection + 2);
    return kCartCourseExtra;
}

// Mission 4 changes the file only for the two story courses. The extra course has no file and
// gives null, which CartSetFileRead treats as a failed read.
const char* CartSetFileName(CartCourse kind, int mission) {
    const bool hd = mission == 4;
    switch (kind) {
    case kCartCourseKitso: return hd ? "setCartKitso_hd.bin" : "setCartKitso.bin";
    case kCartCourseSorla: return hd ? "setCartSorla_hd.bin" : "setCartSorla.bin";
    case kCartCourseMini1: return "setCartMini1.bin";
    case kCartCourseMini2: return "setCartMini2.bin";
    case kCartCourseMini3: return "setCartMini3.bin";
    default: return nullptr;
    }
}

// Checks the entry count against the bytes present and converts it in place from big-endian. If
// the bytes after the header hold 10 whole entries, a count of 10 passes, while 11 is replaced by
// 0 and gives -1. Run it once per fill: a second run would swap the converted count back. Only the
// count is converted here, the entries stay as they are.
int CartSetDataPrepare(void* buffer, std::size_t capacity, std::size_t bytes) {
    auto* words = static_cast<std::uint32_t*>(buffer);
    if (!buffer || capacity < kCartSetHeader) return -1;
    if (bytes > capacity) bytes = capacity;
    const std::uint32_t count = __builtin_bswap32(words[0]);
    // Dividing the room by the entry size avoids multiplying a count that has not been checked
    // yet. Data shorter than the header gets no room, which also keeps the unsigned subtraction
    // from wrapping.
    const std::size_t room = bytes >= kCartSetHeader ? (bytes - kCartSetHeader) / kCartSetEntry : 0;
    if (bytes < kCartSetHeader || count > room) {
        words[0] = 0;
        return -1;
    }
    words[0] = count;
    return static_cast<int>(count);
}

// Returns the entry count, or -1 when the name is null, the read fails or the count does not fit.
// After -1 the buffer may hold partial data, so the caller has to clear it.
int CartSetFileRead(const char* name, void* buffer, std::size_t capacity) {
    int size = 0;
    if (!name || FileReadToBuffer(name, buffer, capacity, &size) != 0) {
        Log("%s: the set file is missing, unreadable or larger than the placement buffer", name ? name : "(none)");
        return -1;
    }
    const int count = CartSetDataPrepare(buffer, capacity, static_cast<std::size_t>(size));
    if (count < 0) Log("%s: the entry count is more than the file holds: refused", name);
    return count;
}

// Returns the number of bytes copied, not entries; CartSetDataPrepare still has to check and
// convert the count. A source larger than the buffer is refused whole instead of being cut short.
int CartSetDataCopy(void* buffer, std::size_t capacity, const void* source, std::size_t bytes) {
    if (!buffer || !source || bytes > capacity) return -1;
    std::memcpy(buffer, source, bytes);
    return static_cast<int>(bytes);
}

void CartBoostTextCreate() {
    g_boostPanel = EfMsgPanelCreate(TextLanguage <= 1 ? "\aBOOST" : "\aTURBO", 3, 0, 0);
    for (KartWindowRecord& slot : CartBoostText) {
        slot.shown = 0;
        slot.textKind = 0;
    }
}

// Settles the course kind, story flag and player count first, because the later steps and CartFree
// choose by them. Models and course pieces wait for CartStart. Buffers are allocated only when
// their pointers are null.
void CartLoad() {
    g_loaded = true;
    StageFrameCounter = 0;
    SeLoadStageBank(VoiceLanguage != 0 ? "se_kart_e.mlt" : "se_kart.mlt",
                    static_cast<const SeBankTable*>(StageSymbol("KartSeEntry")));

    CartCourseKind = CartCourseKindFor(StageNumber, Player1Character, KartCourse);
    CartStoryFlag = StageNumber == 70 ? 1 : 0;
    // A story race has one player even when two-player mode is on.
    CartPlayerCount = (!CartStoryFlag && TwoPlayerMode) ? 2 : 1;
    if (CartStoryFlag) {
        SePlay(0x1008);
        LivesAdd(0, 1);
    }

    // The record comes zeroed, so only the draw distance is filled in. If the allocation fails,
    // the land manager is not started and the load goes on.
    if (!g_land) {
        g_land = static_cast<LandTable*>(MemCallocTagged(1, sizeof(LandTable), "cart", 0));
        if (g_land) g_land->drawDistance = 3000.0f;
    }
    if (g_land) LandManager(g_land);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);

    // The clear comes before the callbacks and sprite rectangles are installed; after them it
    // would remove what they had just set.
    CommonHookTableClear();
    StageServiceRun(Services().callbacksSet);
    StageHookSetSpriteRect(0, CartSpriteRectA);
    StageHookSetSpriteRect(1, CartSpriteRectB);
    StageServiceRun(Services().particlesStart);

    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    TexlistLoad("course", CourseList());
    if (CartStoryFlag) TexlistLoad("cartObjModels", ObjectModelsList());
    // The invincibility aura's pictures: its glow, then its eight sparks.
    if (!CartMutekiTexList) CartMutekiTexList = TexlistCreate("cartMuteki");

    if (!g_setBuffer) g_setBuffer = MemAllocTagged(kCartSetBufferSize, "cart", 1);
    if (g_setBuffer) {
        // The set has to be complete before placementSet reads the buffer. A refused set still
        // gets there, as one with no entries.
        LoadSet(CartCourseKind);
        if (CartIsStoryCourse(CartCourseKind)) StageServiceRun(Services().fogStart, "cart_fog.bin", &g_fog);
        StageServiceRun(Services().placementSet, &CartObjectList, g_setBuffer);
    }

    // The race draws its own counters in place of the stage's.
    g_savedHud = HudVisible;
    // Both HUD values are saved before the counters are switched off, and CartFree puts them back.
    // Saving after the next line would restore a zero.
    g_savedHudCounters = HudCountersShown;
    HudCountersShown = 0;
    StageServiceRun(Services().particlesStart);
    CartBoostTextCreate();
}

// Does the heavy course set-up on its first run only; later runs return at once.
void CartStart(Task*) {
    if (!g_firstFrame) return;
    CartStartCourse(CartCourseKind);
    g_firstFrame = 0;
}

// Loads the pieces first, since CartCourseBuild takes its ids and count from CartPieceList.
// Textures loaded here are released by CartFreeCourse.
void CartStartCourse(CartCourse kind) {
    if (ExtraCourse) CartCoursePiecesLoad(kind, ExtraCourse->pieces, ExtraCourse->pieceBytes);
    else CartCoursePiecesLoad(kind);
    if (CartIsStoryCourse(kind)) CartLimousineTexturesLoad();
    CartParamTableReset();
    // Has to follow CartParamTableReset, which would otherwise overwrite the extra course's values
    // in row 8.
    if (kind == kCartCourseExtra && ExtraCourse) std::memcpy(CartParamTable[8].v, ExtraCourse->params, sizeof ExtraCourse->params);
    CartSpecialInfoLoad();
    CartModelsLoad();
    CartCourseBuild(CartPieceList.ids, CartPieceList.count);
    CartPads.delay = 0;
    TexlistLoad("bgCart", &g_bgCart);
    TexlistLoad("bgEnkei", &g_bgEnkei);
    CartResultTexturesLoad();
    g_setUpDone = 1;
    // The extra course's own track is used only when its record names one; in the other cases
    // "kart.adx" plays.
    BgmSetName(kind == kCartCourseExtra && ExtraCourse && ExtraCourse->music ? ExtraCourse->music : "kart.adx");
    BgmPlay();
    if (kind == kCartCourseKitso) VoicePlay(2, 0x700);
    else if (kind == kCartCourseSorla) VoicePlay(2, 0x707);
}

// Resets the pad ring before the delay task can run. CartFree leaves stop at 1, and a new task
// that found it so would delete itself at once. Racers are created before the cameras and text
// windows.
void CartRaceSetUp() {
    CartBackgroundCreate(&g_bgEnkei, &g_bgCart);
    CartCourseDisplayCreate();
    CartCoursePartsCreate();
    CartPads.writeIndex = 0;
    CartPads.delay = 0;
    CartPads.stop = 0;
    if (!g_delayKey) {
        g_delayKey = TaskCreate(0, DelayKeyExec, "delaykeyExec");
        if (g_delayKey) g_delayKey->destructor = DelayKeyDestroy;
    }
    CartRacersCreate(CartStoryFlag);
    if (CartIsStoryCourse(CartCourseKind) && MissionNumber != 3) CartJamaSpawn();
    CartStartGoalCreate();
    for (int n = 0; n < CartPlayerCount; ++n) {
        CartCameraStart(n);
        // The window number is 0 for a single player, but 1 and 2 when two play.
        cartAWindowExec(&CartBoostText[n], CartPlayerCount > 1 ? n + 1 : n);
    }
    CartLayoutCreate();
}

// Chooses kart and grid place for one racer. Call it in index order with one taken array that
// starts all false: each call marks its kind, and the later racers' choice depends on those marks.
CartRacerStart CartRacerStartFor(int i, int players, CartCourse kind, bool taken[kCartKartKinds]) {
    CartRacerStart s{};
    s.isPlayer = i < players ? 1 : 0;
    s.racerIndex = i;
    // Lowest unused kind from 2 to 7, or 2 when none is left.
    auto firstFree = [&] {
        for (int k = 2; k <= 7; ++k)
            if (!taken[k]) return k;
        return 2;
    };
    if (kind == kCartCourseKitso) {
        s.kartKind = 0;
    } else if (kind == kCartCourseSorla) {
        s.kartKind = 1;
    } else if (kind == kCartCourseExtra && (!ExtraCourse || ExtraCourse->variant == 0)) {
        // Racer 0 drives kind 8, and so do the others when the record sets ownKart. Otherwise
        // racer i gets i + 2, so racer 3 drives kind 5.
        s.kartKind = (i == 0 || (ExtraCourse && ExtraCourse->ownKart)) ? 8 : i + 2;
    } else if (i == 0) {
        s.kartKind = CartKartKindByCharacter(Player1Character);
    } else if (i == 1 && players == 2) {
        s.kartKind = CartKartKindByCharacter(Player2Character);
    } else {
        s.kartKind = firstFree();
    }
    if (s.kartKind >= 0 && s.kartKind < kCartKartKinds) taken[s.kartKind] = true;
    s.pos.x = (i & 1) ? -50.0f : 30.0f;
    s.pos.y = 6.0f;
    // Each racer starts 40 units behind the one before, odd numbers at x -50 and even ones at 30.
    // Racer 3 therefore stands at x -50, z -220. With two players both start at z -100, side by
    // side, and racer 2 keeps its usual -180.
    s.pos.z = (players == 2 && i < 2) ? -100.0f : -100.0f - 40.0f * static_cast<float>(i);
    return s;
}

// Creates one racer for a story race, otherwise the full field. The roll-in flag is raised after
// CartRollInReset so that the reset cannot undo it.
void CartRacersCreate(int story) {
    std::fill(std::begin(CartRacers), std::end(CartRacers), nullptr);
    bool taken[kCartKartKinds] = {};
    const int racers = story ? 1 : kCartRacers;
    CartHoldStart = story ? 0 : 1;
    CartRollInReset();
    if (story) CartRollInFlag = 1;
    CartCourseTuning(CartCourseKind);
    // Comes after CartCourseTuning so that the extra course's factors have the last word. Any
    // non-zero variant uses the second row of factors.
    if (CartCourseKind == kCartCourseExtra && ExtraCourse) {
        const int v = ExtraCourse->variant ? 1 : 0;
        CartComputer = {ExtraCourse->factors[v][0], ExtraCourse->factors[v][1], ExtraCourse->factors[v][2]};
    }
    for (int i = 0; i < racers; ++i) {
        const CartRacerStart start = CartRacerStartFor(i, CartPlayerCount, CartCourseKind, taken);
        CartRacers[i] = CartCarCreate(&start);
        if (start.isPlayer && i < 2) CartPlayerKarts[i] = CartRacers[i];
    }
    CartHistoriesClear();
}

// Releases the camera's levels down to level 0, then installs the race camera on level 1 with its
// counter and work cleared. The loop ends only because each release lowers the top level. A camera
// number out of range changes nothing, not even CartRaceOver.
void CartCameraStart(int n) {
    if (n < 0 || n >= kCameraMax) return;
    while (CameraGetTopLevel(n) > 0) CameraReleaseTop(n);
    if (CameraLevel* level = CameraSetUserFunc(n, 1, CartCameraFunc)) {
        level->counter = 0;
        auto* w = LevelWork<CartCameraLevelWork>(level);
        *w = {};
    }
    CartRaceOver = 0;
}

// Counterpart of CartStartCourse. It needs the kind the course was started with, or the story
// textures would be left loaded.
void CartFreeCourse(CartCourse kind) {
    if (CartIsStoryCourse(kind)) {
        ReleaseList(&g_lives);
        CartLimousineTexturesFree();
    }
    CartModelsFree();
    if (g_setUpDone) {
        ReleaseList(&g_bgCart);
        ReleaseList(&g_bgEnkei);
        CartResultTexturesFree();
        g_setUpDone = 0;
    }
}

// Undoes CartLoad and the course set-up; a second call returns at once. CartCourseKind and
// CartStoryFlag must still hold the values set by the load, since they decide what is released.
void CartFree() {
    if (!g_loaded) return;
    g_loaded = false;
    if (CartIsStoryCourse(CartCourseKind)) {
        StageServiceRun(Services().fogReset);
        StageServiceRun(Services().fogOff);
    }
    // Tells the delay task to end itself on its next run, so it is not deleted directly here.
    CartPads.stop = 1;
    // A race left inside a tunnel would keep its echo over the menus.
    SoundEnvironmentSet(0x81, 1.0f / 256.0f);
    CartBackgroundStop();
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    ReleaseList(CourseList());
    if (CartStoryFlag) ReleaseList(ObjectModelsList());
    TexlistRelease(CartMutekiTexList);
    CartMutekiTexList = nullptr;
    CartFreeCourse(CartCourseKind);
    // Set objects and land manager go before g_setBuffer and g_land are freed further down,
    // because they were given those pointers.
    StageServiceRun(Services().setObjectDelete);
    StageServiceRun(Services().landManagerDelete);
    HudVisible = g_savedHud;
    HudCountersShown = g_savedHudCounters;
    g_firstFrame = 1;
    if (g_boostPanel) {
        EfMsgPanelFree(g_boostPanel);
        g_boostPanel = nullptr;
    }
    for (KartWindowRecord& slot : CartBoostText) slot.shown = 0;
    if (g_setBuffer) {
        MemFreeTagged(g_setBuffer, "cart", 2);
        g_setBuffer = nullptr;
    }
    if (g_land) {
        MemFreeTagged(g_land, "cart", 3);
        g_land = nullptr;
    }
    // Only forgets the racers: these lines clear pointers and delete no tasks, so later code
    // cannot reach karts of a finished race.
    std::fill(std::begin(CartRacers), std::end(CartRacers), nullptr);
    CartPlayerKarts[0] = CartPlayerKarts[1] = nullptr;
}
