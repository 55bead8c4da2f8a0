// What the pet world core calls of the pet world's activities: the garden
// objects and toys, the lobby, entrance, stadium and outing objects and
// menus, the shop, bag and race state it saves, and the pet messages its
// stages, load and save report through. Bodies live with the activities;
// until they are built, in src/provisional/pet_world.cpp.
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
// The two 8-byte tree templates of a new garden.
extern std::uint8_t AL_TreeTemplates[2][8];

// --- Garden objects ---

Task* ALO_CreateFruit(int kind, const qzVector* position, int facing, const qzVector* velocity,
                      ItemSaveEntry* entry);
Task* ALO_CreateSeed(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry);
Task* ALO_CreateObakeHead(int kind, const qzVector* position, int facing, const qzVector* velocity,
                          ItemSaveEntry* entry);
Task* AL_CreateMinimal(int kind, const qzVector* position, int facing, const qzVector* velocity,
                       ItemSaveEntry* entry);
Task* ALO_CreateDrive(int kind, const qzVector* position, const qzVector* velocity, ItemSaveEntry* entry);
Task* ALO_CreateGrowTree(int garden, int tree, std::uint8_t* entry);
void ALO_TreePack(Task* tree);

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
Task* ALO_CreateTV(const qzVector* position);
Task* ALO_CreateRadicase(const qzVector* position);
Task* ALO_CreateBox(const qzVector* position);
Task* ALO_CreateHorse(const qzVector* position);
void AL_CreateMinimalCreateManager();
// Loads a garden's set files for the placement layer; null when it has none.
void* AL_LoadGardenSetFile(const char* name);
// The entry of the garden object-list rows whose objects are not built yet.
void ALO_GardenObjectPending(Task* task);
Task* ALO_CreateLobbyExit(const qzVector* position);
Task* ALO_CreateLobbyGateNeut(const qzVector* position);
Task* ALO_CreateLobbyGateHero(const qzVector* position);
Task* ALO_CreateLobbyGateDark(const qzVector* position);
Task* ALO_CreateLobbyGateKinder(const qzVector* position);
void ALO_CreateEntranceElevator(float x, float y, float z);
void ALO_CreateEntranceGate(float x, float y, float z);
void ALO_CreateEntranceLampManager(float x, float y, float z);
void AL_CreateCaveMenuMaster();
void AL_CreateCaveTutvobi(float x, float y, float z);
void AL_CreateOdekakeMenuMaster(void* record);

// --- Pad input, icons and the item selection of the menus ---

void AL_JoyInputReset();
// The item-selection word of the race work, forgotten at each stage switch.
void AL_ForgetItemSelection();
