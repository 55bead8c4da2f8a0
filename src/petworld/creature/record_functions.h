// The small creature record functions the behaviours and activities call:
// growth, axes and alignment, life maximum, mood, abilities from food and
// animals, the 50-byte creature description, form groups and body class.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

// k scaled by personality p: trunc(k x (300 + p) / 300).
int AL_ScaleByPersonality(int k, int p);

void AL_AddGrowth(Task* task, float x);
void AL_AddAxisA(Task* task, float x);
void AL_AddAxisB(Task* task, float x);
void AL_AddAlignment(Task* task, float x);
void AL_AddLifeMax(Task* task, int n);
void AL_ChangeMood(Task* task, int n, float x);
void AL_AddAnimalAbilities(Task* task, int kind, int mode, int flag);
void AL_RaiseAbilityPoints(int ability, VobiRecord* record);
void AL_SnapshotAbilities(Task* task);
int AL_TryOnce(Task* task);

inline constexpr int kVobiDescSize = 50;
void AL_RecordToDesc(const VobiRecord* record, std::uint8_t* desc);
void AL_DescToRecord(const std::uint8_t* desc, VobiRecord* record);

int AL_GetAbilityPointsScaled(Task* task, int ability);
int AL_IsSecondForm(Task* task);
int AL_IsThirdForm(Task* task);
int AL_GetFormGroupKind(Task* task);
int AL_GetBodyClass(Task* task);
