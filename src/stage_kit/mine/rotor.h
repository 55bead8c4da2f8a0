// The rotor family: a solid housing (moving land) with a rotor that spins
// about its Z axis at a per-object random rate ("MOVENT", "MOVENTF" in stage
// 06, "MIMOCL" in stage 07).
#pragma once
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct qzTexList;

struct RotorRow {
    int stage;              // 6 or 7
    const char* source;     // allocator tag
    const char* land;       // the housing's land template
    const char* model;      // object tree: housing, rotor node as its child
    bool honoursTimeStop;   // the rotor stands still while frozen
    qzTexList* texList;
};
inline constexpr int kRotorRows = 2;
extern const RotorRow RotorRows[kRotorRows];

// The rotor's record (second work area).
struct RotorWork {
    qzObject land;
    std::uint8_t landAdded;
    std::int32_t rate; // 16-bit angle units per frame, 128..401
    const RotorRow* row;
};

// The rate for a random value r in [0, 1).
std::int32_t RotorRate(float r);

void RotorCreate(Task* task, const RotorRow* row);
void RotorExec(Task* task);
void RotorDisplay(Task* task);
void RotorDestructor(Task* task);

void ObjectPmMovent(Task* task); // stage 06 "MOVENT", "MOVENTF"
