// The race master "AL_RaceMaster": its prolog, the set-up of its first exec
// (land, placement, camera, textures, music, lights, entrants and the
// supporting tasks), the entrants on the start line, the start of their run,
// the pad snapshot task and the release of everything the set-up loaded.
#include "graphics/math/qz_matrix.h"
#include "port/console_pad.h"
#include "port/qxv_file.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_system.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_water.h"
#include "src/petworld/stg_race/al_race_course_calls.h"
#include "src/petworld/stg_race/al_race_course_lines.h"
#include "src/petworld/stg_race/al_race_flow.h"
#include "src/petworld/stg_race/al_race_hud.h"
#include "src/petworld/stg_race/al_race_vobi.h"
#include "src/petworld/stg_race/race_standings.h"
#include "src/player/pl_command.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "platform/memory/game_alloc.h"

#include <cstdio>

namespace {

constexpr int kPlacementEntries = 1024;

// One row for each kind of land. The set-up picks the row by the course's land number and takes
// every land-specific name from it, so a stage and its textures cannot come from different lands.
struct LandNames {
    const char* stageRow;
    const char* landTable;
    const char* placement;
    const char* objectTextures;
    const char* waterTextures;
};
// The position in this table is the course's land value: 0 Neut, 1 Hero, 2 Dark. Reordering the
// rows would load the wrong land, and a fourth row also needs the range test in AL_RaceMasterSetUp
// widened.
constexpr LandNames kLands[3] = {
    {"VobiStgRaceNeut", "objLandTableRace", "VobiSetRaceLandNeut.bin", "AL_RACE_OBJ_N_TEX", "AL_RACE_WATER_TEX"},
    {"VobiStgRaceHero", "objLandTableRaceHero", "VobiSetRaceLandHero.bin", "AL_RACE_OBJ_H_TEX",
     "AL_RACE_WATER_HERO_TEX"},
    {"VobiStgRaceDark", "objLandTableRaceDark", "VobiSetRaceLandDark.bin", "AL_RACE_OBJ_D_TEX",
     "AL_RACE_WATER_DARK_TEX"},
};

// The race's two light records (ours: a high white light and a soft fill).
constexpr LightSlot kLightMain = {{0.0f, -1.0f, 0.2f}, 1.0f, 0.5f, {1.0f, 1.0f, 1.0f}};
constexpr LightSlot kLightFill = {{0.3f, 0.2f, 1.0f}, 0.4f, 0.0f, {0.8f, 0.8f, 1.0f}};

const StageServices* Services() {
    return StageServicesCurrent;
}

// The race music's volume in tenths of a decibel, applied when the music
// plays.
int g_musicVolume;

std::int32_t ClockWord() {
    return AL_RaceTimeWord(AL_RaceWorkBlock().clock);
}
// A racer without creature work counts as standing at the start, progress 0.
float ProgressOf(Task* racer) {
    const VobiWork* w = AL_GetVobiWork(racer);
    return w ? w->course.progress : 0.0f;
}
int TypeOf() {
    return AL_RaceWorkBlock().selection.category;
}

// Copies both ports into AL_RacePadRows each time the task runs, so readers share one set of
// presses for the frame. A port without a pad record gets an empty row; otherwise its last press
// would stay and be read again.
void PadSnapshot(Task*) {
    for (int port = 0; port < 2; ++port) {
        const ConsolePadRecord* pad = PadSource[port];
        AL_RacePadRows[port] = pad ? RacePadRow{pad->held, pad->pressed, pad->released} : RacePadRow{};
    }
}

void NoDisplay(Task*) {}

// Turns the volume down to -999 before asking for the music, then sets the real one, so the start
// is not heard at a leftover volume. With SoundMono at 1 that is -55, which is 5.5 decibels down.
// In an AdxWork state other than 0 or 1 the value just waits in g_musicVolume.
void StartMusicWork() {
    if (MusicEnabled) MusicSetVolume(-999);
    if (AdxWork) AdxWork->request = 2;
    g_musicVolume = SoundMono == 1 ? -55 : 0;
    if (MusicEnabled && AdxWork && (AdxWork->state == 0 || AdxWork->state == 1)) MusicSetVolume(g_musicVolume);
}

// Slots 0, 2 and 3 share the main light and slot 1 holds the fill. The slots are filled before the
// players are assigned to slot 0 and the light is applied.
void SetUpLights() {
    LightSlotSet(0, &kLightMain);
    LightSlotSet(2, &kLightMain);
    LightSlotSet(3, &kLightMain);
    LightSlotSet(1, &kLightFill);
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(2);
    ApplyPlayerLight(0);
}

} // namespace

