// The stage fog: the fog file (one 528-byte record, high byte first), the
// manager "FogtaskManExec" and the fog task "FogTaskExec" that re-apply the
// stage's fog every frame or cross-fade between two records.
#pragma once
#include <cstdint>

struct Task;

struct FogRecord {
    std::uint32_t flags;  // bit 1: near distance and mode index (bits 16-19) used
    std::uint32_t colour; // 0x00RRGGBB
    float far;            // 100000 or more: fog off
    float near;
    std::uint32_t table[128];
};
static_assert(sizeof(FogRecord) == 528);
inline constexpr float kFogOffFar = 100000.0f;

struct FogControlRecord {
    FogRecord* current;
    FogRecord* target;
    float blend; // 0 to 1 from current to target
    std::uint8_t busy;
    Task* fogTask;
    Task* manager;
};
extern FogControlRecord FogControl;

// 1 when a whole record was read; otherwise (missing, unreadable or shorter
// than a record) the record is fog off and 0.
int FogLoadFile(const char* name, FogRecord* record);
void FogApply(const FogRecord* record);
// Each does nothing while a manager runs.
void FogStart(const char* name, FogRecord* record);
void FogStartDefault();
// Stops the manager and resets the fog (every stage release).
void FogReset();
// One cross-fade step between two records.
void FogCrossFade(const FogRecord* a, const FogRecord* b, float blend);
void FogtaskManExec(Task* task);
void FogTaskExec(Task* task);
