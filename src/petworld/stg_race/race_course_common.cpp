// The course objects' and the camera's view of the race: the stage check,
// the common textures and the race's records read through al_race.h.
#include "src/petworld/stg_race/race_course_common.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_hud.h"
#include "src/petworld/stg_race/race_standings.h"
#include "src/petworld/world/pet_state.h"

// Arms placed course objects and answers questions about the running race from the shared race
// tables. Arming gathers the work block and the collision shapes first and installs the callbacks
// last, so a refusal ends in a deleted task without them. The query functions keep no state of
// their own and read the globals at each call. Taking a cheer is the exception among them, as it
// also clears what it read.
void* AL_RaceObjectArm(Task* task, std::size_t workSize, const char* source, const CollisionShape* shapes,
                       int count, int list, TaskFunc exec, TaskFunc display, TaskFunc destructor) {
    if (!task->entity || task->work4) {
        TaskSetDeleted(task);
        return nullptr;
    }
    // Without a work size the task itself stands in, so a null result still means failure alone.
    void* work = workSize ? MemCallocTagged(1, workSize, source, __LINE__) : task;
    if (!work || (count > 0 && !CollisionInit(task, shapes, count, list))) {
        if (workSize) MemFreeTagged(work, source, __LINE__);
        TaskSetDeleted(task);
        return nullptr;
    }
    // Stored only once nothing more can fail, so a task deleted above never points at its freed
    // block.
    if (workSize) task->work4 = work;
    task->exec = exec;
    task->display = display;
    task->destructor = destructor ? destructor : NullTaskFunc;
    return work;
}

int AL_RaceStageActive() {
    return AL_CurrentKind() == kRacePetStageKind && AL_NextKind() == kRacePetStageKind ? 1 : 0;
}

void AL_RaceUseCommonTextures() {
    if (qzTexList* list = AL_FindTexList("AL_RACE_OBJ_C_TEX")) qzTexListSetCurrent(list);
}

int AL_RaceLand() {
    const RaceCourse* course = AL_GetRaceCourse();
    return course ? course->land : 0;
}

int AL_RaceCourseKind() { return AL_RaceGlobals.courseKind; }

void AL_RaceCourseOrigin(qzVector* origin, int* yaw) {
    const int kind = AL_RaceCourseKind();
    if (kind < 0 || kind >= kRaceCourseKinds) {
        *origin = {0.0f, 0.0f, 0.0f};
        *yaw = 0;
        return;
    }
    *origin = AL_RaceCourseKinds[kind].origin;
    *yaw = AL_RaceCourseKinds[kind].yaw;
}

bool AL_RaceNarrowStart() {
    const int kind = AL_RaceCourseKind();
    // The range test must come first, as it guards the table index. An unknown kind counts as not
    // narrow.
    return kind >= 0 && kind < kRaceCourseKinds && !AL_RaceCourseKinds[kind].wide;
}

int AL_RaceCategory() { return AL_RaceWorkBlock().selection.category; }

Task* AL_RaceEntrant(int slot) { return slot >= 0 && slot < kRaceSlots ? AL_Race.entry[slot].racer : nullptr; }

// The smaller of the two counts: 4 players chosen with 2 entrants gives 2.
int AL_RacePlayerCount() {
    const int players = AL_RaceWorkBlock().selection.players;
    return players < AL_RaceGlobals.entrantCount ? players : AL_RaceGlobals.entrantCount;
}

// A number out of range returns 0, which can't be told from slot 0, so callers should keep n below
// AL_RacePlayerCount.
int AL_RacePlayerSlot(int n) {
    return n >= 0 && n < AL_RaceGlobals.entrantCount && n < kRaceSlots ? AL_RaceGlobals.slotList[n] : 0;
}

int AL_RaceTakeCheer() {
    const int slot = AL_RaceGlobals.lastCheered;
    // Cleared before the slot is checked, so a cheer from a slot without a racer is used up too.
    AL_RaceGlobals.lastCheered = -1;
    return slot >= 0 && slot < kRaceSlots && AL_Race.entry[slot].racer ? slot : -1;
}

void AL_RaceStartRunning() {
    AL_RaceCreateTimeDisplay();
    AL_RaceCreateMap();
    AL_RaceSetState(2);
    if (AL_RaceCategory() != kRaceMulti) {
        AL_RaceCreateRankDisplay();
        AL_RaceCreateStamina();
        return;
    }
    // The multiplayer race makes one rank display and one stamina display per occupied slot, where
    // the other categories make a single pair.
    for (int slot = 2; slot <= 5; ++slot) {
        if (!AL_Race.entry[slot].racer) continue;
        AL_RaceCreateRankDisplayFor(slot);
        AL_RaceCreateStaminaFor(slot);
    }
}
