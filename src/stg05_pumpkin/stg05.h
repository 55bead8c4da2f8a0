// Stage 05, the pumpkin hill: its module (descriptor, load, release), its
// object list, its background "BgExec" and "ObjSetManExec", the lift that
// catches players who fall below the pits' floor.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct ObjectListEntry;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage05Descriptor;
extern const ObjectList Stage05ObjectList;
inline constexpr int kStage05ObjectRows = 88;
extern const ObjectListEntry Stage05ObjectRows[kStage05ObjectRows];

// The treasure hunt's hint table: one row of three hint numbers for each of
// the stage's five places, ended by kind -1; installed by the load.
struct EmeraldHintEntry;
inline constexpr int kStage05HuntPlaces = 5;
extern const EmeraldHintEntry Stage05HuntHints[kStage05HuntPlaces + 1];
// The hunt's candidate table: the same five places as the hint rows.
struct EmeraldCandidate;
extern const EmeraldCandidate Stage05HuntCandidates[kStage05HuntPlaces];

// The objects' own lists, their pictures bound by name from the stage's
// lists at load: the gravestone's here; the drum's, the shed's and the fire
// statue's flames are the mine family's (mine_texlists.h), with the stage's
// object list ("objtex_stg05"). The group the load binds (null-terminated).
extern qzTexList Stage05StoneTex;
extern qzTexList* const Stage05ObjectTexLists[];
// The objects' own lists that the data library holds by name (the decorations and the pumpkin "PICPUM1"),
// gathered before the load so that it binds their pictures; null-terminated.
extern qzTexList* Stage05LibraryTexLists[];
void Stage05LibraryTexListsGather();

void Stage05Prolog();
void Stage05Load();
void Stage05Free();

// "ObjSetManExec": per player (1 and 2) one signed byte in the task's entity
// timer word: 0 armed, 1..120 lifting, -1 spent.
extern Task* Stage05ObjSetMan;
void Stage05ObjSetManExec(Task* task);
// The per-frame hook's part: creates the task when there is none and runs it.
void Stage05KeepObjSetMan();
// One player's step of the lift (state in, state out); `force` receives the
// upward force posted this frame (0 when none).
std::int8_t Stage05LiftStep(int player, std::int8_t state, float* force);
// The stage's per-frame hook.
void Stage05ManagerExec(Task* task);

// "BgExec": the sky about the camera and two turning cloud layers, drawn
// with the models' blend locked, the chunk blend word at this mode (source
// code 4, destination 5) and draw-state bit 0x8; the control flags are put
// back after the layers.
inline constexpr std::uint32_t kStage05CloudBlend = 0x2500;
Task* Stage05BgStart();
void Stage05BgDisplay(Task* task);
