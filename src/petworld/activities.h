// What the pet world's frame asks of its activities (garden objects and toys,
// the entrance, lobby, stadium and outing objects and menus, the pet message
// system, the race), under the activities' own names. Bodies live with the
// activities; until they are built, in src/provisional/pet_world.cpp.
#pragma once

struct Task;
struct qzVector;

// Garden objects and toys.
Task* ALO_CreateObakeHead(int hatKind, const qzVector* position, const qzVector* velocity, int facing, void* entry);
Task* ALO_CreateOdekakeMachine(const qzVector* position, int facing);
Task* ALO_CreateBall(const qzVector* position, const qzVector* velocity);
Task* ALO_CreateTV(const qzVector* position);
Task* ALO_CreateRadicase(const qzVector* position);
Task* ALO_CreateBox(const qzVector* position);
Task* ALO_CreateHorse(const qzVector* position);
void AL_CreateMinimalCreateManager();
// Loads a garden's set files for the placement layer; null when it has none.
void* AL_LoadGardenSetFile(const char* name);

// Lobby, entrance, stadium and outing.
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

// Pet messages, input and icons.
void AL_MsgSystemInit();
void AL_MsgFontRelease();
void AL_MsgWarnInit();
void AL_MsgWarnRelease();
void AL_JoyInputReset();
void AL_ItemIconReset();
void AL_ItemIconDisplay(Task* task);
// The item-selection word of the race work, forgotten at each stage switch.
void AL_ForgetItemSelection();
