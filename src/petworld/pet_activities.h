// What the pet world core calls of the pet world's activities: the garden
// objects and toys, the lobby, entrance, stadium and outing objects and
// menus, the shop, bag and race state it saves, and the pet messages its
// stages, load and save report through. Bodies live with the activities.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct ItemSaveEntry;

// --- Saved state of the activities ---

// The race work: its first 592 bytes are the race progress the garden keeps.
inline constexpr int kRaceWorkBytes = 1024;
extern std::uint8_t AL_RaceWork[kRaceWorkBytes];
// The eight race item words, cleared when the race state is restored in the race.
extern std::int32_t AL_RaceItemWords[8];
// The two 8-byte tree templates of a new garden: the garden's own tree and
// an empty spot.
extern std::uint8_t AL_TreeTemplates[2][8];

// --- Garden objects ---

Task* ALO_CreateFruit(int kind, const qzVector* position, int facing, const qzVector* velocity,
                      ItemSaveEntry* entry);
Task* ALO_CreateSeed(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry);
Task* ALO_CreateObakeHead(int kind, const qzVector* position, int facing, const qzVector* velocity,
                          ItemSaveEntry* entry);
Task* AL_CreateMinimal(int kind, const qzVector* position, int facing, const qzVector* velocity,
                       ItemSaveEntry* entry);
Task* ALO_CreateMurakDrive(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry);
// A tree spot at `position` from its 8-byte record of the garden save, which
// it keeps up to date; the pack writes the tree into its record at once.
Task* ALO_CreateGrowTree(const qzVector* position, std::uint8_t* record);
void ALO_TreePack(Task* tree);
// The places of the seven tree spots of each garden (1 to 3).
extern const qzVector AL_GardenTreeSpots[3][7];

// --- Pet messages ---

// Counted start and end of the warning messages (the pet text system's are
// in text/al_msg_font.h).
void AL_MsgWarnInit();
void AL_MsgWarnRelease();
// The message system's system-message mode (the save switches to it).
void AL_MsgSetSystemMode();
// The warning window: opened once, closed and freed.
void AL_MsgWarnWinOpen(float x, float y, float width, float height);
void AL_MsgWarnWinClose();
// Adds an item to the warning window: a text (mode 0), a wait for a button
// (type 5 with its parameter) or another item type; 1 when queued.
int AL_MsgWarnWinAdd(int type, const char* text, int parameter);
// Items still queued in the warning window (0 when closed).
int AL_MsgWarnWinQueued();
// The outing's yes/no window: opened at (x, y) with a width; the caller
// reads the cursor (0 the first choice, 1 the second) once it has closed.
void AL_OdekakeYesNoOpen(float x, float y, float width);
int AL_OdekakeYesNoIsOpen();
int AL_OdekakeYesNoCursor();
void AL_OdekakeYesNoClose();
// Text n of the loaded warning message file; "" when there is none.
const char* AL_MsgWarnText(int n);

// --- Garden toys and the stages' objects and menus ---

Task* ALO_CreateOdekakeMachine(const qzVector* position, int facing);
Task* ALO_CreateBall(const qzVector* position, const qzVector* velocity);
Task* ALO_CreateBox(const qzVector* position);
Task* ALO_CreateHorse(const qzVector* position);
void AL_CreateMinimalCreateManager();
// Loads a garden's set files for the placement layer; null when it has none.
void* AL_LoadGardenSetFile(const char* name);
Task* ALO_CreateLobbyExit(const qzVector* position);
Task* ALO_CreateLobbyGateNeut(const qzVector* position);
Task* ALO_CreateLobbyGateHero(const qzVector* position);
Task* ALO_CreateLobbyGateDark(const qzVector* position);
Task* ALO_CreateLobbyGateKinder(const qzVector* position);
void AL_CreateOdekakeMenuMaster(void* record);

// --- The race, as its racers' behaviours and the race toys use it ---

// The borrowing game's tables: the item kind asked for (0..3; another value
// is taken as 0 where it picks a model), the eight toys lying on the course
// (emptied when one is taken).
inline constexpr int kRaceToys = 8;
struct RaceBorrowTables {
    std::uint8_t itemKind;
    Task* toys[kRaceToys];
};
extern RaceBorrowTables AL_RaceBorrow;
// The race's run behaviour and its celebration (the racers' behaviours queue
// them), and one frame of its run model (the step that accelerates a racer).
int AL_RaceBehaviorRun(Task* task);
int AL_RaceBehaviorCelebrate(Task* task);
void AL_RaceRunModel(Task* task);
// Starts the racer's search motion: one of two look-about rows, the other
// one than the racer plays.
inline constexpr int kRaceSearchRows[2] = {238, 239};
void AL_RaceSearchMotion(Task* task);
// The course object paired with an answer field that touched the racer; null
// when none is.
Task* AL_RacePairedObject(Task* field);
// The racer becomes the first free answer panel's active claimant (1) or else
// the first free waiting place's (0), its move target that panel; 4 when
// every place is taken (nothing changes).
int AL_RaceClaimPanel(Task* creature);
// The panel the racer is active or waiting at; -1 none.
int AL_RacePanelOf(const Task* creature);
// 1 when the delivery point the racer heads for belongs to another racer.
int AL_RacePointIsOthers(Task* racer);
// Marks the racer's delivery as made.
void AL_RaceMarkDelivered(Task* racer);
// The race toys' held and placed modes; 1 when the race keeps a taken toy;
// a taken toy that is not kept reports its index as it ends.
void AL_RaceToyHeldMode(Task* toy);
void AL_RaceToyPlacedMode(Task* toy);
int AL_RaceToyKept(Task* toy);
void AL_RaceToyTaken(int index);

// A bubble rising from `position` with a drift (the bubble object of the
// kindergarten's lessons).
void ALO_CreateBubble(const qzVector* position, const qzVector* velocity);

// --- The garden's ball, as the creatures' ball chase reads it ---

// The ball's task (null when the garden has none); rolling: faster than 0.4.
Task* ALO_BallTask();
int ALO_BallRolling();
int ALO_BallInWater();

// --- Creature postures shared with the activities ---

// Behaviours that bring a creature to pose 0 (standing) or pose 1 (sitting).
int AL_BehaviorStandUp(Task* task);
int AL_BehaviorSitDown(Task* task);
// The mating call's show: a child task of the creature that ends by itself.
void AL_CreateMatingEffect(Task* task);
// The small animal a creature has taken in is marked taken (it will not be
// picked up again while it flies off).
void AL_MinimalMarkTaken(Task* animal);

// The garden's pending fruit-taker record is closed (state 7) when it belongs
// to this creature: its fruit was taken away from it.
void AL_CloseFruitTaker(Task* creature);

// --- Pad input, icons and the item selection of the menus ---

void AL_JoyInputReset();
// The item-selection word of the race work, forgotten at each stage switch.
void AL_ForgetItemSelection();
