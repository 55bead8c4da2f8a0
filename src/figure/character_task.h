// What every character family's loader and exec share: the task with its
// work blocks and the common head, the head look and deformers made from the
// character's own model archive, and the second gravity of some stages.
#pragma once
#include "src/player/player.h"

#include <cstddef>
#include <cstdint>

struct ModelDeformer;
struct qzObject;
using TaskFunc = void (*)(Task*);

// A level-1 task with its entity data, third work area, move work and a
// zeroed work of `workSize` bytes (a family record that begins with the
// common head); the head's index, character and kind set and
// PlayerInitCommon run. Null, with the task deleted, when any block cannot be
// had.
Task* CharacterTaskCreate(TaskFunc exec, const char* name, std::size_t workSize, int player, int character,
                          int kind);

// True in a two-player game when the player chose the alternate character.
bool CharacterTakesAlternate(int player);
// The end of every destructor: the slots and common blocks, the owner's
// sounds, the lives icon of the work's kind and the two archives.
void CharacterRelease(Task* task, PlayerWork* head, void** modelArchive, void** motionArchive);
// Its two halves, for a destructor that releases its own lists between them:
// the slots, common blocks and the owner's sounds; then the icon and archives.
void CharacterExit(Task* task, PlayerWork* head);
void CharacterReleaseFiles(PlayerWork* head, void** modelArchive, void** motionArchive);

// In actions 55 (drowning) and 57 (miss) a family's action machine does not
// run: only a pending restart (command 36) is taken, clearing the contact
// bits and the power-ups and standing the character. True in those actions;
// *restarted tells whether a restart was taken.
bool CharacterMissedStep(EntityData* entity, PlayerWork* head, bool* restarted);
// False while the character is held in a pose (requested row 54 or 85, or
// action 54): its collision is not registered then.
bool CharacterTakesPart(const EntityData* entity, const PlayerWork* head);

// The object of a model slot, but only when the character's own model archive
// was loaded (another archive may hold the slot).
qzObject* CharacterModel(const void* modelArchive, int slot);
// The head look over three model slots (nothing when one is empty).
void CharacterHeadLook(const void* modelArchive, const int slots[3], int player);
// A deformer as the loaders set one up: mode, amplitude 0.4, the frequency,
// phase step 1024 and the reference object as its `target` (the rest shape a
// glide's bend reads; `source` stays `node`); null without a node.
ModelDeformer* CharacterDeformerCreate(qzObject* node, int mode, std::int32_t frequency, qzObject* reference);

// Puts the second gravity in place for the frame when `swap` is set and
// returns the gravity it replaced; Leave puts that back.
GravitySet CharacterGravityEnter(bool swap);
void CharacterGravityLeave(bool swap, const GravitySet& saved);
