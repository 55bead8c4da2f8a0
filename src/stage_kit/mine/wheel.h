// The wheel machinery: stage 06's rail-side machinery whose wheels turn about
// their X axis at a constant rate ("MOTOOL", "MOTOOLF" with land and one
// shape; "RAILOBJBR", "RAILOBJBL" as decoration), and stage 07's heavy wheel
// "MITOOL" whose turning part carries players and turns in random bursts.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct Task;
struct TaskWork3;
struct qzTexList;

// --- Stage 06's engine ---

struct WheelRow {
    const char* land;   // land template; null: decoration
    const char* model;  // object tree whose children are the wheels
    qzTexList* texList;
};
extern const WheelRow WheelRowMotool;
extern const WheelRow WheelRowRailR;
extern const WheelRow WheelRowRailL;

struct WheelWork {
    qzObject land;
    std::uint8_t landAdded;
    qzVector centre;
    qzTexList* texList;
    const qzObject* display;
};

void WheelCreate(Task* task, const WheelRow* row);
void WheelExec(Task* task);
void WheelDisplay(Task* task);
void WheelDestructor(Task* task);

void ObjectPmMotool(Task* task);   // "MOTOOL", "MOTOOLF"
void ObjectPmRailObjBR(Task* task); // "RAILOBJBR"
void ObjectPmRailObjBL(Task* task); // "RAILOBJBL"

// --- Stage 07's heavy wheel ---

struct HeavyWheelWork {
    qzObject land;
    std::uint8_t landAdded;
    qzVector centre;
    float impulse; // what is left to feed the spin
    float spin;    // degrees per frame
};
struct HeavyWheelPartWork {
    qzObject land;
    std::uint8_t landAdded;
    qzVector centre;
};
// One frame of the spin: feeds at most 0.008 of the impulse in and damps.
void HeavyWheelFeed(HeavyWheelWork* w);
void HeavyWheelExec(Task* task);
void HeavyWheelDisplay(Task* task);
// The heavy wheel's own list in the data library, and the list it draws
// with: that one, else the stage's object list.
inline constexpr const char* kHeavyWheelTexName = "texlist_cm_mitool";
qzTexList* HeavyWheelTexList();
void HeavyWheelPartExec(Task* task);

// The displacement of a point standing on a piece about `pivot` when the
// piece turns from rotation `from` to `to` (each Rz Ry Rx).
qzVector CarryByRotation(const qzVector& point, const qzVector& pivot, const qzAngle3& from, const qzAngle3& to);
