// The pet world's module as the module table and the stage flow see it: the
// prolog of "VOBIMAIN" and of its two activities, the descriptor "ALMAIN  ",
// the pet stage kinds and table, the stage switch and the words that carry
// state across a pet stage change.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

struct Task;
struct GardenSaveBlock;
struct ModuleDescriptor;
struct qzVector;

// Installs the pet world's descriptor and starts the pet world's own state.
void PetWorldProlog();

// The activities' prologs start their own tasks and install no descriptor, so
// the pet world's stays current.
namespace PetActivityPrologs {
void Race();
void Karate();
void Kinder();
// Whether the karate hall runs once its stage is loaded (the stadium offers
// it only then).
bool KarateOpen();
} // namespace PetActivityPrologs

extern ModuleDescriptor PetWorldDescriptor;

// --- Pet stage kinds ---
// The current, next and previous kind: -1 while no pet stage is loaded. The
// current and next are the game state's garden words (a change is pending
// while they differ), the previous the stage flow's.
int& AL_CurrentKind();
int& AL_NextKind();
int& AL_PreviousKind();
int AL_GetStageKind();
inline bool AL_IsGardenKind(int kind) {
    return kind >= 1 && kind <= 3;
}

// What a kind loads and shows on entry.
struct PetKindInfo {
    const char* row; // the stage table row it loads
    int title;       // the stage title, -1 none
    int titleFrames;
};
// `previous` matters only for the entrance (kinds 5 and 8: its title only
// after the stadium).
PetKindInfo AL_KindInfo(int kind, int previous);

// --- The pet stage table ---
struct PetStageRow {
    const char* name;
    void (*prolog)();
    void (*epilog)();
};
constexpr int kPetStageRows = 19;
extern PetStageRow PetStageTable[kPetStageRows];
extern const PetStageRow* PetStageCurrentRow;
// Loads a row by name (release: the module slot to release first, never
// filled on this platform). A name without a row loads nothing.
void AL_LoadPetStage(const char* name, int release);
void AL_LoadMotionModule();

// --- Stage changes ---
void AL_SwitchStage();
void AL_ChangeStage(int kind);
void AL_LeavePetWorld();
// The first kind from the game-mode layer's pet-world entry byte.
int AL_FirstKind(int entry);

// --- Carried across a stage change ---
struct PetCarried {
    void* record;            // the carried creature's record (a VobiRecord), null none
    std::int32_t objectKind; // world entity kind of the carried object, -1 none
    void* entry;             // its save entry in the garden block, null none
    std::int32_t facing;     // facing flag of the carried creature
};
extern PetCarried AL_Carried;

// --- The module's exec, constructor, destructor ---
void AL_PetWorldConstructor();
void AL_PetWorldDestructor();
void AL_PetWorldExec(Task* task);
// The exec task while the module runs (null otherwise).
extern Task* AL_ExecTask;
// Set once the garden has been loaded in this module's lifetime.
extern std::int32_t AL_GardenLoaded;
// The garden block's creature check after a load: clears records of a type
// above 25 and answers how many are present in an open garden.
int AL_CheckGardenRecords(GardenSaveBlock* block);

// --- Always-run tasks: run by the stage flow even while it holds the stage ---
constexpr int kAlwaysTasks = 16;
extern Task* AL_AlwaysTasks[kAlwaysTasks];
extern int AL_AlwaysTaskCount;
void AL_AddAlwaysTask(Task* task);
void AL_RemoveAlwaysTask(Task* task);
void AL_RunAlwaysTasks();

// --- Player 1 ---
// Where player 1 starts for the current and previous kind: false when the
// pair keeps the player where it is.
bool AL_StartPosition(int current, int previous, qzVector* position, int* angle);
void AL_ClampPlayerHeight();
void AL_CreatePlayerControlManager();
void AL_PlayerControlManager(Task* task);

// --- Race standings ---
struct RaceStanding {
    std::int32_t place;
    std::int32_t finished;
    std::int32_t shownPlace;
    std::int32_t hold;
    Task* racer;
};
struct RaceStandingsTable {
    RaceStanding entry[8];
    std::int32_t finishCount;
    std::int32_t running;
    std::int32_t playerTime;
    std::int32_t winnerTime;
};
extern RaceStandingsTable AL_Race;
// The race clock as the activities keep it (16-bit word and 8-bit byte, one
// number here); the progress of a racer (larger is further ahead).
extern std::int32_t (*AL_RaceClockHook)();
extern float (*AL_RaceProgressHook)(Task* racer);
extern int (*AL_RaceManagerStateHook)();
extern int (*AL_RaceTypeHook)();
void AL_RaceGoal(Task* task);
void AL_RaceUpdateStandings();
