// The rolling vines: "ROLTUTA" of stages 03 and 04, a vine hanging from a
// pivot that turns about the upright axis and swings a caught player around
// a circle before throwing him, and stage 03's "ROLTUTAT", a vine on a hub
// turning about a horizontal axis that carries him over the top.
#pragma once
#include "src/stage_kit/jungle/vine.h"

#include <cstdint>

// What differs between the stages' "ROLTUTA".
struct RollingStageRow {
    int stage;
    const char* model;
    const char* texlist;
    std::int32_t grabStart;    // the catch counter at creation (armed at 30)
    bool touchRestartsCooling; // a touch while cooling sets the counter back to 0
    int grabVibration;         // the catch's vibration kind
    int launchPower;
    bool launchDeletes; // the vine goes after a throw
    bool restsWhenFree; // the armed vine returns to rest every frame
    int soundCount;     // the held-sound counter's limit
    bool countsInStop;  // the catch counter counts during a time stop
};
extern const RollingStageRow kRollingStages[2];

// The launch bonus of a "ROLTUTA" from its z-rotation field. Stage 03 reads
// the field as a signed 16-bit number plus one. Stage 04 reads it byte-
// reversed as a float, truncates that to an integer and reads the integer's
// low 16 bits byte-reversed as a signed number; a float that is not a number
// or lies outside the 32-bit integer range gives 0. The bonus is 0.1 times the
// number.
float RollingLaunchBonus(int stage, std::int32_t rotZ);

struct RollingWork {
    VineHead head;
    qzVector pivot;
    std::int32_t yaw;   // Y
    std::int32_t swing; // Si, angle units
    float swingDeg;     // S
    float swingChange;  // dS
    float speed;        // W
    float stopTravel;
    float releaseTravel;
    float travel; // degrees turned
    float amplitude;
    std::int32_t soundCount;
};

struct RollingTateWork {
    VineHead head;
    qzVector hub;
    std::int32_t roll; // A
    std::int32_t tilt; // T
    float speed;       // W
    std::int32_t frames;
};

inline constexpr std::int32_t kVineArmed = 30;
inline constexpr float kVineActiveRadius = 4000.0f;
inline constexpr float kVineGrabRangeSq = 100.0f;

void ObjectRolTuta(Task* task);     // stage 03 "ROLTUTA": the rolling vine
void ObjectRolTutaTate(Task* task); // stage 03 "ROLTUTAT": the vine rolling over its hub
void ObjectFgRolTuta(Task* task);   // stage 04 "ROLTUTA"
