// Stage 11, the prison's second half: its module (descriptor, load, release),
// its object list, its background "BgExec" with the corridor lights and the
// alarm, the explosion lights "LightBombExec" and the shutter manager
// "ShutManTask".
#pragma once
#include "src/stage_kit/prison/shutter_manager.h"
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage11Descriptor;
extern const ObjectList Stage11ObjectList;
inline constexpr int kStage11ObjectRows = 92;

void Stage11Prolog();
void Stage11Load();
void Stage11Free();

// --- The background "BgExec" ---

Task* Stage11BgStart();
void Stage11BgExec(Task* task);
void Stage11BgDisplay(Task* task);
// Whether the opening voice may play: not in demo or two-player play and
// below the test-stage modes.
bool Stage11VoiceAllowed();

// --- The stage's lights (1 to 4) ---

// A light of the stage: its device record's values and whether its bit is on.
struct Stage11Light {
    bool enabled;
    qzVector position;
    qzVector direction;
    std::uint32_t colour;
    float intensity;
};
extern Stage11Light Stage11Lights[5]; // index 1 to 4
void Stage11LightsOff();

// --- Explosion lights ---

// Slots 3 and 4 of the lights: bit 3 and bit 4 of the mask while in use, and
// their "LightBombExec" tasks.
extern std::uint32_t ExplosionLightMask;
extern Task* ExplosionLightTasks[5];
// The explosion-light hook: a flash or bomb at `position` of `size` brightens
// the nearest light within 130 or lights a free slot. Stage 58 installs and
// removes it with stage 11's pair below.
void Stage11ExplosionLight(const qzVector* position, const qzVector* record, float size, float extra);
void Stage11ExplosionLightInstall();
void Stage11ExplosionLightRemove();
void LightBombExec(Task* task);
void LightBombDestructor(Task* task);
