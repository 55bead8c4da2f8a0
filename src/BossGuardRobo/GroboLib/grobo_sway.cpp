// The guard robots' body sway on its springs and the formulas of their
// engine hum and thrust sounds.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "src/core/task.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kDegreesToAngle = 182.044f;

// The cast to 16 bits folds the angle into half a turn either side of zero, so 0xC000 reads as -90
// degrees rather than 270 and the springs pull back the short way.
float Degrees(std::int32_t angle) { return static_cast<float>(static_cast<std::int16_t>(angle)) * 360.0f / 65536.0f; }

} // namespace

const GroboSwaySprings GroboSwayDefault = {true, 0.0026f, 0.045f, 0.0035f, 0.08f};

void GroboBodySway(GroboSway* sway, EntityData* entity, const MoveWork* move, float gain) {
    GroboBodySwayWith(sway, entity, move, gain, &GroboSwayDefault);
}

void GroboBodySwayWith(GroboSway* sway, EntityData* entity, const MoveWork* move, float gain,
                       const GroboSwaySprings* springs) {
    if (!sway || !entity || !move || !springs) return;
    // Springs with this switched off leave the phases to the caller, which steps them itself;
    // otherwise they would advance twice.
    if (springs->advancePhases) {
        sway->phase[0] = (sway->phase[0] + 0x210) & 0xFFFF;
        sway->phase[1] = (sway->phase[1] + 0x250) & 0xFFFF;
        sway->phase[2] = (sway->phase[2] + 0x300) & 0xFFFF;
    }

    // Twice the angle off the target point, so the body leans fully into a
    // turn of a quarter and no further.
    const float dx = move->targetPoint.x - entity->pos.x;
    const float dz = move->targetPoint.z - entity->pos.z;
    const int a = static_cast<int>(std::atan2(dx, dz) * kQzAngPerRad);
    // The difference is cut to 16 bits before it is doubled, so its sign stays that of the shorter
    // way round. A heading 0x1000 past the target gives d = -0x2000 and s = sin(-45 degrees),
    // about -0.71.
    const int d = -2 * static_cast<std::int16_t>(entity->rot.y - a);
    float s;
    if (d >= 0x4000)
        s = 1.0f;
    else if (d <= -0x4000)
        s = -1.0f;
    else
        s = std::sin(static_cast<float>(d) * kQzRadPerAng);

    sway->yawSpeed += s * gain - 0.06f * sway->yawSpeed;
    entity->rot.y += static_cast<std::int32_t>(sway->yawSpeed * kDegreesToAngle);

    // Roll is sprung toward -16 degrees per degree of yaw speed, using the yaw speed just updated
    // above.
    sway->rollSpeed += springs->roll * (-16.0f * sway->yawSpeed - Degrees(entity->rot.z)) -
                       springs->rollDamping * sway->rollSpeed;
    entity->rot.z += static_cast<std::int32_t>(sway->rollSpeed * kDegreesToAngle);

    const float q = move->velocity.x * move->velocity.x + move->velocity.z * move->velocity.z;
    // Pitch answers to the change in squared speed: going from 1.0 to 1.1 gives 0.21 and a target
    // of 14.7 degrees, while steady flight brings the target back to level.
    const float delta = q - sway->previousSpeedSquared;
    sway->previousSpeedSquared = q;
    sway->pitchSpeed += springs->pitch * (70.0f * delta - Degrees(entity->rot.x)) -
                        springs->pitchDamping * sway->pitchSpeed;
    entity->rot.x += static_cast<std::int32_t>(sway->pitchSpeed * kDegreesToAngle);
}

int GroboHumVolume(float speed) { return std::max(static_cast<int>(15.0f - 20.0f * speed), -40); }

int GroboHumPitch(float speed) { return std::min(static_cast<int>(-4096.0f + 1536.0f * speed), 4096); }

int GroboThrustVolume(float horizontalSpeed) {
    const float v = std::min(horizontalSpeed * 60.0f - 127.0f, 120.0f);
    return static_cast<std::int16_t>(static_cast<int>(v));
}

int GroboThrustPitch(float lastDistance, float distance) {
    // Closing in raises the pitch and falling back lowers it; the limit is met at 4 units a call.
    const float p = (lastDistance - distance) * 2048.0f;
    return static_cast<int>(std::clamp(p, -8192.0f, 8192.0f));
}
