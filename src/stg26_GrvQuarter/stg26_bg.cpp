// Stage 26's zones and water: the zone of a point, the water level under the
// camera, the land-view words "BgClip" writes, the background task "BgExec"
// (bobbing pieces, beacons, the ambient hum, the animated water surface) and
// the fog switch that gives a view under water its own fog.
#include "src/stg26_GrvQuarter/stg26.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/view_under_water.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/world/land.h"

extern FogRecord Stage26Fog;

float Stage26Bob[4];
std::int32_t Stage26BobFalling[4];

// --- Zones ---

std::uint32_t Stage26ZoneOfPoint(float x, float, float z) {
    if (z >= 1500.0f) return x < 30.0f ? 0x00400000u : 0x00800000u;
    if (z >= 1120.0f) {
        if (x < -200.0f) return 0x01000000u;
        return x < 200.0f ? 0x00200000u : 0x02000000u;
    }
    if (x < -600.0f) return 0x00000002u;
    if (x >= 600.0f) return 0x00000004u;
    if (x < -260.0f) return z < 800.0f ? 0x08000000u : 0x04000000u;
    if (x >= 260.0f) return z < 800.0f ? 0x20000000u : 0x10000000u;
    return z >= 325.0f ? 0x40000000u : 0x00000008u;
}

float Stage26WaterLevelAt(float x, float z) {
    if (x > -60.0f && x <= 60.0f && z > 230.0f && z <= 390.0f) return 60.0f;
    if (x > -145.0f && x <= 145.0f && z > 20.0f && z <= 230.0f) return 10.0f;
    return kStage26NoWater;
}

