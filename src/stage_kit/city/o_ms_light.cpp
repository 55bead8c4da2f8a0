// The city streets' lamps and fan. The lamp glows and the fan turns with its
// hum as on the highway; the white beacon and the coloured one leave their
// streak only while near the eye. The coloured beacon keeps its two packed
// colours in its work area, computed from its parameters every frame.
#include "src/stage_kit/city/o_ms_light.h"

#include "src/core/task.h"
#include "src/effect/ef_trail.h"
#include "src/object/comobj.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_rh_glight.h"
#include "src/stage_kit/city/o_rh_light.h"
#include "src/world/set.h"

namespace {

constexpr int kFanSound = 0x0E;
constexpr int kFanFrames = 10;

std::uint32_t Channel(float v) {
    const float c = v * 255.0f;
    return static_cast<std::uint32_t>(c < 0.0f ? 0.0f : (c > 255.0f ? 255.0f : c));
}

std::uint32_t RgbOf(const Task* task) {
    const EntityData* e = task->entity;
    return MsBeaconRgb(e->scale.x, e->scale.y, e->scale.z);
}

void LampDisplay(Task* task) { RhLampDraw(task, kMsLamps); }
void LampGlow(Task* task) { RhLampGlowDraw(task, kMsLamps); }
void FanExec(Task* task) { RhFanFrame(task, kMsLamps); }
void FanDisplay(Task* task) { RhFanDraw(task, kMsLamps); }

} // namespace

// The glow sprites (the lamp's, the beacons') draw with the streets' object
// list: the streets' data has no glow list of its own, its glow pictures
// stand in the object list. The lamp and the fan run the highway's code and
// stand still with it while the game is frozen.
const RhLampStage kMsLamps = {&Stage17ObjTex, "ms_rlight", "ms_fun", kFanSound, 0, kFanFrames,
                              "texlist_ms_rlight", "texlist_ms_fun"};

std::uint32_t MsBeaconRgb(float r, float g, float b) { return Channel(r) << 16 | Channel(g) << 8 | Channel(b); }

TrailDesc MsBeaconTrail(std::uint32_t rgb) {
    TrailDesc d = kRhBeaconTrail;
    d.headColour = MsBeaconTranslucent(rgb);
    d.tailColour = rgb;
    return d;
}

void RLightEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RhLampStart(task);
    task->display = LampDisplay;
    task->displaySorted = LampGlow;
}

void FunEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RhFanStart(task);
    task->exec = FanExec;
    task->display = FanDisplay;
}

void GLightEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!RhBeaconStart(task)) return;
    task->exec = ObjectClipOnly;
    task->displaySorted = MsGlightDisplay;
}

void MsGlightDisplay(Task* task) {
    RhBeaconDraw(task, &Stage17ObjTex, 0xFFFFFFFFu, &kRhBeaconTrail, kMsBeaconStreakReach, true);
}

void GLight2Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!RhBeaconStart(task)) return;
    task->exec = MsGlight2Exec;
    task->displaySorted = MsGlight2Display;
}

// The colours are kept in the spare words: opaque, then translucent.
void MsGlight2Exec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const std::uint32_t rgb = RgbOf(task);
    task->spare1.u = MsBeaconOpaque(rgb);
    task->spare2.u = MsBeaconTranslucent(rgb);
}

void MsGlight2Display(Task* task) {
    const std::uint32_t rgb = RgbOf(task);
    const TrailDesc trail = MsBeaconTrail(rgb);
    RhBeaconDraw(task, &Stage17ObjTex, MsBeaconOpaque(rgb), &trail, kMsBeaconStreakReach, true);
}