// Sets the hooks before the master exists, so whatever calls them finds them in place from its
// first frame. The task starts with the set-up as its exec, which later swaps itself for the
// running exec.
void AL_RaceMasterProlog() {
    QXVLog("VobiStgRace Prolog\n");
    AL_RaceClockHook = ClockWord;
    AL_RaceProgressHook = ProgressOf;
    AL_RaceManagerStateHook = AL_RaceGetState;
    AL_RaceTypeHook = TypeOf;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, AL_RaceMasterSetUp, "AL_RaceMaster");
    AL_RaceGlobals.master = task;
}

// Runs a single time, as the master's first exec. Without a course it deletes the task before
// anything is loaded and before the race's destructor is installed, so there is nothing to give
// back.
void AL_RaceMasterSetUp(Task* task) {
    AL_RaceGlobals.master = task;
    const RaceCourse* course = AL_GetRaceCourse();
    if (!course) {
        QXVLog("race: no course for category %d\n", AL_RaceWorkBlock().selection.category);
        TaskSetDeleted(task);
        return;
    }
    AL_RaceGlobals.courseKind = course->kind;
    // A land value outside 0 to 2 gives null: no stage, land table or land textures are loaded,
    // but the placement below still falls back to row 0.
    const LandNames* land = course->land >= 0 && course->land <= 2 ? &kLands[course->land] : nullptr;
    if (land) {
        AL_LoadPetStage(land->stageRow, 2);
        if (const auto* table = static_cast<const LandTable*>(StageSymbol(land->landTable))) {
            LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
            LandManager(table);
            LandDrawEnabled = 1;
        } else {
            QXVLog("race: the data has no \"%s\"\n", land->landTable);
        }
    }
    char courseFile[48];
    std::snprintf(courseFile, sizeof courseFile, "VobiSetRace%s.bin", AL_RaceCourseName(course->kind));
    // Loads the land's common placement together with the course's own file. The pointer is kept
    // in the globals because AL_RaceMasterRelease has to free it.
    AL_RaceGlobals.placement =
        SetFileLoadPair(kPlacementEntries, land ? land->placement : kLands[0].placement, courseFile);
    const ObjectList* objects = AL_RaceObjectList();
    // The objects are placed only when the files, the object list and the stage service are all
    // there; otherwise the race goes on without them.
    if (AL_RaceGlobals.placement && objects && Services() && Services()->placementSet)
        Services()->placementSet(objects, AL_RaceGlobals.placement);
    AL_RaceCreateCameraManager(course->cameraSet);
    AL_RaceCourseLinesLoad(course->kind);
    if (land) {
        AL_LoadTexList(1, land->objectTextures);
        AL_LoadTexList(1, land->waterTextures);
    }
    AL_RaceAdvTex = AL_LoadTexList(1, "AL_RACE_ADV_TEX");
    AL_LoadTexList(1, "AL_RACE_OBJ_C_TEX");
    AL_RaceMapLoad();
    StartMusicWork();
    if (Services() && Services()->fogColourAverage)
        Services()->fogColourAverage(0xFF000000u, 0xFF000000u, 0xFF000000u);
    ALW_CreateControl();
    AL_CreateCnkWaterManagers();
    SetUpLights();

    // From the next frame the master runs the race itself, so the rest of this function must
    // finish the set-up within this call.
    task->exec = AL_RaceMasterExec;
    task->display = NoDisplay;
    task->destructor = AL_RaceMasterRelease;
    // The block comes zeroed and belongs to the task through work4; AL_RaceMasterRelease frees it
    // under the same tag.
    auto* block = static_cast<RaceMasterBlock*>(MemCallocTagged(1, sizeof(RaceMasterBlock), "Vobi/stg_race/al_race", 1));
    task->work4 = block;

    AL_CreateCarriedCreature();
    AL_RaceCreateEntrants();
    AL_RaceClearTreePairs();
    // Panels belong to course kinds 8 and 9, while pitfalls go by land and appear on land 0 alone.
    if (course->kind == 8 || course->kind == 9) AL_RaceCreatePanels();
    if (course->land == 0) AL_RaceCreatePitfalls();
    AL_RaceClockReset();
    AL_CreateRacePadTask();
    // The results of the previous race are still here, since the standings outlive the race's
    // tasks. They are cleared before the race is marked as running.
    AL_Race.finishCount = 0;
    for (Task*& t : AL_RaceGlobals.places)
        t = nullptr;
    // Paired with PlayerResume in AL_RaceMasterRelease; a way out that skips the destructor would
    // leave the player suspended.
    PlayerSuspend();
    AL_Race.running = 1;
}

