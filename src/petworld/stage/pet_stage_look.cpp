// The pet stages' fog and light blocks (our own values, chosen to suit each
// stage's land) and the set-up steps every pet stage constructor shares.
#include "src/petworld/stage/pet_stage_look.h"

#include "graphics/shader/qxv_shader.h"
#include "port/sound/adx.h"
#include "src/effect/ef_fog.h"
#include "src/frontend/system_module.h"

#include <initializer_list>

namespace {

// Fog with its own near distance, in the stage fog's linear mode.
constexpr std::uint32_t kFogNear = 2 | 3u << 16;
constexpr PetFogBlock kFogOff = {0, 0, kFogOffFar, 0.0f, {}};

constexpr LightSlot Light(float dx, float dy, float dz, float diffuse, float ambient, float r, float g, float b) {
    return {{dx, dy, dz}, diffuse, ambient, {r, g, b}};
}

// The stage fog record the blocks are copied into (the table past the head
// stays clear: the blocks never use the table modes).
FogRecord g_fog;

} // namespace

const PetStageLookRow PetStageLooks[static_cast<int>(PetStageLook::Count)] = {
    // The neutral garden: a clear day, haze far off.
    {{kFogNear, 0x9FC8FF, 2400.0f, 700.0f, {}}, Light(-0.3f, -1.0f, -0.4f, 1.0f, 0.45f, 1.0f, 1.0f, 1.0f)},
    // The hero garden: high and bright, a blue haze.
    {{kFogNear, 0xBBBBFF, 3000.0f, 900.0f, {}}, Light(-0.2f, -1.0f, -0.3f, 1.0f, 0.5f, 1.0f, 0.98f, 0.9f)},
    // The dark garden: close, dim violet fog.
    {{kFogNear, 0x201830, 1400.0f, 250.0f, {}}, Light(0.3f, -1.0f, 0.2f, 0.8f, 0.3f, 0.8f, 0.7f, 0.9f)},
    // The lobby, the entrance, the stadium and the outing are indoors.
    {kFogOff, Light(0.0f, -1.0f, -0.2f, 0.9f, 0.5f, 1.0f, 1.0f, 1.0f)},
    {kFogOff, Light(0.0f, -1.0f, 0.3f, 0.9f, 0.5f, 1.0f, 0.95f, 0.9f)},
    {kFogOff, Light(0.0f, -1.0f, 0.0f, 0.9f, 0.55f, 1.0f, 1.0f, 1.0f)},
    {kFogOff, Light(0.0f, -1.0f, 0.0f, 0.9f, 0.55f, 1.0f, 1.0f, 1.0f)},
};

void AL_StageFogLightApply(PetStageLook look) {
    const int row = static_cast<int>(look);
    if (row < 0 || row >= static_cast<int>(PetStageLook::Count)) return;
    const PetStageLookRow& r = PetStageLooks[row];
    g_fog = {};
    g_fog.flags = r.fog.flags;
    g_fog.colour = r.fog.colour;
    g_fog.far = r.fog.far;
    g_fog.near = r.fog.near;
    FogApply(&g_fog);
    // The stage light lights the players (slot 0) and the lit land and its
    // objects (slots 2 and 3) alike.
    for (int slot : {0, 2, 3})
        LightSlotSet(slot, &r.light);
    LightSlotForPlayer(0, 0);
    ApplyPlayerLight(0);
}

void AL_StageLightReset() {
    for (int slot = 0; slot < kQXVLightSlots; ++slot) {
        QXVLightRecord light{};
        if (const QXVLightRecord* current = QXVLightSlotGet(slot)) light = *current;
        light.position[0] = -10.0f;
        light.position[1] = 100.0f;
        light.position[2] = 100.0f;
        QXVLightUpload(slot, &light);
    }
}

void AL_StageMusicStart(const char* name) {
    MenuMusicFadeInSetUp(-999);
    BgmSetName(name);
    BgmPlay();
}
