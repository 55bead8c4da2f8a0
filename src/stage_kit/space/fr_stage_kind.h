// What stage 40's copies of the space-run objects change: one row per stage,
// chosen by the object's entity byte 2 (0 stage 30, 1 stage 40), which each
// copy's entry writes before the shared set-up runs.
#pragma once
#include <cstdint>

struct EntityData;
struct qzObject;
struct qzTexList;

struct FrStageKind {
    const char* prefix;          // "stg30", "stg40": the stage data's names
    qzTexList* const* objectList;// the stage objects' list (a model without its own)
    int signEndLow;              // "SIGNEND" beep below 1 and from 1
    int signEndHigh;
    bool signEndRunsFrozen;      // its timer runs while the stage is frozen
    float ringKazWindRange;      // the wind sound's reach of "RINGKAZ"
    int seTunnelId;              // the sound of "SE_TUNNEL"
    float flameBase;             // meteor fall flame size base + span x r
    float flameSpan;
    bool lampRunsFrozen;         // the straight rail's lamp pulses while frozen
    bool damagingSetMeteor;      // "METEO_SET" hurts (its own shape)
    const char* platformFile;    // the floating platform's work block source
    int platformAllocLine;
    int platformFreeLine;
};

inline constexpr int kFrStage30 = 0;
inline constexpr int kFrStage40 = 1;
extern const FrStageKind FrStageKinds[2];

const FrStageKind& FrKindOf(const EntityData* e);
// Marks an object as a stage's copy (kFrStage30 or kFrStage40).
void FrKindSet(EntityData* e, int kind);
// "<prefix>_<name>" of the object's stage in the data library; null when missing.
const qzObject* FrData(const EntityData* e, const char* name);
// "texlist_<prefix>_<name>", else the stage objects' list.
qzTexList* FrList(const EntityData* e, const char* name);
