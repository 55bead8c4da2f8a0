// The pet world's data side (garden save, population and carrying, the card
// layer, the handheld link, texture lists and sounds, palettes, the parameter
// timer) as the module calls it, declared here until that side is merged;
// the bodies in pending_p96b.cpp go with this header then.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// Garden save block (offsets of the stored layout, read here byte by byte).
constexpr int kGardenBlockSize = 51820;
constexpr int kGardenFlagsAt = 12;
constexpr int kGardenFlags2At = 16;
constexpr int kGardenRecordsAt = 2660;
constexpr int kVobiRecordSize = 2048;
constexpr int kVobiRecords = 24;
constexpr int kVobiTypeAt = 128;
constexpr int kVobiGardenAt = 129;

unsigned char* AL_GetGardenBlockBytes();
int AL_IsGardenFlagSet(std::uint32_t mask);
int AL_IsGardenFlag2Set(int bit);
void AL_PackGardenSaveData();
void AL_NewGardenSave();
void AL_RestoreRaceState();
void AL_RestoreShopState();
void AL_ClearSavedList(int kind);
void* AL_FindFreeItemSaveSlot(int kind);
int AL_CountUsedHatEntries();
void AL_SetGardenIdState(std::uint32_t state);

// The load and save tasks.
void AL_StartGardenLoad();
int AL_GardenLoadRunning();
int AL_GardenLoadSucceeded();
Task* AL_StartGardenSave();
int AL_GardenSaveRunning();

// Population and carrying.
void AL_PopulateGarden();
void AL_RestoreGarden();
Task* AL_CreateCarriedCreature();
Task* AL_RestoreCarriedObject();
void AL_CarryCreature(Task* task);

// The card layer.
int AL_SaveGardenToCard(int copy);
int AL_CardLoadGarden(int copy);
void AL_CardClear();
void AL_CardRelease();
void AL_CardCloseCurrent();

// The handheld link.
void AL_LinkManagerCreate(int arg);
void AL_LinkManagerDelete();
void AL_LinkResetPorts();
void AL_LinkClearResetFlag();

// Texture lists and sounds.
// Loads a list by name into a new list recorded in the group; null when it
// cannot be loaded or the group is full.
qzTexList* AL_LoadTexList(int group, const char* name);
void AL_ReleaseTexLists(int group);
void AL_ClearTexListRegistry();
void AL_SetupPetSounds();
void AL_LoadStageSoundBank();

// Palettes and the parameter timer.
void AL_LoadPalettes();
void AL_ParamTimerSlot();