namespace {

const CameraView* CameraOf(int index) {
    if (index < 0 || index >= kCameraMax) return nullptr;
    return CameraViews[index];
}

const CameraView* CurrentCamera() { return CameraOf(CameraViewIndex); }

// The zone of the screen being drawn (its land-view word).
std::uint32_t ScreenZone() { return LandViewMask[CameraViewIndex == 1 ? 1 : 0]; }

// The display group of a victory pose hides this screen.
bool ScreenHidden() {
    const int screen = CameraViewIndex == 1 ? 1 : 0;
    return (PoseDisplayMode & (1 << screen)) != 0;
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

// The beacons' pulse tints the material their list leads with, as the trap
// chamber's pulsed pieces do (a vertex tint would need coloured vertices,
// which these lit models do not carry): a beacon model leads with a material.
void DrawAt(const char* model, const char* list, float x, float y, float z, int yaw, const std::uint32_t* tint) {
    qzChunkModel* m = Model(model);
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (qzTexList* l = List(list)) qzTexListSetCurrent(l);
    if (tint) DrawChunkModelLeadTinted(*tint, m);
    else qzChunkModelDrawCached(m);
    qzMtxPop();
}

constexpr int kSeHum = 0x0009;

bool InBox(float x, float z, float x0, float x1, float z0, float z1) { return x > x0 && x < x1 && z > z0 && z < z1; }

} // namespace

float Stage26WaterLevel() {
    const CameraView* camera = CurrentCamera();
    return camera ? Stage26WaterLevelAt(camera->position.x, camera->position.z) : kStage26NoWater;
}

void Stage26BgClip(Task*) {
    const int screens = TwoPlayerMode ? 2 : 1;
    for (int n = 0; n < screens; ++n)
        if (const CameraView* c = CameraOf(n)) LandViewMask[n] = Stage26ZoneOfPoint(c->position.x, c->position.y, c->position.z);
}

// --- The background ---

void Stage26BobStep(std::uint32_t t) {
    static constexpr int kPaceAngle[4] = {256, 384, 128, 192};
    static constexpr float kRate[4] = {1.0f, 1.1f, 0.9f, 0.8f};
    for (int i = 0; i < 4; ++i) {
        const float pace = qzCosAng(static_cast<std::int32_t>(t * static_cast<std::uint32_t>(kPaceAngle[i]))) * 0.2f + 1.0f;
        float& y = Stage26Bob[i];
        if (Stage26BobFalling[i] == 0) {
            y += pace * kRate[i];
            if (y >= 30.0f) {
                y = 30.0f;
                Stage26BobFalling[i] = 1;
            }
        } else {
            y -= pace * kRate[i];
            if (y <= 0.0f) {
                y = 0.0f;
                Stage26BobFalling[i] = 0;
            }
        }
    }
}

bool Stage26HumBand(int band, float x, float y, float z, int* volume) {
    if (band == 0) {
        if (!(y >= -30.1f && y < 44.9f) ||
            !(InBox(x, z, -590.0f, -300.0f, 930.0f, 1220.0f) || InBox(x, z, 300.0f, 590.0f, 930.0f, 1220.0f)))
            return false;
        *volume = static_cast<int>(-15.0f - (y + 30.1f) * 1.1333333f);
        return true;
    }
    if (!(y >= 19.9f && y < 94.9f) ||
        !(InBox(x, z, -340.0f, -180.0f, 180.0f, 340.0f) || InBox(x, z, 180.0f, 340.0f, 180.0f, 340.0f)))
        return false;
    *volume = static_cast<int>(-15.0f - (y - 19.9f) * 1.1333333f);
    return true;
}

std::uint32_t Stage26PulseColour(std::uint32_t t) {
    const std::uint32_t f = t % 60u;
    const int alpha = f < 5 ? static_cast<int>(static_cast<float>(f) * 0.25f * 255.0f)
                            : static_cast<int>(static_cast<float>(59 - f) / 54.0f * 255.0f);
    return (static_cast<std::uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

void Stage26BgExec(Task* task) {
    Stage26BobStep(FrameCounter);
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    for (int band = 0; band < 2; ++band) {
        int volume = 0;
        if (!Stage26HumBand(band, p1->pos.x, p1->pos.y, p1->pos.z, &volume)) continue;
        SePlayTimed(kSeHum, task, 1, 0, 10);
        SeSetVolumeOwned(task, -1, volume);
    }
}

void Stage26BgDisplay(Task*) {
    if (ScreenHidden()) return;
    const std::uint32_t code = ScreenZone();
    const std::uint32_t pulse = Stage26PulseColour(FrameCounter);
    if (code & 0x03200000u) DrawAt("stg26_beacon_a", "stg26_beacon_tex", 0.0f, 120.0f, 1295.0f, 0x8000, &pulse);
    if (code & 0x05000002u) DrawAt("stg26_beacon_b", "stg26_beacon_tex", -470.0f, -30.0f, 1100.0f, 0x4000, &pulse);
    if (code & 0x12000004u) DrawAt("stg26_beacon_b", "stg26_beacon_tex", 470.0f, -30.0f, 1100.0f, 0x8000, &pulse);
    if (code & 0x00000004u) {
        static const char* const kBobModels[4] = {"stg26_bob1", "stg26_bob2", "stg26_bob3", "stg26_bob4"};
        for (int i = 0; i < 4; ++i) DrawAt(kBobModels[i], "stg26_bob_tex", 0.0f, Stage26Bob[i], 0.0f, 0, nullptr);
    }
}

void Stage26WaterDisplay(Task*) {
    if (ScreenHidden()) return;
    const CameraView* camera = CurrentCamera();
    if (!camera) return;
    const float w = Stage26WaterLevel();
    if (w > camera->position.y || CheckViewUnderWater(w) == 1) return;
    if (!(ScreenZone() & 0x40000008u)) return;
    qzChunkModel* surface = Model("stg26_water_surface");
    if (!surface) return;
    if (std::uint16_t* word = Stage16TextureWord(surface))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (FrameCounter % 14u));
    DrawAt("stg26_water_surface", "stg26_water", 0.0f, 0.0f, 250.0f, 0, nullptr);
}

// Under water (or with the view's edge under it) the stage's fog record is
// applied and the debris shows; above water the stored fog comes back and the
// debris hides. The debris shows again when the view returns under water, as
// the lagoon's does: hidden for good after the first look above water, the
// cloud would be gone from every later dive.
void Stage26FogDisplay(Task*) {
    const CameraView* camera = CurrentCamera();
    if (!camera) return;
    const float w = Stage26WaterLevel();
    const bool under = w > camera->position.y || CheckViewUnderWater(w) == 1;
    if (under) {
        FogSuppressed = 0;
        FogApply(&Stage26Fog);
    } else {
        qzFogSuppress();
    }
    if (Stage26DebrisTask && Stage26DebrisTask->entity) Stage26DebrisTask->entity->action = under ? 0 : 1;
}