// Undoes the set-up. The shared texture pointer is cleared before its list is released, and the
// placed objects are deleted before the placement they came from is freed. Pointers are reset
// afterwards so that nothing keeps the address of freed memory.
void AL_RaceMasterRelease(Task* task) {
    SeStopAll();
    if (MusicEnabled) MusicStop(0);
    PlayerResume();
    AL_RaceAdvTex = nullptr;
    AL_ReleaseTexLists(1);
    AL_RaceCourseLinesRelease();
    AL_RaceMapRelease();
    if (Services() && Services()->setObjectDelete) Services()->setObjectDelete();
    if (AL_RaceGlobals.placement) SetFilesFree(AL_RaceGlobals.placement);
    AL_RaceGlobals.placement = nullptr;
    if (Services() && Services()->landManagerDelete) Services()->landManagerDelete();
    if (task->work4) MemFreeTagged(task->work4, "Vobi/stg_race/al_race", 2);
    task->work4 = nullptr;
    AL_Race.running = 0;
    AL_RaceGlobals.master = nullptr;
}

// Fills the standings and slotList from AL_RaceEntrants. It needs courseKind to be set already, as
// the start positions and the yaw come from it; a kind out of range gives yaw 0.
void AL_RaceCreateEntrants() {
    const int kind = AL_RaceGlobals.courseKind;
    const int yaw = kind >= 0 && kind < kRaceCourseKinds ? AL_RaceCourseKinds[kind].yaw : 0;
    AL_RaceGlobals.entrantCount = 0;
    for (int i = 0; i < kRaceSlots; ++i) {
        RaceStanding& f = AL_Race.entry[i];
        // Marks the slot as finished and without a racer until a creature has really been created
        // for it.
        f = {8, 1, 8, 0, nullptr};
        if (!AL_RaceEntrants[i]) continue;
        const qzVector at = AL_RaceStartPosition(kind, i);
        Task* t = CreateVobi(AL_RaceEntrants[i], 0, nullptr, &at, yaw);
        VobiWork* w = AL_GetVobiWork(t);
        // A record the creator refused leaves the slot empty (and so finished
        // from the start): a creature that does not exist cannot hold up the end.
        if (!w) continue;
        // The race's exec and destructor take over the creature. The destructor matters: it clears
        // the racer's pointer in the standings before the ordinary creature clean-up.
        t->exec = AL_RaceVobiExec;
        t->destructor = AL_RaceVobiRelease;
        w->flags |= kRaceFlagRacer;
        w->flags &= ~(kVobiFlagSoft | kVobiFlagTimer);
        w->race.lane = AL_RaceStartLane(i);
        w->moveMode = kVobiMoveCourse;
        // Stamina starts on its floor, and AL_RaceStaminaDrain never goes below the floor, so
        // nothing drains until a cheer lowers it by 2000. A scaled ability of 2000 gives 10000 + 5
        // * 2000 = 20000.
        w->race.stamina = w->race.staminaFloor = 10000 + 5 * AL_GetAbilityPointsScaled(t, 4);
        // On these kinds the flag stays until trigger key 163 or 185 clears it in
        // AL_RaceCourseEvents.
        if (kind == 3 || kind == 8 || kind == 9) w->flags |= kRaceFlagNoSteer;
        f = {8, 0, 8, 0, t};
        // The list is packed: entrants in slots 0, 2 and 5 give 0, 2, 5 and a count of 3.
        AL_RaceGlobals.slotList[AL_RaceGlobals.entrantCount++] = i;
    }
}

// Called by the start sign in the frame its first countdown ends, so the whole field leaves
// together. Slots whose racer has no creature work are skipped.
void AL_RaceAllRun() {
    for (const RaceStanding& f : AL_Race.entry) {
        VobiWork* w = AL_GetVobiWork(f.racer);
        if (!w) continue;
        // The limit of -1 means no frame limit: AL_RaceStep counts down positive limits and moves
        // on at 0.
        AL_SetBehavior(f.racer, AL_RaceBehaviorRun, -1);
        w->flags |= kRaceFlagClamp;
        w->flags &= ~kRaceFlagCollide;
    }
}

// Clears the rows at once, so presses left from an earlier snapshot are not read before the new
// task has run.
Task* AL_CreateRacePadTask() {
    for (RacePadRow& row : AL_RacePadRows)
        row = {};
    return TaskCreateWithWork(kTaskWork4, 2, PadSnapshot, "FExec");
}

// The pet menus' pad input is this snapshot: the entrance starts it afresh.
void AL_JoyInputReset() {
    AL_CreateRacePadTask();
}

namespace PetActivityPrologs {
void Race() {
    AL_RaceMasterProlog();
}
} // namespace PetActivityPrologs
