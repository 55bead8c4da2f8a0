// What a creature remembers: the six lists it refills before each decision
// with what it sees in front of it (player 1, other creatures, fruit, trees,
// toys), and, in its record, one relation entry per playable character.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// The memory lists by what they hold.
enum : int {
    kMemoryPlayer = 0,
    kMemoryCreatures = 1,
    kMemoryFruit = 2,
    kMemoryTrees = 3,
    kMemoryToys = 4,
    kMemorySpare = 5,
};

// Record offsets of the relation entries (6 bytes per character 0..5) and the
// knowledge bits.
inline constexpr int kRelationEntries = 364;
inline constexpr int kRelationCount = 6;
inline constexpr int kKnowledgeBits = 356;

void AL_MemoryInit(Task* task);
// Refills lists 0..4; 1 when anything was seen.
int AL_MemoryUpdate(Task* task);
// Whether `target` lies within the creature's sight: nearer than the range
// and within the half-angle either side of its facing.
int AL_CanSee(Task* task, const qzVector* target);
Task* AL_GetSeenPlayer(Task* task);
Task* AL_GetNearestSeenToy(Task* task);
int AL_GetPlayerCharIndex();

void AL_RelationAddLike(Task* task, int delta);
void AL_RelationHit(Task* task, int amount);
void AL_RelationMeet(Task* task);
int AL_HasKnowledge(Task* task, int n);
