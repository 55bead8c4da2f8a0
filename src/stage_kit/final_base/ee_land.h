// What the engine room's land-bearing objects share: a land template of the
// data library copied whole into a record the object keeps in its own work,
// placed at a point with a heading, and registered as moving land with the
// size class of its model.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

struct Task;

// The land-flag families: the platforms and the engine core carry bit 27,
// the bridges and hatches do not.
inline constexpr std::uint32_t kEeLandPlatform = 0x08000001u;
inline constexpr std::uint32_t kEeLandPlain = 0x00000001u;
// The entity flag bit that keeps an object's moving land live.
inline constexpr std::uint16_t kEeLandLive = 0x100;

// The template copied: the two low evaluation flags cleared and `addFlags`
// set, angles (0, yaw, 0), position `at`. A null template leaves the record
// zeroed (no model: nothing registers).
void EeLandCopy(qzObject* out, const qzObject* source, const qzVector& at, std::int32_t yaw, std::uint32_t addFlags);
// The family's flags with the size class of the model's radius + 15:
// above 200 class 0, above 100 class 1, above 30 class 2, else class 3.
std::uint32_t EeLandFlags(float modelRadius, std::uint32_t family);
// Registers the record as the task's moving land when it has a model.
void EeLandAdd(Task* task, qzObject* record, std::uint32_t family);
// Removes it again when it has a model.
void EeLandRemove(Task* task, qzObject* record);
// The record's model radius (0 without a model).
float EeLandRadius(const qzObject* record);
