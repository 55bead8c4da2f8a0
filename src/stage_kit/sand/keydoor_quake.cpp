// The door's shake request: a slam near player 1 shakes his camera harder,
// and a weaker request does not cut a stronger one short.
#include "src/stage_kit/sand/keydoor_quake.h"

#include <cmath>

#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

KeydoorQuakeRequest KeydoorQuakeRecord;

void KeydoorQuake(Task* door) {
    const EntityData* p = PlayerEntities[0];
    float d = 0.0f;
    if (p) {
        const float dx = p->pos.x - door->entity->pos.x, dy = p->pos.y - door->entity->pos.y,
                    dz = p->pos.z - door->entity->pos.z;
        d = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    const float strength = d <= 1.0f ? 8.0f : 8.0f / d;
    KeydoorQuakeRequest& q = KeydoorQuakeRecord;
    const std::int32_t left = q.frames - static_cast<std::int32_t>(FrameCounter - q.stamp);
    if (left > 0 && strength < q.strength) return;
    q = {1, 2, strength, FrameCounter};
    CameraShakeStart(0, 1, 2, strength);
}
